/*
 * Makes each caption of a form layout show and hide with its row's box: every row that has both a
 * label widget and a field widget gets a follower, a child of the box, filtering its show and hide
 * events.
 */
#include "forms/shell/formrows.h"

#include <QEvent>
#include <QFormLayout>
#include <QPointer>
#include <QWidget>

namespace {

// Watches a row's box and shows or hides its caption with it.
class CaptionFollower : public QObject {
public:
    CaptionFollower(QWidget *box, QWidget *caption) : QObject(box), m_caption(caption) {
        box->installEventFilter(this);
        // Uses isHidden(), not isVisible(), so a box not hidden on a window not yet shown keeps
        // its caption.
        caption->setVisible(!box->isHidden());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (m_caption && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
            m_caption->setVisible(!static_cast<QWidget *>(watched)->isHidden());
        return false;
    }

private:
    QPointer<QWidget> m_caption;
};

}  // namespace

void captionsFollowBoxes(QFormLayout *layout) {
    for (int row = 0; row < layout->rowCount(); ++row) {
        QLayoutItem *label = layout->itemAt(row, QFormLayout::LabelRole);
        QLayoutItem *field = layout->itemAt(row, QFormLayout::FieldRole);
        if (label && label->widget() && field && field->widget())
            new CaptionFollower(field->widget(), label->widget());
    }
}

#include "forms/shell/systemdialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTranslator>

namespace systemdialogs {

namespace {

// A painter starts with the application's direction, not its widget's: a combo box
// set left to right still lays its text out right to left ("/tmp/a" reads "tmp/a/",
// "*.bak" reads "bak.*"), and its popup list draws its items in the application's
// direction too. This style lays the boxes and lists it is set on out left to right
// and each text in the direction of its own first letter: a path or a file pattern
// left to right, a filter described in Persian right to left.
class LeftToRightText : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override {
        painter->save();
        painter->setLayoutDirection(Qt::LayoutDirectionAuto);
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            QStyleOptionMenuItem leftToRight(*item);
            leftToRight.direction = Qt::LeftToRight;
            QProxyStyle::drawControl(element, &leftToRight, painter, widget);
        } else {
            QProxyStyle::drawControl(element, option, painter, widget);
        }
        painter->restore();
    }
};

QStyle *leftToRightText() {
    static QStyle *style = [] {
        auto *s = new LeftToRightText;
        s->setParent(qApp);
        return s;
    }();
    return style;
}

void leftToRight(QWidget *w) {
    if (!w) return;
    w->setLayoutDirection(Qt::LeftToRight);
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        combo->setStyle(leftToRightText());
        // The popup list is a window of its own: a direction set on the box does not reach it.
        combo->view()->window()->setLayoutDirection(Qt::LeftToRight);
    }
    if (auto *edit = qobject_cast<QLineEdit *>(w); edit && edit->completer())
        edit->completer()->popup()->setLayoutDirection(Qt::LeftToRight);
}

}  // namespace

bool loadTranslation() {
    static QTranslator *installed = nullptr;
    if (installed) return true;
    auto *t = new QTranslator(qApp);
    if (!t->load(QLocale(QLocale::Persian, QLocale::Iran), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    installed = t;
    return true;
}

void prepare(QDialog &dialog) {
    // The widgets of Qt's own dialogs that show paths, sizes and filters, by their names in them.
    const char *const *names = nullptr;
    static const char *const fileDialog[] = {"lookInCombo", "fileNameEdit", "fileTypeCombo", "treeView", "listView", nullptr};
    static const char *const printDialog[] = {"filename", nullptr};
    if (qobject_cast<QFileDialog *>(&dialog)) names = fileDialog;
    else if (qobject_cast<QPrintDialog *>(&dialog)) names = printDialog;
    if (!names) return;
    for (; *names; ++names) leftToRight(dialog.findChild<QWidget *>(QLatin1String(*names)));
}

}  // namespace systemdialogs

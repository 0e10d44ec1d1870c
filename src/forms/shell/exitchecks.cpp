#include "forms/shell/exitchecks.h"
#include "forms/shell/onsignal.h"

#include "forms/shell/navigation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

const char *const kRunsExitChecks = "clinicRunsExitChecks";

namespace {
// One exit check of a box, a child of the box.
class BoxExitCheck : public QObject {
public:
    BoxExitCheck(QWidget *box, ExitCheckFn check) : QObject(box), m_check(std::move(check)) {
        setObjectName(QStringLiteral("exitCheck"));
    }
    bool run() {
        if (m_running) return true;  // a check's own messages move the focus
        QPointer<BoxExitCheck> alive(this);
        m_running = true;
        const bool accepted = m_check();
        if (alive) m_running = false;
        return accepted;
    }

private:
    ExitCheckFn m_check;
    bool m_running = false;
};

QList<BoxExitCheck *> checksOf(const QWidget *box) {
    QList<BoxExitCheck *> checks;
    for (QObject *o : box->children())
        if (auto *c = dynamic_cast<BoxExitCheck *>(o)) checks << c;
    return checks;
}

bool typedInto(const QWidget *box, const QWidget *scope) {
    if (!box->isVisibleTo(scope) || !box->isEnabled()) return false;
    // A value the program put in the box (loaded, picked, completed) is not checked
    // again: only what the user typed since.
    if (const auto *edit = qobject_cast<const QLineEdit *>(box); edit && (edit->isReadOnly() || !edit->isModified()))
        return false;
    return true;
}
}  // namespace

void exitCheck(QWidget *box, ExitCheckFn check) {
    auto *c = new BoxExitCheck(box, std::move(check));
    onLeave(box, [c] { c->run(); });
}

QList<QWidget *> exitCheckedBoxes(const QWidget *scope) {
    QList<QWidget *> boxes;
    // In the window's focus order, where the boxes are in it.
    QWidget *window = scope->window();
    QWidget *w = window;
    do {
        if ((w == scope || scope->isAncestorOf(w)) && !checksOf(w).isEmpty() && !boxes.contains(w)) boxes << w;
        w = w->nextInFocusChain();
    } while (w && w != window);
    // Boxes outside the focus chain too.
    for (QWidget *box : scope->findChildren<QWidget *>())
        if (!boxes.contains(box) && !checksOf(box).isEmpty()) boxes << box;
    return boxes;
}

bool runExitChecks(QWidget *box) {
    for (BoxExitCheck *c : checksOf(box))
        if (!c->run()) return false;
    return true;
}

bool exitChecksPass(QWidget *scope) {
    QList<QWidget *> boxes = exitCheckedBoxes(scope);
    if (QWidget *focused = QApplication::focusWidget(); focused && boxes.removeOne(focused)) boxes.prepend(focused);
    for (const QPointer<QWidget> &box : QList<QPointer<QWidget>>(boxes.cbegin(), boxes.cend()))
        if (box && typedInto(box, scope) && !runExitChecks(box)) return false;
    return true;
}

void saveButton(QAbstractButton *button, QWidget *scope, std::function<void()> save) {
    button->setFocusPolicy(Qt::TabFocus);
    markRunsExitChecks(button, scope);
    platform::onSignal(button, &QAbstractButton::clicked, button, [scope, save = std::move(save)] {
        if (exitChecksPass(scope)) save();
    });
}

void markRunsExitChecks(QObject *saveControl, QWidget *scope) {
    saveControl->setProperty(kRunsExitChecks, QVariant::fromValue(static_cast<QObject *>(scope)));
}

QWidget *exitChecksScope(const QObject *saveControl) {
    return qobject_cast<QWidget *>(saveControl->property(kRunsExitChecks).value<QObject *>());
}

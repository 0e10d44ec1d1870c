/*
 * Keeps navigation state on the widgets themselves: a declared next control as a dynamic property,
 * a leave handler as a named child filter object. focusNextControl follows the declared chain
 * first, then the window's focus chain. EnterToNextControl filters every key press in the
 * application and turns Enter inside its form into that move.
 */
#include "forms/shell/navigation.h"

#include "forms/shell/platformbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>

namespace {
const char *const kNext = "clinicNextControl";
const char *const kLeaveHandler = "clinicLeaveHandler";

bool takesTab(const QWidget *w, const QWidget *window) {
    return w->window() == window && w->isEnabled() && w->isVisible() && !w->focusProxy() &&
           (w->focusPolicy() & Qt::TabFocus);
}

class LeaveWatcher : public QObject {
public:
    LeaveWatcher(QWidget *w, std::function<void()> fn) : QObject(w), m_fn(std::move(fn)) {
        setObjectName(QLatin1String(kLeaveHandler));
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // m_running stops a handler that moves the focus itself from setting off the same handler
        // again while it is still running.
        if (event->type() == QEvent::FocusOut && !m_running) {
            switch (static_cast<QFocusEvent *>(event)->reason()) {
            // Losing the focus to a deactivated window, a popup or the menu bar does not count as
            // leaving the box.
            case Qt::ActiveWindowFocusReason:
            case Qt::PopupFocusReason:
            case Qt::MenuBarFocusReason:
                break;
            default: {
                // The handler may delete the box, and this filter with it, since the filter is the
                // box's child; the guard tells whether m_running may still be written.
                QPointer<QObject> alive(this);
                m_running = true;
                platform::guarded(m_fn);
                if (alive) m_running = false;
            }
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_fn;
    bool m_running = false;
};
}  // namespace

void setNextControl(QWidget *from, QWidget *to) { from->setProperty(kNext, QVariant::fromValue(static_cast<QObject *>(to))); }

QWidget *nextControl(const QWidget *from) { return qobject_cast<QWidget *>(from->property(kNext).value<QObject *>()); }

bool takesEnter(const QWidget *w) {
    return w->isEnabled() && w->isVisible() && !w->property("readOnly").toBool();
}

bool focusNextControl(QWidget *from) {
    if (!from) return false;
    // The declared next controls, as far as one can take the focus; from the last
    // that cannot, the tab order goes on.
    QList<const QWidget *> seen{from};
    // seen stops a cycle of declared controls: with a→b→a and b disabled, b is visited once, then
    // the loop ends and the tab order goes on from b.
    for (QWidget *to = nextControl(from); to && !seen.contains(to); to = nextControl(to)) {
        if (takesEnter(to)) {
            to->setFocus(Qt::TabFocusReason);
            return true;
        }
        seen << to;
        from = to;
    }
    // The focus chain is walked from the last declared control that refused, once round, and the
    // walk stops on coming back to it.
    const QWidget *window = from->window();
    for (QWidget *w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (takesTab(w, window) && !w->property("readOnly").toBool()) {
            w->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

void setEnterOrder(const QList<QWidget *> &order) {
    for (qsizetype i = 0; i + 1 < order.size(); ++i) QWidget::setTabOrder(order[i], order[i + 1]);
    // Setting the last control's next control to the first makes Enter on the last wrap round;
    // with fewer than two controls nothing is set.
    if (order.size() > 1) setNextControl(order.last(), order.first());
}

void onLeave(QWidget *w, std::function<void()> fn) { new LeaveWatcher(w, std::move(fn)); }

bool hasLeaveHandler(const QWidget *w) {
    return w->findChild<QObject *>(QLatin1String(kLeaveHandler), Qt::FindDirectChildrenOnly) != nullptr;
}

QList<QWidget *> leaveHandledBoxes(const QWidget *scope) {
    QList<QWidget *> boxes;
    for (QWidget *w : scope->findChildren<QWidget *>())
        if (hasLeaveHandler(w)) boxes << w;
    return boxes;
}

EnterToNextControl::EnterToNextControl(QWidget *form, bool buttonsKeepEnter)
    : QObject(form), m_form(form), m_buttonsKeepEnter(buttonsKeepEnter) {
    // The filter sits on the whole application because key presses go to the focused child, not
    // the form; as the form's child, it ends with the form.
    qApp->installEventFilter(this);
}

bool EnterToNextControl::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    const auto *k = static_cast<QKeyEvent *>(event);
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
    auto *w = static_cast<QWidget *>(watched);
    if (w != m_form && !m_form->isAncestorOf(w)) return false;
    if (auto *button = qobject_cast<QAbstractButton *>(w); button && m_buttonsKeepEnter) {
        button->click();  // Enter presses a focused button, in a dialog or not
        return true;
    }
    focusNextControl(w == m_form ? QApplication::focusWidget() : w);
    return true;
}

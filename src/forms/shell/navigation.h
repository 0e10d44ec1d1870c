#pragma once
// Moving between the controls of a form: Enter to the next control, a declared
// next control per box, and a hook for leaving a box.

#include <QObject>
#include <QWidget>
#include <functional>

// Moves the focus to the control that follows from: its declared next control
// (setNextControl) when it has one, else the next enabled, visible control that
// takes Tab in from's window. A read-only box is passed over (as is a declared
// next control that is disabled, hidden or read-only: the move goes on from it).
// False when there is none.
bool focusNextControl(QWidget *from);

// Whether Enter may stop at w: enabled, visible and not read-only.
bool takesEnter(const QWidget *w);

// The order in which Enter (and Tab) go through a form's controls: each control
// of order is followed by the next one, the last by the first.
void setEnterOrder(const QList<QWidget *> &order);

// Enter (and the moves that follow a box's own keys) in from go to to.
void setNextControl(QWidget *from, QWidget *to);
QWidget *nextControl(const QWidget *from);

// Runs fn whenever the focus leaves w for another control of the program (Tab,
// a click, a move made by code); not when only the window loses the focus, as
// when a dialog opens over it. fn runs through platform::guarded.
void onLeave(QWidget *w, std::function<void()> fn);
// Whether leaving w runs a handler given to onLeave (an exit check included).
bool hasLeaveHandler(const QWidget *w);
// The boxes under scope whose leaving runs a handler.
QList<QWidget *> leaveHandledBoxes(const QWidget *scope);

// Enter to the next control on one form: Enter pressed in the form or in any of
// its controls is swallowed and the focus moves on as focusNextControl does.
// With buttonsKeepEnter, Enter on a focused button presses it instead.
class EnterToNextControl : public QObject {
    Q_OBJECT
public:
    explicit EnterToNextControl(QWidget *form, bool buttonsKeepEnter = false);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_form;
    bool m_buttonsKeepEnter;
};

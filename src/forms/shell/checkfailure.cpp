/*
 * Turns a failed entry check into what the user sees: the message in the error notice, then the
 * focus on the named control. refusedBy does both only when a failure is present, and its result
 * tells a save to stop.
 */
#include "forms/shell/checkfailure.h"

#include "forms/shell/Terrore.h"

#include <QWidget>

void showCheckFailure(QWidget *form, const CheckFailure &failure) {
    if (failure.message.isEmpty()) return;  // a silent stop
    errore().Show(failure.message);
    if (failure.focus.isEmpty()) return;
    // findChild searches the form's whole tree; a name no child has leaves w null, so the focus
    // stays where it is.
    QWidget *w = form->findChild<QWidget *>(failure.focus);
    if (w && w->focusPolicy() == Qt::NoFocus) {
        // A frame of several boxes: its first box that takes the focus.
        for (QWidget *box : w->findChildren<QWidget *>())
            if (box->focusPolicy() != Qt::NoFocus) {
                w = box;
                break;
            }
    }
    if (w) w->setFocus(Qt::OtherFocusReason);
}

bool refusedBy(QWidget *form, const std::optional<CheckFailure> &failure) {
    if (!failure) return false;
    showCheckFailure(form, *failure);
    return true;
}

#pragma once
// The platform's error box and plain message box, shown through the modal seam
// (objectName "ErrorBox" and "MessageBox"), and a guard that turns an escaping
// error into the error box, as an unhandled provider error reaches the user.

#include "core/database/db.h"

#include <QMessageBox>
#include <QString>
#include <exception>

namespace platform {

// Shows text; a text without words shows kNoReasonText instead.
void errorBox(const QString &text);
extern const QString kNoReasonText;
int messageBox(const QString &text, const QString &caption = QString(),
               QMessageBox::Icon icon = QMessageBox::NoIcon);

// Runs f; a std::exception leaving it is shown in the error box (db::userText: a
// database error's own words included). False when one did.
template <class F>
bool guarded(F &&f) {
    try {
        f();
        return true;
    } catch (const std::exception &e) {
        errorBox(db::userText(e));
        return false;
    }
}

}  // namespace platform

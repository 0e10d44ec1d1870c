#pragma once
// The platform's error box and plain message box, shown through the modal seam
// (objectName "ErrorBox" and "MessageBox"), and a guard that turns an escaping
// error into the error box, as an unhandled provider error reaches the user.

#include "core/database/db.h"

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <exception>
#include <functional>

namespace platform {

// Shows text; a text without words shows kNoReasonText instead.
void errorBox(const QString &text);
extern const QString kNoReasonText;
int messageBox(const QString &text, const QString &caption = QString(),
               QMessageBox::Icon icon = QMessageBox::NoIcon);

// The lists on screen read again after a refusal for a row of table: each open data
// set under a visible grid (a list may read the table through a view), and each list
// a form keeps itself (registered with onRereading while its window is visible), told
// the table (empty: any).
void rereadShowing(const QString &table);
// A list that is no grid over a data set (a list box a form fills): reread runs with
// the table named, while context's window is visible; the registration ends with context.
void onRereading(QObject *context, std::function<void(const QString &table)> reread);
// After a refusal for a row another workstation changed or deleted: the lists showing
// its table read again (rereadShowing), and each edit open on a row of it opens again
// on the row as now stored, or ends when the row is gone (EditedRow::refused).
void afterStaleRow(const db::StaleRow &e);

// Runs f; a std::exception leaving it is shown in the error box (db::userText: a
// database error's own words included). False when one did. A refusal for a row
// another workstation changed or deleted (db::StaleRow) reads the lists showing its
// table again first, so that the next action acts on the rows as stored.
template <class F>
bool guarded(F &&f) {
    try {
        f();
        return true;
    } catch (const db::StaleRow &e) {
        const QString text = db::userText(e);
        afterStaleRow(e);
        errorBox(text);
        return false;
    } catch (const std::exception &e) {
        errorBox(db::userText(e));
        return false;
    }
}

}  // namespace platform

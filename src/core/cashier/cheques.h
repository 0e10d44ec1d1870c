#pragma once
// Cheques: the checks of the cheque dialog, the statements of the cheque review
// and the change of a cheque's state.

#include "core/shell/checkfailure.h"

#include "core/database/editedvalues.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace cheques {

// Cheque states, column CHECK_PAS of d_pardakht.
enum State { NotPassed = 0, Passed = 1, NotDue = 2 };
QString stateText(int state);  // "پاس نشده", "پاس شده", "نرسيده"

// The dialog's boxes as they stand (the due date as its ShamsiDate10 box shows it).
struct ChequeTexts {
    QString serial, dueDate, accountNo, amount, bankCode, branch, payee, holder;
};

// The first check that fails, in the dialog's order: its message and the
// objectName of the box that gets the focus.
using ::CheckFailure;
std::optional<CheckFailure> checkCheque(const ChequeTexts &t);

// The filters of the cheque review.
enum class Filter { None, All, Due, Passed, NotPassed };

struct Statement {
    QString sql;
    QVariantMap params;
};

// The cheque list: every payment row with a cheque, its patient's name (name_b),
// the bank's name (NAME) and the state text (check_view). date8 is a ShamsiDate8
// text; blank ("  /  /  " or empty) means no date condition. The due filter needs
// a date: nullopt without one.
std::optional<Statement> reviewStatement(Filter filter, const QString &date8);
// The whole list restricted to one visit.
Statement visitStatement(qint64 rid2);

// Sets the state of the payment row; db::RowGone when the row no longer exists.
// Given the state the panel showed, nothing is written when it is the same.
void setState(const QSqlDatabase &db, qint64 row, State state, const edited::Loaded<State> &shown = {});

}  // namespace cheques

#pragma once
// The users who may log in (d_opr) and the clinic's operators (opr). A user is
// always an operator: its row copies the operator's name and stored password
// (an Argon2id hash, never a plain password). Withdrawing a user leaves a marker
// row (del = 1) that keeps its code from being given again; deleting an operator
// removes the operator and all its user rows.
//
// At least one live user must keep the manager right (the right to set access
// levels, M15): a change, withdrawal or deletion that would leave none is refused
// with ManagerNeeded. Every write of users takes one lock (PostgreSQL: on d_opr;
// SQLite: the write transaction) and checks inside it, so two workstations acting
// at once cannot together take the right from the last manager. An operator whose
// user holds the manager right is changed or deleted only by a manager
// (ManagerOnly otherwise).

#include "core/shell/login.h"

#include "core/database/editedvalues.h"

#include <QVariantMap>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace admin {

struct UserRow {
    int code = 0;
    QString name;
    QString pass;  // the stored value, copied from opr.pass (as the form shows it; the saves read opr)
    login::Rights rights;
};

enum class UserResult { Done, Incomplete, Duplicate, NoLiveUser, ManagerNeeded, ManagerOnly, InactiveOperator };

// "اطلاعات ورودي شما ناقص مي باشد" and the other texts of the results.
extern const QString kIncomplete;
extern const QString kDuplicateCode;
extern const QString kInactiveOperator;
extern const QString kManagerNeeded;
extern const QString kManagerOnly;

// The column names of the 25 right flags, M1..M15 then rep1..rep10.
const QStringList &rightColumns();

std::optional<UserRow> liveUser(const QSqlDatabase &db, int code);
// The live user a read of storedUser() holds; none when it held no row.
std::optional<UserRow> userOf(const edited::Stored &read);
// Any row of d_opr with the code, a deletion marker included.
bool codeUsed(const QSqlDatabase &db, int code);

// A user row is always its code's operator: the saves below read the name ("name
// family") and the stored password from the opr row of the code inside their
// transaction, never from what the form holds, and refuse a code that names no
// operator (references::UnknownCode on d_opr.code, nothing written).
//
// New user of the code's operator, with the rights given: only an active operator
// becomes a user (InactiveOperator otherwise); an operator without a stored password
// is Incomplete; a code already in d_opr is a duplicate.
UserResult createUser(const QSqlDatabase &db, const UserRow &user, int byOperator);
// Change the rights of the live user of the code, its name and password set again
// from its operator; NoLiveUser writes nothing. The code, name and password given
// must not be empty (Incomplete). Given the user as the form loaded it, only the
// columns that differ from it are written.
UserResult changeUser(const QSqlDatabase &db, const UserRow &user, const edited::Loaded<UserRow> &loaded = {});
// The live user of code as stored (d_opr), and the operator of code with it (opr and
// d_opr): what an edit of either reads when it opens.
edited::Stored storedUser(const QSqlDatabase &db, int code);
edited::Stored storedOperator(const QSqlDatabase &db, int code);
// Withdraw the live user of the code: its row goes, a marker row takes its place.
// Given the user as a list showed it (shownrow.h), one gone or no longer so is
// db::RowGone and nothing is written; without it, the live user of the code typed.
UserResult withdrawUser(const QSqlDatabase &db, int code, int byOperator, const QVariantMap &shown = {});

struct OperatorRow {
    int code = 0;
    QString code_p;  // personnel number; written on a new operator only, when not blank
    QString name, family, name_father, id_sh, address, tel, post;
    int madrak = 0, mahal1 = 0, mahal2 = 0, mahal3 = 0;
    bool active = true;
    QString password;  // as typed; stored hashed
};

int nextOperatorCode(const QSqlDatabase &db);
// Inserts a new operator with the next free code (taken in the same transaction)
// and gives that code.
int insertOperator(const QSqlDatabase &db, const OperatorRow &op);
// Updates the operator (not its code or personnel number) and, when it is a live
// user, that user's name ("name family") and password, in one transaction, for the
// user byUser. An operator that is no longer there: db::RowGone, nothing written.
// Given the operator as the edit loaded it, only the columns that differ from it are
// written (a password typed always is: the box is loaded empty).
UserResult updateOperator(const QSqlDatabase &db, const OperatorRow &op, int byUser,
                          const edited::Loaded<OperatorRow> &loaded = {});
bool isUser(const QSqlDatabase &db, int code);
// Deletes the operator and every d_opr row of its code (markers included).
UserResult deleteOperator(const QSqlDatabase &db, int code, int byUser, const QVariantMap &shown);

}  // namespace admin

#pragma once
// The cash-desk slips (table cash_fish_par) that the payment screens queue for the
// cashier, and the lock that keeps one file's payments and slips in step.

#include "core/database/servicegroup.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

namespace cashslip {

constexpr int kGroup = schema::kDentistryGroup;  // tservice of the slips of the dentistry department

// Writers of one file's payments and slips wait for each other until commit, so
// the checks against earlier rows and the rows they allow land as one step.
// SQLite's BEGIN IMMEDIATE already serialises every writer. Call inside a
// transaction.
void lockFile(const QSqlDatabase &db, qint64 fileNo);

// The columns of a slip that follow from its amount and its sending: price,
// send_date, send_time, send_opr, noe_fish, price_dar, price_bar, mab_fish1 (with
// thousands separators), mab_fish2 (in words and "ريال"), numb and n_fish.
QVariantMap amountColumns(qint64 amount, bool receipt, const QString &today8, const QString &time, int opr);

// Queues a slip: the open slip (the dentistry group, not yet received) whose rid and radif
// are those given gets columns; when there is none a new slip is appended with
// rid, radif, columns and newOnly. Gives the slip's row. Both numbers identify the
// slip: a receipt number and a visit number may be equal.
qint64 send(const QSqlDatabase &db, qint64 rid, qint64 radif, const QVariantMap &columns, const QVariantMap &newOnly);

// INSERT of one row from a column map (names from the code's own lists), giving
// the new identity row.
qint64 insertRow(const QSqlDatabase &db, const QString &table, const QVariantMap &values);

}  // namespace cashslip

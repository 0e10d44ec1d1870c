#pragma once
// A row written for a visit must be of that visit. Every core save that changes a
// row a form picked or opened (a treatment event, a laboratory order, an advice row,
// a discount)
// checks it here, inside its own transaction, before it writes.

#include "core/database/db.h"

#include <QSqlDatabase>
#include <QString>

namespace visitrow {

// The tables whose rows belong to one visit (their key column and the visit's column).
enum class Table { Event, LabOrder, Advice, Discount };

extern const QString kNotOfVisitText;
// The row is of another visit: nothing was written. what() is kNotOfVisitText.
struct NotOfVisit : db::Error {
    NotOfVisit();
};

// Throws NotOfVisit when the row is of another visit, and db::RowGone when there is
// no such row. Run it inside the transaction that writes.
void require(const QSqlDatabase &db, Table table, qint64 row, qint64 rid2);
// The same check for a save that refuses with a message: the message (kNotOfVisitText
// or db::kRowGoneText), empty when the row is the visit's.
QString refusal(const QSqlDatabase &db, Table table, qint64 row, qint64 rid2);

}  // namespace visitrow

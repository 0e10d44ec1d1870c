#pragma once
// A write for a visit needs the visit, and a row written or deleted for it must be
// of that visit. Every core save and delete for a visit (a treatment event, a
// laboratory order, an advice row, a discount) checks it here, inside its own
// transaction, before it writes.

#include "core/database/db.h"

#include <QSqlDatabase>
#include <QString>

namespace visitrow {

// The tables whose rows belong to one visit (their key column and the visit's column).
enum class Table { Event, LabOrder, Advice, Discount };

extern const QString kNotOfVisitText;
extern const QString kNoVisitText;       // visit 0: no visit was given
extern const QString kUnknownVisitText;  // a number no visit has
// No visit has the number (0 included): nothing was written.
struct NoVisit : db::Error {
    explicit NoVisit(qint64 rid2);
};
// Throws NoVisit unless a visit (d_register.RID2) has the number.
void requireVisit(const QSqlDatabase &db, qint64 rid2);

// The row is of another visit: nothing was written. what() is kNotOfVisitText.
struct NotOfVisit : db::Error {
    NotOfVisit();
};

// Throws NoVisit when no visit has rid2, NotOfVisit when the row is of another
// visit, and db::RowGone when there is no such row. Run it inside the transaction
// that writes.
void require(const QSqlDatabase &db, Table table, qint64 row, qint64 rid2);
// The same check for a save that refuses with a message: the message (one of the
// texts above or db::kRowGoneText), empty when the row is the visit's.
QString refusal(const QSqlDatabase &db, Table table, qint64 row, qint64 rid2);

}  // namespace visitrow

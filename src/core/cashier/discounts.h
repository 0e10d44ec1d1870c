#pragma once
// The discounts of a visit (table d_takhfifb): list, total, add, change, remove.

#include <QVariantMap>
#include "core/database/editedvalues.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace discounts {

// One discount as the dialog writes it.
struct Discount {
    qint64 source = 0;   // manba, takhfif.Code
    qint64 amount = 0;   // mablagh
    QString date;        // Tdate, ShamsiDate8 as the box holds it
    qint64 doctor = 0;   // c_doc, 0 when none
    QString remark;      // tozih
};

// The visit's discount rows with the source's name (tname), in the order written;
// bound parameter "rid".
QString listSql();

qint64 total(const QSqlDatabase &db, qint64 rid2);
// The new row's number. Refused with nothing written: a visit that does not exist
// (visitrow::NoVisit), a source or doctor code that names no row
// (references::UnknownCode).
qint64 add(const QSqlDatabase &db, qint64 rid2, const Discount &d);
// The change and the removal of a row of visit rid2: visitrow::NotOfVisit when the
// row is of another visit, db::RowGone when it is gone; nothing written then. The
// change checks the codes as add does. Given the row as it was shown, a change
// writes only the columns that differ from it.
void change(const QSqlDatabase &db, qint64 rid2, qint64 row, const Discount &d,
            const edited::Loaded<Discount> &loaded = {});
void remove(const QSqlDatabase &db, qint64 rid2, qint64 row, const QVariantMap &shown);

// The name of the active discount source with this code; empty when none.
QString activeSourceName(const QSqlDatabase &db, const QString &code);

}  // namespace discounts

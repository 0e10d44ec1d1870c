#pragma once
// Laboratory orders of a visit (table d_lab) and the charge event each new order
// adds to the visit's treatment events (d_Events), so that the case bill collects
// the laboratory's charge with the treatments.

#include "core/print/layout.h"
#include "core/shell/checkfailure.h"

#include "core/database/editedvalues.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <array>
#include <optional>

class DataSet;

namespace laborders {

// The order dialog's boxes as they stand.
struct OrderTexts {
    QString visit;          // sh_p
    QString lab;            // c_lab: d_lab_company.code
    QString purpose;        // c_gehat: a dentistry service code
    QString count;          // tedad; empty: 1 in the order, none in the charge event
    QString doctor;         // c_doctor
    QString date;           // order date, ShamsiDate8 as its box holds it
    QString remarks;        // tozih
    std::array<QString, 4> teeth;  // dandan1 .. dandan4
    QString patientAmount;  // dar_bimar
    QString labCost;        // par_lab
};

// The first check that fails, in the dialog's order: its message and the
// objectName of the box that gets the focus.
using ::CheckFailure;
std::optional<CheckFailure> checkOrder(const OrderTexts &t);

// Who saves and when: today (ShamsiDate8), the server's time, the operator.
struct SaveStamp {
    QString today8;
    QString time;
    int operatorCode = 0;
};

// A visit whose course of treatment has ended takes no order: the save is refused
// with this message (db::Error) and writes nothing.
inline const QString kMsgCourseEnded = QStringLiteral("دوره درمان اين پرونده به پايان رسيده است");

// A new order: its charge event, the order number (largest plus one) and the
// order row, all in one transaction. Gives the order number. A box that should
// hold a number and does not stops the save before anything is written (db::Error),
// as do a visit that does not exist (visitrow::NoVisit) and a laboratory, purpose or
// doctor code that names no row (references::UnknownCode).
qint64 saveNew(const QSqlDatabase &db, const OrderTexts &t, qint64 fileNo, const SaveStamp &stamp);

// An edited order keeps its number; its charge event (when it has one) takes the
// order's new values in the same transaction. An order without a charge event is
// saved with row_event 0 and gets none. An order that no longer exists: db::RowGone,
// nothing written; an order of another visit than the one typed: visitrow::NotOfVisit,
// nothing written; codes are checked as saveNew checks them.
// Given the order as the edit loaded it, only the columns of the order and of its
// charge that differ from it are written (with who saved and when).
// The order its list shows as its current row and the order's charge event, as stored
// now: what an edit of it shows (the list's row takes the order read) and compares
// with. An order no longer there: db::RowGone (kRowDeletedText).
edited::Stored openOrder(const QSqlDatabase &db, DataSet &list);

void saveEdit(const QSqlDatabase &db, qint64 code, const OrderTexts &t, qint64 fileNo, const SaveStamp &stamp,
              const edited::Loaded<OrderTexts> &loaded = {});

// Deletes the order of visit rid2; its charge event stays with the visit's events.
// Refused with nothing deleted as visitrow::require refuses it (an order gone:
// db::RowGone).
void remove(const QSqlDatabase &db, qint64 code, qint64 rid2, const QVariantMap &shown);

// The rows the list shows (the view dent_lab), all orders or one window of them.
struct Statement {
    QString sql;
    QVariantMap params;
};
Statement allOrders();
Statement ordersOfVisit(qint64 rid2);
// from8 and to8 are ShamsiDate8 texts, compared as text; a blank to8 ("  /  /  " or
// empty) gives the orders from from8 on.
Statement ordersInWindow(const QString &from8, const QString &to8);

// The printed list of orders (A4 landscape): the labels QRL_titr_lab (clinic),
// QRL_az_lab and QRL_to_lab (the window), QRL_sdate_lab (today); one line per
// order with a running number; the sums of the laboratory's cost and of the
// patients' amounts at the end.
print::Layout listLayout();

}  // namespace laborders

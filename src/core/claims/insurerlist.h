#pragma once
// The insurance list of one insurer: the prescriptions of its patients in a period,
// each with its services, a count capped at three per service, the amount and the
// insurer's share at 70 percent, printed on a master/detail layout.
//
// A master row is one (prescription number, visit, prescription date, service) of
// the insurer's patients; its detail lines are exactly the events of that row that
// pass the filters, so an event is printed (and summed) once. All rows come from one
// statement; the layout groups them by master row.
//
// Rows carry: grp (the master row's key), name, family, ins_no, d_name,
// date_noskheh, s_name, dandan_top, dandan_but, count (min(Snum, 3); a missing count
// is 0), amount (Tarefeh x count).
// Labels: QRLabel2 (clinic name), titel.

#include "core/print/layout.h"
#include "core/print/rows.h"

#include <QSqlDatabase>
#include <QVariant>
#include <optional>

namespace claims {

// Which date of the events the period applies to.
enum class ListDate {
    Print,         // date_print
    Admission,     // sdate
    Prescription,  // date_noskheh
};

struct InsurerListFilter {
    QString fromDate;  // ShamsiDate8, both included
    QString toDate;
    ListDate basis = ListDate::Print;
    QVariant insurer;  // organs_m code (required)
    QVariant doctor;   // null: every doctor
    QVariant service;  // null: every service
};

print::MapRows insurerListRows(const QSqlDatabase &db, const InsurerListFilter &filter);

// "گزارش بيماران دندانپزشکي از تاريخ : " from "   لغايت  :  " to [" پزشک:" doctor]
QString insurerListTitle(const QString &from, const QString &to, const QString &doctorName = QString());

print::Layout insurerListLayout();

// The insurer's share of an amount, 70 percent, not rounded.
double insurerShare(double amount);

// The whole-rial sum of the insurer shares of every event with a non-zero share
// treated from `from` to `to` (both included), whatever its insurer; none when there
// is no such event.
std::optional<qint64> insurerShareTotal(const QSqlDatabase &db, const QString &from, const QString &to);

}  // namespace claims

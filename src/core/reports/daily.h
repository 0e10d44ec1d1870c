#pragma once
// The daily report: the patients admitted (visits) and the cash box (payments) in a
// window, optionally for one doctor, and the payments per doctor.
//
// The window of the daily lists (dates ShamsiDate8, times hh:mm, as text):
//   - without times: from the start date to the end date, both included;
//   - with times and equal dates: that day from the start to the end time;
//   - with times, different dates and a shift given: every day of the range, each
//     from the start to the end time (the shift rule);
//   - with times, different dates and no shift: the several-days window of the
//     report conventions (first day from the start time, last day to the end time).

#include "core/print/layout.h"
#include "core/reports/filter.h"
#include "core/reports/table.h"

#include <QVariant>

namespace daily {

enum class Kind { Admissions, Cash };
enum class CashMode { WithCashier, WithoutCashier, All };  // R_cash, R_no_cash, R_all

struct Filter {
    reports::Window window;  // checked (reports::checkWindow) before
    bool shift = false;      // a shift code is given
    QVariant doctor;         // null: every doctor
};
// AdmissionFilter (kind Admissions) or CashFilter (kind Cash).
reports::Where conditions(Kind kind, const Filter &f);

// The visits of the clinic's own patients: RID2, n_bimar, n_bimeh, d_name, sdate, stime, o_name.
reports::Statement admissions(const Filter &f);
// The payments: rid, n_bimar, par_shodeh, barghasht, pardate, PAR_TIME, OPR, bedehi, talab.
reports::Statement cashList(const Filter &f, CashMode mode);
// One row: sum_par, sum_bar, khal.
reports::Statement cashTotals(const Filter &f, CashMode mode);
// Per doctor (doc, DocName): the sums of par_shodeh, barghasht, bedehi and talab of the
// payments of visits with pardate from..to.
reports::Statement perDoctor(const QString &from, const QString &to);

inline const QString kLabelCount = QStringLiteral("count");
inline const QString kLabelFromTime = QStringLiteral("az_time");
inline const QString kLabelToTime = QStringLiteral("ta_time");
inline const QString kLabelPaid = QStringLiteral("kol_par");
inline const QString kLabelBack = QStringLiteral("kol_bar");
inline const QString kLabelNet = QStringLiteral("kol");
inline const QString kCashReportName = QStringLiteral("گزارش روزانه صندوق");

// The column lists of the admissions' and the payments' pages: their grids and printouts.
const QList<reports::TableColumn> &admissionColumns();
const QList<reports::TableColumn> &cashColumns();
const QStringList &cashGridOrder();  // DBGrid4's columns on the screen, in order
// labels: page head, count
print::Layout admissionsLayout(const QList<reports::TableColumn> &columns = admissionColumns());
// labels: page head (report: the name line), times, kol_par, kol_bar, kol
print::Layout cashLayout(const QList<reports::TableColumn> &columns = cashColumns());
print::Layout perDoctorLayout();

}  // namespace daily

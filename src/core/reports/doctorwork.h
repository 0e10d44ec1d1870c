#pragma once
// The doctors' performance: for all doctors their total work, share, tax and net
// amount in a window; for one doctor every treatment event of the clinic's own
// patients with the patient's payment split into insurance receipts (ghabz) and
// free payments (azad); the events whose patients still owe (the debtor lists).
//
//   reports::Statement s = doctorwork::allDoctors(win);          // qkarkerd
//   reports::Statement d = doctorwork::detail({win, "date_moalejeh", doctor});
//   doctorwork::DetailTotals t = doctorwork::detailTotals(set);   // pages 2 and 3
//
// Money columns: azad + ghabz = dar_bimar; BEDEH is the events view's debt column
// bedehi ((sahmp + mazad) - dar_bimar).
// The tax of the all-doctors summary is taken on the total work (sumtarefeh).

#include "core/print/layout.h"
#include "core/reports/filter.h"
#include "core/reports/table.h"

#include <QVariant>
#include <optional>

class DataSet;

namespace doctorwork {

// All doctors in the window (over treatment date and time): one row per doctor with
// summablagh, sumtarefeh (tarefeh x snum + mazad, a missing count being one), mab
// (the share), mab_maliyat (the tax) and the doctor's columns.
reports::Statement allDoctors(const reports::Window &window);

struct DetailFilter {
    std::optional<reports::Window> window;  // none: every date
    QString dateColumn = QStringLiteral("date_moalejeh");  // or "sdate"
    QVariant doctor;                        // null: every doctor
    bool debtorsOnly = false;               // only events whose BEDEH is not 0
    bool withBedeh = true;                  // the BEDEH column
};
// The events of the clinic's own patients (admission bimar_kind 1) with a doctor.
reports::Statement detail(const DetailFilter &filter);

struct DetailTotals {
    qint64 tariff = 0;       // Edit1: tarefeh x snum + mazad
    qint64 doctorShare = 0;  // Edit5: doctormablagh
    qint64 services = 0;     // Edit6 and tedad_kol: snum
    qint64 rows = 0;         // Edit2
    qint64 azad = 0;         // s_azad
    qint64 ghabz = 0;        // s_bimeh
    qint64 received = 0;     // tedad: azad + ghabz
    qint64 insurerShare = 0; // sahmins
    qint64 ghabzCount = 0;   // t_bimeh: rows whose ghabz is not 0
    qint64 azadCount = 0;    // t_azad: rows - t_bimeh
};
// In one pass, each value rounded to a whole rial first.
DetailTotals detailTotals(const DataSet &set);

// The all-doctors totals: Edit3 (sumtarefeh) and Edit4 (mab).
struct SummaryTotals {
    qint64 work = 0;
    qint64 share = 0;
};
SummaryTotals summaryTotals(const DataSet &set);

// The column lists, one per result page: each drives its page's grid, its printout
// and (the events') the Excel sheet.
const QList<reports::TableColumn> &allDoctorsColumns();  // dbgrid2 and the all-doctors print
const QList<reports::TableColumn> &eventColumns();       // DBGrid1, the one-doctor print and the sheet
const QList<reports::TableColumn> &splitColumns();       // DBGrid3 and the split print
const QList<reports::TableColumn> &debtorColumns();      // the debtor print
// The order of the grids' columns on the screen (the lists above keep the printouts').
const QStringList &allDoctorsGridOrder();  // dbgrid2
const QStringList &eventGridOrder();       // DBGrid1
const QStringList &splitGridOrder();       // DBGrid3: the split columns, then DBGrid1's

// The layouts, each over its column list. Labels: the page head's (reports::addPageHead),
// "doctor" (the doctor's name in the one-doctor heads) and the fixed values of the
// summaries: "tariff" (Edit1), "share" (Edit5), "t_azad", "t_bimeh".
print::Layout allDoctorsLayout(const QList<reports::TableColumn> &columns = allDoctorsColumns());
print::Layout oneDoctorLayout(const QList<reports::TableColumn> &columns = eventColumns());
print::Layout splitLayout(const QList<reports::TableColumn> &columns = splitColumns());
print::Layout debtorLayout(const QList<reports::TableColumn> &columns = debtorColumns());

inline const QString kLabelDoctor = QStringLiteral("doctor");
inline const QString kLabelTariff = QStringLiteral("tariff");
inline const QString kLabelShare = QStringLiteral("share");
inline const QString kLabelAzadCount = QStringLiteral("t_azad");
inline const QString kLabelGhabzCount = QStringLiteral("t_bimeh");

// The Excel sheet's columns (of eventColumns()): field and caption.
const QList<QPair<QString, QString>> &excelColumns();

}  // namespace doctorwork

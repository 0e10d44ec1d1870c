#pragma once
// Two insurance reports over the treatment events of a period of prescription
// dates (both included, compared as text). The insurer of an event is that of its
// visit's admission (dent_v_event_ins), so a file with several admissions counts
// each event once.
//
// Combined report: per service organisation group (services.OrgGroup; events of
// services without a group are left out) and doctor, the number of events and the
// sums of tariffs, insurer shares and patient shares, ordered by the doctors'
// council number. Rows carry: orggroup, name_org, dcode, name_doctor, nezam,
// count_org, s_tarefeh, s_sahmins, s_sahmp. Without the doctor split (byDoctor
// false) the rows are per group only and the doctor columns are null.
//
// Dynamic report: per doctor, service and unit tariff, for any chosen insurers and
// services, the number of events and the sum of the unit tariffs, ordered by the
// doctor code. Rows carry: dcode, service, SerName, Num, DoctorName, nezam, tarefeh,
// count_ser, s_tarefeh.
//
// Both layouts are headed like the claim list (labels hospital, titr, bimeh,
// code_bimeh, date; "--" until set).

#include "core/print/layout.h"
#include "core/print/rows.h"

#include <QHash>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

namespace claims {

struct CombinedFilter {
    QString fromDate;  // ShamsiDate8
    QString toDate;
    QVariant insurer;       // null: every insurer
    QVariant doctor;        // null: every doctor
    bool byDoctor = true;   // split each group by doctor
};
print::MapRows combinedRows(const QSqlDatabase &db, const CombinedFilter &filter);
QString combinedTitle(const QString &from, const QString &to);
print::Layout combinedLayout();

struct DynamicFilter {
    QString fromDate;  // ShamsiDate8
    QString toDate;
    QStringList insurers;  // empty: every insurer
    QVariant doctor;       // null: every doctor
    QStringList services;  // empty: every service
};
print::MapRows dynamicRows(const QSqlDatabase &db, const DynamicFilter &filter);
QString dynamicTitle(const QString &from, const QString &to);
print::Layout dynamicLayout();

// The clinic's code at an insurer (organs_m.code_bimeh); empty when null or unknown.
QString clinicCodeAt(const QSqlDatabase &db, const QVariant &insurer);

// The page header the printed claim list and these reports share: "دندانپزشکي", the
// labels hospital, titr, bimeh, code_bimeh, date, the print time and the page number.
print::Band &addClaimPageHead(print::Layout &layout);

// The column heads (framed, on every page) and the detail fields of such a layout,
// right to left; a column without a name is the running row number. Gives the place
// (x) of each named column.
struct ClaimColumn {
    const char *caption;
    const char *column;
    double width;
};
QHash<QString, double> addClaimColumns(print::Layout &layout, const QList<ClaimColumn> &columns,
                                       double detailHeight = 5);

// The sums of such a layout under the named columns (places from addClaimColumns), each
// width wide, with ": جمع كل" before the first: running in the page footer, of every
// row on the first line of the summary band (20 mm high), which is returned for the
// lines below. The sums are defined here under the columns' names.
print::Band &addClaimTotals(print::Layout &layout, const QHash<QString, double> &at, const QStringList &columns,
                            double width);

// The summary line of the total, the insurer's share and the patient's share at y.
void addShareTotals(print::Band &summary, const QString &total, const QString &insurer, const QString &patient,
                    double y);

}  // namespace claims

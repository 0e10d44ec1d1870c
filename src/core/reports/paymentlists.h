#pragma once
// Two printed lists of the cash desk: the discounts granted on visits, and the
// payment rows of dent_par_ser over a date and time window.

#include "core/print/layout.h"
#include "core/reports/filter.h"

#include <QString>
#include <QVariantMap>

namespace paylists {

struct Statement {
    QString sql;
    QVariantMap params;
};

// The discounts of visits (rid <> 0) with the names of their source (n_manba), doctor
// (n_doc) and patient (N_BIMAR; empty when the visit is unknown). The dates bound
// Tdate (both included) only when both are given; a doctor code only those of that
// doctor (discounts without a doctor carry 0 and appear only without one).
Statement discountList(const QString &from, const QString &to, const QString &doctorCode);

// Which payment rows the payments report lists, by the payment kind c_kind.
enum class Kind {
    All,             // every kind
    Deposits,        // c_kind 2
    WithoutDeposit,  // c_kind 1
};
// The rows of dent_par_ser with rid > 0 in the window (the report window rule over
// pardate and PAR_TIME; checkWindow must have passed).
Statement paymentsReport(const reports::Window &window, Kind kind);

// The discount list (A4 portrait) and the payments report (A4 landscape, 80 %),
// headed by reports::addPageHead; the payments report's doctor caption is a label
// "doctor" that the print empties.
print::Layout discountLayout();
print::Layout paymentsLayout();

}  // namespace paylists

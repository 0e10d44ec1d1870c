#pragma once
// The printed insurance list of claim records: one row per record of a claim file
// (the selection of the claim form, or the merged main file's list_koli), two lines
// per row (the values, then the services text), running sums at the foot of every
// page but the last, the totals and the number of patients at the end.
//
// Rows carry: name, family, page, date, doctor, nezam, insno, total, patient,
// insurer, services. Labels: hospital, titr, bimeh, code_bimeh, date ("--" until set).

#include "core/claims/claimfile.h"
#include "core/print/layout.h"
#include "core/print/rows.h"

#include <QSqlDatabase>

namespace claims {

// withPage: the column "صفحه" of the claim form's list; the merged list has none.
print::Layout claimListLayout(bool withPage);

// The rows of a selection, in the claim file's order.
print::MapRows listRows(const ClaimData &data);
// The rows of the connection's list_koli in their numbered order.
print::MapRows listKoliRows(const QSqlDatabase &db);

// "ليست بيمه از تاريخ:  " from "   لغايت  :  " to
QString listTitle(const QString &from, const QString &to);

}  // namespace claims

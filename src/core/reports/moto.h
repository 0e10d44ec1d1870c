#pragma once
// The referrer list (admissions of a period whose referrer contains a text) and the
// debtor list (visits whose patients' shares of the period's treatments exceed what
// they paid, net of refunds, and the discounts of the period).
//
//   debt = s_sahmp - (khales + s_takh), khales = s_par - s_bar; a visit is listed
//   when its debt is greater than 0. Each sum is limited by its own date column
//   (treatment, payment, discount date) from..to, both included; the visits are
//   those with treatments in the period.

#include "core/print/layout.h"
#include "core/reports/table.h"

namespace moto {

reports::Statement referrers(const QString &from, const QString &to, const QString &referrer);
reports::Statement debtors(const QString &from, const QString &to);

print::Layout referrerLayout();
print::Layout debtorLayout();

}  // namespace moto

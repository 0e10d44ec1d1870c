#pragma once
// The clinic's money totals over every visit, from the same sums the case bill
// makes per visit: charges are the patients' shares and surpluses of the events,
// the balance of a visit is charges - (paid + discount - refunded).

#include <QSqlDatabase>

namespace admin {

struct DebtTotals {
    qint64 paid = 0;      // payments net of refunds
    qint64 refunded = 0;
    qint64 discount = 0;
    qint64 debt = 0;      // sum of the positive balances of the visits
    qint64 credit = 0;    // sum of the negative balances, as a positive number
};

DebtTotals debtTotals(const QSqlDatabase &db);

}  // namespace admin

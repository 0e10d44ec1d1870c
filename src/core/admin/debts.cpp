/*
 * Totals the clinic's money over all visits. Three grouped queries (event charges, discounts,
 * payments with refunds) fill one record per visit id. The records are then rounded and folded
 * into one DebtTotals. A visit that appears in any of the three queries gets a record, and its
 * other sums stay zero.
 */
#include "core/admin/debts.h"

#include "core/database/db.h"
#include "core/shell/numbers.h"

#include <QHash>

namespace admin {

DebtTotals debtTotals(const QSqlDatabase &d) {
    struct Visit {
        double charges = 0, paid = 0, refunded = 0, discount = 0;
    };
    QHash<qint64, Visit> visits;
    QSqlQuery q = db::exec(d, QStringLiteral("SELECT rid, SUM(pardakhtani) FROM dent_event_v GROUP BY rid"));
    while (q.next()) visits[q.value(0).toLongLong()].charges = q.value(1).toDouble();
    q = db::exec(d, QStringLiteral("SELECT rid, COALESCE(SUM(mablagh), 0) FROM d_takhfifb GROUP BY rid"));
    while (q.next()) visits[q.value(0).toLongLong()].discount = q.value(1).toDouble();
    q = db::exec(d, QStringLiteral("SELECT rid, COALESCE(SUM(par_shodeh), 0), COALESCE(SUM(barghasht), 0) "
                                   "FROM d_pardakht GROUP BY rid"));
    while (q.next()) {
        Visit &v = visits[q.value(0).toLongLong()];
        v.paid = q.value(1).toDouble();
        v.refunded = q.value(2).toDouble();
    }
    DebtTotals t;
    // Each visit's sums are rounded half-even before they are added, so the totals are sums of
    // rounded visit amounts. For example, charges 1000, paid 700, discount 100 and refunded 50
    // give a balance of 1000 - 750 = 250, which goes to debt, while paid grows by 650.
    for (const Visit &v : visits) {
        const qint64 paid = numbers::roundHalfEven(v.paid), refunded = numbers::roundHalfEven(v.refunded),
                     discount = numbers::roundHalfEven(v.discount);
        t.paid += paid - refunded;
        t.refunded += refunded;
        t.discount += discount;
        const qint64 balance = numbers::roundHalfEven(v.charges) - (paid + discount - refunded);
        // A balance of -30 adds 30 to credit; a zero balance changes neither total.
        if (balance > 0) t.debt += balance;
        else t.credit -= balance;
    }
    return t;
}

}  // namespace admin

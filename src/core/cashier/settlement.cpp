/*
 * opening works out the screen's starting figures from the visit's unsettled events and open
 * payment rows; discountOfPercent, percentOfDiscount and balance do the screen's arithmetic on
 * whole rials. record checks the boxes, converts their texts with casebill::storable, then under
 * the file lock writes the payment row, marks the listed events settled and queues the slip
 * through cashslip, all in one transaction. Any Unstorable thrown during conversion becomes one
 * refusal with the error box.
 */
#include "core/cashier/settlement.h"

#include "core/cashier/slips.h"
#include "core/database/db.h"
#include "core/database/references.h"
#include "core/shell/numbers.h"

#include <QVariant>

namespace settlement {

namespace {

// Only the exact text "0" counts as zero here; "00" or an empty box do not.
const QString kZero = QStringLiteral("0");

using casebill::storable;
using casebill::Unstorable;
using numbers::divideHalfEven;
using numbers::nullInteger;
using numbers::wholeRials;

}  // namespace

// COALESCE makes a NULL recive count as unsettled in the events.
std::optional<Opening> opening(const QSqlDatabase &d, qint64 rid2) {
    QSqlQuery q = db::exec(d, QStringLiteral("SELECT SUM(sahmp), SUM(tarefeh) FROM dent_event_v "
                                             "WHERE rid = :rid AND COALESCE(recive, 0) = 0"),
                           {{QStringLiteral("rid"), rid2}});
    // An aggregate without GROUP BY always yields one row, so next() needs no check; both sums are
    // NULL only when no event matched.
    q.next();
    if (q.value(0).isNull() && q.value(1).isNull()) return std::nullopt;
    Opening o;
    o.patientShare = wholeRials(q.value(0));
    o.total = wholeRials(q.value(1));
    // The open debt or credit of payment rows that are not yet settled.
    QSqlQuery p = db::exec(d, QStringLiteral("SELECT SUM(talab), SUM(bedehi) FROM d_pardakht WHERE rid = :rid AND recive = 0"),
                           {{QStringLiteral("rid"), rid2}});
    p.next();
    // Open debt adds to the share and open credit subtracts: share 1,000,000 with bedehi 200,000
    // and talab 50,000 gives 1,150,000.
    o.patientShare += wholeRials(p.value(1)) - wholeRials(p.value(0));
    return o;
}

QString eventsSql() {
    return QStringLiteral("SELECT sdate, dandan_top, dandan_but, S_name_f, snum, tarefeh, sahmp, D_name, O_name, row "
                          "FROM dent_event_v WHERE rid = :rid ORDER BY row");
}

// The product is taken in __int128 so total * percent cannot overflow. Example: total 50 at 5
// percent gives 250 / 100 = 2.5, rounded to even: 2.
qint64 discountOfPercent(qint64 total, qint64 percent) { return divideHalfEven(__int128(total) * percent, 100); }

qint64 percentOfDiscount(qint64 discount, qint64 share) {
    // Guards the division; a zero share gives 0 rather than dividing by zero.
    if (share == 0) return 0;
    return divideHalfEven(__int128(discount) * 100, share);
}

Balance balance(qint64 payable, qint64 paid) {
    // paid 700 of payable 1000 gives debt 300; paid 1200 gives credit 200.
    if (paid <= payable) return {payable - paid, 0};
    return {0, paid - payable};
}

Outcome record(const QSqlDatabase &d, const Entry &e, const QString &today8, const QString &time, int opr) {
    Outcome out;
    const QString paidText = e.paid.trimmed();
    // These checks run before any conversion and refuse with the focus on the box at fault.
    if (paidText.isEmpty() || paidText == kZero) {
        out.refused = Refusal{kMsgNothingPaid, QStringLiteral("mab_naghd")};
        return out;
    }
    const QString source = e.source.trimmed();
    // Either box other than "0" marks a discount, so an empty discount box also demands a source.
    const bool discounted = e.discount.trimmed() != kZero || e.percent.trimmed() != kZero;
    if (discounted && (source.isEmpty() || source == kZero)) {
        out.refused = Refusal{kMsgNoSource, QStringLiteral("c_takh")};
        return out;
    }
    try {
        // Every conversion from here up to the transaction may throw Unstorable, so a refusal for
        // a bad value comes before anything is written.
        const qint64 paid = storable(e.paid), cash = storable(e.cash), voucher = storable(e.voucher),
                     cheque = storable(e.cheque);
        QVariantMap p{
            {"rid", e.rid2},
            {"mab_naghd", cash != 0 ? QVariant(cash) : nullInteger()},
            {"mab_bon", voucher != 0 ? QVariant(voucher) : nullInteger()},
            {"mab", storable(e.payable)},
            {"pardate", e.payDate},
            {"code_service", 0},
            {"bedehi", storable(e.debt)},
            {"talab", storable(e.credit)},
            {"takhfif", storable(e.discount)},
            {"par_shodeh", paid},
            {"c_takhfif", source.isEmpty() ? 0 : storable(source)},
            {"recive", 1},
        };
        // The cheque's columns go in only for a non-zero cheque amount. The dialog's result must
        // accept that amount, otherwise it is refused as a bad value. CHECK_PAS 2 starts the
        // cheque as NotDue.
        if (cheque != 0) {
            const casebill::Cheque &c = e.chequeResult;
            if (!c.isFor(cheque)) throw Unstorable{};
            p.insert({{"checkno", storable(c.serial)}, {"checkdate", c.dueDate}, {"sh_hesab", c.accountNo},
                      {"mab_check", storable(c.amount)}, {"bank", storable(c.bankCode)}, {"shobeh", c.branch},
                      {"vajh", c.payee}, {"saheb_hesab", c.holder}, {"CHECK_PAS", 2}});
        }

        db::Transaction tx(d);
        // The file number is rid2 / 100: visit 12345 locks file 123.
        cashslip::lockFile(d, e.rid2 / 100);
        references::require(d, QStringLiteral("d_pardakht"), p);
        out.receiptNo = cashslip::insertRow(d, QStringLiteral("d_pardakht"), p);
        // Each update is limited to this visit's Rid, so a listed row of another visit is left
        // untouched.
        for (qint64 row : e.events)
            db::exec(d, QStringLiteral("UPDATE d_Events SET recive = 1 WHERE row = :r AND Rid = :rid"),
                     {{"r", row}, {"rid", e.rid2}});

        // What the cash desk has already received for the visit decides the slip.
        const qint64 received = wholeRials(db::scalar(
            d, QStringLiteral("SELECT SUM(COALESCE(price_dar, 0) - COALESCE(price_bar, 0)) FROM cash_fish_par "
                              "WHERE tservice = :g AND recive = 1 AND rid = :rid AND radif = :radif"),
            {{"g", cashslip::kGroup}, {"rid", e.rid2}, {"radif", e.rid2}}));
        // received is read after the new row in the same transaction. paid 900 against received
        // 600 queues a receipt of 300; paid 400 queues a refund of 200; equal amounts queue none.
        const bool receipt = paid > received;
        const qint64 amount = receipt ? paid - received : received - paid;
        if (amount != 0)
            out.slipNo = cashslip::send(d, e.rid2, e.rid2, cashslip::amountColumns(amount, receipt, today8, time, opr),
                                        {{"par", 1}, {"recive", 0}});
        tx.commit();
    } catch (const Unstorable &) {
        return Outcome{Refusal{casebill::kMsgBadValue, QStringLiteral("mab_naghd"), true}};
    }
    return out;
}

}  // namespace settlement

/*
 * Computes a visit's money totals and records one payment or refund against it. record reads the
 * amount boxes through boxAmount and receivedOf for its checks, then through storable when
 * writing, where an unstorable text throws Unstorable and becomes a refusal. Under the file's lock
 * and one transaction it validates a refund's receipt in direct or cash-desk mode, the amounts,
 * refunds against receipts and the picked event's new received amount. It then inserts the
 * d_pardakht row, adjusts the event's dar_bimar and, at a cash desk, sends a slip and marks the
 * slip paid back. Every early return happens before the commit.
 */
#include "core/cashier/casebill.h"
#include "core/database/visitrow.h"

#include "core/cashier/slips.h"
#include "core/database/db.h"
#include "core/database/references.h"
#include "core/shell/numbers.h"

#include <QRegularExpression>
#include <QVariant>

#include <limits>

namespace casebill {

namespace {

// The text an untouched amount box holds; the literal checks in record compare texts to it
// exactly, so "00" or " 0" count as non-zero there.
const QString kZero = QStringLiteral("0");

using numbers::amountOf;
using numbers::nullInteger;

// Binds rid2 as :rid to an aggregate query and converts its single value with numbers::wholeRials.
qint64 sumOf(const QSqlDatabase &d, const QString &sql, qint64 rid2) {
    return numbers::wholeRials(db::scalar(d, sql, {{QStringLiteral("rid"), rid2}}));
}

// An empty zero means the refusal resets no box.
Refusal refusal(const QString &message, Refusal::Box box, const QString &focus, const QString &zero = {}) {
    return Refusal{message, box, focus, zero};
}

// Whether the payment row `payment` (file fileNo) was paid back, in whichever mode:
// in direct mode a refund row names it in sh_fish_bar; at the cash desk its slip
// (the receipt slip whose radif is the payment row) carries the refund slip in
// bargasht. A cash-desk refund row names a slip, not a payment row, in sh_fish_bar.
bool paidBack(const QSqlDatabase &d, qint64 payment, qint64 fileNo) {
    // The first query finds a direct-mode refund (cash 0) whose sh_fish_bar names the payment, in
    // the same visit as that payment row; the second finds the payment's receipt slip in the
    // case-bill group with its bargasht set.
    const QVariantMap p{{"n", payment}, {"f", fileNo}, {"g", kSlipGroup}};
    return db::scalar(d,
                      QStringLiteral("SELECT COUNT(*) FROM d_pardakht WHERE sh_fish_bar = :n AND COALESCE(cash, 0) = 0 "
                                     "AND rid = (SELECT rid FROM d_pardakht WHERE row = :n)"),
                      p)
                   .toLongLong() > 0 ||
           db::scalar(d,
                      QStringLiteral("SELECT COUNT(*) FROM cash_fish_par WHERE tservice = :g AND rid = :f AND radif = :n "
                                     "AND COALESCE(price_dar, 0) > 0 AND bargasht IS NOT NULL"),
                      p)
                   .toLongLong() > 0;
}

// The doctor of a treatment event, 0 when it has none.
qint64 eventDoctor(const QSqlDatabase &d, qint64 row) {
    const QVariant v = db::scalar(d, QStringLiteral("SELECT Dcode FROM d_Events WHERE row = :r"), {{QStringLiteral("r"), row}});
    // A null Dcode gives 0, as does a null result from the lookup.
    return v.isNull() ? 0 : v.toLongLong();
}

}  // namespace

// Four separate sums over the visit; for example charges 1000, discount 100, paid 800 and refunded
// 50 give a balance of 1000 - (800 + 100 - 50) = 150, shown as debt.
Totals computeTotals(const QSqlDatabase &d, qint64 rid2) {
    Totals t;
    t.charges = sumOf(d, QStringLiteral("SELECT SUM(pardakhtani) FROM dent_event_v WHERE Rid = :rid"), rid2);
    t.discount = sumOf(d, QStringLiteral("SELECT SUM(COALESCE(mablagh, 0)) FROM d_takhfifb WHERE rid = :rid"), rid2);
    t.paid = sumOf(d, QStringLiteral("SELECT SUM(COALESCE(par_shodeh, 0)) FROM d_pardakht WHERE rid = :rid"), rid2);
    t.refunded = sumOf(d, QStringLiteral("SELECT SUM(COALESCE(barghasht, 0)) FROM d_pardakht WHERE rid = :rid"), rid2);
    return t;
}

// Rows with a negative bedehi are listed too, since the filter only drops zero.
QString unpaidEventsSql() {
    return QStringLiteral(
        "SELECT S_name_f AS s_name_f, dar_bimar, sahmp, date_moalejeh, stime, row, bedehi FROM dent_event_v "
        "WHERE Rid = :rid AND bedehi <> 0 ORDER BY row");
}

qint64 storable(const QString &text) {
    const auto v = amountOf(text);
    // record catches this, rolls back and refuses with kMsgBadValue.
    if (!v) throw Unstorable{};
    return *v;
}

// With a share of 500, receiving 500 gives 1, receiving 300 gives 2, and receiving 700 gives
// nullopt.
std::optional<int> paymentKind(qint64 received, qint64 patientShare) {
    if (received == patientShare) return 1;
    if (received < patientShare) return 2;
    return std::nullopt;
}

std::optional<qint64> boxAmount(const QString &text) {
    static const QRegularExpression signedDigits(QStringLiteral("^[+-]?[0-9]+$"));
    // A parsed amount wins; otherwise a signed digit string such as "-5" or a number with too many
    // digits is rejected as none, and any other text, such as "abc" or an empty box, counts 0.
    if (const auto v = amountOf(text)) return v;
    if (signedDigits.match(text.trimmed()).hasMatch()) return std::nullopt;
    return 0;
}

std::optional<qint64> receivedOf(const QString &cash, const QString &voucher, const QString &cheque) {
    qint64 sum = 0;
    for (const QString *t : {&cash, &voucher, &cheque}) {
        const auto v = boxAmount(*t);
        // One rejected box makes the whole received total none, which record refuses as a wrong
        // received amount.
        if (!v) return std::nullopt;
        sum += *v;  // three amounts of at most eleven digits each
    }
    return sum;
}

bool Cheque::isFor(qint64 chequeAmount) const {
    // An amount text that does not parse yields nullopt, which never equals chequeAmount.
    return !serial.trimmed().isEmpty() && !bankCode.trimmed().isEmpty() && amountOf(amount) == chequeAmount;
}

std::optional<qint64> Entry::receivedAmount() const { return receivedOf(cash, voucher, cheque); }

std::optional<qint64> Entry::refundAmount() const { return boxAmount(refund); }

// The refund box is compared as text, so only the literal "0" counts as no refund.
bool Entry::isRefund() const { return !refundReceipt.trimmed().isEmpty() && refund != kZero; }

bool Entry::eventPicked() const {
    const QString t = eventRow.trimmed();
    return !t.isEmpty() && t != kZero;
}

Outcome record(const QSqlDatabase &d, const Entry &e, const QString &today8, const QString &time) {
    Outcome out;
    const std::optional<qint64> typedReceived = e.receivedAmount();
    const std::optional<qint64> typedRefund = e.refundAmount();
    try {
        db::Transaction tx(d);
        // The lock serializes this recording with other workstations' recordings for the file;
        // when fileNo is 0 the file is taken from rid2, so for example 12345 / 100 locks file 123.
        cashslip::lockFile(d, e.fileNo ? e.fileNo : e.rid2 / 100);

        // The receipt a refund pays back, and what the refund inherits from it.
        qint64 slipDoctor = 0, slipService = kServiceOnAccount;
        std::optional<qint64> receiptBack;
        if (e.isRefund()) {
            const auto no = amountOf(e.refundReceipt);
            QSqlQuery q(d);
            // When the receipt number or refund amount does not parse, q stays unexecuted, next()
            // fails and the receipt is refused as unknown.
            if (no && typedRefund) {
                // The receipt must match the file (cash desk) or the visit (direct), the exact
                // refund amount and the row number.
                q = e.cashDesk ? db::exec(d, QStringLiteral("SELECT doctor, service, bargasht, radif FROM cash_fish_par "
                                                            "WHERE rid = :f AND price_dar = :a AND row = :n"),
                                          {{"f", e.fileNo}, {"a", *typedRefund}, {"n", *no}})
                               : db::exec(d, QStringLiteral("SELECT doc, code_service FROM d_pardakht "
                                                            "WHERE rid = :r AND par_shodeh = :a AND row = :n"),
                                          {{"r", e.rid2}, {"a", *typedRefund}, {"n", *no}});
            }
            if (!no || !q.next()) {
                out.refused = refusal(kMsgReceiptUnknown, Refusal::Box::Terrore, "sh_fish", "sh_fish");
                return out;
            }
            // The payment row behind the receipt: the slip's radif at the cash desk.
            const qint64 payment = e.cashDesk ? q.value(3).toLongLong() : *no;
            // A slip whose bargasht is already set was refunded at the desk; paidBack covers
            // refunds made in either mode.
            if ((e.cashDesk && !q.value(2).isNull()) || paidBack(d, payment, e.fileNo)) {
                out.refused = refusal(kMsgReceiptRefunded, Refusal::Box::Terrore, "sh_fish", "sh_fish");
                return out;
            }
            // The refund takes over the receipt's doctor and service for its own row and slip.
            slipDoctor = q.value(0).toLongLong();
            slipService = q.value(1).toLongLong();
            receiptBack = *no;
        }

        // The checks of the amounts, in order.
        if (typedReceived == 0 && typedRefund == 0) {
            // This is reached only when both amounts parse to zero; a rejected amount is none and
            // does not compare equal to 0.
            out.refused = refusal(kMsgNothingPaid, Refusal::Box::Terrore, "mab_naghd");
            return out;
        }
        if (e.cash == kZero && e.voucher == kZero && e.cheque == kZero && e.refund == kZero) {
            out.refused = refusal(QString(), Refusal::Box::None, "barghast");
            return out;
        }
        // A single entry may either receive or refund, not both.
        if (e.refund != kZero && (e.cash != kZero || e.voucher != kZero || e.cheque != kZero)) {
            out.refused = refusal(kMsgOnlyOne, Refusal::Box::MessageBox, "barghast");
            return out;
        }
        // The sum of three valid boxes can still exceed kMaxAmount, so the total is checked here.
        if (!typedReceived || *typedReceived > kMaxAmount) {
            out.refused = refusal(kMsgBadReceived, Refusal::Box::MessageBox, "mab_naghd");
            return out;
        }
        if (e.refund != kZero && (!typedRefund || *typedRefund > kMaxAmount)) {
            out.refused = refusal(kMsgBadRefund, Refusal::Box::MessageBox, "barghast");
            return out;
        }
        // refundAmt is 0 when the refund box was not given.
        const qint64 received = *typedReceived, refundAmt = typedRefund.value_or(0);
        {
            // Visit-wide totals, read under the lock: with receipts of 1000 and earlier refunds of
            // 600, a new refund of 500 gives 1100 > 1000 and is refused.
            QSqlQuery q = db::exec(d, QStringLiteral("SELECT SUM(COALESCE(barghasht, 0)), SUM(COALESCE(par_shodeh, 0)) "
                                                     "FROM d_pardakht WHERE rid = :r"),
                                   {{"r", e.rid2}});
            // An aggregate without GROUP BY always yields one row; a visit with no payments gives
            // nulls, which are read as 0.
            q.next();
            const qint64 refunds = q.value(0).isNull() ? 0 : q.value(0).toLongLong();
            const qint64 receipts = q.value(1).isNull() ? 0 : q.value(1).toLongLong();
            if (refunds + refundAmt > receipts) {
                out.refused = refusal(kMsgRefundExceeds, Refusal::Box::MessageBox, QString(), "barghast");
                return out;
            }
        }

        // The payment row.
        const qint64 cash = storable(e.cash), voucher = storable(e.voucher), cheque = storable(e.cheque);
        // Its value is unused; the call only throws Unstorable when the refund text cannot be
        // stored.
        storable(e.refund);
        const bool picked = e.eventPicked();
        const qint64 eventRow = picked ? storable(e.eventRow) : 0;
        // The event paid is one of the visit's own, whether picked, typed or saved just now.
        if (const qint64 paidEvent = picked ? eventRow : e.direct ? e.direct->eventRow : 0) {
            const QString refused = visitrow::refusal(d, visitrow::Table::Event, paidEvent, e.rid2);
            if (!refused.isEmpty()) {
                out.refused = refusal(refused, Refusal::Box::Terrore, "Sh_row", "Sh_row");
                return out;
            }
        }
        // The event's received amount after this payment: the cash alone added, or the
        // refund taken off; held to the limit of an amount like every amount a save derives.
        const qint64 eventChange = e.cash != kZero ? cash : e.refund != kZero ? -refundAmt : 0;
        // The addition runs in __int128 so it cannot overflow before derivedAmount checks the
        // limit; for example dar_bimar 900 and a refund of 300 give 600.
        if (picked && eventChange != 0) {
            const QVariant before = db::scalar(d, QStringLiteral("SELECT COALESCE(dar_bimar, 0) FROM d_Events WHERE row = :r"),
                                               {{"r", eventRow}});
            if (!numbers::derivedAmount(__int128(before.toLongLong()) + eventChange)) {
                out.refused = refusal(numbers::kMsgDerivedTooLarge, Refusal::Box::MessageBox, "mab_naghd");
                return out;
            }
        }
        const qint64 pickedDoctor = picked ? eventDoctor(d, eventRow) : 0;
        // The doctor and service come from the picked event first, then the direct payment, then
        // the receipt being refunded or the account box; a blank or "0" kind is stored as 1, and
        // CHECK_PAS 2 is the state the cheque review shows as NotDue.
        QVariantMap p{
            {"rid", e.rid2},
            {"opr", e.opr},
            {"mab_naghd", e.cash != kZero ? QVariant(cash) : nullInteger()},
            {"mab_bon", voucher},
            {"CHECK_PAS", 2},
            {"pardate", today8},
            {"PAR_TIME", time},
            {"par_shodeh", received},
            {"barghasht", refundAmt},
            {"sh_fish_bar", receiptBack ? QVariant(*receiptBack) : nullInteger()},
            {"doc", picked ? pickedDoctor : storable(e.account)},
            {"code_service", picked ? kServiceForEvent : e.direct ? e.direct->serviceCode : slipService},
            {"bedehi", e.debtBefore},
            {"talab", e.creditBefore},
            {"c_takhfif", 0},
            {"recive", 1},
            {"cash", e.cashDesk ? 1 : 0},
            {"row_event", picked ? eventRow : e.direct ? e.direct->eventRow : 0},
            {"c_kind", (e.kind.trimmed().isEmpty() || e.kind.trimmed() == kZero) ? 1 : storable(e.kind)},
        };
        if (cheque != 0) {
            const Cheque &c = e.chequeResult;
            // A cheque part needs a dialog result accepted for exactly that amount; otherwise
            // everything rolls back with kMsgBadValue.
            if (!c.isFor(cheque)) throw Unstorable{};
            p.insert({{"checkno", c.serial}, {"checkdate", c.dueDate}, {"sh_hesab", c.accountNo},
                      {"mab_check", storable(c.amount)}, {"bank", storable(c.bankCode)}, {"shobeh", c.branch},
                      {"vajh", c.payee}, {"saheb_hesab", c.holder}});
        } else {
            // Without a cheque, the cheque columns are filled with "0" texts, an empty date and
            // zero numbers.
            p.insert({{"checkno", kZero}, {"checkdate", QString("")}, {"sh_hesab", kZero}, {"mab_check", 0},
                      {"bank", 0}, {"shobeh", kZero}, {"vajh", kZero}, {"saheb_hesab", kZero}});
        }
        // The codes the user gave name rows; a picked event's doctor is copied from the
        // stored event as it stands.
        QVariantMap given = p;
        if (picked) given.remove(QStringLiteral("doc"));
        // An unknown code throws references::UnknownCode, which is rethrown below.
        references::require(d, QStringLiteral("d_pardakht"), given);
        out.recorded.receiptNo = cashslip::insertRow(d, QStringLiteral("d_pardakht"), p);

        // The event's received amount: the cash alone, or less the refund.
        if (picked)
            db::exec(d, QStringLiteral("UPDATE d_Events SET dar_bimar = COALESCE(dar_bimar, 0) + :c WHERE row = :r"),
                     {{"c", eventChange}, {"r", eventRow}});

        // The cash-desk slip.
        if (e.rid2 != 0 && e.fileNo != 0 && e.cashDesk) {
            // A positive received total makes a receipt slip; otherwise the slip is for the
            // refund, and no slip is sent when that is zero too.
            const bool receipt = received > 0;
            const qint64 amount = receipt ? received : refundAmt;
            if (amount != 0) {
                QVariantMap s = cashslip::amountColumns(amount, receipt, today8, time, e.opr);
                s.insert({
                    {"service", picked ? kServiceForEvent : e.direct ? e.direct->serviceCode : slipService},
                    {"doctor", picked ? pickedDoctor : e.direct ? e.direct->doctorCode : slipDoctor},
                    {"bimeh", e.direct ? e.direct->insurerCode : e.visitInsurer},
                    {"bimeh_c", e.direct ? e.direct->insurerCode : e.visitInsurer},
                    {"takhfif", 0},
                });
                out.recorded.slipNo = cashslip::send(
                    d, e.fileNo, out.recorded.receiptNo, s,
                    {{"par", 1}, {"recive", 0}, {"bargasht", !receipt && receiptBack ? QVariant(*receiptBack) : nullInteger()}});
                // Marking the receipt slip with the refund slip's number is what the paid-back
                // checks find on a later attempt.
                if (!receipt && receiptBack)
                    db::exec(d, QStringLiteral("UPDATE cash_fish_par SET bargasht = :s WHERE rid = :f AND row = :n"),
                             {{"s", out.recorded.slipNo}, {"f", e.fileNo}, {"n", *receiptBack}});
            }
        }
        // This is the only commit, so each return and throw above leaves nothing written.
        tx.commit();
    } catch (const db::ConnectionLost &) {
        throw;  // the data module's own message: the user repeats the action
    } catch (const db::Busy &) {
        throw;
    } catch (const db::NotConnected &) {
        throw;
    } catch (const references::UnknownCode &) {
        throw;  // refused at the box that holds the code
    } catch (const Unstorable &) {
        // The whole outcome is replaced, so a receiptNo assigned before the throw is not reported.
        out = Outcome{refusal(kMsgBadValue, Refusal::Box::MessageBox, "mab_naghd"), {}};
    } catch (const db::Error &e) {
        // The database's refusal, in its own words: nothing the user typed was wrong.
        out = Outcome{refusal(db::userText(e), Refusal::Box::MessageBox, {}), {}};
    }
    return out;
}

}  // namespace casebill

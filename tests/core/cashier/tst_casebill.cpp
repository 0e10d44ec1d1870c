// The case bill: totals of a visit, the rows a payment or refund writes in each
// mode, the checks that refuse one, and refunds from two workstations at once.
#include "cashierfixture.h"
#include "core/cashier/casebill.h"
#include "core/database/references.h"
#include "core/database/visitrow.h"
#include "clinictest.h"
#include "testdb.h"
#include "testmain.h"
#include "workstations.h"

#include <QSqlRecord>

using namespace casebill;

// Lets Refusal::Box travel in a test data column.
Q_DECLARE_METATYPE(casebill::Refusal::Box)

class TestCaseBill : public ClinicTest {
    Q_OBJECT

    Entry entry(bool cashDesk = false) {
        // Builds an entry for visit 12301 of file 123 with the visit insurer 4 that the fixture's
        // admission holds. The receipt and event numbers default to "0" and the kind to "1".
        // Amounts stay unset, so each test gives only those it uses.
        Entry e;
        e.rid2 = cashfix::kVisit;
        e.fileNo = cashfix::kFile;
        e.visitInsurer = 4;
        e.opr = 3;
        e.cashDesk = cashDesk;
        e.refundReceipt = "0";
        e.eventRow = "0";
        e.kind = "1";
        return e;
    }
    // The fixed date and time passed here reappear in pardate and par_time.
    Outcome rec(const Entry &e) { return record(d, e, "03/05/07", "10:30"); }

private slots:
    void init() { openClinic(cashfix::fill); }

    // The kind of a payment made with its event: the share, less, or more (kept).
    void paymentKind_data() {
        QTest::addColumn<qint64>("received");
        QTest::addColumn<int>("kind");  // 0: the bill's kind stays
        // Paying the share exactly gives kind 1, and paying anything below it, 0 included, gives
        // kind 2. Paying above it gives no kind, shown here as 0.
        QTest::newRow("the share") << qint64(55) << 1;
        QTest::newRow("less") << qint64(54) << 2;
        QTest::newRow("nothing") << qint64(0) << 2;
        QTest::newRow("more") << qint64(56) << 0;
    }
    void paymentKind() {
        QFETCH(qint64, received);
        QFETCH(int, kind);
        QCOMPARE(casebill::paymentKind(received, 55).value_or(0), kind);
    }
    void cleanup() { closeClinic(); }

    void totals_data() {
        QTest::addColumn<QVariantList>("events");  // pairs of share, surplus (null allowed)
        QTest::addColumn<qint64>("discount");
        QTest::addColumn<QVariantList>("payments");  // pairs of paid, refunded
        // Worked example for the row "1000 charged": the charge is 800 + 200 = 1000, net paid is
        // 300 − 100 = 200, and debt is 1000 − 200 − 200 (discount) = 600. An overpayment of 800 on
        // 500 shows as credit 300 with debt 0.
        QTest::addColumn<QList<qint64>>("expected");  // paid net, refunded, discount, debt, credit
        const QVariant null;
        QTest::newRow("nothing") << QVariantList{} << qint64(0) << QVariantList{} << QList<qint64>{0, 0, 0, 0, 0};
        QTest::newRow("1000 charged, 300 paid, 100 back, 200 off")
            << QVariantList{800, 200} << qint64(200) << QVariantList{300, 0, 0, 100} << QList<qint64>{200, 100, 200, 600, 0};
        QTest::newRow("overpaid") << QVariantList{500, 0} << qint64(0) << QVariantList{800, 0} << QList<qint64>{800, 0, 0, 0, 300};
        QTest::newRow("null surpluses still count their shares")
            << QVariantList{400, null, 600, null} << qint64(0) << QVariantList{} << QList<qint64>{0, 0, 0, 1000, 0};
        QTest::newRow("null share, surplus counts") << QVariantList{null, 250} << qint64(0) << QVariantList{250, 0}
                                                    << QList<qint64>{250, 0, 0, 0, 0};
        QTest::newRow("beyond 32 bits") << QVariantList{5000000000LL, 0} << qint64(0) << QVariantList{3000000000LL, 0}
                                        << QList<qint64>{3000000000LL, 0, 0, 2000000000LL, 0};
    }
    void totals() {
        QFETCH(QVariantList, events);
        QFETCH(qint64, discount);
        QFETCH(QVariantList, payments);
        QFETCH(QList<qint64>, expected);
        // Pairs are read two at a time. A null QVariant passes straight through, so the column
        // stays NULL.
        for (int i = 0; i < events.size(); i += 2) cashfix::event(d, events[i], events[i + 1]);
        // A discount of 0 writes no discount row.
        if (discount) cashfix::discount(d, discount);
        for (int i = 0; i < payments.size(); i += 2) cashfix::payment(d, payments[i].toLongLong(), payments[i + 1].toLongLong());
        // Another visit's rows never count.
        cashfix::event(d, 999, 1, 20001);
        cashfix::payment(d, 77, 0, 20001);
        cashfix::discount(d, 5, 20001);
        const Totals got = computeTotals(d, cashfix::kVisit);
        // Net paid, debt and credit are computed from the stored fields. The last row shows the
        // sums carry past 32 bits: 5,000,000,000 − 3,000,000,000 = 2,000,000,000.
        QCOMPARE((QList<qint64>{got.paidNet(), got.refunded, got.discount, got.debt(), got.credit()}), expected);
    }

    // A direct-mode payment with no event writes one row. The slip number stays 0 and no row goes
    // into cash_fish_par.
    void directPaymentWritesOneRow() {
        Entry e = entry();
        e.cash = "500";
        e.voucher = "200";
        e.account = "8";
        e.kind = "2";
        e.debtBefore = 900;
        const Outcome o = rec(e);
        QVERIFY(o.ok());
        QCOMPARE(o.recorded.slipNo, 0);
        const QVariantMap r = row("SELECT * FROM d_pardakht");
        QCOMPARE(r["row"].toLongLong(), o.recorded.receiptNo);
        QCOMPARE(r["rid"].toLongLong(), cashfix::kVisit);
        QCOMPARE(r["mab_naghd"].toLongLong(), 500);
        QCOMPARE(r["mab_bon"].toLongLong(), 200);
        // Cash and voucher add up: 500 + 200 = 700 paid.
        QCOMPARE(r["par_shodeh"].toLongLong(), 700);
        QCOMPARE(r["barghasht"].toLongLong(), 0);
        QVERIFY(r["sh_fish_bar"].isNull());
        // The account typed becomes the doctor, and with no event the service code is the
        // on-account one.
        QCOMPARE(r["doc"].toInt(), 8);
        QCOMPARE(r["code_service"].toLongLong(), kServiceOnAccount);
        QCOMPARE(r["row_event"].toLongLong(), 0);
        QCOMPARE(r["c_kind"].toInt(), 2);
        // Both the kind column and check_pas take the entry's kind, 2. The cash column stays 0
        // outside the cash desk, and bedehi keeps debtBefore.
        QCOMPARE(r["check_pas"].toInt(), 2);
        QCOMPARE(r["cash"].toInt(), 0);
        QCOMPARE(r["bedehi"].toLongLong(), 900);
        QCOMPARE(r["pardate"].toString(), "03/05/07");
        QCOMPARE(r["par_time"].toString(), "10:30");
        // With no cheque, the number is "0" and the date empty.
        QCOMPARE(r["checkno"].toString(), "0");
        QCOMPARE(r["checkdate"].toString(), "");
        QCOMPARE(cashfix::count(d, "cash_fish_par"), 0);
    }

    void voucherOnlyLeavesCashEmpty() {
        Entry e = entry();
        e.voucher = "300";
        QVERIFY(rec(e).ok());
        // Cash left unset is stored as NULL, not as 0.
        QVERIFY(row("SELECT mab_naghd FROM d_pardakht")["mab_naghd"].isNull());
    }

    // The event starts with 100 received. Only the 300 in cash is added, giving 400. The 50
    // voucher counts toward the payment but not toward the event.
    void pickedEventGrowsByCashOnly() {
        const qint64 ev = cashfix::event(d, 1000, 0, cashfix::kVisit, 8, 100);
        Entry e = entry();
        e.eventRow = QString::number(ev);
        e.cash = "300";
        e.voucher = "50";
        e.account = "7";
        QVERIFY(rec(e).ok());
        QCOMPARE(db::scalar(d, "SELECT dar_bimar FROM d_Events WHERE row = :r", {{"r", ev}}).toLongLong(), 400);
        const QVariantMap r = row("SELECT doc, code_service, row_event FROM d_pardakht");
        QCOMPARE(r["doc"].toInt(), 8);  // the event's doctor, not the account
        QCOMPARE(r["code_service"].toLongLong(), kServiceForEvent);
        QCOMPARE(r["row_event"].toLongLong(), ev);
    }

    // The received amount a payment gives its event is held to the limit of an amount:
    // one past it refuses the payment with nothing written.
    void pickedEventReceivedWithinTheLimit_data() {
        // The limit is 99999999999. A payment reaching it exactly passes. One past it, whether
        // from a full event plus 1 or from 1 plus the largest payment, is refused.
        QTest::addColumn<qint64>("received");  // the event's received amount before
        QTest::addColumn<QString>("cash");
        QTest::addColumn<qint64>("after");     // -1: refused
        QTest::newRow("to the limit") << qint64(99999999998) << "1" << qint64(99999999999);
        QTest::newRow("one past") << qint64(99999999999) << "1" << qint64(-1);
        QTest::newRow("the largest payment past") << qint64(1) << "99999999999" << qint64(-1);
    }
    void pickedEventReceivedWithinTheLimit() {
        QFETCH(qint64, received);
        QFETCH(QString, cash);
        QFETCH(qint64, after);
        const qint64 ev = cashfix::event(d, 1000, 0, cashfix::kVisit, 8, received);
        Entry e = entry();
        e.eventRow = QString::number(ev);
        e.cash = cash;
        const Outcome o = rec(e);
        const qint64 stored = db::scalar(d, "SELECT dar_bimar FROM d_Events WHERE row = :r", {{"r", ev}}).toLongLong();
        if (after >= 0) {
            QVERIFY(o.ok());
            QCOMPARE(stored, after);
            return;
        }
        // A refused payment leaves the event's received amount as it was and writes no payment
        // row.
        QVERIFY(o.refused);
        QCOMPARE(o.refused->message, QString("مبلغ محاسبه شده بيش از حد مجاز است"));
        QCOMPARE(stored, received);
        QCOMPARE(cashfix::count(d, "d_pardakht"), 0);
    }

    // A stored event whose doctor's row is gone (an old clinic's data) is still paid
    // with its doctor: only the codes the user gives are checked; an account typed
    // that names no row is refused and nothing is written.
    void onlyTheGivenAccountIsChecked() {
        // No doctors row has code 55, yet the event's own doctor is taken without a lookup.
        const qint64 ev = cashfix::event(d, 1000, 0, cashfix::kVisit, 55, 0);
        Entry e = entry();
        e.eventRow = QString::number(ev);
        e.cash = "300";
        QVERIFY(rec(e).ok());
        QCOMPARE(row("SELECT doc FROM d_pardakht")["doc"].toInt(), 55);

        e = entry();
        e.cash = "300";
        e.account = "55";
        // A typed account is looked up, and the unknown code is thrown rather than returned as a
        // refusal. The earlier payment remains the only row.
        QVERIFY_THROWS_EXCEPTION(references::UnknownCode, rec(e));
        QCOMPARE(db::scalar(d, "SELECT COUNT(*) FROM d_pardakht").toInt(), 1);
    }

    // The event a payment settles is one of the visit's own: an event of another
    // visit, picked, typed by hand or handed over by the treatment record, or an event
    // that no longer exists, refuses the payment at the event box and writes nothing.
    void anEventOfAnotherVisitIsRefused_data() {
        QTest::addColumn<bool>("cashDesk");
        QTest::addColumn<QString>("how");  // picked, direct, gone
        QTest::addColumn<QString>("message");
        // Each way of naming the wrong event is tried in both modes.
        for (bool cashDesk : {false, true}) {
            const QString mode = cashDesk ? " at the cash desk" : "";
            QTest::newRow(qPrintable("picked" + mode)) << cashDesk << "picked" << visitrow::kNotOfVisitText;
            QTest::newRow(qPrintable("handed over" + mode)) << cashDesk << "direct" << visitrow::kNotOfVisitText;
            QTest::newRow(qPrintable("gone" + mode)) << cashDesk << "gone" << db::kRowGoneText;
        }
    }
    void anEventOfAnotherVisitIsRefused() {
        QFETCH(bool, cashDesk);
        QFETCH(QString, how);
        QFETCH(QString, message);
        const qint64 other = cashfix::event(d, 1000, 0, 20001, 8, 100);
        // "gone" names a row number 1000 past the other visit's event, which no event in this
        // small clinic holds.
        const qint64 event = how == "gone" ? other + 1000 : other;
        Entry e = entry(cashDesk);
        e.cash = "300";
        // Handed over, the event comes in the DirectPayment record. Otherwise it is typed into the
        // event box.
        if (how == "direct") e.direct = DirectPayment{.serviceCode = 1001, .doctorCode = 8, .eventRow = event, .insurerCode = 6};
        else e.eventRow = QString::number(event);
        const Outcome o = rec(e);
        QVERIFY(o.refused);
        QCOMPARE(o.refused->message, message);
        QCOMPARE(o.refused->focus, QString("Sh_row"));
        QCOMPARE(cashfix::count(d, "d_pardakht"), 0);
        QCOMPARE(cashfix::count(d, "cash_fish_par"), 0);
        // The other visit's event keeps its 100 received.
        QCOMPARE(db::scalar(d, "SELECT dar_bimar FROM d_Events WHERE row = :r", {{"r", other}}).toLongLong(), 100);
    }

    void refundAgainstReceiptShrinksEvent() {
        const qint64 ev = cashfix::event(d, 1000, 0, cashfix::kVisit, 8, 400);
        const qint64 receipt = cashfix::payment(d, 400);
        Entry e = entry();
        e.eventRow = QString::number(ev);
        e.refund = "400";
        e.refundReceipt = QString::number(receipt);
        // Refunding 400 against the receipt takes the event's received amount from 400 back to 0.
        QVERIFY(rec(e).ok());
        QCOMPARE(db::scalar(d, "SELECT dar_bimar FROM d_Events WHERE row = :r", {{"r", ev}}).toLongLong(), 0);
        // The refund's own row is the one that is not the receipt.
        const QVariantMap r = row("SELECT * FROM d_pardakht WHERE row <> :r", {{"r", receipt}});
        QCOMPARE(r["barghasht"].toLongLong(), 400);
        QCOMPARE(r["par_shodeh"].toLongLong(), 0);
        QCOMPARE(r["sh_fish_bar"].toLongLong(), receipt);
    }

    void cashDeskReceiptAndRefundSlips() {
        Entry e = entry(true);
        e.cash = "1250000";
        const Outcome o = rec(e);
        QVERIFY(o.ok());
        // The cash desk also writes a slip, whose number differs from the zero slip number of
        // direct mode.
        QVERIFY(o.recorded.slipNo > 0);
        QVariantMap s = row("SELECT * FROM cash_fish_par WHERE row = :r", {{"r", o.recorded.slipNo}});
        // The slip's rid holds the file number 123, not the visit number, while radif holds the
        // receipt number.
        QCOMPARE(s["rid"].toLongLong(), cashfix::kFile);
        QCOMPARE(s["radif"].toLongLong(), o.recorded.receiptNo);
        QCOMPARE(s["tservice"].toInt(), 57);
        QCOMPARE(s["service"].toInt(), 2897);
        QCOMPARE(s["doctor"].toInt(), 0);
        // With no direct payment, the insurer is the visit's, 4.
        QCOMPARE(s["bimeh"].toLongLong(), 4);
        QCOMPARE(s["price"].toLongLong(), 1250000);
        QCOMPARE(s["price_dar"].toLongLong(), 1250000);
        QCOMPARE(s["price_bar"].toLongLong(), 0);
        // The amount appears once grouped by thousands and once as spelled-out text.
        QCOMPARE(s["mab_fish1"].toString(), "1,250,000");
        QCOMPARE(s["mab_fish2"].toString(), QString("يك ميليون و دويست و پنجاه هزار ريال"));
        QCOMPARE(s["n_fish"].toString(), QString("دريافتي"));
        QCOMPARE(s["noe_fish"].toInt(), 1);
        QCOMPARE(s["recive"].toInt(), 0);
        // A slip's refund link stays NULL until it is refunded.
        QVERIFY(s["bargasht"].isNull());
        QCOMPARE(row("SELECT cash FROM d_pardakht")["cash"].toInt(), 1);

        Entry back = entry(true);
        back.refund = "1250000";
        // A cash-desk refund names the slip number, not the receipt.
        back.refundReceipt = QString::number(o.recorded.slipNo);
        const Outcome b = rec(back);
        QVERIFY(b.ok());
        s = row("SELECT * FROM cash_fish_par WHERE row = :r", {{"r", b.recorded.slipNo}});
        QCOMPARE(s["n_fish"].toString(), QString("برگشتي"));
        QCOMPARE(s["price_bar"].toLongLong(), 1250000);
        // The link runs both ways: the refund slip names the receipt slip, and the receipt slip
        // now names the refund slip.
        QCOMPARE(s["bargasht"].toLongLong(), o.recorded.slipNo);
        QCOMPARE(db::scalar(d, "SELECT bargasht FROM cash_fish_par WHERE row = :r", {{"r", o.recorded.slipNo}}).toLongLong(),
                 b.recorded.slipNo);
        // The same slip cannot be paid back twice.
        const Outcome again = rec(back);
        QVERIFY(again.refused);
        QCOMPARE(again.refused->message, kMsgReceiptRefunded);
    }

    void directPathTakesTreatmentValues() {
        const qint64 ev = cashfix::event(d, 500, 0);
        Entry e = entry(true);
        e.cash = "500";
        // A direct payment's service, doctor and insurer replace the account service, doctor 0 and
        // the visit insurer 4 on both the payment row and the slip.
        e.direct = DirectPayment{.serviceCode = 1001, .doctorCode = 8, .eventRow = ev, .insurerCode = 6};
        const Outcome o = rec(e);
        QVERIFY(o.ok());
        const QVariantMap p = row("SELECT code_service, row_event FROM d_pardakht");
        QCOMPARE(p["code_service"].toLongLong(), 1001);
        QCOMPARE(p["row_event"].toLongLong(), ev);
        const QVariantMap s = row("SELECT service, doctor, bimeh, bimeh_c FROM cash_fish_par");
        QCOMPARE(s["service"].toLongLong(), 1001);
        QCOMPARE(s["doctor"].toInt(), 8);
        QCOMPARE(s["bimeh"].toLongLong(), 6);
        QCOMPARE(s["bimeh_c"].toInt(), 6);
        // The saved event was not picked: its received amount is the treatment record's business.
        QCOMPARE(db::scalar(d, "SELECT dar_bimar FROM d_Events WHERE row = :r", {{"r", ev}}).toLongLong(), 0);
    }

    void chequeColumns() {
        Entry e = entry();
        e.cheque = "700";
        // The cheque dialog's result supplies the number, date, amount, bank code and holder
        // checked below. Its fourth entry is the amount the dialog accepted, which must match the
        // cheque amount.
        e.chequeResult = {"A-1", "02/05/09", "123-4", "700", "3", "مركزي", "كلينيك", "رضايي"};
        QVERIFY(rec(e).ok());
        const QVariantMap r = row("SELECT * FROM d_pardakht");
        QCOMPARE(r["checkno"].toString(), "A-1");
        QCOMPARE(r["checkdate"].toString(), "02/05/09");
        QCOMPARE(r["mab_check"].toLongLong(), 700);
        QCOMPARE(r["bank"].toInt(), 3);
        QCOMPARE(r["saheb_hesab"].toString(), QString("رضايي"));
        QCOMPARE(r["par_shodeh"].toLongLong(), 700);
    }

    // Each setup overrides fields of a fresh entry. Every row must be refused with that message,
    // box, focus and field to clear, and must write nothing.
    void refusals_data() {
        QTest::addColumn<QString>("setup");  // field=value;… over a direct-mode entry
        QTest::addColumn<bool>("cashDesk");
        QTest::addColumn<QString>("message");
        QTest::addColumn<Refusal::Box>("box");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("zero");
        using B = Refusal::Box;
        // Receipt 1 is a payment of 100 of the visit; receipt 2 pays 100 back against it
        // (fixture in the test), slip 1 is a receipt slip of 100 for the file.
        QTest::newRow("refund of 50 against a receipt of 100")
            << "refund=50;receipt=1" << false << kMsgReceiptUnknown << B::Terrore << "sh_fish" << "sh_fish";
        // A refund must name an existing receipt of the same amount. 50 against 100, an unknown
        // number and a 0 all get the same refusal.
        QTest::newRow("refund of an unknown receipt") << "refund=100;receipt=99" << false << kMsgReceiptUnknown << B::Terrore
                                                      << "sh_fish" << "sh_fish";
        QTest::newRow("refund with receipt left 0") << "refund=100;receipt=0" << false << kMsgReceiptUnknown << B::Terrore
                                                    << "sh_fish" << "sh_fish";
        QTest::newRow("receipt refunded before") << "refund=100;receipt=3" << false << kMsgReceiptRefunded << B::Terrore
                                                 << "sh_fish" << "sh_fish";
        QTest::newRow("cash desk: slip of another amount") << "refund=60;receipt=1" << true << kMsgReceiptUnknown
                                                           << B::Terrore << "sh_fish" << "sh_fish";
        QTest::newRow("nothing") << "cash=;voucher=abc" << false << kMsgNothingPaid << B::Terrore << "mab_naghd" << "";
        QTest::newRow("refund together with cash") << "refund=100;cash=5;receipt=" << false << kMsgOnlyOne << B::MessageBox
                                                   << "barghast" << "";
        QTest::newRow("received above the limit") << "cash=99999999999;voucher=1" << false << kMsgBadReceived
                                                  << B::MessageBox << "mab_naghd" << "";
        QTest::newRow("received below 0") << "cash=-5" << false << kMsgBadReceived << B::MessageBox << "mab_naghd" << "";
        QTest::newRow("refund above the limit") << "refund=100000000000;receipt=" << false << kMsgBadRefund
                                                << B::MessageBox << "barghast" << "";
        // Receipts total 100 + 200 + 100 = 400 and 100 is already refunded, leaving 300. A refund
        // of 350 exceeds it, so the refund field is named to clear instead of a focus.
        QTest::newRow("refunds beyond receipts") << "refund=350;receipt=" << false << kMsgRefundExceeds << B::MessageBox
                                                 << "" << "barghast";
        QTest::newRow("cheque without its dialog") << "cheque=300" << false << kMsgBadValue << B::MessageBox << "mab_naghd"
                                                   << "";
        QTest::newRow("received of 20 digits") << "cash=12345678901234567890" << false << kMsgBadReceived
                                               << B::MessageBox << "mab_naghd" << "";
        // Two maximal 64-bit amounts would overflow when added, and the sum is refused instead of
        // wrapping.
        QTest::newRow("received beyond 64 bits in sum") << "cash=9223372036854775807;voucher=9223372036854775807"
                                                        << false << kMsgBadReceived << B::MessageBox << "mab_naghd" << "";
        QTest::newRow("refund of 20 digits") << "refund=99999999999999999999;receipt=" << false << kMsgBadRefund
                                             << B::MessageBox << "barghast" << "";
        QTest::newRow("cheque accepted for another amount") << "cheque=300;chequeFor=500" << false << kMsgBadValue
                                                            << B::MessageBox << "mab_naghd" << "";
        QTest::newRow("event number not a number") << "cash=10;event=x" << false << kMsgBadValue << B::MessageBox
                                                   << "mab_naghd" << "";
    }
    void refusals() {
        QFETCH(QString, setup);
        QFETCH(bool, cashDesk);
        QFETCH(QString, message);
        QFETCH(Refusal::Box, box);
        QFETCH(QString, focus);
        QFETCH(QString, zero);
        // Receipts 1 (100) and 2 (200); receipt 3 (100) was paid back by row 4.
        cashfix::payment(d, 100);
        cashfix::payment(d, 200);
        const qint64 third = cashfix::payment(d, 100);
        // Row 4 refunds the third receipt in full, so a refund naming receipt 3 is refused as
        // already refunded.
        db::exec(d, "INSERT INTO d_pardakht (rid, par_shodeh, barghasht, sh_fish_bar) VALUES (:r, 0, 100, :b)",
                 {{"r", cashfix::kVisit}, {"b", third}});
        // A receipt slip of 100 for file 123, for the cash-desk rows.
        db::exec(d, "INSERT INTO cash_fish_par (rid, radif, tservice, price_dar, recive) VALUES (:f, 1, 57, 100, 0)",
                 {{"f", cashfix::kFile}});
        Entry e = entry(cashDesk);
        for (const QString &part : setup.split(';')) {
            // Everything after the first '=' is the value, so "receipt=" gives an empty string.
            // Unknown keys are ignored.
            const QString key = part.section('=', 0, 0), value = part.section('=', 1);
            if (key == "refund") e.refund = value;
            else if (key == "receipt") e.refundReceipt = value;
            else if (key == "cash") e.cash = value;
            else if (key == "voucher") e.voucher = value;
            else if (key == "cheque") e.cheque = value;
            else if (key == "event") e.eventRow = value;
            else if (key == "chequeFor") e.chequeResult = {"A-1", "02/05/09", "123-4", value, "3", "b", "p", "h"};
        }
        // Counts taken before the attempt, so the refusal can be shown to write nothing in either
        // table.
        const qint64 payments = cashfix::count(d, "d_pardakht"), slips = cashfix::count(d, "cash_fish_par");
        const Outcome o = rec(e);
        QVERIFY(o.refused);
        QCOMPARE(o.refused->message, message);
        QCOMPARE(o.refused->box, box);
        QCOMPARE(o.refused->focus, focus);
        QCOMPARE(o.refused->zeroField, zero);
        QCOMPARE(cashfix::count(d, "d_pardakht"), payments);
        QCOMPARE(cashfix::count(d, "cash_fish_par"), slips);
    }

    void slipOfAnotherFileWithTheSameNumberIsLeftAlone() {
        // An open slip of the settlement screen numbers its visit in rid and radif;
        // a receipt must neither take that slip over nor take its number: radif
        // holds receipt numbers on other slips, so the counter passes over it.
        Entry first = entry(true);
        first.cash = "100";
        // The number the next receipt would take. The foreign slip below uses it as both rid and
        // radif.
        const qint64 next = rec(first).recorded.receiptNo + 1;
        const qint64 foreign = db::insertReturning(
            d, "INSERT INTO cash_fish_par (rid, radif, tservice, price_dar, recive) VALUES (:n, :n, 57, 999, 0) RETURNING row",
            {{"n", next}});
        Entry e = entry(true);
        e.cash = "300";
        const Outcome o = rec(e);
        QVERIFY(o.ok());
        // Because radif already holds next, the new receipt passes over it and takes next + 1.
        QCOMPARE(o.recorded.receiptNo, next + 1);
        QVERIFY(o.recorded.slipNo != foreign);
        QCOMPARE(db::scalar(d, "SELECT price_dar FROM cash_fish_par WHERE row = :r", {{"r", foreign}}).toLongLong(), 999);
        QCOMPARE(db::scalar(d, "SELECT price_dar FROM cash_fish_par WHERE row = :r", {{"r", o.recorded.slipNo}}).toLongLong(), 300);
    }

    void failureHalfWayLeavesNothing() {
        const qint64 ev = cashfix::event(d, 1000, 0, cashfix::kVisit, 7, 0);
        // Renaming the slip table makes the cash-desk record fail part way through.
        db::exec(d, "ALTER TABLE cash_fish_par RENAME TO cash_fish_par_gone");
        Entry e = entry(true);
        e.cash = "300";
        e.eventRow = QString::number(ev);
        const Outcome o = rec(e);
        QVERIFY(o.refused);
        // The database's words, not a typing error of the user's.
        QVERIFY2(o.refused->message.contains("cash_fish_par", Qt::CaseInsensitive), qPrintable(o.refused->message));
        // The failure arrives as a refusal in a message box, and the event's received amount and
        // the payment rows show nothing kept.
        QCOMPARE(o.refused->box, Refusal::Box::MessageBox);
        QCOMPARE(cashfix::count(d, "d_pardakht"), 0);
        QCOMPARE(db::scalar(d, "SELECT dar_bimar FROM d_Events WHERE row = :r", {{"r", ev}}).toLongLong(), 0);
    }

    // A payment taken at the cash desk has a receipt (its payment row) and a slip; a
    // refund in direct mode names the receipt, one in cash-desk mode the slip. Either
    // way it is paid back once: one after the other, or from two workstations at once.
    void paymentRefundedOnceWhateverTheMode_data() {
        // Data rows cover either refund order, plus a race between the two modes.
        QTest::addColumn<bool>("cashDeskFirst");
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("direct, then cash desk") << false << false;
        QTest::newRow("cash desk, then direct") << true << false;
        QTest::newRow("both at once") << false << true;
    }
    void paymentRefundedOnceWhateverTheMode() {
        QFETCH(bool, cashDeskFirst);
        QFETCH(bool, atOnce);
        // Another file's slip first, so that the payment's receipt and slip numbers
        // differ and neither refund can stand for the other by chance.
        db::exec(d, "INSERT INTO cash_fish_par (rid, radif, tservice, price_dar, recive) VALUES (999, 0, 57, 1, 1)");
        Entry pay = entry(true);
        pay.cash = "240000";
        const Recorded paid = rec(pay).recorded;
        // The payment must have both a receipt and a slip, and the two numbers must differ.
        QVERIFY(paid.receiptNo > 0 && paid.slipNo > 0);
        QVERIFY(paid.receiptNo != paid.slipNo);
        // A direct refund names the receipt number, and a cash-desk refund names the slip number.
        auto refund = [&](bool cashDesk) {
            Entry back = entry(cashDesk);
            back.refund = "240000";
            back.refundReceipt = QString::number(cashDesk ? paid.slipNo : paid.receiptNo);
            return back;
        };
        QList<Outcome> results(2);
        if (atOnce) {
            // Three races run. After each of the first two, the refund rows and refund slips are
            // removed and the slips' links cleared. The last round's results stay for the checks
            // below.
            for (int round = 0; round < 3; ++round) {
                QVERIFY(onWorkstations(
                    *t, 2, [&](int i, const QSqlDatabase &c) { results[i] = record(c, refund(i == 1), "03/05/07", "10:30"); },
                    QString("ws%1_").arg(round), 60000));
                QCOMPARE(int(results[0].ok()) + int(results[1].ok()), 1);
                if (round < 2) {  // start again from an unrefunded payment
                    db::exec(d, "DELETE FROM d_pardakht WHERE barghasht > 0");
                    db::exec(d, "DELETE FROM cash_fish_par WHERE price_bar > 0");
                    db::exec(d, "UPDATE cash_fish_par SET bargasht = NULL");
                }
            }
        } else {
            results[0] = rec(refund(cashDeskFirst));
            results[1] = rec(refund(!cashDeskFirst));
            QVERIFY(results[0].ok());
        }
        // Whichever refund did not go through is the one checked for the already-refunded refusal.
        const Outcome &refused = results[0].ok() ? results[1] : results[0];
        QVERIFY(refused.refused);
        QCOMPARE(refused.refused->message, kMsgReceiptRefunded);
        // The amounts refunded add up to a single refund of 240000.
        QCOMPARE(db::scalar(d, "SELECT SUM(barghasht) FROM d_pardakht").toLongLong(), 240000);
        // A cash-desk refund leaves one refund slip, and its payment row is excluded by cash = 0.
        // A direct refund leaves one such row. Either way the total is 1.
        QCOMPARE(db::scalar(d, "SELECT COUNT(*) FROM cash_fish_par WHERE price_bar > 0").toLongLong() +
                     db::scalar(d, "SELECT COUNT(*) FROM d_pardakht WHERE barghasht > 0 AND cash = 0").toLongLong(),
                 1);
    }

    // A database in trouble is not the entry's fault: the data module's own kind of
    // failure reaches the caller, and nothing is written.
    void databaseTroubleIsNotABadValue_data() {
        QTest::addColumn<QString>("trouble");
        QTest::newRow("no connection") << "closed";
        QTest::newRow("busy") << "busy";
    }
    void databaseTroubleIsNotABadValue() {
        QFETCH(QString, trouble);
        // On PostgreSQL a writer waits for the lock instead of failing busy, so only the closed
        // case runs there.
        if (trouble == "busy" && t->postgres()) QSKIP("a writer waits for the lock on PostgreSQL; busy is SQLite's");
        Entry e = entry();
        e.cash = "40";
        QString thrown;
        QSqlDatabase other = t->connect("other");
        if (trouble == "closed") other.close();
        else db::exec(other, "BEGIN IMMEDIATE");  // another workstation holds the write lock
        try {
            // A closed connection is used directly for "closed", and the locked main connection is
            // used for "busy".
            const Outcome o = record(trouble == "closed" ? other : d, e, "03/05/07", "10:30");
            thrown = o.refused ? o.refused->message : "recorded";
        } catch (const db::Busy &) {
            thrown = "busy";
        } catch (const db::NotConnected &) {
            thrown = "closed";
        } catch (const db::Error &x) {
            thrown = QString::fromUtf8(x.what());
        }
        // The lock is released before d reads the payment count.
        if (trouble == "busy") db::exec(other, "ROLLBACK");
        QCOMPARE(thrown, trouble);
        QCOMPARE(cashfix::count(d, "d_pardakht"), 0);
    }

    void twoWorkstationsRefundOneReceipt_data() {
        QTest::addColumn<bool>("cashDesk");
        QTest::newRow("direct") << false;
        QTest::newRow("cash desk") << true;
    }
    void twoWorkstationsRefundOneReceipt() {
        QFETCH(bool, cashDesk);
        qint64 receipt = 0;
        // The cash desk refunds by slip number, so a payment is taken there. Direct mode only
        // needs a receipt row.
        if (cashDesk) {
            Entry pay = entry(true);
            pay.cash = "500";
            receipt = rec(pay).recorded.slipNo;
        } else {
            receipt = cashfix::payment(d, 500);
        }
        QVERIFY(receipt > 0);
        // Direct mode races five times to catch an unlucky interleaving, resetting the refund
        // after each round.
        for (int round = 0; round < 5; ++round) {
            const qint64 before = cashfix::count(d, "d_pardakht");
            Entry back = entry(cashDesk);
            back.refund = "500";
            back.refundReceipt = QString::number(receipt);
            QList<Outcome> results(2);
            QVERIFY(onWorkstations(
                *t, 2, [&](int i, const QSqlDatabase &c) { results[i] = record(c, back, "03/05/07", "10:30"); },
                QString("ws%1_").arg(round), 60000));
            // Exactly one of the two workstations must succeed.
            QCOMPARE(int(results[0].ok()) + int(results[1].ok()), 1);
            const Outcome &refused = results[0].ok() ? results[1] : results[0];
            QCOMPARE(refused.refused->message, kMsgReceiptRefunded);
            // Only one refund row is added per round, and the refunded total stays at 500.
            QCOMPARE(cashfix::count(d, "d_pardakht"), before + 1);
            QCOMPARE(db::scalar(d, "SELECT SUM(barghasht) FROM d_pardakht").toLongLong(), 500);
            if (cashDesk) break;  // the slip stays marked; one round shows it
            // Start again from an unrefunded receipt.
            db::exec(d, "DELETE FROM d_pardakht WHERE barghasht > 0");
        }
    }
};

CLINIC_TEST_MAIN(TestCaseBill)
#include "tst_casebill.moc"

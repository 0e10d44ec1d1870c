// The settlement of a visit: the discount and balance arithmetic, the amounts the
// screen opens with, the rows one recording writes (payment row, settled events,
// the visit's slip) and that a refused or failed recording writes none.
#include "cashierfixture.h"
#include "core/cashier/settlement.h"
#include "clinictest.h"
#include "testdb.h"
#include "testmain.h"

#include <QSqlRecord>

using namespace settlement;

// Every case runs on a clinic filled by cashfix::fill. The helpers below add events and slips to
// the visit cashfix::kVisit, or to another visit or file where a case needs rows that must stay
// apart.
class TestSettlement : public ClinicTest {
    Q_OBJECT

    // An event of the visit with its tariff and patient share; recive as given.
    qint64 event(qint64 tariff, qint64 share, const QVariant &settled = QVariant(), qint64 rid = cashfix::kVisit) {
        // PID is taken as rid / 100; for example, rid 20001 gives PID 200. A NULL recive, the
        // default, leaves the event unsettled. The new row's id is returned through RETURNING.
        return db::insertReturning(d, "INSERT INTO d_Events (Rid, PID, Service, Tarefeh, Sahmp, Sdate, recive) "
                                      "VALUES (:r, :p, 1001, :t, :s, '03/05/01', :rc) RETURNING row",
                                   {{"r", rid}, {"p", rid / 100}, {"t", tariff}, {"s", share}, {"rc", settled}});
    }
    // A slip of the visit's settlements, received at the cash desk or not.
    qint64 slip(qint64 in, qint64 out, bool received, qint64 rid = cashfix::kVisit, qint64 radif = cashfix::kVisit) {
        // Every slip gets tservice 57 and par 1. Passing cashfix::kFile as rid with the visit as
        // radif makes a slip of another file whose radif matches the visit's.
        return db::insertReturning(d, "INSERT INTO cash_fish_par (rid, radif, tservice, price_dar, price_bar, recive, par) "
                                      "VALUES (:r, :f, 57, :i, :o, :rc, 1) RETURNING row",
                                   {{"r", rid}, {"f", radif}, {"i", in}, {"o", out}, {"rc", received ? 1 : 0}});
    }
    // By default the whole payment is cash against a payable amount of 1300, and the payment date
    // differs from the recording date used in rec.
    Entry entry(const QString &paid) {
        Entry e;
        e.rid2 = cashfix::kVisit;
        e.payable = "1300";
        e.paid = paid;
        e.cash = paid;
        e.payDate = "03/05/09";
        return e;
    }
    // The date, time and operator given here come back as the slip's send_date, send_time and
    // send_opr in recordingWritesRowEventsAndSlip.
    Outcome rec(const Entry &e) { return record(d, e, "03/05/07", "10:30", 3); }
    // This count is not limited to one visit, so it catches an event settled anywhere.
    qint64 settledCount() { return db::scalar(d, "SELECT COUNT(*) FROM d_Events WHERE recive = 1").toLongLong(); }

private slots:
    void init() { openClinic(cashfix::fill); }
    void cleanup() { closeClinic(); }

    // The rows show half-way results rounding to the even neighbour. For example, 1% of 1050 is
    // 10.5, giving 10, while 1% of 1150 is 11.5, giving 12. Likewise 1 of 8 is 12.5%, giving 12,
    // and 3 of 8 is 37.5%, giving 38.
    void discountAndPercent_data() {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("share");
        QTest::addColumn<qint64>("percent");
        QTest::addColumn<qint64>("discountOfPercent");  // of the total
        QTest::addColumn<qint64>("discount");
        QTest::addColumn<qint64>("percentOfDiscount");  // of the patient's share
        QTest::newRow("10 percent of 2000; 150 of 1500") << qint64(2000) << qint64(1500) << qint64(10) << qint64(200)
                                                          << qint64(150) << qint64(10);
        // With a share of 0, percentOfDiscount gives 0 instead of dividing by zero; the discount
        // of 150 is ignored.
        QTest::newRow("zero share gives percent 0") << qint64(0) << qint64(0) << qint64(15) << qint64(0) << qint64(150)
                                                     << qint64(0);
        QTest::newRow("ties go to the even neighbour") << qint64(1050) << qint64(8) << qint64(1) << qint64(10)
                                                        << qint64(1) << qint64(12);
        QTest::newRow("tie up to even") << qint64(1150) << qint64(8) << qint64(1) << qint64(12) << qint64(3)
                                        << qint64(38);
        // The values are above 32 bits: 50% of 5000000000 is 2500000000, and 1000000000 of
        // 4000000000 is 25%.
        QTest::newRow("beyond 32 bits") << qint64(5000000000LL) << qint64(4000000000LL) << qint64(50)
                                        << qint64(2500000000LL) << qint64(1000000000LL) << qint64(25);
    }
    void discountAndPercent() {
        QFETCH(qint64, total);
        QFETCH(qint64, share);
        QFETCH(qint64, percent);
        QFETCH(qint64, discountOfPercent);
        QFETCH(qint64, discount);
        QFETCH(qint64, percentOfDiscount);
        QCOMPARE(settlement::discountOfPercent(total, percent), discountOfPercent);
        QCOMPARE(settlement::percentOfDiscount(discount, share), percentOfDiscount);
    }

    // Only one of debt and credit is ever non-zero. Paying 1500 on 1300 leaves a credit of 200,
    // and paying 1000 leaves a debt of 300.
    void balances_data() {
        QTest::addColumn<qint64>("payable");
        QTest::addColumn<qint64>("paid");
        QTest::addColumn<qint64>("debt");
        QTest::addColumn<qint64>("credit");
        QTest::newRow("overpaid") << qint64(1300) << qint64(1500) << qint64(0) << qint64(200);
        QTest::newRow("underpaid") << qint64(1300) << qint64(1000) << qint64(300) << qint64(0);
        QTest::newRow("exact") << qint64(1300) << qint64(1300) << qint64(0) << qint64(0);
    }
    void balances() {
        QFETCH(qint64, payable);
        QFETCH(qint64, paid);
        QFETCH(qint64, debt);
        QFETCH(qint64, credit);
        const Balance b = balance(payable, paid);
        QCOMPARE(b.debt, debt);
        QCOMPARE(b.credit, credit);
    }

    void openingCountsUnsettledEventsOnly() {
        // With no events, opening() gives nothing.
        QVERIFY(!opening(d, cashfix::kVisit));
        event(900, 700, 1);
        // A visit whose events all have recive 1 also opens with nothing.
        QVERIFY(!opening(d, cashfix::kVisit));  // everything settled
        // A NULL recive (this event) and a recive of 0 (the next one) both count as unsettled. The
        // event of visit 20001 is left out. So the total is 1200 + 800 = 2000 and the share is
        // 1000 + 500 = 1500.
        event(1200, 1000);
        event(800, 500, 0);
        event(5000, 5000, QVariant(), 20001);  // another visit
        const auto o = opening(d, cashfix::kVisit);
        QVERIFY(o);
        QCOMPARE(o->total, 2000);
        QCOMPARE(o->patientShare, 1500);
        // An open debt of an unsettled payment row adds to the share, a credit takes off.
        db::exec(d, "INSERT INTO d_pardakht (rid, bedehi, talab, recive) VALUES (:r, 400, 100, 0), (:r, 999, 0, 1)",
                 {{"r", cashfix::kVisit}});
        QCOMPARE(opening(d, cashfix::kVisit)->patientShare, 1800);
    }

    void recordingWritesRowEventsAndSlip() {
        // Cash 1000 plus voucher 500 is the 1500 paid. The payable 1300 is the 1500 share less the
        // discount of 200, and the credit of 200 is 1500 paid minus 1300 payable.
        const qint64 a = event(1200, 1000), b = event(800, 500);
        const qint64 other = event(700, 700, QVariant(), 20001);
        Entry e = entry("1000");
        e.voucher = "500";
        e.paid = "1500";
        e.discount = "200";
        e.percent = "10";
        e.payable = "1300";
        e.credit = "200";
        e.source = "4";
        e.events = {a, b};
        // One recording writes one payment row, marks the listed events settled and writes one
        // slip. The outcome carries the ids of the payment row and the slip.
        const Outcome o = rec(e);
        QVERIFY(o.ok());
        QCOMPARE(cashfix::count(d, "d_pardakht"), 1);
        const QVariantMap r = row("SELECT * FROM d_pardakht");
        QCOMPARE(r["row"].toLongLong(), o.receiptNo);
        QCOMPARE(r["rid"].toLongLong(), cashfix::kVisit);
        // The cash, voucher, payable and paid fields go to mab_naghd, mab_bon, mab and par_shodeh
        // in that order. The discount source "4" becomes c_takhfif.
        QCOMPARE(r["mab_naghd"].toLongLong(), 1000);
        QCOMPARE(r["mab_bon"].toLongLong(), 500);
        QCOMPARE(r["mab"].toLongLong(), 1300);
        QCOMPARE(r["par_shodeh"].toLongLong(), 1500);
        QCOMPARE(r["takhfif"].toLongLong(), 200);
        QCOMPARE(r["c_takhfif"].toInt(), 4);
        QCOMPARE(r["bedehi"].toLongLong(), 0);
        QCOMPARE(r["talab"].toLongLong(), 200);
        QCOMPARE(r["code_service"].toLongLong(), 0);
        QCOMPARE(r["recive"].toInt(), 1);
        // pardate takes the entry's payDate, not the recording date given in rec.
        QCOMPARE(r["pardate"].toString(), "03/05/09");
        // With no cheque part, mab_check stays NULL rather than 0.
        QVERIFY(r["mab_check"].isNull());
        QCOMPARE(db::scalar(d, "SELECT COUNT(*) FROM d_Events WHERE recive = 1 AND Rid = :r", {{"r", cashfix::kVisit}}).toLongLong(), 2);
        // The other visit's event keeps its NULL recive.
        QVERIFY(db::scalar(d, "SELECT recive FROM d_Events WHERE row = :r", {{"r", other}}).isNull());
        QCOMPARE(cashfix::count(d, "cash_fish_par"), 1);
        const QVariantMap s = row("SELECT * FROM cash_fish_par");
        QCOMPARE(s["row"].toLongLong(), o.slipNo);
        QCOMPARE(s["rid"].toLongLong(), cashfix::kVisit);
        QCOMPARE(s["radif"].toLongLong(), cashfix::kVisit);
        QCOMPARE(s["tservice"].toInt(), 57);
        QCOMPARE(s["par"].toInt(), 1);
        // The slip is written with recive 0, meaning not yet received at the cash desk. Its
        // price_dar is the whole 1500 because no received slip of the visit existed before.
        QCOMPARE(s["recive"].toInt(), 0);
        QCOMPARE(s["noe_fish"].toInt(), 1);
        QCOMPARE(s["price_dar"].toLongLong(), 1500);
        QCOMPARE(s["price_bar"].toLongLong(), 0);
        // The amount is also written as text, with a thousands separator.
        QCOMPARE(s["mab_fish1"].toString(), "1,500");
        QCOMPARE(s["n_fish"].toString(), "دريافتي");
        QCOMPARE(s["send_date"].toString(), "03/05/07");
        QCOMPARE(s["send_time"].toString(), "10:30");
        QCOMPARE(s["send_opr"].toInt(), 3);
    }

    void slipAgainstWhatTheCashDeskReceived_data() {
        // The net amount is price_dar minus price_bar over the received slips: 1100 - 100 gives
        // 1000. The kind and amount then follow from paid against that net. For example, 1300
        // gives a receipt of 300, 800 gives a refund of 200, and 1000 gives no slip.
        QTest::addColumn<qint64>("receivedBefore");  // net of received slips of the visit
        QTest::addColumn<QString>("paid");
        QTest::addColumn<int>("kind");  // 1 receipt, 0 refund, -1 no slip
        QTest::addColumn<qint64>("amount");
        QTest::newRow("receipt of the rest") << qint64(1000) << "1300" << 1 << qint64(300);
        QTest::newRow("refund of the surplus") << qint64(1000) << "800" << 0 << qint64(200);
        QTest::newRow("equal: no slip") << qint64(1000) << "1000" << -1 << qint64(0);
        QTest::newRow("nothing received before") << qint64(0) << "700" << 1 << qint64(700);
    }
    void slipAgainstWhatTheCashDeskReceived() {
        QFETCH(qint64, receivedBefore);
        QFETCH(QString, paid);
        QFETCH(int, kind);
        QFETCH(qint64, amount);
        // When nothing was received before, no slip is inserted at all, so the case-bill and
        // unreceived slips are absent too.
        if (receivedBefore) {
            slip(receivedBefore + 100, 100, true);
            // This slip has recive 0, so its 9999 must not lower the receipt.
            slip(9999, 0, false, cashfix::kVisit);        // not yet received: never counts
            // This slip has recive 1 and the visit's radif, but it belongs to cashfix::kFile, so
            // its 5000 must not count for the visit.
            slip(5000, 0, true, cashfix::kFile, cashfix::kVisit);  // a case-bill slip whose receipt number is the visit's
        }
        const qint64 before = cashfix::count(d, "cash_fish_par");
        const Outcome o = rec(entry(paid));
        QVERIFY(o.ok());
        // Equal amounts give slipNo 0, and the slip table keeps the count it had before the
        // recording.
        if (kind < 0) {
            QCOMPARE(o.slipNo, 0);
            QCOMPARE(cashfix::count(d, "cash_fish_par"), before);
            return;
        }
        const QVariantMap s = row("SELECT * FROM cash_fish_par WHERE row = :r", {{"r", o.slipNo}});
        QCOMPARE(s["noe_fish"].toInt(), kind);
        // A receipt puts the amount in price_dar and a refund puts it in price_bar, while price
        // holds it either way.
        QCOMPARE(s["price_dar"].toLongLong(), kind ? amount : 0);
        QCOMPARE(s["price_bar"].toLongLong(), kind ? 0 : amount);
        QCOMPARE(s["price"].toLongLong(), amount);
        QCOMPARE(s["n_fish"].toString(), kind ? QString("دريافتي") : QString("برگشتي"));
    }

    void openSlipIsUpdatedNotDoubled() {
        // This slip is unreceived and shares the visit's radif, but its rid is another file's, so
        // the first recording must write its own slip instead of taking this one.
        const qint64 caseBillSlip = slip(700, 0, false, cashfix::kFile, cashfix::kVisit);
        const Outcome first = rec(entry("1300"));
        QVERIFY(first.ok());
        QVERIFY(first.slipNo != caseBillSlip);
        // The second recording finds the visit's slip still unreceived and rewrites it. Its
        // price_dar becomes 900, the new amount, not 1300 + 900. Two payment rows result but no
        // third slip.
        const Outcome second = rec(entry("900"));
        QVERIFY(second.ok());
        QCOMPARE(second.slipNo, first.slipNo);
        QCOMPARE(cashfix::count(d, "d_pardakht"), 2);
        QCOMPARE(cashfix::count(d, "cash_fish_par"), 2);
        QCOMPARE(row("SELECT price_dar FROM cash_fish_par WHERE row = :r", {{"r", first.slipNo}})["price_dar"].toLongLong(), 900);
        // Another file's slip with the same radif keeps its amount.
        QCOMPARE(row("SELECT price_dar FROM cash_fish_par WHERE row = :r", {{"r", caseBillSlip}})["price_dar"].toLongLong(), 700);
    }

    void chequeColumns() {
        Entry e = entry("400");
        // With the whole payment made by cheque, zero cash is stored as NULL in mab_naghd, as
        // checked below.
        e.cash = "0";
        e.cheque = "400";
        // The cheque's number, date and amount (first, second and fourth values) come back as
        // checkno, checkdate and mab_check.
        e.chequeResult = {"778899", "03/06/01", "1234", "400", "2", "مركزي", "كلينيك", "رضايي"};
        QVERIFY(rec(e).ok());
        const QVariantMap r = row("SELECT * FROM d_pardakht");
        QCOMPARE(r["checkno"].toString(), "778899");
        QCOMPARE(r["mab_check"].toLongLong(), 400);
        QCOMPARE(r["bank"].toInt(), 2);
        QCOMPARE(r["check_pas"].toInt(), 2);
        QCOMPARE(r["checkdate"].toString(), "03/06/01");
        QVERIFY(r["mab_naghd"].isNull());
    }

    // Each row is a refusal with its message, the field that gets focus, and whether an error box
    // is shown. The amounts that are not numbers and the cancelled cheque dialog are the only rows
    // that show an error box.
    void refusalsWriteNothing_data() {
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("cheque");
        QTest::addColumn<bool>("chequeAccepted");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("errorBox");
        QTest::newRow("nothing paid") << "0" << "0" << "0" << "" << "0" << false << kMsgNothingPaid << "mab_naghd" << false;
        // An emptied paid field is refused like 0.
        QTest::newRow("paid emptied") << "" << "0" << "0" << "" << "0" << false << kMsgNothingPaid << "mab_naghd" << false;
        QTest::newRow("discount without source") << "500" << "100" << "0" << "" << "0" << false << kMsgNoSource << "c_takh" << false;
        // A source of only a blank counts as no source.
        QTest::newRow("percent without source") << "500" << "0" << "5" << " " << "0" << false << kMsgNoSource << "c_takh" << false;
        QTest::newRow("amount that is no number") << "5x0" << "0" << "0" << "" << "0" << false << casebill::kMsgBadValue
                                                  << "mab_naghd" << true;
        // A cheque part of 500 with no chequeResult, as after a cancelled dialog, is refused as a
        // bad value.
        QTest::newRow("cheque whose dialog was cancelled") << "500" << "0" << "0" << "" << "500" << false
                                                           << casebill::kMsgBadValue << "mab_naghd" << true;
    }
    void refusalsWriteNothing() {
        QFETCH(QString, paid);
        QFETCH(QString, discount);
        QFETCH(QString, percent);
        QFETCH(QString, source);
        QFETCH(QString, cheque);
        QFETCH(bool, chequeAccepted);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(bool, errorBox);
        // An unsettled event is listed, so a recording that went ahead would show up in
        // settledCount.
        const qint64 ev = event(1000, 1000);
        Entry e = entry(paid);
        e.cash = "0";
        e.cheque = cheque;
        // chequeAccepted is false in every row of refusalsWriteNothing_data, so no chequeResult is
        // set here.
        if (chequeAccepted) e.chequeResult = {"1", "03/06/01", "1", cheque, "2", "", "", ""};
        e.discount = discount;
        e.percent = percent;
        e.source = source;
        e.events = {ev};
        const Outcome o = rec(e);
        QVERIFY(o.refused);
        QCOMPARE(o.refused->message, message);
        QCOMPARE(o.refused->focus, focus);
        QCOMPARE(o.refused->errorBox, errorBox);
        // A refusal writes nothing to any of the three tables.
        QCOMPARE(cashfix::count(d, "d_pardakht"), 0);
        QCOMPARE(cashfix::count(d, "cash_fish_par"), 0);
        QCOMPARE(settledCount(), 0);
    }

    // A cheque accepted for 300 does not pay a cheque part of 500.
    void chequeOfAnotherAmountIsRefused() {
        const qint64 ev = event(1000, 1000);
        Entry e = entry("500");
        e.cash = "0";
        e.cheque = "500";
        // The fourth value, 300, is the cheque's amount, which is compared against the cheque part
        // of 500.
        e.chequeResult = {"1", "03/06/01", "1", "300", "2", "", "", ""};
        e.events = {ev};
        const Outcome o = rec(e);
        QVERIFY(o.refused);
        QCOMPARE(o.refused->message, casebill::kMsgBadValue);
        QCOMPARE(cashfix::count(d, "d_pardakht"), 0);
    }

    void failureMidwayLeavesNothing() {
        const qint64 ev = event(1000, 1000);
        // With the slip table renamed away, the recording's slip write cannot succeed.
        db::exec(d, "ALTER TABLE cash_fish_par RENAME TO cash_fish_par_gone");
        Entry e = entry("1000");
        e.events = {ev};
        QVERIFY_THROWS_EXCEPTION(db::Error, rec(e));
        // Neither a payment row nor a settled event remains after the failure, so the recording's
        // writes stand or fall together.
        QCOMPARE(cashfix::count(d, "d_pardakht"), 0);
        QCOMPARE(settledCount(), 0);
    }
};

CLINIC_TEST_MAIN(TestSettlement)
#include "tst_settlement.moc"

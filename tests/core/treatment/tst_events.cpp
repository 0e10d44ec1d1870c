// Treatment events: the save with its prescription number, validity date and remarks
// in one transaction, edit and delete, the end of a course of treatment, the filter.
#include "core/database/db.h"
#include "core/database/dataset.h"
#include "core/masterdata/services.h"
#include "core/treatment/events.h"
#include "clinictest.h"
#include "testdb.h"
#include "testmain.h"
#include "workstations.h"

#include <QSet>
#include <cmath>

using namespace events;

namespace {

// File 5 with two admissions (the visit 501 belongs to the one of 03/02/10), file 6
// admitted on the same date; one remark table.
void fillClinic(const QSqlDatabase &d) {
    // Each pair adds one admission. :p is bound to both RID and PID, so RID equals the file
    // number, and L_DATE and FROM_DATE share the date. TARKHIS 0 leaves every admission open for
    // endOfTreatment.
    for (const auto &[pid, date] : {std::pair{5, "03/01/01"}, std::pair{5, "03/02/10"}, std::pair{6, "03/02/10"}})
        db::exec(d, "INSERT INTO register (RID, PID, L_DATE, FROM_DATE, bimar_kind, DCODE, TARKHIS) VALUES (:p, :p, :d, :d, 1, 7, 0)",
                 {{"p", pid}, {"d", QString(date)}});
    db::exec(d, "INSERT INTO d_register (RID, RID2, PID, L_date) VALUES (5, 501, 5, '03/02/10')");
    db::exec(d, "INSERT INTO d_register (RID, RID2, PID, L_date) VALUES (6, 601, 6, '03/02/10')");
    // Visit 502 of file 5 has no date, so no admission can be matched to it; endOfTreatment_data
    // relies on this.
    db::exec(d, "INSERT INTO d_register (RID, RID2, PID, L_date) VALUES (5, 502, 5, NULL)");
    // Service 101: fixed tariff 150 and surplus 10; 102: tariff 400, not fixed. Insurer
    // 7 pays 70 % in 1403.
    db::exec(d, "INSERT INTO Services (code, name, tarefeh, mazad, Tcode, tfix, active) VALUES "
                "(101, 'ترميم', 150, 10, 57, 1, 1), (102, 'عصب كشي', 400, 0, 57, 0, 1)");
    // Every event date these tests use lies between From_d and To_d, so insurer 7's 70 % applies
    // to all of them.
    db::exec(d, "INSERT INTO organs_s (Code, From_d, To_d, Deduct) VALUES (7, '03/01/01', '04/01/01', 70)");
    // The doctors the events name.
    db::exec(d, "INSERT INTO doctors (code, name, active) VALUES (7, 'دكتر احمدي', 1), (8, 'دكتر صالحي', 1), (9, 'دكتر نهم', 1)");
    // Adds remark codes 1 to 3 named "remark 1" to "remark 3"; editKeepsOtherEventsRemarks reads a
    // name back.
    for (int code : {1, 2, 3})
        db::exec(d, "INSERT INTO d_tozih (code, name) VALUES (:c, :n)", {{"c", code}, {"n", QString("remark %1").arg(code)}});
}

// Builds a valid new event for service 101 on the given visit, page and date, with insurer 7 and
// insurance pricing on. The file number is the visit divided by 100 (501 gives file 5, 601 gives
// 6), matching fillClinic. All four dates equal the event date, and the money boxes hold the
// service's own tariff and surplus.
Entry entry(qint64 rid2 = 501, const QString &page = "05", const QString &date = "03/02/12") {
    Entry e;
    e.rid2 = rid2;
    e.pid = rid2 / 100;
    e.group = "57";
    e.service = "101";
    e.pageNo = page;
    e.treatmentDate = date;
    e.registrationDate = date;
    e.prescriptionDate = date;
    e.printDate = date;
    e.count = "1";
    e.tariff = "150";
    e.surplus = "10";
    e.doctorPercent = "30";
    e.doctor = "7";
    e.serial = "000";
    e.validityDate = "1403/06/01";
    e.insurer = "7";
    e.insurancePricing = true;
    e.operatorCode = 1;
    return e;
}

}  // namespace

class TestEvents : public ClinicTest {
    Q_OBJECT

    QVariant value(const QString &sql, const QVariantMap &p = {}) { return db::scalar(d, sql, p); }
    // Saves as a new event when editRow is 0, otherwise over that row, always with the save date
    // 03/02/12 and the time 10:30.
    Saved save(const Entry &e, qint64 editRow = 0) { return saveEvent(d, e, editRow, "03/02/12", "10:30"); }

private slots:
    // init and cleanup run around every test function, so each one starts from fillClinic's rows.
    void init() { openClinic(fillClinic); }
    void cleanup() { closeClinic(); }

    // Shares too large for their columns stop the save at the count.
    void pricedCheck() {
        // checkPriced takes whether the computed amounts fit: true gives no failure, false gives
        // the too-large message with the count box focused.
        QVERIFY(!checkPriced(true));
        const auto failure = checkPriced(false);
        QVERIFY(failure);
        QCOMPARE(failure->message, kMsgTooLarge);
        QCOMPARE(failure->focus, QString("tedad"));
    }

    // The service list holds the dentistry services only, by the name of the language.
    void serviceList_data() {
        QTest::addColumn<bool>("latin");
        QTest::addColumn<QList<qint64>>("codes");
        QTest::newRow("Persian names") << false << QList<qint64>{2851, 2850};
        QTest::newRow("Latin names") << true << QList<qint64>{2850, 2851};
    }
    void serviceList() {
        QFETCH(bool, latin);
        QFETCH(QList<qint64>, codes);
        // The fill's services are removed so that only the three rows below can be listed.
        db::exec(d, "DELETE FROM Services");
        // Two services have Tcode 57 and one has Tcode 3. Only the first two are expected, ordered
        // by the Persian name or by l_name as asked.
        db::exec(d, "INSERT INTO Services (code, name, l_name, Tcode, active) VALUES "
                    "(2850, 'كشيدن', 'Extraction', 57, 1), (2851, 'جرمگيري', 'Scaling', 57, 1), (150, 'الف', 'A', 3, 1)");
        QSqlQuery q = db::exec(d, services::dentistryServicesSql(latin));
        QList<qint64> got;
        while (q.next()) got << q.value(0).toLongLong();
        QCOMPARE(got, codes);
    }

    // Each row changes some fields of the default entry and gives the first failure expected: its
    // message and the box to focus, both empty when the entry passes.
    void checksRunInOrder_data() {
        QTest::addColumn<QString>("change");  // field=value
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // With doctor, page and service all empty, the doctor is reported, so it is checked first.
        // In the next row the page is reported although the count is also bad.
        QTest::newRow("doctor before everything") << "doctor=;pageNo=;service=" << kMsgDoctor << "c_doctor";
        QTest::newRow("page") << "pageNo=;count=9" << kMsgPage << "PageNo";
        // Four units fail only while the insurer has a share; the same count passes when the share
        // is 0.
        QTest::newRow("count 4 with an insurer share") << "count=4" << kMsgCount << "tedad";
        QTest::newRow("count 4 without one") << "count=4;insurer=0" << "" << "";
        // An empty service stops the save with an empty message but with a focus, so the service
        // box is selected and nothing is shown.
        QTest::newRow("service: silent") << "service=" << "" << "c_servic";
        QTest::newRow("count not a number") << "count=1a" << kMsgBadValue << "tedad";
        QTest::newRow("tariff not a number") << "tariff=1.5" << kMsgBadValue << "tarefeh";
        QTest::newRow("surplus not a number") << "surplus=x" << kMsgBadValue << "mazad";
        QTest::newRow("received not a number") << "received=--" << kMsgBadValue << "dar_bimar";
        QTest::newRow("doctor percent not a number") << "doctorPercent=a" << kMsgBadValue << "darsad_doc";
        // A fraction is taken in the doctor's percent, unlike in the count, tariff, surplus and
        // received boxes.
        QTest::newRow("doctor percent with a fraction") << "doctorPercent=12.5" << "" << "";
        QTest::newRow("empty boxes pass") << "tariff=;surplus=;received=;count=" << "" << "";
    }
    void checksRunInOrder() {
        QFETCH(QString, change);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Entry e = entry();
        // 105 is insurer 7's 70 % share of the default 150 tariff. A row's insurer field sets this
        // share, not the entry's insurer.
        qint64 insurerShare = 105;
        for (const QString &item : change.split(';')) {
            // section with index 1 takes everything after the first '=', so "count=" gives an
            // empty text and "received=--" gives "--".
            const QString k = item.section('=', 0, 0), v = item.section('=', 1);
            if (k == "doctor") e.doctor = v;
            else if (k == "pageNo") e.pageNo = v;
            else if (k == "service") e.service = v;
            else if (k == "count") e.count = v;
            else if (k == "insurer") insurerShare = v.toLongLong();
            else if (k == "tariff") e.tariff = v;
            else if (k == "surplus") e.surplus = v;
            else if (k == "received") e.received = v;
            else if (k == "doctorPercent") e.doctorPercent = v;
            else QFAIL(qPrintable("unknown field " + k));
        }
        const auto f = checkBeforeSave(e, insurerShare);
        // A failure is expected exactly when the row names a focus, which covers the silent
        // service row with its empty message.
        QCOMPARE(f.has_value(), !focus.isEmpty());
        if (f) {
            QCOMPARE(f->message, message);
            QCOMPARE(f->focus, focus);
        }
    }

    // A single digit from 1 to 9 is padded to two digits; 0, two digits and an empty text are
    // stored as typed.
    void pageNumberPadding_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("5") << "5" << "05";
        QTest::newRow("0 stays") << "0" << "0";
        QTest::newRow("12") << "12" << "12";
        QTest::newRow("empty") << "" << "";
    }
    void pageNumberPadding() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(padPageNo(typed), stored);
    }

    void savedRowHoldsTheEntry() {
        Entry e = entry();
        // The first two teeth form the upper pair and the last two the lower pair.
        e.teeth = {"5", "3", "", ""};
        e.note = "note";
        const Saved s = save(e);
        QSqlQuery q = db::exec(d, "SELECT Rid, PID, Service, Snum, Tarefeh, Mazad, Doctormablagh, Sahmins, list_ins, Sahmp, "
                                  "darsad, dar_bimar, Dcode, dandan_top, dandan_but, radif, stime, Tozih, Opr "
                                  "FROM d_Events WHERE row = :r", {{"r", s.row}});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), 501);
        QCOMPARE(q.value(1).toLongLong(), 5);
        QCOMPARE(q.value(2).toLongLong(), 101);
        QCOMPARE(q.value(3).toLongLong(), 1);
        QCOMPARE(q.value(4).toLongLong(), 150);
        QCOMPARE(q.value(5).toLongLong(), 10);
        QCOMPARE(q.value(6).toDouble(), 48.0);  // 30 × (150 × 1 + 10) / 100
        // 70 % of the 150 tariff.
        QCOMPARE(q.value(7).toDouble(), 105.0);
        QCOMPARE(q.value(8).toInt(), 1);
        QCOMPARE(q.value(9).toDouble(), 55.0);  // fixed tariff: the patient's share
        QCOMPARE(q.value(10).toDouble(), 0.0);  // no rule percent
        QCOMPARE(q.value(11).toLongLong(), 65);  // the patient's share and the surplus
        QCOMPARE(q.value(12).toInt(), 7);
        // The upper pair, typed as 5 then 3, is stored in ascending order joined by <>; the empty
        // lower pair becomes <> alone.
        QCOMPARE(q.value(13).toString(), "3<>5");
        QCOMPARE(q.value(14).toString(), "<>");
        // radif holds the prescription number the save returned.
        QCOMPARE(q.value(15).toLongLong(), s.prescriptionNo);
        QCOMPARE(q.value(16).toString(), "10:30");
        QCOMPARE(q.value(17).toString(), "note");
        QCOMPARE(q.value(18).toInt(), 1);
    }

    // The money of an event is computed from what was typed, whatever the entry's
    // boxes showed: Sahmins/Sahmp/dar_bimar/Shift/Tarefeh/darsad.
    void moneyComputedFromWhatWasTyped_data() {
        QTest::addColumn<QString>("change");  // field=value, as in checksRunInOrder
        QTest::addColumn<QString>("expected");
        // Traced from the rows for the fixed service 101: the insurer pays 70 % of count × tariff,
        // and Sahmp is count × (tariff + the service's surplus) minus that. dar_bimar adds the
        // typed surplus once, and Shift is dar_bimar minus the typed surplus. For two units: 210
        // is 70 % of 300, 110 is 320 - 210, 120 is 110 + 10, and Shift is 110.
        QTest::newRow("fixed, two units") << "count=2" << "210/110/120/110/150/0";
        QTest::newRow("fixed: a tariff in the box counts for nothing") << "tariff=999" << "105/55/65/55/150/0";
        QTest::newRow("not fixed, the service's tariff") << "service=102;tariff=400;surplus=0;count=3"
                                                          << "840/360/360/360/400/0";
        // With the tariff typed over on service 102, the insurer still pays 70 % of the service's
        // own 400 per unit (560 for two). Sahmp is the whole typed 500 × 2 = 1000 and is not
        // reduced by the insurer's share.
        QTest::newRow("not fixed, a tariff typed over") << "service=102;tariff=500;surplus=0;count=2"
                                                         << "560/1000/1000/1000/500/0";
        // The typed surplus of 30 reaches only dar_bimar and Shift; Sahmp still uses the service's
        // surplus of 10.
        QTest::newRow("a surplus of its own") << "surplus=30" << "105/55/85/55/150/0";
        QTest::newRow("received typed stands") << "received=40" << "105/55/40/30/150/0";
        QTest::newRow("no insurer") << "insurer=" << "0/160/170/160/150/0";
        QTest::newRow("insurance pricing off") << "pricing=0" << "0/160/170/160/150/0";
        // A raftar row for insurer 7 and service 101 replaces the 70 % with 40 %. The insurer pays
        // 60 of 150, and darsad stores the 40.
        QTest::newRow("an exception's percent") << "exception=40" << "60/100/110/100/150/40";
    }
    void moneyComputedFromWhatWasTyped() {
        QFETCH(QString, change);
        QFETCH(QString, expected);
        Entry e = entry();
        for (const QString &item : change.split(';')) {
            const QString k = item.section('=', 0, 0), v = item.section('=', 1);
            if (k == "service") e.service = v;
            else if (k == "count") e.count = v;
            else if (k == "tariff") e.tariff = v;
            else if (k == "surplus") e.surplus = v;
            else if (k == "received") e.received = v, e.receivedTyped = true;
            else if (k == "insurer") e.insurer = v;
            else if (k == "pricing") e.insurancePricing = v == "1";
            else if (k == "exception")
                db::exec(d, "INSERT INTO raftar (BIMEHCODE, SERCODE, darsad) VALUES (7, 101, :p)", {{"p", v.toInt()}});
            else QFAIL(qPrintable("unknown field " + k));
        }
        const Saved s = save(e);
        QSqlQuery q = db::exec(d, "SELECT Sahmins, Sahmp, dar_bimar, Shift, Tarefeh, darsad FROM d_Events WHERE row = :r",
                               {{"r", s.row}});
        QVERIFY(q.next());
        QStringList got;
        for (int i = 0; i < 6; ++i) got << QString::number(q.value(i).toDouble());
        QCOMPARE(got.join('/'), expected);
        // What the form shows is what was stored.
        const Money m = money(d, e);
        // money and receivedOf, which the form shows, must give the same insurer share, patient
        // share and received amount as the save stored.
        QCOMPARE(QString("%1/%2/%3").arg(m.amounts.insurerShare).arg(m.amounts.patientShare).arg(receivedOf(e, m)),
                 got.mid(0, 3).join('/'));
    }

    // Every amount the save derives from the typed tariff and count (the shares, the
    // received amount, the doctor's amount) is stored exactly or the save is refused
    // with nothing stored: at most the eleven digits of an amount, so that a double
    // column holds it exactly. Service 101 takes the tariff as its own fixed one (no
    // surplus of its own); 102 (not fixed) has it typed over. The insurer pays 70 %.
    void derivedAmountsExactOrRefused_data() {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("tariff");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("surplus");
        QTest::addColumn<bool>("insured");
        QTest::addColumn<QString>("doctorPercent");
        QTest::addColumn<bool>("edit");         // an edit of an event saved with one unit
        QTest::addColumn<QString>("expected");  // Sahmins/Sahmp/dar_bimar; empty: refused
        // The expected result when no insurer pays: nothing for the insurer, and the whole amount
        // as both the patient's share and the received amount.
        const QString all = "0/99999999999/99999999999";
        QTest::newRow("at the limit") << "101" << "99999999999" << "1" << "0" << false << "30" << false << all;
        QTest::newRow("at the limit by the count") << "101" << "33333333333" << "3" << "0" << false << "30" << false << all;
        // 70 % of 99999999999 is 69999999999.3, which rounds to 69999999999 and leaves 30000000000
        // to the patient.
        QTest::newRow("insured, at the limit")
            << "101" << "99999999999" << "1" << "0" << true << "30" << false << "69999999999/30000000000/30000000000";
        QTest::newRow("tariff typed over, at the limit") << "102" << "99999999999" << "1" << "0" << false << "30" << false << all;
        QTest::newRow("doctor's amount at the limit") << "101" << "99999999999" << "1" << "0" << false << "100" << false << all;
        // 50000000000 × 2 is 100000000000, one past eleven digits.
        QTest::newRow("one past by the count") << "101" << "50000000000" << "2" << "0" << false << "30" << false << "";
        // The received amount adds the surplus once, giving 99999999999 + 1.
        QTest::newRow("received one past by the surplus") << "101" << "99999999999" << "1" << "1" << false << "30" << false << "";
        // Two units make 199999999998, and its 70 % is about 139999999999, beyond the limit.
        QTest::newRow("insurer's share one past") << "101" << "99999999999" << "2" << "0" << true << "30" << false << "";
        QTest::newRow("tariff typed over, one past") << "102" << "50000000000" << "2" << "0" << false << "30" << false << "";
        // 101 % of 99999999999 is past the limit, while the 100 % of the
        // doctor's-amount-at-the-limit row is not.
        QTest::newRow("doctor's amount one past") << "101" << "99999999999" << "1" << "0" << false << "101" << false << "";
        QTest::newRow("beyond 2^53") << "101" << "99999999999" << "99999" << "0" << false << "30" << false << "";
        QTest::newRow("beyond 64 bits") << "101" << "99999999999" << "999999999" << "0" << false << "30" << false << "";
        QTest::newRow("typed over, beyond 64 bits") << "102" << "99999999999" << "999999999" << "0" << false << "30" << false << "";
        QTest::newRow("edit to the limit") << "101" << "33333333333" << "3" << "0" << false << "30" << true << all;
        QTest::newRow("edit one past") << "101" << "50000000000" << "2" << "0" << false << "30" << true << "";
        QTest::newRow("edit beyond 2^53") << "101" << "99999999999" << "99999" << "0" << false << "30" << true << "";
    }
    void derivedAmountsExactOrRefused() {
        QFETCH(QString, service);
        QFETCH(QString, tariff);
        QFETCH(QString, count);
        QFETCH(QString, surplus);
        QFETCH(bool, insured);
        QFETCH(QString, doctorPercent);
        QFETCH(bool, edit);
        QFETCH(QString, expected);
        // Service 101 has a fixed tariff, so setting that tariff to the typed one with no surplus
        // makes its rows price on the typed amount.
        db::exec(d, "UPDATE Services SET tarefeh = :t, mazad = 0 WHERE code = 101", {{"t", tariff.toLongLong()}});
        Entry e = entry();
        e.service = service;
        e.tariff = tariff;
        e.count = count;
        e.surplus = surplus;
        e.doctorPercent = doctorPercent;
        // Without an insurer, the insurer's share is 0 and the whole amount falls to the patient.
        if (!insured) e.insurer.clear();
        // The money columns of every event, and what else a save writes.
        const auto rows = [this] {
            QStringList out;
            QSqlQuery q = db::exec(d, "SELECT Snum, Sahmins, Sahmp, dar_bimar, Shift, Doctormablagh FROM d_Events ORDER BY row");
            while (q.next()) {
                QStringList row;
                for (int i = 0; i < 6; ++i) row << q.value(i).toString();
                out << row.join('/');
            }
            return out.join(';') + "|" + value("SELECT radif_bimeh FROM d_tanzimat").toString() + "|" +
                   value("SELECT etebar_date FROM register WHERE PID = 5 AND L_DATE = '03/02/10'").toString();
        };
        // For edit rows a one-unit version is saved first and then passed as what the entry
        // loaded, so the edit changes only the count.
        Entry first = e;
        first.count = "1";
        qint64 editRow = 0;
        if (edit) editRow = save(first).row;
        const QString before = rows();
        QString refusal;
        try {
            // An edit keeps its row, takes its own time 11:45 and uses first as the loaded state;
            // a new event goes through save.
            const qint64 row = edit ? saveEvent(d, e, editRow, "03/02/12", "11:45", &first).row : save(e).row;
            QVERIFY2(!expected.isEmpty(), "saved");
            QSqlQuery q = db::exec(d, "SELECT Sahmins, Sahmp, dar_bimar FROM d_Events WHERE row = :r", {{"r", row}});
            QVERIFY(q.next());
            QStringList got;
            for (int i = 0; i < 3; ++i) {
                const double v = q.value(i).toDouble();
                // Every stored amount must be whole, so that a double column holds it exactly.
                QCOMPARE(v, std::floor(v));
                got << QString::number(qint64(v));
            }
            QCOMPARE(got.join('/'), expected);
            // What the form shows and checks is what was stored.
            const Money m = money(d, e);
            // The form's own computation must report that the amounts fit and show the same three
            // numbers.
            QVERIFY(m.amounts.fits);
            QCOMPARE(QString("%1/%2/%3").arg(m.amounts.insurerShare).arg(m.amounts.patientShare).arg(receivedOf(e, m)), expected);
        } catch (const db::Error &error) {
            refusal = QString::fromStdString(error.what());
        }
        // Rows that expect a save end here; every other row must have been refused.
        if (!expected.isEmpty()) return;
        QCOMPARE(refusal, kMsgTooLarge);
        // The constant's text is pinned as well.
        QCOMPARE(refusal, QString("مبلغ محاسبه شده بيش از حد مجاز است"));
        QCOMPARE(rows(), before);  // nothing of the save stored
        QVERIFY(!money(d, e).amounts.fits);
        // The form's check before saving must give the same refusal as the save itself.
        QCOMPARE(checkPriced(money(d, e).amounts.fits)->message, kMsgTooLarge);
    }

    // An edit writes what changed since it opened. What another workstation wrote to
    // the row meanwhile stands: a payment added to the received amount, another
    // remark text. A received amount computed by the entry follows a changed count; one
    // typed, or paid to since, stands.
    void editWritesWhatChanged_data() {
        QTest::addColumn<QString>("typedAtEntry");  // received typed at the entry; empty: computed
        QTest::addColumn<int>("paidMeanwhile");
        QTest::addColumn<QString>("count");         // the count at the edit
        QTest::addColumn<QString>("expected");      // Snum/Sahmp/dar_bimar/Shift/Tozih
        // The first save, with three units and a typed received amount of 40, stores Sahmp 165
        // (480 less the insurer's 315), dar_bimar 40 and Shift 30. With nothing changed, the 260
        // paid meanwhile stands as 300, and the other remark text stands too.
        QTest::newRow("nothing changed, paid meanwhile") << "40" << 260 << "3" << "3/165/300/30/other";
        // A computed received amount follows the new count: two units give Sahmp 110, dar_bimar
        // 120 and Shift 110, as for a new event.
        QTest::newRow("count changed, computed received") << "" << 0 << "2" << "2/110/120/110/other";
        QTest::newRow("count changed, typed received") << "40" << 0 << "2" << "2/110/40/30/other";
        // The count changes Sahmp to 110. The typed 40 plus the 100 paid meanwhile stands as 140,
        // and Shift becomes 140 less the surplus of 10.
        QTest::newRow("count changed, paid meanwhile") << "40" << 100 << "2" << "2/110/140/130/other";
    }
    void editWritesWhatChanged() {
        QFETCH(QString, typedAtEntry);
        QFETCH(int, paidMeanwhile);
        QFETCH(QString, count);
        QFETCH(QString, expected);
        Entry e = entry();
        // Three units, with the note "mine", which another workstation later replaces.
        e.count = "3";
        e.note = "mine";
        if (!typedAtEntry.isEmpty()) e.received = typedAtEntry, e.receivedTyped = true;
        const Saved s = save(e);
        Entry loaded = e;
        // What the edit loads: the received amount as stored, which is 40 when typed or 175 when
        // computed (165 plus the surplus of 10).
        loaded.received = value("SELECT dar_bimar FROM d_Events WHERE row = :r", {{"r", s.row}}).toString();
        loaded.receivedTyped = false;  // the edit's received box is not typed into
        // Another workstation adds a payment and rewrites the remark text between the load and the
        // edit.
        db::exec(d, "UPDATE d_Events SET dar_bimar = dar_bimar + :p, Tozih = 'other' WHERE row = :r",
                 {{"p", paidMeanwhile}, {"r", s.row}});
        Entry now = loaded;
        now.count = count;
        // The loaded entry is what the edit compares against: fields still equal to it are left as
        // stored, and changed ones are written.
        saveEvent(d, now, s.row, "03/02/12", "11:45", &loaded);
        QSqlQuery q = db::exec(d, "SELECT Snum, Sahmp, dar_bimar, Shift, Tozih, stime FROM d_Events WHERE row = :r",
                               {{"r", s.row}});
        QVERIFY(q.next());
        QStringList got;
        // The first four columns are numbers, formatted like the expected text; Tozih is text.
        for (int i = 0; i < 4; ++i) got << QString::number(q.value(i).toDouble());
        got << q.value(4).toString();
        QCOMPARE(got.join('/'), expected);
        QCOMPARE(q.value(5).toString(), "10:30");  // the time of the entry
    }

    void prescriptionNumbers() {
        // The counter is NULL on a new clinic: the first page gets 0, the next 1.
        const Saved a = save(entry(501, "05"));
        QVERIFY(a.newPrescription);
        QCOMPARE(a.prescriptionNo, 0);
        // The same page on the same date reuses the number without opening a new prescription.
        const Saved b = save(entry(501, "05"));
        QVERIFY(!b.newPrescription);
        QCOMPARE(b.prescriptionNo, 0);
        // A new page takes the next number.
        const Saved c = save(entry(501, "06"));
        QVERIFY(c.newPrescription);
        QCOMPARE(c.prescriptionNo, 1);
        const Saved other = save(entry(501, "05", "03/02/13"));  // same page, another date
        QCOMPARE(other.prescriptionNo, 2);
        // The counter holds the last number issued.
        QCOMPARE(value("SELECT radif_bimeh FROM d_tanzimat").toLongLong(), 2);
        // Number 1 was issued to visit 501; a number never issued gives no visit.
        QCOMPARE(visitOfPrescription(d, 1).value_or(0), 501);
        QVERIFY(!visitOfPrescription(d, 9));
    }

    void validityDateAndNumberGoToTheVisitsAdmission() {
        Entry e = entry();
        // The insurance number typed at the entry goes to the InsNoTamin column of the visit's
        // admission.
        e.admissionInsNo = "1234567890-1234-01-05";
        save(e);
        QCOMPARE(value("SELECT etebar_date FROM register WHERE PID = 5 AND L_DATE = '03/02/10'").toString(), "1403/06/01");
        QCOMPARE(value("SELECT InsNoTamin FROM register WHERE PID = 5 AND L_DATE = '03/02/10'").toString(), "1234567890-1234-01-05");
        // File 5's earlier admission keeps its NULL.
        QVERIFY(value("SELECT etebar_date FROM register WHERE PID = 5 AND L_DATE = '03/01/01'").isNull());
        QCOMPARE(validityDateOfVisit(d, 501), "1403/06/01");
    }

    // The validity date and insurance number a save writes to the admission are compared
    // with the admission as read when the entry opened, new or edited: one the entry
    // leaves as read is not written (another workstation's change since stands); one it
    // changes is written, or refused with nothing written when the admission holds
    // another value by then.
    void theAdmissionsColumnsAreWrittenAsRead_data() {
        // Sixteen rows cover every mix of four choices: a new or an edited event, the column under
        // test, whether the entry changes it, and whether another workstation changed it after the
        // entry opened.
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<bool>("meanwhile");
        for (bool edit : {false, true})
            for (const char *column : {"etebar_date", "InsNoTamin"})
                for (bool typed : {false, true})
                    for (bool meanwhile : {false, true})
                        QTest::addRow("%s, %s %s, %s", edit ? "edit" : "new", column, typed ? "typed" : "as read",
                                      meanwhile ? "changed meanwhile" : "as read at the save")
                            << edit << QString(column) << typed << meanwhile;
    }
    void theAdmissionsColumnsAreWrittenAsRead() {
        QFETCH(bool, edit);
        QFETCH(QString, column);
        QFETCH(bool, typed);
        QFETCH(bool, meanwhile);
        const QString admission = "FROM register WHERE PID = 5 AND L_DATE = '03/02/10'";
        // Both of file 5's admissions start with the same validity date and insurance number.
        db::exec(d, "UPDATE register SET etebar_date = '1403/01/01', InsNoTamin = '1234567890-1234-01-01' WHERE PID = 5");
        qint64 editRow = 0;
        Entry opened = entry();
        // The opened entry carries the admission's validity date, so the save that creates the
        // edited event leaves the admission as it is.
        opened.validityDate = "1403/01/01";
        if (edit) editRow = save(opened).row;
        // The entry opens: the admission read, its values in the boxes.
        const edited::Stored read = admissionOfVisit(d, 501);
        QCOMPARE(validityDateOf(read), "1403/01/01");
        Entry e = opened;
        // The insurance number box holds the stored number too, so only the column under test can
        // differ from what was read.
        if (column == "InsNoTamin") e.admissionInsNo = "1234567890-1234-01-01";
        // loaded keeps the entry as it was opened, before any typing.
        Entry loaded = e;
        if (typed) (column == "etebar_date" ? e.validityDate : e.admissionInsNo) = column == "etebar_date" ? "1403/12/29" : "1234567890-1234-01-07";
        const QString other = column == "etebar_date" ? "1403/09/09" : "1234567890-1234-01-09";
        // Another workstation writes a third value to the column after the entry read it.
        if (meanwhile) db::exec(d, QStringLiteral("UPDATE register SET %1 = :v WHERE PID = 5").arg(column), {{"v", other}});
        const int events = value("SELECT COUNT(*) FROM d_Events").toInt();
        const auto run = [&] {
            edited::Stored stored;
            // The read states passed to the save: the event row's state for an edit, followed by
            // the admission as read when the entry opened.
            if (edit) stored << edited::read(d, "d_Events", "row", editRow);
            return saveEvent(d, e, editRow, "03/02/12", "10:30", edit ? &loaded : nullptr, stored << read);
        };
        // The value before the save: another workstation's value if it changed meanwhile,
        // otherwise the value read.
        const QString stored = value("SELECT " + column + " " + admission).toString();
        // Only a changed value meeting a changed admission conflicts. The save throws
        // db::RowChanged, adds no event and leaves the other workstation's value.
        if (typed && meanwhile) {
            QVERIFY_THROWS_EXCEPTION(db::RowChanged, run());
            QCOMPARE(value("SELECT COUNT(*) FROM d_Events").toInt(), events);
            QCOMPARE(value("SELECT " + column + " " + admission).toString(), other);
            return;
        }
        run();
        // A new event adds one row and an edit adds none. A typed value is written; a value left
        // as read keeps whatever the admission held, including another workstation's value.
        QCOMPARE(value("SELECT COUNT(*) FROM d_Events").toInt(), events + (edit ? 0 : 1));
        QCOMPARE(value("SELECT " + column + " " + admission).toString(),
                 typed ? (column == "etebar_date" ? e.validityDate : e.admissionInsNo) : stored);
    }

    void failedSaveLeavesNoRowAndNoNumber() {
        // A remark written twice for one event breaks this index after the event row
        // and the number were written: all of it must roll back.
        db::exec(d, "CREATE UNIQUE INDEX t_once ON d_tozih_event (row_event, c_tozih)");
        save(entry(501, "04"));  // the counter now stands at 0
        // Page 07 would open a new prescription and take number 1, and its duplicate remark code 2
        // breaks the unique index.
        Entry e = entry(501, "07");
        e.remarks = {2, 2};
        QVERIFY_THROWS_EXCEPTION(db::Error, save(e));
        QCOMPARE(value("SELECT COUNT(*) FROM d_Events").toInt(), 1);
        // The first event had no remarks, so none may remain.
        QCOMPARE(value("SELECT COUNT(*) FROM d_tozih_event").toInt(), 0);
        // The counter still stands at 0, so the number the failed save took is not kept.
        QCOMPARE(value("SELECT radif_bimeh FROM d_tanzimat").toLongLong(), 0);
        QVERIFY(value("SELECT etebar_date FROM register WHERE PID = 5 AND L_DATE = '03/02/10'").toString() == "1403/06/01");
    }

    void editKeepsOtherEventsRemarks() {
        Entry a = entry();
        a.remarks = {1, 2};
        // The second and third teeth are set; the event's remark rows store the second one as
        // dandan2.
        a.teeth = {"", "4", "6", ""};
        const Saved first = save(a);
        Entry b = entry();
        b.remarks = {3};
        const Saved second = save(b);
        QCOMPARE(value("SELECT dandan2 FROM d_tozih_event WHERE row_event = :r AND c_tozih = 1", {{"r", first.row}}).toString(), "4");

        Entry edited = entry();
        edited.remarks = {2};
        edited.count = "";      // an empty box leaves its column alone
        edited.surplus = "20";
        // Saving over first.row rewrites that event in place and replaces its remarks with code 2
        // alone.
        const Saved again = save(edited, first.row);
        QCOMPARE(again.row, first.row);
        QCOMPARE(value("SELECT COUNT(*) FROM d_Events").toInt(), 2);
        // The empty count box left Snum at 1, while the typed surplus of 20 reached Mazad.
        QCOMPARE(value("SELECT Snum FROM d_Events WHERE row = :r", {{"r", first.row}}).toLongLong(), 1);
        QCOMPARE(value("SELECT Mazad FROM d_Events WHERE row = :r", {{"r", first.row}}).toLongLong(), 20);
        const QList<Remark> mine = eventRemarks(d, first.row);
        QCOMPARE(mine.size(), 1);
        QCOMPARE(mine[0].code, 2);
        QCOMPARE(mine[0].name, "remark 2");
        // The edit of the first event leaves the second event's remark 3 untouched.
        QCOMPARE(eventRemarks(d, second.row).size(), 1);
        QCOMPARE(eventRemarks(d, second.row)[0].code, 3);
    }

    void deleteRemovesTheEventWithItsRemarks() {
        Entry a = entry();
        a.remarks = {1};
        const Saved s = save(a);
        save(entry());
        // Deletes one of the two events of visit 501. The other event stays, and the deleted
        // event's remark row goes with it.
        deleteEvent(d, s.row, a.rid2, {});
        QCOMPARE(value("SELECT COUNT(*) FROM d_Events").toInt(), 1);
        QCOMPARE(value("SELECT COUNT(*) FROM d_Events WHERE row = :r", {{"r", s.row}}).toInt(), 0);
        QCOMPARE(value("SELECT COUNT(*) FROM d_tozih_event").toInt(), 0);
    }

    void newEntryStartsFromTheNewestEvent() {
        // With no event yet, the serial defaults to 000 and the prescribing doctor to the
        // admission's DCODE.
        NewEntry n = newEntryDefaults(d, 501);
        QCOMPARE(n.serial, "000");
        QCOMPARE(n.prescribingDoctor, "7");  // the admission's doctor
        Entry e = entry();
        e.serial = "123";
        e.prescribingDoctor = "9";
        save(e);
        // Once an event is saved, the defaults follow the newest event, and the validity date
        // comes from the visit's admission.
        n = newEntryDefaults(d, 501);
        QCOMPARE(n.serial, "123");
        QCOMPARE(n.prescribingDoctor, "9");
        QCOMPARE(n.validityDate, "1403/06/01");
        // insuredEventsOn counts the insured events of the visit on one date: one on the save
        // date, none a day later.
        QCOMPARE(insuredEventsOn(d, 501, "03/02/12"), 1);
        QCOMPARE(insuredEventsOn(d, 501, "03/02/13"), 0);
    }

    // 501 has an admission on its date. 502 has no date and 999 has no visit row, so neither ends
    // anything and both return false.
    void endOfTreatment_data() {
        QTest::addColumn<qint64>("rid2");
        QTest::addColumn<bool>("ended");
        QTest::newRow("visit with its admission") << qint64(501) << true;
        QTest::newRow("visit without a date") << qint64(502) << false;
        QTest::newRow("no such visit") << qint64(999) << false;
    }
    void endOfTreatment() {
        QFETCH(qint64, rid2);
        QFETCH(bool, ended);
        // Operator 4 closes the treatment at 03/02/20, 11:00.
        QCOMPARE(endTreatment(d, rid2, 4, "03/02/20", "11:00"), ended);
        // Exactly one admission is closed when the treatment ends, and none otherwise.
        QCOMPARE(value("SELECT COUNT(*) FROM register WHERE TARKHIS = 1").toInt(), ended ? 1 : 0);
        if (ended) {
            // The visit's date picks the admission: file 5's admission of 03/02/10, not its
            // earlier one.
            QSqlQuery q = db::exec(d, "SELECT PID, L_DATE, T_OPID, TO_DATE, TO_HOUR FROM register WHERE TARKHIS = 1");
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 5);  // not file 6 admitted the same day
            QCOMPARE(q.value(1).toString(), "03/02/10");
            QCOMPARE(q.value(2).toInt(), 4);
            QCOMPARE(q.value(3).toString(), "03/02/20");
            QCOMPARE(q.value(4).toString(), "11:00");
        }
    }

    void filter_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("doctor");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("tooth1");
        QTest::addColumn<QString>("serials");  // sh_noskheh of the rows, in order
        // With no condition, all four rows come in ascending date order, although they are saved
        // out of that order.
        QTest::newRow("no condition: ascending dates") << "" << "" << "" << "" << "" << "a,b,c,d";
        QTest::newRow("date range") << "03/02/11" << "03/02/13" << "" << "" << "" << "b,c";
        // A from date without a to date adds no date condition.
        QTest::newRow("one date only: no date condition") << "03/02/11" << "" << "" << "" << "" << "a,b,c,d";
        QTest::newRow("doctor") << "" << "" << "8" << "" << "" << "c";
        QTest::newRow("service") << "" << "" << "" << "102" << "" << "b,d";
        // Tooth 3 matches only the row whose first tooth is exactly 3, not d's "3,5".
        QTest::newRow("tooth matches the whole text") << "" << "" << "" << "" << "3" << "a";
        // b is the only row of doctor 7 and service 102 dated 03/02/10 to 03/02/13; d is dated
        // 03/02/14.
        QTest::newRow("all together") << "03/02/10" << "03/02/13" << "7" << "102" << "" << "b";
    }
    void filter() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, doctor);
        QFETCH(QString, service);
        QFETCH(QString, tooth1);
        QFETCH(QString, serials);
        struct Row { const char *serial, *date, *doctor, *service, *tooth1; };
        // The rows are saved as d, a, c, b, so any ascending order in the result must come from
        // the statement.
        for (const Row &r : {Row{"d", "03/02/14", "7", "102", "3,5"}, Row{"a", "03/02/10", "7", "101", "3"},
                             Row{"c", "03/02/13", "8", "101", ""}, Row{"b", "03/02/12", "7", "102", "5"}}) {
            Entry e = entry(501, "05", r.date);
            e.serial = r.serial;
            e.doctor = r.doctor;
            e.service = r.service;
            e.teeth[0] = r.tooth1;
            save(e);
        }
        save(entry(601));  // another visit never shows
        Filter f;
        f.rid2 = 501;
        f.from = from;
        f.to = to;
        f.doctor = doctor;
        f.service = service;
        f.teeth[0] = tooth1;
        // filterStatement builds the SQL and its bound parameters, which a DataSet on d runs.
        const Statement s = filterStatement(f);
        DataSet set;
        set.setDatabase(d);
        set.open(s.sql, s.params);
        QStringList got;
        for (int i = 0; i < set.recordCount(); ++i) got << set.value(i, "sh_noskheh").toString();
        QCOMPARE(got.join(','), serials);
    }

    void visitStatementIsNewestFirst() {
        save(entry(501, "05", "03/02/10"));
        save(entry(501, "05", "03/02/14"));
        // The visit's events come newest first, so the 03/02/14 event heads the list.
        const Statement s = visitEventsStatement(501);
        DataSet set;
        set.setDatabase(d);
        set.open(s.sql, s.params);
        QCOMPARE(set.recordCount(), 2);
        QCOMPARE(set.value(0, "date_moalejeh").toString(), "03/02/14");
    }

    void twoWorkstationsNeverShareAPrescriptionNumber() {
        // Two workstations save at the same time, and each save must take a prescription number no
        // other save took.
        const int perThread = 25;
        QList<QList<qint64>> results(2);
        // onWorkstations runs the body for workstations 0 and 1, each with its own connection c,
        // and its result must be true.
        QVERIFY(onWorkstations(*t, 2, [&](int w, const QSqlDatabase &c) {
            for (int i = 0; i < perThread; ++i) {
                // Each save opens its own prescription page.
                Entry e = entry(501, QString("%1").arg(w * 100 + i + 10));
                results[w] << saveEvent(c, e, 0, "03/02/12", "10:30").prescriptionNo;
            }
        }));
        QSet<qint64> all;
        for (const auto &r : results) {
            QCOMPARE(r.size(), perThread);
            for (qint64 n : r) all.insert(n);
        }
        // Fifty distinct numbers must be returned, and fifty distinct radif values must be stored.
        QCOMPARE(all.size(), 2 * perThread);
        QCOMPARE(value("SELECT COUNT(DISTINCT radif) FROM d_Events").toInt(), 2 * perThread);
    }
};

CLINIC_TEST_MAIN(TestEvents)
#include "tst_events.moc"

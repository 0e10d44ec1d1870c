// The settings row and clinic row as the settings form writes them, the time
// slots it activates, the courses of treatment it ends and the debt totals.
#include "admindb.h"
#include "core/admin/debts.h"
#include "core/admin/settings.h"
#include "testmain.h"

class TestSettings : public QObject {
    Q_OBJECT
    std::unique_ptr<AdminDb> a;

    // Inserts n inactive slots with codes from n down to 1. For n = 8, the first row inserted has
    // code 8 and the last has code 1.
    void addSlots(int n) {
        for (int i = 1; i <= n; ++i)
            // Codes inserted out of order: the active ones are the lowest codes, not the first inserted.
            a->exec("INSERT INTO d_time_nobat (code, from_time, to_time, Active) VALUES (:c, '08:00', '08:30', 0)",
                    {{"c", n + 1 - i}});
    }

private slots:
    void init() { a = std::make_unique<AdminDb>("settings"); }
    void cleanup() { a.reset(); }

    // With 8 slots, 3 a day activates codes 1 to 3, 12 a day is capped at the 8 slots, and 0
    // leaves none active. c_doc is 7 only with one doctor and -1 otherwise. doc is 1 with one
    // doctor and 4 otherwise.
    void appointments_data() {
        QTest::addColumn<int>("perDay");
        QTest::addColumn<bool>("oneDoctor");
        QTest::addColumn<int>("expectActive");
        QTest::addColumn<int>("expectCdoc");
        QTest::addColumn<int>("expectDoc");
        QTest::newRow("3 of 8, one doctor") << 3 << true << 3 << 7 << 1;
        QTest::newRow("more than slots") << 12 << false << 8 << -1 << 4;
        QTest::newRow("none") << 0 << false << 0 << -1 << 4;
    }
    void appointments() {
        QFETCH(int, perDay);
        QFETCH(bool, oneDoctor);
        QFETCH(int, expectActive);
        addSlots(8);
        a->exec("INSERT INTO doctors (code, name, active) VALUES (7, 'هفتم', 1)");  // the one doctor
        a->exec("UPDATE d_time_nobat SET Active = 1 WHERE code = 8");  // an old active slot is switched off
        admin::Appointments ap{perDay, 2, oneDoctor, 7, 4};
        admin::saveAppointments(a->d, ap);
        QCOMPARE(a->count("SELECT COUNT(*) FROM d_time_nobat WHERE Active = 1"), qint64(expectActive));
        // The highest active code equals min(perDay, 8), so the active slots are the lowest codes.
        // For 3 a day, MAX is 3 even though code 3 was inserted sixth.
        if (perDay > 0)
            QCOMPARE(a->count("SELECT MAX(code) FROM d_time_nobat WHERE Active = 1"), qint64(qMin(perDay, 8)));
        const QVariantMap s = admin::readSettings(a->d);
        QCOMPARE(s.value("nobat").toInt(), perDay);
        QCOMPARE(s.value("unit").toInt(), 2);
        QCOMPARE(s.value("doctor_statuse").toInt(), oneDoctor ? 1 : 0);
        QFETCH(int, expectCdoc);
        QFETCH(int, expectDoc);
        QCOMPARE(s.value("c_doc").toInt(), expectCdoc);
        QCOMPARE(s.value("doc").toInt(), expectDoc);
        // Saving keeps exactly one settings row.
        QCOMPARE(a->count("SELECT COUNT(*) FROM d_tanzimat"), qint64(1));
    }

    void writeSettingsRefusesOtherColumns() {
        // pass is not a column writeSettings accepts, so the whole call throws. nobat, listed
        // first, is not written either.
        QVERIFY_THROWS_EXCEPTION(db::Error, admin::writeSettings(a->d, {{"nobat", 3}, {"pass", "x"}}));
        QVERIFY(admin::readSettings(a->d).value("nobat").isNull());  // nothing written
    }

    void writeSettingsInsertsMissingRow() {
        // With the row deleted, writeSettings must insert a row instead of updating nothing.
        a->exec("DELETE FROM d_tanzimat");
        admin::writeSettings(a->d, {{"zaban", 1}});
        QCOMPARE(a->count("SELECT COUNT(*) FROM d_tanzimat"), qint64(1));
        QCOMPARE(admin::readSettings(a->d).value("zaban").toInt(), 1);
    }

    void defaults_data() {
        QTest::addColumn<QVariant>("counter");  // invalid: leave the counter
        QTest::addColumn<qint64>("expectCounter");
        // ts_s.Tserial_temp is set to 40 below. An invalid counter leaves it at 40, and a given
        // counter overwrites it with 25.
        QTest::newRow("counter left") << QVariant() << qint64(40);
        QTest::newRow("counter written") << QVariant(qint64(25)) << qint64(25);
    }
    void defaults() {
        QFETCH(QVariant, counter);
        a->exec("UPDATE ts_s SET Tserial_temp = 40");
        a->exec("INSERT INTO Services (code, name, Tcode, active) VALUES (301, 'معاينه', 57, 1)");  // the examination
        admin::Defaults d;
        d.dateSearch = "03/01/01";
        d.dateNobat = "03/02/01";
        d.clinicName = "كلينيك نمونه";
        d.databaseName = "dent2";
        d.techOrder = "12345";
        d.examination = 301;
        d.internalFiles = true;
        d.insurancePricing = true;
        d.depositAccount = "0101-55";
        if (counter.isValid()) d.internalCounter = counter.toLongLong();
        admin::saveDefaults(a->d, d);
        const QVariantMap s = admin::readSettings(a->d);
        QCOMPARE(s.value("date_search").toString(), QString("03/01/01"));
        QCOMPARE(s.value("date_nobat").toString(), QString("03/02/01"));
        QCOMPARE(s.value("n_clinic").toString(), QString("كلينيك نمونه"));
        QCOMPARE(s.value("n_database").toString(), QString("dent2"));
        QCOMPARE(s.value("techorder").toString(), QString("12345"));
        QCOMPARE(s.value("c_moayeneh").toLongLong(), qint64(301));
        QCOMPARE(s.value("rid_temp").toInt(), 1);
        QCOMPARE(s.value("bimeh").toInt(), 1);
        QCOMPARE(s.value("def_hesab").toString(), QString("0101-55"));
        QCOMPARE(admin::clinicName(a->d), QString("كلينيك نمونه"));
        QFETCH(qint64, expectCounter);
        QCOMPARE(*admin::internalCounter(a->d), expectCounter);
    }

    void endTreatment() {
        // Each admission has RID and PID equal to its row number and equal FROM_DATE and L_DATE.
        // Its TO_DATE is 02/12/01, so untouched rows can be told apart.
        auto admit = [&](int row, const QString &from, const QVariant &tarkhis) {
            a->exec("INSERT INTO register (RID, PID, FROM_DATE, L_DATE, TARKHIS, TO_DATE) VALUES (:r, :r, :f, :f, :t, '02/12/01')",
                    {{"r", row}, {"f", from}, {"t", tarkhis}});
        };
        admit(1, "02/12/29", 0);  // before the range
        admit(2, "03/01/01", 0);  // first day
        admit(3, "03/01/15", 1);  // ended before: ended again
        admit(4, "03/01/31", QVariant());  // last day
        admit(5, "03/02/01", 0);  // after
        // The range 03/01/01 to 03/01/31 includes both ends, so rows 2, 3 and 4 are ended. That
        // covers row 3, already marked, and row 4, whose TARKHIS is NULL, giving 3.
        const int n = admin::endTreatment(a->d, "03/01/01", "03/01/31", "03/02/05", "10:20", 9);
        QCOMPARE(n, 3);
        QCOMPARE(a->count("SELECT COUNT(*) FROM register WHERE TARKHIS = 1 AND TO_DATE = '03/02/05' AND TO_HOUR = '10:20' AND T_OPID = 9"),
                 qint64(3));
        // Rows 1 and 5, outside the range, keep TARKHIS 0 and the old TO_DATE.
        QCOMPARE(a->count("SELECT COUNT(*) FROM register WHERE RID IN (1, 5) AND TARKHIS = 0 AND TO_DATE = '02/12/01'"), qint64(2));
    }

    void debtTotals() {
        // Visit 101: charges 1000 + surplus 200, paid 500, discount 100 -> debt 600.
        // Visit 201: charges 300, paid 700, refunded 100 -> credit 300.
        // Visit 301: only a discount of 50 -> credit 50.
        a->exec("INSERT INTO d_Events (Rid, PID, Sahmp, Mazad) VALUES (101, 1, 600, 200), (101, 1, 400, NULL), (201, 2, 300, 0)");
        a->exec("INSERT INTO d_pardakht (rid, par_shodeh, barghasht) VALUES (101, 500, 0), (201, 700, 0), (201, 0, 100)");
        a->exec("INSERT INTO d_takhfifb (rid, mablagh) VALUES (101, 100), (301, 50)");
        const admin::DebtTotals t = admin::debtTotals(a->d);
        // paid is payments net of refunds: 1200 paid in minus the 100 refunded gives 1100.
        QCOMPARE(t.paid, qint64(500 + 700 - 100));
        QCOMPARE(t.refunded, qint64(100));
        // discount sums every d_takhfifb row, 100 + 50, including visit 301, which has no charges.
        QCOMPARE(t.discount, qint64(150));
        QCOMPARE(t.debt, qint64(600));
        // credit adds visit 201's 300 and visit 301's 50, while debt is only visit 101's 600.
        QCOMPARE(t.credit, qint64(350));
    }
};

CLINIC_TEST_MAIN(TestSettings)
#include "tst_settings.moc"

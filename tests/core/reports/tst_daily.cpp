// The daily report: the windows of the admissions and of the cash box, the shift
// rule, the cash modes, the totals and the payments per doctor.
#include "clinicfixture.h"
#include "core/database/dataset.h"
#include "core/reports/daily.h"
#include "clinictest.h"
#include "testdb.h"
#include "testmain.h"

// Registers reports::Window with Qt's meta-type system so that QTest::addColumn and QFETCH can
// carry a whole window in one cell of the cashWindows data rows.
Q_DECLARE_METATYPE(reports::Window)

using namespace daily;
// The same registration for CashMode; it must come after the using-directive only for readability,
// since the name is written fully qualified.
Q_DECLARE_METATYPE(daily::CashMode)

class TestDaily : public ClinicTest {
    Q_OBJECT

    QStringList column(const reports::Statement &s, const QString &name) {
        // Opens the statement on the fixture's connection d and collects one named column as
        // strings, row by row in the statement's own order, so a test can compare the order as
        // well as the membership.
        DataSet set;
        set.setDatabase(d);
        set.open(s.sql, s.params);
        QStringList out;
        for (int r = 0; r < set.recordCount(); ++r) out << set.value(r, name).toString();
        return out;
    }

private slots:
    void initTestCase() {
        openClinic(addClinic);
        // The UPDATEs place visits 101, 102, 201 and 301 on fixed dates and times. The inserts
        // give payments with cash 1, 0 and NULL, a payment with rid 0 credited to doctor 2, a NULL
        // refund and a NULL date, so each case below has a row to keep or drop.
        const QStringList sql = {
            "UPDATE d_register SET s_date = '03/05/01', s_time = '09:00' WHERE RID2 = 101",
            "UPDATE d_register SET s_date = '03/06/01', s_time = '10:00' WHERE RID2 = 102",
            "UPDATE d_register SET s_date = '03/05/02', s_time = '11:00' WHERE RID2 IN (201, 301)",
            "UPDATE register SET DCODE = 2 WHERE RID = 2",
            "INSERT INTO d_pardakht (rid, pardate, PAR_TIME, cash, par_shodeh, barghasht, doc, OPR) VALUES "
            "(101, '03/05/01', '06:00', 1, 100, 0, 1, 5), (101, '03/05/01', '08:00', 0, 200, 0, 1, 5), "
            "(201, '03/05/02', '03:00', 1, 300, 50, 1, 5), (201, '03/05/03', '12:00', NULL, 400, 0, 1, 5), "
            "(0, '03/05/03', '14:00', 0, 500, 0, 2, 5)",
            "INSERT INTO d_pardakht (rid, pardate, PAR_TIME, cash, par_shodeh, barghasht, doc, OPR) VALUES "
            "(102, '03/07/01', '09:00', 1, 80000, NULL, 1, 5), (201, NULL, '05:00', 1, 900, 0, 1, 5)",
        };
        for (const QString &s : sql) db::exec(d, s);
    }
    void cleanupTestCase() {
        closeClinic();
    }

    void admissionsWindow() {
        // A two-day window with no times keeps 101 (03/05/01) and 201 (03/05/02) and drops 102,
        // dated 03/06/01.
        QCOMPARE(column(admissions({win("03/05/01", "03/05/02")}), "RID2"), QStringList({"101", "201"}));
        // With the filter's third member set to 2, only visit 201 is left of the wider window that
        // would also reach 102.
        QCOMPARE(column(admissions({win("03/05/01", "03/06/30"), false, 2}), "RID2"), QStringList({"201"}));
        // The times bound the edge days: 101 at 09:00 on the first day falls before 10:00. The
        // name comes back beginning with "=" as plain text.
        QCOMPARE(column(admissions({win("03/05/01", "03/05/02", "10:00", "23:00")}), "n_bimar"), QStringList({"=1+1 كريمي"}));
    }

    void cashWindows_data() {
        QTest::addColumn<reports::Window>("w");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<daily::CashMode>("mode");
        QTest::addColumn<QStringList>("times");
        QTest::addColumn<QStringList>("totals");
        QTest::newRow("days, all modes") << win("03/05/01", "03/05/03") << false << CashMode::All
                                         << QStringList{"06:00", "08:00", "03:00", "12:00"} << QStringList{"1100", "50", "1050"};
        // With the shift rule, 07:00–13:00 applies on every day. The 03:00 payment on the middle
        // day 03/05/02 is dropped, and so is 06:00 on the first day.
        QTest::newRow("shift rule") << win("03/05/01", "03/05/03", "07:00", "13:00") << true << CashMode::All
                                    << QStringList{"08:00", "12:00"} << QStringList{"200", "0", "200"};
        // The same window without the shift rule bounds only the first and last days, so 03:00 on
        // the middle day is kept. The balance traces as 500 − 50 = 450.
        QTest::newRow("several days") << win("03/05/01", "03/05/03", "07:00", "13:00") << false << CashMode::All
                                       << QStringList{"08:00", "03:00", "12:00"} << QStringList{"500", "50", "450"};
        QTest::newRow("without cashier") << win("03/05/01", "03/05/03") << false << CashMode::WithoutCashier
                                         << QStringList{"08:00", "14:00"} << QStringList{"700", "0", "700"};
        // A NULL refund counts as nothing: sum_bar reads 0 and the balance equals the paid 80000.
        QTest::newRow("a counted payment with no refund") << win("03/07/01", "03/07/01") << false << CashMode::All
                                                          << QStringList{"09:00"} << QStringList{"80000", "0", "80000"};
        // Over no rows the SQL sums are NULL, and amountText renders each of them as empty text.
        QTest::newRow("nothing") << win("04/01/01", "04/01/02") << false << CashMode::WithCashier << QStringList{}
                                 << QStringList{"", "", ""};
    }
    void cashWindows() {
        QFETCH(reports::Window, w);
        QFETCH(bool, shift);
        QFETCH(daily::CashMode, mode);
        QFETCH(QStringList, times);
        QFETCH(QStringList, totals);
        // The list and the totals are built from the same Filter and mode, so the rows checked and
        // the sums checked come from one window.
        const Filter f{w, shift};
        QCOMPARE(column(cashList(f, mode), "PAR_TIME"), times);
        DataSet set;
        set.setDatabase(d);
        const reports::Statement s = cashTotals(f, mode);
        set.open(s.sql, s.params);
        // cashTotals yields a single row, read at index 0.
        QCOMPARE(QStringList({reports::amountText(set.value(0, "sum_par")), reports::amountText(set.value(0, "sum_bar")),
                              reports::amountText(set.value(0, "khal"))}),
                 totals);
    }

    void paymentsPerDoctor() {
        DataSet set;
        set.setDatabase(d);
        // Doctor 1's payments from 03/05/01 to 03/05/03 add up as 100 + 200 + 300 + 400 = 1000
        // paid and 50 refunded. The 03/07/01 payment and the one with a NULL date fall outside the
        // window.
        const reports::Statement s = perDoctor("03/05/01", "03/05/03");
        set.open(s.sql, s.params);
        QCOMPARE(set.recordCount(), 1);  // the visit-less payment of doctor 2 is left out
        QCOMPARE(set.value(0, "DocName").toString(), QString("دكتر الف"));
        QCOMPARE(set.value(0, "par_shodeh").toLongLong(), 1000);
        QCOMPARE(set.value(0, "barghasht").toLongLong(), 50);
    }
};

CLINIC_TEST_MAIN(TestDaily)
#include "tst_daily.moc"

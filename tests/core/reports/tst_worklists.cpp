// Work by service and by operator, the service statistics, and the referrer and
// debtor lists.
#include "clinicfixture.h"
#include "core/database/dataset.h"
#include "core/print/document.h"
#include "core/print/rows.h"
#include "core/reports/moto.h"
#include "core/reports/worklists.h"
#include "clinictest.h"
#include "testdb.h"
#include "testmain.h"

using namespace worklists;

// Every slot reads the same clinic data, loaded once in initTestCase, through one shared data set;
// after rows() the set still holds that statement's records, so slots read further values from set
// directly.
class TestWorkLists : public ClinicTest {
    Q_OBJECT
    DataSet set;

    // Opens the statement on the shared set and returns one pipe-joined string per record, with
    // cells in the order of columns; an empty columns list turns every record into an empty
    // string, which callers use only to load the set.
    QStringList rows(const reports::Statement &s, const QStringList &columns) {
        set.open(s.sql, s.params);
        QStringList out;
        for (int r = 0; r < set.recordCount(); ++r) {
            QStringList cells;
            for (const QString &c : columns) cells << set.value(r, c).toString();
            out << cells.join('|');
        }
        return out;
    }

private slots:
    void initTestCase() {
        openClinic(addClinic);
        // Operators 2 and 3 get names, payments go to visits 101, 201 and 102, and visit 101 gets
        // two discounts, the second dated 03/07/01 so that it falls outside the debtor period.
        const QStringList sql = {
            "INSERT INTO opr (code, name, family, active) VALUES (2, 'سارا', 'احمدي', 1), (3, 'رضا', 'نوري', 1)",
            "INSERT INTO d_pardakht (rid, pardate, par_shodeh, barghasht) VALUES (101, '03/05/10', 30000, 5000), "
            "(201, '03/05/12', 200000, NULL), (102, '03/05/20', 10000, 0)",
            "INSERT INTO d_takhfifb (rid, Tdate, mablagh) VALUES (101, '03/05/10', 10000), (101, '03/07/01', 35000)",
        };
        for (const QString &s : sql) db::exec(d, s);
        // Must be bound before any slot calls rows(), since rows() opens every statement on this
        // set.
        set.setDatabase(d);
    }
    void cleanupTestCase() {
        // The set is closed and detached from the connection before the clinic is closed.
        set.close();
        set.setDatabase(QSqlDatabase());
        closeClinic();
    }

    void servicePerformance() {
        const reports::Window all = win("03/05/01", "03/06/30");
        QCOMPARE(rows(serviceCount(all, "date_moalejeh"), {"count"}).size(), 1);
        // The count is read by position, so the test does not rest on the name of the count
        // column.
        QCOMPARE(set.value(0, set.fieldName(0)).toInt(), 4);
        QCOMPARE(rows(serviceGroups(all, "date_moalejeh"), {"tservice"}), QStringList{"57"});
        QCOMPARE(set.value(0, "sumtarefeh").toDouble(), 300000.0);  // the patients' shares
        QCOMPARE(rows(serviceEvents(all, "date_moalejeh", 57, QVariant()), {"rid"}), QStringList({"101", "201", "102", "301"}));
        QCOMPARE(rows(serviceEvents(all, "date_moalejeh", QVariant(), 11), {"rid", "sf_name"}), QStringList({"201|ترميم", "301|ترميم"}));
        QCOMPARE(rows(serviceEvents(win("03/05/11", "03/05/11"), "sdate", QVariant(), QVariant()), {"rid"}), QStringList{"201"});
        // A window without events still yields one row, with a count of 0.
        QCOMPARE(rows(serviceCount(win("01/01/01", "01/01/02"), "sdate"), {"x"}).size(), 1);
        QCOMPARE(set.value(0, set.fieldName(0)).toInt(), 0);
    }

    // Percentages: "%" and the whole quotient; operators without an opr row count in the
    // total only.
    void operatorPerformance() {
        const reports::Window w = win("03/05/10", "03/06/05");
        // Loads the total alone; operators() below is given this total, 4, as its divisor.
        rows(operatorTotal(w), {});
        QCOMPARE(set.value(0, set.fieldName(0)).toInt(), 4);
        // Operator 2 has 2 of the 4 events (%50) and operator 3 has 1 (%25).
        QCOMPARE(rows(operators(w, 4), {"opr", "o_name", "t_opr", "darsad_opr"}),
                 QStringList({"2|سارا احمدي|2|%50", "3|رضا نوري|1|%25"}));
        // 2 of a total of 3 is 66.6..., shown as %66 because only the whole part of the quotient
        // is kept.
        QCOMPARE(rows(operatorCount(w, 2, 3), {"t_opr", "d_opr"}), QStringList{"2|%66"});
        QCOMPARE(rows(operatorEvents(w, 3), {"RID", "n_bimar", "Org_name"}), QStringList{"102|علي رضايي|تامين"});
        // Time bounds narrow the one-day window to events between 08:00 and 10:00.
        rows(operatorTotal(win("03/05/10", "03/05/10", "08:00", "10:00")), {});
        QCOMPARE(set.value(0, set.fieldName(0)).toInt(), 1);
    }

    void statisticsCounts() {
        QCOMPARE(rows(statistics("03/05/01", "03/06/30", {}, QVariant()), {"service", "name", "c"}),
                 QStringList({"10|جرمگيري|2", "11|ترميم|3"}));
        QCOMPARE(rows(statistics("03/05/01", "03/06/30", {"11"}, 1), {"service", "c"}), QStringList{"11|2"});
        QCOMPARE(rows(statisticsServices(""), {"code"}), QStringList({"11", "10"}));
        QCOMPARE(rows(statisticsServices("ترم"), {"code"}), QStringList{"11"});
        // A typed % matches no service, so it is searched as plain text rather than as a wildcard.
        QCOMPARE(rows(statisticsServices("%"), {"code"}), QStringList{});
        print::Layout l = statisticsLayout();
        // Reopens the statistics so the set holds them for printing; the printed total is 2 + 3 =
        // 5.
        rows(statistics("03/05/01", "03/06/30", {}, QVariant()), {});
        const QString text = print::toText(print::paginate(l, print::DataSetRows(set), {"1403/01/01", "10:00"}));
        QVERIFY2(text.contains("تعداد سرويس ها : | 5"), qPrintable(text));
        QVERIFY(text.contains("هوالشافي"));
    }

    void referrers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("visits");
        QTest::newRow("contained anywhere") << "كريمي" << QStringList{"101", "201"};
        QTest::newRow("empty: every referrer") << "" << QStringList{"101", "201"};
        QTest::newRow("a typed % is plain") << "%" << QStringList{};
        QTest::newRow("one") << " آقا " << QStringList{"101"};
    }
    void referrers() {
        QFETCH(QString, text);
        QFETCH(QStringList, visits);
        QCOMPARE(rows(moto::referrers("03/05/01", "03/05/31", text), {"RID2"}), visits);
    }

    // Visit 101: shares 80000, paid 30000 less 5000 back, discount 10000: debt 45000.
    // Visit 201 paid more than its shares; visit 102 was treated after the period.
    void debtors() {
        // The 35000 discount dated 03/07/01 lies after the period and is not subtracted.
        QCOMPARE(rows(moto::debtors("03/05/01", "03/05/31"), {"rid", "s_sahmp", "s_par", "s_bar", "khales", "s_takh", "bedeh", "N_BIMAR"}),
                 QStringList{"101|80000|30000|5000|25000|10000|45000|علي رضايي"});
        print::Layout l = moto::debtorLayout();
        // Prints the debtor rows still held by the set from the call above, so the grand total
        // equals the single debt.
        const QString text = print::toText(print::paginate(l, print::DataSetRows(set), {"1403/01/01", "10:00"}));
        QVERIFY2(text.contains("جمع كل : | 45000"), qPrintable(text));
    }
};

CLINIC_TEST_MAIN(TestWorkLists)
#include "tst_worklists.moc"

// The general report: the optional filters as rows and the text naming them.
#include "clinicfixture.h"
#include "core/database/dataset.h"
#include "core/print/document.h"
#include "core/print/rows.h"
#include "core/reports/general.h"
#include "clinictest.h"
#include "testdb.h"
#include "testmain.h"

// Registers general::Filter so a whole filter can travel in one QFETCH cell.
Q_DECLARE_METATYPE(general::Filter)

class TestGeneral : public ClinicTest {
    Q_OBJECT

    // The visits of the report's rows, in its order.
    QStringList ridsOf(const general::Run &run) {
        // Runs the built statement on the fixture connection and returns the rid of each row in
        // the report's order.
        DataSet set;
        set.setDatabase(d);
        set.open(run.statement.sql, run.statement.params);
        QStringList got;
        for (int r = 0; r < set.recordCount(); ++r) got << set.value(r, "rid").toString();
        return got;
    }

private slots:
    void initTestCase() { openClinic(addClinic); }
    void cleanupTestCase() { closeClinic(); }

    void filters_data() {
        QTest::addColumn<general::Filter>("f");
        QTest::addColumn<QStringList>("rids");
        QTest::addColumn<QString>("text");
        // e is the empty date mask, meaning no date bound on that side.
        const QString e = "  /  /  ";
        QTest::newRow("no filter, repeat admission once") << general::Filter{e, e} << QStringList{"101", "201", "102", "301"} << "";
        QTest::newRow("only an end date") << general::Filter{e, "03/05/10"} << QStringList{"101"} << " تا تاريخ 03/05/10";
        // The end date is dropped, and the filter text names only the start.
        QTest::newRow("end before start: open") << general::Filter{"03/06/01", "03/01/01"} << QStringList{"102", "301"} << " از تاريخ 03/06/01";
        QTest::newRow("ages") << general::Filter{e, e, "20", "28"} << QStringList{"201"} << " سن از 20 سن تا 28";
        QTest::newRow("doctor with its name") << general::Filter{e, e, "", "", "2", "دكتر ب"} << QStringList{"102", "301"} << " پزشك دكتر ب";
        // A doctor code without a name neither filters the rows nor adds text: all four visits are
        // listed.
        QTest::newRow("doctor code without a name") << general::Filter{e, e, "", "", "2", ""} << QStringList{"101", "201", "102", "301"} << "";
        // The duplicated insurer code still lists 101 and 102 once each, while the text repeats
        // the name as given, joined with "، ".
        QTest::newRow("insurers, one twice") << general::Filter{e, e, "", "", "", "", "", "", {"7", "7"}, {"تامين", "تامين"}}
                                             << QStringList{"101", "102"} << " بيمه تامين، تامين";
        QTest::newRow("services and a group")
            << general::Filter{e, e, "", "", "", "", "57", "دندانپزشكي", {}, {}, {"11"}, {"ترميم"}} << QStringList{"201", "301"}
            << " گروه دندانپزشكي سرويس ترميم";
    }
    void filters() {
        QFETCH(general::Filter, f);
        QFETCH(QStringList, rids);
        QFETCH(QString, text);
        const general::Run run = general::build(f);
        QCOMPARE(ridsOf(run), rids);
        QCOMPARE(run.filterText, text);
    }

    // A dated window lists its events in recording order, ties on a date kept in that
    // order, and never an event without a date; the whole list still holds it.
    void windowInRecordingOrder_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("rids");
        const QString e = "  /  /  ";
        QTest::newRow("both dates") << "03/05/10" << "03/06/05" << QStringList{"101", "201", "102", "301", "102", "201"};
        QTest::newRow("one day, a tie") << "03/06/05" << "03/06/05" << QStringList{"102", "301", "102"};
        QTest::newRow("only a start") << "03/05/11" << e << QStringList{"201", "102", "301", "102"};
        // Without dates the event whose Sdate is NULL is listed, last in recording order. No dated
        // window above returns it.
        QTest::newRow("no date") << e << e << QStringList{"101", "201", "102", "301", "102", "201", "101"};
        QTest::newRow("nothing in the window") << "04/01/01" << "04/01/02" << QStringList{};
    }
    void windowInRecordingOrder() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, rids);
        db::Transaction tx(d);  // rolled back: the fixture stays as it is
        db::exec(d, "INSERT INTO d_Events (Rid, PID, Dcode, Service, Tservice, Sdate, Tarefeh) VALUES "
                    "(102, 1, 2, 10, 57, '03/06/05', 5000), (201, 2, 1, 11, 57, '03/05/10', 6000), "
                    "(101, 1, 1, 10, 57, NULL, 7000)");
        const general::Run run = general::build({from, to});
        QCOMPARE(ridsOf(run), rids);
    }

    // Amounts print in whole rials and the sums add the printed values.
    void printsWholeRials() {
        print::Layout l = general::layout();
        // The amounts round half to even: 17501.5 becomes 17502 and 10.4 becomes 10. For sahmp,
        // 1.5 becomes 2 and 2.5 becomes 2, and the NULL sahmins adds nothing.
        const print::MapRows rows(QList<QVariantMap>{
            {{"sf_name", "الف"}, {"doctormablagh", 17501.5}, {"sahmins", 0.5}, {"sahmp", 1.5}, {"tarefeh", 100}},
            {{"sf_name", "ب"}, {"doctormablagh", 10.4}, {"sahmins", QVariant()}, {"sahmp", 2.5}, {"tarefeh", 200}}});
        const QString text = print::toText(print::paginate(l, rows, {"1403/01/01", "10:00"}));
        QVERIFY2(!text.contains("17501.5") && !text.contains(".5") && !text.contains(".4"), qPrintable(text));
        QVERIFY2(text.contains("17502") && text.contains("17512"), qPrintable(text));  // 17502 + 10
        QVERIFY2(text.contains("| 0 | 4 | 300"), qPrintable(text));  // 0 + nothing, 2 + 2, 100 + 200
    }
};

CLINIC_TEST_MAIN(TestGeneral)
#include "tst_general.moc"

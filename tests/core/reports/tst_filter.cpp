// The report conditions run against real rows: which events a date window, a list
// and an equality select, on both databases.
#include "core/database/db.h"
#include "core/reports/filter.h"
#include "core/reports/totals.h"
#include "core/database/dataset.h"
#include "testdb.h"
#include "testmain.h"

using namespace reports;

// Runs the reports::Where conditions against rows of d_Events in a clinic opened by TestDatabase,
// checking which rows each date window, list or equality selects.
class TestFilter : public QObject {
    Q_OBJECT
    TestDatabase tdb;
    // The connection is opened once in initTestCase and shared by every slot. Rows inserted by one
    // slot stay for the later ones, and listsAndEquality adds its own on distinct dates.
    QSqlDatabase d;

    // The rows the condition selects, by Tozih, in date and time order.
    QStringList select(const Where &w) {
        // Only the condition text is spliced into the statement; its values travel as bound
        // parameters from w.params(). Ordering by row returns insertion order, which initTestCase
        // made date-then-time order.
        QSqlQuery q = db::exec(d, "SELECT Tozih FROM d_Events WHERE " + w.sql() + " ORDER BY row", w.params());
        QStringList out;
        while (q.next()) out << q.value(0).toString();
        return out;
    }

private slots:
    void initTestCase() {
        d = tdb.openClinic();
        // Tozih names each row: date-time.
        const char *rows[][3] = {
            {"85/02/01", "09:00", "a"}, {"85/02/10", "07:59", "b"}, {"85/02/10", "08:00", "c"},
            {"85/03/01", "07:59", "d"}, {"85/03/01", "08:00", "e"}, {"85/03/01", "12:00", "f"},
            {"85/03/01", "12:01", "g"}, {"85/03/02", "00:00", "h"}, {"85/03/02", nullptr, "i"},
            {"85/03/03", "18:00", "j"}, {"85/03/03", "18:01", "k"}, {"85/04/01", "10:00", "l"},
            {nullptr, "10:00", "m"},
        };
        // A null pointer in the table becomes an invalid QVariant, so row i is stored with a NULL
        // time and row m with a NULL date.
        for (const auto &r : rows)
            db::exec(d, "INSERT INTO d_Events (date_moalejeh, stime, Tozih, Dcode, Service) VALUES (:d, :t, :n, 1, 5)",
                     {{"d", r[0] ? QVariant(QString(r[0])) : QVariant()},
                      {"t", r[1] ? QVariant(QString(r[1])) : QVariant()},
                      {"n", QString(r[2])}});
    }

    void window_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("t1");
        QTest::addColumn<QString>("t2");
        QTest::addColumn<QString>("rows");
        // The masks "  :  " mean no time. Both whole days are taken, including i with its NULL
        // time; m, with no date, never matches any window.
        QTest::newRow("dates only") << "85/03/01" << "85/03/02" << "  :  " << "  :  " << "d e f g h i";
        // The end is dropped, so the window runs from 85/03/01 onward and reaches l on 85/04/01.
        QTest::newRow("end before start: open to the future")
            << "85/03/01" << "85/02/10" << "  :  " << "  :  " << "d e f g h i j k l";
        QTest::newRow("one day with times, both ends included")
            << "85/03/01" << "85/03/01" << "08:00" << "12:00" << "e f";
        // d at 07:59 on the first day is out and k at 18:01 on the last day is out. All of the
        // middle day is in, NULL time included.
        QTest::newRow("three days: times bound the first and last only")
            << "85/03/01" << "85/03/03" << "08:00" << "18:00" << "e f g h i j";
        QTest::newRow("start after end with times")
            << "85/03/03" << "85/03/01" << "18:00" << "08:00" << "d e j k";
        // On a single day an end time earlier than the start time leaves an empty range.
        QTest::newRow("end time before start time on one day") << "85/03/01" << "85/03/01" << "12:00" << "08:00" << "";
        // Empty strings act like the blank masks, so both rows of 85/02/10 are kept.
        QTest::newRow("blank times are no times") << "85/02/10" << "85/02/10" << "" << "" << "b c";
    }
    void window() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, t1);
        QFETCH(QString, t2);
        QFETCH(QString, rows);
        Where w;
        w.window({from, to, t1, t2}, "date_moalejeh", "stime");
        QCOMPARE(select(w).join(' '), rows);
    }

    void problems_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("t1");
        QTest::addColumn<QString>("t2");
        QTest::addColumn<int>("problem");
        // "  /  /  " is the empty date mask. A missing date on either side gives NoDates; a lone
        // start or end time names the other time as missing.
        QTest::newRow("no start date") << "  /  /  " << "85/03/01" << "  :  " << "  :  " << int(WindowProblem::NoDates);
        QTest::newRow("no end date") << "85/03/01" << "" << "  :  " << "  :  " << int(WindowProblem::NoDates);
        QTest::newRow("start time alone") << "85/03/01" << "85/03/01" << "08:00" << "  :  " << int(WindowProblem::NoEndTime);
        QTest::newRow("end time alone") << "85/03/01" << "85/03/01" << "  :  " << "08:00" << int(WindowProblem::NoStartTime);
        QTest::newRow("complete") << "85/03/01" << "85/03/01" << "08:00" << "09:00" << int(WindowProblem::None);
    }
    void problems() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, t1);
        QFETCH(QString, t2);
        QFETCH(int, problem);
        const Window win{from, to, t1, t2};
        QCOMPARE(int(checkWindow(win)), problem);
        // An incomplete window must make window() throw std::invalid_argument instead of building
        // a condition, and every problem has a non-empty message to show.
        if (problem != int(WindowProblem::None)) {
            Where w;
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, w.window(win, "date_moalejeh", "stime"));
            QVERIFY(!message(WindowProblem(problem)).isEmpty());
        }
    }

    void listsAndEquality() {
        db::exec(d, "INSERT INTO d_Events (date_moalejeh, Tozih, Dcode, Service) VALUES "
                    "('90/01/01', 'x', 2, 6), ('90/01/01', 'y', 3, 7), ('90/01/01', 'z', 3, 8)");
        Where w;
        // The duplicated "8" in the list still matches z only once. x with service 6 is kept and y
        // with service 7 is not.
        w.between("e.date_moalejeh", "90/01/01", "90/01/01").inList("e.Service", QStringList{"6", "8", "8"});
        QSqlQuery q = db::exec(d, "SELECT e.Tozih FROM d_Events e WHERE " + w.sql() + " ORDER BY e.row", w.params());
        QStringList got;
        while (q.next()) got << q.value(0).toString();
        QCOMPARE(got, QStringList({"x", "z"}));

        Where none;
        // An empty list and a null value add no condition at all. The empty Where still yields "1
        // = 1", so it can follow WHERE unchanged.
        none.inList("e.Service", QStringList{}).equals("e.Dcode", QVariant());
        QVERIFY(none.isEmpty());
        QCOMPARE(none.sql(), QString("1 = 1"));

        Where one;
        // select() reads d_Events without an alias, so these column names are left unqualified.
        one.between("date_moalejeh", "90/01/01", "90/01/01").equals("Dcode", 3);
        QCOMPARE(select(one), QStringList({"y", "z"}));
    }

    void columnsFromTheFixedListOnly() {
        Where w;
        // Column names are checked against a fixed list and anything else throws. The list also
        // accepts a table prefix written in a different case.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, w.equals("name; drop table bimar", 1));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, w.inList("x.y.dcode", QStringList{"1"}));
        QVERIFY(isKnownColumn("d_Events.DATE_MOALEJEH"));
        QVERIFY(!isKnownColumn("1x.dcode"));
    }

    void totals_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("rounded");
        // roundHalfEven sends exact halves to the even neighbour: 2.5 → 2, 3.5 → 4, −2.5 → −2. The
        // value 123456789012.5 checks this beyond the range of a 32-bit int.
        QTest::newRow("half down to even") << 2.5 << qint64(2);
        QTest::newRow("half up to even") << 3.5 << qint64(4);
        QTest::newRow("negative half") << -2.5 << qint64(-2);
        QTest::newRow("below half") << 10.49 << qint64(10);
        QTest::newRow("large") << 123456789012.5 << qint64(123456789012);
    }
    void totals() {
        QFETCH(double, value);
        QFETCH(qint64, rounded);
        QCOMPARE(roundHalfEven(value), rounded);
    }

    void columnTotalRoundsEachRow() {
        DataSet set;
        set.setDatabase(d);
        set.open("SELECT 0.5 AS v UNION ALL SELECT 1.5 UNION ALL SELECT 2.5 UNION ALL SELECT NULL");
        // 0 + 2 + 2: each value rounded before it is added (a rounded sum would give 4.5 -> 4 too,
        // so add a row where the two differ).
        QCOMPARE(columnTotal(set, "v"), qint64(4));
        // Each 0.5 rounds to 0, giving 0, while rounding the sum 1.5 would give 2.
        set.open("SELECT 0.5 AS v UNION ALL SELECT 0.5 UNION ALL SELECT 0.5");
        QCOMPARE(columnTotal(set, "v"), qint64(0));
        // A column the data set lacks totals 0 instead of failing.
        QCOMPARE(columnTotal(set, "missing"), qint64(0));
    }
};

CLINIC_TEST_MAIN(TestFilter)
#include "tst_filter.moc"

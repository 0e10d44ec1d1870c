// A data set read as needed behaves, for the code that walks it, as one read whole:
// only a grid over it sees the rows arrive as it scrolls.
#include "core/database/dataset.h"
#include "core/database/db.h"
#include "testdb.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TestDataSet : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;
    QSqlDatabase d;
    static constexpr int kRows = 1000;

    void openAsNeeded(DataSet &set) {
        set.setDatabase(d);
        set.open(QStringLiteral("SELECT n, label FROM numbers ORDER BY n"), {}, DataSet::Fetch::AsNeeded);
    }

private slots:
    void initTestCase() {
        t = std::make_unique<TestDatabase>();
        d = t->connect(QStringLiteral("dataset"));
        db::exec(d, QStringLiteral("CREATE TABLE numbers (n INTEGER, label VARCHAR(20))"));
        db::exec(d, QStringLiteral("CREATE INDEX numbers_n ON numbers (n)"));
        db::Transaction tx(d);
        for (int i = 0; i < kRows; ++i)
            db::exec(d, QStringLiteral("INSERT INTO numbers (n, label) VALUES (:n, :l)"),
                     {{QStringLiteral("n"), i}, {QStringLiteral("l"), QStringLiteral("row %1").arg(i)}});
        tx.commit();
        db::exec(d, QStringLiteral("ANALYZE"));
    }
    void cleanupTestCase() {
        d = {};
        t.reset();
    }

    void firstRowsAtOnceTheRestWhenAsked() {
        DataSet set;
        openAsNeeded(set);
        QVERIFY(set.rowCount() > 0);
        QVERIFY2(set.rowCount() < kRows, "a grid sees only the first rows at once");
        QCOMPARE(set.recNo(), 0);
        QCOMPARE(set.value(kRows - 1, QStringLiteral("n")).toInt(), kRows - 1);
        QCOMPARE(set.recordCount(), kRows);
        QVERIFY(!set.value(kRows, QStringLiteral("n")).isValid());
    }

    void walkingVisitsEveryRow() {
        DataSet set;
        openAsNeeded(set);
        int seen = 0;
        for (set.first(); !set.eof(); set.next()) {
            QCOMPARE(set.field(QStringLiteral("n")).toInt(), seen);
            ++seen;
        }
        QCOMPARE(seen, kRows);

        DataSet other;
        openAsNeeded(other);
        other.last();
        QCOMPARE(other.field(QStringLiteral("label")).toString(), QStringLiteral("row %1").arg(kRows - 1));
    }

    void locateAndRefreshReachPastTheFirstRows() {
        DataSet set;
        openAsNeeded(set);
        QVERIFY(set.locate(QStringLiteral("label"), QStringLiteral("row 900")));
        QCOMPARE(set.recNo(), 900);
        set.refresh();
        QCOMPARE(set.recNo(), 900);
        QCOMPARE(set.field(QStringLiteral("n")).toInt(), 900);
        QVERIFY(!set.locate(QStringLiteral("label"), QStringLiteral("row 5000")));
    }

    // A set read as needed keeps no statement unfinished once the program waits for
    // the user again or writes: the rows read stay, and reading on starts afresh.
    void unfinishedReadEndsWhenTheProgramWaits_data() {
        QTest::addColumn<QString>("between");
        QTest::newRow("the user's turn") << "idle";
        QTest::newRow("another statement on the connection") << "statement";
        QTest::newRow("a write on the connection") << "write";
    }
    void unfinishedReadEndsWhenTheProgramWaits() {
        QFETCH(QString, between);
        DataSet set;
        openAsNeeded(set);
        QCOMPARE(set.isReading(), !t->postgres());
        const int shown = set.rowCount();
        QVERIFY(set.locate(QStringLiteral("n"), 10));
        if (between == QLatin1String("idle")) {
            QCoreApplication::processEvents();
            QVERIFY(!set.isReading());
        } else if (between == QLatin1String("statement")) {
            QCOMPARE(db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM numbers")).toInt(), kRows);
        } else {
            db::exec(d, QStringLiteral("UPDATE numbers SET label = label WHERE n = 0"));
            QVERIFY(!set.isReading());
        }
        QCOMPARE(set.rowCount(), shown);
        QCOMPARE(set.recNo(), 10);
        // Reading on gives every row once, in order.
        int seen = 0;
        for (; set.value(seen, QStringLiteral("n")).isValid(); ++seen)
            QCOMPARE(set.value(seen, QStringLiteral("n")).toInt(), seen);
        QCOMPARE(seen, kRows);
        QCOMPARE(set.recordCount(), kRows);
        QVERIFY(!set.isReading());
    }

    // A list left half read while another workstation admits: this connection sees
    // the new row, writes, and (SQLite) backs up.
    void halfReadListHoldsNothing() {
        DataSet set;
        openAsNeeded(set);
        QSqlDatabase other = t->connect(QStringLiteral("dataset_other"));
        db::exec(other, QStringLiteral("INSERT INTO numbers (n, label) VALUES (5000, 'other')"));
        QCoreApplication::processEvents();  // the user's next action
        QCOMPARE(db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM numbers")).toInt(), kRows + 1);
        openAsNeeded(set);
        db::inTransaction(d, [&] { db::exec(d, QStringLiteral("INSERT INTO numbers (n, label) VALUES (5001, 'this')")); });
        if (!t->postgres()) {
            openAsNeeded(set);
            const QString file = QDir(t->folder()).filePath(QStringLiteral("copy.db"));
            db::exec(d, QStringLiteral("VACUUM INTO :file"), {{QStringLiteral("file"), file}});
            QVERIFY(QFile::exists(file));
        }
        db::exec(d, QStringLiteral("DELETE FROM numbers WHERE n >= 5000"));
        // Reading on runs the statement afresh after the write.
        QCOMPARE(set.recordCount(), kRows);
    }

    void writesWhileASetIsOpen() {
        // A set left half read does not stop the same connection from writing.
        DataSet set;
        openAsNeeded(set);
        db::inTransaction(d, [&] { db::exec(d, QStringLiteral("UPDATE numbers SET label = 'x' WHERE n = 1")); });
        QCOMPARE(db::scalar(d, QStringLiteral("SELECT label FROM numbers WHERE n = 1")).toString(), QStringLiteral("x"));
        db::exec(d, QStringLiteral("UPDATE numbers SET label = 'row 1' WHERE n = 1"));
        QCOMPARE(set.recordCount(), kRows);
    }

    // A list read as needed gives the rows of the same statement read whole, in its
    // order, whatever its form, also when reading on after the statement was finished
    // and after a write in between.
    void asNeededGivesTheRowsReadWhole_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<bool>("writeBetween");
        const QVariantMap none;
        QTest::newRow("ordered") << "SELECT n, label FROM numbers ORDER BY n" << none << false;
        QTest::newRow("descending, bound values, a write between")
            << "SELECT label, n FROM numbers WHERE n >= :lo AND label <> :skip ORDER BY n DESC"
            << QVariantMap{{QStringLiteral("lo"), 3}, {QStringLiteral("skip"), QStringLiteral("row 7")}} << true;
        QTest::newRow("values named as a page's")
            << "SELECT n FROM numbers WHERE n >= :page_rows AND n < :page_start ORDER BY n"
            << QVariantMap{{QStringLiteral("page_rows"), 2}, {QStringLiteral("page_start"), 900}} << false;
        QTest::newRow("common table, two columns of one name")
            << "WITH t AS (SELECT n, label FROM numbers WHERE n % 2 = 0) SELECT a.n, b.n, a.label FROM t a "
               "JOIN t b ON b.n = a.n ORDER BY a.n"
            << none << false;
        QTest::newRow("union, ordered by position")
            << "SELECT n, label FROM numbers WHERE n < 400 UNION ALL SELECT n + 1000, label FROM numbers "
               "WHERE n >= 600 ORDER BY 1 DESC"
            << none << true;
        QTest::newRow("own limit, a comment at the end")
            << "SELECT n FROM numbers ORDER BY n LIMIT 700 OFFSET 5 -- the first ones" << none << false;
        QTest::newRow("unordered, closed by a semicolon") << "SELECT n, label FROM numbers WHERE n > 10;" << none << true;
    }
    void asNeededGivesTheRowsReadWhole() {
        QFETCH(QString, sql);
        QFETCH(QVariantMap, params);
        QFETCH(bool, writeBetween);
        const auto rowsOf = [](DataSet &set) {
            QList<QVariantList> rows;
            for (set.first(); !set.eof(); set.next()) {
                QVariantList row;
                for (int c = 0; c < set.columnCount(); ++c) row << set.value(set.recNo(), set.fieldName(c)).toString();
                rows << row;
            }
            return rows;
        };
        DataSet whole;
        whole.setDatabase(d);
        whole.open(sql, params);
        const QList<QVariantList> expected = rowsOf(whole);
        QVERIFY(expected.size() > 300);

        DataSet set;
        set.setDatabase(d);
        set.open(sql, params, DataSet::Fetch::AsNeeded);
        QCOMPARE(set.columnCount(), whole.columnCount());
        for (int c = 0; c < set.columnCount(); ++c) QCOMPARE(set.fieldName(c), whole.fieldName(c));
        QVERIFY(set.value(299, set.fieldName(0)).isValid());  // past the first screen
        set.finishReading();
        if (writeBetween) db::exec(d, QStringLiteral("UPDATE numbers SET label = label WHERE n = 0"));
        QCOMPARE(rowsOf(set), expected);
        QCOMPARE(set.recordCount(), int(expected.size()));
    }

    // Opening as needed computes the first rows only: a row far down that the
    // database cannot compute does not stop the list from showing.
    void openingAsNeededComputesOnlyTheFirstRows() {
        DataSet set;
        set.setDatabase(d);
        set.open(QStringLiteral("SELECT n, 1000 / (999 - n) AS q FROM numbers ORDER BY n"), {}, DataSet::Fetch::AsNeeded);
        QVERIFY(set.rowCount() > 0);
        QVERIFY(set.rowCount() < kRows);
        QCOMPARE(set.field(QStringLiteral("n")).toInt(), 0);
        QCOMPARE(set.value(1, QStringLiteral("q")).toInt(), 1000 / 998);
    }
};

CLINIC_TEST_MAIN(TestDataSet)
#include "tst_dataset.moc"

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
        db::Transaction tx(d);
        for (int i = 0; i < kRows; ++i)
            db::exec(d, QStringLiteral("INSERT INTO numbers (n, label) VALUES (:n, :l)"),
                     {{QStringLiteral("n"), i}, {QStringLiteral("l"), QStringLiteral("row %1").arg(i)}});
        tx.commit();
    }
    void cleanupTestCase() {
        d = {};
        t.reset();
    }

    void firstRowsAtOnceTheRestWhenAsked() {
        DataSet set;
        openAsNeeded(set);
        QVERIFY(set.rowCount() > 0);
        // SQLite steps through the result as rows are read; PostgreSQL hands the whole
        // result over at once, and the set then reads each row only when it is asked for.
        if (!t->postgres()) QVERIFY2(set.rowCount() < kRows, "a grid sees only the first rows at once");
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
        // SQLite reads on afresh after the write; PostgreSQL's set holds the whole
        // result as it was when opened (with the other workstation's row).
        QCOMPARE(set.recordCount(), t->postgres() ? kRows + 1 : kRows);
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
};

CLINIC_TEST_MAIN(TestDataSet)
#include "tst_dataset.moc"

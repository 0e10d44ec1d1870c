// A data set read as needed behaves, for the code that walks it, as one read whole:
// only a grid over it sees the rows arrive as it scrolls.
#include "core/database/dataset.h"
#include "core/database/db.h"
#include "testdb.h"
#include "testmain.h"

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
        // result over at once, and the model then reads each row only when it is shown.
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

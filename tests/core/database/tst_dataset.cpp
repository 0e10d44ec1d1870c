// A data set read as needed behaves, for the code that walks it, as one read whole:
// only a grid over it sees the rows arrive as it scrolls.
#include "core/database/dataset.h"
#include "core/database/db.h"
#include "core/database/readwatch.h"
#include "databaseaway.h"
#include "testdb.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScopeGuard>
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
        // g: a few values, each for many rows, and NULL for two rows in three, so that
        // pages of a list ordered by it begin and end inside runs of NULL.
        db::exec(d, QStringLiteral("CREATE TABLE numbers (n INTEGER, label VARCHAR(20), g INTEGER)"));
        db::exec(d, QStringLiteral("CREATE INDEX numbers_n ON numbers (n)"));
        db::Transaction tx(d);
        for (int i = 0; i < kRows; ++i)
            db::exec(d, QStringLiteral("INSERT INTO numbers (n, label, g) VALUES (:n, :l, :g)"),
                     {{QStringLiteral("n"), i},
                      {QStringLiteral("l"), QStringLiteral("row %1").arg(i)},
                      {QStringLiteral("g"), i % 3 == 0 ? QVariant(i % 7) : QVariant(QMetaType(QMetaType::Int))}});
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

    // A set read as needed keeps no statement unfinished: between two pages the
    // connection runs other statements, writes and waits for the user, and reading on
    // gives every row once, in order.
    void readingOnAfterOtherWork_data() {
        QTest::addColumn<QString>("between");
        QTest::newRow("the user's turn") << "idle";
        QTest::newRow("another statement on the connection") << "statement";
        QTest::newRow("a write on the connection") << "write";
    }
    void readingOnAfterOtherWork() {
        QFETCH(QString, between);
        DataSet set;
        openAsNeeded(set);
        QVERIFY(set.isPaged());
        const int shown = set.rowCount();
        QVERIFY(set.locate(QStringLiteral("n"), 10));
        if (between == QLatin1String("idle")) {
            QCoreApplication::processEvents();
        } else if (between == QLatin1String("statement")) {
            QCOMPARE(db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM numbers")).toInt(), kRows);
        } else {
            db::exec(d, QStringLiteral("UPDATE numbers SET label = label WHERE n = 0"));
        }
        QCOMPARE(set.rowCount(), shown);
        QCOMPARE(set.recNo(), 10);
        int seen = 0;
        for (; set.value(seen, QStringLiteral("n")).isValid(); ++seen)
            QCOMPARE(set.value(seen, QStringLiteral("n")).toInt(), seen);
        QCOMPARE(seen, kRows);
        QCOMPARE(set.recordCount(), kRows);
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
        QTest::addColumn<bool>("paged");
        const QVariantMap none;
        QTest::newRow("ordered") << "SELECT n, label FROM numbers ORDER BY n" << none << false << true;
        QTest::newRow("descending, bound values, a write between")
            << "SELECT label, n FROM numbers WHERE n >= :lo AND label <> :skip ORDER BY n DESC"
            << QVariantMap{{QStringLiteral("lo"), 3}, {QStringLiteral("skip"), QStringLiteral("row 7")}} << true << true;
        QTest::newRow("values named as a page's")
            << "SELECT n FROM numbers WHERE n >= :page_rows AND n < :page_start ORDER BY n"
            << QVariantMap{{QStringLiteral("page_rows"), 2}, {QStringLiteral("page_start"), 900}} << false << true;
        QTest::newRow("common table, two columns of one name")
            << "WITH t AS (SELECT n, label FROM numbers WHERE n % 2 = 0) SELECT a.n, b.n, a.label FROM t a "
               "JOIN t b ON b.n = a.n ORDER BY a.n"
            << none << false << true;
        QTest::newRow("keys of both directions with NULLs, the first no column of the list")
            << "SELECT label FROM numbers ORDER BY g DESC, n" << none << true << true;
        QTest::newRow("NULL first said, qualified keys, a condition of its own")
            << "SELECT x.n, x.g FROM numbers x WHERE x.n >= :lo ORDER BY x.g NULLS FIRST, x.n DESC"
            << QVariantMap{{QStringLiteral("lo"), 0}} << false << true;
        QTest::newRow("NULL last said, no condition")
            << "SELECT n, g FROM numbers ORDER BY g ASC NULLS LAST, n" << none << false << true;
        QTest::newRow("by a column's name and by its position")
            << "SELECT n AS num, g AS grp, label FROM numbers ORDER BY grp DESC NULLS LAST, 1" << none << false << true;
        QTest::newRow("by an expression, comments")
            << "SELECT n, label /* both */ FROM numbers -- all\nORDER BY n % 10, n DESC -- tens" << none << true << true;
        QTest::newRow("union, ordered by position")
            << "SELECT n, label FROM numbers WHERE n < 400 UNION ALL SELECT n + 1000, label FROM numbers "
               "WHERE n >= 600 ORDER BY 1 DESC"
            << none << true << false;
        QTest::newRow("own limit, a comment at the end")
            << "SELECT n FROM numbers ORDER BY n LIMIT 700 OFFSET 5 -- the first ones" << none << false << false;
        QTest::newRow("grouped") << "SELECT n % 500 AS m, COUNT(*) AS c FROM numbers GROUP BY n % 500 ORDER BY 1"
                                 << none << false << false;
        QTest::newRow("unordered, closed by a semicolon")
            << "SELECT n, label FROM numbers WHERE n > 10;" << none << true << false;
    }
    void asNeededGivesTheRowsReadWhole() {
        QFETCH(QString, sql);
        QFETCH(QVariantMap, params);
        QFETCH(bool, writeBetween);
        QFETCH(bool, paged);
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
        QCOMPARE(set.isPaged(), paged);
        QCOMPARE(set.columnCount(), whole.columnCount());
        for (int c = 0; c < set.columnCount(); ++c) QCOMPARE(set.fieldName(c), whole.fieldName(c));
        QVERIFY(set.value(299, set.fieldName(0)).isValid());  // past the first screen
        if (writeBetween) db::exec(d, QStringLiteral("UPDATE numbers SET label = label WHERE n = 0"));
        QCOMPARE(rowsOf(set), expected);
        QCOMPARE(set.recordCount(), int(expected.size()));
    }

    // Another workstation writes between two pages of a list (the user looked at the
    // first page meanwhile): no row is listed twice and no row that sorts after the
    // rows read is left out, in either direction, with NULL keys and with keys that
    // are no column of the list. A row that comes to sort among the rows read (a
    // new one, or one moved there) is not read on; the list shows it when opened again.
    void pagesFollowOnWhileAnotherWrites_data() {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("write");
        const QStringList orders{QStringLiteral("p.k, p.id"), QStringLiteral("p.k DESC, p.id"),
                                 QStringLiteral("p.k NULLS FIRST, p.id DESC"), QStringLiteral("p.k DESC NULLS LAST, p.id DESC")};
        const QStringList writes{QStringLiteral("nothing"), QStringLiteral("an insert that sorts first"),
                                 QStringLiteral("an edit moving a shown row later"),
                                 QStringLiteral("an edit moving an unshown row first")};
        for (const QString &order : orders)
            for (const QString &write : writes)
                QTest::newRow(qPrintable(order + QStringLiteral(": ") + write)) << order << write;
    }
    void pagesFollowOnWhileAnotherWrites() {
        QFETCH(QString, order);
        QFETCH(QString, write);
        // 600 people in runs of 20 of one key, every 50th without one.
        db::exec(d, QStringLiteral("DROP TABLE IF EXISTS people"));
        db::exec(d, QStringLiteral("CREATE TABLE people (id INTEGER, k VARCHAR(10), label VARCHAR(20))"));
        {
            db::Transaction tx(d);
            for (int i = 0; i < 600; ++i)
                db::exec(d, QStringLiteral("INSERT INTO people (id, k, label) VALUES (:i, :k, :l)"),
                         {{QStringLiteral("i"), i},
                          {QStringLiteral("k"), i % 50 == 0 ? QVariant(QMetaType(QMetaType::QString))
                                                            : QVariant(QStringLiteral("k%1").arg(i / 20, 2, 10, QLatin1Char('0')))},
                          {QStringLiteral("l"), QStringLiteral("L%1").arg(i)}});
            tx.commit();
        }
        const QString sql = QStringLiteral("SELECT p.label FROM people p WHERE p.id < 100000 ORDER BY ") + order;
        const auto labels = [](DataSet &set) {
            QStringList out;
            for (int r = 0; r < set.recordCount(); ++r) out << set.value(r, QStringLiteral("label")).toString();
            return out;
        };
        const auto readWhole = [&] {
            DataSet whole;
            whole.setDatabase(d);
            whole.open(sql);
            return labels(whole);
        };
        const QStringList before = readWhole();

        DataSet set;
        set.setDatabase(d);
        set.open(sql, {}, DataSet::Fetch::AsNeeded);
        QStringList firstPage;
        for (int r = 0; r < set.rowCount(); ++r) firstPage << set.value(r, QStringLiteral("label")).toString();
        QVERIFY(firstPage.size() > 20 && firstPage.size() < 400);
        QCoreApplication::processEvents();  // the user's turn

        // The other workstation: a key before every other or after every other.
        const bool descending = order.startsWith(QLatin1String("p.k DESC"));
        const QString first = descending ? QStringLiteral("z") : QStringLiteral("a");
        const QString last = descending ? QStringLiteral("a") : QStringLiteral("z");
        QSqlDatabase other = t->connect(QStringLiteral("dataset_writer"));
        QString moved;
        if (write == QLatin1String("an insert that sorts first")) {
            moved = QStringLiteral("L1000");
            db::exec(other, QStringLiteral("INSERT INTO people (id, k, label) VALUES (1000, :k, :l)"),
                     {{QStringLiteral("k"), first}, {QStringLiteral("l"), moved}});
        } else if (write != QLatin1String("nothing")) {
            const bool shown = write == QLatin1String("an edit moving a shown row later");
            moved = shown ? firstPage[10] : before[450];
            db::exec(other, QStringLiteral("UPDATE people SET k = :k WHERE label = :l"),
                     {{QStringLiteral("k"), shown ? last : first}, {QStringLiteral("l"), moved}});
        }
        // The rows as they are now, and where the last row read stands among them.
        const QStringList now = readWhole();
        const qsizetype cursor = now.indexOf(firstPage.last());
        QVERIFY(cursor > 0);
        if (!moved.isEmpty()) {
            const bool later = write == QLatin1String("an edit moving a shown row later");
            QVERIFY2(later ? now.indexOf(moved) > cursor : now.indexOf(moved) < cursor, "the write moves the row as said");
        }
        QStringList expected = firstPage;
        for (qsizetype i = cursor + 1; i < now.size(); ++i)
            if (!firstPage.contains(now[i])) expected << now[i];

        const QStringList listed = labels(set);
        QCOMPARE(listed, expected);
        QCOMPARE(QSet<QString>(listed.begin(), listed.end()).size(), listed.size());
        if (write != QLatin1String("an edit moving an unshown row first"))
            for (const QString &l : before) QVERIFY2(listed.contains(l), qPrintable(l + QStringLiteral(" is missing")));
        db::exec(d, QStringLiteral("DROP TABLE people"));
    }

    // A page that fails as a grid asks for it (the server stopped; on the embedded
    // database a statement refused): the rows read stay, the failure goes once to the
    // handler, code that reads on gets it thrown, and once the database is back the
    // list reads on, every row once.
    void failedPageLeavesTheListReadable() {
        QStringList failures;
        DataSet::setReadFailureHandler([&](std::exception_ptr failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception &e) {
                failures << db::userText(e);
            }
        });
        DataSet set;
        openAsNeeded(set);
        const int shown = set.rowCount();
        {
            DatabaseAway away(*t, QStringLiteral("numbers"));
            away.leave();
            set.fetchMore(QModelIndex());  // a grid scrolled to the end
            set.fetchMore(QModelIndex());  // and asking again as it lays itself out
            QCOMPARE(failures.size(), 1);
            if (t->postgres()) QCOMPARE(failures.first(), db::kConnectionLostText);
            QVERIFY(!failures.first().isEmpty());
            QCOMPARE(set.rowCount(), shown);
            QVERIFY(set.canFetchMore(QModelIndex()));
            QVERIFY_THROWS_EXCEPTION(db::Error, set.value(shown + 1, QStringLiteral("n")));
            QCOMPARE(set.rowCount(), shown);
            away.comeBack();
        }
        set.fetchMore(QModelIndex());
        QCOMPARE(set.rowCount(), shown);  // not before the user acts again
        QKeyEvent key(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QCoreApplication::sendEvent(&set, &key);
        set.fetchMore(QModelIndex());
        QVERIFY(set.rowCount() > shown);
        QCOMPARE(failures.size(), 1);
        QCOMPARE(set.recordCount(), kRows);
        for (int r = 0; r < kRows; ++r) QCOMPARE(set.value(r, QStringLiteral("n")).toInt(), r);
        DataSet::setReadFailureHandler({});
    }
    // Each page after the first starts where the last one ended in an index on the
    // first key, so that it costs what the first did however far the list has been
    // read: its statement bounds the first key (a run of NULLs is a range of its own,
    // read before or after the key's values as the database sorts them), and the
    // rows come whole, in order, once each.
    void pagesStartInTheIndexOfTheFirstKey_data() {
        QTest::addColumn<QString>("order");
        QTest::newRow("ascending") << "g, n";
        QTest::newRow("descending") << "g DESC, n DESC";
        QTest::newRow("NULL last said") << "g NULLS LAST, n";
        QTest::newRow("descending, NULL first said") << "g DESC NULLS FIRST, n DESC";
    }
    void pagesStartInTheIndexOfTheFirstKey() {
        QFETCH(QString, order);
        db::exec(d, QStringLiteral("CREATE INDEX numbers_g ON numbers (g, n)"));
        const auto dropIndex = qScopeGuard([&] { db::exec(d, QStringLiteral("DROP INDEX numbers_g")); });
        // The planner reads an index wherever one serves, whatever it thinks of the
        // table's size, so the plan shows what bounds the page's statement gives.
        if (t->postgres()) db::exec(d, QStringLiteral("SET enable_seqscan = off"));
        const auto seqscanBack = qScopeGuard([&] {
            if (t->postgres()) db::exec(d, QStringLiteral("SET enable_seqscan = on"));
        });
        const QString sql = QStringLiteral("SELECT n, g FROM numbers ORDER BY ") + order;
        DataSet whole;
        whole.setDatabase(d);
        whole.open(sql);

        QList<std::pair<QString, QVariantMap>> pages;
        db::watchStatements([&](const QSqlDatabase &, const QString &text, const QVariantMap &params) {
            pages.append({text, params});
        });
        const auto unwatch = qScopeGuard([] { db::watchStatements({}); });
        DataSet set;
        set.setDatabase(d);
        set.open(sql, {}, DataSet::Fetch::AsNeeded);
        while (set.canFetchMore(QModelIndex())) set.fetchMore(QModelIndex());
        db::watchStatements({});

        QCOMPARE(set.rowCount(), kRows);
        for (int r = 0; r < kRows; ++r) {
            QCOMPARE(set.value(r, QStringLiteral("n")), whole.value(r, QStringLiteral("n")));
            QCOMPARE(set.value(r, QStringLiteral("g")), whole.value(r, QStringLiteral("g")));
        }
        // Pages of a screen each, not growing with the rows read.
        const auto rowsAsked = [](const QVariantMap &params) {
            for (auto it = params.cbegin(); it != params.cend(); ++it)
                if (it.key().endsWith(QLatin1String("rows"))) return it.value().toLongLong();
            return qint64(-1);
        };
        QVERIFY(pages.size() > 1);
        const qint64 screen = rowsAsked(pages.first().second);
        QVERIFY(screen > 0 && screen < kRows);
        for (const auto &page : pages)
            QVERIFY2(rowsAsked(page.second) > 0 && rowsAsked(page.second) <= screen, qPrintable(page.first));
        static const QRegularExpression bound(QStringLiteral("\\(g\\s*(>|<|=|IS)"), QRegularExpression::CaseInsensitiveOption);
        for (qsizetype i = 1; i < pages.size(); ++i) {
            QString text = pages[i].first;
            // The page's values written in, for the plan (EXPLAIN takes none bound).
            const QVariantMap &params = pages[i].second;
            for (auto it = params.cbegin(); it != params.cend(); ++it)
                text.replace(QRegularExpression(QLatin1Char(':') + it.key() + QStringLiteral("\\b")),
                             it.value().isNull() ? QStringLiteral("NULL") : it.value().toString());
            QStringList plan;
            QSqlQuery q = db::exec(d, (t->postgres() ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + text);
            while (q.next()) plan << q.value(t->postgres() ? 0 : 3).toString();
            // The index read from a bound on g: PostgreSQL "Index Cond: ((g >= 3) AND …)",
            // SQLite "SEARCH numbers USING INDEX numbers_g (g>?)" (a filter is no bound).
            const bool bounded = std::any_of(plan.cbegin(), plan.cend(), [&](const QString &line) {
                return (line.contains(QLatin1String("Index Cond:")) || line.trimmed().startsWith(QLatin1String("SEARCH"))) &&
                       line.contains(bound);
            });
            QVERIFY2(bounded, qPrintable(text + QStringLiteral("\n") + plan.join(QLatin1Char('\n'))));
        }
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

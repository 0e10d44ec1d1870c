// The database layer under faults: a server that drops the connection, a server
// that refuses to take it back for a while, another workstation holding the
// embedded database's write lock, a connection that never opened.
#include "core/database/db.h"
#include "core/database/schema.h"
#include "testdb.h"
#include "testmain.h"

#include <QElapsedTimer>
#include <QDateTime>
#include <QProcess>
#include <QThread>

namespace {
// The clinic's tables: a counter passes over numbers held anywhere they are held.
void createTables(const QSqlDatabase &d) {
    schema::ensure(d);
}

// A save as the forms do it: a number taken and a row written in one transaction.
qint64 save(const QSqlDatabase &d, const QString &name) {
    return db::inTransaction(d, [&] {
        const qint64 pid = db::nextCounter(d, "ts_s", "tserial");
        db::exec(d, "INSERT INTO bimar (pid_s, name) VALUES (:p, :n)", {{"p", pid}, {"n", name}});
        return pid;
    });
}

QStringList rows(const QSqlDatabase &d) {
    QStringList out;
    QSqlQuery q = db::exec(d, "SELECT pid_s, name FROM bimar ORDER BY pid_s");
    while (q.next()) out << q.value(0).toString() + ":" + q.value(1).toString();
    return out;
}

enum class AfterLoss { Read, Catalogue, Save, StatementInTransaction, CatalogueInTransaction, CommitAfterSwallowedError };
}  // namespace
Q_DECLARE_METATYPE(AfterLoss)

class TestConnection : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;
    QSqlDatabase desk, other;
    QSqlDatabase server;  // PostgreSQL: a session on the server's own database

    // Sets whether the server takes new sessions to the test database.
    void allowConnections(bool allow) {
        if (!server.isValid()) {
            db::ConnectionParams p = t->params();
            p.database = "postgres";
            server = db::open(p, "server");
        }
        db::exec(server, QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS %2")
                             .arg(t->params().database, allow ? "true" : "false"));
    }

    // Ends the desk's session on the server, as a restart or an administrator does.
    void dropDeskSession() {
        const QVariant pid = db::scalar(desk, "SELECT pg_backend_pid()");
        QVERIFY(db::scalar(other, "SELECT pg_terminate_backend(:p, 5000)", {{"p", pid}}).toBool());
    }

private slots:
    void init() {
        t = std::make_unique<TestDatabase>();
        desk = t->connect("desk");
        other = t->connect("other");
        createTables(desk);
    }
    void cleanup() {
        desk = other = QSqlDatabase();
        if (server.isValid()) {
            server.close();
            server = QSqlDatabase();
            QSqlDatabase::removeDatabase("server");
        }
        t.reset();
    }

    void lostConnection_data() {
        QTest::addColumn<AfterLoss>("step");
        QTest::addColumn<QStringList>("expected");  // bimar after the step and one repeated save
        QTest::newRow("a read is retried unseen") << AfterLoss::Read << QStringList{"1:first", "2:again"};
        QTest::newRow("a catalogue question is not answered no")
            << AfterLoss::Catalogue << QStringList{"1:first", "2:again"};
        QTest::newRow("the next save lands") << AfterLoss::Save << QStringList{"1:first", "2:after", "3:again"};
        QTest::newRow("a save cut in the middle leaves nothing")
            << AfterLoss::StatementInTransaction << QStringList{"1:first", "2:again"};
        QTest::newRow("a save whose loss a catalogue question found")
            << AfterLoss::CatalogueInTransaction << QStringList{"1:first", "2:again"};
        QTest::newRow("no commit on the reopened connection")
            << AfterLoss::CommitAfterSwallowedError << QStringList{"1:first", "2:again"};
    }
    void lostConnection() {
        if (!t->postgres()) QSKIP("an embedded database has no server to lose");
        QFETCH(AfterLoss, step);
        QFETCH(QStringList, expected);
        QCOMPARE(save(desk, "first"), qint64(1));
        switch (step) {
        case AfterLoss::Read:
            dropDeskSession();
            QCOMPARE(db::scalar(desk, "SELECT COUNT(*) FROM bimar").toInt(), 1);
            break;
        case AfterLoss::Catalogue:
            dropDeskSession();
            QVERIFY(db::hasColumn(desk, "bimar", "pid_s"));
            QVERIFY(db::hasTable(desk, "ts_s"));
            break;
        case AfterLoss::Save:
            dropDeskSession();
            QCOMPARE(save(desk, "after"), qint64(2));
            break;
        case AfterLoss::StatementInTransaction:
        case AfterLoss::CatalogueInTransaction:
        case AfterLoss::CommitAfterSwallowedError: {
            db::Transaction tx(desk);
            db::nextCounter(desk, "ts_s", "tserial");
            db::exec(desk, "INSERT INTO bimar (pid_s, name) VALUES (2, 'cut')");
            dropDeskSession();
            try {
                if (step == AfterLoss::CatalogueInTransaction) db::hasColumn(desk, "bimar", "nosuchcolumn");
                else db::exec(desk, "INSERT INTO bimar (pid_s, name) VALUES (3, 'cut')");
                QFAIL("a statement on a dropped connection succeeded");
            } catch (const db::ConnectionLost &e) {
                QCOMPARE(QString::fromUtf8(e.what()), db::kConnectionLostText);
            }
            // The rest of the lost transaction is refused, not run on the new session.
            QVERIFY_THROWS_EXCEPTION(db::ConnectionLost, db::exec(desk, "SELECT 1"));
            if (step == AfterLoss::CommitAfterSwallowedError)
                QVERIFY_THROWS_EXCEPTION(db::ConnectionLost, tx.commit());
            break;
        }
        }
        save(desk, "again");
        QCOMPARE(rows(desk), expected);
        QCOMPARE(rows(other), expected);
    }

    // While the server refuses new sessions, every action says the connection is
    // lost; once it takes them again, the next action reconnects and lands.
    void reconnectsAtTheNextActionWhenTheServerIsBack() {
        if (!t->postgres()) QSKIP("an embedded database has no server to lose");
        allowConnections(false);
        dropDeskSession();
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                save(desk, "refused");
                QFAIL("a save without a server succeeded");
            } catch (const db::ConnectionLost &e) {
                QCOMPARE(QString::fromUtf8(e.what()), db::kConnectionLostText);
                QVERIFY(!e.detail.isEmpty());
            }
        }
        allowConnections(true);
        QCOMPARE(save(desk, "back"), qint64(1));
        QCOMPARE(rows(other), QStringList{"1:back"});
    }

    void busyEmbeddedDatabase_data() {
        QTest::addColumn<bool>("inTransaction");
        QTest::newRow("a save") << true;
        QTest::newRow("a single statement") << false;
    }
    void busyEmbeddedDatabase() {
        if (t->postgres()) QSKIP("the server queues writers itself");
        QFETCH(bool, inTransaction);
        {
            db::Transaction holder(other);  // another workstation in the middle of a save
            db::nextCounter(other, "ts_s", "tserial");
            db::exec(other, "INSERT INTO bimar (pid_s, name) VALUES (1, 'holder')");
            QElapsedTimer clock;
            clock.start();
            try {
                if (inTransaction) save(desk, "waiting");
                else db::exec(desk, "INSERT INTO bimar (pid_s, name) VALUES (9, 'waiting')");
                QFAIL("a write went through another workstation's lock");
            } catch (const db::Busy &e) {
                QCOMPARE(QString::fromUtf8(e.what()), db::kBusyText);
            }
            // It waited for the other's lock before giving up (a busy machine only waits longer).
            QVERIFY2(clock.elapsed() >= db::kBusyTimeoutMs - 500, qPrintable(QString::number(clock.elapsed())));
            holder.commit();
        }
        // Nothing lost: the holder's row is there, and the repeated save lands after it.
        QCOMPARE(save(desk, "repeated"), qint64(2));
        QCOMPARE(rows(desk), (QStringList{"1:holder", "2:repeated"}));
    }

    // Workstations that start together on a clinic without a database file yet all
    // open the new file at once (separate programs, as workstations are): every one
    // of them opens it, in WAL mode.
    void newEmbeddedFileOpenedByManyAtOnce() {
        if (t->postgres()) QSKIP("the embedded database's file only");
        constexpr int kRounds = 20, kWorkstations = 6;
        QStringList failures;
        for (int round = 0; round < kRounds; ++round) {
            const QString file = t->folder() + QStringLiteral("/new%1.db").arg(round);
            const qint64 at = QDateTime::currentMSecsSinceEpoch() + 400;  // all start at this moment
            QList<QProcess *> workstations;
            for (int i = 0; i < kWorkstations; ++i) {
                auto *p = new QProcess;
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert(QStringLiteral("CLINIC_NEW_FILE"), file);
                env.insert(QStringLiteral("CLINIC_NEW_FILE_AT"), QString::number(at));
                env.remove(QStringLiteral("CLINIC_TEST_ORDER"));
                p->setProcessEnvironment(env);
                p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("openNewFileAsAWorkstation")});
                workstations << p;
            }
            for (QProcess *p : workstations) {
                QVERIFY(p->waitForFinished(60000));
                if (p->exitCode() != 0)
                    failures << QStringLiteral("round %1: %2").arg(round).arg(QString::fromUtf8(p->readAllStandardOutput()).simplified().right(300));
                delete p;
            }
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    }
    // One workstation of the test above (run by it in a program of its own).
    void openNewFileAsAWorkstation() {
        const QString file = qEnvironmentVariable("CLINIC_NEW_FILE");
        if (file.isEmpty()) QSKIP("run by newEmbeddedFileOpenedByManyAtOnce");
        const qint64 wait = qEnvironmentVariable("CLINIC_NEW_FILE_AT").toLongLong() - QDateTime::currentMSecsSinceEpoch();
        if (wait > 0) QThread::msleep(wait);
        db::ConnectionParams p;
        p.sqliteFile = file;
        try {
            QSqlDatabase c = db::open(p, QStringLiteral("workstation"));
            schema::ensure(c);  // as the data module does at every start
            QCOMPARE(db::scalar(c, QStringLiteral("PRAGMA journal_mode")).toString().toLower(), QStringLiteral("wal"));
            c.close();
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
    }

    void neverOpenedOrClosedConnectionSaysNotConnected() {
        QVERIFY_THROWS_EXCEPTION(db::NotConnected, db::exec(QSqlDatabase(), "SELECT 1"));
        desk.close();
        try {
            save(desk, "x");
            QFAIL("a save on a closed connection succeeded");
        } catch (const db::NotConnected &e) {
            QCOMPARE(QString::fromUtf8(e.what()), db::kNotConnectedText);
        }
    }

    void refusalWithoutDriverTextSaysWhatWasBeingDone() {
        try {
            db::raise(desk, QSqlError(), "SELECT * FROM d_opr");
        } catch (const db::Error &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains("d_opr"), e.what());
            return;
        }
        QFAIL("raise returned");
    }

    void refusalKeepsTheDriverWords() {
        try {
            db::exec(desk, "SELECT nosuchcolumn FROM bimar");
            QFAIL("a bad statement ran");
        } catch (const db::ConnectionLost &) {
            QFAIL("a refusal was taken for a lost connection");
        } catch (const db::Error &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains("nosuchcolumn"), e.what());
        }
        QCOMPARE(save(desk, "fine"), qint64(1));
    }

    // A value the database refuses for its column or its key is told in Persian,
    // with none of the database's own words, and nothing of the statement is written.
    void refusedValuesSpeakPersian_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("on");  // the database that refuses: SQLite stores any text in any column
        QTest::newRow("a code another row holds")
            << "INSERT INTO Services (code, name) VALUES (702, 'ديگر')" << db::kTakenText << "both";
        QTest::newRow("a text longer than its column")
            << "UPDATE d_lab SET tozih = :long" << db::kOutOfColumnText << "pg";
        QTest::newRow("a number beyond its column")
            << "UPDATE d_lab SET tedad = 99999999999" << db::kOutOfColumnText << "pg";
        QTest::newRow("a sum beyond 64 bits")
            << "UPDATE d_lab SET tedad = (SELECT SUM(m) FROM (SELECT 9223372036854775807 AS m UNION ALL SELECT 500) x)"
            << db::kOutOfColumnText << "both";
    }
    void refusedValuesSpeakPersian() {
        QFETCH(QString, sql);
        QFETCH(QString, text);
        QFETCH(QString, on);
        const bool pg = db::dialectOf(desk) == db::Dialect::Postgres;
        if (on != "both" && on != (pg ? "pg" : "sqlite")) QSKIP("this database keeps the value");
        db::exec(desk, "INSERT INTO Services (code, name) VALUES (702, 'ترميم')");
        db::exec(desk, "INSERT INTO d_lab (code, tozih, tedad) VALUES (1, 'كوتاه', 1)");
        const QStringList before = {db::scalar(desk, "SELECT COUNT(*) FROM Services").toString(),
                                    db::scalar(desk, "SELECT tozih FROM d_lab").toString(),
                                    db::scalar(desk, "SELECT tedad FROM d_lab").toString()};
        try {
            db::inTransaction(desk, [&] { db::exec(desk, sql, sql.contains(":long") ? QVariantMap{{"long", QString(300, u'م')}} : QVariantMap{}); });
            QFAIL("the database took it");
        } catch (const db::Error &e) {
            QCOMPARE(QString::fromUtf8(e.what()), text);
            QCOMPARE(db::userText(e), text);
        }
        QCOMPARE((QStringList{db::scalar(desk, "SELECT COUNT(*) FROM Services").toString(),
                              db::scalar(desk, "SELECT tozih FROM d_lab").toString(),
                              db::scalar(desk, "SELECT tedad FROM d_lab").toString()}),
                 before);
    }

    // A text holding a NUL (no character of any text; PostgreSQL's driver ends the text
    // there and the server refuses the statement in English) is stored without it, by
    // name and by position alike, on both databases.
    void aNulIsBoundWithout() {
        const QString typed = QStringLiteral("دكتر") + QChar(0) + QStringLiteral(" الف");
        db::exec(desk, "INSERT INTO doctors (code, name) VALUES (7, :n)", {{"n", typed}});
        db::execPositional(desk, "INSERT INTO doctors (code, name) VALUES (8, ?)", {typed});
        QCOMPARE(db::scalar(desk, "SELECT name FROM doctors WHERE code = 7").toString(), QStringLiteral("دكتر الف"));
        QCOMPARE(db::scalar(desk, "SELECT name FROM doctors WHERE code = 8").toString(), QStringLiteral("دكتر الف"));
    }
};

CLINIC_TEST_MAIN(TestConnection)
#include "tst_connection.moc"

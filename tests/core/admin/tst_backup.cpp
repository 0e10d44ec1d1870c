// The database backup: the proposed name, a round trip that restores the copy and
// compares every table's rows, and a failed backup that leaves no file behind.
#include "admindb.h"
#include "core/admin/backup.h"
#include "core/database/schema_model.h"
#include "testmain.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

class TestBackup : public QObject {
    Q_OBJECT
    std::unique_ptr<AdminDb> a;

    // Adds two patients, one admission and one job row, so the round trip compares tables that are
    // not all empty.
    void fill() {
        a->exec("INSERT INTO bimar (pid_s, name, family) VALUES (1, 'علي', 'رضايي'), (2, 'سارا', 'كريمي')");
        a->exec("INSERT INTO register (RID, PID, FROM_DATE, L_DATE) VALUES (1, 1, '03/01/01', '03/01/01')");
        a->exec("INSERT INTO d_job (code, name, Active) VALUES (1, 'كارمند', 1)");
    }
    // Maps each table of schema::tables() to its row count, so two databases compare equal only if
    // every listed table holds the same number of rows.
    QMap<QString, qint64> counts(const QSqlDatabase &d) const {
        QMap<QString, qint64> out;
        for (const schema::Table &t : schema::tables())
            out.insert(t.name, db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM %1").arg(t.name)).toLongLong());
        return out;
    }

private slots:
    // Each test function gets a new AdminDb under the connection name "backup". It is released in
    // cleanup before the next function opens that name again.
    void init() { a = std::make_unique<AdminDb>("backup"); }
    void cleanup() { a.reset(); }

    void fileName_data() {
        QTest::addColumn<QString>("today");
        QTest::addColumn<QString>("name");
        // The name is built from the last two digits of the year, then the month and day:
        // 1403/05/05 gives backup030505.bak.
        QTest::newRow("5 Mordad 1403") << "1403/05/05" << "backup030505.bak";
        QTest::newRow("end of year") << "1399/12/30" << "backup991230.bak";
    }
    void fileName() {
        QFETCH(QString, today);
        QFETCH(QString, name);
        QCOMPARE(admin::backupFileName(today), name);
    }

    void roundTrip() {
        fill();
        QTemporaryDir dir;
        const QString path = dir.filePath("backup030505.bak");
        QFile stale(path);  // an older file of the same name is replaced
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("old");
        stale.close();
        // On PostgreSQL the backup needs pg_dump, so the test skips when pg_dump is not on the
        // path.
        if (a->t->postgres() && QStandardPaths::findExecutable("pg_dump").isEmpty()) QSKIP("pg_dump is not installed");
        admin::backupDatabase(a->d, a->d.databaseName(), path);
        QVERIFY(QFile::exists(path));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no temporary file left

        QSqlDatabase restored;
        std::unique_ptr<TestDatabase> target;
        // On SQLite the backup file is itself a database and is opened directly. On PostgreSQL it
        // is loaded with pg_restore into a second TestDatabase.
        if (!a->t->postgres()) {
            restored = QSqlDatabase::addDatabase("QSQLITE", "restored");
            restored.setDatabaseName(path);
            QVERIFY(restored.open());
        } else {
            const QString pgRestore = QStandardPaths::findExecutable("pg_restore");
            if (pgRestore.isEmpty()) QSKIP("pg_restore is not installed");
            target = std::make_unique<TestDatabase>();
            const db::ConnectionParams p = target->params();
            // With --no-owner, pg_restore sets no object owners, so the restore works when the
            // test user differs from the dump's owner. Host, port and user are passed only when
            // the params set them.
            QStringList args{"--no-owner", "--dbname", p.database};
            if (!p.host.isEmpty()) args << "--host" << p.host;
            if (p.port) args << "--port" << QString::number(p.port);
            if (!p.user.isEmpty()) args << "--username" << p.user;
            QCOMPARE(QProcess::execute(pgRestore, args << path), 0);
            restored = target->connect("restored");
        }
        // Row counts of every listed table must match between the copy and the source, and one
        // Persian family name must come back unchanged.
        QCOMPARE(counts(restored), counts(a->d));
        QCOMPARE(db::scalar(restored, "SELECT family FROM bimar WHERE pid_s = 2").toString(), QString("كريمي"));
        restored.close();
        restored = QSqlDatabase();
        if (!target) QSqlDatabase::removeDatabase("restored");  // a TestDatabase removes its own
    }

    void failedBackupLeavesNothing() {
        QTemporaryDir dir;
        // The folder under the temporary directory does not exist, so writing the backup there
        // must fail.
        const QString path = dir.filePath("missing-folder/backup.bak");
        if (a->t->postgres() && QStandardPaths::findExecutable("pg_dump").isEmpty()) QSKIP("pg_dump is not installed");
        // The message is ours and names the file chosen, not the hidden one written first.
        try {
            admin::backupDatabase(a->d, a->d.databaseName(), path);
            QFAIL("the backup into a missing folder was not refused");
        } catch (const db::Error &e) {
            const QString message = QString::fromUtf8(e.what());
            // QVERIFY2 prints the message itself on failure, so a mismatch shows the text that was
            // received.
            QVERIFY2(message.contains("از اطلاعات فايل پشتيبان") && message.contains(path), qPrintable(message));
            QVERIFY2(!message.contains(".part"), qPrintable(message));
            QVERIFY2(!e.detail.contains(".part"), qPrintable(e.detail));
        }
        QVERIFY(!QFile::exists(path));
        if (a->t->postgres()) {
            // A database the server does not know: the message of pg_dump, and no file.
            const QString p2 = dir.filePath("b.bak");
            QVERIFY_THROWS_EXCEPTION(db::Error, admin::backupDatabase(a->d, "no_such_clinic_db", p2));
            QVERIFY(!QFile::exists(p2));
            // Both plain and hidden files are listed, so a leftover hidden partial file would make
            // the count nonzero.
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
        }
    }

    // The stored name is a database name: connection options written into it are
    // part of the name, so the dump never reaches another database.
    void databaseNameIsOnlyAName() {
        if (!a->t->postgres()) QSKIP("the embedded database copies its own file");
        if (QStandardPaths::findExecutable("pg_dump").isEmpty()) QSKIP("pg_dump is not installed");
        fill();
        QTemporaryDir dir;
        const QString path = dir.filePath("b.bak");
        // Read as libpq connection options, this string would connect to the test database and
        // dump it. Taken as a name, no database is called so, and the backup must throw.
        const QString name = "dbname=" + a->d.databaseName() + " application_name=other";
        QVERIFY_THROWS_EXCEPTION(db::Error, admin::backupDatabase(a->d, name, path));
        QVERIFY(!QFile::exists(path));
    }
};

CLINIC_TEST_MAIN(TestBackup)
#include "tst_backup.moc"

// The embedded database's own files chosen where a path is asked for: each is
// recognised by its canonical path whatever its name and however it is reached, and
// every core function that opens, reads, writes or replaces a chosen path refuses it
// before touching it. The program keeps its locks on the files (a second process sees
// them), another client's open and close lose nothing written afterwards, and the
// database stays whole. On PostgreSQL the clinic's data is on the server; an
// embedded database the program holds beside it is guarded all the same.
#include "core/admin/backup.h"
#include "core/claims/claimfile.h"
#include "core/claims/claimmerge.h"
#include "core/database/db.h"
#include "core/database/dbfiles.h"
#include "core/database/schema.h"
#include "core/treatment/visitfiles.h"
#include "testdb.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "dbprobeclient.h"

#include <QProcess>
#include <QTemporaryDir>
#include <functional>

#include <unistd.h>

namespace {

// What a call said: the message of the refusal or error it gave, empty when none.
QString said(const std::function<void()> &call) {
    try {
        call();
    } catch (const claims::Error &e) {
        return e.text;
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}
}  // namespace

class TestDbFiles : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;
    QSqlDatabase clinic;    // the clinic's database (SQLite or PostgreSQL)
    QSqlDatabase embedded;  // the embedded database: the clinic's own on SQLite
    QTemporaryDir dir;      // the embedded database's folder on PostgreSQL; links
    QString file;           // the embedded database's file
    int written = 0;

    QString locks() const { return probe({QStringLiteral("locks"), file}); }
    QString ownLocks() const {
        const QString pid = QString::number(QCoreApplication::applicationPid());
        return QStringLiteral("file=%1 shm=%1").arg(pid);
    }
    // The path of kind that leads to the database's files.
    QString pathOf(const QString &kind) const {
        const QFileInfo db(file);
        if (kind == "database") return file;
        if (kind == "-wal" || kind == "-shm" || kind == "-journal") return file + kind;
        if (kind == "through ..") return db.absolutePath() + "/../" + db.dir().dirName() + "/" + db.fileName();
        if (kind == "relative") return QDir::current().relativeFilePath(file);
        return dir.filePath(kind);  // the links made in initTestCase
    }

private slots:
    void initTestCase() {
        t = std::make_unique<TestDatabase>();
        clinic = t->connect(QStringLiteral("clinic"));
        schema::ensure(clinic);
        if (t->postgres()) {
            db::ConnectionParams p;
            p.sqliteFile = dir.filePath(QStringLiteral("beside.sqlite"));
            embedded = db::open(p, QStringLiteral("embedded"));
            schema::ensure(embedded);
        } else {
            embedded = clinic;
        }
        file = QFileInfo(embedded.databaseName()).canonicalFilePath();
        db::exec(embedded, "CREATE TABLE written_rows (n INTEGER)");  // a write: the log exists
        QVERIFY(QFile::link(file, dir.filePath("link")));
        QVERIFY(QFile::link(file + "-journal", dir.filePath("link to journal")));  // no journal now
        QVERIFY(::link(QFile::encodeName(file).constData(), QFile::encodeName(dir.filePath("hard link")).constData()) == 0);
        QVERIFY(QFile::exists(file + "-wal") && QFile::exists(file + "-shm"));
        QCOMPARE(locks(), ownLocks());
    }
    void cleanupTestCase() {
        if (t && t->postgres()) {
            embedded.close();
            embedded = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("embedded"));
        }
        clinic = QSqlDatabase();
    }

    void recognised_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("databases");
        for (const char *kind : {"database", "-wal", "-shm", "-journal", "link", "link to journal", "hard link", "through ..",
                                 "relative"})
            QTest::newRow(kind) << QString(kind) << true;
        QTest::newRow("a copy's name beside it") << QString("other") << false;
        QTest::newRow("a name that begins as it does") << QString("-walx") << false;
    }
    void recognised() {
        QFETCH(QString, kind);
        QFETCH(bool, databases);
        QString path = pathOf(kind);
        if (kind == "other") path = file + ".bak";
        if (kind == "-walx") path = file + "-walx";
        QCOMPARE(dbfiles::isDatabaseFile(path), databases);
        QCOMPARE(dbfiles::refusal(path).isEmpty(), !databases);
        QCOMPARE(locks(), ownLocks());
    }

    void refusedBeforeTouched_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("kind");
        for (const char *call : {"picture", "merge: a file added", "merge: its main file", "merge: a new main file", "backup",
                                 "claim file"})
            for (const char *kind : {"database", "-wal", "-shm", "link", "hard link"})
                QTest::newRow(qPrintable(QString("%1, %2").arg(call, kind))) << QString(call) << QString(kind);
    }
    void refusedBeforeTouched() {
        QFETCH(QString, call);
        QFETCH(QString, kind);
        const QString path = pathOf(kind);
        QString message;
        if (call == "picture") {
            message = pictures::readFile(path).refusal;
        } else if (call == "merge: a file added") {
            QTemporaryDir mainDir;
            claims::Merge merge;
            merge.start(mainDir.filePath("main.txt"));
            message = said([&] { merge.append(path); });
        } else if (call == "merge: its main file") {
            claims::Merge merge;
            message = said([&] { merge.start(path); });
        } else if (call == "merge: a new main file") {
            message = said([&] { claims::Merge::createMainFile(path); });
        } else if (call == "backup") {
            message = said([&] { admin::backupDatabase(clinic, clinic.databaseName(), path); });
        } else if (call == "claim file") {
            claims::Selection s;
            s.fromDate = "03/01/01";
            s.toDate = "03/12/29";
            message = said([&] { claims::writeClaimFile(clinic, s, path); });
        }
        QCOMPARE(message, dbfiles::kMsgDatabaseFile);
        QCOMPARE(locks(), ownLocks());
        // Another client opens and closes the database; a row the program writes after it stays.
        QCOMPARE(probe({QStringLiteral("read"), file}), QString());
        db::exec(embedded, "INSERT INTO written_rows (n) VALUES (:n)", {{"n", ++written}});
        QCOMPARE(probe({QStringLiteral("scalar"), file, QStringLiteral("SELECT COUNT(*) FROM written_rows")}),
                 QString::number(written));
        QCOMPARE(probe({QStringLiteral("scalar"), file, QStringLiteral("PRAGMA integrity_check")}), QString("ok"));
    }

    // The program closes its connection at the end: what it wrote is in the file.
    void nothingLostAtTheEnd() {
        db::exec(embedded, "INSERT INTO written_rows (n) VALUES (0)");
        embedded.close();
        QCOMPARE(probe({QStringLiteral("scalar"), file, QStringLiteral("SELECT COUNT(*) FROM written_rows")}),
                 QString::number(written + 1));
        QVERIFY(embedded.open());
    }
};

CLINIC_TEST_MAIN(TestDbFiles)
#include "tst_dbfiles.moc"

// The program ended by each of its roads: its connections are closed, so the
// embedded database is one file again (its log written into it and removed) and a
// copy of that file alone holds every row; on a server no session of it is left.
#include "core/database/db.h"
#include "core/database/schema.h"
#include "core/shell/mastdata.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/Tpass.h"
#include "forms/shell/modal.h"
#include "forms/shell/startup.h"
#include "testdb.h"
#include "testmain.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

class TestProgramEnd : public QObject {
    Q_OBJECT
    QString cwd;

private slots:
    void initTestCase() { cwd = QDir::currentPath(); }
    void cleanup() {
        modal::setHandler({});
        QDir::setCurrent(cwd);
    }

    void everyRoadLeavesTheDatabaseWhole_data() {
        QTest::addColumn<QString>("road");
        QTest::newRow("login cancelled") << "cancel";
        QTest::newRow("login window closed") << "close";
        QTest::newRow("main form F10, then the login cancelled") << "F10";
    }
    void everyRoadLeavesTheDatabaseWhole() {
        QFETCH(QString, road);
        TestDatabase t;
        {
            // A clinic with one manager who logs in with a password of an older database.
            QSqlDatabase d = t.openClinic();
            db::exec(d, "INSERT INTO d_opr (code, name, pass, del, opr, M1) VALUES (1, 'مدير', '1234', 0, 1, 1)");
            d.close();
        }
        QFile cnf(QDir(t.folder()).filePath("ci.cnf"));
        QVERIFY(cnf.open(QIODevice::WriteOnly));
        cnf.write(t.cnfText().toUtf8());
        cnf.close();
        QDir::setCurrent(t.folder());

        QStringList shown;
        modal::setHandler([&](QDialog &dialog) {
            shown << dialog.objectName();
            if (&dialog == &MAINFORM()) {
                dialog.show();
                QTest::keyClick(&dialog, Qt::Key_F10);
                dialog.hide();
                return dialog.result();
            }
            return int(QDialog::Accepted);
        });
        startUp();
        QVERIFY(mastdata().Dent.isOpen());
        // A row written through the program's connection: in the log until the log is
        // written back into the file.
        db::exec(mastdata().Dent, "INSERT INTO bank (code, name, active) VALUES (41, 'ملت', 1)");

        Tpass &login = pass();
        std::function<void()> end;
        if (road == "cancel") {
            end = [&] { login.BitBtn2->click(); };
        } else if (road == "close") {
            end = [&] { login.close(); };
        } else {
            end = [&] {
                login.Edit1->setText("1");
                login.Edit2->setText("1234");
                login.BitBtn1->click();
                QVERIFY2(shown.contains("TMAINFORM"), qPrintable(shown.join(',')));
                login.BitBtn2->click();
            };
        }
        QTimer::singleShot(0, &login, end);
        QTimer watchdog;  // a road that does not end the program fails rather than hangs
        bool ended = true;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, [&] {
            ended = false;
            QApplication::quit();
        });
        watchdog.start(60000);
        QApplication::exec();
        watchdog.stop();
        QVERIFY2(ended, qPrintable(road + " did not end the program"));

        QCOMPARE(mastdata().Dent.isOpen(), false);
        if (!t.postgres()) {
            const QString file = QDir(t.folder()).filePath("dent.db");
            QVERIFY2(!QFile::exists(file + "-wal"), "the log is left beside the database");
            QTemporaryDir copyDir;
            const QString copy = copyDir.filePath("dent.db");
            QVERIFY(QFile::copy(file, copy));
            db::ConnectionParams p;
            p.sqliteFile = copy;
            QSqlDatabase c = db::open(p, "copy");
            QCOMPARE(db::scalar(c, "SELECT COUNT(*) FROM bank WHERE code = 41").toInt(), 1);
            QCOMPARE(db::scalar(c, "SELECT COUNT(*) FROM d_opr WHERE code = 1").toInt(), 1);
            c.close();
            c = QSqlDatabase();
            QSqlDatabase::removeDatabase("copy");
        } else {
            db::ConnectionParams p = t.params();
            p.database = "postgres";
            QSqlDatabase server = db::open(p, "server");
            QCOMPARE(db::scalar(server, "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = :d",
                                {{"d", t.params().database}})
                         .toInt(),
                     0);
            server.close();
            server = QSqlDatabase();
            QSqlDatabase::removeDatabase("server");
        }
    }
};

CLINIC_TEST_MAIN(TestProgramEnd)
#include "tst_programend.moc"

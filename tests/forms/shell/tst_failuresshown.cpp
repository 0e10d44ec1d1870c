// A failure is shown each time it happens, also inside a form that another form's key
// opened: the appointment book, as the user opens it from the main form (F9) and from
// the treatment record (F9), edits an appointment and saves it twice, each save meeting
// the same failure: another workstation changed the appointment, another writer holds
// the embedded database's lock, the embedded database's file was moved. Both saves
// say so; nothing is written.
#include "core/database/db.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/appointments/Tnobat.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/treatment/Tdarman.h"
#include "formtest.h"
#include "forms/shell/startup.h"
#include "testmain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTableView>
#include <functional>

namespace {
// The connection every form of the program shares, so the test reads what the forms wrote through
// the same connection.
const QSqlDatabase &dent() { return mastdata().Dent; }
qint64 scalarOf(const QString &sql) { return db::scalar(dent(), sql).toLongLong(); }
}  // namespace

class TestFailuresShown : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;

    // The embedded database's files, moved aside and back.
    QStringList files() const {
        // The main file with its write-ahead log and shared-memory companions; all three are moved
        // together.
        const QString file = base->database().params().sqliteFile;
        return {file, file + "-wal", file + "-shm"};
    }
    // The file's place in an "aside" subfolder of the test database's folder, keeping its file
    // name, so that undo can move it back.
    QString aside(const QString &f) const { return QDir(base->folder()).filePath("aside/" + QFileInfo(f).fileName()); }

private slots:
    // One patient, with an admission whose RID2 4501 is the rid the appointment refers to, four
    // active doctors and one time slot; seeded once for all rows.
    void initTestCase() {
        base = std::make_unique<FormTestDatabase>();
        mastdata().OprCode = 1;
        mastdata().OprName = "زهرا";
        for (const char *sql : {
                 "INSERT INTO bimar (pid_s, pid, name, family, Paznum) VALUES (45, 45, 'مريم', 'كريمي', 1)",
                 "INSERT INTO register (RID, PID, TARKHIS, FROM_DATE, L_DATE, DCODE, bimar_kind, INS_CODE) VALUES "
                 "(45, 45, 0, '03/04/01', '03/04/01', 1, 1, 0)",
                 "INSERT INTO d_register (RID, RID2, PID, FROM_DATE, L_date) VALUES (45, 4501, 45, '03/04/01', '03/04/01')",
                 "INSERT INTO doctors (code, name, active) VALUES (1, 'دكتر احمدي', 1), (2, 'دكتر صالحي', 1), "
                 "(3, 'دكتر رضايي', 1), (4, 'دكتر كريمي', 1)",
                 "INSERT INTO d_time_nobat (code, name, from_time, to_time, Active) VALUES (1, 'a', '08:00', '08:30', 1)",
             })
            base->exec(QString::fromUtf8(sql));
    }
    void init() {
        FormTest::init();
        // Every row starts from the same single appointment, with doctor 2, whatever an earlier
        // row left.
        base->exec("DELETE FROM d_nobat");
        base->exec("INSERT INTO d_nobat (rid, c_doc, d_nobat, num_nobat, kind_nobat, unit, time_start, time_end) "
                   "VALUES (4501, 2, '03/09/01', 1, 1, '1', '08:00', '08:30')");
        // Every form made, as at start-up: each registers its route with the main form.
        createForms();
        MAINFORM().ApplyRights(login::Rights::all());
    }

    void aFailureMetTwiceIsShownTwice_data() {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("failure");
        // Six rows: two openers times three failures.
        for (const char *opener : {"main form F9", "treatment record F9"})
            for (const char *failure : {"changed", "busy", "moved"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(opener, failure))) << QString(opener) << QString(failure);
    }
    void aFailureMetTwiceIsShownTwice() {
        QFETCH(QString, opener);
        QFETCH(QString, failure);
        if (failure != QLatin1String("changed") && base->postgres())
            QSKIP("a lock over the whole database and a database file are the embedded database's");
        QString expected;
        // Each "changed" save has the other workstation write this doctor, then the next lower
        // one. The first save writes 4 and the second writes 3, which is why that row expects "3"
        // afterwards.
        int doctor = 4;
        // The failure made ready for the save to meet; undone after it.
        std::function<void()> undo;
        const auto fail = [&] {
            if (failure == QLatin1String("changed")) {
                expected = db::kRowChangedText;
                // Named after the doctor, so the two saves use two distinct connections.
                const OtherWorkstation other(base->database(), QStringLiteral("other%1").arg(doctor));
                db::exec(other, "UPDATE d_nobat SET c_doc = :d", {{"d", doctor--}});
                // The other workstation's write is committed and stays; there is nothing to undo.
                undo = [] {};
            } else if (failure == QLatin1String("busy")) {
                expected = db::kBusyText;
                // Held in shared pointers so that undo, stored past this lambda, owns the
                // connection and the open transaction that holds the lock.
                auto holder = std::make_shared<QSqlDatabase>(base->database().connect("holder"));
                auto lock = std::make_shared<db::Transaction>(*holder);
                undo = [holder, lock]() mutable {
                    // The transaction ends before its connection closes, and the handle is emptied
                    // before removeDatabase, so no copy of the connection is still in use when it
                    // is removed.
                    lock.reset();
                    holder->close();
                    *holder = QSqlDatabase();
                    QSqlDatabase::removeDatabase("holder");
                };
            } else {
                expected = db::kFileMovedText;
                QVERIFY(QDir(base->folder()).mkpath("aside"));
                // The -wal and -shm files may not exist, so only the files present are moved, and
                // only those are moved back.
                for (const QString &f : files())
                    if (QFile::exists(f)) QVERIFY(QFile::rename(f, aside(f)));
                undo = [this] {
                    for (const QString &f : files())
                        if (QFile::exists(aside(f))) QVERIFY(QFile::rename(aside(f), f));
                };
            }
        };
        // Stays -1 if the book was never shown, so the check below fails instead of passing on
        // zero.
        int shown = -1;
        const QString stored = QString::number(scalarOf("SELECT c_doc FROM d_nobat"));
        QString after;
        DialogRecorder dialogs;
        // Runs while the book is shown modally: it picks the first appointment, enters edit mode
        // with F4 and saves twice with F3.
        const auto inTheBook = [&](QDialog &d) {
            Tnobat &book = nobat();
            QCOMPARE(&d, static_cast<QDialog *>(&book));
            const QModelIndex cell = book.DBGrid1->model()->index(0, 0);
            book.DBGrid1->setCurrentIndex(cell);
            emit book.DBGrid1->clicked(cell);
            pressKey(&book, Qt::Key_F4);
            QCOMPARE(book.Mode, QString("edit"));
            // Drops what was shown before editing, so only the saves' messages are counted.
            dialogs.clear();
            for (int save = 0; save < 2; ++save) {
                // Each save asks for doctor 1, which any write would leave stored. The failure is
                // made just before the key and undone right after it.
                book.c_doctor->setText("1");
                fail();
                pressKey(&book, Qt::Key_F3);
                if (undo) undo();
                // Cleared, so an undo already run is not run again on the next save.
                undo = {};
            }
            shown = 0;
            for (const ShownDialog &s : dialogs.shown())
                if (s.text.startsWith(expected)) ++shown;
            // Read after undo, when the database is reachable and unlocked again.
            after = QString::number(scalarOf("SELECT c_doc FROM d_nobat"));
            pressKey(&book, Qt::Key_F5);
        };
        const auto openBook = [&](QWidget *from) {
            // One scripted answer: once the book is visible, inTheBook runs and the book is then
            // rejected.
            dialogs.script({DialogRecorder::visible(DialogRecorder::then(inTheBook, DialogRecorder::reject()))});
            pressKey(from, Qt::Key_F9);
        };
        if (opener == QLatin1String("main form F9")) {
            QVERIFY(showActive(&MAINFORM()));
            openBook(&MAINFORM());
            MAINFORM().hide();
        } else {
            Tdarman &record = darman();
            QVERIFY(showActive(&record));
            // Entering 4501 and leaving the field loads that admission into the treatment record
            // before F9 is pressed.
            record.sh_p->setText("4501");
            focusOn(record.sh_p);
            leave(record.sh_p);
            openBook(&record);
            record.hide();
        }
        QStringList texts;
        // Every shown dialog, with its name and text, goes into the failure message.
        for (const ShownDialog &s : dialogs.shown()) texts << s.name + ": " + s.text;
        QVERIFY2(shown == 2, qPrintable(QStringLiteral("shown %1 times: ").arg(shown) + texts.join(" / ")));
        // Nothing of the two saves was written: the appointment holds its doctor as
        // stored before them, or the other workstation's.
        if (failure == QLatin1String("changed")) QCOMPARE(after, QString("3"));
        else QCOMPARE(after, stored);
    }
};

CLINIC_TEST_MAIN(TestFailuresShown)
#include "tst_failuresshown.moc"

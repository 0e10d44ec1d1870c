// The program with its PostgreSQL server stopped: every form of the program, over a
// clinic whose tables hold rows, is shown, the mouse passes over its controls, its
// grids' rows move, every box is typed into, given Enter and Page Down and left,
// every key of its action table runs, its buttons are pressed and its timers fire. No failure leaves a
// handler (the program would end), the user reads the lost-connection message,
// a mouse passing over the controls reads nothing from the database, and once the
// server is back the program works on the same connection.
//
// The test runs a server of its own (scripts/pg-server in a folder of its own),
// which it stops and starts again on the same port (no "-" in its folder: ci.cnf
// cannot hold one).
#include "core/database/db.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/reception/TSearch_bimar.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/Tpass.h"
#include "forms/shell/startup.h"
#include "formtest.h"
#include "testmain.h"
#include "programwalk.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace {
QString pgServer(const QString &command, const QString &dir) {
    QProcess p;
    p.start(QStringLiteral(CLINIC_SOURCE_DIR "/scripts/pg-server"), {command, dir});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qWarning("pg-server %s: %s", qPrintable(command), p.readAllStandardError().constData());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// What a step of the walk let escape: the program would end there.
struct Escapes {
    QStringList where;
    template <class F>
    void run(const QString &step, F &&f) {
        try {
            f();
            // A menu a key opened is closed, as a click elsewhere does.
            while (QWidget *popup = QApplication::activePopupWidget()) popup->close();
        } catch (const std::exception &e) {
            where << step + QStringLiteral(": ") + QString::fromUtf8(e.what()).left(80);
        } catch (...) {
            where << step + QStringLiteral(": (not a std::exception)");
        }
    }
};

bool usable(const QWidget *w) { return w->isVisible() && w->isEnabled(); }
}  // namespace

class TestServerAway : public FormTest {
    Q_OBJECT
    QString serverDir;
    std::unique_ptr<FormTestDatabase> base;
    int errorBoxes = 0;  // of the last walk

    void showForm(QWidget *f) {
        if (!f->isVisible()) showActive(f);
    }

    // Walks one form with the server away; gives the error boxes shown by the mouse alone.
    int walk(QWidget *f, DialogRecorder &dialogs, Escapes &escapes) {
        const QString name = f->objectName();
        escapes.run(name + QStringLiteral(" shown"), [&] { showForm(f); });
        // The mouse over every control: no event of it reads the database.
        const int before = dialogs.count(QStringLiteral("ErrorBox"));
        escapes.run(name + QStringLiteral(" mouse"), [&] {
            for (QWidget *w : f->findChildren<QWidget *>())
                if (w->isVisible()) QTest::mouseMove(w);
            QCoreApplication::processEvents();
        });
        const int byMouse = dialogs.count(QStringLiteral("ErrorBox")) - before;
        // Row moves in every grid that holds rows.
        for (QTableView *g : f->findChildren<QTableView *>()) {
            escapes.run(name + QStringLiteral(".") + g->objectName() + QStringLiteral(" rows"), [&] {
                showForm(f);
                if (!usable(g) || !g->model() || g->model()->rowCount() == 0) return;
                g->setFocus();
                for (int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown})
                    if (g->isVisible()) pressKey(g, key);
            });
        }
        // Every box: typed into, Enter, Page Down, left.
        for (QLineEdit *e : f->findChildren<QLineEdit *>()) {
            if (e->isReadOnly() || e->objectName().isEmpty()) continue;
            escapes.run(name + QStringLiteral(".") + e->objectName(), [&] {
                showForm(f);
                if (!usable(e)) return;
                focusOn(e);
                typeText(e, QStringLiteral("1"));
                for (int key : {Qt::Key_Return, Qt::Key_PageDown})
                    if (e->isVisible() && e->hasFocus()) pressKey(e, key);
                if (e->isVisible() && e->hasFocus()) leave(e);
            });
        }
        // Every key of the form's actions.
        for (QAction *a : f->actions()) {
            if (a->objectName().isEmpty()) continue;
            escapes.run(name + QStringLiteral(".") + a->objectName(), [&] {
                showForm(f);
                a->trigger();
            });
        }
        // Its buttons outside the toolbar.
        for (QPushButton *b : f->findChildren<QPushButton *>()) {
            if (b->objectName().isEmpty()) continue;
            escapes.run(name + QStringLiteral(".") + b->objectName(), [&] {
                showForm(f);
                if (usable(b)) b->click();
            });
        }
        // Its timers.
        for (QTimer *t : f->findChildren<QTimer *>()) {
            if (t->objectName().isEmpty()) continue;
            escapes.run(name + QStringLiteral(".") + t->objectName(), [&] {
                const bool active = t->isActive();
                const int interval = t->interval();
                t->start(1);
                QTest::qWait(30);
                t->setInterval(interval);
                if (!active) t->stop();
            });
        }
        escapes.run(name + QStringLiteral(" hidden"), [&] { f->hide(); });
        return byMouse;
    }

private slots:
    void initTestCase() {
        if (!TestDatabase::usePostgres()) QSKIP("an embedded database has no server to lose");
        serverDir = QDir::temp().filePath(QStringLiteral("clinicaway%1").arg(QCoreApplication::applicationPid()));
        const QString server = pgServer(QStringLiteral("start"), serverDir);
        QVERIFY2(server.startsWith(QLatin1String("host=")), qPrintable(server));
        qputenv("CLINIC_TEST_PG", server.toUtf8());
        base = std::make_unique<FormTestDatabase>();
        const QString today = mastdata().ServerDate();
        fillEveryTable(mastdata().Dent, today);
        fillEveryTable(mastdata().Dent, today, 1050001);  // a second row to move to
        mastdata().OprCode = 1050000;
        mastdata().OprName = wideText(25);
        MAINFORM().ApplyRights(login::Rights::all());
    }
    void cleanupTestCase() {
        base.reset();
        if (!serverDir.isEmpty()) pgServer(QStringLiteral("stop"), serverDir);
    }
    void init() {
        FormTest::init();
        createForms();
        pass().quit = [] {};
    }

    void everyFormLivesWhileTheServerIsAway() {
        QList<QWidget *> forms = programForms();
        forms << &MAINFORM();
        QVERIFY2(forms.size() >= 60, qPrintable(QString::number(forms.size())));
        {
            // With the server up, each form shows what it lists (reports run).
            DialogRecorder dialogs;
            for (QWidget *f : forms) {
                showForm(f);
                for (QAction *a : f->actions())
                    if (a->objectName() == QLatin1String("But_runClick")) a->trigger();
                QCoreApplication::processEvents();
                f->hide();
            }
        }
        pgServer(QStringLiteral("halt"), serverDir);

        DialogRecorder dialogs;
        Escapes escapes;
        QStringList readByMouse, told;
        for (QWidget *f : forms) {
            const int before = dialogs.count(QStringLiteral("ErrorBox"));
            if (walk(f, dialogs, escapes) > 0) readByMouse << f->objectName();
            if (dialogs.count(QStringLiteral("ErrorBox")) > before) told << f->objectName();
        }
        qInfo("forms walked: %lld; forms that told of the lost connection: %s", qlonglong(forms.size()),
              qPrintable(told.join(QLatin1Char(' '))));
        QStringList otherTexts;
        for (const ShownDialog &d : dialogs.shown())
            if (d.name == QLatin1String("ErrorBox") && !d.text.contains(db::kConnectionLostText)) otherTexts << d.text;
        otherTexts.removeDuplicates();
        if (!otherTexts.isEmpty()) qInfo("other errors shown: %s", qPrintable(otherTexts.join(QStringLiteral(" | "))));

        pgServer(QStringLiteral("start"), serverDir);
        QVERIFY2(escapes.where.isEmpty(), qPrintable(escapes.where.join(QLatin1Char('\n'))));
        QVERIFY2(readByMouse.isEmpty(), qPrintable(readByMouse.join(QLatin1Char(' '))));
        QVERIFY2(told.size() >= 10, qPrintable(told.join(QLatin1Char(' '))));

        // The server is back: the patient search lists and moves again, with no message.
        DialogRecorder after;
        TSearch_bimar &search = Search_bimar();
        search.FormShow();
        QVERIFY(showActive(&search));
        focusOn(search.Edit1);
        typeText(search.Edit1, QStringLiteral("1050000"));
        QCOMPARE(mastdata().ADOQuery5->recordCount(), 1);
        QVERIFY(mastdata().ADOQuery6->isOpen());
        QCOMPARE(after.count(), 0);
        db::exec(mastdata().Dent, "UPDATE d_tanzimat SET n_clinic = 'back'");
        QCOMPARE(db::scalar(mastdata().Dent, "SELECT n_clinic FROM d_tanzimat").toString(), QString("back"));
    }
};

CLINIC_TEST_MAIN(TestServerAway)
#include "tst_serveraway.moc"

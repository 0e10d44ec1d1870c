// A long patient list left half read by the search holds nothing on the database:
// after a pick, the backup copies the database, and admissions from another
// workstation and then from reception itself land and are seen. Its pages follow
// on while another workstation writes, and a page that fails says so and can be
// read again.

#include "core/admin/backup.h"
#include "core/database/db.h"
#include "core/database/searchkey.h"
#include "core/reception/admission.h"
#include "core/reception/patientsearch.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/reception/TSearch_bimar.h"
#include "forms/reception/Tpaziresh.h"
#include "forms/shell/TFmDefination.h"
#include "databaseaway.h"
#include "formtest.h"
#include "testmain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTableView>

class TestSearchLongList : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;
    Tpaziresh *f = nullptr;
    static constexpr int kPatients = 300;

    static QSqlDatabase d() { return mastdata().Dent; }
    static qint64 patients(const QSqlDatabase &c) { return db::scalar(c, "SELECT COUNT(*) FROM bimar").toLongLong(); }

    static admission::Admission uninsured(const QString &family) {
        admission::Admission a;
        a.patient = {{"name", "مريم"}, {"family", family}};
        a.reg = {{"FROM_DATE", "03/01/10"}, {"L_DATE", "03/01/10"}, {"INS_CODE", 0}, {"INS_NO", "0"}, {"AGE", 30}};
        a.visit = {{"FROM_DATE", "03/01/10"}, {"L_date", "03/01/10"}};
        return a;
    }

    void key(int k) {
        QVERIFY(showActive(f));
        QWidget *target = QApplication::focusWidget() && QApplication::focusWidget()->window() == f
                              ? QApplication::focusWidget()
                              : static_cast<QWidget *>(f);
        pressKey(target, k);
    }

    // The search as the user runs it: all patients, family names beginning with "ا";
    // the grid shows the first page.
    TSearch_bimar &searchFamilies() {
        TSearch_bimar &s = Search_bimar();
        s.receptionMode = {};
        s.receptionHoldsPatient = {};
        s.Radio_all->setChecked(true);
        s.FormShow();
        showActive(&s);
        focusOn(s.Edit2);
        typeText(s.Edit2, "ا");
        focusOn(s.DBGrid1);  // the family box searches when it is left
        return s;
    }
    static QStringList listed() {
        QStringList out;
        for (int r = 0; r < mastdata().ADOQuery5->rowCount(); ++r) out << mastdata().ADOQuery5->value(r, "pid_s").toString();
        return out;
    }
    // The user scrolls the grid to its end (a turn of the wheel, then the scroll bar
    // dragged down) until the list is read to its end or a page fails.
    static void scrollToEnd(QTableView *grid) {
        for (int i = 0; i < 20 && mastdata().ADOQuery5->canFetchMore(QModelIndex()); ++i) {
            const int before = mastdata().ADOQuery5->rowCount();
            QWheelEvent wheel(QPointF(5, 5), grid->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(grid->viewport(), &wheel);
            grid->verticalScrollBar()->setValue(0);
            grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
            QCoreApplication::processEvents();
            if (mastdata().ADOQuery5->rowCount() == before) break;
        }
    }
    // The patients of the search as they are now, in its order.
    static QStringList searchedNow() {
        const patientsearch::Statement st = patientsearch::statementFor(
            patientsearch::Trigger::Family, patientsearch::State::All, {{}, "ا", {}, {}}, mastdata().date_search);
        DataSet whole;
        whole.setDatabase(d());
        whole.open(st.sql, st.params);
        QStringList out;
        for (int r = 0; r < whole.recordCount(); ++r) out << whole.value(r, "pid_s").toString();
        return out;
    }

private slots:
    void initTestCase() {
        base = std::make_unique<FormTestDatabase>();
        base->exec("INSERT INTO doctors (code, name, active) VALUES (1, 'علي كريمي', 1)");
        base->exec("INSERT INTO opr (code, name, family, active) VALUES (1, 'زهرا', 'محمدي', 1)");
        mastdata().OprCode = 1;
        mastdata().OprName = "زهرا محمدي";
        db::inTransaction(d(), [] {
            for (int i = 0; i < kPatients; ++i)
                admission::SaveAdmission(d(), admission::Mode::New, uninsured(QString("احمدي %1").arg(i)), 0, 0,
                                         "03/01/10", "09:00");
        });
        // The search keys of the names.
        base->exec(QString("UPDATE bimar SET family_key = %1, name_key = %2")
                       .arg(searchkey::sql("family"), searchkey::sql("name")));
    }
    void init() {
        FormTest::init();
        f = &paziresh();
    }

    // Search one letter (a list longer than its first screen), pick; then, with or
    // without the user's turn between, back up and admit from another connection
    // and from the form.
    void pickedFromALongListThenWritten_data() {
        QTest::addColumn<bool>("userTurn");
        QTest::newRow("straight after the pick") << false;
        QTest::newRow("after the user's turn") << true;
    }
    void pickedFromALongListThenWritten() {
        QFETCH(bool, userTurn);
        const qint64 before = patients(d());
        QVERIFY(showActive(f));
        DialogRecorder dialogs;
        int listed = -1;
        dialogs.script({DialogRecorder::then(
            [&](QDialog &dialog) {
                showActive(&dialog);
                TSearch_bimar &s = Search_bimar();
                s.Radio_all->setChecked(true);
                focusOn(s.Edit2);
                typeText(s.Edit2, "ا");
                focusOn(s.DBGrid1);  // the family box searches when it is left
                listed = mastdata().ADOQuery5->rowCount();
                pressKey(s.DBGrid1, Qt::Key_Return);
            },
            [](QDialog &dialog) {
                if (dialog.isVisible()) dialog.reject();
                return dialog.result();
            })});
        key(Qt::Key_F6);
        QCOMPARE(dialogs.pending(), 0);
        // The list is read in pages as the grid needs them, each page a whole statement.
        QVERIFY2(listed > 0 && listed < kPatients, "the list shows its first rows, the rest unread");
        QVERIFY(FmDefination().SelPid > 0);
        QCOMPARE(f->CurPid, FmDefination().SelPid);
        if (userTurn) QCoreApplication::processEvents();

        if (!userTurn) {
            const QString file = QDir(base->folder()).filePath("backup.bak");
            admin::backupDatabase(d(), base->postgres() ? d().databaseName() : QString("dent"), file);
            QVERIFY(QFile::exists(file));
        }

        QSqlDatabase other = QSqlDatabase::cloneDatabase(d(), "second_workstation");
        QVERIFY(other.open());
        admission::SaveAdmission(other, admission::Mode::New, uninsured("ب"), 0, 0, "03/01/10", "10:00");
        QCOMPARE(patients(other), before + 1);
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase("second_workstation");
        QCOMPARE(patients(d()), before + 1);

        // F2, an uninsured patient, F3: saved, as the form tells.
        key(Qt::Key_F2);
        focusOn(f->c_bimeh);
        typeText(f->c_bimeh, "0");
        focusOn(f->name);
        typeText(f->name, "علي");
        focusOn(f->family);
        typeText(f->family, "رضايي");
        dialogs.clear();
        dialogs.script({DialogRecorder::press(Qt::Key_Return)});
        key(Qt::Key_F3);
        QCOMPARE(dialogs.names(), QStringList{"Tok"});
        QCOMPARE(patients(d()), before + 2);
    }
    // Another workstation writes while the user looks at the first page: scrolling on
    // lists no patient twice and leaves out none that sorts after the rows shown.
    void pagesFollowOnWhileAnotherWrites_data() {
        QTest::addColumn<QString>("write");
        QTest::newRow("nothing") << "nothing";
        QTest::newRow("an admission that sorts first") << "insert";
        QTest::newRow("an edit moving a shown patient later") << "shown later";
        QTest::newRow("an edit moving an unshown patient first") << "unshown first";
    }
    void pagesFollowOnWhileAnotherWrites() {
        QFETCH(QString, write);
        const QStringList before = searchedNow();
        TSearch_bimar &s = searchFamilies();
        const QStringList firstPage = listed();
        QVERIFY(firstPage.size() > 10 && firstPage.size() < before.size());
        QCoreApplication::processEvents();  // the user's turn

        QSqlDatabase other = QSqlDatabase::cloneDatabase(d(), "second_workstation");
        QVERIFY(other.open());
        QString moved, family;
        if (write == "insert") {
            admission::SaveAdmission(other, admission::Mode::New, uninsured("اابي"), 0, 0, "03/01/10", "10:00");
            moved = db::scalar(other, "SELECT MAX(pid_s) FROM bimar").toString();
        } else if (write != "nothing") {
            moved = write == "shown later" ? firstPage[5] : before[before.size() - 10];
            family = db::scalar(other, "SELECT family FROM bimar WHERE pid_s = :p", {{"p", moved}}).toString();
            db::exec(other, "UPDATE bimar SET family = :f WHERE pid_s = :p",
                     {{"f", write == "shown later" ? "ايزدي" : "اابي"}, {"p", moved}});
        }
        const QStringList now = searchedNow();
        const qsizetype cursor = now.indexOf(firstPage.last());
        if (!moved.isEmpty())
            QVERIFY2(write == "shown later" ? now.indexOf(moved) > cursor : now.indexOf(moved) < cursor,
                     "the write moves the patient as said");
        QStringList expected = firstPage;
        for (qsizetype i = cursor + 1; i < now.size(); ++i)
            if (!firstPage.contains(now[i])) expected << now[i];

        DialogRecorder dialogs;
        scrollToEnd(s.DBGrid1);
        QCOMPARE(dialogs.count(), 0);
        const QStringList shown = listed();
        QCOMPARE(shown, expected);
        QCOMPARE(QSet<QString>(shown.begin(), shown.end()).size(), shown.size());
        if (write != "unshown first")
            for (const QString &pid : before) QVERIFY2(shown.contains(pid), qPrintable(pid + " is missing"));

        // The clinic as it was for the next test.
        if (write == "insert") {
            db::exec(other, "DELETE FROM register WHERE PID = :p", {{"p", moved}});
            db::exec(other, "DELETE FROM d_register WHERE PID = :p", {{"p", moved}});
            db::exec(other, "DELETE FROM bimar WHERE pid_s = :p", {{"p", moved}});
        } else if (!family.isEmpty()) {
            db::exec(other, "UPDATE bimar SET family = :f WHERE pid_s = :p", {{"f", family}, {"p", moved}});
        }
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase("second_workstation");
        s.done(QDialog::Rejected);
        s.hide();
    }

    // The server stops while the user scrolls (on the embedded database: the list's
    // table is refused): the page that fails is shown in the error box, once, the
    // rows shown stay, and once the database is back scrolling reads on.
    void failedPageShowsAndReadsOn() {
        const QStringList all = searchedNow();
        TSearch_bimar &s = searchFamilies();
        const QStringList firstPage = listed();
        QVERIFY(firstPage.size() < all.size());
        DialogRecorder dialogs;
        {
            DatabaseAway away(base->database(), "bimar");
            away.leave();
            scrollToEnd(s.DBGrid1);
            QVERIFY2(dialogs.names() == QStringList{"ErrorBox"}, qPrintable(dialogs.names().join(",") + ": " + dialogs.last().text));
            if (base->postgres()) QCOMPARE(dialogs.last().text, db::kConnectionLostText);
            QVERIFY(!dialogs.last().text.trimmed().isEmpty());
            QCOMPARE(listed(), firstPage);
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
            QCOMPARE(dialogs.count(), 1);  // shown once, not again and again
            away.comeBack();
        }
        scrollToEnd(s.DBGrid1);
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(listed(), all);
        s.done(QDialog::Rejected);
        s.hide();
    }
};

CLINIC_TEST_MAIN(TestSearchLongList)
#include "tst_search_longlist.moc"

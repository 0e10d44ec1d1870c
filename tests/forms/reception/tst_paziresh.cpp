// The reception form driven as a receptionist drives it: new admissions, repeat
// admissions, edits, the checks before a save, the history list, internal file
// numbers, and the patient search's hand-over.

#include "core/database/db.h"
#include "core/print/document.h"
#include "core/shell/dates.h"
#include "core/shell/mastdata.h"
#include "databaseaway.h"
#include "dialogs.h"
#include "forms/reception/TQRCART.h"
#include "forms/reception/TSearch_bimar.h"
#include "forms/reception/Tsearch_s.h"
#include "forms/reception/TDandan.h"
#include "forms/reception/Tpaziresh.h"
#include "forms/shell/TFmDefination.h"
#include "forms/shell/TfraInsNo.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/Tpass.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/screenfit.h"
#include "forms/shell/maskedit.h"
#include "formtest.h"
#include "forms/shell/codepair.h"
#include "patientpick.h"
#include "testdb.h"
#include "testmain.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QToolBar>
#include <QToolButton>
#include <array>
#include <unistd.h>

namespace {
// The insurer code "5". initTestCase makes it the clinic's social security code in ts_s.TaminCode,
// and init adds it to the login form's list. With this insurer the insurance number is entered in
// four parts (national code, number, booklet, page), as socialSecurityNumberStored shows.
const QString kTamin = "5";
}

// Drives the single shared Tpaziresh, taken from paziresh() in init, against a FormTestDatabase
// created once for the whole run. init empties bimar, register, d_register and d_savabegh_reg and
// resets both serials in ts_s, so file and visit numbers start from the same values in every test.
// The lookup rows inserted by initTestCase stay for all tests.
class TestPaziresh : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;
    // Not owned: it points at the form that paziresh() returns and is set again in init.
    Tpaziresh *f = nullptr;

    // The program's own Dent connection, so every query here sees exactly what the form wrote.
    static QSqlDatabase d() { return mastdata().Dent; }
    static QVariant scalar(const QString &sql, const QVariantMap &p = {}) { return db::scalar(d(), sql, p); }
    // A NULL value reads as 0 through toLongLong, which is how the tests below check columns the
    // save leaves empty.
    static qint64 count(const QString &sql, const QVariantMap &p = {}) { return scalar(sql, p).toLongLong(); }

    // A key on the form as the user presses it (the form's actions take it).
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        // The form is shown and activated before any key is sent. The key then goes to the focused
        // widget if it belongs to the form's window, and otherwise to the form itself. Either way
        // the shortcuts on the form's actions receive it.
        QVERIFY(showActive(f));
        QWidget *target = QApplication::focusWidget() && QApplication::focusWidget()->window() == f
                              ? QApplication::focusWidget()
                              : static_cast<QWidget *>(f);
        pressKey(target, k, m);
    }
    void type(QWidget *box, const QString &text) {
        // Focuses the box first, so its focus-in and focus-out handlers run as they would for a
        // user moving into it.
        focusOn(box);
        typeText(box, text);
    }
    // Looks up a toolbar button on ActionList1 by object name. The save is "But_save", which the
    // tests treat as the same as F3.
    bool enabled(const char *button) const { return f->ActionList1->button(button)->isEnabled(); }

    // The uninsured patient of a new admission typed into the form (after F2).
    void typeUninsured(const QString &name = "علي", const QString &family = "رضايي") {
        // Insurer "0" is the uninsured choice. Typing it fills the insurer name box and, once the
        // box is left, puts "0" in the national code box.
        type(f->c_bimeh, "0");
        QCOMPARE(f->n_bimeh->text(), QString("آزاد"));
        // Typing the name moves focus out of c_bimeh, so the national code check below sees what
        // leaving the insurer box did.
        type(f->name, name);
        QCOMPARE(f->daftar->edtMeliCode->text(), QString("0"));  // leaving insurer "0"
        type(f->family, family);
    }
    // F2, the patient typed, F3: the file saved with the success message answered.
    void admitNew(DialogRecorder &dialogs) {
        // F2, a typed uninsured patient, then F3. The Return is queued before F3 so that the
        // success box raised during the save is answered while F3 is still being handled.
        key(Qt::Key_F2);
        typeUninsured();
        dialogs.script({DialogRecorder::press(Qt::Key_Return)});
        key(Qt::Key_F3);
    }
    // F6 with the file picked.
    void searchAndLoad(int pid) {
        // scriptSearchPick queues the answers that make the patient search pick pid, and F6 opens
        // that search. pending() == 0 proves the search really came up and used every scripted
        // answer.
        DialogRecorder dialogs;
        scriptSearchPick(dialogs, pid);
        key(Qt::Key_F6);
        QCOMPARE(dialogs.pending(), 0);
    }
    // A file saved through the core as an earlier session would have left it.
    static qint64 fileWith(qint64 pid, int paznum, bool discharged) {
        // tserial is set to pid - 1 so that the save numbers the new file pid. With tserial 0, the
        // first new file gets 1, as newPatientAdmittedEndToEnd shows; with tserial 122,
        // fileWith(123, ...) makes file 123.
        db::exec(d(), "UPDATE ts_s SET tserial = :t", {{"t", pid - 1}});
        admission::Admission a;
        // The admission is saved through admission::SaveAdmission in New mode, without the form.
        // It has one visit whose TARMIM1 is "2", which editOfADischargedAdmission reads back.
        a.patient = {{"name", "مريم"}, {"family", "احمدي"}};
        a.reg = {{"FROM_DATE", "03/01/10"}, {"L_DATE", "03/01/10"}, {"INS_CODE", 0}, {"INS_NO", "0"},
                 {"InsNoTamin", "0"}, {"AGE", 30}};
        a.visit = {{"FROM_DATE", "03/01/10"}, {"L_date", "03/01/10"}, {"TARMIM1", "2"}};
        const admission::Saved s =
            admission::SaveAdmission(d(), admission::Mode::New, a, 0, 0, "03/01/10", "09:00");
        // Paznum (the file's visit count) and TARKHIS (1 when treatment has ended) are overwritten
        // afterwards to put the file in the state a test needs: discharged or under treatment,
        // with any visit count.
        db::exec(d(), "UPDATE bimar SET Paznum = :n WHERE pid_s = :p", {{"n", paznum}, {"p", s.pid}});
        db::exec(d(), "UPDATE register SET TARKHIS = :t WHERE RID = :p", {{"t", discharged ? 1 : 0}, {"p", s.pid}});
        // The visit saved here is number 01 of the file, stored as RID2 = pid × 100 + 1 (123 gives
        // 12301). The tests below build visit numbers this way.
        return s.pid;
    }

private slots:
    void initTestCase() {
        // All lookup rows are inserted once: insurers 5 and 7, doctor 1, history codes 2, 4 and 6,
        // operator 1, and warning 3 (active) and warning 8 (inactive). init never clears these
        // tables.
        base = std::make_unique<FormTestDatabase>();
        base->exec("INSERT INTO organs_m (CODE, NAME, ACTIVE) VALUES (5, 'تامين اجتماعي', 1), (7, 'ايران', 1)");
        base->exec("UPDATE ts_s SET TaminCode = '5'");
        base->exec("INSERT INTO doctors (code, name, active) VALUES (1, 'علي كريمي', 1)");
        base->exec("INSERT INTO d_savabegh_pezeshki (code, name, Active) VALUES (2, 'ديابت', 1), (4, 'قلبي', 1), "
                   "(6, 'فشار خون', 1)");
        base->exec("INSERT INTO opr (code, name, family, active) VALUES (1, 'زهرا', 'محمدي', 1)");
        base->exec("INSERT INTO d_ekhtar (code, name, Active) VALUES (3, 'حساسيت به پني سيلين', 1), (8, 'قديمي', 0)");
        // Stands in for the logged-in operator. The cleared form shows it in c_opr and n_opr, and
        // saves record it as P_OPID.
        mastdata().OprCode = 1;
        mastdata().OprName = "زهرا محمدي";
    }
    void init() {
        // The base FormTest::init runs first. The clinic's social security code then goes into the
        // login form's list, as the login would put it there, before the form is fetched.
        FormTest::init();
        pass().lstTaminCode->addItem(kTamin);  // as the login reads the clinic row
        f = &paziresh();
        // Patient, admission, visit and history rows are deleted and both serials reset to 0. The
        // first new file of every test is therefore 1 and the first internal number is 1.
        for (const char *t : {"bimar", "register", "d_register", "d_savabegh_reg"}) base->exec(QString("DELETE FROM ") + t);
        base->exec("UPDATE ts_s SET tserial = 0, tserial_temp = 0");
        // The form is hidden and its mode and current ids zeroed before it is shown, because
        // showing is what clears the boxes into the browse state.
        f->hide();
        f->Mode.clear();
        f->CurPid = f->CurRid2 = 0;
        QVERIFY(showActive(f));
    }

    void showingClearsIntoTheBrowseState() {
        // Both date boxes start at the server's date in the form's eight-character form, while the
        // validity box starts as the blank mask.
        const QString today8 = ToShamsiDate8(mastdata().ServerDate());
        QCOMPARE(f->date_paziresh->text(), today8);
        QCOMPARE(f->date_moayeneh->text(), today8);
        QCOMPARE(f->etebar_date->text(), QString("    /  /  "));
        QCOMPARE(f->age->text(), QString("0"));
        QCOMPARE(f->c_opr->text(), QString("1"));
        QCOMPARE(f->n_opr->text(), QString("زهرا محمدي"));
        // In the browse state the entry panels are disabled; only New and Search work until F2 or
        // a loaded file.
        QVERIFY(!f->Panel5->isEnabled() && !f->Panel2->isEnabled() && !f->Panel4->isEnabled());
        QVERIFY(enabled("but_new") && enabled("But_search") && !enabled("But_save") && !enabled("But_edit"));
    }

    // The findings' code boxes are code-and-name pairs on their lookup tables.
    void findingsLookups_data() {
        // message is the text of the dialog shown on leaving c_ekhtar; it is empty for an accepted
        // code.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");  // on leaving the box
        QTest::newRow("active") << "3" << "حساسيت به پني سيلين" << "";
        // Code 8 exists but is inactive, so it is handled like the unknown code 99: no name is
        // shown, and the box is emptied on leaving.
        QTest::newRow("inactive") << "8" << "" << "اين كد موجود نمي باشد.";
        QTest::newRow("unknown") << "99" << "" << "اين كد موجود نمي باشد.";
    }
    void findingsLookups() {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QFETCH(QString, message);
        DialogRecorder dialogs;
        key(Qt::Key_F2);
        // Emptied before typing so the box holds only the row's code.
        f->c_ekhtar->clear();
        focusOn(f->c_ekhtar);
        type(f->c_ekhtar, typed);
        QCOMPARE(f->n_ekhtar->text(), name);
        // The Return is queued before the box is left, so the error box raised by the focus-out is
        // answered and the test goes on.
        dialogs.script({DialogRecorder::press(Qt::Key_Return)});
        leave(f->c_ekhtar);
        QCOMPARE(dialogs.last().text, message);
        QCOMPARE(f->c_ekhtar->text(), message.isEmpty() ? typed : QString());
        // F5 cancels the entry, returning the form to the browse state for the next data row.
        key(Qt::Key_F5);
    }

    void newPatientAdmittedEndToEnd() {
        DialogRecorder dialogs;
        // F2 starts a new admission: mode "new", the entry panel and Save on, New off, and focus
        // on the insurer box.
        key(Qt::Key_F2);
        QCOMPARE(f->Mode, QString("new"));
        QVERIFY(f->Panel5->isEnabled() && enabled("But_save") && !enabled("but_new"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->c_bimeh));
        typeUninsured();
        // History codes are added one at a time with Enter in bimari. Entering 4 a second time
        // still leaves two lines, and focus stays in bimari, ready for the next code.
        type(f->bimari, "4");
        pressKey(f->bimari, Qt::Key_Return);
        type(f->bimari, "2");
        pressKey(f->bimari, Qt::Key_Return);
        type(f->bimari, "4");  // already listed: not twice
        pressKey(f->bimari, Qt::Key_Return);
        QCOMPARE(f->n_bimari->count(), 2);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->bimari));
        // Hygiene index 1 is stored as BEHDASHTI 2, the combo index plus one. tarmim[0] is the
        // first restoration tooth list, stored as TARMIM1.
        f->ComboBox1->setCurrentIndex(1);
        f->tarmim[0]->setText("1,3");

        dialogs.script({DialogRecorder::press(Qt::Key_Return)});
        // F3 shows exactly one dialog, the success box. Its text carries visit number 101 (file 1,
        // visit 01) with the digits wrapped by print::isolateNumbers.
        key(Qt::Key_F3);
        QCOMPARE(dialogs.names(), QStringList{"Tok"});
        QCOMPARE(dialogs.last().text, print::isolateNumbers(" اين بيمارباشماره101 ثبت شد ."));
        // The file number shows as the six-digit file id, a dash and the two-digit visit number.
        QCOMPARE(f->sh_parvendeh->text(), QString("000001-01"));
        QCOMPARE(f->CurPid, 1);
        QCOMPARE(f->CurRid2, 101);
        // A successful save returns to browse: the mode is empty, Edit is available, and the entry
        // panel is locked.
        QCOMPARE(f->Mode, QString());
        QCOMPARE(f->lblStatus->text(), QString("تحت درمان"));
        QVERIFY(!enabled("But_save") && enabled("But_edit") && !f->Panel5->isEnabled());

        // The save took serial 1 from ts_s and set Paznum 1 on the patient. For an uninsured
        // patient both insurance-number columns hold "0", and the empty validity mask is stored as
        // it stood.
        QCOMPARE(count("SELECT tserial FROM ts_s"), 1);
        QCOMPARE(count("SELECT Paznum FROM bimar WHERE pid_s = 1"), 1);
        QCOMPARE(scalar("SELECT InsNoTamin FROM register WHERE RID = 1").toString(), QString("0"));
        QCOMPARE(scalar("SELECT INS_NO FROM register WHERE RID = 1").toString(), QString("0"));
        QCOMPARE(scalar("SELECT etebar_date FROM register WHERE RID = 1").toString(), QString("    /  /  "));
        QCOMPARE(count("SELECT DCODE FROM register WHERE RID = 1"), 0);  // an empty doctor is saved as 0
        // The operator set in initTestCase is stored as the admitting operator.
        QCOMPARE(count("SELECT P_OPID FROM register WHERE RID = 1"), 1);
        QCOMPARE(count("SELECT BEHDASHTI FROM d_register WHERE RID2 = 101"), 2);
        QCOMPARE(scalar("SELECT TARMIM1 FROM d_register WHERE RID2 = 101").toString(), QString("1,3"));
        // Two distinct history codes give two d_savabegh_reg rows for visit 101.
        QCOMPARE(count("SELECT COUNT(*) FROM d_savabegh_reg WHERE rid = 101"), 2);
    }

    void checksStopTheSave_data() {
        QTest::addColumn<QString>("insurer");
        QTest::addColumn<QStringList>("insNo");  // national code, number, booklet, page
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("validity");
        QTest::addColumn<bool>("examEmpty");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // A complete social security number: a ten-digit national code, a number, a booklet and a
        // non-zero page.
        const QStringList full{"0012345678", "1234", "01", "02"};
        // Each row breaks the save in one way. This first row also leaves the name, validity and
        // examination date empty, yet only the national-code message may appear. The national-code
        // check therefore runs before the others.
        QTest::newRow("nine-digit national code first") << kTamin << QStringList{"001234567", "", "", ""} << ""
                                                        << "" << true
                                                        << "آيتم كد ملي مربوط به شماره بيمه بايد 10 رقم باشد"
                                                        << "edtMeliCode";
        // A page part of "00" counts as missing, even with the other three parts filled.
        QTest::newRow("page 00") << kTamin << QStringList{"0012345678", "1234", "01", "00"} << "علي"
                                 << "1499/01/01" << false << "ايتم شماره صفحه مربوط به شماره بيمه را وارد نماييد"
                                 << "edtPageNo";
        QTest::newRow("no name") << "0" << QStringList{} << "" << "" << false << " نام وارد نشده است" << "name";
        // Insurer 7 with no number at all is stopped with focus on the national code, the first
        // part of the number frame.
        QTest::newRow("insurer without number") << "7" << QStringList{} << "علي" << "" << false
                                                << " شماره دفتر  بيمه مشخص نشده است" << "edtMeliCode";
        QTest::newRow("insurer without validity") << kTamin << full << "علي" << "" << false
                                                  << "تاريخ اعتبار  بيمه مشخص نشده است" << "etebar_date";
        // With the examination date cleared the save is stopped at that box, even for an uninsured
        // patient.
        QTest::newRow("no examination date") << "0" << QStringList{} << "علي" << "" << true
                                             << " تاريخ معاينه مشخص نيست" << "date_moayeneh";
    }
    void checksStopTheSave() {
        QFETCH(QString, insurer);
        QFETCH(QStringList, insNo);
        QFETCH(QString, name);
        QFETCH(QString, validity);
        QFETCH(bool, examEmpty);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        DialogRecorder dialogs;
        key(Qt::Key_F2);
        f->c_bimeh->setText(insurer);
        // setParts fills all four parts of the insurance frame at once. Rows with an empty list
        // leave the frame as F2 and the insurer left it.
        if (!insNo.isEmpty()) f->daftar->setParts({insNo[0], insNo[1], insNo[2], insNo[3]});
        f->name->setText(name);
        f->family->setText("رضايي");
        f->etebar_date->setText(validity);
        if (examEmpty) f->date_moayeneh->clear();
        // One Return answers the single error box. The save must stop there with focus on the
        // faulty box, still in "new" mode, without writing a patient row or taking a serial.
        dialogs.script({DialogRecorder::press(Qt::Key_Return)});
        key(Qt::Key_F3);
        QCOMPARE(dialogs.names(), QStringList{"Terrore"});
        QCOMPARE(dialogs.last().text, message);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(f->Mode, QString("new"));
        QCOMPARE(count("SELECT COUNT(*) FROM bimar"), 0);
        QCOMPARE(count("SELECT tserial FROM ts_s"), 0);
        key(Qt::Key_F5);
    }

    void socialSecurityNumberStored() {
        DialogRecorder dialogs;
        key(Qt::Key_F2);
        // Insurer 5 enables the number part of the frame. lblDigit becomes visible once a full
        // four-part number is set.
        type(f->c_bimeh, kTamin);
        QVERIFY(f->daftar->edtInsNo->isEnabled());
        f->daftar->setParts({"0012345678", "1234", "01", "02"});
        QVERIFY(f->lblDigit->isVisibleTo(f));
        f->etebar_date->setText("1499/01/01");
        f->name->setText("علي");
        f->family->setText("رضايي");
        dialogs.script({DialogRecorder::press(Qt::Key_Return)});
        key(Qt::Key_F3);
        QCOMPARE(dialogs.names(), QStringList{"Tok"});
        // InsNoTamin keeps the four parts joined with dashes; INS_NO keeps the same digits run
        // together, 18 characters here.
        QCOMPARE(scalar("SELECT InsNoTamin FROM register").toString(), QString("0012345678-1234-01-02"));
        QCOMPARE(scalar("SELECT INS_NO FROM register").toString(), QString("001234567812340102"));

        // Another insurer: the frame's other boxes are off and grey.
        key(Qt::Key_F2);
        type(f->c_bimeh, "7");
        QVERIFY(!f->daftar->edtInsNo->isEnabled());
        QCOMPARE(f->daftar->edtPageNo->palette().color(QPalette::Base), QColor(0xD6, 0xD6, 0xD6));
        key(Qt::Key_F5);
    }

    void repeatAdmissionOfADischargedFile() {
        // Paznum is 2 but only visit 01 exists. The loaded file shows "-01", while F8 numbers the
        // new visit from Paznum: 2 + 1 gives "-03".
        const qint64 pid = fileWith(123, 2, true);
        searchAndLoad(int(pid));
        QCOMPARE(f->sh_parvendeh->text(), QString("000123-01"));
        QCOMPARE(f->lblStatus->text(), QString("اتمام دوره درمان"));
        QCOMPARE(f->name->text(), QString("مريم"));
        // A discharged file enables both the repeat admission (F8) and continuing the treatment
        // (CtrlE1).
        QVERIFY(enabled("but_mojadad") && f->CtrlE1->isEnabled());

        DialogRecorder dialogs;
        key(Qt::Key_F8);
        QCOMPARE(f->Mode, QString("renew"));
        QCOMPARE(f->sh_parvendeh->text(), QString("000123-03"));
        QCOMPARE(f->name->text(), QString("مريم"));  // the loaded data start the new admission
        dialogs.script({DialogRecorder::press(Qt::Key_Return)});
        key(Qt::Key_F3);
        // The new visit is 12303. The save adds a second register row for file 123 and raises
        // Paznum to 3.
        QCOMPARE(dialogs.last().text, print::isolateNumbers(" اين بيمارباشماره12303 ثبت شد ."));
        QCOMPARE(count("SELECT COUNT(*) FROM register WHERE RID = 123"), 2);
        QCOMPARE(count("SELECT COUNT(*) FROM d_register WHERE RID2 = 12303"), 1);
        QCOMPARE(count("SELECT Paznum FROM bimar WHERE pid_s = 123"), 3);
        QCOMPARE(f->CurRid2, 12303);
    }

    // F8 on a file another workstation changed: before F8 (after the file was loaded)
    // the new visit shows the patient as stored and keeps it; after F8 a change of the
    // patient's other columns stands, and a change of the column the user changes too
    // refuses the save with nothing written.
    void repeatAdmissionOfAPatientChangedElsewhere_data() {
        QTest::addColumn<bool>("afterF8");
        QTest::addColumn<bool>("sameColumn");
        QTest::newRow("before F8") << false << false;
        QTest::newRow("after F8") << true << false;
        QTest::newRow("after F8, the column typed") << true << true;
    }
    void repeatAdmissionOfAPatientChangedElsewhere() {
        QFETCH(bool, afterF8);
        QFETCH(bool, sameColumn);
        const qint64 pid = fileWith(123, 1, true);
        searchAndLoad(int(pid));
        // Writes through a second connection named as another workstation. Address and Father
        // always change; Phone changes only in the "column typed" row, since the form's user edits
        // the phone box tel as well.
        const auto elsewhere = [&] {
            const OtherWorkstation other(base->database(), QStringLiteral("reception2"));
            db::exec(other, "UPDATE bimar SET Address = 'تهران', Father = 'حسن', Phone = :p WHERE pid_s = :pid",
                     {{"p", sameColumn ? QStringLiteral("0912") : QString()}, {"pid", pid}});
        };
        // In the "before F8" row the change is stored before F8 reads the patient, so the form
        // must show it and keep it. In the other rows the form holds the older values and the save
        // meets the newer row.
        if (!afterF8) elsewhere();
        DialogRecorder dialogs;
        key(Qt::Key_F8);
        QCOMPARE(f->Mode, QString("renew"));
        if (!afterF8) QCOMPARE(f->add->text(), QString("تهران"));
        f->tel->setText("0935");
        if (afterF8) elsewhere();
        dialogs.script({DialogRecorder::press(Qt::Key_Return)});
        // Every dialog text shown during the save is collected, so the check finds the row-changed
        // message whichever dialog carried it.
        key(Qt::Key_F3);
        QStringList said;
        for (const ShownDialog &shown : dialogs.shown()) said << shown.text;
        // Both sides changed Phone, so the save refuses with db::kRowChangedText. It writes no
        // visit 12302, keeps the other workstation's phone, and reloads the form with it. The
        // second F3, after the phone is typed again, succeeds because the form now holds the
        // current row.
        if (sameColumn) {
            QVERIFY2(said.contains(db::kRowChangedText), qPrintable(said.join(" / ")));
            QCOMPARE(count("SELECT COUNT(*) FROM d_register WHERE RID2 = 12302"), 0);
            QCOMPARE(scalar("SELECT Phone FROM bimar WHERE pid_s = 123").toString(), QString("0912"));
            // The new visit stays open on the patient as stored now; typed again, it is saved.
            QCOMPARE(f->Mode, QString("renew"));
            QCOMPARE(f->tel->text(), QString("0912"));
            f->tel->setText("0935");
            dialogs.clear();
            dialogs.script({DialogRecorder::press(Qt::Key_Return)});
            key(Qt::Key_F3);
            said.clear();
            for (const ShownDialog &shown : dialogs.shown()) said << shown.text;
            QVERIFY2(!said.contains(db::kRowChangedText), qPrintable(said.join(" / ")));
            QCOMPARE(count("SELECT COUNT(*) FROM d_register WHERE RID2 = 12302"), 1);
            QCOMPARE(scalar("SELECT Phone FROM bimar WHERE pid_s = 123").toString(), QString("0935"));
            return;
        }
        // Otherwise the save keeps the other workstation's Address and Father and writes only the
        // user's phone: each column keeps the newest change made to it.
        QCOMPARE(count("SELECT COUNT(*) FROM d_register WHERE RID2 = 12302"), 1);
        QCOMPARE(scalar("SELECT Address FROM bimar WHERE pid_s = 123").toString(), QString("تهران"));
        QCOMPARE(scalar("SELECT Father FROM bimar WHERE pid_s = 123").toString(), QString("حسن"));
        QCOMPARE(scalar("SELECT Phone FROM bimar WHERE pid_s = 123").toString(), QString("0935"));
    }

    // An admission's edit (F4) whose treatment another workstation ended after F4 read it:
    // the save is refused with the message and nothing written; the edit shows the
    // admission as stored now, and the same change saved again puts it under treatment.
    void anEditOfAnAdmissionDischargedMeanwhileIsRefused() {
        // The admission is left under treatment so that F4 can open it. The discharge is then
        // written by another connection between F4 and F3.
        const qint64 pid = fileWith(124, 1, false);
        searchAndLoad(int(pid));
        DialogRecorder dialogs;
        key(Qt::Key_F4);
        QCOMPARE(f->Mode, QString("edit"));
        f->n_tozih->setText("يادداشت");
        {
            // Scoped, so the other connection is closed before the form saves.
            const OtherWorkstation other(base->database(), QStringLiteral("discharge"));
            db::exec(other, "UPDATE register SET TARKHIS = 1, TO_DATE = '03/01/20', TO_HOUR = '10:00', T_OPID = 1 WHERE RID = :p",
                     {{"p", pid}});
        }
        dialogs.script({DialogRecorder::press(Qt::Key_Return)});
        key(Qt::Key_F3);
        // The refused save leaves the discharge columns as the other workstation wrote them and no
        // remark on the visit. The form stays in edit mode, reloaded, with the typed remark gone.
        QCOMPARE(dialogs.last().text, db::kRowChangedText);
        QCOMPARE(count("SELECT TARKHIS FROM register WHERE RID = :p", {{"p", pid}}), 1);
        QCOMPARE(scalar("SELECT TO_DATE FROM register WHERE RID = :p", {{"p", pid}}).toString(), QString("03/01/20"));
        QVERIFY(scalar("SELECT tozih FROM d_register WHERE RID = :p", {{"p", pid}}).toString().isEmpty());
        QCOMPARE(f->Mode, QString("edit"));
        QVERIFY(f->n_tozih->text().isEmpty());
        // Typing the remark again and saving succeeds. The edit also puts the admission back under
        // treatment, TARKHIS 0, the same as editOfADischargedAdmission shows.
        f->n_tozih->setText("يادداشت");
        dialogs.clear();
        dialogs.script({DialogRecorder::press(Qt::Key_Return)});
        key(Qt::Key_F3);
        QVERIFY(!dialogs.names().contains("ErrorBox"));
        QCOMPARE(count("SELECT TARKHIS FROM register WHERE RID = :p", {{"p", pid}}), 0);
        QCOMPARE(scalar("SELECT tozih FROM d_register WHERE RID = :p", {{"p", pid}}).toString(), QString("يادداشت"));
    }

    // F8 re-admits the file on the form, whatever the search picked last elsewhere.
    void repeatAdmissionTakesTheFileOnTheForm() {
        // Two discharged files, 40 and 41. The form shows 40, while SelPid on FmDefination, which
        // a search sets for other forms, points at 41. F8 must use the form's file: visit 4002 is
        // created and file 41's Paznum stays 1.
        const qint64 shown = fileWith(40, 1, true);
        fileWith(41, 1, true);
        searchAndLoad(int(shown));
        FmDefination().SelPid = 41;  // another form's search
        DialogRecorder dialogs;
        key(Qt::Key_F8);
        dialogs.script({DialogRecorder::press(Qt::Key_Return)});
        key(Qt::Key_F3);
        QCOMPARE(count("SELECT COUNT(*) FROM d_register WHERE RID2 = 4002"), 1);
        QCOMPARE(count("SELECT Paznum FROM bimar WHERE pid_s = 41"), 1);
    }

    void repeatRefused_data() {
        QTest::addColumn<int>("paznum");
        QTest::addColumn<bool>("discharged");
        QTest::addColumn<QString>("message");
        QTest::newRow("under treatment") << 1 << false << "بيمار مذکور تحت درمان مي باشد ";
        QTest::newRow("99 visits") << 99 << true << "تعداد مراجعات اين پرونده به حداكثر رسيده است";
    }
    void repeatRefused() {
        QFETCH(int, paznum);
        QFETCH(bool, discharged);
        QFETCH(QString, message);
        const qint64 pid = fileWith(9, paznum, discharged);
        searchAndLoad(int(pid));
        DialogRecorder dialogs;
        // Both rows are loaded into states where the form itself would already refuse the repeat.
        f->ActionList1->button("but_mojadad")->setEnabled(true);  // the key test aside: the handler refuses
        key(Qt::Key_F8);
        QCOMPARE(dialogs.names(), QStringList{"Terrore"});
        QCOMPARE(dialogs.last().text, message);
        // A refused F8 leaves the mode empty and the file number and Paznum as they were.
        QCOMPARE(f->Mode, QString());
        QCOMPARE(f->sh_parvendeh->text(), QString("000009-01"));
        QCOMPARE(count("SELECT Paznum FROM bimar WHERE pid_s = 9"), paznum);
    }

    void firstVisitOfAPatientFromTheCashDesk() {
        // A patient and register row without any d_register row. Loaded, such a file opens a
        // first-visit entry (mode "from_cash") numbered 5001, with Save on and both New and Edit
        // off.
        base->exec("INSERT INTO bimar (pid_s, name, family, Paznum) VALUES (50, 'سارا', 'نوري', 1)");
        base->exec("INSERT INTO register (RID, PID, TARKHIS, INS_CODE, InsNoTamin, bimar_kind, L_DATE) "
                   "VALUES (50, 50, 0, 0, '0', 1, '03/01/01')");
        searchAndLoad(50);
        QCOMPARE(f->Mode, QString("from_cash"));
        QCOMPARE(f->sh_parvendeh->text(), QString("000050-01"));
        QCOMPARE(f->CurRid2, 5001);
        QVERIFY(f->Panel5->isEnabled() && enabled("But_save") && !enabled("but_new") && !enabled("But_edit"));
        // The examination date of the first visit starts at today, not at the register row's date.
        QCOMPARE(f->date_moayeneh->text(), ToShamsiDate8(mastdata().ServerDate()));
        DialogRecorder dialogs;
        dialogs.script({DialogRecorder::press(Qt::Key_Return)});
        // The save writes only the visit. No register row is added and no file serial is taken,
        // because the file already has its number.
        key(Qt::Key_F3);
        QCOMPARE(dialogs.names(), QStringList{"Tok"});
        QCOMPARE(count("SELECT COUNT(*) FROM d_register WHERE RID2 = 5001"), 1);
        QCOMPARE(count("SELECT Paznum FROM bimar WHERE pid_s = 50"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM register"), 1);
        QCOMPARE(count("SELECT tserial FROM ts_s"), 0);
    }

    // A pick without a visit leaves reception to enter the first visit; a later pick
    // of a visit ends that and loads exactly the visit picked, whoever searched first.
    void pickOfAVisitEndsTheFirstVisitEntry_data() {
        // File 50 is picked first either by reception's own F6 search or by the standalone
        // Search_bimar form; both must put reception into the first-visit entry.
        QTest::addColumn<bool>("fromReception");
        QTest::newRow("reception's search first") << true;
        QTest::newRow("another form's search first") << false;
    }
    void pickOfAVisitEndsTheFirstVisitEntry() {
        QFETCH(bool, fromReception);
        base->exec("INSERT INTO bimar (pid_s, name, family, Paznum) VALUES (50, 'سارا', 'نوري', 1), "
                   "(60, 'نادر', 'شاكري', 2)");
        base->exec("INSERT INTO register (RID, PID, TARKHIS, INS_CODE, InsNoTamin, bimar_kind, L_DATE) "
                   "VALUES (50, 50, 0, 0, '0', 1, '03/01/01'), (60, 60, 0, 0, '0', 1, '03/02/02')");
        // File 60 has two visits, 6001 and 6002. A load highlights and shows the latest of them.
        base->exec("INSERT INTO d_register (RID, RID2, PID, FROM_DATE, L_date, TARMIM1) "
                   "VALUES (60, 6001, 60, '03/01/01', '03/01/01', '11'), (60, 6002, 60, '03/02/02', '03/02/02', '22')");
        if (fromReception) {
            searchAndLoad(50);
        } else {
            DialogRecorder dialogs;
            scriptSearchPick(dialogs, 50);
            Search_bimar().Show();
        }
        QCOMPARE(f->Mode, QString("from_cash"));

        // Picking file 60 ends the from_cash entry of file 50. The mode becomes empty and the form
        // shows visit 6002 with its TARMIM1 "22", with Save off.
        searchAndLoad(60);  // the latest visit, 02, is highlighted
        QCOMPARE(FmDefination().SelRid, 6002);
        QCOMPARE(f->Mode, QString());
        QCOMPARE(f->CurPid, 60);
        QCOMPARE(f->CurRid2, 6002);
        QCOMPARE(f->sh_parvendeh->text(), QString("000060-02"));
        QCOMPARE(f->tarmim[0]->text(), QString("22"));
        QVERIFY(!enabled("But_save") && enabled("But_edit") && !f->Panel5->isEnabled());
        // Saving is not possible; F3 writes nothing and shows nothing.
        DialogRecorder dialogs;
        // In browse mode F3 does nothing: no dialog appears and no row is written.
        key(Qt::Key_F3);
        QCOMPARE(dialogs.count(), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM d_register"), 2);
    }

    // Showing reception again clears it: the patient it showed is forgotten, so no
    // edit can overwrite a file the form no longer shows.
    void clearedFormForgetsThePatient() {
        const qint64 pid = fileWith(1, 1, false);
        searchAndLoad(int(pid));
        QVERIFY(enabled("But_edit"));
        f->FormCleared = 0;  // as F11 back to the treatment record leaves it
        f->hide();
        // Showing after a hide clears the boxes and the current ids. F4 then finds no admission to
        // open and the form stays in browse.
        QVERIFY(showActive(f));
        QCOMPARE(f->name->text(), QString());
        QCOMPARE(f->CurPid, 0);
        QCOMPARE(f->CurRid2, 0);
        QVERIFY(!enabled("But_edit"));
        key(Qt::Key_F4);
        QCOMPARE(f->Mode, QString());
        QVERIFY(!f->Panel5->isEnabled());

        // Loading a patient again enables Edit; cancelling a new admission forgets it again.
        searchAndLoad(int(pid));
        QVERIFY(enabled("But_edit"));
        key(Qt::Key_F2);
        key(Qt::Key_F5);
        // F5 after F2 clears the current file as well, so Edit stays off.
        QCOMPARE(f->CurPid, 0);
        QVERIFY(!enabled("But_edit"));
    }

    // Values the database holds as NULL show as empty boxes on both databases: the
    // internal number and the referrer of a visit that has none.
    void nullValuesShowAsEmptyBoxes() {
        // fileWith never sets rid_temp, so visit 3101 holds NULL. The boxes must show an empty
        // string for the NULL internal number and the NULL referrer.
        const qint64 pid = fileWith(31, 1, false);
        QVERIFY(scalar("SELECT rid_temp FROM d_register WHERE RID2 = 3101").isNull());
        searchAndLoad(int(pid));
        QCOMPARE(f->rid_temp->text(), QString());
        QCOMPARE(f->moaref->text(), QString());
        DialogRecorder dialogs;
        // Ctrl+D gives the loaded visit the next internal number from ts_s.tserial_temp, 0 + 1 =
        // 1, without any dialog.
        key(Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(dialogs.count(), 0);
        QCOMPARE(f->rid_temp->text(), QString("1"));
    }

    void internalFileNumberOnce() {
        DialogRecorder dialogs;
        admitNew(dialogs);
        // The first Ctrl+D on the newly saved visit 101 takes internal number 1.
        key(Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(f->rid_temp->text(), QString("1"));
        // A second Ctrl+D on the same visit is refused with an error box. The serial stays 1 and
        // the visit keeps Rid_Temp 1.
        dialogs.script({DialogRecorder::press(Qt::Key_Return)});
        key(Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(dialogs.last().name, QString("Terrore"));
        QCOMPARE(dialogs.last().text, QString("اين بيمار شماره پرونده داخلي دارد"));
        QCOMPARE(count("SELECT tserial_temp FROM ts_s"), 1);
        QCOMPARE(count("SELECT Rid_Temp FROM d_register WHERE RID2 = 101"), 1);
    }

    void historyRowsWrittenReplacedAndDeleted() {
        DialogRecorder dialogs;
        key(Qt::Key_F2);
        typeUninsured();
        // Codes 2 and 4 are entered and saved as two history rows for visit 101.
        for (const char *c : {"2", "4"}) {
            type(f->bimari, c);
            pressKey(f->bimari, Qt::Key_Return);
        }
        dialogs.script({DialogRecorder::press(Qt::Key_Return)});
        key(Qt::Key_F3);
        QCOMPARE(count("SELECT COUNT(*) FROM d_savabegh_reg WHERE rid = 101"), 2);

        // Edit: the first line removed, another typed.
        key(Qt::Key_F4);
        QCOMPARE(f->Mode, QString("edit"));
        // Image3 deletes the selected history line. Removing row 0, code 2, leaves code 4 in the
        // code list c_bimari, and code 6 is then added.
        f->n_bimari->setCurrentRow(0);
        f->Image3->click();
        QCOMPARE(f->c_bimari->count(), 1);
        QCOMPARE(f->c_bimari->item(0)->text(), QString("4"));
        type(f->bimari, "6");
        pressKey(f->bimari, Qt::Key_Return);
        dialogs.script({DialogRecorder::press(Qt::Key_Return)});
        key(Qt::Key_F3);
        QCOMPARE(dialogs.last().text, QString("اطلاعات ويرايش گرديد "));
        QCOMPARE(count("SELECT COUNT(*) FROM d_savabegh_reg WHERE rid = 101"), 2);
        // The edit replaces the visit's rows: there are still two, and their codes add up to 4 + 6
        // = 10, which identifies the set regardless of row order.
        QCOMPARE(count("SELECT SUM(c_savabegh) FROM d_savabegh_reg WHERE rid = 101"), 10);

        // Edit with the list emptied.
        key(Qt::Key_F4);
        // Emptying the list and saving deletes every history row but keeps the visit row.
        while (f->n_bimari->count() > 0) {
            f->n_bimari->setCurrentRow(0);
            f->Image3->click();
        }
        dialogs.script({DialogRecorder::press(Qt::Key_Return)});
        key(Qt::Key_F3);
        QCOMPARE(count("SELECT COUNT(*) FROM d_savabegh_reg"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM d_register"), 1);

        // An unknown code is refused and the box emptied.
        key(Qt::Key_F4);
        // 99 is not a history code. Enter raises the not-found box and empties bimari.
        type(f->bimari, "99");
        dialogs.script({DialogRecorder::press(Qt::Key_Return)});
        pressKey(f->bimari, Qt::Key_Return);
        QCOMPARE(dialogs.last().text, QString("اين كد موجود نمي باشد."));
        QCOMPARE(f->bimari->text(), QString());
        key(Qt::Key_F5);
    }

    void editOfADischargedAdmission() {
        // Editing a discharged admission saves the new phone and puts the admission back under
        // treatment. It uses the same register and visit rows, and repeat admission is turned off
        // afterwards.
        const qint64 pid = fileWith(77, 1, true);
        searchAndLoad(int(pid));
        QCOMPARE(f->tarmim[0]->text(), QString("2"));
        DialogRecorder dialogs;
        key(Qt::Key_F4);
        f->tel->setText("0911");
        dialogs.script({DialogRecorder::press(Qt::Key_Return)});
        key(Qt::Key_F3);
        QCOMPARE(dialogs.names(), QStringList{"Tok"});
        QCOMPARE(count("SELECT TARKHIS FROM register WHERE RID = 77"), 0);
        QCOMPARE(scalar("SELECT Phone FROM bimar WHERE pid_s = 77").toString(), QString("0911"));
        QCOMPARE(count("SELECT COUNT(*) FROM register"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM d_register"), 1);
        QCOMPARE(f->lblStatus->text(), QString("تحت درمان"));
        QVERIFY(!enabled("but_mojadad"));
    }

    void continueAFinishedTreatment() {
        const qint64 pid = fileWith(12, 1, true);
        searchAndLoad(int(pid));
        DialogRecorder dialogs;
        // The first Ctrl+E is answered with the button that leaves TARKHIS at 1; the second with
        // the one that resumes treatment, followed by Return for the success box.
        dialogs.script({DialogRecorder::click("خير")});
        key(Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(count("SELECT TARKHIS FROM register WHERE RID = 12"), 1);
        dialogs.script({DialogRecorder::click("بله"), DialogRecorder::press(Qt::Key_Return)});
        key(Qt::Key_E, Qt::ControlModifier);
        // The recorder keeps dialogs from both presses: the warning refused the first time, the
        // warning accepted the second time, then the success box.
        QCOMPARE(dialogs.names(), (QStringList{"Twarning", "Twarning", "Tok"}));
        QCOMPARE(dialogs.last().text, QString("درمان اين بيمار ادمه دارد"));
        QCOMPARE(count("SELECT TARKHIS FROM register WHERE RID = 12"), 0);
        QCOMPARE(f->lblStatus->text(), QString("تحت درمان"));
        // Once treatment continues, neither continue-treatment nor repeat admission is offered.
        QVERIFY(!f->CtrlE1->isEnabled() && !enabled("but_mojadad"));
    }

    void failedSaveLeavesNoRowAndNoNumber() {
        // The database refuses the write of the new visit, the last of the save's rows.
        const bool pg = base->postgres();
        // A trigger makes every insert into d_register fail. The visit is the last row the save
        // writes, so the checks show that the patient and register rows written before it are
        // rolled back and no file serial is used up. The trigger is created and later dropped in
        // each database's own syntax.
        if (pg) {
            base->exec("CREATE FUNCTION visit_fault() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'visit refused'; END $$ "
                       "LANGUAGE plpgsql");
            base->exec("CREATE TRIGGER visit_fault BEFORE INSERT ON d_register FOR EACH ROW EXECUTE FUNCTION visit_fault()");
        } else {
            base->exec("CREATE TRIGGER visit_fault BEFORE INSERT ON d_register BEGIN SELECT RAISE(ABORT, 'visit refused'); END");
        }
        DialogRecorder dialogs;
        key(Qt::Key_F2);
        typeUninsured();
        dialogs.script({DialogRecorder::press(Qt::Key_Return)});
        key(Qt::Key_F3);
        // Dropped before the checks, so a failed check cannot leave the trigger for later tests.
        base->exec(pg ? "DROP TRIGGER visit_fault ON d_register" : "DROP TRIGGER visit_fault");
        if (pg) base->exec("DROP FUNCTION visit_fault()");
        QCOMPARE(dialogs.names(), QStringList{"ErrorBox"});
        QCOMPARE(count("SELECT COUNT(*) FROM bimar"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM register"), 0);
        QCOMPARE(count("SELECT tserial FROM ts_s"), 0);
        // The form stays in new mode with Save on and the entry intact, so F3 can be pressed
        // again.
        QCOMPARE(f->Mode, QString("new"));
        QVERIFY(enabled("But_save"));
        key(Qt::Key_F5);
    }

    // Another workstation holds the write lock: the save says the database is busy
    // within seconds, the entry stays on the form, and F3 again saves it.
    void busyDatabaseKeepsTheEntry() {
        // The busy case needs a lock over the whole database, which only the embedded database
        // takes.
        if (base->postgres()) QSKIP("a write lock held across a whole database is the embedded database's");
        {
            // holder is a separate connection. Its open transaction keeps the write lock while F3
            // runs.
            QSqlDatabase holder = base->database().connect("holder");
            DialogRecorder dialogs;
            {
                // While lock lives, the form's save must fail with db::kBusyText in an error box.
                // Leaving the block ends the transaction and frees the database.
                db::Transaction lock(holder);
                key(Qt::Key_F2);
                typeUninsured();
                key(Qt::Key_F3);
                QCOMPARE(dialogs.names(), QStringList{"ErrorBox"});
                QCOMPARE(dialogs.last().text, db::kBusyText);
            }
            QCOMPARE(f->Mode, QString("new"));
            QCOMPARE(f->name->text(), QString("علي"));
            QCOMPARE(count("SELECT COUNT(*) FROM bimar"), 0);
            dialogs.script({DialogRecorder::press(Qt::Key_Return)});
            key(Qt::Key_F3);
            // The recorder still holds the busy box, then the success box of the retry. The retry
            // numbers the file 1, so the failed attempt took no serial.
            QCOMPARE(dialogs.names(), (QStringList{"ErrorBox", "Tok"}));
            QCOMPARE(f->sh_parvendeh->text(), QString("000001-01"));
            // Closed before the scope ends, so the named connection holds nothing when the next
            // test starts.
            holder.close();
        }
    }

    // The database gone between the entry and F3: the user reads the failure once,
    // whether the box left or the save met it first, and the entry stays on the form.
    void aSaveWithTheDatabaseAwayTellsItOnce() {
        // Only the server database has a connection that can be lost.
        if (!base->postgres()) QSKIP("a lost connection is a server's; the embedded database has none to lose");
        DialogRecorder dialogs;
        key(Qt::Key_F2);
        typeUninsured();
        {
            // away.leave() takes the server out of reach after the entry is typed. F3 must then
            // show a single ErrorBox, whichever step meets the failure first; all dialog names and
            // texts go into the failure message.
            DatabaseAway away(base->database(), "doctors");
            away.leave();
            key(Qt::Key_F3);
            QStringList texts;
            for (const ShownDialog &s : dialogs.shown()) texts << s.name + ": " + s.text;
            QVERIFY2(dialogs.names() == QStringList{"ErrorBox"}, qPrintable(texts.join('\n')));
        }
        QCOMPARE(f->Mode, QString("new"));
        QCOMPARE(f->family->text(), QString("رضايي"));
        QCOMPARE(count("SELECT COUNT(*) FROM bimar"), 0);
    }

    // The embedded database's files deleted or moved away while the form is open: the
    // save of a new admission fails with the Persian message, never says it saved, and
    // the entry stays on the form; with the files back the same F3 saves it.
    void aSaveWithTheDatabaseFileGoneFails_data() {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("deleted") << true;
        QTest::newRow("moved away") << false;
    }
    void aSaveWithTheDatabaseFileGoneFails() {
        QFETCH(bool, deleted);
        if (base->postgres()) QSKIP("a server's database has no file of the program's to lose");
        // The database file and its "-wal" and "-shm" companions, the files SQLite keeps in
        // write-ahead-log mode, are all moved so the open connection loses every one of them.
        const QString file = base->database().params().sqliteFile;
        QDir away(base->folder());
        QVERIFY(away.mkpath("away"));
        const QStringList files{file, file + "-wal", file + "-shm"};
        DialogRecorder dialogs;
        key(Qt::Key_F2);
        typeUninsured();
        // Inside these loops f is the file path, not the form member; companion files that do not
        // exist are skipped.
        for (const QString &f : files) {
            if (!QFile::exists(f)) continue;
            const QString kept = away.filePath("away/" + QFileInfo(f).fileName());
            // Deleted: the name goes, the program's open file is all that is left (a
            // link elsewhere keeps it only for the test to put back).
            QVERIFY(deleted ? ::link(QFile::encodeName(f), QFile::encodeName(kept)) == 0 && QFile::remove(f)
                            : QFile::rename(f, kept));
        }
        // The save with the files gone must fail with a message that starts with
        // db::kFileMovedText.
        key(Qt::Key_F3);
        const QStringList names = dialogs.names();
        // The files are put back before any assertion, so a failing check cannot leave later tests
        // without their database.
        for (const QString &f : files) {
            const QString kept = away.filePath("away/" + QFileInfo(f).fileName());
            if (QFile::exists(kept)) QVERIFY(QFile::rename(kept, f));
        }
        QCOMPARE(names, QStringList{"ErrorBox"});
        QVERIFY2(dialogs.last().text.startsWith(db::kFileMovedText), qPrintable(dialogs.last().text));
        QCOMPARE(f->Mode, QString("new"));
        QCOMPARE(f->family->text(), QString("رضايي"));
        QCOMPARE(count("SELECT COUNT(*) FROM bimar"), 0);
        // With the files back, the same F3 saves the entry: one patient row, and a success box
        // after the earlier error box.
        dialogs.script({DialogRecorder::press(Qt::Key_Return)});
        key(Qt::Key_F3);
        QCOMPARE(dialogs.names(), (QStringList{"ErrorBox", "Tok"}));
        QCOMPARE(count("SELECT COUNT(*) FROM bimar"), 1);
    }

    void printNeedsAPatient_data() {
        QTest::addColumn<int>("modifiers");
        // Plain F7 and Ctrl+F7 are both print commands. With no patient loaded, both must refuse
        // with the same error box.
        QTest::newRow("F7") << int(Qt::NoModifier);
        QTest::newRow("Ctrl+F7") << int(Qt::ControlModifier);
    }
    void printNeedsAPatient() {
        QFETCH(int, modifiers);
        DialogRecorder dialogs;
        key(Qt::Key_F7, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(dialogs.names(), QStringList{"Terrore"});
        QCOMPARE(dialogs.last().text, QString("هيچ بيماري مشخص نشده است"));
    }

    void rangePrintOfTheVisitOnTheForm() {
        DialogRecorder dialogs;
        key(Qt::Key_F2);
        typeUninsured();
        // A distinctive prosthesis text, so the printed card can be searched for it.
        f->protez->setText("پروتز ثابت بالا");
        dialogs.script({DialogRecorder::press(Qt::Key_Return)});
        key(Qt::Key_F3);
        dialogs.clear();
        // The first scripted answer drives the TQRCART range card. It sets RangeValid as leaving a
        // valid end date would, clicks sabt, and returns the card's own result. The second answer
        // rejects the print preview that follows.
        dialogs.script({DialogRecorder::then(
                            [](QDialog &d) {
                                auto *card = qobject_cast<TQRCART *>(&d);
                                QVERIFY(card);
                                // Both dates start as today.
                                QCOMPARE(card->az_date->text(), ToShamsiDate8(mastdata().ServerDate()));
                                focusOn(card->ta_date);
                                card->RangeValid = 1;  // as leaving the end date with a valid date does
                                card->sabt->click();
                            },
                            [](QDialog &d) { return d.result(); }),
                        DialogRecorder::reject()});  // the preview
        key(Qt::Key_F7, Qt::ControlModifier);
        QCOMPARE(dialogs.names(), (QStringList{"TQRCART", "PrintPreview"}));
        // The card keeps the last document it built. It is rendered to text and checked for the
        // prosthesis text and the family name.
        QVERIFY(QRCART().lastDocument());
        const QString card = print::toText(*QRCART().lastDocument());
        QVERIFY2(card.contains("پروتز ثابت بالا"), qPrintable(card));
        QVERIFY(card.contains("رضايي"));
    }

    void toothChartPicksMergedIntoTheLists() {
        DialogRecorder dialogs;
        key(Qt::Key_F2);
        // The four gherafi boxes are the radiography lists in the order UL, UR, DL, DR. gherafi[0]
        // starts with "1" and gherafi[3] with "2".
        f->gherafi[0]->setText("1");
        f->gherafi[3]->setText("2");
        // Builds a scripted answer that toggles the given teeth on the TDandan chart and then
        // rejects it. The picks are still merged into the lists after the chart closes.
        auto pickOn = [](std::initializer_list<std::pair<teeth::Quadrant, int>> teeth) {
            return DialogRecorder::then(
                [teeth](QDialog &d) {
                    auto *chart = qobject_cast<TDandan *>(&d);
                    QVERIFY(chart);
                    for (const auto &[q, t] : teeth) chart->ToggleTooth(q, t);
                },
                DialogRecorder::reject());
        };
        dialogs.script({pickOn({{teeth::UL, 3}, {teeth::UL, 5}, {teeth::DR, 2}, {teeth::UR, 8}})});
        f->BitBtn1->click();
        // UL 3 and 5 are merged after the existing 1 in ascending order. DR 2 was already listed,
        // so gherafi[3] stays "2".
        QCOMPARE(f->gherafi[0]->text(), QString("1,3,5"));
        QCOMPARE(f->gherafi[1]->text(), QString("8"));
        QCOMPARE(f->gherafi[2]->text(), QString());
        QCOMPARE(f->gherafi[3]->text(), QString("2"));  // already listed: not twice

        // Entering the button (Tab) shows the chart as well.
        dialogs.script({pickOn({{teeth::DL, 4}})});
        // Focus on jarahi[3], then BitBtn4 focused with a Tab reason. That opens the chart for the
        // surgery lists, and the DL pick of tooth 4 lands in jarahi[2].
        focusOn(f->jarahi[3]);
        f->BitBtn4->setFocus(Qt::TabFocusReason);
        QCOMPARE(dialogs.count("TDandan"), 2);
        QCOMPARE(f->jarahi[2]->text(), QString("4"));
        key(Qt::Key_F5);
    }

    // A list that holds a primary tooth takes teeth 1 to 8 of the chart as well: the
    // nine teeth are shown and stored whole (a list longer than a typed one).
    void nineTeethOfAQuadrantStoredWhole() {
        DialogRecorder dialogs;
        key(Qt::Key_F2);
        typeUninsured();
        // "A" is a primary-tooth entry. The chart's eight UL teeth follow it, giving nine entries
        // and 17 characters.
        type(f->tarmim[0], "A");
        dialogs.script({DialogRecorder::then(
            [](QDialog &d) {
                auto *chart = qobject_cast<TDandan *>(&d);
                QVERIFY(chart);
                for (int tooth = 1; tooth <= 8; ++tooth) chart->ToggleTooth(teeth::UL, tooth);
            },
            DialogRecorder::reject())});
        f->BitBtn3->click();
        const QString nine = "A,1,2,3,4,5,6,7,8";
        QCOMPARE(f->tarmim[0]->text(), nine);
        dialogs.script({DialogRecorder::press(Qt::Key_Return)});
        key(Qt::Key_F3);
        QCOMPARE(dialogs.names(), (QStringList{"TDandan", "Tok"}));
        QCOMPARE(scalar("SELECT TARMIM1 FROM d_register WHERE RID2 = :r", {{"r", f->CurRid2}}).toString(), nine);
    }

    // A pick on the chart is taken whole or refused: a list it would make longer than
    // its column holds is left as it was, with the error box saying so, and the chart's
    // other picks are not taken either; the save stores the list as it stood.
    void aPickTooLongForItsListIsRefused_data() {
        QTest::addColumn<QString>("list");       // the upper-left restoration list before the pick
        QTest::addColumn<bool>("stored");        // the list saved before, and the visit edited
        QTest::addColumn<QList<int>>("picked");  // upper-left teeth picked (upper right 3 as well)
        QTest::addColumn<QString>("after");      // the list after the pick, and as stored
        // The limit is the 20 characters a tooth list box takes (see boxesTakeTheirColumnsWidth).
        // "AB,C,D" plus seven teeth is 6 + 14 = 20 and fits; "C,D,E" or "54,55" plus eight teeth
        // is 5 + 16 = 21 and is refused. The stored lists are 20 + 2 = 22, refused, and 18 + 2 =
        // 20, taken.
        const QList<int> all{1, 2, 3, 4, 5, 6, 7, 8};
        QTest::newRow("letters and a whole quadrant") << "C,D,E" << false << all << "C,D,E";
        QTest::newRow("primary teeth and a whole quadrant") << "54,55" << false << all << "54,55";
        QTest::newRow("a full stored list and one more") << "1,2,3,4,5,6,7,A,B,CD" << true << QList<int>{8}
                                                        << "1,2,3,4,5,6,7,A,B,CD";
        QTest::newRow("a pick that just fits") << "AB,C,D" << false << QList<int>{1, 2, 3, 4, 5, 6, 7}
                                               << "AB,C,D,1,2,3,4,5,6,7";
        QTest::newRow("a pick that just fits a stored list") << "1,2,3,4,5,6,A,B,CD" << true << QList<int>{8}
                                                             << "1,2,3,4,5,6,A,B,CD,8";
    }
    void aPickTooLongForItsListIsRefused() {
        QFETCH(QString, list);
        QFETCH(bool, stored);
        QFETCH(QList<int>, picked);
        QFETCH(QString, after);
        const QString tooLong = "دندانهاي انتخاب شده در اين فهرست جا نمي شوند";
        // A row whose list after the pick equals the list before expects a refusal.
        const bool refused = after == list;
        if (stored) {
            const qint64 pid = fileWith(125, 1, false);
            // The visit's TARMIM1 is set in the database, so F4 loads the list from storage
            // instead of from typing.
            db::exec(d(), "UPDATE d_register SET TARMIM1 = :t", {{"t", list}});
            searchAndLoad(int(pid));
        }
        DialogRecorder dialogs;
        if (stored) {
            key(Qt::Key_F4);
            QCOMPARE(f->Mode, QString("edit"));
        } else {
            key(Qt::Key_F2);
            typeUninsured();
            type(f->tarmim[0], list);
        }
        QCOMPARE(f->tarmim[0]->text(), list);
        dialogs.clear();
        dialogs.script({DialogRecorder::then(
                            [picked](QDialog &d) {
                                auto *chart = qobject_cast<TDandan *>(&d);
                                QVERIFY(chart);
                                for (int tooth : picked) chart->ToggleTooth(teeth::UL, tooth);
                                // UR tooth 3 is picked as well, so a refusal can be seen to drop
                                // the chart's other picks: tarmim[1] stays empty.
                                chart->ToggleTooth(teeth::UR, 3);
                            },
                            DialogRecorder::reject()),
                        DialogRecorder::press(Qt::Key_Return)});
        f->BitBtn3->click();
        QCOMPARE(f->tarmim[0]->text(), after);
        if (refused) {
            QCOMPARE(dialogs.names(), (QStringList{"TDandan", "Terrore"}));
            QCOMPARE(dialogs.last().text, tooLong);
            QCOMPARE(f->tarmim[1]->text(), QString());  // nothing of the pick taken
        } else {
            QCOMPARE(dialogs.names(), QStringList{"TDandan"});
            QCOMPARE(f->tarmim[1]->text(), QString("3"));
        }
        dialogs.script({DialogRecorder::press(Qt::Key_Return)});
        key(Qt::Key_F3);
        QCOMPARE(dialogs.last().name, QString("Tok"));
        // The save stores the list exactly as the box shows it after the pick, refused or taken.
        QCOMPARE(scalar("SELECT TARMIM1 FROM d_register WHERE RID2 = :r", {{"r", f->CurRid2}}).toString(), after);
    }

    void historyPickedFromTheMultiSelectList() {
        DialogRecorder dialogs;
        key(Qt::Key_F2);
        type(f->bimari, "4");
        pressKey(f->bimari, Qt::Key_Return);
        // Answers the Tsearch_s multi-select list: it toggles every row whose "code" is in codes,
        // then confirms or cancels, and returns the dialog's own result.
        auto tick = [](std::initializer_list<int> codes, bool accept) {
            return DialogRecorder::then(
                [codes, accept](QDialog &d) {
                    auto *list = qobject_cast<Tsearch_s *>(&d);
                    QVERIFY(list);
                    for (int r = 0; r < list->ADOQuery1->rowCount(); ++r)
                        if (std::find(codes.begin(), codes.end(), list->ADOQuery1->value(r, "code").toInt()) != codes.end())
                            list->ToggleRow(r);
                    if (accept) list->ConfirmList();
                    else list->CancelPick();
                },
                [](QDialog &d) { return d.result(); });
        };
        dialogs.script({tick({2, 6}, false)});
        focusOn(f->bimari);
        // PageDown in bimari opens the list. The cancelled pick adds nothing, so the single code 4
        // remains.
        pressKey(f->bimari, Qt::Key_PageDown);
        QCOMPARE(f->c_bimari->count(), 1);  // cancelled: nothing added

        dialogs.script({tick({4, 6}, true)});
        // Insert opens the same list. Confirming 4 and 6 adds only 6, since 4 is already listed,
        // and its name comes from the lookup table.
        pressKey(f->bimari, Qt::Key_Insert);
        QCOMPARE(dialogs.count("Tsearch_s"), 2);
        QCOMPARE(f->c_bimari->count(), 2);
        QCOMPARE(f->c_bimari->item(1)->text(), QString("6"));
        QCOMPARE(f->n_bimari->item(1)->text(), QString("فشار خون"));
        key(Qt::Key_F5);
    }

    void hygieneColours_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QColor>("colour");
        // Indexes 0 to 2 paint Shape10 red, light blue or light yellow; index -1, no selection,
        // paints the pale cream default.
        QTest::newRow("1 red") << 0 << QColor(0xFF, 0x00, 0x00);
        QTest::newRow("2 light blue") << 1 << QColor(0x80, 0xC0, 0xF4);
        QTest::newRow("3 light yellow") << 2 << QColor(0xFF, 0xFF, 0x80);
        QTest::newRow("none pale cream") << -1 << QColor(0xFD, 0xFE, 0xE2);
    }
    void hygieneColours() {
        QFETCH(int, index);
        QFETCH(QColor, colour);
        f->ComboBox1->setCurrentIndex(index);
        QCOMPARE(f->Shape10->palette().color(QPalette::Window), colour);
    }

    void ageAndBirthYearBoxes_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("age");  // afterwards
        QTest::addColumn<QString>("birthYear");
        QTest::addColumn<bool>("refused");
        // The year comes from the first four characters of the server date. The boxes keep age and
        // birth year in step on leaving: birth = year - age, and age = year - birth. 1270 is
        // accepted; 1269 and next year are refused, with focus kept and age left at 0.
        const int year = mastdata().ServerDate().left(4).toInt();
        QTest::newRow("age 0") << "age" << "0" << "0" << QString::number(year) << false;
        QTest::newRow("age 40") << "age" << "40" << "40" << QString::number(year - 40) << false;
        QTest::newRow("birth 1270") << "date_tavalod" << "1270" << QString::number(year - 1270) << "1270" << false;
        QTest::newRow("birth 1269") << "date_tavalod" << "1269" << "0" << "1269" << true;
        QTest::newRow("birth next year") << "date_tavalod" << QString::number(year + 1) << "0"
                                         << QString::number(year + 1) << true;
    }
    void ageAndBirthYearBoxes() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, age);
        QFETCH(QString, birthYear);
        QFETCH(bool, refused);
        DialogRecorder dialogs;
        key(Qt::Key_F2);
        QLineEdit *e = box == "age" ? f->age : f->date_tavalod;
        e->clear();
        type(e, typed);
        dialogs.script({DialogRecorder::press(Qt::Key_Return)});
        // Moving focus to tel leaves the edited box and runs its check. In refused rows the queued
        // Return answers the error box.
        focusOn(f->tel);
        QCOMPARE(f->age->text(), age);
        QCOMPARE(f->date_tavalod->text(), birthYear);
        QCOMPARE(dialogs.count("Terrore"), refused ? 1 : 0);
        if (refused) {
            QCOMPARE(dialogs.last().text, QString("مقدار وارد شده صحيح نيست"));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(e));
        }
        key(Qt::Key_F5);
    }


    // A save pressed with the focus still in the age or the birth year leaves the box
    // first: a refused birth year stops it (typed and saved at once, or refused on
    // leaving and saved after), an accepted one is stored with the age it gives.
    void saveInTheAgeBoxesStoresAnAgreeingPair_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("leaveFirst");
        QTest::addColumn<bool>("click");
        QTest::addColumn<int>("age");  // stored afterwards; -1: the file as it was
        // 1200 is below the accepted birth years, so the save must stop. With the box left first,
        // the refusal comes on leaving and again on F3, which is why two Returns are queued.
        QTest::newRow("birth 1200, F3 in the box") << "date_tavalod" << "1200" << false << false << -1;
        QTest::newRow("birth 1200, mouse on save") << "date_tavalod" << "1200" << false << true << -1;
        QTest::newRow("birth 1200 refused on leaving, then F3") << "date_tavalod" << "1200" << true << false << -1;
        QTest::newRow("age 40, F3 in the box") << "age" << "40" << false << false << 40;
        QTest::newRow("age 40, mouse on save") << "age" << "40" << false << true << 40;
    }
    void saveInTheAgeBoxesStoresAnAgreeingPair() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(bool, leaveFirst);
        QFETCH(bool, click);
        QFETCH(int, age);
        const int year = mastdata().ServerDate().left(4).toInt();
        const qint64 pid = fileWith(1, 1, false);
        // Dob is set to year - 30 so the loaded file shows age 30.
        base->exec("UPDATE bimar SET Dob = :b", {{"b", QString::number(year - 30)}});
        searchAndLoad(int(pid));
        key(Qt::Key_F4);
        QCOMPARE(f->age->text(), QString("30"));
        QLineEdit *e = box == "age" ? f->age : f->date_tavalod;
        focusOn(e);
        // The whole text is selected so the typed value replaces it instead of adding to it.
        e->selectAll();
        typeText(e, typed);
        DialogRecorder dialogs;
        dialogs.script({DialogRecorder::press(Qt::Key_Return), DialogRecorder::press(Qt::Key_Return)});
        if (leaveFirst) {
            leave(e);
            QCOMPARE(dialogs.count("Terrore"), 1);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(e));
            dialogs.clear();
        }
        // A mouse click on Save and F3 pressed in the box must both leave the box first, so its
        // check runs before anything is written.
        if (click) QTest::mouseClick(f->ActionList1->button("But_save"), Qt::LeftButton);
        else key(Qt::Key_F3);
        const int storedAge = int(count("SELECT AGE FROM register WHERE RID = :p", {{"p", pid}}));
        const QString storedBirth = scalar("SELECT Dob FROM bimar WHERE pid_s = :p", {{"p", pid}}).toString();
        // A refused birth year leaves the stored pair as it was, 30 and year - 30. An accepted age
        // 40 is stored with birth year year - 40.
        if (age < 0) {
            QCOMPARE(dialogs.names(), QStringList{"Terrore"});
            QCOMPARE(dialogs.last().text, QString("مقدار وارد شده صحيح نيست"));
            QCOMPARE(storedAge, 30);
            QCOMPARE(storedBirth, QString::number(year - 30));
            key(Qt::Key_F5);
        } else {
            QCOMPARE(dialogs.count("Terrore"), 0);
            QCOMPARE(storedAge, age);
            QCOMPARE(storedBirth, QString::number(year - age));
        }
    }

    // The known-patient check runs when a save is pressed in the national-code box,
    // before anything is saved: the patient picked is loaded, and no second file is made.
    void saveInTheNationalCodeOffersTheKnownPatientFirst_data() {
        QTest::addColumn<bool>("click");
        QTest::newRow("F3 in the box") << false;
        QTest::newRow("mouse on save") << true;
    }
    void saveInTheNationalCodeOffersTheKnownPatientFirst() {
        QFETCH(bool, click);
        DialogRecorder dialogs;
        // Fills a new admission with insurer 7 and the same validity, name, family and father each
        // time.
        auto patient = [this] {
            key(Qt::Key_F2);
            type(f->c_bimeh, "7");
            f->etebar_date->setText("1499/01/01");
            f->name->setText("علي");
            f->family->setText("رضايي");
            f->n_father->setText("حسن");
        };
        patient();
        // The first patient's national code is set without any focus change, and that admission is
        // saved normally; visit keeps its RID2.
        f->daftar->edtMeliCode->setText("1234567890");
        dialogs.script({DialogRecorder::press(Qt::Key_Return)});
        key(Qt::Key_F3);
        QCOMPARE(count("SELECT COUNT(*) FROM bimar"), 1);
        const qint64 visit = count("SELECT RID2 FROM d_register");

        patient();
        focusOn(f->daftar->edtMeliCode);
        // The second entry types the same national code while the box keeps focus. The save must
        // first offer the known patient: TSearch_bimar comes up, Enter on its grid picks the
        // patient, and the form loads that file's visit in browse, with no success box and no new
        // rows.
        typeText(f->daftar->edtMeliCode, "1234567890");
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->daftar->edtMeliCode));
        dialogs.clear();
        dialogs.script({DialogRecorder::then(
                            [](QDialog &dialog) {
                                showActive(&dialog);
                                focusOn(Search_bimar().DBGrid1);
                                pressKey(Search_bimar().DBGrid1, Qt::Key_Return);
                            },
                            [](QDialog &dialog) { return dialog.result(); }),
                        DialogRecorder::press(Qt::Key_Return)});
        if (click) QTest::mouseClick(f->ActionList1->button("But_save"), Qt::LeftButton);
        else key(Qt::Key_F3);
        QVERIFY(!dialogs.names().isEmpty());
        QCOMPARE(dialogs.names().first(), QString("TSearch_bimar"));
        QCOMPARE(dialogs.count("Tok"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM bimar"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM d_register"), 1);
        QCOMPARE(f->CurRid2, visit);
        QCOMPARE(f->Mode, QString());
    }

    void knownPatientOfferedOnLeavingTheNationalCode() {
        DialogRecorder dialogs;
        key(Qt::Key_F2);
        // Insurer 5 again, the same four-part number, saved as file 1, visit 101.
        type(f->c_bimeh, kTamin);
        f->daftar->setParts({"0012345678", "1234", "01", "02"});
        f->etebar_date->setText("1499/01/01");
        f->name->setText("علي");
        f->family->setText("رضايي");
        dialogs.script({DialogRecorder::press(Qt::Key_Return)});
        key(Qt::Key_F3);

        // A new admission typing the same national code: the search lists the patient.
        key(Qt::Key_F2);
        type(f->c_bimeh, kTamin);
        dialogs.clear();
        dialogs.script({DialogRecorder::then(
            [](QDialog &dialog) {
                showActive(&dialog);
                // The search lists exactly one patient, the one saved above.
                QCOMPARE(mastdata().ADOQuery5->recordCount(), 1);
                focusOn(Search_bimar().DBGrid1);
                pressKey(Search_bimar().DBGrid1, Qt::Key_Return);
            },
            [](QDialog &dialog) { return dialog.result(); })});
        // The tenth digit moves on to the insurance number, which leaves the national code.
        type(f->daftar->edtMeliCode, "0012345678");
        QCOMPARE(dialogs.names(), QStringList{"TSearch_bimar"});
        // The picked patient's visit 101 is loaded with its booklet part "01", and the form leaves
        // the new entry for browse.
        QCOMPARE(f->CurRid2, 101);
        QCOMPARE(f->name->text(), QString("علي"));
        QCOMPARE(f->daftar->edtBookNo->text(), QString("01"));
        QCOMPARE(f->Mode, QString());
        QVERIFY(!f->Panel5->isEnabled());
    }

    // A second uninsured patient typed as a receptionist goes: insurer "0", Enter
    // through the national code the insurer filled with "0", Enter through the
    // validity date to the name. No patient is "known" by that "0": no search comes
    // up, the name goes into the name box and the save makes a new file.
    void secondUninsuredAdmissionIsNew() {
        DialogRecorder dialogs;
        admitNew(dialogs);
        QCOMPARE(count("SELECT COUNT(*) FROM bimar"), 1);
        dialogs.clear();

        key(Qt::Key_F2);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->c_bimeh));
        // Keys go through key(), so each Return reaches whichever box the previous step moved
        // focus to.
        typeText(f->c_bimeh, "0");
        key(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->daftar->edtMeliCode));
        QCOMPARE(f->daftar->edtMeliCode->text(), QString("0"));
        key(Qt::Key_Return);  // leaves the national code
        // No search dialog appears: "0" in the national code is not matched against any patient.
        QCOMPARE(dialogs.names(), QStringList{});
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->etebar_date));
        key(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->name));
        typeText(QApplication::focusWidget(), "حسن");
        key(Qt::Key_Return);
        typeText(QApplication::focusWidget(), "كريمي");
        QCOMPARE(f->name->text(), QString("حسن"));
        QCOMPARE(f->family->text(), QString("كريمي"));
        QCOMPARE(f->Mode, QString("new"));

        dialogs.script({DialogRecorder::press(Qt::Key_Return)});
        key(Qt::Key_F3);
        QCOMPARE(dialogs.names(), QStringList{"Tok"});
        // The second file is 2 and its visit 201; the first patient's name is untouched.
        QCOMPARE(f->CurRid2, 201);
        QCOMPARE(count("SELECT COUNT(*) FROM bimar"), 2);
        QCOMPARE(scalar("SELECT name FROM bimar WHERE pid_s = 2").toString(), QString("حسن"));
        QCOMPARE(scalar("SELECT name FROM bimar WHERE pid_s = 1").toString(), QString("علي"));
        QCOMPARE(scalar("SELECT InsNoTamin FROM register WHERE RID = 2").toString(), QString("0"));
    }

    // Each row focuses a box, presses one key, and expects focus on the named box with no dialog.
    // Insurer "0" is set first, which is what the "national code Enter, insurer 0" row relies on.
    // The boxes are left empty, so Enter moves on without any lookup.
    void keyMapMoves_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::newRow("name Enter") << "name" << int(Qt::Key_Return) << "family";
        QTest::newRow("family Page Down") << "family" << int(Qt::Key_PageDown) << "c_doctor";
        QTest::newRow("age Left") << "age" << int(Qt::Key_Left) << "date_tavalod";
        QTest::newRow("birth year Enter") << "date_tavalod" << int(Qt::Key_Return) << "C_SEMAT";
        QTest::newRow("national code Enter, insurer 0") << "edtMeliCode" << int(Qt::Key_Return) << "etebar_date";
        QTest::newRow("validity Enter") << "etebar_date" << int(Qt::Key_Return) << "name";
        QTest::newRow("doctor Up") << "c_doctor" << int(Qt::Key_Up) << "moaref";
        QTest::newRow("empty history Enter") << "bimari" << int(Qt::Key_Return) << "c_elat";
        QTest::newRow("hygiene Enter") << "ComboBox1" << int(Qt::Key_Return) << "c_gherafi";
        QTest::newRow("radiography 2 Left") << "gherafi2" << int(Qt::Key_Left) << "gherafi1";
        QTest::newRow("restorative 1 Up") << "tarmim1" << int(Qt::Key_Up) << "risheh3";
        QTest::newRow("surgery 4 Down") << "jarahi4" << int(Qt::Key_Down) << "protez";
        QTest::newRow("surgery 4 Enter") << "jarahi4" << int(Qt::Key_Return) << "protez";
        QTest::newRow("remark Left") << "c_tozih" << int(Qt::Key_Left) << "n_tozih";
    }
    void keyMapMoves() {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        DialogRecorder dialogs;
        this->key(Qt::Key_F2);
        f->c_bimeh->setText("0");
        // Boxes are found by object name, so rows can name members such as "gherafi2" or "tarmim1"
        // that the test otherwise reaches through arrays.
        QWidget *w = control(f, from);
        focusOn(w);
        pressKey(w, key);
        QCOMPARE(QApplication::focusWidget()->objectName(), to);
        QCOMPARE(dialogs.count(), 0);
        this->key(Qt::Key_F5);
    }

    // The support button as an operator sees reception after logging in: the
    // toolbar must not show it again when the form is shown.
    void supportButtonFollowsTheRight() {
        // rights.M[1] stays set throughout; only M[9] is switched. The form is hidden before each
        // ApplyRights and shown after, so showing must keep the support button's visibility as the
        // rights set it.
        login::Rights rights;
        rights.M[1] = true;
        f->hide();
        MAINFORM().ApplyRights(rights);
        QVERIFY(showActive(f));
        QVERIFY(!f->ActionList1->button("but_posh")->isVisible());
        f->hide();
        rights.M[9] = true;
        MAINFORM().ApplyRights(rights);
        QVERIFY(showActive(f));
        QVERIFY(f->ActionList1->button("but_posh")->isVisible());
        f->hide();
        rights.M[9] = false;  // the manager, then a receptionist
        MAINFORM().ApplyRights(rights);
        QVERIFY(showActive(f));
        QVERIFY(!f->ActionList1->button("but_posh")->isVisible());
        QVERIFY(MAINFORM().hasRoute("Tpaziresh"));
    }

    // At the form's default size every toolbar button is on the toolbar, none in
    // its overflow.
    void everyToolbarButtonVisibleAtTheDefaultSize() {
        login::Rights rights;
        // With M[9] on, the support button is on the toolbar as well, so all 14 buttons must fit.
        rights.M[9] = true;
        MAINFORM().ApplyRights(rights);
        f->hide();
        QVERIFY(showActive(f));
        QCOMPARE(f->size(), QSize(1031, 765 - screenfit::kTitleBar));  // its frame: 1031 x 765
        const auto buttons = f->ActionList1->toolbar()->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly);
        int shown = 0;
        for (QToolButton *b : buttons) {
            // Qt adds "qt_toolbar_ext_button" to a toolbar and shows it only when buttons
            // overflow. It must stay hidden and is not counted.
            if (b->objectName() == "qt_toolbar_ext_button") {
                QVERIFY2(!b->isVisible(), "toolbar overflows");
                continue;
            }
            QVERIFY2(b->isVisible(), qPrintable(b->objectName()));
            ++shown;
        }
        QCOMPARE(shown, 14);
    }

    // Esc has no meaning on reception: an entry under way stays as it is.
    void escDoesNothing() {
        key(Qt::Key_F2);
        type(f->name, "علي");
        // Esc is sent both to the name box and to the form, and neither may close the form or
        // cancel the entry.
        pressKey(f->name, Qt::Key_Escape);
        pressKey(f, Qt::Key_Escape);
        QVERIFY(f->isVisible());
        QCOMPARE(f->Mode, QString("new"));
        QCOMPARE(f->name->text(), QString("علي"));
        QVERIFY(enabled("But_save"));
        key(Qt::Key_F5);
    }

    // Position and workplace store their names: a pick fills the name box only, whole;
    // a name longer than the column it is written to is refused, the box left as it was.
    void positionAndWorkplaceLookups_data() {
        QTest::addColumn<QString>("codeBox");
        QTest::addColumn<QString>("nameBox");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("taken");
        QTest::newRow("position") << "C_SEMAT" << "semat" << "d_semat" << 50 << true;
        QTest::newRow("position, too long") << "C_SEMAT" << "semat" << "d_semat" << 53 << false;
        QTest::newRow("workplace") << "C_job" << "job" << "d_job" << 50 << true;
        QTest::newRow("workplace, too long") << "C_job" << "job" << "d_job" << 53 << false;
    }
    void positionAndWorkplaceLookups() {
        QFETCH(QString, codeBox);
        QFETCH(QString, nameBox);
        QFETCH(QString, table);
        QFETCH(int, length);
        QFETCH(bool, taken);
        // The name is length - 3 copies of one Arabic letter followed by "xyz", so it is exactly
        // length characters: 50 fits the column and 53 is refused.
        const QString name = QString(length - 3, QChar(0x0628)) + "xyz";
        base->exec(QString("DELETE FROM %1").arg(table));
        base->exec(QString("INSERT INTO %1 (code, name, Active) VALUES (7, :n, 1)").arg(table), {{"n", name}});
        key(Qt::Key_F2);
        auto *code = control<QLineEdit>(f, codeBox);
        auto *box = control<QLineEdit>(f, nameBox);
        focusOn(code);
        DialogRecorder dialogs;
        // PageDown opens the Tsearch_c lookup. Return picks its single row, and the accept answers
        // the error box in the refused rows.
        dialogs.script({DialogRecorder::press(Qt::Key_Return), DialogRecorder::accept()});
        pressKey(code, Qt::Key_PageDown);
        // The code box stays empty in both cases: a pick fills only the name box.
        QCOMPARE(code->text(), QString());
        if (taken) {
            QCOMPARE(dialogs.names(), QStringList{"Tsearch_c"});
            QCOMPARE(box->text(), name);
        } else {
            // A refused pick shows two dialogs, the lookup and the error box with
            // CodePair::kNameTooLong, and the name box stays empty.
            QCOMPARE(dialogs.names().size(), 2);
            QCOMPARE(dialogs.last().text, CodePair::kNameTooLong);
            QCOMPARE(box->text(), QString());
        }
        key(Qt::Key_F5);
    }

    // Every box that fills a column takes at most the column's width.
    void boxesTakeTheirColumnsWidth_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("width");
        QTest::newRow("name") << "name" << 25;
        QTest::newRow("family") << "family" << 25;
        QTest::newRow("father") << "n_father" << 25;
        QTest::newRow("birth year") << "date_tavalod" << 10;
        QTest::newRow("national code") << "edtMeliCode" << 50;
        QTest::newRow("referrer") << "moaref" << 100;
        QTest::newRow("phone") << "tel" << 50;
        QTest::newRow("age") << "age" << 9;
        QTest::newRow("tooth list") << "tarmim3" << 20;
    }
    void boxesTakeTheirColumnsWidth() {
        QFETCH(QString, box);
        QFETCH(int, width);
        key(Qt::Key_F2);
        type(f->c_bimeh, "7");
        auto *e = control<QLineEdit>(f, box);
        e->clear();
        // One character more than the column width is typed, and the box must hold exactly width
        // characters.
        type(e, QString(width + 1, QLatin1Char('1')));
        QCOMPARE(e->text(), QString(width, QLatin1Char('1')));
        key(Qt::Key_F5);
    }

    // A saved visit loaded back shows every finding, the hygiene state, the history
    // and all sixteen tooth lists; a visit without hygiene state shows none.
    void savedVisitLoadedBack() {
        const qint64 pid = fileWith(40, 1, false);
        // The visit columns are set in the database. Each of the sixteen tooth lists gets "g,i",
        // so TARMIM2 = "3,2". Group order RADIO, DARMAN, TARMIM, JAR matches the form's gherafi,
        // risheh, tarmim and jarahi.
        QVariantMap visit{{"C_ELAT", 0}, {"BEHDASHTI", 2}, {"EKHTAR", "3"}, {"PROTEZ", "ثابت"}, {"ORTO", "بله"},
                          {"tozih", "يادداشت"}, {"moaref", "دكتر"}, {"semat", "مدير"}};
        const char *groups[] = {"RADIO", "DARMAN", "TARMIM", "JAR"};
        for (int g = 0; g < 4; ++g)
            for (int i = 1; i <= 4; ++i) visit.insert(QString("%1%2").arg(groups[g]).arg(i), QString("%1,%2").arg(g + 1).arg(i));
        QStringList sets;
        // The SET clause is built from the map's keys, each bound as a named parameter. rid2 is
        // added afterwards, so it appears only in the WHERE clause.
        for (auto it = visit.cbegin(); it != visit.cend(); ++it) sets << it.key() + " = :" + it.key();
        visit.insert("rid2", pid * 100 + 1);
        db::exec(d(), "UPDATE d_register SET " + sets.join(", ") + " WHERE RID2 = :rid2", visit);
        db::exec(d(), "INSERT INTO d_savabegh_reg (pid, rid, c_savabegh) VALUES (:p, :r, 2), (:p, :r, 6)",
                 {{"p", pid}, {"r", pid * 100 + 1}});
        searchAndLoad(int(pid));
        QCOMPARE(f->CurRid2, int(pid * 100 + 1));
        // BEHDASHTI 2 shows as combo text "2", and EKHTAR 3 shows the active warning's name.
        QCOMPARE(f->ComboBox1->currentText(), QString("2"));
        QCOMPARE(f->n_ekhtar->text(), QString("حساسيت به پني سيلين"));
        QCOMPARE(f->protez->text(), QString("ثابت"));
        QCOMPARE(f->ortodonsy->text(), QString("بله"));
        QCOMPARE(f->n_tozih->text(), QString("يادداشت"));
        QCOMPARE(f->moaref->text(), QString("دكتر"));
        QCOMPARE(f->semat->text(), QString("مدير"));
        const std::array<std::array<QLineEdit *, 4>, 4> lists{f->gherafi, f->risheh, f->tarmim, f->jarahi};
        for (int g = 0; g < 4; ++g)
            for (int i = 0; i < 4; ++i) QCOMPARE(lists[g][i]->text(), QString("%1,%2").arg(g + 1).arg(i + 1));
        QStringList history;
        for (int i = 0; i < f->n_bimari->count(); ++i) history << f->n_bimari->item(i)->text();
        // Both lists are sorted, because the order in which the history loads is not fixed.
        history.sort();
        QStringList expected{"ديابت", "فشار خون"};
        expected.sort();
        QCOMPARE(history, expected);

        // The next patient does not inherit the hygiene state.
        key(Qt::Key_F2);
        // F2 after a loaded visit resets the hygiene choice to no selection.
        QCOMPARE(f->ComboBox1->currentIndex(), -1);
        key(Qt::Key_F5);
        // BEHDASHTI -1 is stored, and the combo is set to index 2 beforehand, so the load itself
        // must clear the selection.
        db::exec(d(), "UPDATE d_register SET BEHDASHTI = -1 WHERE RID2 = :r", {{"r", pid * 100 + 1}});
        f->ComboBox1->setCurrentIndex(2);
        searchAndLoad(int(pid));
        QCOMPARE(f->ComboBox1->currentIndex(), -1);
    }

    // A code whose row another workstation deleted after it was typed (its name
    // shown) is refused by the save, F3 in its box: nothing written, the message,
    // the focus on the box, no number taken.
    void aCodeGoneSinceTypedIsRefused_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("table");
        QTest::newRow("doctor") << "c_doctor" << "doctors";
        QTest::newRow("warning") << "c_ekhtar" << "d_ekhtar";
        QTest::newRow("reason") << "c_elat" << "d_elat_moraje";
        QTest::newRow("gums") << "c_laseh" << "d_laseh";
    }
    void aCodeGoneSinceTypedIsRefused() {
        QFETCH(QString, box);
        QFETCH(QString, table);
        // Code 41 is added to the table behind each box, typed so that its name appears, then
        // deleted before F3 is pressed with focus still in the code box.
        base->exec(QString("INSERT INTO %1 (code, name, active) VALUES (41, 'چهل و يكم', 1)").arg(table));
        DialogRecorder dialogs;
        key(Qt::Key_F2);
        typeUninsured();
        auto *code = control<QLineEdit>(f, box);
        type(code, "41");
        // box.mid(2) drops the "c_" prefix, giving the matching name box, e.g. n_doctor.
        QVERIFY(!f->findChild<QLineEdit *>("n_" + box.mid(2))->text().isEmpty());
        base->exec(QString("DELETE FROM %1 WHERE code = 41").arg(table));
        key(Qt::Key_F3);
        QCOMPARE(dialogs.names(), QStringList{"Terrore"});
        QCOMPARE(dialogs.last().text, QString("اين كد موجود نمي باشد."));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(code));
        for (const char *t : {"bimar", "register", "d_register"})
            QVERIFY2(count(QString("SELECT COUNT(*) FROM %1").arg(t)) == 0, t);
        QCOMPARE(count("SELECT tserial FROM ts_s"), 0);
        QCOMPARE(f->Mode, QString("new"));
        key(Qt::Key_F5);
    }

    // Ctrl+D on a first visit from the cash desk that is not saved yet.
    void internalNumberWaitsForTheVisit() {
        // A file from the cash desk without a visit yet.
        base->exec("INSERT INTO bimar (pid_s, name, family, Paznum) VALUES (51, 'سارا', 'نوري', 1)");
        base->exec("INSERT INTO register (RID, PID, TARKHIS, INS_CODE, InsNoTamin, bimar_kind, L_DATE) "
                   "VALUES (51, 51, 0, 0, '0', 1, '03/01/01')");
        searchAndLoad(51);
        QCOMPARE(f->Mode, QString("from_cash"));
        DialogRecorder dialogs;
        // Ctrl+D before the visit exists does nothing: no dialog, no number, and no serial used
        // up.
        key(Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(dialogs.count(), 0);
        QCOMPARE(f->rid_temp->text(), QString());
        QCOMPARE(count("SELECT tserial_temp FROM ts_s"), 0);
        dialogs.script({DialogRecorder::press(Qt::Key_Return)});
        key(Qt::Key_F3);
        // After the save, Ctrl+D gives internal number 1 to visit 5101.
        key(Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(f->rid_temp->text(), QString("1"));
        QCOMPARE(count("SELECT Rid_Temp FROM d_register WHERE RID2 = 5101"), 1);
    }

    void closeForgetsTheAdmission() {
        DialogRecorder dialogs;
        admitNew(dialogs);
        // F10 closes the form and clears the current file and visit ids.
        key(Qt::Key_F10);
        QVERIFY(!f->isVisible());
        QCOMPARE(f->CurPid, 0);
        QCOMPARE(f->CurRid2, 0);
    }

    // The window's close box in the middle of a new entry closes as F10 does:
    // the mode and the admission on the form are forgotten.
    void closeBoxClosesAsF10() {
        DialogRecorder dialogs;
        admitNew(dialogs);
        key(Qt::Key_F2);
        QCOMPARE(f->Mode, QString("new"));
        // A QCloseEvent is sent directly, as clicking the window's close box would send one.
        QCloseEvent closeBox;
        QApplication::sendEvent(f, &closeBox);
        QVERIFY(!f->isVisible());
        QVERIFY(f->Mode.isEmpty());
        QCOMPARE(f->CurPid, 0);
        QCOMPARE(f->CurRid2, 0);
    }
};

// The moc output is included after the test main because TestPaziresh declares Q_OBJECT inside
// this .cpp file.
CLINIC_TEST_MAIN(TestPaziresh)
#include "tst_paziresh.moc"

// The login form driven as the user drives it: the check when the password box is
// left, the confirm, the messages, the main form shown per login with the rights
// of the operator who logged in, the cashier notice, cancelling, and the first
// start of a clinic without users.
#include "core/database/db.h"
#include "core/shell/login.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/Tpass.h"
#include "formtest.h"
#include "testmain.h"
#include "workstations.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

namespace {
// The title every refusal from the login form carries; the recorded dialog's title is compared
// with it in refusedLogins and confirmWithAnEmptyBox.
const QString kSupervisor = " با سوپروايزر شبكه تماس بگيريد!";
// The text shown when the code and password do not match a live operator: a wrong, empty or other
// user's password, an unknown code, or a deleted operator.
const QString kWrong = "1 )كد ويا كلمه عبور اشتباه است";
// The text shown when confirm is pressed with either box empty; the trailing space is part of it,
// since QCOMPARE matches the text exactly.
const QString kMissing = "1 )كد يا كلمه عبور وارد نشده است ";
// The notice after each login while the settings row's cash is 0, shown in a Terrore dialog.
const QString kNoCashier = "سيستم بدون صندوقدار مي باشد";
// The notice after each login while cash is nonzero (1 or 2 in the tests), shown in a Tok dialog.
const QString kCashier = "سيستم داراي صندوقدار مي باشد";

// Manager: every right. Receptionist: reception only, with an old plain password.
const int kManager = 1, kReceptionist = 2;
// addUsers stores the manager's password hashed and the receptionist's as plain text, so the
// receptionist's first login exercises the rewrite to a hash.
const QString kManagerPass = "مدير-1403", kReceptionistPass = "1234";

// Reads the password column of the live operator (del null or 0) with that code; used to see
// whether it is hashed and whether a refused login left it unchanged.
QString storedPass(int code) {
    return db::scalar(mastdata().Dent, "SELECT pass FROM d_opr WHERE code = :c AND COALESCE(del, 0) = 0", {{"c", code}})
        .toString();
}

// What the main form looked like while it was up.
struct MainState {
    // Only routes with a nonempty right are noted, so entries open to everyone never appear and
    // the manager's list can be checked against every guarded route.
    QStringList enabled;  // the guarded entries that were enabled
    // Object names of Panel5, Panel6, Panel9 and Panel10 that were not hidden, in that order.
    QStringList panels;   // the picture panels that were shown
    // Object names of the enabled actions of PopupMenu1 then PopupMenu_rep, in menu order, so the
    // list can be compared whole with the expected items.
    QStringList popups;   // the popup items that were enabled
};
}  // namespace

// Each test starts from a fresh FormTestDatabase with two live operators, a fresh DialogRecorder
// and the login form shown with empty boxes; the form's quit hook is replaced by a counter, so
// cancelling does not end the test run.
class TestTpass : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> d;
    // Records each dialog shown and answers it from the scripted answers in the order the dialogs
    // appear; reset first in cleanup.
    std::unique_ptr<DialogRecorder> dialogs;
    // Counts calls to the form's quit hook; cancelEndsTheProgram expects exactly one.
    int quits = 0;
    // One MainState per main form shown, appended by the answer leaveMainForm returns.
    QList<MainState> mains;

    Tpass &form() { return pass(); }

    // Inserts operator 1 with opr and every M1..M15 and rep1..rep10 set to 1, and operator 2 with
    // opr and only M1; both with del 0.
    void addUsers() {
        QString cols, vals;
        // Builds the column list and its value list in step, the comma operator running both
        // appends each round: after two rounds cols is ", M1, M2" and vals ", 1, 1".
        for (int i = 1; i <= 15; ++i) cols += QStringLiteral(", M%1").arg(i), vals += ", 1";
        for (int i = 1; i <= 10; ++i) cols += QStringLiteral(", rep%1").arg(i), vals += ", 1";
        // %1 takes the 25 extra column names and %2 the 25 ", 1" values after opr's 1, so the
        // insert names 30 columns and gives 30 values.
        d->exec(QStringLiteral("INSERT INTO d_opr (code, name, pass, del, opr%1) VALUES (:c, 'مدير', :p, 0, 1%2)").arg(cols, vals),
                {{"c", kManager}, {"p", login::hashPassword(kManagerPass)}});
        // The receptionist's password is bound as typed, not hashed.
        d->exec("INSERT INTO d_opr (code, name, pass, M1, del, opr) VALUES (:c, 'پذيرش', :p, 1, 0, 1)",
                {{"c", kReceptionist}, {"p", kReceptionistPass}});
    }

    // Shows the login form afresh, as the program does once at start.
    void showLogin() {
        // Hiding first makes showActive show the form again, so what it does on show (asking for a
        // first manager, filling the social security list) runs anew.
        form().hide();
        QVERIFY(showActive(&form()));
    }

    // The main form's answer: note its state, then leave it with F10 as the operator does.
    DialogRecorder::Answer leaveMainForm() {
        // The answer runs while the main form is up; it reads the guarded entries, panels and
        // popups from MAINFORM() before leaving.
        return [this](QDialog &main) {
            MainState s;
            for (const TMAINFORM::Route &r : TMAINFORM::routes())
                if (!r.right.isEmpty() && MAINFORM().entryEnabled(r.entry)) s.enabled << r.entry;
            for (QWidget *p : {MAINFORM().Panel5, MAINFORM().Panel6, MAINFORM().Panel9, MAINFORM().Panel10})
                if (!p->isHidden()) s.panels << p->objectName();
            for (QMenu *m : {MAINFORM().PopupMenu1, MAINFORM().PopupMenu_rep})
                for (QAction *a : m->actions())
                    if (a->isEnabled()) s.popups << a->objectName();
            mains << s;
            showActive(&main);
            // F10 is expected to close the main form; if it is still visible the answer returns
            // -1, which no dialog result equals, otherwise the form's own result.
            pressKey(&main, Qt::Key_F10);
            return main.isVisible() ? -1 : main.result();
        };
    }

    // Types a code and a password and leaves the password box with key.
    void typeLogin(const QString &code, const QString &password, int key = Qt::Key_Return) {
        QVERIFY(showActive(&form()));  // active again after a main form
        focusOn(form().Edit1);
        typeText(form().Edit1, code);
        // Enter in the code box must move focus to the password box; the check below stops the
        // test before a password is typed into the wrong box.
        pressKey(form().Edit1, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form().Edit2);
        typeText(form().Edit2, password);
        // Leaving the password box runs the password check: a good password moves focus to
        // BitBtn1, a bad one shows Tmymsg1 and returns focus to Edit1.
        pressKey(form().Edit2, key);
    }

    // A full login: code, password, Enter to the confirm button, Enter on it.
    void logIn(const QString &code, const QString &password) {
        typeLogin(code, password);
        // Reaching BitBtn1 shows the password check passed; the main form opens only on the
        // confirm.
        QCOMPARE(QApplication::focusWidget(), form().BitBtn1);
        pressKey(form().BitBtn1, Qt::Key_Return);
    }

private slots:
    // Order matters: the database, users and quit hook are set before showLogin, because showing
    // the form reads the database and may ask for a first manager.
    void init() {
        FormTest::init();
        quits = 0;
        mains.clear();
        // Reset so a cashier flag left by an earlier test cannot decide the notice; each login
        // rereads cash from d_tanzimat.
        mastdata().cash = 0;
        d = std::make_unique<FormTestDatabase>();
        addUsers();
        dialogs = std::make_unique<DialogRecorder>();
        // Cancelling calls quit; counting it here keeps the test process running.
        form().quit = [this] { ++quits; };
        form().Edit1->clear();
        form().Edit2->clear();
        showLogin();
        // With two live operators no first-start dialog may appear.
        QCOMPARE(dialogs->count(), 0);
    }
    void cleanup() {
        // Torn down in reverse of init: recorder, then form, then database.
        dialogs.reset();
        form().hide();
        d.reset();
    }

    void formAndControls() {
        QCOMPARE(form().windowTitle(), QString("نرم افزار دندانپزشکي   V1400"));
        QCOMPARE(form().layoutDirection(), Qt::RightToLeft);
        QCOMPARE(form().BitBtn1->text(), QString("تأييد"));
        QCOMPARE(form().BitBtn2->text(), QString("انصراف"));
        QCOMPARE(form().Edit2->echoMode(), QLineEdit::Password);
        QVERIFY(form().lstTaminCode->isHidden());
        QCOMPARE(QApplication::focusWidget(), form().Edit1);
    }

    void codeTakesDigitsOnly() {
        focusOn(form().Edit1);
        // Letters, the hyphen and the space are dropped as typed: "1a2-3 " leaves "123".
        typeText(form().Edit1, "1a2-3 ");
        QCOMPARE(form().Edit1->text(), QString("123"));
        pressKey(form().Edit1, Qt::Key_Backspace);
        QCOMPARE(form().Edit1->text(), QString("12"));
    }

    void passwordTakesWhatTheEditorsAllow() {
        focusOn(form().Edit2);
        // 60 characters exceed the limit, so the box keeps kPasswordLength of them; the next check
        // requires that limit to be above 7.
        typeText(form().Edit2, QString(60, 'x'));
        QCOMPARE(form().Edit2->text().size(), Tpass::kPasswordLength);
        QVERIFY(form().Edit2->text().size() > 7);
    }

    void focusMoves_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::newRow("code, Enter") << "Edit1" << int(Qt::Key_Return) << "Edit2";
        QTest::newRow("code, Down") << "Edit1" << int(Qt::Key_Down) << "Edit2";
        // Up from the code box goes to the confirm button, not to the password box.
        QTest::newRow("code, Up") << "Edit1" << int(Qt::Key_Up) << "BitBtn1";
        QTest::newRow("password, Up") << "Edit2" << int(Qt::Key_Up) << "Edit1";
    }
    void focusMoves() {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        QWidget *w = control(&form(), from);
        focusOn(w);
        pressKey(w, key);
        QCOMPARE(QApplication::focusWidget()->objectName(), to);
    }

    void refusedLogins_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("leaveBy");
        // Code 1 with a password one character off; leaving by Return, Down, Up or Tab runs the
        // same check.
        QTest::newRow("wrong password, Enter") << "1" << "مدير-1404" << int(Qt::Key_Return);
        QTest::newRow("wrong password, Down") << "1" << "x" << int(Qt::Key_Down);
        QTest::newRow("wrong password, upward") << "1" << "x" << int(Qt::Key_Up);
        QTest::newRow("wrong password, Tab") << "1" << "x" << int(Qt::Key_Tab);
        // The manager's own password with a code no operator has.
        QTest::newRow("unknown code") << "9" << kManagerPass << int(Qt::Key_Return);
        // Operator 1's password typed for operator 2: the check is per code.
        QTest::newRow("another user's password") << "2" << kManagerPass << int(Qt::Key_Return);
        // An empty password leaving the box counts as wrong, not as missing; the missing message
        // comes only from the confirm button.
        QTest::newRow("empty password") << "1" << "" << int(Qt::Key_Return);
    }
    void refusedLogins() {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(int, leaveBy);
        typeLogin(code, password, leaveBy);
        // Exactly one dialog, so no notice or main form follows a refusal.
        QCOMPARE(dialogs->names(), QStringList{"Tmymsg1"});
        QCOMPARE(dialogs->last().title, kSupervisor);
        QCOMPARE(dialogs->last().text, kWrong);
        QCOMPARE(QApplication::focusWidget(), form().Edit1);
        QVERIFY(!form().loggedIn());
    }

    void confirmWithAnEmptyBox_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::newRow("no code") << "" << kManagerPass;
        QTest::newRow("no password") << "1" << "";
        QTest::newRow("neither") << "" << "";
    }
    void confirmWithAnEmptyBox() {
        QFETCH(QString, code);
        QFETCH(QString, password);
        // The boxes are set directly, not typed, so the password box's leave check never runs
        // before the confirm.
        focusOn(form().BitBtn1);
        form().Edit1->setText(code);
        form().Edit2->setText(password);
        pressKey(form().BitBtn1, Qt::Key_Return);
        QCOMPARE(dialogs->names(), QStringList{"Tmymsg1"});
        QCOMPARE(dialogs->last().title, kSupervisor);
        QCOMPARE(dialogs->last().text, kMissing);
        QCOMPARE(QApplication::focusWidget(), form().Edit1);
        // Nothing else: the boxes keep what they held.
        QCOMPARE(form().Edit1->text(), code);
        QCOMPARE(form().Edit2->text(), password);
    }

    void deletedOperatorNeverLogsIn() {
        // The operator is replaced by a deleted row with the same code and no password, so only
        // the del flag separates it from a live user.
        d->exec("DELETE FROM d_opr WHERE code = 2");
        d->exec("INSERT INTO d_opr (code, del, opr) VALUES (2, 1, 1)");
        typeLogin("2", kReceptionistPass);
        QCOMPARE(dialogs->names(), QStringList{"Tmymsg1"});
        QCOMPARE(dialogs->last().text, kWrong);
        QVERIFY(!form().loggedIn());
        // Confirming anyway only empties the boxes.
        pressKey(form().Edit1, Qt::Key_Up);
        pressKey(form().BitBtn1, Qt::Key_Return);
        QCOMPARE(dialogs->names(), QStringList{"Tmymsg1"});
        QCOMPARE(form().Edit1->text(), QString());
        QCOMPARE(form().Edit2->text(), QString());
    }

    void loginShowsTheMainFormThenWaitsForTheNextOperator() {
        // Answers the cashier notice (Terrore, since cash is 0) and then the main form, in the
        // order they are shown.
        dialogs->script({DialogRecorder::accept(), leaveMainForm()});
        logIn("1", kManagerPass);
        QCOMPARE(dialogs->names(), (QStringList{"Terrore", "TMAINFORM"}));
        // The operator's code and name are published through mastdata() on login.
        QCOMPARE(mastdata().OprCode, kManager);
        QCOMPARE(mastdata().OprName, QString("مدير"));
        QCOMPARE(mains.size(), 1);
        // Back at the login form, empty, on the code box.
        QVERIFY(!form().loggedIn());
        QVERIFY(!MAINFORM().isVisible());
        // F10 closed the main form as accepted.
        QCOMPARE(MAINFORM().result(), int(QDialog::Accepted));
        QCOMPARE(form().Edit1->text(), QString());
        QCOMPARE(form().Edit2->text(), QString());
        QCOMPARE(form().focusWidget(), form().Edit1);
    }

    void plainPasswordIsRehashedAndThenCheckedAgainstTheHash() {
        // Two full logins need four answers: a notice and a main form each time.
        dialogs->script({DialogRecorder::accept(), leaveMainForm(), DialogRecorder::accept(), leaveMainForm()});
        logIn("2", kReceptionistPass);
        // After the first login the stored value must no longer be the plain "1234".
        const QString stored = storedPass(kReceptionist);
        QVERIFY2(login::isHashed(stored), qPrintable(stored));
        // The same typed password now matches the hash.
        logIn("2", kReceptionistPass);
        QCOMPARE(dialogs->names(), (QStringList{"Terrore", "TMAINFORM", "Terrore", "TMAINFORM"}));
        dialogs->clear();
        // A wrong password is refused against the hash and must not rewrite the stored value.
        typeLogin("2", "12345");
        QCOMPARE(dialogs->names(), QStringList{"Tmymsg1"});
        QCOMPARE(storedPass(kReceptionist), stored);
    }

    void rightsAreAppliedAfreshAtEveryLogin() {
        dialogs->script({DialogRecorder::accept(), leaveMainForm(), DialogRecorder::accept(), leaveMainForm()});
        // Manager then receptionist in one run, so any right left enabled by the first login would
        // show in the second MainState.
        logIn("1", kManagerPass);
        logIn("2", kReceptionistPass);
        QCOMPARE(mains.size(), 2);
        const MainState &manager = mains[0], &receptionist = mains[1];
        for (const TMAINFORM::Route &r : TMAINFORM::routes())
            if (!r.right.isEmpty()) QVERIFY2(manager.enabled.contains(r.entry), qPrintable(r.entry));
        // The manager sees all four panels, in the order leaveMainForm checks them.
        QCOMPARE(manager.panels, (QStringList{"Panel5", "Panel6", "Panel9", "Panel10"}));
        QStringList shownPopups;
        // The expected popups are the items of both popups not marked hidden, in order; equality
        // means hidden items stay disabled even for the manager.
        for (const auto *items : {&TMAINFORM::managementPopup(), &TMAINFORM::reportsPopup()})
            for (const TMAINFORM::PopupItem &item : *items)
                if (!item.hidden) shownPopups << item.name;
        QCOMPARE(manager.popups, shownPopups);
        // With only M1 set, the receptionist gets only N_paziresh, Panel5 and no popup item.
        QCOMPARE(receptionist.enabled, QStringList{"N_paziresh"});
        QCOMPARE(receptionist.panels, QStringList{"Panel5"});
        QCOMPARE(receptionist.popups, QStringList{});
        // currentRights holds the last login's rights, the receptionist's: M[1] set, M[9] not.
        QCOMPARE(MAINFORM().currentRights().M[1], true);
        QCOMPARE(MAINFORM().currentRights().M[9], false);
    }

    // The main form opens only on what the boxes hold at confirm: a password
    // accepted for one code does not carry over to another code typed afterwards.
    void confirmChecksTheBoxesAsTheyAre() {
        dialogs->script({DialogRecorder::accept()});
        // Leaving by Up runs the password check for code 2 without reaching the confirm, so
        // loggedIn is set and no dialog shows.
        typeLogin("2", kReceptionistPass, Qt::Key_Up);
        QVERIFY(form().loggedIn());
        QCOMPARE(dialogs->count(), 0);
        // setText changes the code without any leave check.
        form().Edit1->setText("1");
        pressKey(form().Edit1, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), form().BitBtn1);
        pressKey(form().BitBtn1, Qt::Key_Return);
        // The confirm rechecks code 1 against the receptionist's password: no main form opens,
        // loggedIn is cleared and the code box emptied.
        QCOMPARE(dialogs->count("TMAINFORM"), 0);
        QVERIFY(!form().loggedIn());
        QCOMPARE(form().Edit1->text(), QString());
    }

    void cashierNoticeAfterEveryLogin_data() {
        QTest::addColumn<int>("cash");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("text");
        QTest::newRow("no cashier") << 0 << "Terrore" << kNoCashier;
        QTest::newRow("cashier") << 1 << "Tok" << kCashier;
        // Any nonzero cash counts as a cashier: 2 gives the same Tok notice as 1.
        QTest::newRow("other value: a truth value") << 2 << "Tok" << kCashier;
    }
    void cashierNoticeAfterEveryLogin() {
        QFETCH(int, cash);
        QFETCH(QString, dialog);
        QFETCH(QString, text);
        // Written to d_tanzimat before logging in, while mastdata().cash is still the 0 set in
        // init, so the notice must follow the table.
        d->exec("UPDATE d_tanzimat SET cash = :c", {{"c", cash}});
        dialogs->script({DialogRecorder::accept(), leaveMainForm(), DialogRecorder::accept(), leaveMainForm()});
        logIn("1", kManagerPass);
        logIn("1", kManagerPass);
        QCOMPARE(dialogs->names(), (QStringList{dialog, "TMAINFORM", dialog, "TMAINFORM"}));
        // Indexes 0 and 2 are the notices of the first and second login.
        QCOMPARE(dialogs->shown()[0].text, text);
        QCOMPARE(dialogs->shown()[2].text, text);
    }

    // Another workstation switches the cash desk on and off: each login here
    // follows the settings row as it is then.
    void settingsReadAgainAtEveryLogin() {
        dialogs->script({DialogRecorder::accept(), leaveMainForm(), DialogRecorder::accept(), leaveMainForm(),
                         DialogRecorder::accept(), leaveMainForm()});
        // Writes cash through one other workstation's connection, so the change reaches this
        // program only through the database.
        auto otherWorkstationSets = [this](int cash) {
            QVERIFY(onWorkstations(d->database(), 1, [cash](int, const QSqlDatabase &c) {
                db::exec(c, "UPDATE d_tanzimat SET cash = :c", {{"c", cash}});
            }));
        };
        logIn("1", kManagerPass);
        otherWorkstationSets(1);
        logIn("1", kManagerPass);
        // The login copies the row's cash into mastdata().
        QCOMPARE(mastdata().cash, 1);
        otherWorkstationSets(0);
        logIn("1", kManagerPass);
        QCOMPARE(dialogs->names(), (QStringList{"Terrore", "TMAINFORM", "Tok", "TMAINFORM", "Terrore", "TMAINFORM"}));
        // Index 2 is the second login's notice, index 4 the third's.
        QCOMPARE(dialogs->shown()[2].text, kCashier);
        QCOMPARE(dialogs->shown()[4].text, kNoCashier);
    }

    // An old numeric password typed another way ("01234" for 1234) opens the main
    // form at its first login, when it is rewritten hashed; the password itself
    // opens it afterwards.
    void numericPasswordTypedAnotherWayOpens() {
        dialogs->script({DialogRecorder::accept(), leaveMainForm(), DialogRecorder::accept(), leaveMainForm()});
        // "01234" is accepted against the plain stored "1234", and the stored value is rewritten
        // hashed.
        logIn("2", "0" + kReceptionistPass);
        QCOMPARE(dialogs->names(), (QStringList{"Terrore", "TMAINFORM"}));
        QCOMPARE(mastdata().OprCode, kReceptionist);
        QVERIFY(login::isHashed(storedPass(kReceptionist)));
        // "1234" as first stored opens against the new hash.
        logIn("2", kReceptionistPass);
        QCOMPARE(dialogs->names(), (QStringList{"Terrore", "TMAINFORM", "Terrore", "TMAINFORM"}));
    }

    void cancelEndsTheProgram_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("button") << false;
        QTest::newRow("Escape") << true;
    }
    void cancelEndsTheProgram() {
        QFETCH(bool, escape);
        // Escape in the code box and the cancel button both call quit, hide the form and show no
        // dialog.
        if (escape) pressKey(form().Edit1, Qt::Key_Escape);
        else form().BitBtn2->click();
        QCOMPARE(quits, 1);
        QVERIFY(!form().isVisible());
        QCOMPARE(dialogs->count(), 0);
    }

    void socialSecurityCodes() {
        // The comma-separated TaminCode "1,5" becomes one list item per code when the form is
        // shown.
        d->exec("UPDATE ts_s SET TaminCode = '1,5'");
        showLogin();
        QCOMPARE(form().lstTaminCode->count(), 2);
        QCOMPARE(form().lstTaminCode->item(0)->text(), QString("1"));
        QCOMPARE(form().lstTaminCode->item(1)->text(), QString("5"));
        // A NULL value leaves the list empty, so showing again also drops the earlier items.
        d->exec("UPDATE ts_s SET TaminCode = NULL");
        showLogin();
        QCOMPARE(form().lstTaminCode->count(), 0);
    }

    void firstStartOnAnEmptyDatabase() {
        d->exec("DELETE FROM d_opr");
        // Only a deleted operator remains, which still counts as no user, so the first-start
        // dialog appears.
        d->exec("INSERT INTO d_opr (code, del, opr) VALUES (5, 1, 1)");  // a withdrawn user only
        // Fills the first-start dialog's four boxes; only the repeated password varies.
        auto fill = [](QDialog &dlg, const QString &pass2) {
            control<QLineEdit>(&dlg, "Edit_code")->setText("7");
            control<QLineEdit>(&dlg, "Edit_name")->setText("مدير كلينيك");
            control<QLineEdit>(&dlg, "Edit_pass")->setText("رمز-اول");
            control<QLineEdit>(&dlg, "Edit_pass2")->setText(pass2);
        };
        // Set inside the dialog's answer, between the refused and the accepted confirm.
        int usersAfterMismatch = -1;
        dialogs->script({
            [&](QDialog &dlg) {
                fill(dlg, "رمز-دوم");
                control<QPushButton>(&dlg, "BitBtn1")->click();  // refused: the Terrore below
                // Counts opr rows plus live d_opr rows after the mismatch; the test expects 0, so
                // a refused confirm writes nothing.
                usersAfterMismatch = db::scalar(mastdata().Dent, "SELECT COUNT(*) FROM opr").toInt() +
                                     db::scalar(mastdata().Dent, "SELECT COUNT(*) FROM d_opr WHERE del = 0").toInt();
                fill(dlg, "رمز-اول");
                control<QPushButton>(&dlg, "BitBtn1")->click();
                // The second click with matching passwords accepts the dialog; its result is
                // passed back to the recorder.
                return dlg.result();
            },
            DialogRecorder::accept(),
        });
        // Showing the login form is what asks for the first manager.
        showLogin();
        QCOMPARE(dialogs->names(), (QStringList{"TfirstStart", "Terrore"}));
        QCOMPARE(dialogs->shown()[1].text, QString("كلمه عبور و تكرار آن يكسان نيست"));
        QCOMPARE(usersAfterMismatch, 0);
        // The new manager's code is put in the code box and focus moved to the password box,
        // leaving only the password to type.
        QCOMPARE(form().Edit1->text(), QString("7"));
        QCOMPARE(QApplication::focusWidget(), form().Edit2);

        // Then the usual login, with every right.
        dialogs->clear();
        dialogs->script({DialogRecorder::accept(), leaveMainForm()});
        typeText(form().Edit2, "رمز-اول");
        // Return checks the password and moves focus to BitBtn1; Return there logs in.
        pressKey(form().Edit2, Qt::Key_Return);
        pressKey(form().BitBtn1, Qt::Key_Return);
        QCOMPARE(dialogs->names(), (QStringList{"Terrore", "TMAINFORM"}));
        QCOMPARE(mastdata().OprCode, 7);
        QCOMPARE(mastdata().OprName, QString("مدير كلينيك"));
        QCOMPARE(mains.size(), 1);
        // All four panels show, so the first manager has every right they need.
        QCOMPARE(mains[0].panels.size(), 4);

        // Asked only while no one may log in.
        dialogs->clear();
        // With a live manager present, showing the form asks nothing.
        showLogin();
        QCOMPARE(dialogs->count(), 0);
    }

    void firstStartCancelledCreatesNothing() {
        d->exec("DELETE FROM d_opr");
        dialogs->script({DialogRecorder::reject()});
        showLogin();
        QCOMPARE(dialogs->names(), QStringList{"TfirstStart"});
        // Neither d_opr nor opr gains a row when the dialog is rejected.
        QCOMPARE(db::scalar(mastdata().Dent, "SELECT COUNT(*) FROM d_opr").toInt(), 0);
        QCOMPARE(db::scalar(mastdata().Dent, "SELECT COUNT(*) FROM opr").toInt(), 0);
    }

    // Two workstations started on an empty database both ask for the first manager;
    // the other one confirms first. This one says so, writes nothing, and the
    // login form takes over.
    void firstStartAfterAnotherWorkstationMadeTheManager_data() {
        QTest::addColumn<QString>("code");
        QTest::newRow("same code") << "7";
        QTest::newRow("another code") << "8";
    }
    void firstStartAfterAnotherWorkstationMadeTheManager() {
        QFETCH(QString, code);
        d->exec("DELETE FROM d_opr");
        bool otherMade = false;
        dialogs->script({[&](QDialog &dlg) {
                             // Before this dialog's confirm, another workstation creates manager 7
                             // on its own connection.
                             onWorkstations(d->database(), 1, [&](int, const QSqlDatabase &c) {
                                 otherMade = login::createFirstManager(c, 7, "مدير ديگر", "رمز-ب");
                             });
                             // This workstation then confirms its own manager; code 7 and code 8
                             // end the same way.
                             control<QLineEdit>(&dlg, "Edit_code")->setText(code);
                             control<QLineEdit>(&dlg, "Edit_name")->setText("مدير كلينيك");
                             control<QLineEdit>(&dlg, "Edit_pass")->setText("رمز-اول");
                             control<QLineEdit>(&dlg, "Edit_pass2")->setText("رمز-اول");
                             control<QPushButton>(&dlg, "BitBtn1")->click();
                             return dlg.result();
                         },
                         DialogRecorder::accept()});
        showLogin();
        QVERIFY(otherMade);
        QCOMPARE(dialogs->names(), (QStringList{"TfirstStart", "Terrore"}));
        QCOMPARE(dialogs->last().text, QString("براي اين كلينيك قبلا مدير سيستم تعريف شده است. با كد و كلمه عبور خود وارد شويد"));
        // One row in each table, the other workstation's manager, and none written from here.
        QCOMPARE(db::scalar(mastdata().Dent, "SELECT COUNT(*) FROM d_opr").toInt(), 1);
        QCOMPARE(db::scalar(mastdata().Dent, "SELECT COUNT(*) FROM opr").toInt(), 1);
        QCOMPARE(form().Edit1->text(), QString());
        QCOMPARE(QApplication::focusWidget(), form().Edit1);

        // The manager the other workstation made logs in here.
        dialogs->clear();
        dialogs->script({DialogRecorder::accept(), leaveMainForm()});
        // The other workstation's password opens here.
        logIn("7", "رمز-ب");
        QCOMPARE(dialogs->names(), (QStringList{"Terrore", "TMAINFORM"}));
        QCOMPARE(mastdata().OprName, QString("مدير ديگر"));
    }

    void firstStartRefusesAnIncompleteManager_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::newRow("no code") << "" << "م" << "p";
        // Code 0 counts as no code, and a name of spaces as no name.
        QTest::newRow("code 0") << "0" << "م" << "p";
        QTest::newRow("no name") << "3" << "  " << "p";
        QTest::newRow("no password") << "3" << "م" << "";
    }
    void firstStartRefusesAnIncompleteManager() {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, password);
        d->exec("DELETE FROM d_opr");
        // Starts true, so the check below fails unless the click left the dialog unaccepted.
        bool created = true;
        dialogs->script({[&](QDialog &dlg) {
                             control<QLineEdit>(&dlg, "Edit_code")->setText(code);
                             control<QLineEdit>(&dlg, "Edit_name")->setText(name);
                             control<QLineEdit>(&dlg, "Edit_pass")->setText(password);
                             control<QLineEdit>(&dlg, "Edit_pass2")->setText(password);
                             control<QPushButton>(&dlg, "BitBtn1")->click();
                             created = dlg.result() == QDialog::Accepted;
                             // The refused click leaves the dialog unaccepted, so the answer
                             // rejects it to let showLogin go on.
                             dlg.reject();
                             return dlg.result();
                         },
                         DialogRecorder::accept()});
        showLogin();
        QCOMPARE(dialogs->names(), (QStringList{"TfirstStart", "Terrore"}));
        QCOMPARE(dialogs->last().text, QString("كد، نام و كلمه عبور مدير را وارد كنيد"));
        QVERIFY(!created);
        // No live user exists after the refusal.
        QVERIFY(!login::hasLiveUser(mastdata().Dent));
    }
};

CLINIC_TEST_MAIN(TestTpass)
#include "tst_tpass.moc"

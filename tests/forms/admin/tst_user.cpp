// Access levels through the editor, taking effect at the next login through the
// login form; the last manager kept; the operators list's two-step delete.
#include "core/admin/users.h"
#include "core/database/dataset.h"
#include "core/database/references.h"
#include "core/shell/login.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/admin/Tperson.h"
#include "forms/admin/Tsuport.h"
#include "forms/admin/Tuser.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/Tpass.h"
#include "forms/shell/actiontable.h"
#include "formtest.h"
#include "testmain.h"

#include <QApplication>
#include <QSortFilterProxyModel>

namespace {
// The passwords mix non-ASCII letters with a hyphen, digits and a space, so the stored and typed
// forms are compared through the login path with more than plain ASCII; kManagerPass is set for
// operator 1 in initTestCase.
const QString kManagerPass = "مدير-1403";
const QString kClerkPass = "رمز كاربر دوم";
}

// Tests share one database and one dialog recorder for the whole run; each init deletes every
// operator except code 1 and inserts the clerk again, so each test starts with the manager and a
// fresh clerk whose code is held in clerk.
class TestUser : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> d;
    std::unique_ptr<DialogRecorder> dialogs;
    // Code returned by insertOperator in the latest init; the tests pick, type and log in with it.
    int clerk = 0;
    // Filled by noteMainForm while the main form shows after a login, in the order of
    // TMAINFORM::routes(), which is why the tests compare it as an ordered list.
    QStringList enabledAtLogin;
    bool backupShown = false;

    // Runs sql with its bound values on the Dent connection and reads the single result as a
    // 64-bit integer, so a COUNT(*) or a one-value column can be compared directly.
    static qint64 count(const QString &sql, const QVariantMap &p = {}) { return db::scalar(mastdata().Dent, sql, p).toLongLong(); }

    // The main form's answer: note which entries the login enabled, then leave.
    DialogRecorder::Answer noteMainForm() {
        // The state is read first and the form is then rejected, so the main form closes as soon
        // as it has been inspected and logIn can return.
        return DialogRecorder::then(
            [this](QDialog &) {
                enabledAtLogin.clear();
                // Only routes with a non-empty right are collected, so entries that need no right
                // never appear; for example, after ticking paz1 and tarif2 the list is N_paziresh,
                // N_suport.
                for (const TMAINFORM::Route &r : TMAINFORM::routes())
                    if (!r.right.isEmpty() && MAINFORM().entryEnabled(r.entry)) enabledAtLogin << r.entry;
                backupShown = !suport().but_backup->isHidden();
            },
            DialogRecorder::reject());
    }
    // Tpass is one shared form reused by every login, so both boxes are cleared before the new
    // code and password are typed.
    void logIn(const QString &code, const QString &password) {
        Tpass &p = pass();
        p.Edit1->clear();
        p.Edit2->clear();
        QVERIFY(showActive(&p));
        // The script must be set before BitBtn1Click because the dialogs open during that call:
        // the first is accepted and the main form is then answered by noteMainForm.
        dialogs->script({DialogRecorder::accept(), noteMainForm()});
        p.Edit1->setText(code);
        p.Edit2->setText(password);
        p.BitBtn1Click();
        p.hide();
    }
    // The operator picked in the editor's code box with Page Down, by its code.
    void pickOperator(int code) {
        Tuser &u = user();
        dialogs->script({DialogRecorder::pickCode(code)});
        focusOn(u.code);
        pressKey(u.code, Qt::Key_PageDown);
    }
    void tick(std::initializer_list<const char *> boxes) {
        // Every right box is unticked first, so afterwards exactly the named boxes are checked and
        // nothing is left over from an earlier test.
        for (QCheckBox *c : user().rights) c->setChecked(false);
        for (const char *b : boxes) control<QCheckBox>(&user(), b)->setChecked(true);
    }

private slots:
    void initTestCase() {
        d = std::make_unique<FormTestDatabase>();
        // Operator 1 is the first manager; setting OprCode to 1 makes the manager the current
        // operator who edits the users.
        login::createFirstManager(mastdata().Dent, 1, "مدير", kManagerPass);
        dialogs = std::make_unique<DialogRecorder>();
        mastdata().OprCode = 1;
    }
    void cleanupTestCase() {
        dialogs.reset();
        d.reset();
    }
    void init() {
        FormTest::init();
        // Only the manager is left from before: the clerk is made anew.
        d->exec("DELETE FROM d_opr WHERE code <> 1");
        d->exec("DELETE FROM opr WHERE code <> 1");
        admin::OperatorRow o;
        o.name = "سارا";
        o.family = "كريمي";
        o.password = kClerkPass;
        clerk = admin::insertOperator(mastdata().Dent, o);
        // quit is replaced with an empty function, so closing the main form after a test login
        // does nothing beyond the close.
        pass().quit = [] {};
        suport();
    }

    // A new operator from the operators list with a degree or a workplace typed,
    // valid when its box was left and deleted by another workstation before the save:
    // the box refuses it, no operator is stored and nothing says it was.
    void anOperatorsCodeGoneSinceTypedIsRefused_data() {
        // Each row gives the Tnew_person box that takes a code and the table that code is checked
        // against; the three workplace boxes all check mahal.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("table");
        QTest::newRow("degree") << "Edit8" << "madrak";
        QTest::newRow("workplace one") << "Edit10" << "mahal";
        QTest::newRow("workplace two") << "Edit13" << "mahal";
        QTest::newRow("workplace three") << "Edit15" << "mahal";
    }
    void anOperatorsCodeGoneSinceTypedIsRefused() {
        QFETCH(QString, box);
        QFETCH(QString, table);
        // Deleting before inserting leaves exactly one row with code 99, whatever an earlier row
        // of the data set left behind.
        d->exec(QString("DELETE FROM %1 WHERE code = 99").arg(table));
        d->exec(QString("INSERT INTO %1 (code, name, active) VALUES (99, 'نود و نهم', 1)").arg(table));
        const qint64 operators = count("SELECT COUNT(*) FROM opr");
        QStringList shown;
        QWidget *focused = nullptr;
        dialogs->clear();
        dialogs->script({DialogRecorder::visible(DialogRecorder::then(
            [&](QDialog &dialog) {
                auto &e = static_cast<Tnew_person &>(dialog);
                // The fields at indexes 2, 3 and 18 are filled before the code box, so that at the
                // save the deleted code is the only fault left to report.
                for (const auto &[i, text] : {std::pair{2, QString("مينا")}, {3, QString("احمدي")}, {18, QString("1")}}) {
                    focusOn(e.Edit[i]);
                    typeText(e.Edit[i], text);
                }
                QLineEdit *code = control<QLineEdit>(&e, box);
                focusOn(code);
                typeText(code, "99");
                // Leaving the box runs its check while code 99 still exists, so the code passes
                // there and only the save can refuse it.
                leave(code);
                // A second connection named other deletes the row outside the form's own
                // connection, standing in for another workstation.
                QSqlDatabase other = d->database().connect("other");
                db::exec(other, QString("DELETE FROM %1 WHERE code = 99").arg(table));
                // Only dialogs raised after this point, which are the save click's, are copied
                // into shown.
                const int before = dialogs->count();
                e.ActionList1->button("ToolButton1")->click();
                for (int i = before; i < dialogs->count(); ++i) shown << dialogs->shown()[i].name + ": " + dialogs->shown()[i].text;
                // Focus is read inside the answer while the dialog is still open, since rejecting
                // the dialog would move it.
                focused = QApplication::focusWidget();
            },
            DialogRecorder::reject()))});
        person().sabtClick();
        QCOMPARE(shown, QStringList{"Terrore: " + references::kUnknownCodeText});
        QCOMPARE(focused, control<QLineEdit>(&new_person(), box));
        QCOMPARE(count("SELECT COUNT(*) FROM opr"), operators);
    }

    void rightsTakeEffectAtTheNextLogin() {
        Tuser &u = user();
        QVERIFY(showActive(&u));
        pickOperator(clerk);
        QCOMPARE(u.code->text(), QString::number(clerk));
        QCOMPARE(u.name->text(), QString("سارا كريمي"));
        QVERIFY(!u.pass->text().contains(kClerkPass));  // only "*" shown
        tick({"paz1", "tarif2"});
        dialogs->clear();
        dialogs->script({DialogRecorder::accept()});
        pressKey(u.code, Qt::Key_F3);
        QCOMPARE(dialogs->last().text, QString("اطلاعات اين كاربر ثبت گرديد"));
        // Two records: the manager made in initTestCase and the clerk just stored with F3.
        QCOMPARE(u.ADOQuery1->recordCount(), 2);

        logIn(QString::number(clerk), kClerkPass);
        QCOMPARE(mastdata().OprCode, clerk);
        QCOMPARE(enabledAtLogin, (QStringList{"N_paziresh", "N_suport"}));
        QVERIFY(!backupShown);

        // The manager changes the level: reception off, treatment and backup on.
        mastdata().OprCode = 1;
        QVERIFY(showActive(&u));
        focusOn(u.code);
        u.code->setText(QString::number(clerk));
        // Return loads the stored user; a read-only code box means the form is editing an existing
        // user, and a checked paz1 shows the stored rights were loaded.
        pressKey(u.code, Qt::Key_Return);
        QVERIFY(u.code->isReadOnly());
        QVERIFY(control<QCheckBox>(&u, "paz1")->isChecked());
        tick({"paz2", "tarif5"});
        dialogs->script({DialogRecorder::accept()});
        pressKey(u.code, Qt::Key_F4);
        QCOMPARE(dialogs->last().text, QString("اطلاعات اين كاربر ويرايش گرديد"));

        logIn(QString::number(clerk), kClerkPass);
        // After F4 the new level replaces the old one at login: N_paziresh is gone, N_darman and
        // N_backup are enabled, and the support form's backup button shows.
        QCOMPARE(enabledAtLogin, (QStringList{"N_darman", "N_backup"}));
        QVERIFY(backupShown);
        u.hide();
    }

    // Only an active operator becomes a user: an inactive one's code typed over an
    // operator picked from the list (which lists the active ones) is refused, no user made.
    void anInactiveOperatorTypedOverAPickedOneIsNoUser() {
        admin::OperatorRow o;
        o.name = "رضا";
        o.family = "قديمي";
        o.password = "رمز قديمي";
        o.active = false;
        const int inactive = admin::insertOperator(mastdata().Dent, o);
        Tuser &u = user();
        QVERIFY(showActive(&u));
        u.enserafClick();
        pickOperator(clerk);
        QCOMPARE(u.name->text(), QString("سارا كريمي"));
        u.code->selectAll();
        // The picked code is selected, so typing replaces it; the name box still shows the clerk's
        // name when F3 is pressed.
        typeText(u.code, QString::number(inactive));
        QCOMPARE(u.code->text(), QString::number(inactive));
        tick({"paz1"});
        dialogs->clear();
        dialogs->script({DialogRecorder::accept()});
        pressKey(u.code, Qt::Key_F3);
        QCOMPARE(dialogs->last().name, QString("Terrore"));
        QCOMPARE(dialogs->last().text, admin::kInactiveOperator);
        QCOMPARE(count("SELECT COUNT(*) FROM d_opr WHERE code = :c", {{"c", inactive}}), qint64(0));
        // Neither the typed inactive code nor the first-picked clerk gets a d_opr row from the
        // refused save.
        QCOMPARE(count("SELECT COUNT(*) FROM d_opr WHERE code = :c", {{"c", clerk}}), qint64(0));
        u.hide();
    }

    void editorChecks_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("message");
        // Code 77 names no stored user and has no password, so F3 is refused; code 1 is the only
        // manager, so F4 with only paz1 ticked and F8 are both refused.
        QTest::newRow("new without a password") << "77" << int(Qt::Key_F3) << admin::kIncomplete;
        QTest::newRow("last manager loses the right") << "1" << int(Qt::Key_F4) << admin::kManagerNeeded;
        QTest::newRow("last manager withdrawn") << "1" << int(Qt::Key_F8) << admin::kManagerNeeded;
    }
    void editorChecks() {
        QFETCH(QString, code);
        QFETCH(int, key);
        QFETCH(QString, message);
        Tuser &u = user();
        QVERIFY(showActive(&u));
        u.enserafClick();
        u.code->setText(code);
        pressKey(u.code, Qt::Key_Return);
        tick({"paz1"});
        const qint64 before = count("SELECT COUNT(*) FROM d_opr");
        dialogs->clear();
        dialogs->script({DialogRecorder::accept()});
        pressKey(u.code, key);
        QCOMPARE(dialogs->last().name, QString("Terrore"));
        QCOMPARE(dialogs->last().text, message);
        QCOMPARE(count("SELECT COUNT(*) FROM d_opr"), before);
        // In every case the manager's active row still has M15 at 1, so the refusal left the
        // manager untouched.
        QCOMPARE(count("SELECT M15 FROM d_opr WHERE code = 1 AND del = 0"), qint64(1));
        u.hide();
    }

    void deletingAUserOperatorAsksTwice() {
        // The clerk is also a user of the program (a row of d_opr).
        const QString stored = db::scalar(mastdata().Dent, "SELECT pass FROM opr WHERE code = :c", {{"c", clerk}}).toString();
        QCOMPARE(admin::createUser(mastdata().Dent, {clerk, "سارا كريمي", stored, {}}, 1), admin::UserResult::Done);
        Tperson &p = person();
        QVERIFY(showActive(&p));
        QVERIFY(p.ADOQuery1->locate("code", clerk));
        dialogs->clear();
        // First "yes", then "no" to the second question: nothing is deleted.
        dialogs->script({DialogRecorder::click("But_yes"), DialogRecorder::click("But_no")});
        p.ActionList1->trigger("ToolButton1Click");
        // Two Twarning dialogs: the first asks about deleting and the second, shown only after a
        // yes, asks again; the no leaves both the opr row and the grid position unchanged.
        QCOMPARE(dialogs->names(), (QStringList{"Twarning", "Twarning"}));
        QCOMPARE(count("SELECT COUNT(*) FROM opr WHERE code = :c", {{"c", clerk}}), qint64(1));
        QVERIFY(p.ADOQuery1->locate("code", clerk));
        dialogs->clear();
        // Two yes answers go through with the delete, and the accept closes the message that
        // reports it.
        dialogs->script({DialogRecorder::click("But_yes"), DialogRecorder::click("But_yes"), DialogRecorder::accept()});
        p.ActionList1->trigger("ToolButton1Click");
        QCOMPARE(dialogs->last().text, QString("اطلاعات حذف شد"));
        // A single delete removes the operator from both d_opr and opr.
        QCOMPARE(count("SELECT COUNT(*) FROM d_opr WHERE code = :c", {{"c", clerk}}), qint64(0));
        QCOMPARE(count("SELECT COUNT(*) FROM opr WHERE code = :c", {{"c", clerk}}), qint64(0));
        // F8 closes the list.
        pressKey(p.DBGrid1, Qt::Key_F8);
        QVERIFY(!p.isVisible());
    }
};

CLINIC_TEST_MAIN(TestUser)
#include "tst_user.moc"

// A small work form built the way every form of the program is: its pairs
// declared, its date boxes on their protocol, Enter to the next control, its keys
// as one action table, its messages through the shared dialogs, the picked patient
// read from TFmDefination. The tests drive it as a user would.

#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/shell/TFmDefination.h"
#include "forms/shell/Tok.h"
#include "forms/shell/TfrmPGBar.h"
#include "forms/shell/Tmymsg1.h"
#include "forms/shell/Tsearch_c.h"
#include "forms/shell/Twarning.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/codepair.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/navigation.h"
#include "formtest.h"
#include "shellfixture.h"
#include "testmain.h"

#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

// A work form whose controls and records are public so the tests can drive and inspect it; saved,
// deleted and progress record what the handlers did, and the tests read these instead of a
// database.
class Texample : public QWidget {
    Q_OBJECT
public:
    QLineEdit *c_doctor, *n_doctor, *note, *rid;
    MaskEdit *date_from, *az_time;
    ActionTable *actions;
    // The four texts taken by the last successful save, in order: doctor code, date, time, note.
    // It stays empty until a save passes validation.
    QStringList saved;
    // Counts confirmed deletes: only a warning answer of 1 raises it, so "no" and a dialog closed
    // without a button both leave it unchanged.
    int deleted = 0;
    // Each value the progress bar held during a print, one per step, so a print gives 0, 50, 100.
    QList<int> progress;

    Texample() {
        setObjectName("Texample");
        setLayoutDirection(Qt::RightToLeft);
        // Each box gets its object name, so the pair, the navigation and the tests can find it by
        // name.
        auto edit = [this](const char *name) {
            auto *e = new QLineEdit(this);
            e->setObjectName(name);
            return e;
        };
        c_doctor = edit("c_doctor");
        n_doctor = edit("n_doctor");
        // An eight-character Shamsi date box: the tests type " 3 5 7", press Enter and expect
        // "03/05/07", completed as the focus leaves.
        date_from = new MaskEdit(MaskEdit::ShamsiDate8, "date_from", this);
        az_time = new MaskEdit(MaskEdit::Time, "az_time", this);
        note = edit("note");
        rid = edit("rid");
        rid->setReadOnly(true);
        rid->setFocusPolicy(Qt::NoFocus);

        // The pair, the date protocol and Enter: declared, not written again.
        new CodePair(c_doctor, n_doctor,
                     {.table = "doctors", .listSql = "select code,name from doctors where active=1 order by name", .next = date_from});
        // With this message set, a date later than today is refused and the box keeps the focus;
        // an invalid date gets its own message, and an empty date passes.
        date_from->useDateExit({.laterThanTodayMessage = kMsgStartAfterToday});
        // Made after every box exists, so Enter walks the finished form: the tests see doctor
        // code, then date, then time, then note.
        new EnterToNextControl(this);

        // Each row binds an action name, a toolbar button, a caption naming its key, the key, a
        // handler and an icon; the tests find actions by name and buttons by button name.
        actions = new ActionTable(this, {
            {.name = "But_newClick", .button = "But_new", .caption = "F2  جديد", .key = Qt::Key_F2,
             .handler = [this] { But_newClick(); }, .image = ImageList::New},
            {.name = "But_saveClick", .button = "But_save", .caption = "F3  ثبت", .key = Qt::Key_F3,
             .handler = [this] { But_saveClick(); }, .testsButton = true, .image = ImageList::Save},
            {.name = "But_printClick", .button = "But_print", .caption = "F7  چاپ", .key = Qt::Key_F7,
             .handler = [this] { But_printClick(); }, .image = ImageList::Print},
            {.name = "But_delClick", .button = "But_del", .caption = "F8  حذف", .key = Qt::Key_F8,
             .handler = [this] { But_delClick(); }, .image = ImageList::Delete},
            {.name = "But_closeClick", .button = "But_close", .caption = "F10  خروج", .key = Qt::Key_F10,
             .handler = [this] { close(); }, .image = ImageList::Close},
        });
        // The form opens in browse state: save is disabled, and because its row tests its button,
        // F3 does nothing until But_newClick enables it.
        actions->setButtonsEnabled({"But_save"}, false);

        auto *fields = new QFormLayout;
        fields->addRow("پزشك :", c_doctor);
        fields->addRow("", n_doctor);
        fields->addRow("از تاريخ :", date_from);
        fields->addRow("از ساعت :", az_time);
        fields->addRow("توضيحات :", note);
        fields->addRow("پرونده :", rid);
        auto *l = new QVBoxLayout(this);
        l->addWidget(actions->toolbar());
        l->addLayout(fields);
    }

    // Fills rid only when a patient is picked (SelPid > 0), and shows the record number SelRid,
    // not SelPid; with no pick rid keeps its text. For example, SelPid 1234 and SelRid 123401 show
    // "123401".
    void FormShow() {
        if (FmDefination().SelPid > 0) rid->setText(QString::number(FmDefination().SelRid));
    }

    // Opens a new entry: clears the four entry boxes but not rid, enables save and puts the focus
    // on the doctor code.
    void But_newClick() {
        c_doctor->clear();
        date_from->clear();
        az_time->clear();
        note->clear();
        actions->setButtonsEnabled({"But_save"}, true);
        c_doctor->setFocus();
    }

    // Validation goes through the shared message dialog: it is cleared under its title, every
    // missing field adds a line, and all lines are shown at once. With both fields missing the
    // tests see two numbered lines, and nothing is saved.
    void But_saveClick() {
        Tmymsg1 &m = mymsg1();
        m.Clear("خطا در ورود اطلاعات");
        // The pair fills the name only for a known code, so this check refuses an unknown code as
        // well as an empty one.
        if (n_doctor->text().isEmpty()) m.Add(" )پزشك را وارد كنيد");
        if (date_from->isBlank()) m.Add(" )تاريخ را وارد كنيد");
        if (m.lineCount() > 0) {
            m.Show();
            return;
        }
        // The date is kept in its eight-character form, so a four-digit-year date saves without
        // its century digits: "1403/02/10" is stored as "03/02/10".
        saved = {c_doctor->text(), date_from->text(), az_time->text(), note->text()};
        // After a save the form returns to browse state, so pressing F3 again does nothing until
        // the next new entry.
        actions->setButtonsEnabled({"But_save"}, false);
        ok().Show("اطلاعات مورد نظر شما ثبت گرديد");
    }

    void But_delClick() {
        if (warning().Ask("آيا مايل به حذف اطلاعات هستيد؟") == 1) ++deleted;
    }

    // Shows the shared progress panel without a modal loop, steps it through 0, 50 and 100, then
    // closes it; the tests expect no dialog and the panel hidden afterwards.
    void But_printClick() {
        frmPGBar().show();
        for (int p = 0; p <= 100; p += 50) {
            frmPGBar().SetPosition(p);
            progress << frmPGBar().pgBar->value();
        }
        frmPGBar().close();
    }
};

// The database is built once for the whole case, and a fresh form is built for each test so focus
// and state never carry over.
class TestExampleForm : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> db;
    std::unique_ptr<Texample> form;

private slots:
    void initTestCase() {
        db = std::make_unique<FormTestDatabase>();
        // The tests rely on these rows: code 3 is "رضا کاظمی", code 2 is inactive, and "Sara
        // Smith" has code 4.
        addDoctors(*db);
    }
    void init() {
        FormTest::init();
        form = std::make_unique<Texample>();
        // Keys and focus only reach an active window, so every test stops here if the form cannot
        // be shown active.
        QVERIFY(showActive(form.get()));
    }
    void cleanup() { form.reset(); }

    void enterMovesThroughTheForm() {
        focusOn(form->c_doctor);
        typeText(form->c_doctor, "3");
        QCOMPARE(form->n_doctor->text(), QString("رضا کاظمی"));
        pressKey(form->c_doctor, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->date_from));  // the pair's next, not the name box
        // Puts the cursor at the mask's first position, so the typed spaces and digits fill the
        // date from its start.
        form->date_from->setCursorPosition(0);
        typeText(form->date_from, " 3 5 7");
        pressKey(form->date_from, Qt::Key_Return);
        QCOMPARE(form->date_from->text(), QString("03/05/07"));  // completed on leaving
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->az_time));
        pressKey(form->az_time, Qt::Key_Enter);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->note));
        typeText(form->note, "x");
        pressKey(form->note, Qt::Key_Return);
        QCOMPARE(form->note->text(), QString("x"));  // Enter typed nothing
        QVERIFY(QApplication::focusWidget() != form->note);
    }

    void enterStopsAtARefusedBox() {
        DialogRecorder dialogs;
        focusOn(form->date_from);
        form->date_from->setText("1400/12/30");
        pressKey(form->date_from, Qt::Key_Return);
        QCOMPARE(dialogs.names(), QStringList{"Terrore"});
        QCOMPARE(dialogs.last().text, QString("تاريخ وارد شده نادرست مي باشد"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->date_from));

        form->date_from->setText("1449/01/01");  // later than today: this box refuses it
        pressKey(form->date_from, Qt::Key_Return);
        QCOMPARE(dialogs.last().text, QString("تاريخ شروع از تاريخ جاري سيستم بزرگتر است"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->date_from));

        focusOn(form->c_doctor);  // a refused box keeps the focus until mended
        form->date_from->clear();
        focusOn(form->date_from);
        pressKey(form->date_from, Qt::Key_Return);  // the empty date passes
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->az_time));
        QCOMPARE(dialogs.count(), 2 + 1);  // the third: leaving the later-than-today box for c_doctor
    }

    void unknownCodeRefusedOnTheForm() {
        DialogRecorder dialogs;
        focusOn(form->c_doctor);
        typeText(form->c_doctor, "2");  // inactive
        pressKey(form->c_doctor, Qt::Key_Return);
        QCOMPARE(dialogs.last().text, QString("اين كد موجود نمي باشد."));
        // The pair also clears a code it refuses, not only reporting it.
        QCOMPARE(form->c_doctor->text(), QString());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->c_doctor));
    }

    void keysRunTheirHandlers() {
        DialogRecorder dialogs;
        focusOn(form->c_doctor);
        // Save tests its button: disabled in the browse state, F3 does nothing.
        pressKey(form->c_doctor, Qt::Key_F3);
        QCOMPARE(dialogs.count(), 0);
        // Triggering by name goes through the same button test, so it returns false while save is
        // disabled.
        QVERIFY(!form->actions->trigger("But_saveClick"));

        pressKey(form->c_doctor, Qt::Key_F2);
        QVERIFY(form->actions->button("But_save")->isEnabled());
        // One scripted answer closes the message dialog with Escape, so the save returns without
        // blocking the test.
        dialogs.script({DialogRecorder::press(Qt::Key_Escape)});
        pressKey(form->c_doctor, Qt::Key_F3);
        QCOMPARE(dialogs.last().name, QString("Tmymsg1"));
        QCOMPARE(dialogs.last().text, QString("1 )پزشك را وارد كنيد\n2 )تاريخ را وارد كنيد"));
        QCOMPARE(mymsg1().Label1->text(), QString("1"));

        // Page Down picks the doctor; the date and time typed; F3 saves.
        dialogs.script({DialogRecorder::then([](QDialog &) { typeText(search_c().DBGrid1, "Sara"); },
                                             DialogRecorder::press(Qt::Key_Return)),
                        DialogRecorder::press(Qt::Key_Return)});
        // The search dialog gets two scripted steps, "Sara" typed into its grid and then Return to
        // pick it; the remaining Return closes the confirmation after the save.
        pressKey(form->c_doctor, Qt::Key_PageDown);
        QCOMPARE(form->n_doctor->text(), QString("Sara Smith"));
        form->date_from->setText(mastdata().ServerDate());  // today, the ShamsiDate8 of it
        form->az_time->setText("09:30");
        pressKey(form->c_doctor, Qt::Key_F3);
        QCOMPARE(form->saved, (QStringList{"4", mastdata().ServerDate().mid(2), "09:30", ""}));
        QCOMPARE(dialogs.last().name, QString("Tok"));
        QVERIFY(!form->actions->button("But_save")->isEnabled());
        // Checks that every scripted answer was used, so no step was skipped.
        QCOMPARE(dialogs.pending(), 0);
    }

    void deleteAsksFirst() {
        DialogRecorder dialogs;
        focusOn(form->note);
        // The three answers are used in order, one per F8 press.
        dialogs.script({DialogRecorder::click("خير"), DialogRecorder::click("بله"), DialogRecorder::reject()});
        pressKey(form->note, Qt::Key_F8);
        QCOMPARE(form->deleted, 0);
        pressKey(form->note, Qt::Key_F8);
        QCOMPARE(form->deleted, 1);
        pressKey(form->note, Qt::Key_F8);  // closed without a button after a "yes": nothing deleted
        QCOMPARE(form->deleted, 1);
        QCOMPARE(dialogs.count("Twarning"), 3);
        QCOMPARE(dialogs.last().text, QString("آيا مايل به حذف اطلاعات هستيد؟"));
    }

    void printShowsTheProgressPanelWithoutBlocking() {
        DialogRecorder dialogs;
        form->actions->button("But_print")->click();
        QCOMPARE(form->progress, (QList<int>{0, 50, 100}));
        QVERIFY(!frmPGBar().isVisible());
        QCOMPARE(dialogs.count(), 0);
    }

    void toolbarNamesItsKeys() {
        // Each button's action is named after the button plus "Click", which is how the key
        // shortcut is looked up.
        for (const char *b : {"But_new", "But_save", "But_print", "But_del", "But_close"}) {
            QToolButton *button = control<QToolButton>(form.get(), b);
            QVERIFY(button);
            QVERIFY(!button->icon().isNull());
            const QKeySequence key = form->actions->action(QString(b) + "Click")->shortcut();
            QVERIFY2(button->text().contains(key.toString()), b);
        }
        focusOn(form->note);
        pressKey(form->note, Qt::Key_F10);
        QVERIFY(!form->isVisible());
    }

    // The forms whose Enter keeps its meaning on buttons.
    void buttonsKeepEnterWhereAsked_data() {
        QTest::addColumn<bool>("keep");
        QTest::newRow("buttons keep Enter") << true;
        QTest::newRow("Enter moves on from a button too") << false;
    }
    void buttonsKeepEnterWhereAsked() {
        QFETCH(bool, keep);
        QWidget f;
        auto *l = new QVBoxLayout(&f);
        auto *button = new QPushButton("ثبت", &f);
        auto *after = new QLineEdit(&f);
        l->addWidget(button);
        l->addWidget(after);
        // keep decides what Enter does on a button: when true, it clicks the button and the focus
        // stays; when false, it moves on to the line edit without a click.
        new EnterToNextControl(&f, keep);
        int clicks = 0;
        connect(button, &QPushButton::clicked, [&] { ++clicks; });
        QVERIFY(showActive(&f));
        focusOn(button);
        pressKey(button, Qt::Key_Return);
        QCOMPARE(clicks, keep ? 1 : 0);
        QCOMPARE(QApplication::focusWidget(), keep ? static_cast<QWidget *>(button) : static_cast<QWidget *>(after));
    }

    void picksUpThePickedPatient() {
        // Both ids are cleared first, because FormShow with no pick leaves rid untouched; the
        // empty text comes from the fresh form.
        FmDefination().SelPid = 0;
        FmDefination().SelRid = 0;
        form->FormShow();
        QCOMPARE(form->rid->text(), QString());
        FmDefination().SelPid = 1234;
        FmDefination().SelRid = 123401;
        form->FormShow();
        QCOMPARE(form->rid->text(), QString("123401"));
    }
};

CLINIC_TEST_MAIN(TestExampleForm)
#include "tst_exampleform.moc"

// The claim form driven as a user would: insurers chosen, dates completed on
// leaving, the claim file written where the save dialog says, the refusals, the
// printed list.
#include "../../core/claims/claimfixture.h"
#include "core/claims/claimfile.h"
#include "core/masterdata/insurers.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "filedialogs.h"
#include "forms/claims/Tr_bimeh.h"
#include "forms/reports/reportwidgets.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/maskedit.h"
#include "formtest.h"
#include "testmain.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>


// init resets the shared Tr_bimeh before every slot, so no slot depends on what an earlier one
// typed.
class TestR_bimeh : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> db;
    QTemporaryDir dir;
    Tr_bimeh *form = nullptr;

    // Commits an insurer code with Return, which appends it to form->insurers.
    void addInsurer(const QString &code) {
        focusOn(form->edtInsID);
        typeText(form->edtInsID, code);
        pressKey(form->edtInsID, Qt::Key_Return);
    }
    void typeDates(const QString &from, const QString &to) {
        form->MaskEdit1->setText(from);
        form->MaskEdit2->setText(to);
    }

private slots:
    void initTestCase() {
        db = std::make_unique<FormTestDatabase>();
        addClaimClinic(mastdata().Dent);
    }
    // FormTest::init runs first. The form is then shown and its insurers, doctor and remaining
    // fields are reset through ToolButton1Click.
    void init() {
        FormTest::init();
        form = &r_bimeh();
        QVERIFY(showActive(form));
        form->insurers->clear();
        form->user_c->clear();
        form->user_n->setText(QStringLiteral("همة پزشكان"));
        form->ToolButton1Click();
    }

    void writesTheClaimFileOfTheSelection() {
        DialogRecorder dialogs;
        addInsurer("7");
        addInsurer("8");
        QCOMPARE(form->insurers->codes(), QStringList({"7", "8"}));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->user_c));
        typeDates("03/05/01", "03/05/31");
        const QString path = dir.filePath("den.txt");
        dialogs.script({choose(path)});
        form->btnDisctBime->click();
        // The save dialog writes to path, and then Tok reports the total of 868000, the same value
        // shown in Edit2 and Edit3.
        QCOMPARE(dialogs.names(), QStringList({"SaveDialog1", "Tok"}));
        QCOMPARE(dialogs.last().text, QString("ديسکت بيمه تهيه گرديد 868000"));
        QCOMPARE(form->Edit2->text(), QString("868000"));
        QCOMPARE(form->Edit3->text(), QString("868000"));
        // The file written must equal claims::render of the same selection: insurers 7 and 8, the
        // same period, and the tamin codes read from insurers::taminCodes.
        claims::Selection s{{"7", "8"}, {}, "03/05/01", "03/05/31", false, true, insurers::taminCodes(mastdata().Dent)};
        QCOMPARE(readAll(path), claims::render(claims::collect(mastdata().Dent, s)));
    }

    void refusalsWriteNothing() {
        DialogRecorder dialogs;
        typeDates("03/05/01", "03/05/31");
        // The empty insurers list is refused with a Terrore box before any save dialog appears.
        form->btnDisctBime->click();  // no insurer: refused before the save dialog
        QCOMPARE(dialogs.names(), QStringList({"Terrore"}));
        QCOMPARE(dialogs.last().text, QString("هيچ بيمه اي انتخاب نشده است"));
        addInsurer("7");
        dialogs.clear();
        dialogs.script({DialogRecorder::reject()});
        // Cancelling the save dialog shows nothing more after it.
        form->btnDisctBime->click();  // the save dialog cancelled
        QCOMPARE(dialogs.names(), QStringList({"SaveDialog1"}));
        form->MaskEdit2->clear();
        dialogs.clear();
        // A blank MaskEdit2 makes the click do nothing, with no message.
        form->btnDisctBime->click();  // a blank date: nothing at all
        QCOMPARE(dialogs.count(), 0);
        QVERIFY(!QFile::exists(dir.filePath("none.txt")));
    }

    void datesCompletedOnLeaving_data() {
        // typed is the raw input, text is the completed value expected after leaving, and refused
        // is whether the date message appears.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        // "5 / 1/2 " is completed to 99/01/02 and accepted.
        QTest::newRow("one-digit year") << "5 / 1/2 " << "99/01/02" << false;
        QTest::newRow("day 31 in month 7") << "03/07/31" << "03/07/31" << true;
        QTest::newRow("month blank") << "03/  /12" << "03//12" << true;
    }
    void datesCompletedOnLeaving() {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(bool, refused);
        DialogRecorder dialogs;
        focusOn(form->MaskEdit1);
        form->MaskEdit1->setText(typed);
        pressKey(form->MaskEdit1, Qt::Key_Return);
        // The expected text goes through MaskEdit::fit with ShamsiDate8, so its spacing matches
        // the mask. Refused dates keep their text too: 03/07/31, and 03//12 with the month blank.
        QCOMPARE(form->MaskEdit1->text(), MaskEdit::fit(MaskEdit::ShamsiDate8, text));
        // A refusal shows the date message box and keeps focus on MaskEdit1. An accepted date
        // shows no dialog and moves focus to MaskEdit2.
        if (refused) {
            QCOMPARE(dialogs.last().name, QString("MessageBox"));
            QCOMPARE(dialogs.last().text, QString("تاريخ اشتباه وارد شده است"));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->MaskEdit1));
        } else {
            QCOMPARE(dialogs.count(), 0);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->MaskEdit2));
        }
    }

    void unknownDoctorLimitsTheSelection() {
        DialogRecorder dialogs;
        focusOn(form->user_c);
        typeText(form->user_c, "44");
        QCOMPARE(form->user_n->text(), QString("همه پزشكان"));
        // The unknown doctor 44 is kept with no message. Printing is then limited to it, so the
        // no-data box follows.
        pressKey(form->user_c, Qt::Key_Return);
        QCOMPARE(form->user_c->text(), QString("44"));
        QCOMPARE(dialogs.count(), 0);
        addInsurer("7");
        typeDates("03/05/01", "03/05/31");
        form->btnPrint->click();  // limited to doctor 44: nothing to print
        QCOMPARE(dialogs.last().name, QString("MessageBox"));
        QCOMPARE(dialogs.last().text, QString("اطلاعاتي براي نمايش وجود ندارد ."));
    }

    void printsTheListOfTheSelection() {
        DialogRecorder dialogs;
        addInsurer("8");
        typeDates("03/05/01", "03/05/31");
        form->btnPrint->click();
        // The single dialog is the print preview. For insurer 8 the code_bimeh label is empty.
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(form->rep_bimeh.label("bimeh"), QString("بيمه ايران"));
        QCOMPARE(form->rep_bimeh.label("code_bimeh"), QString());
        QCOMPARE(form->rep_bimeh.label("titr"), QString("ليست بيمه از تاريخ:  03/05/01   لغايت  :  03/05/31"));
    }

    // The popup menu: the claim file, the list, "show list" (nothing) and close.
    void popupMenu() {
        QStringList texts;
        for (const char *name : {"mnuDisctBime", "mnuPrint", "mnuShow", "mnuClose"}) {
            QAction *a = form->findChild<QAction *>(name);
            // Each action must exist and be one of form->actions(). With the ActionsContextMenu
            // policy, those actions form the popup menu.
            QVERIFY2(a && form->actions().contains(a), name);
            texts << a->text();
        }
        QCOMPARE(texts, QStringList({"ديسكت بيمه", "چاپ گزارش", "نمايش ليست", "خروج"}));
        QCOMPARE(form->contextMenuPolicy(), Qt::ActionsContextMenu);
        DialogRecorder dialogs;
        addInsurer("8");
        typeDates("03/05/01", "03/05/31");
        const QString path = dir.filePath("popup.txt");
        dialogs.script({choose(path)});
        form->findChild<QAction *>("mnuDisctBime")->trigger();
        QCOMPARE(dialogs.names(), QStringList({"SaveDialog1", "Tok"}));
        form->findChild<QAction *>("mnuPrint")->trigger();
        QCOMPARE(dialogs.names().last(), QString("PrintPreview"));
        form->findChild<QAction *>("mnuShow")->trigger();
        // mnuShow adds no dialog, so the count stays at the three already seen.
        QCOMPARE(dialogs.count(), 3);
        form->findChild<QAction *>("mnuClose")->trigger();
        QVERIFY(!form->isVisible());
        // The form is shown again after mnuClose so that init for the next slot finds it visible.
        QVERIFY(showActive(form));
    }

    void escCloses() {
        focusOn(form->edtInsID);
        // Escape from the insurer field closes the form, and it is shown again for the following
        // slots.
        pressKey(form->edtInsID, Qt::Key_Escape);
        QVERIFY(!form->isVisible());
        QVERIFY(showActive(form));
    }
};

CLINIC_TEST_MAIN(TestR_bimeh)
#include "tst_r_bimeh.moc"

// The three insurance report forms driven as a user would: the combined report (and
// its hidden twin on the claim form), the dynamic report with its two lists, and
// the list of one insurer with its insurer total panel.
#include "../../core/claims/reportsfixture.h"
#include "core/shell/mastdata.h"
#include "core/database/db.h"
#include "dialogs.h"
#include "forms/claims/Tlist_bimeh.h"
#include "forms/claims/Tr_bimeh.h"
#include "forms/claims/Tr_ser.h"
#include "forms/claims/Tr_talfighi.h"
#include "forms/reports/reportwidgets.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/maskedit.h"
#include "formtest.h"
#include "testmain.h"

#include <QSqlQuery>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

// Each slot fetches its form singleton, shows it and closes it again at the end, so the next slot
// or data row starts from a closed form.
class TestInsuranceReportForms : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> db;

    // Commits a code the way a user would: focus the box, type the code, press Return.
    static void typeCode(QLineEdit *box, const QString &code) {
        focusOn(box);
        typeText(box, code);
        pressKey(box, Qt::Key_Return);
    }

private slots:
    void initTestCase() {
        db = std::make_unique<FormTestDatabase>();
        addInsuranceReportClinic(mastdata().Dent);
        // Insurer 9 is made inactive for the "inactive" data row and the list tests.
        db->exec("UPDATE organs_m SET ACTIVE = 0 WHERE CODE = 9");
        // The services belong to the seeded dentistry group 57, as the service lists expect.
        db->exec("UPDATE Services SET Tcode = 57");
    }

    // Combined report.
    void combinedInsurerCode_data() {
        QTest::addColumn<QString>("code");
        // An empty name is expected only for the inactive code. Both the unknown code and the
        // empty code leave the all-insurers name.
        QTest::addColumn<QString>("message");  // empty: accepted
        QTest::addColumn<QString>("name");
        QTest::newRow("known") << "8" << "" << "بيمه ايران";
        QTest::newRow("empty") << "" << "" << "همه بيمه ها";
        QTest::newRow("unknown") << "44" << "اين كد بيمه موجود نمي باشد" << "همه بيمه ها";
        QTest::newRow("inactive") << "9" << ". اين بيمه در حال حاضر فعال نيست" << "";
        QTest::newRow("twenty digits, no insurer") << "99999999999999999999" << "اين كد بيمه موجود نمي باشد" << "همه بيمه ها";
    }
    // When a code is accepted, the code stays, no dialog appears and focus moves on to user_c.
    // When it is refused, exactly one message box appears, bimeh_c is cleared and focus stays on
    // it.
    void combinedInsurerCode() {
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QString, name);
        Tr_talfighi &form = r_talfighi();
        QVERIFY(showActive(&form));
        DialogRecorder dialogs;
        typeCode(form.bimeh_c, code);
        QCOMPARE(form.bimeh_n->text(), name);
        if (message.isEmpty()) {
            QCOMPARE(dialogs.count(), 0);
            QCOMPARE(form.bimeh_c->text(), code);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form.user_c));
        } else {
            QCOMPARE(dialogs.names(), QStringList{"MessageBox"});
            QCOMPARE(dialogs.last().text, message);
            QCOMPARE(form.bimeh_c->text(), QString());
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form.bimeh_c));
        }
        form.close();
    }

    void combinedPrints() {
        Tr_talfighi &form = r_talfighi();
        QVERIFY(showActive(&form));
        DialogRecorder dialogs;
        // A stale code_bimeh label shows that printing rewrites the label: first with 5501 for
        // insurer 7, then with an empty text when no insurer is chosen.
        form.report.setLabel("code_bimeh", "stale");
        typeCode(form.bimeh_c, "7");
        form.MaskEdit1->setText("03/05/01");
        // MaskEdit2 is still blank, so the click does nothing and shows no message.
        form.BitBtn1->click();  // a blank date: nothing, no message
        QCOMPARE(dialogs.count(), 0);
        form.MaskEdit2->setText("03/05/31");
        form.BitBtn1->click();
        QCOMPARE(dialogs.names(), QStringList{"PrintPreview"});
        QCOMPARE(form.report.label("bimeh"), QString("تامين اجتماعي"));
        QCOMPARE(form.report.label("code_bimeh"), QString("5501"));
        QCOMPARE(form.report.label("titr"), QString(" گزارش تلفيقي بيمه از تاريخ:  03/05/01   لغايت  :  03/05/31"));
        QCOMPARE(form.report.label("hospital"), mastdata().n_clinic);
        // No insurer: every insurer, and no code of an earlier one in the head.
        form.mnuSHowClick();
        QCOMPARE(form.MaskEdit1->text(), QString("  /  /  "));
        pressKey(form.bimeh_c, Qt::Key_Return);
        form.MaskEdit1->setText("03/05/01");
        form.MaskEdit2->setText("03/05/31");
        dialogs.clear();
        form.BitBtn1->click();
        QCOMPARE(dialogs.names(), QStringList{"PrintPreview"});
        QCOMPARE(form.report.label("bimeh"), QString("همه بيمه ها"));
        QCOMPARE(form.report.label("code_bimeh"), QString());
        // An empty period.
        form.MaskEdit1->setText("02/01/01");
        form.MaskEdit2->setText("02/01/31");
        dialogs.clear();
        form.BitBtn1->click();
        QCOMPARE(dialogs.names(), QStringList{"MessageBox"});
        QCOMPARE(dialogs.last().text, QString("اطلاعاتي براي نمايش وجود ندارد ."));
        // Escape in a date field closes the whole form.
        pressKey(form.MaskEdit1, Qt::Key_Escape);
        QVERIFY(!form.isVisible());
    }

    void hiddenCombinedReportOfTheClaimForm() {
        Tr_bimeh &form = r_bimeh();
        QVERIFY(showActive(&form));
        // BitBtn1 is hidden on this form, but click() still runs its handler.
        QVERIFY(!form.BitBtn1->isVisible());
        QCOMPARE(form.bimeh_n2->text(), QString("همة بيمه ها"));
        DialogRecorder dialogs;
        // The code is set with setText and never committed with Return. The labels therefore keep
        // the all-insurers text and an empty code, even though 8 is typed.
        form.bimeh_c2->setText("8");
        form.MaskEdit1->setText("03/05/01");
        form.MaskEdit2->setText("03/05/31");
        form.BitBtn1->click();
        QCOMPARE(dialogs.names(), QStringList{"PrintPreview"});
        QCOMPARE(form.rep_talfigh.label("bimeh"), QString("همة بيمه ها"));
        QCOMPARE(form.rep_talfigh.label("code_bimeh"), QString());
        form.bimeh_c2->setText("9");  // insurer 9 has no event
        dialogs.clear();
        form.BitBtn1->click();
        QCOMPARE(dialogs.last().text, QString("اطلاعاتي براي نمايش وجود ندارد ."));
        // Twenty digits name no insurer, not insurer 0 (for a moment every patient's).
        form.bimeh_c2->setText("99999999999999999999");
        // Every row's INS_CODE is saved by row and set to 0. If the twenty-digit code were read as
        // 0, every row would then match and a preview would appear.
        QList<std::pair<QVariant, QVariant>> codes;
        for (QSqlQuery q = mastdata().Dent.exec("SELECT row, INS_CODE FROM register"); q.next();)
            codes.append({q.value(0), q.value(1)});
        mastdata().Dent.exec("UPDATE register SET INS_CODE = 0");
        dialogs.clear();
        form.BitBtn1->click();
        // The codes are restored before the QCOMPARE below, because a failing QCOMPARE returns at
        // once and would otherwise leave register changed.
        for (const auto &[row, code] : codes)
            db::exec(mastdata().Dent, "UPDATE register SET INS_CODE = :c WHERE row = :r", {{"c", code}, {"r", row}});
        QCOMPARE(dialogs.last().text, QString("اطلاعاتي براي نمايش وجود ندارد ."));
        form.close();
    }

    // Dynamic report.
    void dynamicListsAndPrint() {
        Tr_ser &form = r_ser();
        QVERIFY(showActive(&form));
        DialogRecorder dialogs;
        // Committing insurer 7 adds it to the insurers list and moves focus to user_c. Return on
        // the empty user_c then moves focus on to edtSer.
        typeCode(form.edtInsID, "7");
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form.user_c));
        pressKey(form.user_c, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form.edtSer));
        typeCode(form.edtSer, "11");
        typeCode(form.edtSer, "12");
        // Each committed service code is appended in order, and after a service focus moves to
        // MaskEdit1.
        QCOMPARE(form.services->codes(), QStringList({"11", "12"}));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form.MaskEdit1));
        typeCode(form.edtSer, "99");  // unknown: refused
        QCOMPARE(dialogs.last().text, QString("اين كد موجود نمي باشد."));
        QCOMPARE(form.services->codes(), QStringList({"11", "12"}));
        // With no current row and no selection, btnDeleteServices leaves the list as it is.
        form.lstService->setCurrentRow(-1);
        form.lstService->clearSelection();
        form.btnDeleteServices->click();  // none selected: nothing
        QCOMPARE(form.services->codes(), QStringList({"11", "12"}));
        // Row 1 holds "12", so deleting it leaves only "11".
        form.lstService->setCurrentRow(1);
        form.btnDeleteServices->click();
        QCOMPARE(form.services->codes(), QStringList({"11"}));
        form.MaskEdit1->setText("03/05/01");
        form.MaskEdit2->setText("03/05/31");
        dialogs.clear();
        form.BitBtn1->click();
        QCOMPARE(dialogs.names(), QStringList{"PrintPreview"});
        QCOMPARE(form.report.label("bimeh"), QString("تامين اجتماعي"));
        QCOMPARE(form.report.label("code_bimeh"), QString("5501"));
        QCOMPARE(form.report.label("titr"), QString("گزارش پوياي بيمه:03/05/01   لغايت  :  03/05/31"));
        // Clearing the form keeps the lists.
        form.mnuSHowClick();
        QCOMPARE(form.insurers->codes(), QStringList({"7"}));
        QCOMPARE(form.services->codes(), QStringList({"11"}));
        // No insurer: the insurer labels are empty.
        form.insurers->clear();
        form.MaskEdit1->setText("03/05/01");
        form.MaskEdit2->setText("03/05/31");
        dialogs.clear();
        form.BitBtn1->click();
        QCOMPARE(dialogs.names(), QStringList{"PrintPreview"});
        QCOMPARE(form.report.label("bimeh"), QString());
        QCOMPARE(form.report.label("code_bimeh"), QString());
        form.close();
    }

    // List of one insurer.
    void listRefusals_data() {
        // An empty from means no dates are set. An empty insurer means no code is typed. dialogs
        // lists the expected dialog names, and text is the last message expected, if any.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("insurer");
        QTest::addColumn<QStringList>("dialogs");
        QTest::addColumn<QString>("text");
        QTest::newRow("no dates") << "" << "7" << QStringList{"Terrore"} << "محدوده زماني مشخص نشده است";
        // With no insurer, printing shows no dialog at all, not even a refusal.
        QTest::newRow("no insurer") << "03/05/01" << "" << QStringList{} << "";
        // to_date is always 03/05/31, so this row asks for 03/05/25 to 03/05/31, where insurer 7
        // has nothing.
        QTest::newRow("nothing found") << "03/05/25" << "7" << QStringList{"Terrore"}
                                       << "اطلاعاتي با اين شرايط موجود نمي باشد";
        QTest::newRow("printed") << "03/05/01" << "7" << QStringList{"PrintPreview"} << "";
    }
    // RadioButton3 is checked before every print. The print runs through the action table's
    // but_printClick, and the title is checked only when a preview was shown.
    void listRefusals() {
        QFETCH(QString, from);
        QFETCH(QString, insurer);
        QFETCH(QStringList, dialogs);
        QFETCH(QString, text);
        Tlist_bimeh &form = list_bimeh();
        QVERIFY(showActive(&form));
        // The form opens with focus on c_bimeh.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form.c_bimeh));
        DialogRecorder shown;
        if (!insurer.isEmpty()) typeCode(form.c_bimeh, insurer);
        if (!from.isEmpty()) {
            form.az_date->setText(from);
            form.to_date->setText("03/05/31");
        }
        form.RadioButton3->setChecked(true);
        form.actions()->trigger("but_printClick");
        QCOMPARE(shown.names(), dialogs);
        if (!text.isEmpty()) QCOMPARE(shown.last().text, text);
        if (dialogs == QStringList{"PrintPreview"})
            QCOMPARE(form.bimeh_rep.label("titel"),
                     QString("گزارش بيماران دندانپزشکي از تاريخ : 03/05/01   لغايت  :  03/05/31"));
        form.close();
    }

    // Group 57 matches the Tcode set in initTestCase. Committing a group disables the service
    // fields. Clearing the group and leaving re-enables them, and committing service 11 on leave
    // fills n_servic and disables c_gservic.
    void listGroupAndServiceExcludeEachOther() {
        Tlist_bimeh &form = list_bimeh();
        QVERIFY(showActive(&form));
        typeCode(form.c_gservic, "57");
        QVERIFY(!form.c_servic->isEnabled());
        QVERIFY(!form.l_servic->isEnabled());
        focusOn(form.c_gservic);
        form.c_gservic->clear();
        leave(form.c_gservic);
        QVERIFY(form.c_servic->isEnabled());
        focusOn(form.c_servic);
        typeText(form.c_servic, "11");
        leave(form.c_servic);
        QCOMPARE(form.n_servic->text(), QString("جرمگيري"));
        QVERIFY(!form.c_gservic->isEnabled());
        form.close();
    }

    void listInsurerTotalPanel() {
        Tlist_bimeh &form = list_bimeh();
        QVERIFY(showActive(&form));
        QVERIFY(!form.p_kol_ins->isVisible());
        // ToolButton1Click shows the total panel with kol_bimeh at 0 and focus on az_date_b.
        // Return moves focus to ta_date_b.
        form.actions()->trigger("ToolButton1Click");
        QVERIFY(form.p_kol_ins->isVisible());
        QCOMPARE(form.kol_bimeh->text(), QString("0"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form.az_date_b));
        form.az_date_b->setText("03/05/02");
        pressKey(form.az_date_b, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form.ta_date_b));
        form.ta_date_b->setText("03/05/02");
        pressKey(form.ta_date_b, Qt::Key_F1);
        QCOMPARE(form.kol_bimeh->text(), QString("420000"));
        form.az_date_b->setText("03/05/09");  // only a zero share: the total stays
        form.ta_date_b->setText("03/05/09");
        form.SpeedButton1->click();
        QCOMPARE(form.kol_bimeh->text(), QString("420000"));
        pressKey(form.ta_date_b, Qt::Key_Escape);  // hides the panel, the form stays
        QVERIFY(!form.p_kol_ins->isVisible());
        QVERIFY(form.isVisible());
        // F10 on c_bimeh closes the form itself.
        pressKey(form.c_bimeh, Qt::Key_F10);
        QVERIFY(!form.isVisible());
    }
};

CLINIC_TEST_MAIN(TestInsuranceReportForms)
#include "tst_insurance_reports.moc"

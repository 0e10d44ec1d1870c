// The general, daily, service, operator, statistics and referrer/debtor report
// forms driven as a user would: their runs, refusals, totals and printouts.
#include "../../core/reports/clinicfixture.h"
#include "core/database/dataset.h"
#include "core/print/document.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/reports/TTot_Rep.h"
#include "forms/reports/Tdoctorkarkerd.h"
#include "forms/reports/Trep_percase.h"
#include "forms/reports/Tp_karkerd.h"
#include "forms/reports/Trep_kar_opr.h"
#include "forms/reports/Trep_moto.h"
#include "forms/reports/Trep_rozaneh.h"
#include "forms/reports/Trep_service.h"
#include "core/shell/login.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/maskedit.h"
#include "formtest.h"
#include "gridcheck.h"
#include "testmain.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTableView>
#include <QToolButton>

namespace {
// Gives an empty string when nothing has been printed yet, so the contains() checks fail with a
// message instead of dereferencing a missing document.
QString textOf(const ReportForm &f) { return f.lastDocument() ? print::toText(*f.lastDocument()) : QString(); }
}  // namespace

// Shares one seeded database across every test. Most tests build their own form; toolbarsFit and
// referrerAndDebtors use the long-lived forms returned by the accessors.
class TestReportForms : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> db;

private slots:
    void initTestCase() {
        db = std::make_unique<FormTestDatabase>();
        // Adds the operator, the register time, two cash payments and the latin group name that
        // the later checks depend on.
        addClinic(mastdata().Dent);
        db->exec("INSERT INTO opr (code, name, family, active) VALUES (2, 'سارا', 'احمدي', 1)");
        db->exec("UPDATE d_register SET s_date = '03/05/01', s_time = '09:00'");
        // Two payments of 100 and 300 with NULL refunds; dailyReport expects them to sum to 400
        // paid and 0 refunded.
        db->exec("INSERT INTO d_pardakht (rid, pardate, PAR_TIME, cash, par_shodeh, barghasht, doc, OPR) VALUES "
                 "(101, '03/05/01', '08:00', 1, 100, NULL, 1, 5), (201, '03/05/02', '09:00', 1, 300, NULL, 1, 5)");
        db->exec("UPDATE Tservices SET l_name = 'Dentistry' WHERE code = 57");
    }

    void toolbarsFit_data() {
        QTest::addColumn<QString>("form");
        for (const char *f : {"TTot_Rep", "Tdoctorkarkerd", "Trep_service", "Trep_kar_opr", "Trep_rozaneh", "Trep_moto", "Trep_percase"})
            QTest::newRow(f) << f;
    }
    // Every toolbar button is visible at the form's default size.
    void toolbarsFit() {
        // The accessors return long-lived forms, so each is hidden again at the end rather than
        // destroyed.
        QFETCH(QString, form);
        const QHash<QString, std::function<ReportForm *()>> make = {
            {"TTot_Rep", [] { return &Tot_Rep(); }},          {"Tdoctorkarkerd", [] { return &doctorkarkerd(); }},
            {"Trep_service", [] { return &rep_service(); }},  {"Trep_kar_opr", [] { return &rep_kar_opr(); }},
            {"Trep_rozaneh", [] { return &rep_rozaneh(); }},  {"Trep_moto", [] { return &rep_moto(); }},
            {"Trep_percase", [] { return &rep_percase(); }}};
        ReportForm *f = make.value(form)();
        QVERIFY(showActive(f));
        int shown = 0;
        for (QToolButton *b : f->actions()->toolbar()->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly)) {
            // Qt shows its extension button only when buttons overflow the toolbar, so it must
            // stay hidden and every other direct child button must be visible.
            if (b->objectName() == "qt_toolbar_ext_button") {
                QVERIFY2(!b->isVisible(), "toolbar overflows");
                continue;
            }
            QVERIFY2(b->isVisible(), qPrintable(b->objectName()));
            ++shown;
        }
        QVERIFY(shown >= 2);
        f->hide();
    }

    // The lists are emptied when the form is shown; the filter line names the choices.
    void generalReport() {
        // An insurer added before the form is hidden must be gone after it is shown again. The
        // second add, together with the age bound 20, narrows the run to 2 rows and must be named
        // on the printed filter line.
        TTot_Rep form;
        QVERIFY(showActive(&form));
        form.insurers->add("7", "تامين");
        form.hide();
        QVERIFY(showActive(&form));
        QVERIFY(form.insurers->isEmpty());
        form.insurers->add("7", "تامين");
        form.Edit14->setText("20");
        form.actions()->trigger("But_runClick");
        QCOMPARE(form.ADOQ2->recordCount(), 2);
        DialogRecorder dialogs;
        form.actions()->trigger("But_printClick");
        QVERIFY2(textOf(form).contains("سن از 20 بيمه تامين"), qPrintable(textOf(form)));
        // Removing the only chosen insurer drops the insurer filter, so the next run returns every
        // row again.
        form.lstIns->setCurrentRow(0);
        form.BitBtn3->click();
        form.actions()->trigger("But_runClick");
        QCOMPARE(form.ADOQ2->recordCount(), 4);  // every insurer again: ages 30, 25, 30 and the staff patient's 40
    }

    // Setting a start time without an end time is refused and leaves FiltersOk false. Clearing it
    // lets the cash run fill the totals and switch to the second page.
    void dailyReport() {
        Trep_rozaneh form;
        QVERIFY(showActive(&form));
        DialogRecorder dialogs;
        form.MaskEdit1->setText("03/05/01");
        form.MaskEdit2->setText("03/05/02");
        form.az_time->setText("08:00");
        form.actions()->trigger("But_cashClick");
        QCOMPARE(dialogs.last().text, QString("ساعت انتها مشخص نشده است"));
        QVERIFY(!form.FiltersOk);
        form.az_time->clear();
        form.actions()->trigger("But_cashClick");
        QVERIFY(form.FiltersOk);
        QCOMPARE(form.kol_par->text(), QString("400"));
        QCOMPARE(form.kol_bar->text(), QString("0"));  // no refund rows
        QCOMPARE(form.kol->text(), QString("400"));     // the NULL refunds count as 0 in the net too
        QCOMPARE(form.PageControl1->currentIndex(), 1);
        form.c_doctor->setText("1");
        form.actions()->trigger("But_cashClick");
        // Printing twice must not repeat the doctor heading in the last document: the doctor's
        // name appears once.
        form.actions()->trigger("But_print_cashClick");
        form.actions()->trigger("But_print_cashClick");
        const QString text = textOf(form);
        QCOMPARE(text.count("دكتر الف"), 1);
        QVERIFY(text.contains("گزارش روزانه صندوق دكتر الف"));
        form.c_doctor->clear();
        form.actions()->trigger("But_bimarClick");
        QCOMPARE(form.Edit1->text(), QString("3"));  // the staff patient's visit is not listed
    }

    // A group code disables the single-service code. Ticking "all groups" empties and disables the
    // group pair. A window with no services raises the message; a filled window gives the groups'
    // total, and a single service gives its own two sums.
    void servicePerformance() {
        Trep_service form;
        QVERIFY(showActive(&form));
        form.c_gservic->setText("57");
        QVERIFY(!form.c_servic->isEnabled());
        form.Check_group->setChecked(true);
        QCOMPARE(form.c_gservic->text(), QString());
        QVERIFY(!form.P_gservic->isEnabled());
        DialogRecorder dialogs;
        form.MaskEdit1->setText("01/01/01");
        form.MaskEdit2->setText("01/01/02");
        form.actions()->trigger("But_runClick");
        QCOMPARE(dialogs.last().text, QString("هيچ سرويسي ثبت نشده است"));
        form.MaskEdit1->setText("03/05/01");
        form.MaskEdit2->setText("03/06/30");
        form.actions()->trigger("But_runClick");
        QCOMPARE(form.Edit3->text(), QString("300000"));
        form.Check_group->setChecked(false);
        form.c_servic->setText("11");
        form.actions()->trigger("But_runClick");
        QCOMPARE(form.Edit1->text(), QString("90000"));
        QCOMPARE(form.Edit2->text(), QString("170000"));
        form.actions()->trigger("But_printClick");
        QVERIFY2(textOf(form).contains("ترميم"), qPrintable(textOf(form)));
    }

    // Enter in an empty service pair goes back to the group box; Enter or Down on "all
    // groups" goes on to it while it is not ticked.
    void servicePerformanceKeys() {
        Trep_service form;
        QVERIFY(showActive(&form));
        focusOn(form.c_servic);
        pressKey(form.c_servic, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form.c_gservic));
        // Both Enter and Down on the unticked check box must land on the group code; once the box
        // is ticked, Enter goes elsewhere.
        for (const int key : {int(Qt::Key_Return), int(Qt::Key_Down)}) {
            focusOn(form.Check_group);
            pressKey(form.Check_group, key);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form.c_gservic));
        }
        form.Check_group->setChecked(true);
        focusOn(form.Check_group);
        pressKey(form.Check_group, Qt::Key_Return);
        QVERIFY(QApplication::focusWidget() != static_cast<QWidget *>(form.c_gservic));
    }

    // Four admissions fall in the window and operator 2 handled 2 of them, so the share is %50
    // both in the shared query and in the operator boxes. The print title carries the operator's
    // name and family.
    void operatorPerformance() {
        Trep_kar_opr form;
        QVERIFY(showActive(&form));
        form.MaskEdit1->setText("03/05/10");
        form.MaskEdit2->setText("03/06/05");
        form.actions()->trigger("But_runClick");
        QCOMPARE(form.Edit3->text(), QString("4"));
        QCOMPARE(mastdata().ADOQuery4->value(0, "darsad_opr").toString(), QString("%50"));
        form.c_opr->setText("2");
        form.actions()->trigger("But_runClick");
        QCOMPARE(form.t_kol->text(), QString("4"));
        QCOMPARE(form.t_opr->text(), QString("2"));
        QCOMPARE(form.d_opr->text(), QString("%50"));
        DialogRecorder dialogs;
        form.actions()->trigger("But_printClick");
        QVERIFY2(textOf(form).contains("کارکرد اپراتور سارا احمدي"), qPrintable(textOf(form)));
    }

    // What the service and operator reports show: each grid's columns with their
    // titles, in their order, and its first row; the printout's column captions and
    // lines. The events grid shows every field of the events under its own name, also
    // after the groups page was run on the same data set.
    void gridsAndPrintouts_data() {
        // zaban is the language setting; with it at 1 the latin service and group names fill the
        // grid and printout. The latin rows list fewer printed lines and check only those.
        QTest::addColumn<int>("zaban");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<QStringList>("printed");
        QTest::newRow("service groups") << 0
            << (QStringList{"کدسرويس", "نام سرويس", "مبلغ کل دريافتي"})
            << (QStringList{"57", "دندانپزشكي", "300000"})
            << (QStringList{
                "رديف | كد | گروه سرويس | مبلغ",
                "1 | 57 | دندانپزشكي | 300000",
                "جمع كل تعرفه : | 300000"});
        QTest::newRow("service groups latin") << 1
            << (QStringList{"کدسرويس", "نام سرويس", "مبلغ کل دريافتي"})
            << (QStringList{"57", "Dentistry", "300000"})
            << (QStringList{"رديف | كد | گروه سرويس | مبلغ", "1 | 57 | Dentistry | 300000"});
        // Every column of the query in its order, titled in Persian (the printed service
        // name as printed, the other as the services' grids title it).
        const QStringList eventTitles{"بيمار", "تاريخ ثبت", "تاريخ معاينه", "ساعت", "مبلغ دريافتي", " سرويس",
                                      "نام  لاتين", "نام گروه", "نام لاتين", "تعرفه", "شماره پرونده", "كد سرويس"};
        const QStringList eventTitlesLatin{"بيمار", "تاريخ ثبت", "تاريخ معاينه", "ساعت", "مبلغ دريافتي", "نام سرويس",
                                           " سرويس", "نام گروه", "نام لاتين", "تعرفه", "شماره پرونده", "كد سرويس"};
        const QStringList eventRow{"علي رضايي", "03/05/10", "03/05/10", "09:00", "80000", "جرمگيري",
                                   "Scaling", "دندانپزشكي", "Dentistry", "200000", "101", "10"};
        QTest::newRow("service events") << 0
            << eventTitles
            << eventRow
            << (QStringList{
                "رديف | شماره پرونده | بيمار | سرويس | تاريخ معاينه | تاريخ ثبت | ساعت | تعرفه | مبلغ دريافتي",
                "1 | 101 | علي رضايي | جرمگيري | 03/05/10 | 03/05/10 | 09:00 | 200000 | 80000",
                "جمع كل : | 390000 | 300000"});
        QTest::newRow("service events latin") << 1
            << eventTitlesLatin
            << eventRow
            << (QStringList{
                "رديف | شماره پرونده | بيمار | سرويس | تاريخ معاينه | تاريخ ثبت | ساعت | تعرفه | مبلغ دريافتي",
                "1 | 101 | علي رضايي | Scaling | 03/05/10 | 03/05/10 | 09:00 | 200000 | 80000"});
        QTest::newRow("operators") << 0
            << (QStringList{"كد اپراتور", "نام اپراتور", "تعداد كاركرد", "درصد كاركرد"})
            << (QStringList{"2", "سارا احمدي", "2", "%50"})
            << (QStringList{
                "رديف | كد اپراتور | نام اپراتور | تعداد كاركرد | درصد كاركرد",
                "1 | 2 | سارا احمدي | 2 | %50",
                "تعداد كل بيماران پذيرش شده : | 4"});
        QTest::newRow("operator events") << 0
            << (QStringList{"شماره پرونده", "بيمار", "بيمه", "پزشك", "نام سرويس", "تاريخ ", "ساعت"})
            << (QStringList{"101", "علي رضايي", "تامين", "دكتر الف", "جرمگيري", "03/05/10", "09:00"})
            << (QStringList{
                "رديف | شماره پرونده | بيمار | سرويس | تاريخ | ساعت | بيمه | پزشک",
                "1 | 101 | علي رضايي | جرمگيري | 03/05/10 | 09:00 | تامين | دكتر الف",
                "2 | 201 | =1+1 كريمي | ترميم | 03/05/11 | 13:00 | آزاد | دكتر الف"});
    }
    void gridsAndPrintouts() {
        // The data tag chooses the form and which page to run: the groups or operators grid first,
        // then the events grid when the tag asks for it.
        const QString report = QString::fromLatin1(QTest::currentDataTag());
        QFETCH(int, zaban);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, row);
        QFETCH(QStringList, printed);
        // Set before the form is built and run, so the grid titles and names follow it.
        mastdata().zaban = zaban;
        std::unique_ptr<ReportForm> form;
        QTableView *grid = nullptr;
        if (report.startsWith("service")) {
            auto *f = new Trep_service;
            form.reset(f);
            QVERIFY(showActive(f));
            f->MaskEdit1->setText("03/05/01");
            f->MaskEdit2->setText("03/06/30");
            f->Check_group->setChecked(true);
            f->actions()->trigger("But_runClick");
            grid = f->dbgrid2;
            // The events run reuses the data set that the groups run has just filled, which is the
            // case the comment above requires to show every field.
            if (report.startsWith("service events")) {
                f->Check_group->setChecked(false);
                f->actions()->trigger("But_runClick");
                grid = f->DBGrid1;
            }
        } else {
            auto *f = new Trep_kar_opr;
            form.reset(f);
            QVERIFY(showActive(f));
            f->MaskEdit1->setText("03/05/10");
            f->MaskEdit2->setText("03/06/05");
            f->actions()->trigger("But_runClick");
            grid = f->dbgrid2;
            if (report == "operator events") {
                f->c_opr->setText("2");
                f->actions()->trigger("But_runClick");
                grid = f->DBGrid1;
            }
        }
        QCOMPARE(shownTitles(grid), titles);
        QCOMPARE(shownRow(grid, 0), row);
        DialogRecorder dialogs;
        form->actions()->trigger("But_printClick");
        // Printing must open exactly one dialog, the print preview.
        QCOMPARE(dialogs.names(), QStringList{"PrintPreview"});
        const QStringList lines = textOf(*form).split('\n');
        // Each expected line must match a whole line of the printed text, not just part of one.
        for (const QString &line : printed) QVERIFY2(lines.contains(line), qPrintable(textOf(*form)));
    }

    // One column added to the operator's events list shows on the page's grid, in the
    // data set's order, and in the printout, after the list's other columns.
    void aColumnAddedToTheListShowsInGridAndPrintout() {
        const QString caption = "كد بيمه";
        Trep_kar_opr form;
        // The column is appended before the form is shown and run, and is marked for both print
        // and grid, so it must come after the list's other columns in each.
        form.eventColumns << reports::TableColumn{.caption = caption, .field = "INS_CODE", .width = 15,
                                                  .shown = reports::InPrint | reports::InGrid};
        QVERIFY(showActive(&form));
        form.MaskEdit1->setText("03/05/10");
        form.MaskEdit2->setText("03/06/05");
        form.c_opr->setText("2");
        form.actions()->trigger("But_runClick");
        const QStringList titles = shownTitles(form.DBGrid1);
        // After the columns the screen orders.
        QCOMPARE(titles.mid(1, 3), (QStringList{"بيمار", "بيمه", "پزشك"}));
        QCOMPARE(titles.last(), caption);
        // The last cell holds the insurer code of the first event row, 7.
        QCOMPARE(shownRow(form.DBGrid1, 0).last(), QString("7"));
        DialogRecorder dialogs;
        form.actions()->trigger("But_printClick");
        const QStringList lines = textOf(form).split('\n');
        QVERIFY2(lines.contains("رديف | شماره پرونده | بيمار | سرويس | تاريخ | ساعت | بيمه | پزشک | " + caption),
                 qPrintable(textOf(form)));
        QVERIFY2(lines.contains("1 | 101 | علي رضايي | جرمگيري | 03/05/10 | 09:00 | تامين | دكتر الف | 7"),
                 qPrintable(textOf(form)));
    }

    // The check list starts with two services. Running without dates is refused as incomplete.
    // Typing a filter refills the list and drops the checks. With dates set, the printout shows a
    // count of 5 and the dated heading. Unlike the base example, Esc closes this form.
    void serviceStatistics() {
        Tp_karkerd form;
        QVERIFY(showActive(&form));
        QCOMPARE(form.CheckListBox1->count(), 2);
        DialogRecorder dialogs;
        form.BitBtn1->click();
        QCOMPARE(dialogs.last().text, QString("اطلاعات ورودي شما ناقص مي باشند"));
        form.CheckListBox1->item(0)->setCheckState(Qt::Checked);
        QCOMPARE(form.checkedCodes(), QStringList{"11"});
        typeText(form.Edit1, "ا");
        QVERIFY(form.checkedCodes().isEmpty());  // the refill drops the checks
        form.Edit1->clear();
        form.MEdit1->setText("03/05/01");
        form.MEdit2->setText("03/06/30");
        form.BitBtn1->click();
        QVERIFY2(textOf(form).contains("تعداد سرويس ها : | 5"), qPrintable(textOf(form)));
        QVERIFY(textOf(form).contains("آمار سرويس هاي دندانپزشكي از تاريخ : 03/05/01 لغايت : 03/06/30"));
        focusOn(form.MEdit2);
        pressKey(form.MEdit2, Qt::Key_Escape);
        QVERIFY(!form.isVisible());
    }

    // The main menu's entries set the mode; the reports menu itself sets 0.
    void referrerAndDebtors() {
        // All rights are granted so the menu entries open. The debtors entry sets mode 2 and its
        // title and hides the referrer panel. The referrer entry shows the panel, and its name
        // filter must keep only the matching title. With mode 0, printing opens no dialog at all.
        Trep_moto &form = rep_moto();
        MAINFORM().ApplyRights(login::Rights::all());
        QVERIFY(MAINFORM().openEntry("N_bedehkar"));
        QCOMPARE(mastdata().RepMode, 2);
        QCOMPARE(form.P_Titr->text(), QString("بيماران بدهكار"));
        QVERIFY(showActive(&form));
        QVERIFY(!form.P_moaref->isVisible());
        form.az_date->setText("03/05/01");
        form.ta_date->setText("03/05/31");
        DialogRecorder dialogs;
        form.actions()->trigger("But_printClick");
        QCOMPARE(dialogs.names(), QStringList{"PrintPreview"});
        QVERIFY2(textOf(form).contains("جمع كل : | 239600"), qPrintable(textOf(form)));
        QVERIFY(MAINFORM().openEntry("N_moaref"));
        QVERIFY(form.P_moaref->isVisible());
        form.moaref->setText("آقا");
        form.actions()->trigger("But_printClick");
        QVERIFY2(textOf(form).contains("آقاي كريمي"), qPrintable(textOf(form)));
        QVERIFY(!textOf(form).contains("خانم كريمي"));
        mastdata().RepMode = 0;
        dialogs.clear();
        form.actions()->trigger("But_printClick");
        QCOMPARE(dialogs.count(), 0);
        form.close();
    }
};

CLINIC_TEST_MAIN(TestReportForms)
#include "tst_reportforms.moc"

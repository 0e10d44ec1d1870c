// The cash desk's report forms on screen: the boxes on show, the doctor pair, the
// preview or the printer as the preview box says, the statements they print, and
// the payments report's refusals.
#include "core/database/db.h"
#include "core/print/document.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/reports/cashboxreports.h"
#include "forms/reports/paymentlistforms.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/maskedit.h"
#include "formtest.h"
#include "testmain.h"

#include <QCheckBox>
#include <QPushButton>

class TestCashDeskReports : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> db;

private slots:
    // Seeds one active and one inactive doctor, one operator and two payments of doctor 7 under
    // the same rid: 1000 received on 86/04/02 and 100 returned on 86/04/03, with c_kind 1 and 2.
    // Every report below is checked against these two rows.
    void initTestCase() {
        db = std::make_unique<FormTestDatabase>();
        db->exec("INSERT INTO doctors (code, name, active) VALUES (7, 'Dr Alef', 1), (8, 'Dr Be', 0)");
        db->exec("INSERT INTO opr (code, name, family, active) VALUES (1, 'Ali', 'Karimi', 1)");
        db->exec("INSERT INTO d_pardakht (rid, pardate, PAR_TIME, doc, code_service, par_shodeh, barghasht, opr, c_kind) "
                 "VALUES (12301, '86/04/02', '10:00', 7, 2897, 1000, 0, 1, 1), "
                 "(12301, '86/04/03', '10:00', 7, 2897, 0, 100, 1, 2)");
        mastdata().OprName = "Ali Karimi";
    }

    void doctorPairAndOneDoctorStatement() {
        DialogRecorder dialogs;
        Tr_karaneh &f = r_karaneh();
        f.show();
        QVERIFY(showActive(&f));
        QCOMPARE(f.user_n->text(), QString("همه پزشكان"));
        QVERIFY(f.ch_preview->isChecked());
        QCOMPARE(f.time1->text(), QString("00:00"));
        // The start date box gets the server date without its first two characters, the shorter
        // form the date boxes hold.
        QCOMPARE(f.MaskEdit1->text(), mastdata().ServerDate().mid(2));

        f.user_c->setText("8");  // any doctor, active or not
        QCOMPARE(f.user_n->text(), QString("Dr Be"));
        // A code with no doctor blanks the name at once while typing; the refusal and the reset of
        // the box come only when the box is left.
        f.user_c->setText("5");
        QCOMPARE(f.user_n->text(), QString());
        focusOn(f.user_c);
        leave(f.user_c);
        QCOMPARE(dialogs.last().text, QString("اين كد موجود نمي باشد."));
        QCOMPARE(f.user_c->text(), QString());
        QCOMPARE(f.user_n->text(), QString("همه پزشكان"));

        // Doctor 7 over the whole of month 04 of year 86 takes in both payments. The statement
        // numbers them, shows the return as a negative amount and is laid out on an A5 page.
        f.user_c->setText("7");
        f.MaskEdit1->setText("86/04/01");
        f.MaskEdit2->setText("86/04/31");
        dialogs.clear();
        f.BitBtn4->click();
        QCOMPARE(dialogs.names(), QStringList{"PrintPreview"});
        const QString text = print::toText(f.LastPrint);
        QVERIFY2(text.contains("کارکرد ماه04سال 86Dr Alef"), qPrintable(text));
        QVERIFY2(text.contains("1 | 86/04/02 | 1000"), qPrintable(text));
        QVERIFY2(text.contains("2 | 86/04/03 | -100"), qPrintable(text));
        QCOMPARE(f.LastPrint.pageLayout.pageSize().id(), QPageSize::A5);

        // An empty doctor box prints the all-doctors statement.
        f.user_c->clear();
        dialogs.clear();
        f.BitBtn4->click();
        // The net of the all-doctors statement is 1000 received less 100 returned, which is 900.
        QVERIFY2(print::toText(f.LastPrint).contains("جمع خالص دريافتي: | 900"), qPrintable(print::toText(f.LastPrint)));
        // Esc in a date box closes the whole form.
        pressKey(f.MaskEdit1, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
    }

    void servicesReportGoesToThePrinterUnlessPreviewed() {
        DialogRecorder dialogs;
        Tr_opr &f = r_opr();
        f.show();
        QVERIFY(showActive(&f));
        // This form takes no operator code, so its box stays disabled and its name shows the
        // all-operators caption.
        QVERIFY(!f.user_c->isEnabled());
        QCOMPARE(f.user_n->text(), QString("کليه اپراتور ها"));
        f.MaskEdit1->setText("86/04/01");
        f.MaskEdit2->setText("86/04/31");
        // With preview off, the print button sends the document to the printer, so no preview
        // dialog is recorded, but LastPrint still holds what was printed.
        f.ch_preview->setChecked(false);
        f.BitBtn1->click();
        QVERIFY(!dialogs.names().contains("PrintPreview"));  // straight to the printer
        const QString text = print::toText(f.LastPrint);
        QVERIFY2(text.contains(" كاركرد صندوق ازتاريخ86/04/01 تاتاريخ86/04/31"), qPrintable(text));
        // The window's totals come from the two seeded rows: 1000 received and 100 returned.
        QVERIFY2(text.contains("جمع كل مبلغ دريافتي : | 1000 | جمع كل مبلغ برگشتي : | 100"), qPrintable(text));
        // Preview is turned back on before the close, so the check after showing again proves the
        // form keeps the box's state rather than resetting it.
        f.ch_preview->setChecked(true);
        f.close();
        f.show();
        QVERIFY(f.ch_preview->isChecked());  // kept between showings
        dialogs.clear();
        f.BitBtn1->click();
        QCOMPARE(dialogs.names(), QStringList{"PrintPreview"});
        f.close();
    }

    void paymentsReportRefusesAnIncompleteWindow_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("t1");
        QTest::addColumn<QString>("t2");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Each row leaves one part of the window out. The refusal names the missing part and puts
        // the focus in the box to fill, which is the start date box when the end date is missing.
        QTest::newRow("no end date") << "86/04/01" << "" << "" << "" << "محدوده زماني مشخص نشده است" << "MaskEdit1";
        QTest::newRow("end time only") << "86/04/01" << "86/04/05" << "" << "12:00" << "ساعت ابتدايي مشخص نشده است"
                                       << "az_time";
        QTest::newRow("start time only") << "86/04/01" << "86/04/05" << "08:00" << "" << "ساعت انتها مشخص نشده است"
                                         << "to_time";
    }
    void paymentsReportRefusesAnIncompleteWindow() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, t1);
        QFETCH(QString, t2);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        DialogRecorder dialogs;
        Trep_par_ser &f = rep_par_ser();
        f.show();
        QVERIFY(showActive(&f));
        f.MaskEdit1->setText(from);
        f.MaskEdit2->setText(to);
        f.az_time->setText(t1);
        f.to_time->setText(t2);
        // F7 on the start date box runs the report; a refusal shows only the error dialog and no
        // preview.
        pressKey(f.MaskEdit1, Qt::Key_F7);
        QCOMPARE(dialogs.names(), QStringList{"Terrore"});
        QCOMPARE(dialogs.last().text, message);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        f.close();
    }

    void paymentsReportKeepsItsBoxesAndPrints() {
        DialogRecorder dialogs;
        Trep_par_ser &f = rep_par_ser();
        f.show();
        QVERIFY(showActive(&f));
        f.MaskEdit1->setText("86/04/01");
        f.MaskEdit2->setText("86/04/05");
        // Both times are cleared, so the window is dates only and the report can run. The close
        // and show that follow must keep the dates and the chosen R_beyaneh option.
        f.az_time->clear();
        f.to_time->clear();
        f.R_beyaneh->setChecked(true);
        f.close();
        f.show();
        QVERIFY(showActive(&f));
        QCOMPARE(f.MaskEdit2->text(), QString("86/04/05"));
        QVERIFY(f.R_beyaneh->isChecked());
        pressKey(f.MaskEdit1, Qt::Key_F7);
        QCOMPARE(dialogs.names(), QStringList{"PrintPreview"});
        QCOMPARE(mastdata().ADOQuery3->recordCount(), 1);  // the deposit only
        QCOMPARE(mastdata().ADOQuery3->value(0, "c_kind").toInt(), 2);
        f.close();
    }

    void discountListOpensTheCaseBill() {
        DialogRecorder dialogs;
        Trep_takh &f = rep_takh();
        f.show();
        QVERIFY(showActive(&f));
        QCOMPARE(f.az_date->text(), mastdata().ServerDate().mid(2));
        // F4 opens the Tpar_kol form as a dialog, and F7 previews the list.
        pressKey(f.az_date, Qt::Key_F4);
        QCOMPARE(dialogs.names(), QStringList{"Tpar_kol"});
        pressKey(f.az_date, Qt::Key_F7);
        QCOMPARE(dialogs.last().name, QString("PrintPreview"));
        f.close();
    }
};

CLINIC_TEST_MAIN(TestCashDeskReports)
#include "tst_cashdesk_reports.moc"

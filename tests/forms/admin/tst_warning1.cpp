// The requested-service dialog (its code-and-name pair over the dentistry services,
// confirm, cancel and the answer) and the debt totals form.
#include "core/database/db.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/admin/Twarning1.h"
#include "formtest.h"
#include "testmain.h"

#include <QPushButton>

// Drives the Twarning1 dialog and the Tbedeh form against a test database. The dialog is shown
// afresh before each test by init, so each test starts from the same service code and an empty
// message record.
class TestWarning1 : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> d;
    // Records every message box and picker the forms open. It is rebuilt in init, so counts and
    // scripted answers from one test never carry into the next.
    std::unique_ptr<DialogRecorder> dialogs;

    static Twarning1 &w() { return warning1(); }
    static QString focused() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

private slots:
    void initTestCase() {
        d = std::make_unique<FormTestDatabase>();
        // Checked before init first shows the dialog. It pins the starting Answer of 2, which
        // differs from the 1 a confirm gives and the 0 a cancel gives.
        QCOMPARE(w().Answer, 2);  // as made, before any showing
        // Tservices is emptied so that only groups 57 and 60 exist. Services 101 to 103 sit in
        // group 57, with 103 inactive, and 201 sits in group 60. These give nameOfTheCode and the
        // picker their cases.
        d->exec("DELETE FROM Tservices");
        d->exec("INSERT INTO Tservices (code, name, Tgroup_S, active) VALUES (57, 'دندانپزشكي', 57, 1), (60, 'آزمايشگاه', 60, 1)");
        d->exec("INSERT INTO Services (code, name, l_name, Tcode, active) VALUES "
                "(101, 'ويزيت', 'Visit', 57, 1), (102, 'جرم گيري', NULL, 57, 1), "
                "(103, 'قديمي', 'Old', 57, 0), (201, 'آزمايش خون', 'Blood', 60, 1)");
    }
    void cleanupTestCase() { d.reset(); }
    void init() {
        FormTest::init();
        // zaban 0 makes the dialog show the name column; nameOfTheCode switches it to 1 for
        // l_name.
        mastdata().zaban = 0;
        // c_moayeneh is the code the dialog shows on opening (101 shows the visit) and the value a
        // confirm overwrites. Resetting it here lets confirm and cancel compare against 101.
        mastdata().c_moayeneh = 101;
        dialogs = std::make_unique<DialogRecorder>();
        QVERIFY(showActive(&w()));
    }
    void cleanup() {
        // Hidden so that the next init's showActive really shows it again.
        w().hide();
        dialogs.reset();
    }

    void showsTheExaminationService() {
        QCOMPARE(w().c_servic->text(), QString("101"));
        QCOMPARE(w().n_servic->text(), QString("ويزيت"));
        QCOMPARE(focused(), QString("c_servic"));
        QVERIFY(w().n_servic->isReadOnly());
    }

    void nameOfTheCode_data() {
        QTest::addColumn<int>("zaban");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        // Only active services of group 57 resolve to a name. Inactive, other-group and unknown
        // codes leave the name empty. With zaban 1 the l_name is shown, and a NULL l_name gives
        // the placeholder text rather than an empty box.
        QTest::newRow("dentistry service") << 0 << "102" << "جرم گيري";
        QTest::newRow("inactive") << 0 << "103" << "";
        QTest::newRow("another group") << 0 << "201" << "";
        QTest::newRow("unknown") << 0 << "999" << "";
        QTest::newRow("latin name") << 1 << "101" << "Visit";
        QTest::newRow("no latin name") << 1 << "102" << "Not Found Value";
    }
    void nameOfTheCode() {
        QFETCH(int, zaban);
        QFETCH(QString, code);
        QFETCH(QString, name);
        mastdata().zaban = zaban;
        // Cleared first because the box opens holding 101, and typed digits would be appended to
        // it.
        w().c_servic->clear();
        typeText(w().c_servic, code);
        QCOMPARE(w().n_servic->text(), name);
    }

    void codeTakesSixDigitsOnly() {
        w().c_servic->clear();
        // Letters and the dash are dropped and only six digits are kept, so the digits 1234567 end
        // as 123456.
        typeText(w().c_servic, "1a2-3b4567");
        QCOMPARE(w().c_servic->text(), QString("123456"));
    }

    void confirm_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<int>("kept");  // c_moayeneh afterwards
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("button") << "102" << false << 102 << true << QStringList{};
        QTest::newRow("Enter") << "102" << true << 102 << true << QStringList{};
        // An unknown or inactive code shows one message, keeps c_moayeneh at 101 and leaves the
        // dialog open. An empty code shows nothing and also leaves the dialog open.
        QTest::newRow("unknown code") << "999" << false << 101 << false << QStringList{"اين كد موجود نمي باشد."};
        QTest::newRow("inactive code by Enter") << "103" << true << 101 << false << QStringList{"اين كد موجود نمي باشد."};
        QTest::newRow("empty code") << "" << false << 101 << false << QStringList{};
    }
    void confirm() {
        QFETCH(QString, code);
        QFETCH(bool, byEnter);
        QFETCH(int, kept);
        QFETCH(bool, closed);
        QFETCH(QStringList, messages);
        // Set to -1 so that the Accepted check below proves this confirm set the result, not an
        // earlier test.
        w().setResult(-1);
        w().c_servic->clear();
        typeText(w().c_servic, code);
        // Any message box is answered with accept so that the click or key press returns.
        dialogs->script({DialogRecorder::accept()});
        if (byEnter) pressKey(w().c_servic, Qt::Key_Return);
        else w().BitBtn1->click();
        QStringList shown;
        for (const ShownDialog &s : dialogs->shown()) shown << s.text;
        QCOMPARE(shown, messages);
        QCOMPARE(mastdata().c_moayeneh, kept);
        QCOMPARE(!w().isVisible(), closed);
        if (closed) {
            QCOMPARE(w().Answer, 1);
            QCOMPARE(w().result(), int(QDialog::Accepted));
        }
        if (!messages.isEmpty()) QCOMPARE(w().c_servic->text(), QString());  // the unknown code is emptied
    }

    void cancel_data() {
        QTest::addColumn<bool>("byEsc");
        QTest::newRow("button") << false;
        QTest::newRow("Esc") << true;
    }
    void cancel() {
        QFETCH(bool, byEsc);
        w().c_servic->clear();
        typeText(w().c_servic, "102");
        // Cancel by Esc or by BitBtn2: the dialog closes with Answer 0, the typed 102 never
        // reaches c_moayeneh, and no message appears.
        if (byEsc) pressKey(w().c_servic, Qt::Key_Escape);
        else w().BitBtn2->click();
        QVERIFY(!w().isVisible());
        QCOMPARE(w().Answer, 0);
        QCOMPARE(mastdata().c_moayeneh, 101);
        QCOMPARE(dialogs->count(), 0);
    }

    void pageDownPicksADentistryService() {
        QStringList offered;
        // pickCode answers the Tsearch_c picker with 102 and gathers the codes it offered into
        // offered.
        dialogs->script({DialogRecorder::pickCode(102, &offered)});
        pressKey(w().c_servic, Qt::Key_PageDown);
        QCOMPARE(dialogs->names(), QStringList{"Tsearch_c"});
        QVERIFY(offered.contains("102"));
        QVERIFY(offered.contains("103"));  // the services of group 57 (Tcode 57), active or not
        QVERIFY(!offered.contains("201"));
        QCOMPARE(w().c_servic->text(), QString("102"));
        QCOMPARE(w().n_servic->text(), QString("جرم گيري"));
    }

    // The five total boxes start at "0" and are read-only; Button1 fills them from d_Events,
    // d_pardakht and d_takhfifb.
    void debtTotals() {
        Tbedeh &b = bedeh();
        QVERIFY(showActive(&b));
        const QList<QLineEdit *> boxes{b.par_koli, b.bar_kol, b.takhfif_kol, b.bedehi_kol, b.talab_kol};
        for (QLineEdit *e : boxes) {
            QCOMPARE(e->text(), QString("0"));
            QVERIFY(e->isReadOnly());
        }
        // Visit 1: charges 1000 + surplus 200, paid 500, discount 100 -> debt 600.
        // Visit 2: charges 300, paid 800, 100 of it refunded -> credit 400.
        d->exec("INSERT INTO d_Events (Rid, PID, Service, Sahmp, Mazad) VALUES (1, 1, 101, 1000, 200), (2, 2, 101, 300, NULL)");
        d->exec("INSERT INTO d_pardakht (rid, par_shodeh, barghasht) VALUES (1, 500, 0), (2, 800, 0), (2, 0, 100)");
        d->exec("INSERT INTO d_takhfifb (rid, mablagh) VALUES (1, 100)");
        b.Button1->click();
        QStringList shown;
        for (QLineEdit *e : boxes) shown << e->text();
        // par_koli is 500 + 800 paid less 100 refunded, giving 1200; bar_kol is the 100 refund and
        // takhfif_kol the 100 discount. Visit 1 owes 1200 − 500 − 100 = 600 and visit 2 is owed
        // 700 − 300 = 400. These go to bedehi_kol and talab_kol separately rather than being
        // netted to 200. The NULL Mazad adds nothing.
        QCOMPARE(shown, (QStringList{"1200", "100", "100", "600", "400"}));
        QCOMPARE(dialogs->count(), 0);
        b.hide();
    }
};

CLINIC_TEST_MAIN(TestWarning1)
#include "tst_warning1.moc"

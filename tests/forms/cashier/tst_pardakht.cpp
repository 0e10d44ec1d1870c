// The settlement screen on screen: filled for a visit, the discount by percent or
// by amount (a patient share of 0 included), the paid amounts with the debt or
// credit they leave, the refusal without a discount source, the recording with its
// notice, and Esc.
#include "core/cashier/settlement.h"
#include "core/database/db.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/cashier/Tpardakht.h"
#include "forms/shell/maskedit.h"
#include "core/shell/dates.h"
#include "formtest.h"
#include "testmain.h"
#include "cashierforms.h"
#include "core/cashier/casebill.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>

// Fixture for the settlement screen: one test database serves the whole class, and init() empties
// the payment, receipt and event tables before each test so that row counts start at zero.
class TestPardakht : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> db;

    // Reads the first column of the query's first row as an integer, against the mastdata().Dent
    // connection that the screen itself writes to.
    qint64 scalar(const QString &sql) { return db::scalar(mastdata().Dent, sql).toLongLong(); }
    // Replaces what a box holds by typing, as the user does.
    void enter(QLineEdit *w, const QString &text) {
        focusOn(w);
        w->selectAll();
        typeText(w, text);
    }
    // A false from Fill fails the test at once. FormShow runs only after the window is shown and
    // active, and settleTheVisit expects the focus to be in takhfif when this returns.
    Tpardakht &open(qint64 visit) {
        Tpardakht &f = pardakht();
        if (!f.Fill(visit, "03/05/01", "علي رضايي", "حسن")) QTest::qFail("nothing to settle", __FILE__, __LINE__);
        showActive(&f);
        f.FormShow();
        return f;
    }

private slots:
    // Runs once per class. Discount source 1 is used when recording; doctor 7 matches the Dcode of
    // every event. The operator's name appears in the status bar, and code 5 is checked later in
    // send_opr.
    void initTestCase() {
        db = std::make_unique<FormTestDatabase>();
        db->exec("INSERT INTO takhfif (Code, Name, active) VALUES (1, 'مديريت', 1)");
        db->exec("INSERT INTO doctors (code, name, active) VALUES (7, 'دكتر الف', 1)");
        mastdata().OprName = "مريم";
        mastdata().OprCode = 5;
    }
    // The takhfif, doctors and bank rows are not cleared here, so they persist from one test to
    // the next.
    void init() {
        FormTest::init();
        for (const char *t : {"d_pardakht", "cash_fish_par", "d_Events"}) db->exec(QString("DELETE FROM ") + t);
        // Visit 12301: tariffs 2000 in all, the patient's share 1500. Visit 20001: share 0.
        db->exec("INSERT INTO d_Events (Rid, PID, Service, Tarefeh, Sahmp, Sdate, Dcode) VALUES "
                 "(12301, 123, 1001, 1200, 1000, '03/05/01', 7), (12301, 123, 1001, 800, 500, '03/05/01', 7), "
                 "(20001, 200, 1001, 500, 0, '03/05/01', 7)");
    }

    // With every event marked received there is nothing to pay, so OpenVisit returns 0 and only
    // raises the error.
    void nothingLeftToSettle() {
        db->exec("UPDATE d_Events SET recive = 1");
        DialogRecorder dialogs;
        QCOMPARE(pardakht().OpenVisit(12301, "03/05/01", "علي رضايي", "حسن"), 0);
        QCOMPARE(dialogs.names(), QStringList{"Terrore"});  // the screen itself is never shown
        QCOMPARE(dialogs.last().text, settlement::kMsgSettled);
    }

    // Worked rows. Ten percent of the 2000 tariff gives 200, and 1500 minus 200 leaves 1300. An
    // amount of 150 is 10 percent of the 1500 share, leaving 1350. With a share of 0 the percent
    // stays 0 and the payable amount goes negative: 0 minus 150 is -150.
    void discountByAmountOrPercent_data() {
        QTest::addColumn<qint64>("visit");
        QTest::addColumn<QString>("box");  // the box typed in: takhfif or darsad
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("payable");
        QTest::newRow("10 percent of the total tariff") << qint64(12301) << "darsad" << "10" << "200" << "10" << "1300";
        QTest::newRow("an amount, percent of the share") << qint64(12301) << "takhfif" << "150" << "150" << "10" << "1350";
        QTest::newRow("share 0: percent 0") << qint64(20001) << "takhfif" << "150" << "150" << "0" << "-150";
    }
    void discountByAmountOrPercent() {
        QFETCH(qint64, visit);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, discount);
        QFETCH(QString, percent);
        QFETCH(QString, payable);
        DialogRecorder dialogs;
        Tpardakht &f = open(visit);
        // The other box and the payable amount are compared only after focus leaves the typed box.
        enter(control<QLineEdit>(&f, box), typed);
        leave(control<QLineEdit>(&f, box));
        QCOMPARE(f.takhfif->text(), discount);
        QCOMPARE(f.darsad->text(), percent);
        QCOMPARE(f.pardakhti->text(), payable);
        // Emptying either puts 0 into both.
        enter(f.darsad, "");
        f.darsad->clear();
        QCOMPARE(f.takhfif->text(), QString("0"));
        QCOMPARE(f.darsad->text(), QString("0"));
        // None of these edits, the emptying included, may raise a dialog.
        QCOMPARE(dialogs.count(), 0);
        // Closes the screen without recording, so the next data row opens it afresh.
        f.but_cancelClick();
    }

    void settleTheVisit() {
        DialogRecorder dialogs;
        Tpardakht &f = open(12301);
        // The share is 1000 plus 500 and the total is 1200 plus 800, both taken from the two
        // events of visit 12301.
        QCOMPARE(f.S_bimar->text(), QString("1500"));
        QCOMPARE(f.kol->text(), QString("2000"));
        QCOMPARE(f.n_servic->text(), settlement::kAllServices);
        QCOMPARE(f.DBGrid1->model()->rowCount(), 2);
        QCOMPARE(f.StatusBar1[1]->text(), QString("کاربر فعلي:مريم"));
        // The payment date is the server's date in eight-character Shamsi form.
        QCOMPARE(f.date_p->text(), ToShamsiDate8(mastdata().ServerDate()));
        QCOMPARE(QApplication::focusWidget(), f.takhfif);

        // Ten percent of 2000 is a discount of 200.
        enter(f.darsad, "10");
        leave(f.darsad);
        QCOMPARE(f.pardakhti->text(), QString("1300"));
        enter(f.mab_naghd, "1000");
        enter(f.mab_bon, "500");
        // Paid is 1000 plus 500, which is 1500. That is 200 over the payable 1300, so it shows as
        // credit (talab) and the debt stays 0.
        QCOMPARE(f.par_shodeh->text(), QString("1500"));
        QCOMPARE(f.talab->text(), QString("200"));
        QCOMPARE(f.bedehi->text(), QString("0"));

        // A discount needs its source.
        pressKey(f.mab_bon, Qt::Key_F1);
        // F1 with a discount but no source code is refused before anything is written, and the
        // focus moves to the source box.
        QCOMPARE(dialogs.names(), QStringList{"Terrore"});
        QCOMPARE(dialogs.last().text, settlement::kMsgNoSource);
        QCOMPARE(QApplication::focusWidget(), f.c_takh);
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_pardakht"), 0);

        // Typing a known code fills in its name straight away.
        typeText(f.c_takh, "1");
        QCOMPARE(f.n_takh->text(), QString("مديريت"));
        pressKey(f.c_takh, Qt::Key_F1);
        QCOMPARE(dialogs.names(), (QStringList{"Terrore", "Tok"}));
        QCOMPARE(dialogs.last().text, settlement::kMsgSent);
        QVERIFY(!f.isVisible());
        // A single payment row carries the paid amount, the discount, the credit and the source.
        // Both events of the visit are marked received, and the receipt row holds the share of
        // 1500 and the operator code.
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_pardakht"), 1);
        QCOMPARE(scalar("SELECT par_shodeh FROM d_pardakht"), 1500);
        QCOMPARE(scalar("SELECT takhfif FROM d_pardakht"), 200);
        QCOMPARE(scalar("SELECT talab FROM d_pardakht"), 200);
        QCOMPARE(scalar("SELECT c_takhfif FROM d_pardakht"), 1);
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_Events WHERE recive = 1"), 2);
        QCOMPARE(scalar("SELECT price_dar FROM cash_fish_par WHERE radif = 12301"), 1500);
        QCOMPARE(scalar("SELECT send_opr FROM cash_fish_par"), 5);
    }

    // A discount source deleted by another workstation after it was typed (its name
    // shown) is refused by the recording, F1 in its box: nothing written, no notice,
    // the focus on the source, the screen kept.
    void aSourceGoneSinceTypedIsRefused() {
        db->exec("INSERT INTO takhfif (Code, Name, active) VALUES (41, 'چهل و يكم', 1)");
        DialogRecorder dialogs;
        Tpardakht &f = open(12301);
        // A discount of 100 leaves 1400 payable, matched exactly by the cash, so only the source
        // can block recording.
        enter(f.takhfif, "100");
        leave(f.takhfif);
        enter(f.mab_naghd, "1400");
        enter(f.c_takh, "41");
        QCOMPARE(f.n_takh->text(), QString("چهل و يكم"));
        // The source is removed after its name is shown, so the check has to happen again at
        // recording time.
        db->exec("DELETE FROM takhfif WHERE Code = 41");
        pressKey(f.c_takh, Qt::Key_F1);
        QCOMPARE(dialogs.names(), QStringList{"Terrore"});
        QCOMPARE(dialogs.last().text, QString("اين كد موجود نمي باشد."));
        QCOMPARE(QApplication::focusWidget(), f.c_takh);
        QVERIFY(f.isVisible());
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_pardakht"), 0);
        QCOMPARE(scalar("SELECT COUNT(*) FROM cash_fish_par"), 0);
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_Events WHERE recive = 1"), 0);
        f.but_cancelClick();
    }

    // A cheque goes with the one settlement it was accepted for: the next one with
    // the same cheque amount asks for its own cheque.
    void chequeBelongsToOneSettlement() {
        // Leaves exactly one bank in the table for the cheque dialog to offer.
        db->exec("DELETE FROM bank");
        db->exec("INSERT INTO bank (code, name, active) VALUES (1, 'ملي', 1)");
        DialogRecorder dialogs;
        Tpardakht &f = open(12301);
        // The first cheque dialog is answered by accepting cheque number 1001.
        dialogs.script({acceptCheque("1001")});
        enter(f.mab_ch, "400");
        leave(f.mab_ch);
        // Leaving the cheque-amount box opens the cheque dialog.
        QCOMPARE(dialogs.names(), QStringList{"Tchek"});
        pressKey(f.mab_naghd, Qt::Key_F1);
        QCOMPARE(dialogs.names(), (QStringList{"Tchek", "Tok"}));
        QCOMPARE(scalar("SELECT mab_check FROM d_pardakht"), 400);

        // Un-marks the events so the same visit can be settled a second time.
        db->exec("UPDATE d_Events SET recive = 0");
        dialogs.clear();
        Tpardakht &g = open(12301);
        enter(g.mab_ch, "400");
        // No scripted answer is left this time, so the dialog closes without a cheque.
        leave(g.mab_ch);  // the dialog, cancelled
        QCOMPARE(dialogs.names(), QStringList{"Tchek"});
        pressKey(g.mab_naghd, Qt::Key_F1);
        // Recording refuses the cheque amount that has no cheque, and the payment table still
        // holds only the first row.
        QCOMPARE(dialogs.last().text, casebill::kMsgBadValue);
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_pardakht"), 1);
        g.but_cancelClick();
    }

    // Esc closes the screen silently, writing nothing even though an amount was typed.
    void escCancels() {
        DialogRecorder dialogs;
        Tpardakht &f = open(12301);
        enter(f.mab_naghd, "900");
        pressKey(f.mab_naghd, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
        QCOMPARE(dialogs.count(), 0);
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_pardakht"), 0);
    }
};

CLINIC_TEST_MAIN(TestPardakht)
#include "tst_pardakht.moc"

// The case bill on screen: the treatment record's direct payment without showing
// the form, the confirmation, the exclusive amount boxes, the receipt, and the
// discounts dialog it opens.
#include "core/database/db.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "formtest.h"
#include "toolbarcheck.h"
#include "forms/cashier/Tchek.h"
#include "forms/shell/actiontable.h"
#include "forms/cashier/Tpar_kol.h"
#include "forms/reception/Tsearch_s.h"
#include "core/cashier/casebill.h"
#include "forms/cashier/Ttakhfif_par.h"
#include "forms/shell/Twarning.h"
#include "testmain.h"
#include "cashierforms.h"
#include "forms/cashier/Tpar_bimars.h"
#include "forms/shell/platformbox.h"

#include <QApplication>
#include <QDir>
#include <QScopeGuard>
#include <QTableView>
#include <QLineEdit>
#include <QPushButton>

class TestParKol : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> db;
    QTemporaryDir work;
    QString oldDir;

    qint64 scalar(const QString &sql) { return db::scalar(mastdata().Dent, sql).toLongLong(); }
    void settings(int cash, int fish, int preview) {
        Tmastdata &m = mastdata();
        m.cash = cash;
        m.cash_fish = fish;
        m.cash_PreviewFish = preview;
        m.cash_bon = 1;
        m.cash_check = 1;
    }

private slots:
    void initTestCase() {
        db = std::make_unique<FormTestDatabase>();
        db->exec("INSERT INTO bimar (pid_s, pid, name, family, Father) VALUES (123, 123, 'علي', 'رضايي', 'حسن')");
        db->exec("INSERT INTO register (RID, PID, L_DATE, bimar_kind, TARKHIS, INS_CODE) VALUES (123, 123, '03/05/07', 1, 0, 4)");
        db->exec("INSERT INTO d_register (RID, RID2, PID, L_date) VALUES (123, 12301, 123, '03/05/07')");
        db->exec("INSERT INTO d_Events (Rid, PID, Service, Sahmp, Mazad, Dcode) VALUES (12301, 123, 1001, 1000, 0, 7)");
        db->exec("INSERT INTO takhfif (Code, Name, active) VALUES (1, 'مديريت', 1), (2, 'قديمي', 0)");
        // Another patient: file 200, visit 20001 owing 500.
        db->exec("INSERT INTO bimar (pid_s, pid, name, family, Father) VALUES (200, 200, 'مريم', 'كريمي', 'رضا')");
        db->exec("INSERT INTO register (RID, PID, L_DATE, bimar_kind, TARKHIS, INS_CODE) VALUES (200, 200, '03/05/07', 1, 0, 0)");
        db->exec("INSERT INTO d_register (RID, RID2, PID, L_date) VALUES (200, 20001, 200, '03/05/07')");
        db->exec("INSERT INTO d_Events (Rid, PID, Service, Sahmp, Mazad, Dcode) VALUES (20001, 200, 1001, 500, 0, 7)");
        db->exec("INSERT INTO bank (code, name, active) VALUES (1, 'ملي', 1)");
        mastdata().OprName = "مريم";
        oldDir = QDir::currentPath();
        QVERIFY(QFile::copy(TEST_DATA_DIR "/../../../resources/fish.fr3", work.filePath("fish.fr3")));
        QDir::setCurrent(work.path());
    }
    void cleanupTestCase() { QDir::setCurrent(oldDir); }
    void init() { FormTest::init(); db->exec("DELETE FROM d_pardakht"), db->exec("DELETE FROM cash_fish_par"), db->exec("DELETE FROM d_takhfifb"); }
    void cleanup() {
        Tpar_kol &bill = par_kol();
        bill.But_closeClick();
        bill.hide();
        chek().ClearResult();
    }

    // The bill shown on a visit as a caller opens it (the caller writes sh_p first).
    Tpar_kol &shown(const QString &visit) {
        Tpar_kol &bill = par_kol();
        bill.sh_p->setText(visit);
        if (!showActive(&bill)) QTest::qFail("the bill is not shown", __FILE__, __LINE__);
        bill.FormShow();
        return bill;
    }
    static void enter(QLineEdit *w, const QString &text) {
        focusOn(w);
        w->selectAll();
        typeText(w, text);
    }
    // A payment is recorded only for the visit loaded and shown. A number typed in
    // the visit box since is loaded first (F2 in the box or after leaving it): an
    // unknown number empties the header and records nothing; another patient's
    // visit typed in the box is loaded and shown, and only the next press pays,
    // for that visit with its debt and file.
    void paymentOnlyForTheVisitShown_data() {
        QTest::addColumn<int>("cash");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("leaveFirst");
        QTest::newRow("unknown, F2 in the box") << 0 << "99901" << false;
        QTest::newRow("unknown, after leaving") << 0 << "99901" << true;
        QTest::newRow("unknown, cash desk") << 1 << "99901" << false;
        QTest::newRow("another patient's, F2 in the box") << 0 << "20001" << false;
        QTest::newRow("another patient's, cash desk") << 1 << "20001" << false;
    }
    void paymentOnlyForTheVisitShown() {
        QFETCH(int, cash);
        QFETCH(QString, typed);
        QFETCH(bool, leaveFirst);
        settings(cash, 0, 0);
        DialogRecorder dialogs;
        Tpar_kol &bill = shown("12301");
        QCOMPARE(bill.name->text(), QString("علي رضايي"));
        enter(bill.mab_naghd, "40");
        enter(bill.sh_p, typed);
        if (leaveFirst) leave(bill.sh_p);
        if (typed == "20001" && !cash) dialogs.script({DialogRecorder::click("But_yes")});
        pressKey(cash ? bill.mab_naghd : bill.sh_p, cash ? Qt::Key_F1 : Qt::Key_F2);
        if (typed == "20001") {
            QCOMPARE(scalar("SELECT COUNT(*) FROM d_pardakht"), 0);
            QCOMPARE(bill.name->text(), QString("مريم كريمي"));
            QCOMPARE(dialogs.count("Twarning"), 0);
            pressKey(cash ? bill.mab_naghd : bill.sh_p, cash ? Qt::Key_F1 : Qt::Key_F2);
        }
        if (typed == "99901") {
            QCOMPARE(dialogs.last().text, QString("براي اين بيمار اطلاعاتي ثبت نشده است"));
            QCOMPARE(dialogs.count("Twarning"), 0);
            QCOMPARE(scalar("SELECT COUNT(*) FROM d_pardakht"), 0);
            QCOMPARE(scalar("SELECT COUNT(*) FROM cash_fish_par"), 0);
            QCOMPARE(bill.name->text(), QString());
            QCOMPARE(bill.bedehi_kol->text(), QString("0"));
            QCOMPARE(bill.FileNo, 0);
        } else {
            QCOMPARE(scalar("SELECT COUNT(*) FROM d_pardakht"), 1);
            QCOMPARE(scalar("SELECT rid FROM d_pardakht"), 20001);
            QCOMPARE(scalar("SELECT bedehi FROM d_pardakht"), 500);
            if (cash) QCOMPARE(scalar("SELECT rid FROM cash_fish_par"), 200);
            else QCOMPARE(bill.name->text(), QString("مريم كريمي"));
        }
    }

    // A code of the payment that names no row is refused by the save, pressed in
    // its box: an account typed that no doctor has (the account's box has no check
    // of its own), a payment kind or the cheque's bank deleted by another
    // workstation after it was given. Nothing is written, the message is shown
    // (the focus on the box that holds the code), and the entry stays for a mend.
    void aCodeThatNamesNoRowIsRefused_data() {
        QTest::addColumn<int>("cash");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("gone");  // the table whose row 41 is deleted once given; empty: 77 typed
        QTest::newRow("account 77, F2") << 0 << "edtAcount" << "";
        QTest::newRow("account 77, cash desk") << 1 << "edtAcount" << "";
        QTest::newRow("payment kind deleted since") << 1 << "c_kind" << "d_kind_par";
        QTest::newRow("cheque's bank deleted since") << 0 << "mab_ch" << "bank";
    }
    void aCodeThatNamesNoRowIsRefused() {
        QFETCH(int, cash);
        QFETCH(QString, box);
        QFETCH(QString, gone);
        settings(cash, 0, 0);
        if (!gone.isEmpty()) db->exec(QString("INSERT INTO %1 (code, name, active) VALUES (41, 'چهل و يكم', 1)").arg(gone));
        auto restore = qScopeGuard([&] { par_kol().edtAcount->clear(); });
        DialogRecorder dialogs;
        Tpar_kol &bill = shown("12301");
        auto *b = control<QLineEdit>(&bill, box);
        // The cheque written in its window, of the bank given.
        const auto cheque = [](const QString &bank) {
            return DialogRecorder::then(
                [bank](QDialog &) {
                    Tchek &c = chek();
                    c.sereial->setText("SR-41");
                    c.sh_hesab->setText("55-1");
                    c.c_bank->setText(bank);
                    c.shobeh->setText("مركزي");
                    c.vajh->setText("كلينيك");
                    c.hesab->setText("رضايي");
                    c.AcceptClick();
                },
                DialogRecorder::accept());
        };
        if (box == "mab_ch") {
            dialogs.script({cheque("41")});
            enter(b, "500");
            leave(b);
            QVERIFY(chek().Holds("500"));
            focusOn(bill.mab_naghd);
        } else {
            enter(bill.mab_naghd, "500");
            enter(b, gone.isEmpty() ? "77" : "41");
        }
        if (!gone.isEmpty()) db->exec(QString("DELETE FROM %1 WHERE code = 41").arg(gone));
        dialogs.clear();
        if (!cash) dialogs.script({DialogRecorder::click("But_yes")});
        pressKey(QApplication::focusWidget(), cash ? Qt::Key_F1 : Qt::Key_F2);
        QCOMPARE(dialogs.last().name, QString("Terrore"));
        QCOMPARE(dialogs.last().text, QString("اين كد موجود نمي باشد."));
        QCOMPARE(dialogs.count("Terrore"), 1);
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_pardakht"), 0);
        QCOMPARE(scalar("SELECT COUNT(*) FROM cash_fish_par"), 0);
        QVERIFY(bill.isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(b));
        if (box != "mab_ch") QCOMPARE(b->text(), gone.isEmpty() ? QString("77") : QString("41"));
        QCOMPARE(bill.ReceivedAmount, 500);
        if (box != "mab_ch") return;

        // The cheque is given back: leaving its amount opens it again, the bank is
        // corrected there, and the payment is recorded with it.
        QVERIFY(!chek().Holds("500"));
        dialogs.clear();
        db->exec("INSERT INTO bank (code, name, active) VALUES (42, 'چهل و دوم', 1)");
        dialogs.script({cheque("42")});
        leave(b);
        QCOMPARE(dialogs.count("Tchek"), 1);
        QVERIFY(chek().Holds("500"));
        dialogs.clear();
        dialogs.script({DialogRecorder::click("But_yes")});
        focusOn(bill.mab_naghd);
        pressKey(bill.mab_naghd, Qt::Key_F2);
        QVERIFY2(scalar("SELECT COUNT(*) FROM d_pardakht") == 1, qPrintable(dialogs.names().join(',') + " " + dialogs.last().text));
        QCOMPARE(scalar("SELECT bank FROM d_pardakht"), 42);
    }

    // The pay button of the other mode is hidden and its key does nothing.
    void otherModesButtonHiddenAndInert_data() {
        QTest::addColumn<int>("cash");
        QTest::newRow("cash desk: no F2") << 1;
        QTest::newRow("direct: no F1") << 0;
    }
    void otherModesButtonHiddenAndInert() {
        QFETCH(int, cash);
        settings(cash, 0, 0);
        DialogRecorder dialogs;
        Tpar_kol &bill = shown("12301");
        const QString hidden = cash ? "but_par" : "but_cash", offered = cash ? "but_cash" : "but_par";
        QCoreApplication::processEvents();  // the toolbar lays its buttons out
        QVERIFY(!bill.ActionList1->button(hidden)->isVisible());
        QVERIFY(bill.ActionList1->button(offered)->isVisible());
        enter(bill.mab_naghd, "40");
        pressKey(bill.mab_naghd, cash ? Qt::Key_F2 : Qt::Key_F1);
        QCOMPARE(dialogs.count(), 0);
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_pardakht"), 0);
    }

    // Opened while the database is away: after the data module's message the bill
    // shows no visit, no patient, no totals, and F2 has nothing to record against.
    void failedLoadLeavesTheFormEmpty() {
        settings(0, 0, 0);
        DialogRecorder dialogs;
        shown("20001");
        Tpar_kol &bill = par_kol();
        bill.sh_p->setText("12301");
        mastdata().Dent.close();
        platform::guarded([&] { bill.FormShow(); });
        QVERIFY(mastdata().Dent.open());
        QCOMPARE(dialogs.names(), QStringList{"ErrorBox"});
        QCOMPARE(bill.sh_p->text(), QString());
        QCOMPARE(bill.name->text(), QString());
        QCOMPARE(bill.bedehi_kol->text(), QString("0"));
        QCOMPARE(bill.FileNo, 0);
        bill.mab_naghd->setText("40");
        pressKey(bill.mab_naghd, Qt::Key_F2);
        QCOMPARE(dialogs.last().text, Tpar_kol::kNotEnough);
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_pardakht"), 0);
    }

    // A cheque belongs to the one recording it was accepted for; the amount accepted
    // in the dialog is the amount received.
    void chequeBelongsToOneRecording() {
        settings(0, 0, 0);
        DialogRecorder dialogs;
        Tpar_kol &bill = shown("12301");
        // 300 typed, 500 accepted in the dialog: 500 received, 500 by cheque.
        dialogs.script({acceptCheque("SR-77", "500")});
        enter(bill.mab_ch, "300");
        leave(bill.mab_ch);
        QCOMPARE(dialogs.names(), QStringList{"Tchek"});
        QCOMPARE(bill.mab_ch->text(), QString("500"));
        QCOMPARE(bill.ReceivedAmount, 500);
        dialogs.script({DialogRecorder::click("But_yes")});
        pressKey(bill.mab_naghd, Qt::Key_F2);
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_pardakht"), 1);
        QCOMPARE(scalar("SELECT par_shodeh FROM d_pardakht"), 500);
        QCOMPARE(scalar("SELECT mab_check FROM d_pardakht"), 500);

        // The next cheque amount, F2 in its box: the save leaves the box first, which
        // asks for the cheque; none accepted, the payment is refused.
        dialogs.clear();
        dialogs.script({DialogRecorder::reject(), DialogRecorder::click("But_yes")});
        enter(bill.mab_ch, "450");
        pressKey(bill.mab_ch, Qt::Key_F2);
        QCOMPARE(dialogs.names(), (QStringList{"Tchek", "Twarning", "MessageBox"}));
        QCOMPARE(dialogs.shown()[2].text, casebill::kMsgBadValue);
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_pardakht"), 1);

        // The same amount as the last cheque asks for its cheque again.
        dialogs.clear();
        dialogs.script({acceptCheque("SR-78")});
        enter(bill.mab_ch, "500");
        leave(bill.mab_ch);
        QCOMPARE(dialogs.names(), QStringList{"Tchek"});
        dialogs.script({DialogRecorder::click("But_yes")});
        pressKey(bill.mab_naghd, Qt::Key_F2);
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_pardakht WHERE checkno = 'SR-78' AND mab_check = 500"), 1);
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_pardakht WHERE checkno = 'SR-77'"), 1);
    }

    // Another workstation holds the database: its own busy message, and what was
    // typed stays for the repeat.
    void busyDatabaseKeepsTheEntry() {
        if (db->postgres()) QSKIP("a write lock held across a whole database is the embedded database's");
        settings(0, 0, 0);
        Tpar_kol &bill = shown("12301");
        db::ConnectionParams other;
        other.sqliteFile = db->folder() + "/dent.db";
        {
            QSqlDatabase holder = db::open(other, "holder");
            DialogRecorder dialogs;
            enter(bill.mab_naghd, "40");
            {
                db::Transaction lock(holder);
                dialogs.script({DialogRecorder::click("But_yes")});
                pressKey(bill.mab_naghd, Qt::Key_F2);
            }
            QCOMPARE(dialogs.last().text, db::kBusyText);
            QCOMPARE(bill.mab_naghd->text(), QString("40"));
            QCOMPARE(scalar("SELECT COUNT(*) FROM d_pardakht"), 0);
            dialogs.script({DialogRecorder::click("But_yes")});
            pressKey(bill.mab_naghd, Qt::Key_F2);
            QCOMPARE(scalar("SELECT par_shodeh FROM d_pardakht"), 40);
            holder.close();
        }
        QSqlDatabase::removeDatabase("holder");
    }

    // An amount of 20 digits is out of range, not missing.
    void amountOfTwentyDigits() {
        settings(0, 0, 0);
        DialogRecorder dialogs;
        Tpar_kol &bill = shown("12301");
        enter(bill.mab_naghd, "12345678901234567890");
        dialogs.script({DialogRecorder::click("But_yes")});
        pressKey(bill.mab_naghd, Qt::Key_F2);
        QCOMPARE(dialogs.last().text, casebill::kMsgBadReceived);
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_pardakht"), 0);
    }

    // Enter in the payment kind goes on to the account; Down skips it.
    void paymentKindKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("next");
        QTest::newRow("Enter") << int(Qt::Key_Return) << "edtAcount";
        QTest::newRow("Down") << int(Qt::Key_Down) << "mab_naghd";
    }
    void paymentKindKeys() {
        QFETCH(int, key);
        QFETCH(QString, next);
        settings(0, 0, 0);
        Tpar_kol &bill = shown("12301");
        QCOMPARE(bill.n_kind->text().isEmpty(), false);
        focusOn(bill.c_kind);
        pressKey(bill.c_kind, key);
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
    }

    // The payments list shows its columns in its own order in both modes.
    void paymentsListColumns_data() {
        QTest::addColumn<int>("cash");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("direct") << 0
                                << QStringList{"پرداخت شده", "برگشت شده", "تاريخ",   "ساعت",    "شماره فيش", "ش فيش دريافتي",
                                               "مبلغ چك",    "مبلغ بن",   "مبلغ نقد", "اپراتور"};
        QTest::newRow("cash desk") << 1
                                   << QStringList{"پرداخت شده", "برگشت شده", "تاريخ", "ساعت", "شماره فيش", "ش فيش دريافتي",
                                                  "اپراتور"};
    }
    void paymentsListColumns() {
        QFETCH(int, cash);
        QFETCH(QStringList, titles);
        settings(cash, 0, 0);
        DialogRecorder dialogs;
        Tpar_kol &bill = shown("12301");
        QStringList seen;
        dialogs.script({DialogRecorder::then([&](QDialog &) { seen = shownTitles(par_bimars().DBGrid1); },
                                             DialogRecorder::reject())});
        bill.ToolButton1Click();
        QCOMPARE(dialogs.names(), QStringList{"Tpar_bimars"});
        QCOMPARE(seen, titles);
    }


    // The cheque dialog's and the discount dialog's text boxes take no more than
    // the columns they are written to.
    void chequeAndDiscountBoxesFitTheirColumns_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("width");
        QTest::newRow("serial") << "sereial" << 30;
        QTest::newRow("account") << "sh_hesab" << 30;
        QTest::newRow("branch") << "shobeh" << 50;
        QTest::newRow("payee") << "vajh" << 50;
        QTest::newRow("holder") << "hesab" << 50;
        QTest::newRow("discount remark") << "E_tozih" << 100;
    }
    void chequeAndDiscountBoxesFitTheirColumns() {
        QFETCH(QString, box);
        QFETCH(int, width);
        QWidget *form = box == "E_tozih" ? static_cast<QWidget *>(&takhfif_par()) : static_cast<QWidget *>(&chek());
        auto *e = form->findChild<QLineEdit *>(box);
        QVERIFY(e);
        e->setText(QString(width + 20, QChar(0x0628)));
        QCOMPARE(e->text().size(), width);
    }

    // Esc on the cheque dialog cancels as "انصراف" does: the dialog closes, the
    // accepted result and the boxes are emptied.
    void escCancelsTheChequeDialog() {
        Tchek &c = chek();
        c.Serial = "SR-1";
        c.mab_chek->setText("700");
        QVERIFY(showActive(&c));
        focusOn(c.sereial);
        typeText(c.sereial, "SR-2");
        pressKey(c.sereial, Qt::Key_Escape);
        QVERIFY(!c.isVisible());
        QCOMPARE(c.Serial, QString());
        QCOMPARE(c.sereial->text(), QString());
        QCOMPARE(c.mab_chek->text(), QString("700"));
    }

    // The form is wide enough for its toolbar: every button in view.
    void everyToolbarButtonInView() {
        Tpar_kol &bill = par_kol();
        bill.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bill));
        QVERIFY(toolbarFits(&bill, bill.ActionList1->toolbar()));
        bill.hide();
    }


    // A visit switched after an event was picked forgets the pick: its row, the amount
    // and the kind it filled in; the next payment stores nothing of it.
    void aSwitchedVisitForgetsThePick() {
        settings(0, 0, 0);
        DialogRecorder dialogs;
        Tpar_kol &bill = shown("12301");
        dialogs.script({DialogRecorder::then([](QDialog &) { pressKey(search_s().DBGrid_dar, Qt::Key_Return); },
                                             [](QDialog &d) { return d.result(); })});
        focusOn(bill.Sh_row);
        pressKey(bill.Sh_row, Qt::Key_PageDown);
        QVERIFY(bill.Sh_row->text() != "0");
        QCOMPARE(bill.mab_naghd->text(), QString("1000"));
        QCOMPARE(bill.c_kind->text(), QString("3"));
        enter(bill.sh_p, "20001");
        leave(bill.sh_p);
        QCOMPARE(bill.name->text(), QString("مريم كريمي"));
        QCOMPARE(bill.Sh_row->text(), QString("0"));
        QCOMPARE(bill.mab_naghd->text(), QString("0"));
        QCOMPARE(bill.c_kind->text(), QString("1"));
        dialogs.script({DialogRecorder::click("But_yes")});
        pressKey(bill.sh_p, Qt::Key_F2);
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_pardakht"), 0);
    }

    // A payment the database refuses is reported in the database's words, not as a
    // value the user typed wrong; nothing is stored.
    void aDatabaseRefusalIsShownAsTheDatabases() {
        settings(0, 0, 0);
        const bool pg = db->postgres();
        if (pg) {
            db->exec("CREATE FUNCTION pay_fault() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'payment refused'; END $$ "
                     "LANGUAGE plpgsql");
            db->exec("CREATE TRIGGER pay_fault BEFORE INSERT ON d_pardakht FOR EACH ROW EXECUTE FUNCTION pay_fault()");
        } else {
            db->exec("CREATE TRIGGER pay_fault BEFORE INSERT ON d_pardakht BEGIN SELECT RAISE(ABORT, 'payment refused'); END");
        }
        const auto dropFault = qScopeGuard([&] {
            db->exec(pg ? "DROP TRIGGER pay_fault ON d_pardakht" : "DROP TRIGGER pay_fault");
            if (pg) db->exec("DROP FUNCTION pay_fault()");
        });
        DialogRecorder dialogs;
        Tpar_kol &bill = shown("12301");
        enter(bill.mab_naghd, "40");
        dialogs.clear();
        dialogs.script({DialogRecorder::click("But_yes")});
        pressKey(bill.mab_naghd, Qt::Key_F2);
        QCOMPARE(dialogs.names(), (QStringList{"Twarning", "MessageBox"}));
        QVERIFY2(dialogs.last().text.contains("payment refused"), qPrintable(dialogs.last().text));
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_pardakht"), 0);
        QCOMPARE(bill.mab_naghd->text(), QString("40"));  // what was typed stays for the repeat
    }

    void directPathPaysWithoutShowing_data() {
        QTest::addColumn<int>("cash");
        QTest::newRow("direct mode") << 0;
        QTest::newRow("cash desk") << 1;
    }
    void directPathPaysWithoutShowing() {
        QFETCH(int, cash);
        settings(cash, 0, 0);
        DialogRecorder dialogs;
        Tpar_kol &bill = par_kol();
        QVERIFY(!bill.isVisible());
        bill.DirectPayment = {.active = true, .patientName = "علي رضايي", .ServiceCode = 1001, .SavedDoctorCode = 7,
                              .SavedEventRow = 1, .InsurerCode = 9};
        bill.mab_naghd->setText("600");
        bill.sh_p->setText("12301");
        bill.FileNo = 123;
        bill.c_kind->setText("2");
        cash == 1 ? bill.but_cashClick() : bill.but_parClick();
        bill.DirectPayment.active = false;
        QCOMPARE(dialogs.names(), QStringList{});  // no question, no notice
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_pardakht"), 1);
        QCOMPARE(scalar("SELECT code_service FROM d_pardakht"), 1001);
        QCOMPARE(scalar("SELECT row_event FROM d_pardakht"), 1);
        QCOMPARE(scalar("SELECT c_kind FROM d_pardakht"), 2);
        QCOMPARE(scalar("SELECT COUNT(*) FROM cash_fish_par"), cash);
        if (cash == 1) {
            QCOMPARE(scalar("SELECT doctor FROM cash_fish_par"), 7);
            QCOMPARE(scalar("SELECT bimeh FROM cash_fish_par"), 9);
            QCOMPARE(bill.sh_p->text(), QString());  // sent: the bill is emptied
        } else {
            QCOMPARE(bill.par_koli->text(), QString("600"));  // reloaded after the payment
            QCOMPARE(bill.bedehi_kol->text(), QString("400"));
            QCOMPARE(bill.mab_naghd->text(), QString("0"));
        }
    }

    void notEnoughInformation() {
        settings(1, 0, 0);
        DialogRecorder dialogs;
        Tpar_kol &bill = par_kol();
        bill.sh_p->setText("12301");
        bill.mab_naghd->setText("0");
        bill.DirectPayment.active = true;
        bill.but_cashClick();  // the treatment record's path stays silent in cash-desk mode
        bill.DirectPayment.active = false;
        QCOMPARE(dialogs.count(), 0);
        bill.but_cashClick();
        QCOMPARE(dialogs.names(), QStringList{"Terrore"});
        QCOMPARE(dialogs.last().text, Tpar_kol::kNotEnough);
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_pardakht"), 0);
    }

    void confirmationDecides_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("rows");
        QTest::newRow("yes") << "But_yes" << 1;
        QTest::newRow("no") << "But_no" << 0;
    }
    void confirmationDecides() {
        QFETCH(QString, answer);
        QFETCH(int, rows);
        settings(0, 0, 0);
        DialogRecorder dialogs;
        Tpar_kol &bill = par_kol();
        bill.sh_p->setText("12301");
        QVERIFY(showActive(&bill));
        bill.FormShow();
        QCOMPARE(bill.bedehi_kol->text(), QString("1000"));
        QCOMPARE(bill.name->text(), QString("علي رضايي"));
        typeText(bill.mab_naghd, "250");
        dialogs.script({DialogRecorder::click(answer)});
        pressKey(bill.mab_naghd, Qt::Key_F2);
        QCOMPARE(dialogs.names(), QStringList{"Twarning"});
        QCOMPARE(dialogs.last().text, QString("آيا از پرداخت اطمينان داريد؟"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_pardakht"), rows);
        QCOMPARE(bill.bedehi_kol->text(), rows ? QString("750") : QString("1000"));
        bill.But_closeClick();
    }

    void amountsExcludeEachOther() {
        settings(0, 0, 0);
        Tpar_kol &bill = par_kol();
        bill.mab_naghd->setText("300");
        bill.mab_bon->setText("20");
        QCOMPARE(bill.ReceivedAmount, 320);
        bill.barghast->setText("100");
        QCOMPARE(bill.mab_naghd->text(), QString("0"));
        QCOMPARE(bill.mab_bon->text(), QString("0"));
        QCOMPARE(bill.RefundAmount, 100);
        QCOMPARE(bill.ReceivedAmount, 0);
        bill.mab_naghd->setText("5");
        QCOMPARE(bill.barghast->text(), QString("0"));
        QCOMPARE(bill.RefundAmount, 0);
        QCOMPARE(bill.ReceivedAmount, 5);
        bill.but_enserafClick();
    }

    void receiptPreviewed() {
        settings(0, 1, 1);
        mastdata().n_clinic = "O'Neil";
        DialogRecorder dialogs;
        dialogs.script({DialogRecorder::reject()});
        Tpar_kol &bill = par_kol();
        bill.sh_p->setText("12301");
        bill.FileNo = 123;
        QVERIFY(bill.LoadPatient("12301"));
        bill.mab_naghd->setText("500");
        bill.but_parClick();  // cash_fish 1: no question
        QCOMPARE(dialogs.names(), QStringList{"PrintPreview"});
        const QString text = print::toText(bill.LastReceipt);
        QVERIFY2(text.contains("O'Neil"), qPrintable(text));
        QVERIFY(text.contains(QString("مبلغ | ( | دريافتي | ): | 500")));
        QVERIFY(text.contains(QString("نام بيمار: | علي رضايي")));
        QVERIFY(text.contains(QString("شماره فيش: | %1").arg(scalar("SELECT MAX(row) FROM d_pardakht"))));
    }

    void failedPrintKeepsThePayment() {
        settings(0, 1, 0);  // straight to the printer: there is none here
        DialogRecorder dialogs;
        Tpar_kol &bill = par_kol();
        bill.sh_p->setText("12301");
        bill.FormShow();  // the bill shows the visit before a key acts on it
        bill.FileNo = 123;
        bill.mab_naghd->setText("500");
        bill.but_parClick();
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_pardakht"), 1);
        QVERIFY(dialogs.count() >= 1);
        const qint64 receipt = scalar("SELECT MAX(row) FROM d_pardakht");
        QVERIFY2(dialogs.last().text.contains(QString::number(receipt)), qPrintable(dialogs.last().text));
        QVERIFY(dialogs.last().text.contains(QString("ثبت شد ولي چاپ نشد")));
        QVERIFY(!dialogs.last().text.contains(QString("مقدار وارد شده صحيح نيست")));
    }

    void malformedTemplateIsNamed() {
        settings(0, 1, 1);
        QFile f(work.filePath("fish.fr3"));
        QVERIFY(f.rename(work.filePath("good.fr3")));
        QFile bad(work.filePath("fish.fr3"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("object frxReport1: TfrxReport");
        bad.close();
        DialogRecorder dialogs;
        Tpar_kol &bill = par_kol();
        bill.sh_p->setText("12301");
        bill.FormShow();  // the bill shows the visit before a key acts on it
        bill.FileNo = 123;
        bill.mab_naghd->setText("500");
        bill.but_parClick();
        QFile::remove(work.filePath("fish.fr3"));
        QVERIFY(QFile::rename(work.filePath("good.fr3"), work.filePath("fish.fr3")));
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_pardakht"), 1);
        QCOMPARE(dialogs.count("PrintPreview"), 0);
        QVERIFY(dialogs.shown().first().text.contains("fish.fr3"));
    }

    // A discount box without a whole number stops the save with the platform's
    // conversion error naming the text; nothing is written, the text stays.
    void discountWithoutANumberIsRefusedInPersian_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::newRow("amount with a letter") << "Edit103" << "5a0";
        QTest::newRow("amount with a separator") << "Edit103" << "1,500";
        QTest::newRow("doctor code with a letter") << "c_doctor" << "7x";
    }
    void discountWithoutANumberIsRefusedInPersian() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        settings(0, 0, 0);
        DialogRecorder dialogs;
        Ttakhfif_par &t = takhfif_par();
        QString kept;
        dialogs.script({DialogRecorder::then(
                            [&](QDialog &) {
                                t.NewClick();
                                t.Edit100->setText("1");
                                t.Edit103->setText("500");
                                control<QLineEdit>(&t, box)->setText(typed);
                                t.ActionList1->trigger("SaveClick");
                                kept = control<QLineEdit>(&t, box)->text();
                                control<QLineEdit>(&t, box)->clear();
                                t.CancelClick();
                            },
                            DialogRecorder::reject())});
        Tpar_kol &bill = par_kol();
        bill.sh_p->setText("12301");
        bill.FormShow();  // the bill shows the visit before a key acts on it
        bill.TAKHFIFClick();
        QCOMPARE(dialogs.names(), (QStringList{"Ttakhfif_par", "ErrorBox"}));
        QCOMPARE(dialogs.last().text, QString("مقدار وارد شده صحيح نيست: \u2068'%1'\u2069").arg(typed));
        QCOMPARE(kept, typed);
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_takhfifb"), 0);
        bill.sh_p->clear();
    }

    void discountsAddEditDeleteByZero() {
        settings(0, 0, 0);
        DialogRecorder dialogs;
        Ttakhfif_par &t = takhfif_par();
        dialogs.script({DialogRecorder::then(
                            [&](QDialog &) {
                                QCOMPARE(t.Edit1->text(), QString("0"));
                                // A save without F2 on an empty list adds the first row.
                                t.Edit100->setText("1");
                                t.Edit103->setText("500");
                                t.SaveClick();
                                QCOMPARE(t.Edit1->text(), QString("500"));
                                // An inactive source turns into 0 and a save then does nothing.
                                t.NewClick();
                                t.Edit100->setText("2");
                                t.Edit100Exit();
                                t.Edit103->setText("70");
                                t.SaveClick();
                                QCOMPARE(t.Edit100->text(), QString("0"));
                                // A new row, then the cursor's row changed.
                                t.NewClick();
                                t.Edit100->setText("1");
                                t.Edit103->setText("200");
                                t.SaveClick();
                                QCOMPARE(t.Edit1->text(), QString("700"));
                                t.Edit103->setText("250");
                                t.SaveClick();
                                QCOMPARE(t.Edit1->text(), QString("750"));
                                // Amount 0 in mode new deletes nothing; with no mode it deletes the row.
                                t.NewClick();
                                t.Edit100->setText("1");
                                t.SaveClick();
                                QCOMPARE(t.Edit1->text(), QString("750"));
                                t.CopyRow();
                                t.Edit103->setText("0");
                                t.SaveClick();
                                QCOMPARE(t.Edit1->text(), QString("500"));
                            },
                            DialogRecorder::reject())});
        Tpar_kol &bill = par_kol();
        bill.sh_p->setText("12301");
        bill.FormShow();  // the bill shows the visit before a key acts on it
        bill.TAKHFIFClick();
        QCOMPARE(dialogs.names(), QStringList{"Ttakhfif_par"});
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_takhfifb WHERE rid = 12301 AND c_doc = 0"), 1);
        QCOMPARE(bill.takhfif_kol->text(), QString("500"));
        bill.sh_p->clear();
        dialogs.clear();
        bill.TAKHFIFClick();
        QCOMPARE(dialogs.last().text, QString("شماره پرونده دندانپزشكي وارد نشده"));
    }
};

CLINIC_TEST_MAIN(TestParKol)
#include "tst_par_kol.moc"

// Laboratory orders on screen: the order dialog's checks with the focus on the box,
// a new order from the list of a visit, a discharged visit, the date window,
// delete and pay.
#include "core/database/db.h"
#include "core/shell/numbers.h"
#include "core/database/dataset.h"
#include "core/shell/mastdata.h"
#include "core/treatment/laborders.h"
#include "dialogs.h"
#include "forms/cashier/Tpar_kol.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/maskedit.h"
#include "forms/treatment/TMAIN_LAB.h"
#include "forms/treatment/Tlab_new.h"
#include "formtest.h"
#include "testmain.h"
#include "workstations.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

class TestLab : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> db;

    // Reads through mastdata().Dent, the connection the forms use, and converts the result with
    // toLongLong, so a NULL value reads as 0.
    qint64 scalar(const QString &sql) { return db::scalar(mastdata().Dent, sql).toLongLong(); }
    // Each of the four boxes is set to its fixed value when it is named in boxes and emptied
    // otherwise, so the list alone decides which boxes the save checks see filled. 12301 is the
    // open visit's RID2, 3 the laboratory, 1001 the service and 7 the doctor, all inserted in
    // initTestCase.
    void fill(Tlab_new &f, const QStringList &boxes) {
        const QStringList names{"sh_p", "c_lab", "c_gehat", "c_doctor"};
        const QStringList values{"12301", "3", "1001", "7"};
        for (int i = 0; i < names.size(); ++i)
            control<QLineEdit>(&f, names[i])->setText(boxes.contains(names[i]) ? values[i] : QString());
    }

private slots:
    void initTestCase() {
        db = std::make_unique<FormTestDatabase>();
        // Patient 123 has an open visit (TARKHIS 0) and patient 200 a discharged one (TARKHIS 1).
        // The forms take the d_register RID2 numbers, 12301 and 20001, as visit numbers.
        db->exec("INSERT INTO bimar (pid_s, pid, name, family, Father) VALUES (123, 123, 'علي', 'رضايي', 'حسن'), "
                 "(200, 200, 'سارا', 'كريمي', NULL)");
        db->exec("INSERT INTO register (RID, PID, L_DATE, bimar_kind, TARKHIS) VALUES (123, 123, '03/05/01', 1, 0), "
                 "(200, 200, '03/05/01', 1, 1)");
        db->exec("INSERT INTO d_register (RID, RID2, PID, L_date) VALUES (123, 12301, 123, '03/05/01'), "
                 "(200, 20001, 200, '03/05/01')");
        db->exec("INSERT INTO d_lab_company (code, name, Active) VALUES (3, 'لابراتوار الف', 1)");
        db->exec("INSERT INTO doctors (code, name, active) VALUES (7, 'دكتر الف', 1)");
        db->exec("INSERT INTO Tservices (code, name, Tgroup_S, active) VALUES (5701, 'دندانپزشكي', 57, 1)");
        // Service 1001 belongs to group 5701, and 1001 is the value typed into c_gehat.
        db->exec("INSERT INTO Services (code, name, Tcode, active) VALUES (1001, 'روكش', 5701, 1)");
        mastdata().OprCode = 11;
    }
    void init() {
        FormTest::init();
        // Orders and charge events are emptied before every test so that each count starts at
        // zero. The patients, visits and lookup rows from initTestCase stay.
        db->exec("DELETE FROM d_lab");
        db->exec("DELETE FROM d_Events");
    }

    void saveChecksInOrder_data() {
        QTest::addColumn<QStringList>("filled");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Only the first empty box in the order sh_p, c_lab, c_gehat, c_doctor is reported. "visit
        // only" leaves three boxes empty, yet only the laboratory message appears. The leading
        // space in that message is part of the expected text.
        QTest::newRow("nothing") << QStringList{} << "شماره پرونده وارد نشده است" << "sh_p";
        QTest::newRow("visit only") << QStringList{"sh_p"} << " لابراتوار وارد نشده است" << "c_lab";
        QTest::newRow("no purpose") << QStringList{"sh_p", "c_lab", "c_doctor"} << "جهت وارد نشده است" << "c_gehat";
        QTest::newRow("no doctor") << QStringList{"sh_p", "c_lab", "c_gehat"} << "سفارش دهنده وارد نشده است" << "c_doctor";
    }
    void saveChecksInOrder() {
        QFETCH(QStringList, filled);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        DialogRecorder dialogs;
        MAIN_LAB().EntryMode = "new";
        Tlab_new &f = lab_new();
        QVERIFY(showActive(&f));
        fill(f, filled);
        // Dialogs raised while showing and filling the form are dropped, so only what the save
        // raises is compared.
        dialogs.clear();
        // trigger reports true here because the save key is enabled. In
        // dischargedVisitBlocksOrders it reports false on the disabled key.
        QVERIFY(f.ActionList1->trigger("but_SAVEClick"));
        QCOMPARE(dialogs.names(), QStringList{"Terrore"});
        QCOMPARE(dialogs.last().text, message);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        // A refused save writes neither an order nor a charge event.
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_lab"), 0);
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_Events"), 0);
        f.hide();
    }

    void newOrderFromTheListOfAVisit() {
        DialogRecorder dialogs;
        TMAIN_LAB &list = MAIN_LAB();
        QVERIFY(showActive(&list));
        list.sh_p->setText("12301");
        focusOn(list.sh_p);
        // Enter in the visit box loads visit 12301 into the header: the patient's name and the
        // under-treatment status.
        pressKey(list.sh_p, Qt::Key_Return);
        QCOMPARE(list.name->text(), "علي رضايي");
        QCOMPARE(list.L_STATUSE->text(), "*تحت درمان*");
        // The first dialog shown is handled once it is visible: the lambda fills and saves it,
        // then the dialog is rejected to close it.
        dialogs.script({DialogRecorder::visible(DialogRecorder::then(
            [](QDialog &d) {
                // The cast relies on the first dialog being the new-order dialog, which the names
                // check after the trigger confirms.
                auto &f = static_cast<Tlab_new &>(d);
                QCOMPARE(f.sh_p->text(), "12301");
                QCOMPARE(f.name->text(), "علي رضايي");
                QCOMPARE(f.tedad->text(), "1");
                f.c_lab->setText("3");
                // Typing the laboratory code fills its name from d_lab_company: code 3 gives the
                // row inserted in initTestCase.
                QCOMPARE(f.n_lab->text(), "لابراتوار الف");
                f.c_gehat->setText("1001");
                f.c_doctor->setText("7");
                f.dar_bimar->setText("5000");
                f.par_lab->setText("3000");
                f.ActionList1->trigger("but_SAVEClick");
            },
            DialogRecorder::reject()))});
        list.ActionList1->trigger("but_newClick");
        QCOMPARE(dialogs.names(), QStringList{"Tlab_new"});
        // Once the dialog has closed, the list's EntryMode is back to empty.
        QCOMPARE(list.EntryMode, QString());
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_lab"), 1);
        // The order refers to its charge event through row_event, which equals the event's row.
        QCOMPARE(scalar("SELECT row_event FROM d_lab"), scalar("SELECT row FROM d_Events"));
        // The event takes the patient's amount, 5000 from dar_bimar, not the laboratory's cost of
        // 3000.
        QCOMPARE(scalar("SELECT Sahmp FROM d_Events"), 5000);
        QCOMPARE(scalar("SELECT PID FROM d_Events"), 123);
        QCOMPARE(mastdata().ADOT_Lab->recordCount(), 1);  // the list read again

        // Pay: the case bill opens on the order's visit.
        dialogs.script({DialogRecorder::reject()});
        // The bill dialog is rejected at once. Its visit box is then read through par_kol().
        list.ActionList1->trigger("But_PARClick");
        QCOMPARE(dialogs.last().name, "Tpar_kol");
        QCOMPARE(par_kol().sh_p->text(), "12301");

        // Delete after yes: the order goes, its charge stays.
        dialogs.script({DialogRecorder::click("But_yes"), DialogRecorder::accept()});
        // Two scripted answers: But_yes on the confirmation, then accept on the message that
        // follows.
        list.ActionList1->trigger("but_deleteClick");
        QCOMPARE(dialogs.last().text, "اطلاعات حذف شد");
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_lab"), 0);
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_Events"), 1);
        list.hide();
    }

    // A delete acts on the order as the list showed it: one another workstation deleted
    // meanwhile, and perhaps replaced by a new order under its code, is not deleted.
    void deleteOfAnOrderGoneOrReplaced_data() { meanwhileCases(); }
    void deleteOfAnOrderGoneOrReplaced() {
        QFETCH(bool, replaced);
        // Two orders on visit 12301 with dar_bimar 100, so that the list has a neighbour, code 1,
        // which the delete must leave alone.
        for (int code : {1, 2})
            db->exec("INSERT INTO d_lab (code, row_event, rid, c_kind_lab, c_gehat, c_doc, dar_bimar, par_lab, date_sef) "
                     "VALUES (:c, 0, 12301, 3, 1001, 7, 100, 0, '03/05/01')",
                     {{"c", code}});
        DialogRecorder dialogs;
        TMAIN_LAB &list = MAIN_LAB();
        QVERIFY(showActive(&list));
        QVERIFY(list.LoadPatient("12301"));
        DataSet &lab = *mastdata().ADOT_Lab;
        // The list's current record is moved to code 2, the order the delete will act on.
        QVERIFY(lab.locate("code", 2));
        // Row 2 changes under the loaded list. When replaced, it comes back under code 2 with
        // dar_bimar 900 and date 03/05/02 instead of 100 and 03/05/01.
        replaceMeanwhile(db->database(), "d_lab", "code", 2,
                         replaced ? QVariantMap{{"row_event", 0}, {"rid", 12301}, {"c_kind_lab", 3}, {"c_gehat", 1001},
                                                {"c_doc", 7}, {"dar_bimar", 900}, {"par_lab", 0}, {"date_sef", "03/05/02"}}
                                  : QVariantMap());
        dialogs.script({DialogRecorder::click("But_yes"), DialogRecorder::accept()});
        list.ActionList1->trigger("but_deleteClick");
        // A new order under the code is told by its values: the order shown has changed.
        QCOMPARE(dialogs.last().text, replaced ? db::kRowChangedText : db::kRowGoneText);
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_lab WHERE code = 1"), 1);
        // A replacing order with dar_bimar 900 survives the delete. Without a replacement, no code
        // 2 row exists at all.
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_lab WHERE code = 2 AND dar_bimar = 900"), replaced ? 1 : 0);
        list.hide();
    }

    void dischargedVisitBlocksOrders() {
        DialogRecorder dialogs;
        TMAIN_LAB &list = MAIN_LAB();
        QVERIFY(showActive(&list));
        QVERIFY(list.LoadPatient("20001"));
        QCOMPARE(list.L_STATUSE->text(), "*اتمام دوره درمان*");
        // A discharged visit disables only the new key here; searching stays available.
        QVERIFY(!list.ActionList1->button("but_new")->isEnabled());
        QVERIFY(list.ActionList1->button("but_search")->isEnabled());
        list.hide();

        MAIN_LAB().EntryMode = "new";
        Tlab_new &f = lab_new();
        QVERIFY(showActive(&f));
        fill(f, {"sh_p", "c_lab", "c_gehat", "c_doctor"});
        // fill put 12301 into the visit box, so it is overwritten with the discharged visit before
        // that visit is loaded.
        f.sh_p->setText("20001");
        QVERIFY(f.LoadPatient("20001"));
        QVERIFY(!f.ActionList1->trigger("but_SAVEClick"));  // F3 tests its button
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_lab"), 0);
        f.hide();
    }

    // The dialog opened on an open visit, then the number of an ended visit typed into
    // the visit box and F3 pressed there: the ended visit is loaded and shown, its save
    // key disabled, and nothing is written.
    void anEndedVisitTypedThenSavedIsRefused_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("new order") << "new";
        QTest::newRow("edited order") << "edit";
    }
    void anEndedVisitTypedThenSavedIsRefused() {
        QFETCH(QString, mode);
        // One order already exists on the open visit, so the edit row has a record to act on and
        // any change to it would show in rid or dar_bimar.
        db->exec("INSERT INTO d_lab (code, row_event, rid, c_kind_lab, c_gehat, c_doc, dar_bimar) "
                 "VALUES (1, 0, 12301, 3, 1001, 7, 100)");
        TMAIN_LAB &list = MAIN_LAB();
        QVERIFY(list.LoadPatient("12301"));
        QCOMPARE(mastdata().ADOT_Lab->recordCount(), 1);
        list.EntryMode = mode;
        Tlab_new &f = lab_new();
        f.sh_p->setText("12301");
        QVERIFY(showActive(&f));
        // The save key starts enabled because the dialog opened on open visit 12301.
        QVERIFY(f.ActionList1->button("but_SAVE")->isEnabled());
        fill(f, {"c_lab", "c_gehat", "c_doctor"});
        focusOn(f.sh_p);
        f.sh_p->setText("20001");
        // Large amounts are typed so that any write would show up as a changed dar_bimar or as a
        // new event.
        f.dar_bimar->setText("500000");
        f.par_lab->setText("500000");
        DialogRecorder dialogs;
        // The first F3 only loads the typed ended visit, with no dialog. The second F3 then meets
        // a disabled save key and does nothing.
        pressKey(f.sh_p, Qt::Key_F3);
        QCOMPARE(dialogs.names(), QStringList{});
        QCOMPARE(f.name->text(), QString("سارا كريمي"));
        QVERIFY(!f.ActionList1->button("but_SAVE")->isEnabled());
        pressKey(f.sh_p, Qt::Key_F3);
        QCOMPARE(dialogs.names(), QStringList{});
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_lab"), 1);
        QCOMPARE(scalar("SELECT rid FROM d_lab"), 12301);
        QCOMPARE(scalar("SELECT dar_bimar FROM d_lab"), 100);
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_Events"), 0);
        f.hide();
        // EntryMode is reset so that the next test does not start in this mode.
        list.EntryMode.clear();
    }

    // A box that holds no whole number stops the save with the platform's conversion
    // error naming the text; nothing is written and the typed text stays in its box.
    void aBoxWithoutANumberIsRefusedInPersian_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        // Each typed text fails as a whole number: a letter inside, a thousands separator, a
        // trailing letter, a decimal point.
        QTest::newRow("patient's amount") << "dar_bimar" << "5a00";
        QTest::newRow("laboratory's cost") << "par_lab" << "3,000";
        QTest::newRow("count") << "tedad" << "2x";
        QTest::newRow("decimal amount") << "dar_bimar" << "12.5";
    }
    void aBoxWithoutANumberIsRefusedInPersian() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        MAIN_LAB().EntryMode = "new";
        Tlab_new &f = lab_new();
        f.sh_p->setText("12301");
        QVERIFY(showActive(&f));
        QVERIFY(f.ActionList1->button("but_SAVE")->isEnabled());
        fill(f, {"sh_p", "c_lab", "c_gehat", "c_doctor"});
        f.dar_bimar->setText("5000");
        f.par_lab->setText("3000");
        // Every other box holds a valid value, so only the box under test can stop the save.
        f.tedad->setText("1");
        control<QLineEdit>(&f, box)->setText(typed);
        DialogRecorder dialogs;
        QVERIFY(f.ActionList1->trigger("but_SAVEClick"));
        QCOMPARE(dialogs.names(), QStringList{"ErrorBox"});
        // The typed text is quoted and wrapped in the Unicode isolate marks U+2068 and U+2069, so
        // left-to-right input shows intact inside the right-to-left message.
        QCOMPARE(dialogs.last().text, QString("مقدار وارد شده صحيح نيست: \u2068'%1'\u2069").arg(typed));
        QCOMPARE(control<QLineEdit>(&f, box)->text(), typed);
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_lab"), 0);
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_Events"), 0);
        f.hide();
        MAIN_LAB().EntryMode.clear();
    }

    // Each amount box takes an amount's eleven digits, exact in every column it is
    // written to (the patient's amount also prices the charge event, real columns):
    // the largest amount is stored as typed, one digit more is refused with the
    // conversion message and nothing is stored.
    void largestAmountsAreStoredExactly_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("stored");
        // The patient's amount is checked in all three columns it reaches: the event's Sahmp and
        // NTarefeh and the order's dar_bimar.
        QTest::newRow("patient's amount") << "dar_bimar" << "SELECT Sahmp FROM d_Events";
        QTest::newRow("patient's amount, event tariff") << "dar_bimar" << "SELECT NTarefeh FROM d_Events";
        QTest::newRow("patient's amount, order") << "dar_bimar" << "SELECT dar_bimar FROM d_lab";
        QTest::newRow("laboratory's cost") << "par_lab" << "SELECT par_lab FROM d_lab";
    }
    void largestAmountsAreStoredExactly() {
        QFETCH(QString, box);
        QFETCH(QString, stored);
        MAIN_LAB().EntryMode = "new";
        Tlab_new &f = lab_new();
        f.sh_p->setText("12301");
        QVERIFY(showActive(&f));
        fill(f, {"sh_p", "c_lab", "c_gehat", "c_doctor"});
        // Both amount boxes start at 0, so the box not under test never stops the save.
        f.dar_bimar->setText("0");
        f.par_lab->setText("0");
        auto *e = control<QLineEdit>(&f, box);
        focusOn(e);
        // Selecting all makes the typing replace the box's text instead of appending to it.
        e->selectAll();
        // Twelve nines is one digit over the eleven-digit limit.
        typeText(e, QString(12, '9'));
        DialogRecorder dialogs;
        QVERIFY(f.ActionList1->trigger("but_SAVEClick"));
        QCOMPARE(dialogs.last().text, numbers::conversionMessage(QString(12, '9')));
        // db::scalar is read directly because scalar() would turn NULL into 0 and could not tell
        // "nothing stored" apart from a stored 0.
        QVERIFY(db::scalar(mastdata().Dent, stored).isNull());
        e->selectAll();
        typeText(e, QString(11, '9'));
        // The same dialog saves again after the refusal. Eleven nines, 99999999999, must come back
        // digit for digit, so it is compared as text.
        QVERIFY(f.ActionList1->trigger("but_SAVEClick"));
        QCOMPARE(db::scalar(mastdata().Dent, stored).toString(), QString(11, '9'));
        f.hide();
        MAIN_LAB().EntryMode.clear();
    }

    void dateWindowShowsEveryVisit() {
        // Codes 1 and 3 are on visit 12301, dated 03/05/01 and 03/05/05. Code 2 is on visit 20001,
        // dated 03/05/03.
        db->exec("INSERT INTO d_lab (code, rid, date_sef) VALUES (1, 12301, '03/05/01'), (2, 20001, '03/05/03'), "
                 "(3, 12301, '03/05/05')");
        DialogRecorder dialogs;
        TMAIN_LAB &list = MAIN_LAB();
        QVERIFY(showActive(&list));
        focusOn(list.az_date);  // the date boxes used, as a user reaches them
        // With no visit loaded, the list shows all three orders.
        QCOMPARE(mastdata().ADOT_Lab->recordCount(), 3);
        QVERIFY(list.LoadPatient("12301"));
        QCOMPARE(mastdata().ADOT_Lab->recordCount(), 2);
        // From 03/05/02 drops code 1 but also lifts the visit filter, so code 2 from the other
        // visit returns beside code 3 and comes first.
        list.az_date->setText("03/05/02");  // a from date replaces the visit filter
        QCOMPARE(mastdata().ADOT_Lab->recordCount(), 2);
        QCOMPARE(mastdata().ADOT_Lab->value(0, "code").toInt(), 2);
        list.ta_date->setText("03/05/04");
        QVERIFY(list.ta_date->runExitCheck());
        // Adding the to date 03/05/04 leaves only code 2.
        QCOMPARE(mastdata().ADOT_Lab->recordCount(), 1);
        // Month 13 fails the exit check with the wrong-date message, and the list keeps its last
        // filter of one row.
        list.ta_date->setText("03/13/04");
        QVERIFY(!list.ta_date->runExitCheck());
        QCOMPARE(dialogs.last().text, "تاريخ وارد شده نادرست مي باشد");
        QCOMPARE(mastdata().ADOT_Lab->recordCount(), 1);
        list.sh_p->clear();  // emptying the visit box: all orders, header cleared
        // Emptying the visit box brings back all three orders and blanks the from date.
        QCOMPARE(mastdata().ADOT_Lab->recordCount(), 3);
        QVERIFY(list.az_date->isBlank());
        list.hide();
    }
};

CLINIC_TEST_MAIN(TestLab)
#include "tst_lab.moc"

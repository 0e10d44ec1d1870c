// The per-case form: entering and editing deductions, the checks of a save, the
// button states, and the payment list from the date panel.
#include "core/database/db.h"
#include "core/database/dataset.h"
#include "core/print/document.h"
#include "core/shell/mastdata.h"
#include "closeroads.h"
#include "dialogs.h"
#include "forms/reports/Trep_percase.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/editedrow.h"
#include "forms/shell/maskedit.h"
#include "formtest.h"
#include "gridcheck.h"
#include "testmain.h"

#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>

class TestRepPercase : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> db;
    // Made anew in init after d_kasr_doc is emptied, so each test opens on an empty deduction
    // list.
    std::unique_ptr<Trep_percase> form;
    // The server date without its first two characters, the text the form's date boxes get by
    // default.
    QString today8;

    // Sets the four entry boxes directly. An empty string leaves a box blank, and that includes
    // the date a new entry has just prefilled.
    void fill(const QString &doctor, const QString &kind, const QString &amount, const QString &date) {
        form->c_doctor->setText(doctor);
        form->c_kasr->setText(kind);
        form->mab->setText(amount);
        form->date_kasr->setText(date);
    }

private slots:
    void initTestCase() {
        db = std::make_unique<FormTestDatabase>();
        db->exec("UPDATE ts_s SET name = 'درمانگاه نمونه'");
        // Doctor 1 has account A, payeh_ho 100 and dar_maliyat 10. These figures lie behind the
        // payment list row checked at the end.
        db->exec("INSERT INTO doctors (code, name, accunt, payeh_ho, dar_maliyat, active) VALUES (1, 'الف', 'A', 100, 10, 1)");
        db->exec("INSERT INTO d_kasr (code, name, active) VALUES (1, 'بيمه', 1), (2, 'برگشتي', 1)");
        today8 = mastdata().ServerDate().mid(2);
        // One event of doctor 1, dated today, with tariff 1000 at 40 percent, so it falls inside
        // the date panel's default window of today to today.
        db->exec("INSERT INTO d_Events (Rid, Dcode, date_moalejeh, Tarefeh, Snum, Doctorpercent) VALUES (101, 1, :t, 1000, 1, 40)",
                 {{"t", today8}});
    }
    void init() {
        FormTest::init();
        // Runs before the form is made, so the new form loads an empty list.
        db->exec("DELETE FROM d_kasr_doc");
        form = std::make_unique<Trep_percase>();
        QVERIFY(showActive(form.get()));
    }
    void cleanup() { form.reset(); }

    void saveChecks_data() {
        QTest::addColumn<QString>("doctor");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // The save checks doctor, kind, amount and date in that order. Each row fills every box
        // before the one it leaves empty, so only that one check can fail; the first row blanks
        // all four.
        QTest::newRow("doctor") << "" << "" << "" << "" << "پزشك وارد نشده است " << "c_doctor";
        QTest::newRow("kind") << "1" << "" << "5" << "03/07/01" << "كسورات وارد نشده است " << "c_kasr";
        QTest::newRow("amount") << "1" << "2" << "" << "03/07/01" << "مبلغ وارد نشده است " << "mab";
        QTest::newRow("date") << "1" << "2" << "5" << "" << "تاريخ وارد نشده است " << "date_kasr";
    }
    void saveChecks() {
        QFETCH(QString, doctor);
        QFETCH(QString, kind);
        QFETCH(QString, amount);
        QFETCH(QString, date);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        form->actions()->trigger("But_newClick");
        // A new entry prefills the date box with today.
        QCOMPARE(form->date_kasr->text(), today8);
        fill(doctor, kind, amount, date);
        DialogRecorder dialogs;
        form->actions()->trigger("But_saveClick");
        QCOMPARE(dialogs.last().text, message);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        // A refused save keeps the entry panel open and writes no row.
        QVERIFY(form->P_kasr->isVisible());
        QCOMPARE(mastdata().ADOQuery4->recordCount(), 0);
    }

    // A new deduction lands in its date's place; an edit changes it; the keys of the
    // other state do nothing.
    void newThenEdit() {
        DialogRecorder dialogs;
        form->actions()->trigger("But_newClick");
        fill("1", "2", "70", "03/07/09");
        form->actions()->trigger("But_saveClick");
        QCOMPARE(dialogs.last().text, QString("اطلاعات ثبت گرديد"));
        form->actions()->trigger("But_newClick");
        // This deduction is dated 03/07/02, before the first one, so it becomes row 0: the list is
        // ordered by date, not by when rows were saved.
        fill("1", "1", "1234567", "03/07/02");
        // The amount box keeps six digits, so 1234567 becomes 123456.
        QCOMPARE(form->mab->text(), QString("123456"));  // six digits at most
        // Edit is not available while an entry is open, and trigger returns false for an action
        // the current state refuses.
        QVERIFY(!form->actions()->trigger("But_editClick"));
        form->actions()->trigger("But_saveClick");
        DataSet *list = mastdata().ADOQuery4;
        QCOMPARE(list->recordCount(), 2);
        QCOMPARE(list->value(0, "date_kasr").toString(), QString("03/07/02"));
        QCOMPARE(list->recNo(), 0);  // the saved row is current
        QVERIFY(!form->P_kasr->isVisible());
        // After the save the form is browsing again, so save is refused.
        QVERIFY(!form->actions()->trigger("But_saveClick"));

        // Row 1 is now the 70 deduction dated 03/07/09, saved first.
        list->setRecNo(1);
        form->actions()->trigger("But_editClick");
        QCOMPARE(form->mab->text(), QString("70"));
        QCOMPARE(form->c_kasr->text(), QString("2"));
        form->mab->setText("90");
        form->actions()->trigger("But_saveClick");
        QCOMPARE(dialogs.last().text, QString("اطلاعات ويرايش گرديد"));
        // An edit writes the new amount to both mablagh and mablagh_bar.
        QCOMPARE(list->value(1, "mablagh").toLongLong(), 90);
        QCOMPARE(list->value(1, "mablagh_bar").toLongLong(), 90);
        QCOMPARE(list->recordCount(), 2);
    }

    // The list's grid: its columns with their titles, in their order, and a saved row.
    void listGrid() {
        DialogRecorder dialogs;
        form->actions()->trigger("But_newClick");
        fill("1", "2", "70", "03/07/09");
        form->actions()->trigger("But_saveClick");
        QCOMPARE(shownTitles(form->DBGrid1), (QStringList{"تاريخ", "پزشك", "كسورات", "مبلغ ", "كد كاربر"}));
        // The saved row shows the doctor and the kind by name, not by their codes 1 and 2.
        QCOMPARE(shownRow(form->DBGrid1, 0), (QStringList{"03/07/09", "الف", "برگشتي", "70", "0"}));
    }

    // An edit of a deduction another workstation removed is not reported as saved.
    void editOfARemovedRow() {
        DialogRecorder dialogs;
        form->actions()->trigger("But_newClick");
        fill("1", "2", "70", "03/07/09");
        form->actions()->trigger("But_saveClick");
        form->actions()->trigger("But_editClick");
        db->exec("DELETE FROM d_kasr_doc");  // the other workstation
        form->mab->setText("90");
        dialogs.clear();
        // The update finds no row to change. The form reports db::kRowGoneText in an error box
        // instead of the edited message, reloads the list, now empty, and leaves the entry state.
        form->actions()->trigger("But_saveClick");
        QCOMPARE(dialogs.names(), QStringList{"ErrorBox"});
        QCOMPARE(dialogs.last().text, db::kRowGoneText);
        QVERIFY(!form->P_kasr->isVisible());
        QCOMPARE(mastdata().ADOQuery4->recordCount(), 0);
        QVERIFY(form->actions()->trigger("But_newClick"));  // browsing again
    }

    // The entry panel's arrows: Left forward, Up and Right back, in the doctor and kind
    // boxes as in the amount and date.
    void arrowsInTheEntryPanel_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        // Left moves forward through doctor, kind, amount and date, while Right and Up move back.
        // Enter in the kind box also moves forward.
        QTest::newRow("doctor, Left") << "c_doctor" << int(Qt::Key_Left) << "c_kasr";
        QTest::newRow("kind, Left") << "c_kasr" << int(Qt::Key_Left) << "mab";
        QTest::newRow("kind, Up") << "c_kasr" << int(Qt::Key_Up) << "c_doctor";
        QTest::newRow("kind, Right") << "c_kasr" << int(Qt::Key_Right) << "c_doctor";
        QTest::newRow("kind, Enter") << "c_kasr" << int(Qt::Key_Return) << "mab";
        QTest::newRow("amount, Left") << "mab" << int(Qt::Key_Left) << "date_kasr";
        QTest::newRow("amount, Right") << "mab" << int(Qt::Key_Right) << "c_kasr";
        QTest::newRow("date, Up") << "date_kasr" << int(Qt::Key_Up) << "mab";
    }
    void arrowsInTheEntryPanel() {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        form->actions()->trigger("But_newClick");
        QWidget *box = form->findChild<QWidget *>(from);
        focusOn(box);
        pressKey(box, key);
        QCOMPARE(QApplication::focusWidget()->objectName(), to);
    }


    // A save pressed with the focus still in the doctor box, by key or click, leaves
    // the box first: an unknown doctor is refused as leaving it refuses, and nothing
    // is written.
    void saveInTheDoctorBoxChecksIt_data() {
        QTest::addColumn<bool>("click");
        QTest::newRow("F3") << false;
        QTest::newRow("mouse on the save button") << true;
    }
    void saveInTheDoctorBoxChecksIt() {
        QFETCH(bool, click);
        DialogRecorder dialogs;
        form->actions()->trigger("But_newClick");
        form->mab->setText("100");
        form->c_kasr->setText("1");
        focusOn(form->c_doctor);
        // No doctor has code 77, since only doctor 1 is seeded. The date is prefilled by the new
        // entry, so the doctor check is the only one left to fail.
        typeText(form->c_doctor, "77");
        dialogs.clear();
        // The click and F3 must both run the doctor box's leave check before the save itself.
        if (click) QTest::mouseClick(form->actions()->button("But_save"), Qt::LeftButton);
        else pressKey(form->c_doctor, Qt::Key_F3);
        QCOMPARE(dialogs.names(), QStringList{"Terrore"});
        QCOMPARE(dialogs.last().text, QString("اين كد موجود نمي باشد."));
        QCOMPARE(db::scalar(mastdata().Dent, "SELECT COUNT(*) FROM d_kasr_doc").toLongLong(), 0);
        QVERIFY(form->P_kasr->isVisible());
        // After the refusal the focus is back in the doctor box, and the panel stays open for a
        // correction.
        QCOMPARE(QApplication::focusWidget(), form->c_doctor);
    }

    // An entry (new or edit) left by closing the form is cancelled: shown again, the
    // form browses with its grid free, and nothing was written.
    void closedMidEntryShowsAgainBrowsing_data() {
        QTest::addColumn<QString>("open");
        QTest::addColumn<int>("road");
        // Six rows: each of the two entry actions with each of the three close roads.
        for (const char *open : {"But_newClick", "But_editClick"})
            for (CloseRoad road : {CloseRoad::CloseBox, CloseRoad::AltF4, CloseRoad::F10})
                QTest::addRow("%s, %s", open, closeRoadName(road)) << QString(open) << int(road);
    }
    void closedMidEntryShowsAgainBrowsing() {
        QFETCH(QString, open);
        QFETCH(int, road);
        DialogRecorder dialogs;
        // The row is inserted behind the form's back. Hiding and showing the form reloads its
        // list, so edit has a row to open.
        db->exec("INSERT INTO d_kasr_doc (c_doc, c_kasr, mablagh, mablagh_bar, date_kasr) VALUES (1, 2, 70, 70, '03/07/09')");
        form->hide();
        QVERIFY(showActive(form.get()));
        QCOMPARE(mastdata().ADOQuery4->recordCount(), 1);
        QVERIFY(form->actions()->trigger(open));
        QVERIFY(form->P_kasr->isVisible());
        // While an entry is open the grid is disabled, so the current row cannot change under the
        // entry.
        QVERIFY(!form->DBGrid1->isEnabled());
        focusOn(form->mab);
        form->mab->setText("90");
        closeBy(form.get(), CloseRoad(road));
        QVERIFY(!form->isVisible());
        QVERIFY(showActive(form.get()));
        QVERIFY(form->DBGrid1->isEnabled());
        QVERIFY(!form->P_kasr->isVisible());
        QVERIFY(form->actions()->button("But_new")->isEnabled());
        QVERIFY(form->actions()->button("But_edit")->isEnabled());
        QVERIFY(!form->actions()->button("But_save")->isEnabled());
        QVERIFY(!form->actions()->button("But_cancel")->isEnabled());
        QVERIFY(!form->Opened->isOpen());
        // The 70 row is unchanged and no row was added, so closing cancelled the entry instead of
        // saving it.
        QCOMPARE(db::scalar(mastdata().Dent, "SELECT COUNT(*) FROM d_kasr_doc WHERE mablagh = 70").toLongLong(), 1);
        QCOMPARE(db::scalar(mastdata().Dent, "SELECT COUNT(*) FROM d_kasr_doc").toLongLong(), 1);
    }

    void editOfAnEmptyList() {
        DialogRecorder dialogs;
        form->actions()->trigger("But_editClick");
        // With the list empty, edit gives a message and opens no entry panel.
        QCOMPARE(dialogs.last().text, QString("اطلاعاتي براي ويرايش وجود ندارد!"));
        QVERIFY(!form->P_kasr->isVisible());
    }

    void paymentListFromTheDatePanel() {
        DialogRecorder dialogs;
        // Print first opens the date panel with both dates set to today, and prints nothing yet.
        form->actions()->trigger("But_printClick");
        QVERIFY(form->P_date->isVisible());
        QCOMPARE(form->az_date->text(), today8);
        QCOMPARE(form->ta_date->text(), today8);
        focusOn(form->ta_date);
        // Enter in the end date box prints the list and hides the panel.
        pressKey(form->ta_date, Qt::Key_Return);
        QCOMPARE(dialogs.names(), QStringList{"PrintPreview"});
        const QString text = print::toText(*form->lastDocument());
        QVERIFY2(text.contains("ليست پرداخت پر كيس دندانپزشكان مركز درمانگاه نمونه"), qPrintable(text));
        // The seeded event gives this row: 1000 at 40 percent is 400, less payeh_ho 100 leaves
        // 300, dar_maliyat 10 percent of that is 30, and 300 less 30 leaves 270.
        QVERIFY(text.contains("A | الف | 40 | 0 | 1000 | 400 | 100 | 300 | 30 | 0 | 270"));
        QVERIFY(!form->P_date->isVisible());
        form->actions()->trigger("But_printClick");
        focusOn(form->az_date);
        // Esc in the start date box hides only the panel; the form stays shown.
        pressKey(form->az_date, Qt::Key_Escape);
        QVERIFY(!form->P_date->isVisible());
        QVERIFY(form->isVisible());
    }
};

CLINIC_TEST_MAIN(TestRepPercase)
#include "tst_rep_percase.moc"

// The daily cash account on screen: the total (F1) and what changes it, the save
// refused without a total, and saves in new and edit mode that never overwrite
// another day's row.
#include "core/database/db.h"
#include "core/shell/mastdata.h"
#include "closeroads.h"
#include "dialogs.h"
#include "forms/cashier/Thesab_day.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/maskedit.h"
#include "formtest.h"
#include "testmain.h"

#include <QRegularExpression>

#include <QLineEdit>
#include <QTableView>

class TestHesabDay : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> db;

    qint64 scalar(const QString &sql) { return db::scalar(mastdata().Dent, sql).toLongLong(); }
    static void key(Thesab_day &f, const QString &action) { f.ActionList1->trigger(action); }
    // Types one day's figures and computes the total.
    static void typeDay(Thesab_day &f, const QString &date, const QString &receipts) {
        f.date->setText(date);
        f.E_dar_pro->setText(receipts);
        f.e_dar_unpro->setText("500");
        key(f, "but_kolClick");
    }

    // Stores one account of each day, 10 received.
    void days(const QStringList &dates) {
        for (const QString &d : dates)
            db->exec("INSERT INTO d_cash_day (date_cash, dar_pro, kol) VALUES (:d, 10, 10)", {{"d", d}});
    }
    // Clicks the date of a row of the list.
    static void clickRow(Thesab_day &f, int row) {
        QTableView *g = f.DBGrid1;
        const int dateColumn = mastdata().ADOQuery2->columnIndex("date_cash");
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, dateColumn)).center());
    }

private slots:
    void initTestCase() {
        db = std::make_unique<FormTestDatabase>();
        mastdata().OprCode = 3;
    }
    void init() {
        FormTest::init();
        mastdata().def_hesab = "0101-55";
        db->exec("DELETE FROM d_cash_day");
    }

    void totalAndWhatResetsIt() {
        DialogRecorder dialogs;
        Thesab_day &f = hesab_day();
        f.show();
        QVERIFY(showActive(&f));
        QCOMPARE(f.E_hesab->text(), QString("0101-55"));
        f.E_dar_pro->setText("1000");
        f.e_dar_unpro->setText("500");
        f.E_ghabl->setText("200");
        f.E_mah->setText("100");
        f.E_bar->setText("300");
        f.E_sandogh->setText("7777");
        pressKey(f.date, Qt::Key_F1);
        QCOMPARE(f.E_kol->text(), QString("1500"));
        f.E_takh->setText("50");  // any amount changed: the total must be computed again
        QCOMPARE(f.E_kol->text(), QString("0"));
        key(f, "but_newClick");
        key(f, "but_saveClick");
        QCOMPARE(dialogs.last().name, QString("Terrore"));
        QCOMPARE(dialogs.last().text, QString("مقدار كل صندوق محاسبه نشده است"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_cash_day"), 0);
        f.E_bar->setText("");  // emptied boxes read "0"
        QCOMPARE(f.E_bar->text(), QString("0"));
        f.E_hesab->setText("");
        QCOMPARE(f.E_hesab->text(), QString("0101-55"));
        f.E_bar->setText("x");
        dialogs.clear();
        key(f, "but_kolClick");
        QCOMPARE(dialogs.names(), QStringList{"ErrorBox"});
        QCOMPARE(f.E_kol->text(), QString("0"));
        f.close();
    }

    void saveEditSaveNeverOverwritesAnotherDay() {
        DialogRecorder dialogs;
        Thesab_day &f = hesab_day();
        f.show();
        QVERIFY(showActive(&f));
        key(f, "but_newClick");
        typeDay(f, "03/05/06", "1000");
        key(f, "but_saveClick");
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_cash_day"), 1);
        QCOMPARE(dialogs.shown().at(0).name, QString("Tok"));
        QCOMPARE(dialogs.shown().at(0).text, QString("اطلاعات ثبت گرديد"));
        QCOMPARE(dialogs.count(), 2);  // then the day's slip in the preview
        QCOMPARE(f.E_kol->text(), QString("0"));  // reset after the save and the slip

        // Edit the saved day, then type and save the next day.
        mastdata().ADOQuery2->first();
        key(f, "but_editClick");
        QCOMPARE(f.date->text(), QString("03/05/06"));
        f.E_dar_pro->setText("2000");
        key(f, "but_kolClick");
        key(f, "but_saveClick");
        QCOMPARE(f.Mode, QString("new"));
        typeDay(f, "03/05/07", "3000");
        key(f, "but_saveClick");

        QCOMPARE(scalar("SELECT COUNT(*) FROM d_cash_day"), 2);
        QCOMPARE(scalar("SELECT dar_pro FROM d_cash_day WHERE date_cash = '03/05/06'"), 2000);
        QCOMPARE(scalar("SELECT kol FROM d_cash_day WHERE date_cash = '03/05/06'"), 2500);
        QCOMPARE(scalar("SELECT dar_pro FROM d_cash_day WHERE date_cash = '03/05/07'"), 3000);
        QCOMPARE(scalar("SELECT c_opr FROM d_cash_day WHERE date_cash = '03/05/07'"), 3);
        QCOMPARE(mastdata().ADOQuery2->recordCount(), 2);
        QCOMPARE(mastdata().ADOQuery2->value(0, "date_cash").toString(), QString("03/05/07"));  // newest first
        f.close();
    }

    void saveWithoutModeStoresNothing() {
        DialogRecorder dialogs;
        Thesab_day &f = hesab_day();
        f.Mode.clear();
        f.show();
        QVERIFY(showActive(&f));
        typeDay(f, "03/05/06", "1000");
        key(f, "but_saveClick");
        QCOMPARE(dialogs.names(), QStringList{"ErrorBox"});
        // Said in Persian, as every message of the program.
        QVERIFY(!dialogs.last().text.isEmpty());
        QVERIFY2(!dialogs.last().text.contains(QRegularExpression("[A-Za-z]")), qPrintable(dialogs.last().text));
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_cash_day"), 0);
        f.close();
    }

    // The edit and delete buttons act on the row the user picked in the grid, by a click
    // or by keys, also when the grid is sorted by a clicked column.
    void theButtonsActOnTheRowPicked_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("day");  // the day of the row picked
        // The list comes newest first: 03/05/06, 03/05/05, 03/05/04.
        QTest::newRow("click") << "click" << "03/05/05";
        QTest::newRow("keys") << "keys" << "03/05/05";
        QTest::newRow("sorted by date") << "sorted" << "03/05/04";
    }
    void theButtonsActOnTheRowPicked() {
        QFETCH(QString, how);
        QFETCH(QString, day);
        DialogRecorder dialogs;
        for (const char *d : {"03/05/04", "03/05/05", "03/05/06"})
            db->exec("INSERT INTO d_cash_day (date_cash, dar_pro, kol) VALUES (:d, 10, 10)", {{"d", QString(d)}});
        Thesab_day &f = hesab_day();
        f.show();
        QVERIFY(showActive(&f));
        QTableView *g = f.DBGrid1;
        QCOMPARE(g->model()->rowCount(), 3);
        const auto cell = [g](int row) {
            return g->visualRect(g->model()->index(row, mastdata().ADOQuery2->columnIndex("date_cash"))).center();
        };
        if (how == "sorted") {
            const int c = mastdata().ADOQuery2->columnIndex("date_cash");
            g->sortByColumn(c, Qt::AscendingOrder);
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell(0));
        } else if (how == "keys") {
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell(0));
            QTest::keyClick(g, Qt::Key_Down);
        } else {
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell(1));
        }
        QCOMPARE(g->model()->index(g->currentIndex().row(), mastdata().ADOQuery2->columnIndex("date_cash")).data().toString(), day);

        key(f, "but_editClick");
        QCOMPARE(f.date->text(), day);
        f.E_dar_pro->setText("70");
        key(f, "but_kolClick");
        key(f, "but_saveClick");
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_cash_day WHERE dar_pro = 70"), 1);
        QCOMPARE(db::scalar(mastdata().Dent, "SELECT date_cash FROM d_cash_day WHERE dar_pro = 70").toString(), day);

        if (how == "sorted") g->sortByColumn(mastdata().ADOQuery2->columnIndex("date_cash"), Qt::AscendingOrder);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell(how == "click" ? 1 : 0));
        if (how == "keys") QTest::keyClick(g, Qt::Key_Down);
        dialogs.script({DialogRecorder::click("But_yes")});
        key(f, "but_delClick");
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_cash_day"), 2);
        QCOMPARE(db::scalar(mastdata().Dent, "SELECT COUNT(*) FROM d_cash_day WHERE date_cash = :d", {{"d", day}}).toLongLong(), 0);
        f.close();
    }


    // While an edit is open the delete acts on the day it opened, even after the list
    // was read again under it (a new range), and the edit ends with it.
    void deleteDuringAnEditActsOnTheDayOpened() {
        DialogRecorder dialogs;
        days({"03/05/04", "03/05/05", "03/05/06"});
        Thesab_day &f = hesab_day();
        f.show();
        QVERIFY(showActive(&f));
        clickRow(f, 1);
        key(f, "but_editClick");
        QCOMPARE(f.date->text(), QString("03/05/05"));
        focusOn(f.az_date);
        typeText(f.az_date, "030501");
        focusOn(f.ta_date);
        typeText(f.ta_date, "030531");
        leave(f.ta_date);  // the list is read again
        QCOMPARE(mastdata().ADOQuery2->recordCount(), 3);
        dialogs.script({DialogRecorder::click("But_yes")});
        key(f, "but_delClick");
        QCOMPARE(dialogs.count("Twarning"), 1);
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_cash_day"), 2);
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_cash_day WHERE date_cash = '03/05/05'"), 0);
        // The edit ended: a save now writes no day of the list.
        f.E_dar_pro->setText("70");
        key(f, "but_kolClick");
        key(f, "but_saveClick");
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_cash_day WHERE dar_pro = 70"), 0);
        f.close();
    }

    // A new entry (F2) ends the edit that was open: the row picked after it is the one
    // deleted, and a save appends; the day the edit had opened stays as it was.
    void newEndsTheOpenEdit_data() {
        QTest::addColumn<bool>("deletes");
        QTest::newRow("delete") << true;
        QTest::newRow("save") << false;
    }
    void newEndsTheOpenEdit() {
        QFETCH(bool, deletes);
        DialogRecorder dialogs;
        days({"03/05/04", "03/05/05"});
        Thesab_day &f = hesab_day();
        f.show();
        QVERIFY(showActive(&f));
        clickRow(f, 1);  // newest first: the older day
        key(f, "but_editClick");
        QCOMPARE(f.date->text(), QString("03/05/04"));
        key(f, "but_newClick");
        QVERIFY(f.DBGrid1->isEnabled());
        clickRow(f, 0);
        QCOMPARE(mastdata().ADOQuery2->field("date_cash").toString(), QString("03/05/05"));
        if (deletes) {
            dialogs.script({DialogRecorder::click("But_yes")});
            key(f, "but_delClick");
            QCOMPARE(scalar("SELECT COUNT(*) FROM d_cash_day WHERE date_cash = '03/05/05'"), 0);
        } else {
            typeDay(f, "03/05/09", "70");
            key(f, "but_saveClick");
            QCOMPARE(scalar("SELECT COUNT(*) FROM d_cash_day"), 3);
            QCOMPARE(scalar("SELECT COUNT(*) FROM d_cash_day WHERE date_cash = '03/05/05' AND dar_pro = 10"), 1);
        }
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_cash_day WHERE date_cash = '03/05/04' AND dar_pro = 10"), 1);
        f.close();
    }

    // An edit left by closing the form ends there: shown again, a save does not write
    // the day it had opened.
    void closedMidEditWritesNothingLater_data() {
        QTest::addColumn<int>("road");
        for (CloseRoad road : {CloseRoad::CloseBox, CloseRoad::AltF4, CloseRoad::F10})
            QTest::addRow("%s", closeRoadName(road)) << int(road);
    }
    void closedMidEditWritesNothingLater() {
        QFETCH(int, road);
        DialogRecorder dialogs;
        db->exec("INSERT INTO d_cash_day (date_cash, dar_pro, kol) VALUES ('03/05/05', 10, 10)");
        Thesab_day &f = hesab_day();
        f.show();
        QVERIFY(showActive(&f));
        mastdata().ADOQuery2->first();
        key(f, "but_editClick");
        QCOMPARE(f.date->text(), QString("03/05/05"));
        closeBy(&f, CloseRoad(road));
        QVERIFY(!f.isVisible());
        f.show();
        QVERIFY(showActive(&f));
        QVERIFY(f.DBGrid1->isEnabled());
        typeDay(f, "03/05/09", "70");
        key(f, "but_saveClick");
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_cash_day WHERE date_cash = '03/05/05' AND dar_pro = 10"), 1);
        f.close();
    }

    void rangeFiltersTheList() {
        DialogRecorder dialogs;
        for (const char *d : {"03/05/05", "03/05/07", "03/05/09"})
            db->exec("INSERT INTO d_cash_day (date_cash, kol) VALUES (:d, 1)", {{"d", QString(d)}});
        Thesab_day &f = hesab_day();
        f.show();
        QVERIFY(showActive(&f));
        QCOMPARE(mastdata().ADOQuery2->recordCount(), 3);
        f.az_date->setText("03/05/07");
        QCOMPARE(mastdata().ADOQuery2->recordCount(), 2);
        focusOn(f.ta_date);
        f.ta_date->setText("03/05/08");
        leave(f.ta_date);
        QCOMPARE(mastdata().ADOQuery2->recordCount(), 1);
        f.az_date->clear();
        QCOMPARE(mastdata().ADOQuery2->recordCount(), 3);
        f.az_date->setText("03/05/05");
        mastdata().ADOQuery2->first();
        dialogs.script({DialogRecorder::click("But_yes")});
        key(f, "but_delClick");
        QCOMPARE(dialogs.names(), QStringList{"Twarning"});
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_cash_day"), 2);
        f.close();
    }
};

CLINIC_TEST_MAIN(TestHesabDay)
#include "tst_hesab_day.moc"

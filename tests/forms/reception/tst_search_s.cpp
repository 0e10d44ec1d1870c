#include "core/database/db.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/reception/Tsearch_s.h"
#include "formtest.h"
#include "testmain.h"

#include <QApplication>

namespace {
// The codes of a table whose SELECTION is set, ascending.
QList<int> tickedInTable(const QString &table) {
    QList<int> codes;
    QSqlQuery q = db::exec(mastdata().Dent, "SELECT code FROM " + table + " WHERE SELECTION = 1 ORDER BY code");
    while (q.next()) codes << q.value(0).toInt();
    return codes;
}

// The grid row showing the list's row with this code.
int gridRow(Tsearch_s &s, int code) {
    QAbstractItemModel *m = s.DBGrid1->model();
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString().compare("code", Qt::CaseInsensitive) == 0 &&
                m->index(r, c).data().toInt() == code)
                return r;
    return -1;
}

void space(Tsearch_s &s, int code) {
    s.DBGrid1->setCurrentIndex(s.DBGrid1->model()->index(gridRow(s, code), 0));
    pressKey(s.DBGrid1, Qt::Key_Space);
}
}  // namespace

class TestSearchS : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> db;

private slots:
    void initTestCase() {
        db = std::make_unique<FormTestDatabase>();
        // Ordered by name: آسم (3), حساسيت (4), ديابت (1), فشار خون (2).
        db->exec("INSERT INTO d_savabegh_pezeshki (code, name, Active, SELECTION) VALUES "
                 "(1, 'ديابت', 1, 1), (2, 'فشار خون', 1, 0), (3, 'آسم', 1, 1), (4, 'حساسيت', 0, 0)");
        db->exec("INSERT INTO d_tozih (code, name, Active, SELECTION) VALUES (1, 'جلسه اول', 1, 0), (2, 'جلسه دوم', 1, 0)");
        db->exec("INSERT INTO b_gh_mahsool (code, name, selection) VALUES ('A1', 'x', 1)");
    }

    void theForm() {
        Tsearch_s &s = search_s();
        QCOMPARE(s.objectName(), QString("Tsearch_s"));
        QCOMPARE(s.layoutDirection(), Qt::RightToLeft);
        for (const char *name : {"Edit1", "DBGrid1", "Image1", "P_daryaft", "Edit2", "DBGrid_dar", "Image3", "Image4"})
            QVERIFY(control(&s, name));
        QCOMPARE(s.Label1->text(), QString("جستجو بر اساس نام:"));
        QVERIFY(s.P_daryaft->isHidden());
    }

    // Ticks as typed in the grid: each row toggled by Space or a click, written to
    // the table at once; Enter accepts and gives the ticked rows in the list's order.
    void ticks_data() {
        QTest::addColumn<QList<int>>("spaces");  // codes toggled with Space, in turn
        QTest::addColumn<QList<int>>("clicks");  // then codes toggled with a click
        QTest::addColumn<QList<int>>("ticked");  // in the list's order (by name)
        QTest::newRow("nothing ticked; old ticks reset") << QList<int>{} << QList<int>{} << QList<int>{};
        QTest::newRow("one row") << QList<int>{2} << QList<int>{} << QList<int>{2};
        QTest::newRow("list order, not ticking order") << QList<int>{1, 4, 3} << QList<int>{} << QList<int>{3, 4, 1};
        QTest::newRow("a row ticked twice is unticked") << QList<int>{1, 2, 1} << QList<int>{} << QList<int>{2};
        QTest::newRow("click toggles like space") << QList<int>{3} << QList<int>{3, 2} << QList<int>{2};
    }
    void ticks() {
        QFETCH(QList<int>, spaces);
        QFETCH(QList<int>, clicks);
        QFETCH(QList<int>, ticked);
        Tsearch_s &s = search_s();
        DialogRecorder dialogs;
        QList<int> inTableBefore;
        QColor red;
        dialogs.script({DialogRecorder::then(
            [&](QDialog &) {
                for (int code : spaces) space(s, code);
                for (int code : clicks) emit s.DBGrid1->clicked(s.DBGrid1->model()->index(gridRow(s, code), 0));
                inTableBefore = tickedInTable("d_savabegh_pezeshki");
                if (!ticked.isEmpty())
                    red = s.DBGrid1->model()->index(gridRow(s, ticked[0]), 1).data(Qt::ForegroundRole).value<QColor>();
            },
            DialogRecorder::press(Qt::Key_Return))});
        const auto picked = s.PickMany("d_savabegh_pezeshki");
        QCOMPARE(mastdata().SearchOk, 1);
        QCOMPARE(mastdata().LookupTable, QString("d_savabegh_pezeshki"));
        QVERIFY(picked);
        QCOMPARE(*picked, ticked);
        QList<int> sorted = ticked;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(inTableBefore, sorted);  // written while the list was open
        QCOMPARE(tickedInTable("d_savabegh_pezeshki"), sorted);
        if (!ticked.isEmpty()) QCOMPARE(red, QColor(0xFF, 0, 0));
    }

    // Esc after ticking three rows: SearchOk 0 and no row of the table ticked.
    void cancelClearsTicks_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("onGrid");
        QTest::newRow("Esc on the grid") << int(Qt::Key_Escape) << true;
        QTest::newRow("Esc in the filter box") << int(Qt::Key_Escape) << false;
    }
    void cancelClearsTicks() {
        QFETCH(int, key);
        QFETCH(bool, onGrid);
        Tsearch_s &s = search_s();
        DialogRecorder dialogs;
        QList<int> during;
        dialogs.script({DialogRecorder::then(
            [&](QDialog &) {
                for (int code : {1, 2, 3}) space(s, code);
                during = tickedInTable("d_savabegh_pezeshki");
                pressKey(onGrid ? static_cast<QWidget *>(s.DBGrid1) : s.Edit1, key);
            },
            [](QDialog &d) { return d.result(); })});
        QVERIFY(!s.PickMany("d_savabegh_pezeshki"));
        QCOMPARE(during, (QList<int>{1, 2, 3}));
        QCOMPARE(mastdata().SearchOk, 0);
        QCOMPARE(tickedInTable("d_savabegh_pezeshki"), QList<int>{});
        QVERIFY(s.Ticked().isEmpty());
    }

    // Up and Down on any control of the list form go to the list while the charge
    // panel is hidden.
    void upAndDownGoToTheList_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::newRow("filter box, Down") << "Edit1" << int(Qt::Key_Down);
        QTest::newRow("filter box, Up") << "Edit1" << int(Qt::Key_Up);
        QTest::newRow("a picture button, Down") << "Image1" << int(Qt::Key_Down);
        QTest::newRow("the form itself, Up") << "Tsearch_s" << int(Qt::Key_Up);
    }
    void upAndDownGoToTheList() {
        QFETCH(QString, from);
        QFETCH(int, key);
        Tsearch_s &s = search_s();
        DialogRecorder dialogs;
        QWidget *focusAfter = nullptr;
        dialogs.script({DialogRecorder::visible(DialogRecorder::then(
            [&](QDialog &d) {
                QWidget *w = control(&d, from);
                w->setFocusPolicy(Qt::StrongFocus);
                focusOn(w);
                pressKey(w, key);
                focusAfter = QApplication::focusWidget();
            },
            [](QDialog &d) {
                d.reject();
                return d.result();
            }))});
        s.PickMany("d_tozih");
        QCOMPARE(focusAfter, static_cast<QWidget *>(s.DBGrid1));
    }

    // The name filter: names beginning with the text; digits typed on the grid go to
    // it; a filter matching nothing shows an empty list and Enter still accepts.
    void filter() {
        Tsearch_s &s = search_s();
        DialogRecorder dialogs;
        int rowsFor = -1, rowsForNone = -1;
        QString afterDigits;
        dialogs.script({DialogRecorder::then(
            [&](QDialog &) {
                space(s, 1);
                s.Edit1->setText("فش");
                rowsFor = s.DBGrid1->model()->rowCount();
                typeText(s.DBGrid1, "12");
                afterDigits = s.Edit1->text();
                pressKey(s.DBGrid1, Qt::Key_Backspace);
                s.Edit1->setText("خون");  // inside a name, not at its beginning
                rowsForNone = s.DBGrid1->model()->rowCount();
            },
            DialogRecorder::press(Qt::Key_Return))});
        const auto picked = s.PickMany("d_savabegh_pezeshki");
        QCOMPARE(rowsFor, 1);
        QCOMPARE(afterDigits, QString("فش12"));
        QCOMPARE(rowsForNone, 0);
        QVERIFY(picked);
        QCOMPARE(*picked, QList<int>{1});  // the whole list is walked, not the filtered view
        QCOMPARE(s.DBGrid1->model()->rowCount(), 4);
    }

    // Only the listed tables are written: another name is refused before anything
    // is written, and a changed LookupTable does not redirect the reset.
    void onlyListedTables_data() {
        QTest::addColumn<QString>("table");
        QTest::newRow("a table with a selection column") << "b_gh_mahsool";
        QTest::newRow("another lookup table") << "d_semat";
        QTest::newRow("not a name") << "d_tozih; DELETE FROM bimar";
    }
    void onlyListedTables() {
        QFETCH(QString, table);
        Tsearch_s &s = search_s();
        DialogRecorder dialogs;
        QVERIFY_THROWS_EXCEPTION(db::Error, s.Open(table));
        QCOMPARE(dialogs.count(), 0);
        QCOMPARE(db::scalar(mastdata().Dent, "SELECT COUNT(*) FROM b_gh_mahsool WHERE selection = 1").toInt(), 1);

        dialogs.script({DialogRecorder::then(
            [&](QDialog &) {
                space(s, 2);
                mastdata().LookupTable = "b_gh_mahsool";
            },
            DialogRecorder::press(Qt::Key_Escape))});
        QVERIFY(!s.PickMany("D_TOZIH"));
        QCOMPARE(s.table(), QString("d_tozih"));
        QCOMPARE(tickedInTable("d_tozih"), QList<int>{});
        QCOMPARE(db::scalar(mastdata().Dent, "SELECT COUNT(*) FROM b_gh_mahsool WHERE selection = 1").toInt(), 1);
    }

    // The charge panel: widened while shown; Enter takes the row at once, Esc none.
    void charges_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("searchOk");
        QTest::newRow("Enter on the second charge") << 1 << int(Qt::Key_Return) << 1;
        QTest::newRow("Esc") << 0 << int(Qt::Key_Escape) << 0;
    }
    void charges() {
        QFETCH(int, row);
        QFETCH(int, key);
        QFETCH(int, searchOk);
        db->exec("DELETE FROM d_tozih WHERE code > 2");
        db->exec("UPDATE d_tozih SET SELECTION = 1 WHERE code = 1");
        mastdata().OpenQuery1("SELECT 11 AS row, 'جرمگيري' AS s_name_f, 5000 AS sahmp, 0 AS dar_bimar, 5000 AS bedehi, "
                              "'03/05/01' AS date_moalejeh, '10:00' AS stime, 7 AS hidden_col "
                              "UNION ALL SELECT 12, 'كشيدن', 3000, 0, 3000, '03/05/02', '11:00', 8");
        Tsearch_s &s = search_s();
        DialogRecorder dialogs;
        int width = 0;
        bool panel = false, focusOnCharges = false;
        dialogs.script({DialogRecorder::then(
            [&](QDialog &) {
                width = s.width();
                panel = !s.P_daryaft->isHidden();
                focusOnCharges = s.focusWidget() == s.DBGrid_dar;
                s.DBGrid_dar->setCurrentIndex(mastdata().ADOQuery1->index(row, 1));
                pressKey(s.DBGrid_dar, key);
            },
            [](QDialog &d) { return d.result(); })});
        QCOMPARE(s.ShowCharges(), searchOk);
        QCOMPARE(width, 656);
        QVERIFY(panel);
        QVERIFY(focusOnCharges);
        QVERIFY(s.DBGrid_dar->isColumnHidden(mastdata().ADOQuery1->columnIndex("hidden_col")));
        QVERIFY(s.P_daryaft->isHidden());
        QCOMPARE(s.width(), 391);
        if (searchOk) QCOMPARE(mastdata().ADOQuery1->field("row").toInt(), 12);
        // The charge list never touches the ticks of a lookup table.
        QCOMPARE(tickedInTable("d_tozih"), QList<int>{1});
    }
};

CLINIC_TEST_MAIN(TestSearchS)
#include "tst_search_s.moc"

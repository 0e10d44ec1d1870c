/*
 * Tests the doctor lookup dialog reached through search_c(). Each test scripts, with
 * DialogRecorder, what the user does while the dialog is up: a step run on the shown dialog, then
 * a key press or click. It then checks what Lookup returned, mastdata().SearchOk and the names the
 * grid showed. One FormTestDatabase with doctors is built in initTestCase and kept for every test.
 * The same dialog instance is reused, so each showing must drop what an earlier lookup left
 * behind.
 */
#include "core/shell/mastdata.h"
#include "core/shell/namefilter.h"
#include "dialogs.h"
#include "formtest.h"
#include "shellfixture.h"
#include "forms/shell/Tsearch_c.h"
#include "testmain.h"

#include <QHeaderView>

namespace {
// Only active doctors, ordered by name. This order gives the three-name lists the tests compare
// against; the inactive row typed in the "inactive rows" case never appears.
const QString kList = "select code,name from doctors where active=1 order by name";

// The names the grid shows, top to bottom.
QStringList shownNames(Tsearch_c &d) {
    QStringList names;
    QAbstractItemModel *m = d.DBGrid1->model();
    // The name column is found through the filter's sourceColumn, not a fixed index, so the loop
    // reads names wherever that column sits in the grid's model.
    const int name = d.filter()->sourceColumn("name");
    for (int r = 0; r < m->rowCount(); ++r) names << m->index(r, name).data().toString();
    return names;
}
}  // namespace

class TestSearchC : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> db;

private slots:
    void initTestCase() {
        // Built once; each test reopens the list through Lookup, so the rows are the same in every
        // test.
        db = std::make_unique<FormTestDatabase>();
        addDoctors(*db);
    }

    void showingStartsClean() {
        Tsearch_c &d = search_c();
        // Leftovers from an earlier lookup, a typed filter and SearchOk of 1, which showing the
        // dialog must clear.
        d.Edit1->setText("قبلي");
        mastdata().SearchOk = 1;
        DialogRecorder dialogs;
        QStringList names;
        dialogs.script({DialogRecorder::then(
            [&](QDialog &) {
                QCOMPARE(d.Edit1->text(), QString());
                QCOMPARE(d.focusWidget(), static_cast<QWidget *>(d.DBGrid1));
                names = shownNames(d);
            },
            DialogRecorder::press(Qt::Key_Escape))});
        QVERIFY(!d.Lookup(kList));
        // Escape rejects the dialog, so SearchOk falls to 0 and Lookup gives no pick.
        QCOMPARE(mastdata().SearchOk, 0);
        QCOMPARE(names, (QStringList{"Sara Smith", "رضا کاظمی", "علي كريمي"}));
        QCOMPARE(dialogs.last().name, QString("Tsearch_c"));
        QVERIFY(dialogs.last().texts.contains("جستجو بر اساس نام:"));
        // Two columns with their titles; nothing else of the list.
        QHeaderView *h = d.DBGrid1->horizontalHeader();
        int visible = 0;
        // Counts the columns not hidden; only code and name may remain.
        for (int c = 0; c < d.DBGrid1->model()->columnCount(); ++c) visible += d.DBGrid1->isColumnHidden(c) ? 0 : 1;
        QCOMPARE(visible, 2);
        QCOMPARE(d.DBGrid1->model()->headerData(h->logicalIndex(0), Qt::Horizontal).toString(), QString("كد"));
        QCOMPARE(d.DBGrid1->model()->headerData(h->logicalIndex(1), Qt::Horizontal).toString(), QString("نام"));
        // The grid cannot be edited, so keys typed on it go to the name filter instead of into a
        // cell.
        QCOMPARE(d.DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    void typingOnTheGrid_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("persian letters") << "کاظ" << "کاظ" << QStringList{"رضا کاظمی"};
        // The filter folds Arabic and Persian forms of kaf and yeh, so either spelling finds the
        // other.
        QTest::newRow("arabic kaf finds persian kaf") << "كاظ" << "كاظ" << QStringList{"رضا کاظمی"};
        QTest::newRow("persian kaf and yeh find arabic ones") << "کریم" << "کریم" << QStringList{"علي كريمي"};
        QTest::newRow("blank inside a name") << "ا ک" << "ا ک" << QStringList{"رضا کاظمی"};
        QTest::newRow("latin") << "smi" << "smi" << QStringList{"Sara Smith"};
        // A key outside the accepted set is not added to Edit1, so the filter stays empty and all
        // three rows stay listed.
        QTest::newRow("a key outside the set changes nothing") << "." << "" << QStringList{"Sara Smith", "رضا کاظمی", "علي كريمي"};
        QTest::newRow("outside keys dropped between letters") << "ر،ض" << "رض" << QStringList{"رضا کاظمی"};
        QTest::newRow("inactive rows are not in the list") << "حسن" << "حسن" << QStringList{};
        QTest::newRow("nothing matches: empty grid") << "zzz" << "zzz" << QStringList{};
    }
    void typingOnTheGrid() {
        QFETCH(QString, typed);
        QFETCH(QString, filter);
        QFETCH(QStringList, names);
        Tsearch_c &d = search_c();
        DialogRecorder dialogs;
        QString edit;
        QStringList shown;
        dialogs.script({DialogRecorder::then(
            [&](QDialog &) {
                typeText(d.DBGrid1, typed);
                edit = d.Edit1->text();
                shown = shownNames(d);
            },
            DialogRecorder::press(Qt::Key_Escape))});
        d.Lookup(kList);
        QCOMPARE(edit, filter);
        QCOMPARE(shown, names);
    }

    void backspaceBackToEmptyShowsAll() {
        Tsearch_c &d = search_c();
        DialogRecorder dialogs;
        QList<int> counts;
        dialogs.script({DialogRecorder::then(
            [&](QDialog &) {
                typeText(d.DBGrid1, "zq");
                counts << d.DBGrid1->model()->rowCount();
                pressKey(d.DBGrid1, Qt::Key_Backspace);
                QCOMPARE(d.Edit1->text(), QString("z"));
                counts << d.DBGrid1->model()->rowCount();
                pressKey(d.DBGrid1, Qt::Key_Backspace);
                counts << d.DBGrid1->model()->rowCount();
                pressKey(d.DBGrid1, Qt::Key_Backspace);  // already empty
                counts << d.DBGrid1->model()->rowCount();
            },
            DialogRecorder::press(Qt::Key_Escape))});
        d.Lookup(kList);
        // Traced: "zq" and then "z" match no name (0, 0); the next Backspace empties the filter
        // and all 3 rows return; a Backspace on the empty filter leaves 3.
        QCOMPARE(counts, (QList<int>{0, 0, 3, 3}));
        QCOMPARE(d.Edit1->text(), QString());
    }

    void enterAcceptsTheCurrentRow() {
        Tsearch_c &d = search_c();
        DialogRecorder dialogs;
        dialogs.script({DialogRecorder::visible(DialogRecorder::then(
            [&](QDialog &) {
                // The filter leaves two rows; Down moves from the first to the second, علي كريمي
                // with code 1.
                typeText(d.DBGrid1, "ی");  // رضا کاظمی, علي كريمي
                pressKey(d.DBGrid1, Qt::Key_Down);
            },
            DialogRecorder::press(Qt::Key_Return)))});
        const auto pick = d.Lookup(kList);
        QCOMPARE(mastdata().SearchOk, 1);
        QVERIFY(pick);
        QCOMPARE(pick->code.toLongLong(), 1LL);
        QCOMPARE(pick->name, QString("علي كريمي"));
        // The data module's list stands on the accepted row too.
        QCOMPARE(mastdata().ADOQuery2->field("code").toLongLong(), 1LL);
    }

    void enterOnAnEmptyListTakesNothing() {
        Tsearch_c &d = search_c();
        DialogRecorder dialogs;
        dialogs.script({DialogRecorder::then([&](QDialog &) { typeText(d.DBGrid1, "zzz"); }, DialogRecorder::press(Qt::Key_Return))});
        QVERIFY(!d.Lookup(kList));
        // Return on an empty grid still accepts, so SearchOk is 1, but no row is picked.
        QCOMPARE(mastdata().SearchOk, 1);  // accepted, with no row
        QVERIFY(!d.Picked());

        // Show works on a list opened directly; with no rows it returns 1 (accepted) and nothing
        // is picked.
        mastdata().OpenQuery2("select code,name from doctors where code < 0");
        dialogs.script({DialogRecorder::press(Qt::Key_Return)});
        QCOMPARE(d.Show(), 1);
        QVERIFY(!d.Picked());
    }

    void escapeAndCancelPicture_data() {
        QTest::addColumn<bool>("picture");
        QTest::newRow("Escape") << false;
        QTest::newRow("cancel picture") << true;
    }
    void escapeAndCancelPicture() {
        QFETCH(bool, picture);
        DialogRecorder dialogs;
        // The cancel picture and Escape both reject, with the same result.
        dialogs.script({picture ? DialogRecorder::click("Image_cancel") : DialogRecorder::press(Qt::Key_Escape)});
        QVERIFY(!search_c().Lookup(kList));
        QCOMPARE(mastdata().SearchOk, 0);
        QVERIFY(!search_c().Picked());
    }

    void clickOnARowAccepts() {
        Tsearch_c &d = search_c();
        DialogRecorder dialogs;
        dialogs.script({DialogRecorder::visible([&](QDialog &dialog) {
            // In name order the second row is رضا کاظمی; clicking the centre of its name cell
            // accepts the dialog.
            const QModelIndex second = d.DBGrid1->model()->index(1, d.filter()->sourceColumn("name"));
            QTest::mouseClick(d.DBGrid1->viewport(), Qt::LeftButton, {}, d.DBGrid1->visualRect(second).center());
            // The click has already set the result, so the script needs no key press after it.
            return dialog.result();
        })});
        const auto pick = d.Lookup(kList);
        QVERIFY(pick);
        QCOMPARE(pick->name, QString("رضا کاظمی"));
        QVERIFY(!d.isVisible());
    }
};

CLINIC_TEST_MAIN(TestSearchC)
#include "tst_search_c.moc"

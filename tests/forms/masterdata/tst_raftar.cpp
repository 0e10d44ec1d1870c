// The exceptions form: a clicked pair shows its exception, the save creates it and
// then updates it in place, the searches typed on the two grids, the printout with
// its filter boxes.
#include "core/masterdata/insurers.h"
#include "editorfixture.h"
#include "forms/masterdata/TRaftar.h"
#include "formtest.h"
#include "testmain.h"

#include <QHeaderView>

// Each test starts from an empty raftar table and the form shown again; initTestCase seeds three
// insurers and three services once, with the third of each inactive.
class TestRaftar : public FormTest, EditorFixture<TRaftar> {
    Q_OBJECT

    // Clicks the row of grid whose code is code, as the user picks a pair.
    void clickRow(QTableView *grid, DataSet *set, int code) {
        // row stays -1 unless a record's code matches, so a missing code fails the check below.
        int row = -1;
        for (int r = 0; r < set->recordCount(); ++r)
            if (set->value(r, "code").toInt() == code) row = r;
        // QVERIFY2 only returns from clickRow, with the code as the message; the calling test then
        // fails at its next comparison.
        QVERIFY2(row >= 0, qPrintable(QString::number(code)));
        // The click lands on the name cell. scrollTo brings that cell into the viewport first, so
        // the centre of visualRect is a point the click can reach.
        const QModelIndex index = set->index(row, set->columnIndex("name"));
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        // Confirms that the click moved the data set's current record, since that is what the form
        // reads for the pair.
        QCOMPARE(set->recNo(), row);
    }
    // In saveCreatesThenUpdates, Edit1 is stored as TAREFEH, Edit2 as TAFAVOT and Edit3 as darsad.
    QStringList shown() const { return {f->Edit1->text(), f->Edit2->text(), f->Edit3->text(), f->Edit4->text(), f->Edit5->text()}; }

private slots:
    void initTestCase() {
        base = std::make_unique<FormTestDatabase>();
        // Insurer 3 is inactive. searches expects the search to drop it, and
        // unknownInsurerInTheFilter uses it as a code with no name.
        base->exec("INSERT INTO organs_m (CODE, NAME, ACTIVE) VALUES (1, 'تامين', 1), (2, 'خدمات درماني', 1), "
                   "(3, 'ارتش', 0)");
        // Service 2852 is inactive, so the services grid lists only 2850 and 2851.
        base->exec("INSERT INTO Services (code, name, tarefeh, mazad, Tcode, active) VALUES "
                   "(2850, 'جرمگيري', 80000, 0, 57, 1), (2851, 'كشيدن', 50000, 0, 57, 1), "
                   "(2852, 'ترميم', 120000, 0, 57, 0)");
    }
    void init() {
        FormTest::init();
        f = &Raftar();
        // Only the exceptions are cleared; the seeded insurers and services stay for every test.
        base->exec("DELETE FROM raftar");
        QVERIFY(reshow());
    }

    // A pair without a row shows five empty boxes; the save writes zeros for them,
    // and a second save updates the same row (BIMPARDA false again).
    void saveCreatesThenUpdates() {
        DialogRecorder dialogs;
        // Both grids are clicked: the boxes show the exception of the chosen service and insurer
        // together.
        clickRow(f->DBGrid2, f->QService, 2851);
        clickRow(f->DBGrid1, f->Qbimeh, 2);
        QCOMPARE(shown(), QStringList({"", "", "", "", ""}));
        type(f->Edit2, "5000");
        key(Qt::Key_F2);
        QCOMPARE(shown(), QStringList({"0", "5000", "0", "0", "0"}));
        QCOMPARE(scalar("SELECT SERCODE || '-' || BIMEHCODE || '-' || TAFAVOT || '-' || TAREFEH FROM raftar").toString(),
                 "2851-2-5000-0");
        // After the save, focus goes back to the services grid for the next pair.
        QCOMPARE(QApplication::focusWidget(), f->DBGrid2);

        // BIMPARDA is set behind the form, so the later save must itself write it back to 0.
        base->exec("UPDATE raftar SET BIMPARDA = 1");
        // With insurer 2 still chosen, service 2850 has no exception, so the boxes empty; clicking
        // 2851 again reloads the stored values.
        clickRow(f->DBGrid2, f->QService, 2850);
        QCOMPARE(shown(), QStringList({"", "", "", "", ""}));
        clickRow(f->DBGrid2, f->QService, 2851);
        QCOMPARE(shown(), QStringList({"0", "5000", "0", "0", "0"}));
        type(f->Edit1, "90000");
        type(f->Edit3, "12.5");
        // The button saves as F2 does.
        f->BitBtn1->click();
        // One row only, so the second save updated the pair's row instead of adding one.
        QCOMPARE(scalar("SELECT COUNT(*) FROM raftar").toInt(), 1);
        QCOMPARE(scalar("SELECT TAREFEH || '-' || BIMPARDA FROM raftar").toString(), "90000-0");
        QCOMPARE(scalar("SELECT darsad FROM raftar").toDouble(), 12.5);
        QCOMPARE(dialogs.count(), 0);

        // Moving with the keyboard does not refresh the boxes.
        focusOn(f->DBGrid2);
        // Up moves to 2850, which has no exception, yet Edit1 keeps the value of 2851.
        pressKey(f->DBGrid2, Qt::Key_Up);
        QCOMPARE(f->Edit1->text(), "90000");
    }

    void notAWholeNumberIsRefused() {
        clickRow(f->DBGrid2, f->QService, 2850);
        clickRow(f->DBGrid1, f->Qbimeh, 1);
        type(f->Edit4, "1.5");
        DialogRecorder dialogs;
        key(Qt::Key_F2);
        // The only dialog is the error; no row is written.
        QCOMPARE(dialogs.names(), QStringList{"ErrorBox"});
        QCOMPARE(scalar("SELECT COUNT(*) FROM raftar").toInt(), 0);
    }

    // Typing on a grid searches its names (letters) or codes (digits); Enter moves on.
    // The insurers list shows inactive ones only until a search.
    void searches() {
        QCOMPARE(column(f->QService, "code"), QStringList({"2850", "2851"}));
        // Before any search, the insurers list includes the inactive 3.
        QCOMPARE(column(f->Qbimeh, "code"), QStringList({"0", "1", "2", "3"}));
        focusOn(f->DBGrid2);
        typeText(f->DBGrid2, "كش");
        QCOMPARE(column(f->QService, "code"), QStringList{"2851"});
        pressKey(f->DBGrid2, Qt::Key_Backspace);
        pressKey(f->DBGrid2, Qt::Key_Backspace);
        QCOMPARE(column(f->QService, "code"), QStringList({"2850", "2851"}));
        // Digits search the codes: of the two listed, only 2850 contains 50.
        typeText(f->DBGrid2, "50");
        QCOMPARE(column(f->QService, "code"), QStringList{"2850"});
        pressKey(f->DBGrid2, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f->DBGrid1);
        // 3's name also contains the letter typed, but a search keeps active insurers only.
        typeText(f->DBGrid1, "ا");
        QCOMPARE(column(f->Qbimeh, "code"), QStringList({"0", "1", "2"}));  // not the inactive 3
        pressKey(f->DBGrid1, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f->Edit1);
        // Return walks the boxes in order, from Edit1 to Edit5 and then to the save button.
        for (QLineEdit *b : {f->Edit1, f->Edit2, f->Edit3, f->Edit4}) pressKey(b, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f->Edit5);
        pressKey(f->Edit5, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f->BitBtn1);
    }

    // The printout follows the filter boxes, which are emptied after it.
    void printWithFilter_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("insurer");
        QTest::addColumn<QStringList>("services");
        QTest::newRow("all") << "" << "" << "" << QStringList({"جرمگيري", "كشيدن"});
        // A lower bound alone does not narrow the printout: 2850 is still listed.
        QTest::newRow("only from") << "2851" << "" << "" << QStringList({"جرمگيري", "كشيدن"});
        QTest::newRow("range") << "2851" << "2851" << "" << QStringList({"كشيدن"});
        // Only the exception with BIMEHCODE 1, that of service 2850, is printed.
        QTest::newRow("insurer") << "" << "" << "1" << QStringList({"جرمگيري"});
    }
    void printWithFilter() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, insurer);
        QFETCH(QStringList, services);
        // Two exceptions, one per insurer and service, give each data row something to filter.
        base->exec("INSERT INTO raftar (BIMEHCODE, SERCODE, bimar) VALUES (1, 2850, 10), (2, 2851, 20)");
        f->Az_code->setText(from);
        f->Ta_code->setText(to);
        f->c_bimeh->setText(insurer);
        DialogRecorder dialogs;
        key(Qt::Key_F7);
        QCOMPARE(dialogs.names(), QStringList{"PrintPreview"});
        const QString text = print::toText(*f->lastPrint);
        QVERIFY(text.contains("استثنائات بيمه وسرويس"));
        for (const QString &s : {QStringLiteral("جرمگيري"), QStringLiteral("كشيدن")})
            QCOMPARE(text.contains(s), services.contains(s));
        QVERIFY(f->Az_code->text().isEmpty() && f->Ta_code->text().isEmpty() && f->c_bimeh->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), f->Az_code);
    }

    void unknownInsurerInTheFilter() {
        type(f->c_bimeh, "3");  // inactive: no name
        DialogRecorder dialogs;
        // The code is checked when the box is left.
        leave(f->c_bimeh);
        QCOMPARE(dialogs.last().text, "اين كد موجود نمي باشد.");
        // The unknown code is cleared and focus stays, so the user must retype.
        QVERIFY(f->c_bimeh->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), f->c_bimeh);
    }

    void escapeDoesNotCloseF10Does() {
        // Escape leaves the form open; only F10 closes it.
        key(Qt::Key_Escape);
        QVERIFY(f->isVisible());
        key(Qt::Key_F10);
        QVERIFY(!f->isVisible());
    }
};

CLINIC_TEST_MAIN(TestRaftar)
#include "tst_raftar.moc"

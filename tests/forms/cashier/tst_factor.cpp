// The cheque review on screen: the filter boxes' keys, Space on a state box, the
// whole list coming back when an unchecked box is left without a date, the visit
// filter and the state panel.
#include "core/database/dataset.h"
#include "core/database/db.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/cashier/Tfactor.h"
#include "forms/shell/maskedit.h"
#include "formtest.h"
#include "testmain.h"
#include "cashierforms.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QTableView>

namespace {
// Due date of cheques A, B and D, and the date put in date_f when a filter is to be tied to one
// day.
const QString kDate = QStringLiteral("03/05/10");
// The masked date box's text when no date is entered: only its slashes are left; the tests use it
// as "no date".
const QString kBlank = QStringLiteral("  /  /  ");
}  // namespace

// Drives the Tfactor cheque review; d_pardakht is emptied and seeded again before each test, so a
// state written by one test is gone in the next.
class TestFactor : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> d;
    // Made again in each init and dropped in cleanup, so a count of zero or a last() reading
    // covers only the current test.
    std::unique_ptr<DialogRecorder> dialogs;

    static Tfactor &f() { return factor(); }
    // The cheque numbers the grid lists, in its order.
    static QStringList listed() {
        // ADOQuery1 is the dataset behind the grid; until a filter has run it is not open, and
        // listed() then returns an empty list.
        const DataSet &set = *mastdata().ADOQuery1;
        QStringList out;
        if (!set.isOpen()) return out;
        for (int r = 0; r < set.recordCount(); ++r) out << set.value(r, "checkno").toString();
        return out;
    }
    static QString focused() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }
    // Names of the four filter boxes that are checked, always in this fixed order, so tests can
    // compare with a one-name list.
    static QStringList checked() {
        QStringList out;
        for (QCheckBox *c : {f().Check_kol, f().Check_resid, f().Check_pas, f().Check_nopas})
            if (c->isChecked()) out << c->objectName();
        return out;
    }
    // The cheque number of the grid's current row.
    static QString currentCheque() {
        const QModelIndex i = f().DBGrid1->currentIndex();
        if (!i.isValid()) return {};
        // The grid shows its rows through a sort/filter proxy, so the current index is mapped back
        // to the dataset's row before the cheque number is read.
        const int row = static_cast<QSortFilterProxyModel *>(f().DBGrid1->model())->mapToSource(i).row();
        return mastdata().ADOQuery1->value(row, "checkno").toString();
    }
    int state(const QString &no) const {
        // Reads the state column straight from the table, bypassing the grid, to show what a state
        // change really wrote.
        return db::scalar(mastdata().Dent, "SELECT CHECK_PAS FROM d_pardakht WHERE checkno = :n", {{"n", no}}).toInt();
    }
    void cheque(const QString &no, const QString &due, int state, qint64 rid) {
        // Every seeded cheque is for 100 from bank 1; only the number, due date, state and visit
        // (RID2 101 or 201) differ.
        d->exec("INSERT INTO d_pardakht (rid, mab_check, checkno, checkdate, bank, CHECK_PAS) VALUES (:r, 100, :n, :d, 1, :s)",
                {{"r", rid}, {"n", no}, {"d", due}, {"s", state}});
    }

private slots:
    void initTestCase() {
        d = std::make_unique<FormTestDatabase>();
        d->exec("INSERT INTO bimar (pid_s, pid, name, family) VALUES (1, 1, 'علي', 'رضايي'), (2, 2, 'مريم', 'كريمي')");
        d->exec("INSERT INTO register (RID, PID, L_DATE, bimar_kind) VALUES (1, 1, '03/05/01', 1), (2, 2, '03/05/01', 1)");
        d->exec("INSERT INTO d_register (RID, RID2, PID, L_date) VALUES (1, 101, 1, '03/05/01'), (2, 201, 2, '03/05/01')");
        d->exec("INSERT INTO bank (code, name, Active) VALUES (1, 'ملي', 1)");
    }
    void cleanupTestCase() { d.reset(); }
    void init() {
        FormTest::init();
        d->exec("DELETE FROM d_pardakht");
        // States as the filters use them: 2 is listed only by the all box, 0 by not passed and
        // due, 1 by passed.
        cheque("A", kDate, 2, 101);       // not yet due
        cheque("B", kDate, 0, 101);       // not passed, due that day
        cheque("C", "03/05/11", 0, 101);  // not passed, another day
        cheque("D", kDate, 1, 101);       // passed
        cheque("E", "03/05/12", 0, 201);  // another visit
        // A cash payment with no cheque number; no filter lists it, so the full list is 5 rows, A
        // to E.
        d->exec("INSERT INTO d_pardakht (rid, mab_naghd, mab_check) VALUES (101, 500, 0)");  // no cheque
        dialogs = std::make_unique<DialogRecorder>();
        QVERIFY(showActive(&f()));
    }
    void cleanup() {
        // The panel and the visit filter are cleared on the shared form, so the next test opens
        // with no state panel and no visit typed.
        f().P_vaziat->hide();
        f().sh_p_filter->clear();
        f().hide();
        dialogs.reset();
    }

    void opensEmptyWithToday() {
        QCOMPARE(listed(), QStringList{});
        // The date box opens on the server's date with its first two characters dropped, the same
        // eight-character form as kDate.
        QCOMPARE(f().date_f->text(), mastdata().ServerDate().mid(2));
        QVERIFY(checked().isEmpty());
        // Only the state and exit buttons are on the toolbar, both visible.
        QVERIFY(f().findChild<QWidget *>("But_state")->isVisible());
        QVERIFY(f().findChild<QWidget *>("But_close")->isVisible());
    }

    // The list shows its columns in its own order, the state kept after a state is
    // set and the list read again.
    void gridColumnsInOrder() {
        const QStringList titles{"بيمار",      "وضعيت چک", "مبلغ چک", "تاريخ سررسيد", "شماره چک",
                                 "شماره حساب", "بانک",     "شعبه",    "صاحب حساب",    "در وجه"};
        f().date_f->setText(kBlank);
        f().Check_kol->click();
        // All five cheques, A to E, with no date; the cash row is not among them.
        QCOMPARE(listed().size(), 5);
        QCOMPARE(shownTitles(f().DBGrid1), titles);
        // The state change on the first row reads the list again; the titles must survive that
        // second read in the same order.
        f().DBGrid1->setCurrentIndex(f().DBGrid1->model()->index(0, 0));
        f().StateClick();
        f().Radio_pas->setChecked(true);
        f().f_okClick();
        QCOMPARE(shownTitles(f().DBGrid1), titles);
    }

    void filterKeys_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        const struct {
            const char *from;
            int key;
            const char *to;
        } table[] = {
            {"date_f", Qt::Key_Return, "Check_resid"},       {"date_f", Qt::Key_Left, "Check_resid"},
            {"date_f", Qt::Key_Down, "Check_resid"},         {"Check_resid", Qt::Key_Return, "Check_pas"},
            {"Check_resid", Qt::Key_Down, "Check_pas"},      {"Check_pas", Qt::Key_Enter, "Check_nopas"},
            {"Check_pas", Qt::Key_Down, "Check_nopas"},      {"Check_pas", Qt::Key_Up, "Check_resid"},
            {"Check_nopas", Qt::Key_Return, "Check_kol"},    {"Check_nopas", Qt::Key_Down, "Check_kol"},
            {"Check_nopas", Qt::Key_Up, "Check_pas"},        {"Check_kol", Qt::Key_Return, "sh_p_filter"},
            {"Check_kol", Qt::Key_Down, "sh_p_filter"},      {"Check_kol", Qt::Key_Up, "Check_nopas"},
            {"sh_p_filter", Qt::Key_Return, "date_f"},       {"sh_p_filter", Qt::Key_Down, "date_f"},
            {"sh_p_filter", Qt::Key_Up, "Check_kol"},
        };
        // Return, Enter and Down move forward around date_f, Check_resid, Check_pas, Check_nopas,
        // Check_kol, sh_p_filter and back to date_f; Up moves one back; Left on date_f moves
        // forward. Each row name carries the key in hex.
        for (const auto &row : table)
            QTest::addRow("%s key %x", row.from, row.key) << QString(row.from) << row.key << QString(row.to);
    }
    void filterKeys() {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        QWidget *w = control(&f(), from);
        focusOn(w);
        pressKey(w, key);
        QCOMPARE(focused(), to);
        // Moving reads nothing and checks nothing.
        QCOMPARE(listed(), QStringList{});
        QVERIFY(checked().isEmpty());
    }

    void spaceAppliesTheFilter_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QStringList>("cheques");
        QTest::newRow("passed on a date") << "Check_pas" << kDate << QStringList{"D"};
        QTest::newRow("passed, no date") << "Check_pas" << kBlank << QStringList{"D"};
        QTest::newRow("not passed on a date") << "Check_nopas" << kDate << QStringList{"B"};
        // With no date, not passed means state 0 on any day and visit: B and C of visit 101 and E
        // of visit 201.
        QTest::newRow("not passed, no date") << "Check_nopas" << kBlank << QStringList{"B", "C", "E"};
        QTest::newRow("due on a date") << "Check_resid" << kDate << QStringList{"B"};
        // The all box with a date keeps only the due date: A, B and D, whatever their state.
        QTest::newRow("all on a date") << "Check_kol" << kDate << QStringList{"A", "B", "D"};
        QTest::newRow("all, no date") << "Check_kol" << kBlank << QStringList{"A", "B", "C", "D", "E"};
    }
    void spaceAppliesTheFilter() {
        QFETCH(QString, box);
        QFETCH(QString, date);
        QFETCH(QStringList, cheques);
        f().Check_kol->click();  // another box checked first: Space takes its place
        f().date_f->setText(date);
        auto *c = control<QCheckBox>(&f(), box);
        focusOn(c);
        pressKey(c, Qt::Key_Space);
        QCOMPARE(checked(), QStringList{box});
        // Sorted before comparing, as these rows check which cheques are listed, not the grid's
        // order.
        QStringList got = listed();
        got.sort();
        QCOMPARE(got, cheques);
        // Space again on the checked box reads the same list and leaves it checked.
        pressKey(c, Qt::Key_Space);
        QCOMPARE(checked(), QStringList{box});
        QCOMPARE(listed().size(), cheques.size());
        // None of these filters raises a dialog, with or without a date.
        QCOMPARE(dialogs->count(), 0);
    }

    void spaceOnDueWithoutDateAsksForIt() {
        f().date_f->setText(kBlank);
        focusOn(f().Check_resid);
        // The due filter needs a date; the recorder accepts the error box it shows.
        dialogs->script({DialogRecorder::accept()});
        pressKey(f().Check_resid, Qt::Key_Space);
        QCOMPARE(dialogs->names(), QStringList{"Terrore"});
        QCOMPARE(dialogs->last().text, QString("تاريخ سررسيد چک را وارد کنيد"));
        QVERIFY(checked().isEmpty());
        // Focus is sent to the date box so the user can type the missing date.
        QCOMPARE(focused(), QString("date_f"));
        // The unchecked due box was left with no date: the whole list.
        QCOMPARE(listed().size(), 5);
    }

    void leavingAnUncheckedBox_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("box");  // the box left with Down
        QTest::addColumn<bool>("whole");   // the whole list comes back
        // Leaving an unchecked passed, not passed or due box with no date reads every cheque
        // again; the all box and any box with a date leave the list as it was.
        QTest::newRow("passed, no date") << kBlank << "Check_pas" << true;
        QTest::newRow("not passed, no date") << kBlank << "Check_nopas" << true;
        QTest::newRow("due, no date") << kBlank << "Check_resid" << true;
        QTest::newRow("all is not one of them") << kBlank << "Check_kol" << false;
        QTest::newRow("passed with a date") << kDate << "Check_pas" << false;
        QTest::newRow("due with a date") << kDate << "Check_resid" << false;
    }
    void leavingAnUncheckedBox() {
        QFETCH(QString, date);
        QFETCH(QString, box);
        QFETCH(bool, whole);
        // A narrow list first: the passed cheques on any day.
        f().date_f->setText(kBlank);
        f().Check_pas->click();
        QCOMPARE(listed(), QStringList{"D"});
        f().Check_pas->setChecked(false);  // unchecked without reading (as the box's own click would not)
        f().date_f->setText(date);
        auto *c = control<QCheckBox>(&f(), box);
        focusOn(c);
        // The list before the key press is the one-row passed list, D, read just above.
        const QStringList before = listed();
        pressKey(c, Qt::Key_Down);
        // For example, "passed with a date" keeps the single row D, while "passed, no date" brings
        // back all 5.
        QCOMPARE(listed().size(), whole ? 5 : int(before.size()));
    }

    void leavingACheckedBoxKeepsItsFilter() {
        f().date_f->setText(kBlank);
        focusOn(f().Check_nopas);
        // Space checks not passed with no date: B, C and E.
        pressKey(f().Check_nopas, Qt::Key_Space);
        pressKey(f().Check_nopas, Qt::Key_Down);
        QCOMPARE(focused(), QString("Check_kol"));
        // Leaving a checked box keeps its filter, so moving down to the all box keeps the 3 rows.
        QCOMPARE(listed().size(), 3);
        // Up to the passed box (unchecked), then on: the whole list again.
        pressKey(f().Check_kol, Qt::Key_Up);
        pressKey(f().Check_nopas, Qt::Key_Up);
        // Leaving not passed upward still keeps 3: that box is the checked one.
        QCOMPARE(listed().size(), 3);
        pressKey(f().Check_pas, Qt::Key_Up);
        QCOMPARE(focused(), QString("Check_resid"));
        // Leaving the unchecked passed box with no date reads the whole list, 5 rows.
        QCOMPARE(listed().size(), 5);
    }

    void uncheckingAClickedBox_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("date");
        QTest::addColumn<int>("checkedCount");  // listed while checked
        QTest::addColumn<int>("uncheckedCount");  // listed after the second click
        // With no date, unchecking reads the whole list (5); with a date, the list read while
        // checked stays (1).
        QTest::newRow("passed, no date") << "Check_pas" << kBlank << 1 << 5;
        QTest::newRow("not passed, no date") << "Check_nopas" << kBlank << 3 << 5;
        QTest::newRow("all, no date") << "Check_kol" << kBlank << 5 << 5;
        QTest::newRow("not passed on a date") << "Check_nopas" << kDate << 1 << 1;
        QTest::newRow("due on a date") << "Check_resid" << kDate << 1 << 1;
    }
    void uncheckingAClickedBox() {
        QFETCH(QString, box);
        QFETCH(QString, date);
        QFETCH(int, checkedCount);
        QFETCH(int, uncheckedCount);
        f().date_f->setText(date);
        auto *c = control<QCheckBox>(&f(), box);
        c->click();
        QCOMPARE(listed().size(), checkedCount);
        c->click();
        QVERIFY(checked().isEmpty());
        QCOMPARE(listed().size(), uncheckedCount);
    }

    void dateChangeAndEmptying() {
        f().date_f->setText(kDate);
        f().Check_nopas->click();
        QCOMPARE(listed(), QStringList{"B"});
        // Emptying the date re-applies the checked filter without a date.
        f().date_f->setText(kBlank);
        // B, C and E: the not passed filter now with no date.
        QCOMPARE(listed().size(), 3);
        // Emptying the date under the due filter asks for a date and unchecks it.
        f().date_f->setText(kDate);
        f().Check_resid->click();
        QCOMPARE(listed(), QStringList{"B"});
        dialogs->script({DialogRecorder::accept()});
        f().date_f->setText(kBlank);
        // Emptying the date while the due box is checked shows the same Terrore box as pressing
        // Space on it with no date, and leaves every box unchecked.
        QCOMPARE(dialogs->names(), QStringList{"Terrore"});
        QVERIFY(checked().isEmpty());
    }

    void visitFilter() {
        // 201 is the RID2 of patient 2's visit, the visit of cheque E; n_filter shows that
        // patient's name.
        typeText(f().sh_p_filter, "201");
        QCOMPARE(listed(), QStringList{"E"});
        QCOMPARE(f().n_filter->text(), QString("مريم كريمي"));
        typeText(f().sh_p_filter, "9");  // 2019: no such visit
        QCOMPARE(listed(), QStringList{});
        QCOMPARE(f().n_filter->text(), QString());
        f().sh_p_filter->clear();
        // With the visit filter cleared, the list returns to all 5 cheques.
        QCOMPARE(listed().size(), 5);
        // A payment without a cheque is never listed; a new cheque reads "نرسيده".
        QVERIFY(!listed().contains(QString()));
        QCOMPARE(mastdata().ADOQuery1->value(0, "check_view").toString(), QString("نرسيده"));
    }

    void stateChangeKeepsThePosition() {
        f().date_f->setText(kBlank);
        f().Check_kol->click();
        QCOMPARE(listed().size(), 5);
        // C is not passed, state 0, so the panel must open with Radio_nopas checked.
        const int c = int(listed().indexOf("C"));
        f().DBGrid1->setCurrentIndex(f().DBGrid1->model()->index(c, 0));
        // F2 opens the state panel for the grid's current row and shows its cheque number in
        // L_check.
        pressKey(&f(), Qt::Key_F2);
        QVERIFY(f().P_vaziat->isVisible());
        QCOMPARE(f().L_check->text(), QString("C"));
        QVERIFY(f().Radio_nopas->isChecked());
        f().Radio_pas->click();
        f().f_ok->click();
        // The OK writes state 1 to the table and reads the list again; the cursor is put back on
        // C, whose state text now reads passed.
        QCOMPARE(state("C"), 1);
        QVERIFY(!f().P_vaziat->isVisible());
        QCOMPARE(currentCheque(), QString("C"));
        QCOMPARE(mastdata().ADOQuery1->value(int(listed().indexOf("C")), "check_view").toString(), QString("پاس شده"));
        // And back to not passed, still on C.
        pressKey(&f(), Qt::Key_F2);
        QVERIFY(f().Radio_pas->isChecked());
        f().Radio_nopas->click();
        f().f_ok->click();
        QCOMPARE(state("C"), 0);
        QCOMPARE(currentCheque(), QString("C"));
        // Cancel (Esc) hides the panel and writes nothing; Esc then leaves the form open.
        pressKey(&f(), Qt::Key_F2);
        f().Radio_resid->click();
        // The first Escape only cancels the panel; the state written just before, 0, is still
        // there.
        pressKey(&f(), Qt::Key_Escape);
        QVERIFY(!f().P_vaziat->isVisible());
        QCOMPARE(state("C"), 0);
        // A second Escape, with no panel open, leaves the form shown.
        pressKey(&f(), Qt::Key_Escape);
        QVERIFY(f().isVisible());
    }

    void stateOfAnEmptyListOpensNothing() {
        QCOMPARE(listed(), QStringList{});
        // With nothing read there is no current row, so F2 opens no panel.
        pressKey(&f(), Qt::Key_F2);
        QVERIFY(!f().P_vaziat->isVisible());
    }

    void stateOfADeletedRowChangesNothing() {
        f().date_f->setText(kBlank);
        f().Check_kol->click();
        f().DBGrid1->setCurrentIndex(f().DBGrid1->model()->index(int(listed().indexOf("A")), 0));
        pressKey(&f(), Qt::Key_F2);
        // The row is deleted under the open panel, as another workstation would do it.
        d->exec("DELETE FROM d_pardakht WHERE checkno = 'A'");  // another workstation
        f().Radio_pas->click();
        dialogs->clear();
        f().f_ok->click();
        // The OK reports the row as gone instead of passing over it, writes nothing back, reads
        // the list again (4 rows) and hides the panel.
        QCOMPARE(dialogs->last().text, db::kRowGoneText);  // said, not passed over
        QCOMPARE(db::scalar(mastdata().Dent, "SELECT COUNT(*) FROM d_pardakht WHERE checkno = 'A'").toInt(), 0);
        QCOMPARE(listed().size(), 4);  // read again
        QVERIFY(!f().P_vaziat->isVisible());
    }
};

CLINIC_TEST_MAIN(TestFactor)
#include "tst_factor.moc"

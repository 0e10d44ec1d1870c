// The patient search driven offscreen on a small clinic: its searches, the visits
// of the highlighted patient, the keys on the lists, the pick and the guard that
// callers use when they need a visit.
#include "../../core/reception/patientfixture.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/reception/TSearch_bimar.h"
#include "forms/shell/TFmDefination.h"
#include "forms/shell/maskedit.h"
#include "formtest.h"
#include "testmain.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

// Each test starts from the same form: initTestCase builds the clinic database once, init clears
// the pick hooks, the date limit and the boxes and shows the form, and cleanup rejects and hides
// it so the next init begins hidden.
class TestSearchBimar : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;
    // The form returned by Search_bimar(), taken again in each init.
    TSearch_bimar *f = nullptr;
    // Filled by the setReceptionMode hook installed in init and cleared right after, so a test
    // sees only the modes its own pick set.
    QStringList modes;  // reception's entry modes the search set

    // Sorts the pids as strings so that comparisons do not depend on the query's order; for
    // example 7 and 12 come out as "12,7".
    static QStringList pids(DataSet *set) {
        QStringList out;
        for (int r = 0; r < set->rowCount(); ++r) out << set->value(r, "pid_s").toString();
        out.sort();
        return out;
    }
    static QStringList patients() { return pids(mastdata().ADOQuery5); }
    // Keeps the dataset's own order, so tests can check the visit order, such as 1201, 1202, 1203.
    static QStringList visits() {
        QStringList out;
        DataSet *v = mastdata().ADOQuery6;
        for (int r = 0; r < v->rowCount(); ++r) out << v->value(r, "rid").toString();
        return out;
    }
    static QWidget *focused() { return QApplication::focusWidget(); }
    // Moves the current record of the patient list, which is what makes the form reload the visits
    // list.
    static void highlight(int pid) { QVERIFY(mastdata().ADOQuery5->locate("pid_s", pid)); }

    // Shows the form as its callers do, runs drive on it while it is up, and gives
    // the dialog's result.
    int showAndDrive(std::function<void()> drive) {
        // The scripted step runs once the form opens as a dialog inside Show: the first lambda
        // makes it active and drives it, and the second gives the result that Show returns.
        DialogRecorder dialogs;
        dialogs.script({DialogRecorder::then(
            [&](QDialog &d) {
                showActive(&d);
                drive();
            },
            [](QDialog &d) {
                if (d.isVisible()) d.reject();  // drive did not close it
                return d.result();
            })});
        // Show blocks until the dialog closes, so every call made by drive happens while the form
        // is modal.
        return f->Show();
    }

private slots:
    void initTestCase() {
        base = std::make_unique<FormTestDatabase>();
        // The fixture's patients are loaded once and shared by all tests; tests only read them.
        fixture::fillPatients(mastdata().Dent);
    }
    void init() {
        FormTest::init();
        f = &Search_bimar();
        // Records each mode the form asks reception to enter; only a pick of a patient without a
        // visit is expected to set one ("from_cash").
        f->setReceptionMode = [this](const QString &m) { modes << m; };
        modes.clear();
        // The empty date mask means no start-date limit; the "since the start date" search row
        // sets a real date to narrow the results.
        mastdata().date_search = "  /  /  ";
        // Empty hooks make FormShow take the plain path; receptionsPreparedListStays and
        // otherModesStartEmpty set them.
        f->receptionMode = {};
        f->receptionHoldsPatient = {};
        f->Radio_all->setChecked(true);
        // FormShow is called before showing, as callers do, so the pick, boxes and lists are
        // reset.
        f->FormShow();
        QVERIFY(showActive(f));
    }
    void cleanup() {
        // done ends any modal loop still running; hide is needed as well because init's form is
        // shown without one.
        f->done(QDialog::Rejected);
        f->hide();
    }

    // The object names matter because control(f, name), the moves rows and focused()->objectName()
    // look widgets up by them.
    void namesAndTexts() {
        QCOMPARE(f->windowTitle(), QString("جستجو"));
        QCOMPARE(f->GroupBox1->title(), QString("ايجاد محدوديت در جستجو"));
        QCOMPARE(f->Radio_darman->text(), QString("بيماران تحت درمان"));
        QCOMPARE(f->Radio_end->text(), QString("اتمام درمان"));
        QCOMPARE(f->Radio_all->text(), QString("همه بيماران"));
        QCOMPARE(f->BitBtn1->text(), QString("F1 جستجو"));
        QCOMPARE(f->BitBtn6->text(), QString("Esc انصراف"));
        for (const char *n : {"Edit1", "Edit2", "Edit3", "l_date", "DBGrid1", "DBGrid2", "BitBtn1", "BitBtn6"})
            QVERIFY2(f->findChild<QWidget *>(n), n);
        QCOMPARE(f->DBGrid1->model(), mastdata().ADOQuery5);
        QCOMPARE(f->DBGrid2->model(), mastdata().ADOQuery6);
    }

    void showResetsThePickAndTheBoxes() {
        typeText(f->Edit1, "12");
        highlight(12);
        QVERIFY(!visits().isEmpty());
        // Stale pick values that FormShow must clear to 0.
        FmDefination().SelPid = 5;
        FmDefination().SelRid = 501;
        f->FormShow();
        QCOMPARE(FmDefination().SelPid, 0);
        QCOMPARE(FmDefination().SelRid, 0);
        QCOMPARE(f->Edit1->text(), QString());
        QVERIFY(f->l_date->isBlank());
        QVERIFY(!mastdata().ADOQuery5->isOpen());
        QVERIFY(!mastdata().ADOQuery6->isOpen());
        // ShowVisits is 1 while the form is up and 0 after it closes; while it is 0, highlighting
        // a patient does not reload the visits.
        QCOMPARE(f->ShowVisits, 1);
        QCOMPARE(focused(), f->Edit1);
    }

    // Expected lists are in string order from pids(), and each row sets its own radio and date
    // limit before typing into one box.
    void searches_data() {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("dateSearch");
        QTest::addColumn<QString>("expected");
        // With the prefix "12", the radio splits the same three matches: 12 and 123 are under
        // treatment and 120 has ended.
        QTest::newRow("file number, all") << "Radio_all" << "Edit1" << "12" << "  /  /  " << "12,120,123";
        QTest::newRow("file number, under treatment") << "Radio_darman" << "Edit1" << "12" << "  /  /  " << "12,123";
        QTest::newRow("file number, ended") << "Radio_end" << "Edit1" << "12" << "  /  /  " << "120";
        QTest::newRow("file number, under treatment since the start date")
            << "Radio_darman" << "Edit1" << "12" << "02/12/29" << "12";
        QTest::newRow("family, Persian yeh") << "Radio_all" << "Edit2" << QString("احمدی") << "  /  /  " << "12,300";
        QTest::newRow("family, Persian kaf") << "Radio_all" << "Edit2" << QString("کریمی") << "  /  /  " << "120";
        // A typed underscore narrows the family search to 7, while "Smith" alone gives 7 and 8 in
        // f1SearchesEveryFilledBox.
        QTest::newRow("family, typed _") << "Radio_all" << "Edit2" << "Smith_" << "  /  /  " << "7";
        QTest::newRow("first name") << "Radio_all" << "Edit3" << QString("علی") << "  /  /  " << "12,123";
        // Digits only are typed; the date mask supplies the separators.
        QTest::newRow("examination date, all") << "Radio_all" << "l_date" << "030210" << "  /  /  " << "12,7";
        QTest::newRow("examination date, ended") << "Radio_end" << "l_date" << "030305" << "  /  /  " << "120";
    }
    void searches() {
        QFETCH(QString, radio);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, dateSearch);
        QFETCH(QString, expected);
        // Set before typing, because the search reads the limit when it runs.
        mastdata().date_search = dateSearch;
        control<QRadioButton>(f, radio)->setChecked(true);
        QWidget *w = control(f, box);
        w->setFocus(Qt::TabFocusReason);  // as Tab or Enter reach it: the date box starts at its first digit
        typeText(w, typed);
        // The family and date boxes search only when left; the file number has already searched as
        // it was typed.
        leave(w);
        QCOMPARE(patients().join(','), expected);
    }

    // Each keystroke in the file number searches again: "1" matches three patients, and then "20"
    // appended makes "120", which matches one.
    void fileNumberSearchesAsTyped() {
        typeText(f->Edit1, "1");
        QCOMPARE(patients().join(','), QString("12,120,123"));
        typeText(f->Edit1, "20");
        QCOMPARE(patients().join(','), QString("120"));
    }

    void familySearchesOnlyWhenLeft() {
        focusOn(f->Edit2);
        typeText(f->Edit2, QString("احمد"));
        QVERIFY(!mastdata().ADOQuery5->isOpen());
        // leave returns the widget that took the focus; leaving the family box moves it to the
        // first-name box and runs the search.
        QCOMPARE(leave(f->Edit2), f->Edit3);
        QCOMPARE(patients().join(','), QString("12,300"));
    }

    void emptiedBoxesCloseTheLists() {
        typeText(f->Edit1, "3");
        highlight(300);
        QCOMPARE(visits(), QStringList{"30001"});
        // Emptying the box closes both lists, the visits together with the patients.
        pressKey(f->Edit1, Qt::Key_Backspace);
        QVERIFY(!mastdata().ADOQuery5->isOpen());
        QVERIFY(!mastdata().ADOQuery6->isOpen());
    }

    void visitsOfTheHighlightedPatient() {
        typeText(f->Edit1, "12");
        highlight(12);
        // The visits belong to the highlighted patient, and the latest is made current so that
        // Enter picks it.
        QCOMPARE(visits(), (QStringList{"1201", "1202", "1203"}));
        QCOMPARE(mastdata().ADOQuery6->field("rid").toInt(), 1203);  // the latest is current
        QCOMPARE(f->DBGrid2->currentIndex().row(), 2);
        // Moving on the grid lists the next patient's visits.
        const int row120 = [&] {
            for (int r = 0; r < mastdata().ADOQuery5->rowCount(); ++r)
                if (mastdata().ADOQuery5->value(r, "pid_s").toInt() == 120) return r;
            return -1;
        }();
        f->DBGrid1->setCurrentIndex(mastdata().ADOQuery5->index(row120, 0));
        QCOMPARE(visits(), QStringList{"12001"});
        highlight(123);
        // Patient 123 has no visits, so the list is empty; patientWithoutVisit covers the pick in
        // that case.
        QCOMPARE(visits(), QStringList());
    }

    // The grids show their columns under Persian titles and hide the others.
    void gridTitles() {
        typeText(f->Edit1, "12");
        highlight(12);
        // Only visible columns are collected, in model order, with their header titles.
        QStringList shown1, shown2;
        for (int c = 0; c < f->DBGrid1->model()->columnCount(); ++c)
            if (!f->DBGrid1->isColumnHidden(c)) shown1 << f->DBGrid1->model()->headerData(c, Qt::Horizontal).toString();
        for (int c = 0; c < f->DBGrid2->model()->columnCount(); ++c)
            if (!f->DBGrid2->isColumnHidden(c)) shown2 << f->DBGrid2->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(shown1, (QStringList{"شماره پرونده", "نام خانوادگي", "نام", "نام پدر"}));
        QCOMPARE(shown2, (QStringList{"شماره پذيرش", "تاريخ پذيرش"}));
    }

    // Both grids show their whole columns, headings and values, and numbers in
    // ASCII digits as the boxes and printouts show them.
    void gridsShowWholeColumnsInAsciiDigits() {
        typeText(f->Edit1, "12");
        highlight(12);
        // Lets the grids lay out and size their columns before the sizes are read.
        QCoreApplication::processEvents();
        for (QTableView *grid : {f->DBGrid1, f->DBGrid2}) {
            QHeaderView *header = grid->horizontalHeader();
            int total = 0;
            for (int c = 0; c < header->count(); ++c) {
                if (header->isSectionHidden(c)) continue;
                // Each visible column is at least as wide as its heading and its widest value, and
                // together they fit in the viewport, so no text is cut and no horizontal scrolling
                // is needed.
                QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c), qPrintable(grid->objectName()));
                QVERIFY2(header->sectionSize(c) >= static_cast<QAbstractItemView *>(grid)->sizeHintForColumn(c), qPrintable(grid->objectName()));
                total += header->sectionSize(c);
            }
            QVERIFY2(total <= grid->viewport()->width(), qPrintable(grid->objectName()));
        }
        // Gives the text the grid's delegate would draw for the index in the grid's locale, which
        // is where the choice of digits shows.
        auto shown = [](QTableView *grid, const QModelIndex &index) {
            auto *delegate = qobject_cast<QStyledItemDelegate *>(grid->itemDelegateForIndex(index));
            return delegate->displayText(index.data(), grid->locale());
        };
        DataSet *patients = mastdata().ADOQuery5;
        // recNo is the current row: patient 12, and its latest visit 1203.
        QCOMPARE(shown(f->DBGrid1, patients->index(patients->recNo(), patients->columnIndex("pid_s"))), QString("12"));
        DataSet *visitSet = mastdata().ADOQuery6;
        QCOMPARE(shown(f->DBGrid2, visitSet->index(visitSet->recNo(), visitSet->columnIndex("rid"))), QString("1203"));
    }

    void noVisitsListedOnceClosed() {
        typeText(f->Edit1, "3");
        QCOMPARE(visits(), QStringList{"30001"});
        // Closing sets ShowVisits to 0, so reopening the patient list below leaves the visits list
        // as it was.
        f->done(QDialog::Rejected);
        QCOMPARE(f->ShowVisits, 0);
        mastdata().OpenQuery5("SELECT pid_s FROM bimar WHERE pid_s = 12");
        QCOMPARE(visits(), QStringList{"30001"});  // left as it was
    }

    // Typing on the patient grid sends letters and spaces to the family box and digits to the file
    // number, drops punctuation, and Backspace trims both boxes; each box keeps its own search
    // timing, and the focus stays on the grid.
    void gridTyping() {
        typeText(f->Edit1, "12");
        focusOn(f->DBGrid1);
        typeText(f->DBGrid1, QString("اح"));
        QCOMPARE(f->Edit2->text(), QString("اح"));
        QCOMPARE(patients().join(','), QString("12,120,123"));  // the family box waits to be left
        typeText(f->DBGrid1, QString("کی گ"));
        QCOMPARE(f->Edit2->text(), QString("احکی گ"));
        // A digit appended to "12" gives "120", which searches at once as if it had been typed in
        // the box.
        typeText(f->DBGrid1, "0");
        QCOMPARE(f->Edit1->text(), QString("120"));
        QCOMPARE(patients().join(','), QString("120"));  // at once
        typeText(f->DBGrid1, ".؟%");
        QCOMPARE(f->Edit1->text(), QString("120"));
        QCOMPARE(f->Edit2->text(), QString("احکی گ"));
        // Backspace trims both boxes: "120" becomes "12", the family loses its last letter, and
        // the file-number search runs again.
        pressKey(f->DBGrid1, Qt::Key_Backspace);
        QCOMPARE(f->Edit1->text(), QString("12"));
        QCOMPARE(f->Edit2->text(), QString("احکی "));
        QCOMPARE(patients().join(','), QString("12,120,123"));
        QCOMPARE(focused(), f->DBGrid1);
    }

    // Enter and Down move forward, Up moves back, and Enter in the date box jumps to the patient
    // grid.
    void moves_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::newRow("file number Enter") << "Edit1" << int(Qt::Key_Return) << "Edit2";
        QTest::newRow("file number Down") << "Edit1" << int(Qt::Key_Down) << "Edit2";
        QTest::newRow("family Enter") << "Edit2" << int(Qt::Key_Return) << "Edit3";
        QTest::newRow("family Up") << "Edit2" << int(Qt::Key_Up) << "Edit1";
        QTest::newRow("first name Down") << "Edit3" << int(Qt::Key_Down) << "l_date";
        QTest::newRow("first name Up") << "Edit3" << int(Qt::Key_Up) << "Edit2";
        QTest::newRow("date Enter") << "l_date" << int(Qt::Key_Return) << "DBGrid1";
        QTest::newRow("date Up") << "l_date" << int(Qt::Key_Up) << "Edit3";
    }
    void moves() {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        QWidget *w = control(f, from);
        focusOn(w);
        pressKey(w, key);
        QCOMPARE(focused()->objectName(), to);
    }

    void f1SearchesEveryFilledBox() {
        focusOn(f->Edit2);
        // setText does not act as typing, so no search runs until F1.
        f->Edit2->setText("Smith");
        QVERIFY(!mastdata().ADOQuery5->isOpen());
        // F1 searches with every filled box and sends the focus to the list.
        pressKey(f->Edit2, Qt::Key_F1);
        QCOMPARE(patients().join(','), QString("7,8"));
        QCOMPARE(focused(), f->DBGrid1);
    }

    void enterPicksTheCurrentVisit_data() {
        QTest::addColumn<int>("pid");
        // When visitRow is -1 the grid's current visit is left alone, and it is the latest.
        QTest::addColumn<int>("visitRow");  // -1: the current (latest) visit
        QTest::addColumn<int>("selRid");
        QTest::newRow("the latest visit") << 12 << -1 << 1203;
        QTest::newRow("an earlier visit chosen on the visits grid") << 12 << 0 << 1201;
        QTest::newRow("a single visit") << 300 << -1 << 30001;
    }
    void enterPicksTheCurrentVisit() {
        QFETCH(int, pid);
        QFETCH(int, visitRow);
        QFETCH(int, selRid);
        // Hidden first so that Show opens it as a dialog; init showed it without one.
        f->hide();
        const int result = showAndDrive([&] {
            typeText(f->Edit1, QString::number(pid));
            focusOn(f->DBGrid1);  // leaving the file number runs its search again
            highlight(pid);
            QWidget *grid = f->DBGrid1;
            if (visitRow >= 0) {
                grid = f->DBGrid2;
                focusOn(grid);
                // Choosing an earlier visit on the visits grid makes Enter pick it instead of the
                // latest.
                f->DBGrid2->setCurrentIndex(mastdata().ADOQuery6->index(visitRow, 0));
            }
            pressKey(grid, Qt::Key_Return);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(FmDefination().SelPid, pid);
        QCOMPARE(FmDefination().SelRid, selRid);
        // A patient with a visit is picked without asking reception to change mode.
        QCOMPARE(modes, QStringList());
        QCOMPARE(f->ShowVisits, 0);

        // The recorder has no script, so any dialog that PickedVisit raised would show up in its
        // count.
        DialogRecorder dialogs;
        QVERIFY(PickedVisit());
        QCOMPARE(dialogs.count(), 0);
    }

    void patientWithoutVisit() {
        f->hide();
        const int result = showAndDrive([&] {
            typeText(f->Edit1, "123");
            focusOn(f->DBGrid1);
            pressKey(f->DBGrid1, Qt::Key_Return);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(FmDefination().SelPid, 123);
        // Without a visit, SelRid takes the file number, 123, and reception is switched to
        // "from_cash".
        QCOMPARE(FmDefination().SelRid, 123);
        QCOMPARE(modes, QStringList{"from_cash"});

        // Callers that need a visit refuse the file number.
        DialogRecorder dialogs;
        // Return dismisses the error box that PickedVisit raises.
        dialogs.script({DialogRecorder::press(Qt::Key_Return)});
        QVERIFY(!PickedVisit());
        QCOMPARE(dialogs.names(), QStringList{"Terrore"});
        QCOMPARE(dialogs.last().text, QString("براي اين بيمار اطلاعاتي ثبت نشده است"));
    }

    void enterOnAnEmptyListPicksNothing() {
        // No patient matches 999, so Enter on the empty list neither picks nor closes.
        typeText(f->Edit1, "999");
        QVERIFY(mastdata().ADOQuery5->isEmpty());
        focusOn(f->DBGrid1);
        pressKey(f->DBGrid1, Qt::Key_Return);
        QVERIFY(f->isVisible());
        QCOMPARE(FmDefination().SelPid, 0);
    }

    // Escape rejects from the list and from boxes that search when left, after a search has opened
    // the list.
    void escapeAfterASearchPicksNothing_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("on the list") << "DBGrid1";
        QTest::newRow("in the first name") << "Edit3";
        QTest::newRow("in the date") << "l_date";
    }
    void escapeAfterASearchPicksNothing() {
        QFETCH(QString, where);
        f->hide();
        const int result = showAndDrive([&] {
            typeText(f->Edit1, "12");
            QWidget *w = control(f, where);
            focusOn(w);
            pressKey(w, Qt::Key_Escape);
        });
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(FmDefination().SelPid, 0);
        // Rejecting also closes the patient list, and PickedVisit then refuses without a dialog.
        QVERIFY(!mastdata().ADOQuery5->isOpen());

        DialogRecorder dialogs;
        QVERIFY(!PickedVisit());
        QCOMPARE(dialogs.count(), 0);
    }

    void receptionsPreparedListStays() {
        // Reception has already opened a one-patient list and closed the visits before the form is
        // shown.
        mastdata().OpenQuery5("SELECT pid_s, family, name, father, paznum FROM bimar WHERE pid_s = :p", {{"p", 12}});
        mastdata().ADOQuery6->close();
        f->receptionMode = [] { return QString("new"); };
        f->receptionHoldsPatient = [] { return true; };
        f->FormShow();
        QCOMPARE(patients(), QStringList{"12"});
        // FormShow keeps the prepared list, lists its visits and puts the focus on the grid.
        QCOMPARE(visits(), (QStringList{"1201", "1202", "1203"}));  // a single patient too
        QCOMPARE(focused(), f->DBGrid1);
        // An emptied file-number box keeps it while reception enters a new admission.
        typeText(f->Edit1, "1");
        pressKey(f->Edit1, Qt::Key_Backspace);
        // Unlike emptiedBoxesCloseTheLists, an emptied box here leaves the prepared list open.
        QVERIFY(mastdata().ADOQuery5->isOpen());
    }

    void otherModesStartEmpty_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("holds");
        QTest::newRow("edit") << "edit" << true;
        QTest::newRow("new without a patient") << "new" << false;
    }
    // In edit mode, and in new mode without a patient, FormShow closes the prepared list and
    // starts in the file-number box.
    void otherModesStartEmpty() {
        QFETCH(QString, mode);
        QFETCH(bool, holds);
        mastdata().OpenQuery5("SELECT pid_s, family, name, father, paznum FROM bimar WHERE pid_s = :p", {{"p", 12}});
        f->receptionMode = [mode] { return mode; };
        f->receptionHoldsPatient = [holds] { return holds; };
        f->FormShow();
        QVERIFY(!mastdata().ADOQuery5->isOpen());
        QCOMPARE(focused(), f->Edit1);
    }
};

CLINIC_TEST_MAIN(TestSearchBimar)
#include "tst_search_bimar.moc"

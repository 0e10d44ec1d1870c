// A small report built on the report form base: what every report form gets from
// it (reset on show, moves, date checks, the window's refusals, totals, Esc, the
// multi-select list, the print head), driven as a user would.
#include "core/database/dataset.h"
#include "core/print/document.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/print/printpreview.h"
#include "forms/reports/reportform.h"
#include "forms/shell/Tsearch_c.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/maskedit.h"
#include "formtest.h"
#include "testmain.h"

#include <QFormLayout>
#include <QPushButton>
#include <QPrintPreviewWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Minimal report form used only by these tests. Its constructor builds every box through the base
// class's helpers, pairs the doctor code with its name, and makes the insurer code box feed a
// two-list selection. It registers the F2, F7 and F10 actions and prepares a print layout with the
// shared page head and one detail band.
class Trep_example : public ReportForm {
    Q_OBJECT
public:
    // The start and end dates are built with the same Full check but a different flag;
    // dateExitCheck shows each one raises its own message for a date after today.
    MaskEdit *az_date, *ta_date, *az_time, *ta_time;
    QLineEdit *c_doctor, *n_doctor, *edtInsID, *kol;
    QListWidget *lstIns, *lstInsID;
    QPushButton *BitBtn2;
    DateBasis *basis;
    MultiSelectList *insurers;
    // Filled by run() and read by both the total and the F7 preview, so printing before a run
    // previews an unopened data set.
    DataSet rows;
    print::Layout layout;
    // Counts only runs that got past takeWindow; windowRefusals expects it to stay 0 when the
    // window is refused.
    int runs = 0;

    Trep_example() : ReportForm("Trep_example", "گزارش نمونه") {
        az_date = dateBox("az_date", ReportDateCheck::Full, true);
        ta_date = dateBox("ta_date", ReportDateCheck::Full, false);
        az_time = timeBox("az_time");
        ta_time = timeBox("ta_time");
        c_doctor = codeBox("c_doctor");
        n_doctor = nameBox("n_doctor");
        edtInsID = codeBox("edtInsID");
        lstIns = new QListWidget(this);
        lstInsID = new QListWidget(this);
        BitBtn2 = new QPushButton("حذف", this);
        kol = totalBox("kol");
        basis = dateBasis("rb_moalejeh", "rb_sabt");
        // The pair is not kept in a field: it is reached only through c_doctor and n_doctor, and
        // run() reads the name box to tell whether the code resolved.
        new CodePair(c_doctor, n_doctor, {.table = "doctors"});
        // AllRows makes the name lookup accept inactive rows, which is why multiSelectList can add
        // insurer 5 even though it is seeded with ACTIVE = 0.
        insurers = new MultiSelectList(edtInsID, lstIns, lstInsID, BitBtn2, {.table = "Organs_m", .check = CodePair::NameCheck::AllRows});
        // Sets the order Enter, Down and Up move along. n_doctor is left out, so Enter on ta_time
        // jumps straight to c_doctor.
        setFilterOrder({az_date, ta_date, az_time, ta_time, c_doctor, edtInsID});
        actions()->add({.name = "but_runClick", .button = "but_run", .caption = "F2 اجرا", .key = Qt::Key_F2,
                        .handler = [this] { run(); }});
        actions()->add({.name = "but_printClick", .button = "but_print", .caption = "F7 چاپ", .key = Qt::Key_F7,
                        .handler = [this] { preview(layout, print::DataSetRows(rows), az_date->text(), ta_date->text()); }});
        actions()->add({.name = "but_closeClick", .button = "but_close", .caption = "F10 خروج", .key = Qt::Key_F10,
                        .handler = [this] { close(); }});
        auto *f = new QFormLayout;
        for (QWidget *w : QList<QWidget *>{az_date, ta_date, az_time, ta_time, c_doctor, n_doctor, basis,
                                                           edtInsID, lstIns, BitBtn2, kol})
            f->addRow(w);
        auto *l = new QVBoxLayout(this);
        l->addWidget(actions()->toolbar());
        l->addLayout(f);
        // The data set is bound to the database here, once, so every later run() only opens a new
        // query on it.
        rows.setDatabase(mastdata().Dent);
        // The page head goes in before the detail band; the print test finds the head's fixed
        // lines and the clinic name in the paginated text.
        reports::addPageHead(layout, "گزارش نمونه");
        layout.band(print::BandKind::Detail, 5).field("Tozih", 0, 0, 40, 5);
    }

    // Runs the report over the chosen window. takeWindow returns an empty value after it has shown
    // its refusal and moved focus, and the early return keeps runs and the rows unchanged.
    void run() {
        const auto win = takeWindow(az_date, ta_date, az_time, ta_time);
        if (!win) return;
        ++runs;
        reports::Where w;
        // The date column follows the basis radio buttons, and the times bound e.stime. The doctor
        // condition is added only when the name box is filled, meaning the code resolved; a null
        // value adds no condition, as the first run in runFillsTheTotalByDateBasis shows by
        // returning rows for doctors 1 and 2.
        w.window(*win, basis->column("e"), "e.stime").equals("e.Dcode", n_doctor->text().isEmpty() ? QVariant() : QVariant(c_doctor->text()));
        rows.open("SELECT e.Tozih, e.Tarefeh FROM d_Events e WHERE " + w.sql() + " ORDER BY e.row", w.params());
        // Sums Tarefeh over the opened rows into kol, for example 1001 + 2001 = 3002 for the two
        // rows treated today.
        setTotal(kol, rows, "Tarefeh");
    }
};

// One database serves the whole test case, while init builds a new form for every test function,
// so no test sees another's typed filters or run count.
class TestReportForm : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> db;
    std::unique_ptr<Trep_example> form;
    QString today8;

private slots:
    // Seeds the rows every test reads: doctor 1, insurer 5 inactive and 6 active, the clinic name
    // the print head shows, and three events.
    void initTestCase() {
        db = std::make_unique<FormTestDatabase>();
        db->exec("INSERT INTO doctors (code, name, active) VALUES (1, 'علي كريمي', 1)");
        db->exec("INSERT INTO organs_m (CODE, NAME, ACTIVE) VALUES (5, 'ارتش', 0), (6, 'تامين', 1)");
        db->exec("UPDATE ts_s SET name = 'درمانگاه نمونه'");
        // Drops the first two characters of the server date, so the result has the same
        // eight-character shape as the date boxes, such as 01/01/01.
        today8 = mastdata().ServerDate().mid(2);
        // The rows are set up so each basis picks a different pair. Event a has only its treatment
        // date today and b has both dates today; both fall under treatment. Event c has only its
        // recorded date today, so b and c fall under recorded. The Tarefeh values 1001, 2001 and 5
        // make every sum show which rows were counted.
        db->exec("INSERT INTO d_Events (date_moalejeh, Sdate, stime, Tozih, Tarefeh, Dcode) VALUES "
                 "(:t, '01/01/01', '08:00', 'a', 1001, 1), (:t, :t, '09:00', 'b', 2001, 2), ('01/01/01', :t, '10:00', 'c', 5, 1)",
                 {{"t", today8}});
    }
    void init() {
        FormTest::init();
        form = std::make_unique<Trep_example>();
        // The form must be shown and active before keys and focus checks work; a failed show stops
        // the test here.
        QVERIFY(showActive(form.get()));
    }
    void cleanup() { form.reset(); }

    // Fills every kind of box, then hides and reshows the form. Showing must put the masks back to
    // their blank templates, empty the code and name, set the total to "0", go back to the
    // treatment basis and focus the first date.
    void showResetsTheFilters() {
        form->az_date->setText("85/01/01");
        form->az_time->setText("08:00");
        form->c_doctor->setText("1");
        form->kol->setText("55");
        form->basis->recorded->setChecked(true);
        form->hide();
        QVERIFY(showActive(form.get()));
        QCOMPARE(form->az_date->text(), QString("  /  /  "));
        QCOMPARE(form->az_time->text(), QString("  :  "));
        QCOMPARE(form->c_doctor->text(), QString());
        QCOMPARE(form->n_doctor->text(), QString());
        QCOMPARE(form->kol->text(), QString("0"));
        QVERIFY(form->basis->treatment->isChecked());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->az_date));
    }

    // Enter and Down move forward in the filter order and Up moves back. From ta_time, Enter skips
    // the name box and lands on c_doctor.
    void enterDownAndUpMove() {
        focusOn(form->az_date);
        pressKey(form->az_date, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->ta_date));
        pressKey(form->ta_date, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->az_time));
        pressKey(form->az_time, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->ta_date));
        focusOn(form->ta_time);
        pressKey(form->ta_time, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->c_doctor));
    }

    void dateExitCheck_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("kept");
        // Two days after the local date, converted to the same eight-character Shamsi form the
        // boxes hold.
        const QString tomorrow = ToShamsiDate8(MiladiToShamsi(QDate::currentDate().addDays(2)));
        QTest::newRow("empty passes") << "az_date" << "" << "" << "  /  /  ";
        QTest::newRow("today passes") << "az_date" << "today" << "" << "today";
        QTest::newRow("start after today") << "az_date" << tomorrow << "تاريخ شروع از تاريخ جاري سيستم بزرگتر است" << tomorrow;
        QTest::newRow("end after today") << "ta_date" << tomorrow << "تاريخ انتهايي از تاريخ جاري سيستم بزرگتر است" << tomorrow;
        // The typed spaces come back as zeros and the impossible month stays in the box after the
        // error, instead of being cleared.
        QTest::newRow("impossible, completed and kept") << "ta_date" << " 3/13/ 1" << "تاريخ وارد شده نادرست مي باشد" << "03/13/01";
    }
    void dateExitCheck() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, kept);
        // The "today" placeholder is swapped for the server-derived date before use.
        if (typed == "today") typed = today8;
        if (kept == "today") kept = today8;
        // Collects the dialogs raised while it exists, so they can be counted and their names and
        // texts read.
        DialogRecorder dialogs;
        auto *edit = control<MaskEdit>(form.get(), box);
        focusOn(edit);
        edit->setText(typed);
        pressKey(edit, Qt::Key_Return);
        QCOMPARE(edit->text(), kept);
        // A date that passes raises no dialog and lets Enter move focus on. A refused date raises
        // the Terrore dialog and keeps focus in the same box.
        if (message.isEmpty()) {
            QCOMPARE(dialogs.count(), 0);
            QVERIFY(QApplication::focusWidget() != edit);
        } else {
            QCOMPARE(dialogs.last().name, QString("Terrore"));
            QCOMPARE(dialogs.last().text, message);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(edit));
        }
    }

    void windowRefusals_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("t1");
        QTest::addColumn<QString>("t2");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Each row is one refusal from takeWindow, together with the box that must get focus
        // afterwards.
        QTest::newRow("no dates") << "" << "" << "" << "" << "محدوده زماني مشخص نشده است" << "az_date";
        QTest::newRow("start time alone") << "01/01/01" << "01/01/01" << "08:00" << "" << "ساعت انتها مشخص نشده است" << "ta_time";
        QTest::newRow("end time alone") << "01/01/01" << "01/01/01" << "" << "08:00" << "ساعت ابتدايي مشخص نشده است" << "az_time";
    }
    void windowRefusals() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, t1);
        QFETCH(QString, t2);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        DialogRecorder dialogs;
        form->az_date->setText(from);
        form->ta_date->setText(to);
        form->az_time->setText(t1);
        form->ta_time->setText(t2);
        // trigger still reports that the action ran, even though run() returned before counting;
        // only runs and the dialog show the refusal.
        QVERIFY(form->actions()->trigger("but_runClick"));
        QCOMPARE(form->runs, 0);
        QCOMPARE(dialogs.last().text, message);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

    // Trace: on the treatment basis rows a and b match today, so there are 2 rows and the total is
    // 1001 + 2001 = 3002. On the recorded basis rows b and c match; doctor 1 keeps only c, so 1
    // row and a total of 5.
    void runFillsTheTotalByDateBasis() {
        form->az_date->setText(today8);
        form->ta_date->setText(today8);
        form->actions()->trigger("but_runClick");
        QCOMPARE(form->rows.recordCount(), 2);
        QCOMPARE(form->kol->text(), QString("3002"));
        form->basis->recorded->setChecked(true);
        form->c_doctor->setText("1");
        form->actions()->trigger("but_runClick");
        QCOMPARE(form->rows.recordCount(), 1);
        QCOMPARE(form->rows.value(0, "Tozih").toString(), QString("c"));
        QCOMPARE(form->kol->text(), QString("5"));
    }

    // Esc must leave the report open; only the F10 action closes it.
    void escDoesNotClose() {
        focusOn(form->az_date);
        pressKey(form->az_date, Qt::Key_Escape);
        QVERIFY(form->isVisible());
        pressKey(form->az_date, Qt::Key_F10);
        QVERIFY(!form->isVisible());
    }

    void multiSelectList() {
        DialogRecorder dialogs;
        focusOn(form->edtInsID);
        // Tab leaves the box and adds the code. The second code is unknown, so it raises the
        // message, empties the box and keeps focus there.
        typeText(form->edtInsID, "5");  // inactive insurers count for this list
        pressKey(form->edtInsID, Qt::Key_Tab);
        // Focus is set again because the Tab above moved it on.
        focusOn(form->edtInsID);
        typeText(form->edtInsID, "99");
        pressKey(form->edtInsID, Qt::Key_Tab);
        QCOMPARE(dialogs.last().text, QString("اين كد موجود نمي باشد."));
        QCOMPARE(form->edtInsID->text(), QString());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->edtInsID));
        // Insert opens the search dialog; the script types the second insurer's name into its grid
        // and confirms with Return, which appends code 6 after 5.
        dialogs.script({DialogRecorder::then([](QDialog &) { typeText(search_c().DBGrid1, "تامين"); },
                                             DialogRecorder::press(Qt::Key_Return))});
        pressKey(form->edtInsID, Qt::Key_Insert);
        QCOMPARE(form->insurers->names(), QStringList({"ارتش", "تامين"}));
        QCOMPARE(form->insurers->codes(), QStringList({"5", "6"}));
        // The codes list is kept hidden; it only holds the codes that match the visible names row
        // by row.
        QVERIFY(!form->lstInsID->isVisible());
        // With no current row, the remove button does nothing. After row 0 is selected, it removes
        // the same entry from both lists.
        form->BitBtn2->click();  // nothing selected: nothing removed
        QCOMPARE(form->insurers->codes().size(), 2);
        form->lstIns->setCurrentRow(0);
        form->BitBtn2->click();
        QCOMPARE(form->insurers->names(), QStringList({"تامين"}));
        QCOMPARE(form->insurers->codes(), QStringList({"6"}));
    }

    // Runs, then previews once. The labels must carry the clinic name, the start box's date and
    // the full server date, and the paginated text must include the page head's fixed lines and
    // the report's title.
    void printHeadShowsTheClinicAndPeriod() {
        DialogRecorder dialogs;
        form->az_date->setText(today8);
        form->ta_date->setText(today8);
        form->actions()->trigger("but_runClick");
        form->actions()->trigger("but_printClick");
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(form->layout.label(reports::kLabelTitle), QString("درمانگاه نمونه"));
        QCOMPARE(form->layout.label(reports::kLabelFrom), today8);
        QCOMPARE(form->layout.label(reports::kLabelDate), mastdata().ServerDate());
        const QString doc = print::toText(print::paginate(form->layout, print::DataSetRows(form->rows)));
        QVERIFY2(doc.contains("بسمه تعالي"), qPrintable(doc));
        QVERIFY(doc.contains("درمانگاه نمونه"));
        QVERIFY(doc.contains("گزارش نمونه"));
    }
};

CLINIC_TEST_MAIN(TestReportForm)
#include "tst_reportform.moc"

// The pictures and the advice of a visit: adding, browsing and deleting pictures
// (a non-picture file refused), advice saved and deleted per service.

#include "core/database/db.h"
#include "core/database/dataset.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/shell/actiontable.h"
#include "forms/treatment/TTasavir.h"
#include "forms/treatment/Ttosieh.h"
#include "formtest.h"
#include "testmain.h"

#include <QFile>
#include <QFileDialog>
#include <QRegularExpression>
#include <QImage>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>

// Drives a visit's picture form and advice form against a fresh form-test database, answering the
// dialogs they show from a DialogRecorder script. initTestCase seeds two services, a register row
// whose RID2 501 is the visit number the tests use, and two files in a temporary folder: a real
// 4×3 PNG and a text file with a .png suffix. init empties the picture and advice tables before
// each test function, so row counts start from zero. Each test sets the visit number on the form,
// shows it active, triggers toolbar actions by name, then checks the stored rows with scalar
// queries.
class TestVisitFiles : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;
    // The folder lives for the whole test case; both files are written once in initTestCase and
    // read again by the picture test.
    QTemporaryDir dir;

    // Reads through mastdata().Dent, the connection FormTestDatabase::exec also uses, so the test
    // sees the rows the forms write there.
    static QVariant scalar(const QString &sql) { return db::scalar(mastdata().Dent, sql); }
    // An answer for a file dialog: it selects file and then accepts, so the form receives that
    // path as if the user picked it.
    static DialogRecorder::Answer chooseFile(const QString &file) {
        return DialogRecorder::then([file](QDialog &d) { static_cast<QFileDialog &>(d).selectFile(file); },
                                    DialogRecorder::accept());
    }

private slots:
    void initTestCase() {
        base = std::make_unique<FormTestDatabase>();
        // Two active services under the same Tcode: the advice test saves rows for both and then
        // deletes by one of them.
        base->exec("INSERT INTO Services (code, name, Tcode, active) VALUES (101, 'ترميم', 57, 1), (102, 'كشيدن', 57, 1)");
        base->exec("INSERT INTO d_register (RID, RID2, PID) VALUES (5, 501, 5)");
        QImage red(4, 3, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(dir.filePath("red.png")));
        // The suffix lets this file through the .png filter, so the error the picture test expects
        // cannot come from its name alone.
        QFile text(dir.filePath("notes.png"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
    }
    void init() {
        FormTest::init();
        base->exec("DELETE FROM d_tasvir");
        base->exec("DELETE FROM d_tosieh");
    }

    void picturesAddedBrowsedAndDeleted() {
        TTasavir &t = Tasavir();
        t.ActionList1->setButtonsEnabled({"new", "delete"}, true);
        t.Rid = 501;
        QVERIFY(showActive(&t));
        QVERIFY(t.showsPlaceholder());

        DialogRecorder dialogs;
        QStringList filters;
        // The first step copies the dialog's name filters before red.png is chosen, so the filter
        // can still be checked after the dialog is gone.
        dialogs.script({DialogRecorder::then([&](QDialog &d) { filters = static_cast<QFileDialog &>(d).nameFilters(); },
                                             chooseFile(dir.filePath("red.png")))});
        t.ActionList1->trigger("newClick");
        QVERIFY(!t.showsPlaceholder());
        // The filter's name is Persian; only its patterns are Latin.
        QCOMPARE(filters.size(), 1);
        // section('(', 0, 0) keeps the text before the first '(', so for "name (*.png)" only "name
        // " is searched for Latin letters.
        QVERIFY2(!filters[0].section('(', 0, 0).contains(QRegularExpression("[A-Za-z]")), qPrintable(filters[0]));
        QVERIFY(filters[0].contains("*.png"));
        QFile png(dir.filePath("red.png"));
        QVERIFY(png.open(QIODevice::ReadOnly));
        // The stored blob must equal the file's bytes exactly, not a re-encoded image.
        QCOMPARE(scalar("SELECT image FROM d_tasvir WHERE rid = 501").toByteArray(), png.readAll());  // bytes unchanged

        // The text file is chosen, and the error box that follows is accepted; the table must
        // still hold just the first picture.
        dialogs.script({chooseFile(dir.filePath("notes.png")), DialogRecorder::accept()});
        t.ActionList1->trigger("newClick");
        QCOMPARE(dialogs.last().name, QString("ErrorBox"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_tasvir").toInt(), 1);

        // Cancelling the file dialog adds no row, and no further dialog is scripted for this step.
        dialogs.script({DialogRecorder::reject()});  // the file dialog cancelled
        t.ActionList1->trigger("newClick");
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_tasvir").toInt(), 1);

        t.hide();
        QVERIFY(showActive(&t));  // read anew: the newest picture current
        QCOMPARE(t.Pictures.size(), 1);
        QCOMPARE(t.Current, 0);
        t.ActionList1->trigger("deleteClick");
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_tasvir").toInt(), 0);
        QVERIFY(t.showsPlaceholder());
        // With no pictures left, the count stays at zero; any dialog shown here would be rejected
        // by the empty script.
        t.ActionList1->trigger("deleteClick");  // nothing left: nothing happens
        t.hide();
    }

    void adviceSavedAndDeletedPerService() {
        Ttosieh &a = tosieh();
        a.rid->setText("501");
        a.OpenAdvice();
        QVERIFY(showActive(&a));
        DialogRecorder dialogs;

        // A service and count without any tooth number: saving is refused with a message and no
        // row is written.
        a.ActionList1->trigger("newClick");
        a.c_servic->setText("101");
        a.tedad->setText("1");
        dialogs.script({DialogRecorder::accept()});
        a.ActionList1->trigger("saveClick");
        QCOMPARE(dialogs.last().text, QString("جهت ثبت شماره دندان را وارد  کنيد"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_tosieh").toInt(), 0);

        a.dandan[0]->setText("1357");
        a.dandan[1]->setText("2");
        dialogs.script({DialogRecorder::accept()});
        a.ActionList1->trigger("saveClick");
        QCOMPARE(dialogs.last().text, QString("اطلاعات ثبت گرديد"));
        // The two filled tooth fields are joined with "<>": "1357" and "2" give "1357<>2", while
        // the empty pair below still gives "<>".
        QCOMPARE(scalar("SELECT dandan_top FROM d_tosieh").toString(), QString("1357<>2"));
        QCOMPARE(scalar("SELECT dandan_but FROM d_tosieh").toString(), QString("<>"));
        // One more row per service, so with the first save there are three rows: two of 101 and
        // one of 102.
        for (const char *service : {"101", "102"}) {
            a.ActionList1->trigger("newClick");
            a.c_servic->setText(service);
            a.tedad->setText("2");
            a.dandan[2]->setText("4");
            dialogs.script({DialogRecorder::accept()});
            a.ActionList1->trigger("saveClick");
        }
        QCOMPARE(a.Advice->recordCount(), 3);
        a.Advice->first();  // a row of service 101
        dialogs.script({DialogRecorder::click("But_yes")});
        a.ActionList1->trigger("delClick");
        // From three rows to one: deleting the current row of service 101 takes both rows of that
        // service, leaving only the 102 row.
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_tosieh").toInt(), 1);
        QCOMPARE(scalar("SELECT service FROM d_tosieh").toInt(), 102);
        a.hide();
    }

    // A clicked row is shown alone: a tooth the row leaves NULL shows empty, not the
    // tooth of the row clicked before.
    void clickedAdviceRowIsShownAlone() {
        base->exec("DELETE FROM d_tosieh");
        // The second row leaves dandan1, canal and tozih NULL, which is what the check after the
        // second click relies on.
        base->exec("INSERT INTO d_tosieh (rid, service, snum, dandan1, dandan2, canal, tozih, sdate) VALUES "
                   "(501, 101, 1, '12', NULL, '20', 'عكس', '1403/01/05'), (501, 102, 2, NULL, '3', NULL, NULL, '1403/01/06')");
        Ttosieh &a = tosieh();
        a.rid->setText("501");
        a.OpenAdvice();
        QVERIFY(showActive(&a));
        auto click = [&](int row) {
            // Clicks the centre of the row's service cell; visualRect needs the grid laid out,
            // which showActive has done.
            const QRect cell = a.DBGrid1->visualRect(a.Advice->index(row, a.Advice->columnIndex("service")));
            QTest::mouseClick(a.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        };
        click(0);
        QCOMPARE(a.c_servic->text(), QString("101"));
        QCOMPARE(a.dandan[0]->text(), QString("12"));
        QCOMPARE(a.kanal->text(), QString("20"));
        click(1);
        QCOMPARE(a.c_servic->text(), QString("102"));
        // The fields filled from row 0 must be cleared, not kept, where row 1 holds NULL.
        QCOMPARE(a.dandan[0]->text(), QString());
        QCOMPARE(a.dandan[1]->text(), QString("3"));
        QCOMPARE(a.kanal->text(), QString());
        QCOMPARE(a.n_tozih->text(), QString());
        a.hide();
    }
};

CLINIC_TEST_MAIN(TestVisitFiles)
#include "tst_visitfiles.moc"

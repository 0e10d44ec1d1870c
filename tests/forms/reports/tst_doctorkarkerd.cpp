// The doctors' performance form: runs for all doctors and for one, prints, the
// debtor lists, and the Excel workbook of the list on screen.
#include "../../core/reports/clinicfixture.h"
#include "core/database/dataset.h"
#include "core/print/document.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/reports/Tdoctorkarkerd.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/maskedit.h"
#include "formtest.h"
#include "testmain.h"

#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QTableView>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QStandardPaths>

class TestDoctorKarkerd : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> db;
    // A new form for each test, made in init and destroyed in cleanup, so every test starts before
    // any run.
    std::unique_ptr<Tdoctorkarkerd> form;
    // Workbook paths passed to the open hook; cleanup deletes these files.
    QStringList opened;

    // Fills the date window and doctor code and fires the run action; with the default empty code
    // the run covers all doctors.
    void run(const QString &from, const QString &to, const QString &doctor = QString()) {
        form->MaskEdit1->setText(from);
        form->MaskEdit2->setText(to);
        form->c_doctor->setText(doctor);
        form->actions()->trigger("But_runClick");
    }
    // Empty when the form has no document yet, so the contains checks fail instead of
    // dereferencing a null pointer.
    QString docText() const { return form->lastDocument() ? print::toText(*form->lastDocument()) : QString(); }

private slots:
    void initTestCase() {
        db = std::make_unique<FormTestDatabase>();
        addClinic(mastdata().Dent);
        // openWorkbook is a static hook shared by every form. Replacing it records each workbook
        // path and reports success, so no outside program is started.
        Tdoctorkarkerd::openWorkbook = [this](const QString &file) {
            opened << file;
            return true;
        };
    }
    void init() {
        FormTest::init();
        form = std::make_unique<Tdoctorkarkerd>();
        QVERIFY(showActive(form.get()));
        // opened is cleared after the form is shown, so each test counts only the workbooks it
        // wrote.
        opened.clear();
    }
    void cleanup() {
        // The form goes first, then the workbooks the exports wrote are deleted.
        form.reset();
        for (const QString &f : std::as_const(opened)) QFile::remove(f);
    }

    void allDoctorsRunAndPrint() {
        DialogRecorder dialogs;
        run("03/05/01", "03/06/30");
        // Without a doctor, the run shows the first page, with one row per doctor in qkarkerd.
        QCOMPARE(form->PageControl1->currentIndex(), 0);
        QCOMPARE(form->qkarkerd->recordCount(), 2);
        QCOMPARE(form->Edit3->text(), QString("490000"));
        QCOMPARE(form->Edit4->text(), QString("185000"));
        form->actions()->trigger("But_printClick");
        QCOMPARE(dialogs.names(), QStringList{"PrintPreview"});
        QVERIFY2(docText().contains("درمانگاه نمونه"), qPrintable(docText()));
        QVERIFY(docText().contains("دكتر ب | 222 | 110000"));
    }

    void oneDoctorTotals() {
        run("03/05/01", "03/06/30", "1");
        QCOMPARE(form->n_doctor->text(), QString("دكتر الف"));
        // With a doctor code, the run switches to the second page and fills the per-doctor total
        // boxes.
        QCOMPARE(form->PageControl1->currentIndex(), 1);
        const QList<QPair<QLineEdit *, QString>> want = {
            {form->Edit1, "380000"}, {form->Edit5, "144000"}, {form->Edit6, "3"},       {form->Edit2, "2"},
            {form->s_azad, "100000"}, {form->s_bimeh, "30000"}, {form->tedad, "130000"}, {form->tedad_kol, "3"},
            {form->sahmins, "120000"}, {form->t_bimeh, "1"},   {form->t_azad, "1"}};
        for (const auto &[box, text] : want) QCOMPARE(box->text(), text);
        DialogRecorder dialogs;
        form->actions()->trigger("But_tafkikClick");
        QVERIFY2(docText().contains("دكتر الف"), qPrintable(docText()));
        QVERIFY(docText().contains("380000"));
    }

    // The workbook holds the rows on screen, from the statement the form kept, even
    // after the shared statement buffer was used by something else.
    void excelOfTheListOnScreen() {
        run("03/05/01", "03/06/30", "1");
        // The shared SqlText is overwritten with an unrelated statement. This shows that the
        // export reruns the statement the form kept from its own run and does not read the shared
        // buffer.
        mastdata().SqlText = "SELECT 1";
        DialogRecorder dialogs;
        form->actions()->trigger("But_excelClick");
        QCOMPARE(dialogs.count(), 0);
        QCOMPARE(opened.size(), 1);
        QProcess p;
        // An xlsx file is a zip archive, and unzip -p writes one member to standard output, so
        // this test needs an unzip program on the path.
        p.start("unzip", {"-p", opened.first(), "xl/worksheets/sheet1.xml"});
        p.waitForFinished();
        const QString sheet = QString::fromUtf8(p.readAllStandardOutput());
        // A1:I3 is nine columns by three rows: a title row plus the two rows on screen for doctor
        // 1.
        QVERIFY2(sheet.contains("<dimension ref=\"A1:I3\"/>"), qPrintable(sheet.left(300)));
    }

    // The export leaves the grids as they were: the same columns under the same titles.
    void excelLeavesTheGrids() {
        run("03/05/01", "03/06/30", "1");
        auto shown = [](QTableView *grid) {
            QStringList out;
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                if (!grid->isColumnHidden(c)) out << grid->model()->headerData(c, Qt::Horizontal).toString();
            return out;
        };
        const QStringList before1 = shown(form->DBGrid1), before3 = shown(form->DBGrid3);
        // DAR_BIMAR is hidden before the export. The export must not show it, drop a visible
        // column or change any title.
        QVERIFY(!before1.contains("DAR_BIMAR", Qt::CaseInsensitive));
        form->actions()->trigger("But_excelClick");
        QCOMPARE(opened.size(), 1);
        QCOMPARE(shown(form->DBGrid1), before1);
        QCOMPARE(shown(form->DBGrid3), before3);
    }

    // One column added to the events' list shows on the page's grid, in its printout
    // (with its sum) and in the Excel sheet.
    void aColumnAddedToTheListShowsEverywhere() {
        // The column is appended before the run, so the run builds the grid, the print and the
        // sheet from the longer list. summed makes the print carry the column's total.
        form->eventColumns << reports::TableColumn{.caption = "سهم بيمار", .field = "sahmp", .width = 20, .summed = true,
                                                   .shown = reports::Everywhere, .number = true};
        run("03/05/01", "03/06/30", "1");
        QStringList titles;
        for (int c = 0; c < form->DBGrid1->model()->columnCount(); ++c)
            if (!form->DBGrid1->isColumnHidden(c))
                titles << form->DBGrid1->model()->headerData(c, Qt::Horizontal).toString();
        QVERIFY2(titles.contains("سهم بيمار"), qPrintable(titles.join(',')));

        DialogRecorder dialogs;
        form->actions()->trigger("But_printClick");
        QCOMPARE(dialogs.names(), QStringList{"PrintPreview"});
        QVERIFY2(docText().contains("سهم بيمار"), qPrintable(docText()));
        QVERIFY2(docText().contains("\n130000 | 240000\n"), qPrintable(docText()));  // the sums of received and share

        form->actions()->trigger("But_excelClick");
        QCOMPARE(opened.size(), 1);
        auto unzip = [&](const char *part) {
            QProcess p;
            p.start("unzip", {"-p", opened.first(), part});
            p.waitForFinished();
            return QString::fromUtf8(p.readAllStandardOutput());
        };
        QVERIFY(unzip("xl/sharedStrings.xml").contains("سهم بيمار"));
        const QString sheet = unzip("xl/worksheets/sheet1.xml");
        QVERIFY2(sheet.contains("<dimension ref=\"A1:J3\"/>"), qPrintable(sheet.left(300)));
        QVERIFY2(sheet.contains("<v>160000</v>"), qPrintable(sheet));
    }

    // When no program opens the workbook, it is kept in the documents folder and
    // the message says where.
    void excelWithoutAProgramSaysWhere() {
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        // HOME is pointed at a temporary folder. On Unix-like systems Qt derives the documents
        // location from it, so the kept workbook lands in that folder and not in the real home.
        qputenv("HOME", home.path().toUtf8());
        // The guard restores HOME and the recording hook even when a check fails. openWorkbook is
        // static, and the later tests rely on the recorder.
        auto restore = qScopeGuard([&] {
            qputenv("HOME", oldHome);
            Tdoctorkarkerd::openWorkbook = [this](const QString &file) {
                opened << file;
                return true;
            };
        });
        QString tried;
        // This hook reports that no program could open the file, which sends the export down its
        // failure path.
        Tdoctorkarkerd::openWorkbook = [&](const QString &file) {
            tried = file;
            return false;
        };
        run("03/05/01", "03/06/30", "1");
        DialogRecorder dialogs;
        form->actions()->trigger("But_excelClick");
        QCOMPARE(dialogs.names(), QStringList{"Terrore"});
        const QString kept = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                 .filePath(QFileInfo(tried).fileName());
        QVERIFY2(kept.startsWith(home.path()), qPrintable(kept));
        QVERIFY(QFile::exists(kept));
        // The workbook is moved, not copied: it exists in the documents folder and is gone from
        // where it was first written.
        QVERIFY(!QFile::exists(tried));
        QVERIFY2(dialogs.last().text.startsWith("برنامه اي براي باز كردن فايل اكسل پيدا نشد"), qPrintable(dialogs.last().text));
        QVERIFY2(dialogs.last().text.contains(kept), qPrintable(dialogs.last().text));
    }

    void nothingToShow_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("message");
        QTest::newRow("print") << "But_printClick" << "اطلاعاتي براي نمايش وجود ندارد";
        QTest::newRow("split") << "But_tafkikClick" << "اطلاعاتي براي نمايش وجود ندارد";
        QTest::newRow("excel") << "But_excelClick" << "اطلاعاتي براي نمايش وجود ندارد";
        // The debtors-of-a-doctor entry gives its own message instead of the one shared by the
        // other three actions.
        QTest::newRow("debtors of a doctor") << "N1" << "كليد اجرا را فشار دهيد";
    }
    void nothingToShow() {
        QFETCH(QString, action);
        QFETCH(QString, message);
        // The fixture has no events in this window, so the run leaves ADOQuery3 empty.
        run("01/01/01", "01/01/02", "1");
        QCOMPARE(mastdata().ADOQuery3->recordCount(), 0);
        DialogRecorder dialogs;
        if (action == "N1")
            form->PopupMenu1->findChild<QAction *>("N1")->trigger();
        else
            form->actions()->trigger(action);
        QCOMPARE(dialogs.names(), QStringList{"Terrore"});
        QCOMPARE(dialogs.last().text, message);
        // No workbook is written when there is nothing to export.
        QVERIFY(opened.isEmpty());
    }

    // Before any run every date counts; after one the window of that run.
    void debtorsOfAllDoctors() {
        DialogRecorder dialogs;
        // Before any run, N3 covers every date and finds two debtor rows.
        form->PopupMenu1->findChild<QAction *>("N3")->trigger();
        QCOMPARE(dialogs.names(), QStringList{"PrintPreview"});
        QCOMPARE(mastdata().ADOQuery3->recordCount(), 2);
        // After a run for doctor 2 in month 06, N3 uses that run's window and finds nothing.
        run("03/06/01", "03/06/30", "2");
        dialogs.clear();
        form->PopupMenu1->findChild<QAction *>("N3")->trigger();
        QCOMPARE(dialogs.last().text, QString("اطلاعاتي براي نمايش وجود ندارد"));
        run("03/05/01", "03/05/30", "1");
        // N1 takes the doctor and the window of the last run, which is doctor 1 in month 05.
        form->PopupMenu1->findChild<QAction *>("N1")->trigger();
        QCOMPARE(mastdata().ADOQuery3->recordCount(), 2);
        QVERIFY2(docText().contains("جمع طلب پزشك | 130000"), qPrintable(docText()));
    }
};

CLINIC_TEST_MAIN(TestDoctorKarkerd)
#include "tst_doctorkarkerd.moc"

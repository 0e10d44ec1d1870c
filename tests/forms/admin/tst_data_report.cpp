// The lookup-table editor's printed list: F7 opens the preview of every row of the
// table with its title, the clinic's name and today's date; a clinic row without a
// name keeps the name of the previous print.
#include "core/database/dataset.h"
#include "core/database/db.h"
#include "core/print/rows.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "expectedfile.h"
#include "formtest.h"
#include "gridcheck.h"
#include "forms/admin/TF_data_main.h"
#include "forms/shell/actiontable.h"
#include "forms/print/printpreview.h"
#include "testmain.h"

class TestDataReport : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> d;

    struct Printed {
        QStringList dialogs;  // what opened, in order
        int previewPages = -1;
        QString text;  // the printout, today's date written as <today>
    };
    // Opens the editor on table, presses F7 in it and closes it again.
    Printed print(const QString &table) {
        Printed p;
        DialogRecorder dialogs;
        TF_data_main &e = F_data_main();
        dialogs.script({DialogRecorder::visible(DialogRecorder::then(
            [&](QDialog &) {
                dialogs.script({DialogRecorder::then(
                    [&](QDialog &preview) {
                        p.previewPages = static_cast<PrintPreview &>(preview).pageCount();
                        const print::Document doc = print::paginate(
                            e.Tdata_report, print::DataSetRows(*e.ADOTableE), {"1403/05/07", "10:30"});
                        p.text = print::toText(doc).replace(mastdata().ServerDate(), "<today>");
                    },
                    DialogRecorder::reject())});
                pressKey(&e, Qt::Key_F7);
                e.but_closeClick();
            },
            DialogRecorder::reject()))});
        e.OpenTable(table);
        p.dialogs = dialogs.names();
        return p;
    }
    static QString clinic() { return F_data_main().Tdata_report.label("clinic"); }

private slots:
    void initTestCase() {
        d = std::make_unique<FormTestDatabase>();
        d->exec("DELETE FROM bank");
        d->exec("INSERT INTO bank (code, name, Active) VALUES (1, 'ملي', 1), (2, 'صادرات', 0), (3, 'تجارت', 1)");
    }
    void cleanupTestCase() { d.reset(); }
    void init() {
        FormTest::init();
        d->exec("DELETE FROM d_job");
        d->exec("UPDATE ts_s SET name = NULL");
    }

    void printedList() {
        // First print, the clinic row has no name: the layout's own line stays.
        Printed p = print("bank");
        QCOMPARE(p.dialogs, (QStringList{"TF_data_main", "PrintPreview"}));
        QCOMPARE(p.previewPages, 1);
        QCOMPARE(clinic(), print::unsetText);
        // With a name: it is printed, with the title, the count, today and each row.
        d->exec("UPDATE ts_s SET name = 'كلينيك دندانپزشكي نمونه'");
        p = print("bank");
        COMPARE_WITH_FILE(p.text, "expected_data_report.txt");
        // The name removed again: the previous print's name is kept.
        d->exec("UPDATE ts_s SET name = NULL");
        p = print("d_job");
        QCOMPARE(clinic(), QString("كلينيك دندانپزشكي نمونه"));
        QVERIFY(p.text.contains("محل كار بيمار"));
        QVERIFY(p.text.contains("تعداد سطرها: | 0"));
    }

    // The time slots show code and times, before and after a save and a sort,
    // in ASCII digits; the name and active columns stay hidden.
    void timeSlotColumnsAfterASave() {
        d->exec("DELETE FROM d_time_nobat");
        d->exec("INSERT INTO d_time_nobat (code, name, from_time, to_time, Active) VALUES (12, 'x', '08:00', '08:20', 0)");
        QStringList before, afterSave, afterSort, row;
        DialogRecorder dialogs;
        TF_data_main &e = F_data_main();
        dialogs.script({DialogRecorder::visible(DialogRecorder::then(
            [&](QDialog &) {
                before = shownTitles(e.DBGrid1);
                e.ActionList1->trigger(QStringLiteral("virayeshClick"));
                e.ActionList1->trigger(QStringLiteral("SAVEClick"));
                afterSave = shownTitles(e.DBGrid1);
                row = shownRow(e.DBGrid1, 0);
                e.DBGrid1TitleClick(e.ADOTableE->columnIndex(QStringLiteral("to_time")));
                afterSort = shownTitles(e.DBGrid1);
                e.but_closeClick();
            },
            DialogRecorder::reject()))});
        e.OpenTable("d_time_nobat");
        const QStringList titles{"كد", "ساعت شروع", "ساعت پايان"};
        QCOMPARE(before, titles);
        QCOMPARE(afterSave, titles);
        QCOMPARE(afterSort, titles);
        QCOMPARE(row, (QStringList{"12", "08:00", "08:20"}));
        // The hidden active box is ticked and the save compares it with the stored row:
        // a time slot edited and saved is active, whatever it was before.
        QCOMPARE(db::scalar(mastdata().Dent, "SELECT Active FROM d_time_nobat WHERE code = 12").toInt(), 1);
    }

    void manyRowsRunOntoTwoPages() {
        d->exec("DELETE FROM d_job");
        for (int i = 1; i <= 60; ++i)
            d->exec("INSERT INTO d_job (code, name, Active) VALUES (:c, :n, 1)", {{"c", i}, {"n", QString("شغل %1").arg(i)}});
        const Printed p = print("d_job");
        QVERIFY2(p.previewPages >= 2, qPrintable(QString::number(p.previewPages)));
        QVERIFY(p.text.contains("تعداد سطرها: | 60"));
        // The running row number reaches the last row.
        QVERIFY(p.text.contains("60 | 60 | شغل 60"));
    }
};

CLINIC_TEST_MAIN(TestDataReport)
#include "tst_data_report.moc"

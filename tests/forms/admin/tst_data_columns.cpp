// The lookup-table editor's grid: each table shows its own columns, the laboratory
// purposes their laboratory-name column too, with its title; the Active flag reads
// "فعال" or "غيرفعال"; the editor has a window frame and no caption without its box.
#include "core/database/dataset.h"
#include "dialogs.h"
#include "forms/admin/TF_data_main.h"
#include "formtest.h"
#include "gridcheck.h"
#include "testmain.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QTableView>

// Every slot shares one FormTestDatabase, made in initTestCase and dropped in cleanupTestCase, so
// the rows seeded there are seen by every test.
class TestDataColumns : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> d;

    // The titles of the grid's visible columns while the editor is open on table.
    QStringList shownTitles(const QString &table) {
        QStringList titles;
        // The script is set before OpenTable shows the editor; the check runs while it is visible,
        // and the reject closes it so OpenTable returns with titles filled.
        DialogRecorder dialogs;
        TF_data_main &e = F_data_main();
        dialogs.script({DialogRecorder::visible(DialogRecorder::then(
            [&](QDialog &) {
                // Titles come from the model's header, but only for columns the grid does not
                // hide.
                for (int c = 0; c < e.ADOTableE->columnCount(); ++c)
                    if (!e.DBGrid1->isColumnHidden(c))
                        titles << e.ADOTableE->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            },
            DialogRecorder::reject()))});
        e.OpenTable(table);
        return titles;
    }

private slots:
    void initTestCase() {
        d = std::make_unique<FormTestDatabase>();
        // One laboratory purpose for laboratoryNameShown to read, and two banks, one active and
        // one not, which give the two flag texts asShown expects for banks, in that order.
        d->exec("INSERT INTO d_gehat_lab (code, name, Active, n_lab) VALUES (1, 'روكش', 1, 'لابراتوار مركزي')");
        d->exec("INSERT INTO bank (code, name, Active) VALUES (1, 'ملت', 1)");
        d->exec("INSERT INTO bank (code, name, Active) VALUES (2, 'ملي', 0)");
    }
    void cleanupTestCase() { d.reset(); }

    void eachTableItsColumns_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("laboratory purposes") << "d_gehat_lab" << QStringList{"كد", "نام", "فعال", "نام لابراتوار"};
        QTest::newRow("workplaces") << "d_job" << QStringList{"كد", "نام", "فعال"};
        QTest::newRow("time slots") << "d_time_nobat" << QStringList{"كد", "ساعت شروع", "ساعت پايان"};
    }
    void eachTableItsColumns() {
        QFETCH(QString, table);
        QFETCH(QStringList, titles);
        // Both lists are sorted, so only which titles show is compared, not the order of the
        // columns.
        QStringList shown = shownTitles(table);
        shown.sort();
        titles.sort();
        QCOMPARE(shown, titles);
    }

    // As the editor shows a table: its frame, the flag of each row as text, and each
    // caption of the entry panel only with its box.
    void asShown_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("flags");
        QTest::newRow("banks") << "bank" << QStringList{"فعال", "غيرفعال"};
        // No flags are expected here: flags are collected only when an Active column exists and
        // the grid shows it.
        QTest::newRow("time slots") << "d_time_nobat" << QStringList{};
    }
    void asShown() {
        QFETCH(QString, table);
        QFETCH(QStringList, flags);
        TF_data_main &e = F_data_main();
        DialogRecorder dialogs;
        QStringList shownFlags, lonelyCaptions;
        bool framed = false;
        dialogs.script({DialogRecorder::visible(DialogRecorder::then(
            [&](QDialog &dialog) {
                // The frame counts as present when the dialog lacks FramelessWindowHint.
                framed = !(dialog.windowFlags() & Qt::FramelessWindowHint);
                const int active = e.ADOTableE->columnIndex("Active");
                if (active >= 0 && !e.DBGrid1->isColumnHidden(active))
                    for (int r = 0; r < e.ADOTableE->rowCount(); ++r)
                        shownFlags << shownText(e.DBGrid1, e.ADOTableE->index(r, active));
                // If the panel's layout is not a form layout, rows is null and no caption is
                // checked.
                auto *rows = qobject_cast<QFormLayout *>(e.GroupBox1->layout());
                for (int r = 0; rows && r < rows->rowCount(); ++r) {
                    QLayoutItem *caption = rows->itemAt(r, QFormLayout::LabelRole);
                    QLayoutItem *box = rows->itemAt(r, QFormLayout::FieldRole);
                    // A caption is lonely when it is visible and its field is missing, has no
                    // widget, or is hidden.
                    if (caption && caption->widget() && caption->widget()->isVisible() &&
                        !(box && box->widget() && box->widget()->isVisible()))
                        lonelyCaptions << qobject_cast<QLabel *>(caption->widget())->text();
                }
            },
            DialogRecorder::reject()))});
        e.OpenTable(table);
        // framed stays false if the editor never became visible, so this also fails when the
        // script never ran.
        QVERIFY(framed);
        QCOMPARE(shownFlags, flags);
        QCOMPARE(lonelyCaptions, QStringList());
    }

    void laboratoryNameShown() {
        TF_data_main &e = F_data_main();
        QString value;
        DialogRecorder dialogs;
        dialogs.script({DialogRecorder::visible(DialogRecorder::then(
            [&](QDialog &) { value = e.ADOTableE->field("n_lab").toString(); }, DialogRecorder::reject()))});
        e.OpenTable("d_gehat_lab");
        QCOMPARE(value, QString("لابراتوار مركزي"));
    }
};

CLINIC_TEST_MAIN(TestDataColumns)
#include "tst_data_columns.moc"

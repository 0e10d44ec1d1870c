// The lookup-table editor's grid: each table shows its own columns, the laboratory
// purposes their laboratory-name column too, with its title.
#include "core/database/dataset.h"
#include "dialogs.h"
#include "forms/admin/TF_data_main.h"
#include "formtest.h"
#include "testmain.h"

#include <QTableView>

class TestDataColumns : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> d;

    // The titles of the grid's visible columns while the editor is open on table.
    QStringList shownTitles(const QString &table) {
        QStringList titles;
        DialogRecorder dialogs;
        TF_data_main &e = F_data_main();
        dialogs.script({DialogRecorder::visible(DialogRecorder::then(
            [&](QDialog &) {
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
        d->exec("INSERT INTO d_gehat_lab (code, name, Active, n_lab) VALUES (1, 'روكش', 1, 'لابراتوار مركزي')");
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
        QStringList shown = shownTitles(table);
        shown.sort();
        titles.sort();
        QCOMPARE(shown, titles);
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

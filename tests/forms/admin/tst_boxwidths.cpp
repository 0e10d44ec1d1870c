// The administration editors' boxes take no more characters than the columns they
// fill, as the schema description gives them.
#include "core/database/columnwidth.h"
#include "dialogs.h"
#include "forms/admin/TF_data_main.h"
#include "forms/admin/Tperson.h"
#include "forms/admin/Tplace.h"
#include "forms/admin/Tplace_bakhsh.h"
#include "forms/admin/Tuser.h"
#include "forms/shell/columnfit.h"
#include "formtest.h"
#include "testmain.h"

#include <QLineEdit>

class TestBoxWidths : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> d;

    // The name box's limit while the two-column editor is open on table.
    int nameBoxWhileOpen(const QString &table) {
        int width = -1;
        DialogRecorder dialogs;
        dialogs.script({DialogRecorder::then([&](QDialog &) { width = place_bakhsh().Edit1->maxLength(); },
                                             DialogRecorder::reject())});
        place_bakhsh().OpenTable(table, "نام");
        return width;
    }

    // The lookup editor's name box while it is open on table: its limit and the columns it names.
    std::pair<int, QStringList> lookupNameWhileOpen(const QString &table) {
        std::pair<int, QStringList> seen{-1, {}};
        DialogRecorder dialogs;
        dialogs.script({DialogRecorder::then(
            [&](QDialog &) {
                seen = {F_data_main().name->maxLength(), F_data_main().name->property(kFilledColumns).toStringList()};
            },
            DialogRecorder::reject())});
        F_data_main().OpenTable(table);
        return seen;
    }

private slots:
    void initTestCase() { d = std::make_unique<FormTestDatabase>(); }
    void cleanupTestCase() { d.reset(); }

    void boxesFitTheirColumns_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::newRow("user's code") << "Tuser/code" << "d_opr" << "code";
        QTest::newRow("user's name") << "Tuser/name" << "d_opr" << "name";
        QTest::newRow("operator's name") << "Tnew_person/Edit2" << "opr" << "name";
        QTest::newRow("operator's birth certificate") << "Tnew_person/Edit5" << "opr" << "id_sh";
        QTest::newRow("operator's telephone") << "Tnew_person/Edit7" << "opr" << "tel";
        QTest::newRow("operator's degree") << "Tnew_person/Edit8" << "opr" << "madrak";
        QTest::newRow("department's name") << "Tplace/Edit1" << "d_place" << "Name";
        QTest::newRow("department's telephone") << "Tplace/Edit3" << "d_place" << "Tel";
    }
    void boxesFitTheirColumns() {
        QFETCH(QString, box);
        QFETCH(QString, table);
        QFETCH(QString, column);
        const QString form = box.section('/', 0, 0), name = box.section('/', 1);
        QWidget *w = form == "Tuser" ? static_cast<QWidget *>(&user())
                     : form == "Tplace" ? static_cast<QWidget *>(&place())
                                        : static_cast<QWidget *>(&new_person());
        QCOMPARE(control<QLineEdit>(w, name)->maxLength(), schema::maxChars(table, column));
    }

    // The lookup editor's name box follows the table it is opened on, a wider name
    // column after a narrower one and back, and names that column alone.
    void lookupNameFollowsTheTable() {
        for (const QString table : {"BANK", "d_kasr", "d_job", "d_kasr"}) {
            const auto [width, names] = lookupNameWhileOpen(table);
            QCOMPARE(width, schema::maxChars(table, "name"));
            QCOMPARE(names, QStringList{table + ".name"});
        }
        QCOMPARE(schema::maxChars("d_kasr", "name"), 200);
    }

    // The two-column editor's name box follows the table it is opened on.
    void twoColumnNameFollowsTheTable() {
        QCOMPARE(nameBoxWhileOpen("PLACE_TYPE"), schema::maxChars("PLACE_TYPE", "name"));
        QCOMPARE(nameBoxWhileOpen("OrgGroup"), schema::maxChars("OrgGroup", "name"));
        QCOMPARE(nameBoxWhileOpen("PLACE_TYPE"), schema::maxChars("PLACE_TYPE", "name"));
    }
};

CLINIC_TEST_MAIN(TestBoxWidths)
#include "tst_boxwidths.moc"

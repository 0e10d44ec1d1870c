// The older insurers editor: the three required boxes, new and edited rows of
// d_organs, the order of the boxes, its keys (none for close).
#include "core/masterdata/insurers.h"
#include "editorfixture.h"
#include "forms/masterdata/TBimeh.h"
#include "formtest.h"
#include "testmain.h"

// Each test reaches the form through the fixture's f and its key, type and reshow helpers, so keys
// go to whichever control of the form has focus.
class TestBimeh : public FormTest, EditorFixture<TBimeh> {
    Q_OBJECT

private slots:
    void initTestCase() {
        // One database serves every test in this class; init empties d_organs instead of
        // rebuilding it.
        base = std::make_unique<FormTestDatabase>();
    }
    void init() {
        FormTest::init();
        // Clearing d_organs before the reshow means the form reads an empty table, so every test
        // starts with no insurer rows listed.
        f = &Bimeh();
        base->exec("DELETE FROM d_organs");
        QVERIFY(reshow());
    }

    void missingValues_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("own");
        QTest::addColumn<QString>("path");
        // Each row leaves exactly one of the three required boxes empty and fills the other two.
        QTest::newRow("no name") << "" << "11" << "A:";
        QTest::newRow("no insurer code") << "تامين" << "" << "A:";
        QTest::newRow("no diskette path") << "تامين" << "11" << "";
    }
    void missingValues() {
        QFETCH(QString, name);
        QFETCH(QString, own);
        QFETCH(QString, path);
        key(Qt::Key_F2);
        type(f->Edit1, name);
        type(f->code_bimeh, own);
        type(f->PathName, path);
        DialogRecorder dialogs;
        key(Qt::Key_F3);
        // The refused save shows a single Terrore, puts focus back on the name box, keeps the
        // panel open and writes no row.
        QCOMPARE(dialogs.names(), QStringList{"Terrore"});
        QCOMPARE(dialogs.last().text, insurers::kMissing);
        QCOMPARE(QApplication::focusWidget(), f->Edit1);
        QVERIFY(f->P_bimeh->isVisible());
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_organs").toInt(), 0);
        // F5 cancels the new row, which hides the panel and enables K_new again.
        key(Qt::Key_F5);
        QVERIFY(!f->P_bimeh->isVisible() && enabled("K_new"));
    }

    void newThenEdit() {
        // The recorder is made before the first key so that the count of zero checked later covers
        // the whole new, save and edit sequence.
        DialogRecorder dialogs;
        key(Qt::Key_F2);
        QVERIFY(f->CheckBox1->isChecked() && !enabled("K_new") && enabled("k_save"));
        // Return walks through the boxes in this order, and after PathName focus reaches BitBtn1.
        // Edit1 gets the name, Edit2 gets "70", and code_bimeh and PathName both get "11".
        const QList<QWidget *> order = {f->Edit1, f->Edit2, f->code_bimeh, f->CheckBox1, f->PathName};
        for (QWidget *w : order) {
            QCOMPARE(QApplication::focusWidget(), w);
            if (auto *b = qobject_cast<QLineEdit *>(w)) typeText(b, w == f->Edit1 ? "تامين" : w == f->Edit2 ? "70" : "11");
            key(Qt::Key_Return);
        }
        QCOMPARE(QApplication::focusWidget(), f->findChild<QWidget *>("BitBtn1"));
        key(Qt::Key_F3);
        // "1-تامين-11-11-1" reads as code 1 (the first row of an empty table), the name,
        // code_bimeh 11, PathName 11 and active 1. Edit2's 70 is not in this string.
        QCOMPARE(scalar("SELECT code || '-' || Name || '-' || code_bimeh || '-' || PathName || '-' || active FROM d_organs")
                     .toString(),
                 "1-تامين-11-11-1");
        QCOMPARE(f->List->field("active_view").toString(), "فعال");
        QVERIFY(!f->P_bimeh->isVisible() && f->DBGrid1->isEnabled());

        key(Qt::Key_F4);
        QCOMPARE(f->Edit1->text(), "تامين");
        QCOMPARE(f->Edit2->text(), "70");
        type(f->Edit2, "65.5");
        type(f->PathName, "B:");
        f->CheckBox1->setChecked(false);
        key(Qt::Key_F3);
        // The count stays at 1, so F4 followed by F3 updates the row in place; the stored Darsad
        // becomes 65.5 and active becomes 0.
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_organs").toInt(), 1);
        QCOMPARE(scalar("SELECT Darsad FROM d_organs").toDouble(), 65.5);
        QCOMPARE(scalar("SELECT PathName || '-' || active FROM d_organs").toString(), "B:-0");
        QCOMPARE(dialogs.count(), 0);

        key(Qt::Key_F2);
        type(f->Edit1, "ارتش");
        type(f->code_bimeh, "12");
        type(f->PathName, "A:");
        // "ده" is a word rather than digits, so the save shows an ErrorBox and nothing is written;
        // F5 then closes the panel.
        type(f->Edit2, "ده");
        key(Qt::Key_F3);
        QCOMPARE(dialogs.names(), QStringList{"ErrorBox"});
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_organs").toInt(), 1);
        key(Qt::Key_F5);
    }

    void closeHasNoKey() {
        QVERIFY(toolbarFits());
        // Neither F10 nor Escape closes this form; only a click on ToolButton10 does.
        key(Qt::Key_F10);
        key(Qt::Key_Escape);
        QVERIFY(f->isVisible());
        f->ActionList1->button("ToolButton10")->click();
        QVERIFY(!f->isVisible());
    }
};

CLINIC_TEST_MAIN(TestBimeh)
#include "tst_bimeh.moc"

// The discount sources editor: type from the refundable box, the notices after a
// save, the list's row after new and edit, the refusals and the delete.
#include "core/masterdata/doctors.h"
#include "core/masterdata/masterrows.h"
#include "editorfixture.h"
#include "forms/masterdata/Ttakhfif.h"
#include "formtest.h"
#include "testmain.h"
#include "workstations.h"

class TestTakhfif : public FormTest, EditorFixture<Ttakhfif> {
    Q_OBJECT

private slots:
    void initTestCase() {
        base = std::make_unique<FormTestDatabase>();
    }
    void init() {
        FormTest::init();
        f = &takhfif();
        base->exec("DELETE FROM takhfif");
        base->exec("DELETE FROM d_takhfifb");
        QVERIFY(reshow());
    }

    void newSources_data() {
        QTest::addColumn<bool>("refundable");
        QTest::addColumn<bool>("free");
        QTest::addColumn<QString>("stored");
        QTest::newRow("non-refundable") << false << false << "1-2-1-0";
        QTest::newRow("refundable, free") << true << true << "1-1-1-1";
    }
    void newSources() {
        QFETCH(bool, refundable);
        QFETCH(bool, free);
        QFETCH(QString, stored);
        key(Qt::Key_F2);
        QVERIFY(!f->CheckBox1->isChecked() && f->CheckBox2->isChecked());
        type(f->Edit1, "مدير");
        f->CheckBox1->setChecked(refundable);
        f->CheckBox3->setChecked(free);
        DialogRecorder dialogs;
        key(Qt::Key_F3);
        QCOMPARE(dialogs.names(), QStringList{"Tok"});
        QCOMPARE(dialogs.last().text, discountsources::kSaved);
        QCOMPARE(scalar("SELECT Code || '-' || type || '-' || active || '-' || ray FROM takhfif").toString(), stored);
        QVERIFY(!f->Panel1->isVisible() && f->DBGrid2->isEnabled());
    }

    // An inactive source edited unchanged stays inactive; the list returns to it.
    void editKeepsInactiveAndRow() {
        base->exec("INSERT INTO takhfif (Code, Name, type, active, ray) VALUES (1, 'الف', 1, 0, 0), (2, 'ب', 2, 1, 0)");
        QVERIFY(reshow());
        f->List->first();
        key(Qt::Key_F4);
        QVERIFY(f->CheckBox1->isChecked() && !f->CheckBox2->isChecked());
        DialogRecorder dialogs;
        key(Qt::Key_F3);
        QCOMPARE(dialogs.last().text, discountsources::kEdited);
        QCOMPARE(scalar("SELECT active || '-' || type FROM takhfif WHERE Code = 1").toString(), "0-1");
        QCOMPARE(f->List->field("Code").toInt(), 1);
    }

    void refusals() {
        QVERIFY(toolbarFits());
        DialogRecorder dialogs;
        key(Qt::Key_F3);  // browse state: nothing
        QCOMPARE(dialogs.count(), 0);
        key(Qt::Key_F8);
        QCOMPARE(dialogs.last().text, doctors::kNothingToDelete);
        key(Qt::Key_F2);
        key(Qt::Key_F3);
        QCOMPARE(dialogs.last().name, "Terrore");
        QCOMPARE(dialogs.last().text, discountsources::kNoName);
        QCOMPARE(QApplication::focusWidget(), f->Edit1);
        QVERIFY(f->Panel1->isVisible());
        key(Qt::Key_F5);
        QVERIFY(!f->Panel1->isVisible());
    }

    // A source that a visit's discount names is not deleted; another one is, after yes.
    void deletes() {
        base->exec("INSERT INTO takhfif (Code, Name, type, active, ray) VALUES (1, 'الف', 1, 1, 0), (2, 'ب', 2, 1, 0)");
        base->exec("INSERT INTO d_takhfifb (rid, manba, mablagh) VALUES (101, 1, 5000)");
        QVERIFY(reshow());
        f->List->first();
        DialogRecorder dialogs;
        dialogs.script({DialogRecorder::click("But_yes")});
        key(Qt::Key_F8);
        QCOMPARE(dialogs.names(), QStringList({"Twarning", "Terrore"}));
        QCOMPARE(dialogs.last().text, masterdata::kInUse + ": تخفيف");
        f->List->last();
        dialogs.script({DialogRecorder::click("But_yes")});
        key(Qt::Key_F8);
        QCOMPARE(column(f->List, "Code"), QStringList{"1"});
    }

    // A delete acts on the source as the list showed it: one another workstation deleted
    // meanwhile, and perhaps replaced by a new source under its code, is not deleted, and
    // the user is told it is gone or changed.
    void deleteOfARowGoneOrReplaced_data() { meanwhileCases(); }
    void deleteOfARowGoneOrReplaced() {
        QFETCH(bool, replaced);
        base->exec("INSERT INTO takhfif (Code, Name, type, active, ray) VALUES (1, 'الف', 1, 1, 0), (2, 'ب', 2, 1, 0)");
        QVERIFY(reshow());
        f->List->last();
        QCOMPARE(f->List->field("Code").toInt(), 2);
        replaceMeanwhile(base->database(), "takhfif", "Code", 2,
                         replaced ? QVariantMap{{"Name", "پ"}, {"type", 1}, {"active", 1}, {"ray", 1}} : QVariantMap());
        const QString before = scalar("SELECT COUNT(*) || '-' || MAX(Name) FROM takhfif WHERE Code = 2").toString();
        DialogRecorder dialogs;
        dialogs.script({DialogRecorder::click("But_yes")});
        key(Qt::Key_F8);
        // A new source under the code is told by its values: the row shown has changed.
        QCOMPARE(dialogs.last().text, replaced ? db::kRowChangedText : db::kRowGoneText);
        QCOMPARE(scalar("SELECT COUNT(*) || '-' || MAX(Name) FROM takhfif WHERE Code = 2").toString(), before);
        QCOMPARE(scalar("SELECT COUNT(*) FROM takhfif WHERE Code = 1").toInt(), 1);
    }
};

CLINIC_TEST_MAIN(TestTakhfif)
#include "tst_takhfif.moc"

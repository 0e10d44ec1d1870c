// The older services editor: only the dentistry group listed, its services with
// codes within the group, the two extra tariffs written by an edit only, the
// single refusal, the order of the boxes, and no keys at all.
#include "core/database/references.h"
#include "core/masterdata/services.h"
#include "editorfixture.h"
#include "forms/masterdata/Tservices.h"
#include "formtest.h"
#include "testmain.h"

// Each test starts with no services and the form shown again. Group 57, which the form lists, is
// shared across tests, so groupEdit puts its values back.
class TestServices : public FormTest, EditorFixture<Tservices> {
    Q_OBJECT

    void click(const char *button) { f->ActionList1->button(button)->click(); }
    // activeList 1 means the toolbar acts on the services list; 0 means the groups list.
    void servicesList() {
        focusOn(f->DBGrid1);
        QCOMPARE(f->activeList(), 1);
    }

private slots:
    void initTestCase() {
        base = std::make_unique<FormTestDatabase>();
        // Group 3 is active but never listed, since the form shows only group 57.
        base->exec("INSERT INTO Tservices (code, name, active) VALUES (3, 'ساير', 1)");
    }
    void init() {
        FormTest::init();
        f = &services_();
        base->exec("DELETE FROM Services");
        QVERIFY(reshow());
    }

    void listsAndNewServiceThenEdit() {
        // Service 3000 belongs to the unlisted group 3. 2860 of group 57 is inactive, yet it is
        // listed.
        base->exec("INSERT INTO Services (code, name, Tcode, active) VALUES (3000, 'ديگر', 3, 1), (2860, 'قبلي', 57, 0)");
        QVERIFY(reshow());
        QCOMPARE(column(f->Tservice, "code"), QStringList{"57"});
        QCOMPARE(column(f->Service, "active_view"), QStringList{"غير فعال"});
        // ToolButton5 shows while ToolButton6 stays hidden.
        QVERIFY(f->ActionList1->button("ToolButton5")->isVisible() && !f->ActionList1->buttonVisible("ToolButton6"));

        DialogRecorder dialogs;
        servicesList();
        // ToolButton1 opens a new service, with the group panel hidden and the groups grid
        // disabled.
        click("ToolButton1");
        QVERIFY(f->P_service->isVisible() && !f->P_group->isVisible() && !f->DBGrid2->isEnabled());
        QCOMPARE(f->Edit3->text(), "1");
        for (QLineEdit *b : {f->Edit4, f->Edit5, f->Edit6, f->Edit7}) QCOMPARE(b->text(), "0");
        type(f->Edit2, "جرمگيري");
        type(f->Edit4, "80000");
        type(f->Edit6, "70000");
        // ToolButton2 saves.
        click("ToolButton2");
        QVERIFY(!f->P_service->isVisible() && enabled("ToolButton1"));
        // The largest code of the group plus one; the private-practice tariff typed on the
        // new row is stored with it, the government one as its box shows it.
        QCOMPARE(scalar("SELECT code || '-' || tarefeh || '-' || Tcode FROM Services WHERE name = 'جرمگيري'").toString(),
                 "2861-80000-57");
        // Matab comes from Edit6; Dolati keeps the 0 its box showed.
        QCOMPARE(scalar("SELECT Matab || '-' || Dolati FROM Services WHERE code = 2861").toString(), "70000-0");
        QCOMPARE(f->Service->field("code").toInt(), 2861);

        f->Service->first();
        // ToolButton3 edits the first row, 2860; its box shows it unchecked, as its active is 0.
        click("ToolButton3");
        QCOMPARE(f->Edit2->text(), "قبلي");
        QVERIFY(!f->CheckBox2->isChecked());
        type(f->Edit6, "65000");
        type(f->Edit7, "40000");
        click("ToolButton2");
        // The edit writes both extra tariffs, and active stays 0.
        QCOMPARE(scalar("SELECT Matab || '-' || Dolati || '-' || active FROM Services WHERE code = 2860").toString(),
                 "65000-40000-0");
        QCOMPARE(f->Service->field("code").toInt(), 2860);  // back on the edited row
        QCOMPARE(dialogs.count(), 0);
    }

    void emptyNameIsRefused_data() {
        QTest::addColumn<int>("list");
        QTest::newRow("group") << 0;
        QTest::newRow("service") << 1;
    }
    void emptyNameIsRefused() {
        QFETCH(int, list);
        if (list == 1) servicesList();
        // Both tables are summed, so a row added to either one is caught.
        const int before = scalar("SELECT COUNT(*) FROM Tservices").toInt() + scalar("SELECT COUNT(*) FROM Services").toInt();
        click("ToolButton1");
        DialogRecorder dialogs;
        click("ToolButton2");
        QCOMPARE(dialogs.names(), QStringList{"Terrore"});
        QCOMPARE(dialogs.last().text, services::kMissing);
        QVERIFY((list == 0 ? f->P_group : f->P_service)->isVisible());
        QCOMPARE(scalar("SELECT COUNT(*) FROM Tservices").toInt() + scalar("SELECT COUNT(*) FROM Services").toInt(), before);
        // ToolButton4 cancels: both panels close and the services grid works again.
        click("ToolButton4");
        QVERIFY(!f->P_group->isVisible() && !f->P_service->isVisible() && f->DBGrid1->isEnabled());
    }

    // A group's edit writes name and active only: its Latin name stays.
    void groupEdit() {
        base->exec("UPDATE Tservices SET l_name = 'Dentistry' WHERE code = 57");
        QVERIFY(reshow());
        click("ToolButton3");
        QCOMPARE(f->Edit9->text(), "Dentistry");
        // The emptied Latin name is not written; the stored one stays.
        type(f->Edit9, "");
        type(f->Edit1, "دندانپزشكي عمومي");
        click("ToolButton2");
        QCOMPARE(scalar("SELECT name || '-' || l_name FROM Tservices WHERE code = 57").toString(),
                 "دندانپزشكي عمومي-Dentistry");
        // Group 57 is restored for the tests that follow.
        base->exec("UPDATE Tservices SET name = 'دندانپزشكي', l_name = NULL WHERE code = 57");
    }

    // The kind of service or the combined insurance group typed, valid when its box
    // was left and deleted by another workstation before the save: the box refuses
    // it, nothing is stored.
    void aCodeGoneSinceTypedIsRefused_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("table");
        QTest::newRow("kind of service") << "edtHelpTypeID" << "tbl_HelpType";
        QTest::newRow("combined insurance group") << "code_org" << "OrgGroup";
    }
    void aCodeGoneSinceTypedIsRefused() {
        QFETCH(QString, box);
        QFETCH(QString, table);
        // Code 31 is recreated in both tables, so each case starts with both codes present
        // whatever the last case deleted.
        base->exec("DELETE FROM tbl_HelpType WHERE code = 31");
        base->exec("DELETE FROM OrgGroup WHERE code = 31");
        base->exec("INSERT INTO tbl_HelpType (code, Name) VALUES (31, 'ساير خدمات')");
        base->exec("INSERT INTO OrgGroup (code, name) VALUES (31, 'گروه سي و يكم')");
        servicesList();
        click("ToolButton1");
        type(f->Edit2, "جرمگيري");
        // Each box is typed and left while its code exists, so the check on leaving passes.
        for (QLineEdit *b : {f->edtHelpTypeID, f->code_org}) {
            type(b, "31");
            leave(b);
        }
        // A second connection acts as the other workstation and deletes the code from one table
        // only.
        QSqlDatabase other = base->database().connect("other");
        db::exec(other, QString("DELETE FROM %1 WHERE code = 31").arg(table));
        DialogRecorder dialogs;
        click("ToolButton2");
        QCOMPARE(dialogs.names(), QStringList{"Terrore"});
        QCOMPARE(dialogs.last().text, references::kUnknownCodeText);
        // Focus goes to the box whose code is gone.
        QCOMPARE(QApplication::focusWidget(), f->findChild<QLineEdit *>(box));
        QVERIFY(f->P_service->isVisible());
        QCOMPARE(scalar("SELECT COUNT(*) FROM Services").toInt(), 0);
        // Cancelling closes the panel left open by the refusal.
        click("ToolButton4");
    }

    void enterOrderOfTheServicePanel() {
        servicesList();
        click("ToolButton1");
        const QList<QWidget *> order = {f->Edit2, f->Edit8, f->Edit3, f->edtHelpTypeID, f->Edit4, f->code_org,
                                        f->Edit5, f->Edit6, f->Edit7, f->CheckBox2};
        focusOn(f->Edit2);
        for (QWidget *w : order) {
            QCOMPARE(QApplication::focusWidget(), w);
            key(Qt::Key_Return);
        }
        // After CheckBox2, Return reaches the save button, found by its name.
        QCOMPARE(QApplication::focusWidget(), f->findChild<QWidget *>("BitBtn1"));
        click("ToolButton4");
    }

    void noKeys() {
        QVERIFY(toolbarFits());
        // None of these keys acts: the form stays open and no panel opens.
        key(Qt::Key_F2);
        key(Qt::Key_F4);
        key(Qt::Key_Escape);
        key(Qt::Key_F10);
        QVERIFY(f->isVisible() && !f->P_group->isVisible());
        // Only ToolButton10 closes the form.
        click("ToolButton10");
        QVERIFY(!f->isVisible());
    }
};

CLINIC_TEST_MAIN(TestServices)
#include "tst_services.moc"

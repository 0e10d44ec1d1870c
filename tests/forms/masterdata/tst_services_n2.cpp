// The services editor driven by its keys: new groups and services through the
// panels, the checks listed before a save, edits, cancel, Escape, the print.
#include "core/database/db.h"
#include "core/masterdata/services.h"
#include "core/shell/mastdata.h"
#include "editorfixture.h"
#include "formtest.h"
#include "gridcheck.h"
#include "forms/masterdata/Tservices_n2.h"
#include "forms/shell/actiontable.h"
#include "testmain.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>

class TestServicesN2 : public FormTest, EditorFixture<Tservices_n2> {
    Q_OBJECT

    // A click on the group's row in the groups' list, as the user chooses it.
    void clickGroup(int code) {
        QVERIFY(f->Tservice->locate("code", code));
        const QRect cell = f->DBGrid2->visualRect(f->Tservice->index(f->Tservice->recNo(), 0));
        QTest::mouseClick(f->DBGrid2->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // A stored row as text.
    static QString rowText(const char *table, int code) {
        QSqlQuery q = db::exec(mastdata().Dent, QStringLiteral("SELECT * FROM %1 WHERE code = :c").arg(QLatin1String(table)),
                               {{"c", code}});
        QStringList values;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i) values << q.value(i).toString();
        return values.join('|');
    }

    void servicesList() {
        focusOn(f->DBGrid1);
        QCOMPARE(f->activeList(), 1);
        QVERIFY(f->RadioButton2->isChecked());
    }

    // A new service of group 41, whose codes are typed, opened as the user opens it.
    void newServiceOfGroup41() {
        base->exec("INSERT INTO Tservices (code, name, active) VALUES (41, 'جراحي', 1)");
        f->hide();
        QVERIFY(showActive(f));
        QVERIFY(f->Tservice->locate("code", 41));
        servicesList();
        key(Qt::Key_F2);
    }

private slots:
    void initTestCase() {
        base = std::make_unique<FormTestDatabase>();
    }
    void init() {
        FormTest::init();
        f = &services_n2();
        base->exec("DELETE FROM Services");
        base->exec("DELETE FROM Tservices WHERE code <> 57");
        f->hide();
        QVERIFY(showActive(f));
    }

    void newGroupThenServiceWithAllocatedCode() {
        DialogRecorder dialogs;  // any dialog would be a fault: none is answered
        QVERIFY(enabled("ToolButton1") && !enabled("ToolButton2"));
        key(Qt::Key_F2);
        QVERIFY(f->P_group->isVisible() && !f->DBGrid1->isEnabled());
        QVERIFY(!enabled("ToolButton1") && enabled("ToolButton2") && !enabled("but_print"));
        type(f->Edit1, "ارتودنسي");
        key(Qt::Key_F4);
        QVERIFY(!f->P_group->isVisible() && f->DBGrid2->isEnabled() && enabled("ToolButton1"));
        QCOMPARE(f->Tservice->field("code").toInt(), 58);
        QCOMPARE(f->Tservice->field("name").toString(), "ارتودنسي");
        QVERIFY(f->EditMode.isEmpty());

        f->Tservice->locate("code", 57);
        servicesList();
        key(Qt::Key_F2);
        QVERIFY(f->P_sevice->isVisible() && !f->Edit7->isVisible());
        QCOMPARE(f->Edit3->text(), "1");
        QCOMPARE(QApplication::focusWidget(), f->Edit2);
        type(f->Edit2, "جرمگيري");
        type(f->Edit4, "80000");
        key(Qt::Key_F6);  // F6 saves as F4 does
        QCOMPARE(scalar("SELECT code FROM Services WHERE name = 'جرمگيري'").toInt(), 2850);
        QCOMPARE(scalar("SELECT tarefeh FROM Services WHERE code = 2850").toInt(), 80000);
        QCOMPARE(f->Service->field("code").toInt(), 2850);
        QVERIFY(!f->P_sevice->isVisible());
        QCOMPARE(dialogs.count(), 0);
    }

    // The save's checks, listed together in Tmymsg1; nothing is written.
    void saveChecks_data() {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("memo");
        QTest::newRow("group, empty name") << 0 << "" << "1" + services::kIncomplete;
        QTest::newRow("group, taken name") << 0 << "دندانپزشكي" << "1" + services::kDuplicate;
        QTest::newRow("service, empty name") << 1 << "" << "1" + services::kIncomplete;
        QTest::newRow("service, taken name") << 1 << "كشيدن" << "1" + services::kDuplicate;
    }
    void saveChecks() {
        QFETCH(int, list);
        QFETCH(QString, name);
        QFETCH(QString, memo);
        base->exec("INSERT INTO Services (code, name, Tcode) VALUES (2850, 'كشيدن', 57)");
        f->hide();
        QVERIFY(showActive(f));
        if (list == 1) servicesList();
        const int before = scalar("SELECT COUNT(*) FROM Services").toInt() + scalar("SELECT COUNT(*) FROM Tservices").toInt();
        key(Qt::Key_F2);
        type(list == 0 ? f->Edit1 : f->Edit2, name);
        DialogRecorder dialogs;
        key(Qt::Key_F4);
        QCOMPARE(dialogs.names(), QStringList{"Tmymsg1"});
        QCOMPARE(dialogs.last().title, services::kProblemsTitle);
        QCOMPARE(dialogs.last().text, memo);
        QVERIFY((list == 0 ? f->P_group : f->P_sevice)->isVisible());
        QCOMPARE(scalar("SELECT COUNT(*) FROM Services").toInt() + scalar("SELECT COUNT(*) FROM Tservices").toInt(), before);
        key(Qt::Key_F6 + 0 * list);  // F6 saves too: the same refusal
        QCOMPARE(dialogs.count("Tmymsg1"), 2);
        f->ActionList1->button("ToolButton4")->click();
        QVERIFY(!f->P_group->isVisible() && !f->P_sevice->isVisible() && enabled("ToolButton1"));
    }

    // In group 41 the code is typed; an edit shows the stored values.
    void typedCodeGroupAndEdit() {
        DialogRecorder dialogs;
        newServiceOfGroup41();
        QVERIFY(f->Edit7->isVisible() && f->CheckBox3->isChecked());
        QCOMPARE(QApplication::focusWidget(), f->Edit7);
        type(f->Edit7, "900");
        type(f->Edit2, "ايمپلنت");
        key(Qt::Key_F4);
        QCOMPARE(scalar("SELECT Tcode FROM Services WHERE code = 900").toInt(), 41);

        key(Qt::Key_F7);
        QCOMPARE(f->EditMode, "edit");
        QCOMPARE(f->Edit7->text(), "900");
        QCOMPARE(f->Edit2->text(), "ايمپلنت");
        type(f->Edit7, "901");
        key(Qt::Key_F4);
        QCOMPARE(scalar("SELECT name FROM Services WHERE code = 901").toString(), "ايمپلنت");
        QCOMPARE(scalar("SELECT COUNT(*) FROM Services").toInt(), 1);
        QCOMPARE(dialogs.names(), QStringList{});
    }

    // A service saved under a code another service holds: a Persian message, without
    // the database's words, and nothing written.
    void takenCodeIsToldInPersian() {
        base->exec("INSERT INTO Services (code, name, Tcode, active) VALUES (900, 'ايمپلنت', 41, 1)");
        DialogRecorder dialogs;
        newServiceOfGroup41();
        type(f->Edit7, "900");
        type(f->Edit2, "پيوند");
        key(Qt::Key_F4);
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().text, db::kTakenText);
        QCOMPARE(scalar("SELECT COUNT(*) FROM Services").toInt(), 1);
        QCOMPARE(scalar("SELECT name FROM Services WHERE code = 900").toString(), "ايمپلنت");
    }

    // Up from the Latin name: to the code box when the group's codes are typed, else
    // to the service panel's save button.
    void upFromTheLatinName() {
        base->exec("INSERT INTO Tservices (code, name, active) VALUES (41, 'جراحي', 1)");
        f->hide();
        QVERIFY(showActive(f));
        QPushButton *save = control<QPushButton>(f->P_sevice, "BitBtn1");
        for (int group : {57, 41}) {
            QVERIFY(f->Tservice->locate("code", group));
            servicesList();
            key(Qt::Key_F2);
            QCOMPARE(f->Edit7->isVisible(), group == 41);
            focusOn(f->Edit9);
            pressKey(f->Edit9, Qt::Key_Up);
            QCOMPARE(QApplication::focusWidget(), group == 41 ? static_cast<QWidget *>(f->Edit7) : save);
            f->ActionList1->trigger("ToolButton10Click");
            QVERIFY(showActive(f));
        }
    }

    // Both grids show their status column; codes and amounts in ASCII digits,
    // an amount of a million rials or more as the whole number.
    void gridsShowStatus() {
        base->exec("INSERT INTO Services (code, name, tarefeh, Tcode, active) VALUES (2850, 'كشيدن', 1050000, 57, 1)");
        f->hide();
        QVERIFY(showActive(f));
        QVERIFY(f->Tservice->locate("code", 57));
        QCOMPARE(shownTitles(f->DBGrid2).last(), "وضعيت");
        QVERIFY(shownTitles(f->DBGrid1).contains("وضعيت"));
        QVERIFY(f->Service->locate("code", 2850));
        const QStringList row = shownRow(f->DBGrid1, f->Service->recNo());
        QCOMPARE(row.mid(0, 2), (QStringList{"2850", "كشيدن"}));
        QVERIFY2(row.contains("1050000") && row.contains("فعال"), qPrintable(row.join('|')));
    }

    // While a row is edited, choosing the other list or searching a list moves
    // nothing: the save writes the row the edit opened, and the list's controls work
    // again once it is saved.
    void theListsHoldWhileARowIsEdited_data() {
        QTest::addColumn<bool>("byRadio");
        QTest::newRow("the other list chosen") << true;
        QTest::newRow("a name searched") << false;
    }
    void theListsHoldWhileARowIsEdited() {
        QFETCH(bool, byRadio);
        base->exec("INSERT INTO Tservices (code, name, active) VALUES (58, 'آزمايش', 1)");
        base->exec("INSERT INTO Services (code, name, Tcode, tarefeh, mazad, active) VALUES (703, 'ترميم', 57, 100, 0, 1)");
        QVERIFY(reshow());
        const QString service = rowText("Services", 703), group57 = rowText("Tservices", 57);
        // The seeded group's name, which the next tests take for a taken one, put back.
        const QString name57 = scalar("SELECT name FROM Tservices WHERE code = 57").toString();
        const auto restore = qScopeGuard([&] {
            base->exec("UPDATE Tservices SET name = :n WHERE code = 57", {{"n", name57}});
        });
        DialogRecorder dialogs;
        if (byRadio) {
            // A service edited and cancelled leaves its boxes filled.
            QTest::mouseClick(f->RadioButton2, Qt::LeftButton);
            QCOMPARE(f->activeList(), 1);
            QVERIFY(f->Service->locate("code", 703));
            key(Qt::Key_F7);
            QVERIFY(f->P_sevice->isVisible());
            f->ActionList1->button("ToolButton4")->click();
        }
        const int group = byRadio ? 57 : 58;
        clickGroup(group);
        QCOMPARE(f->activeList(), 0);
        key(Qt::Key_F7);
        QVERIFY(f->P_group->isVisible());
        const QString typed = f->Edit1->text() + " نو";
        focusOn(f->Edit1);
        pressKey(f->Edit1, Qt::Key_End);
        typeText(f->Edit1, " نو");
        QCOMPARE(f->Edit1->text(), typed);
        if (byRadio) {
            QTest::mouseClick(f->RadioButton2, Qt::LeftButton);
        } else {
            QTest::mouseClick(f->Edit10, Qt::LeftButton);
            typeText(f->Edit10, "دندان");
            pressKey(f->Edit10, Qt::Key_Return);
        }
        focusOn(f->Edit1);
        key(Qt::Key_F4);
        QCOMPARE(dialogs.names(), QStringList{});
        QCOMPARE(scalar(QStringLiteral("SELECT name FROM Tservices WHERE code = %1").arg(group)).toString(), typed);
        QCOMPARE(rowText("Services", 703), service);
        if (!byRadio) QCOMPARE(rowText("Tservices", 57), group57);
        QVERIFY(!f->P_group->isVisible() && !f->P_sevice->isVisible());
        // Saved: the search and the choice of a list work again.
        QTest::mouseClick(f->RadioButton2, Qt::LeftButton);
        QCOMPARE(f->activeList(), 1);
        QTest::mouseClick(f->RadioButton1, Qt::LeftButton);
        QCOMPARE(f->activeList(), 0);
        QTest::mouseClick(f->Edit10, Qt::LeftButton);
        typeText(f->Edit10, "آزمايش");
        QVERIFY(f->DBGrid2->isRowHidden(0) != f->DBGrid2->isRowHidden(1));
    }

    // The groups and a group's services are listed by their codes however the rows lie
    // in the table: shown again after a save of a group and of a service (an edited
    // row is stored where the table's last row lies), read again as after a refused
    // save, and for rows added out of order.
    void listsByCode_data() {
        QTest::addColumn<bool>("outOfOrder");
        QTest::newRow("after a save") << false;
        QTest::newRow("added out of order") << true;
    }
    void listsByCode() {
        QFETCH(bool, outOfOrder);
        const QList<int> groups = outOfOrder ? QList<int>{59, 58} : QList<int>{58, 59};
        for (int g : groups) base->exec(QString("INSERT INTO Tservices (code, name, active) VALUES (%1, 'گروه %1', 1)").arg(g));
        const QList<int> services = outOfOrder ? QList<int>{5803, 5801, 5802} : QList<int>{5801, 5802, 5803};
        for (int s : services)
            base->exec(QString("INSERT INTO Services (code, name, Tcode, active) VALUES (%1, 'سرويس %1', 58, 1)").arg(s));
        QVERIFY(reshow());
        DialogRecorder dialogs;
        if (!outOfOrder) {
            QVERIFY(f->Tservice->locate("code", 58));
            focusOn(f->DBGrid2);
            QCOMPARE(f->activeList(), 0);
            key(Qt::Key_F7);
            type(f->Edit1, "ارتودنسي");
            key(Qt::Key_F4);
            QVERIFY(!f->P_group->isVisible());
            QCOMPARE(scalar("SELECT name FROM Tservices WHERE code = 58").toString(), "ارتودنسي");
            QVERIFY(f->Tservice->locate("code", 58));
            servicesList();
            QVERIFY(f->Service->locate("code", 5801));
            key(Qt::Key_F7);
            type(f->Edit2, "سرويس اول");
            key(Qt::Key_F4);
            QVERIFY(!f->P_sevice->isVisible());
            QCOMPARE(scalar("SELECT name FROM Services WHERE code = 5801").toString(), "سرويس اول");
        }
        const QStringList groupCodes{"57", "58", "59"}, serviceCodes{"5801", "5802", "5803"};
        QVERIFY(reshow());
        QCOMPARE(column(f->Tservice, "code"), groupCodes);
        QVERIFY(f->Tservice->locate("code", 58));
        QCOMPARE(column(f->Service, "code"), serviceCodes);
        f->Tservice->refresh();
        QCOMPARE(column(f->Tservice, "code"), groupCodes);
        QCOMPARE(dialogs.count(), 0);
    }

    void escapeDoesNotClose() {
        key(Qt::Key_Escape);
        QVERIFY(f->isVisible());
        key(Qt::Key_F10);
        QVERIFY(!f->isVisible());
    }

    void printPreviewsOnlyDentistry() {
        base->exec("INSERT INTO Services (code, name, tarefeh, Tcode) VALUES (2850, 'كشيدن', 50000, 57)");
        f->hide();
        QVERIFY(showActive(f));
        DialogRecorder dialogs;
        key(Qt::Key_F5);
        QCOMPARE(dialogs.names(), QStringList{"PrintPreview"});
        QVERIFY(print::toText(*f->lastPrint).contains("1 | 2850 | كشيدن | 50000"));
    }
};

CLINIC_TEST_MAIN(TestServicesN2)
#include "tst_services_n2.moc"

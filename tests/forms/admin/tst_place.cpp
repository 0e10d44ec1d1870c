// The departments editor on screen: new, edit, delete and cancel through its keys,
// the save checks, the toolbar states and the entry panel's focus keys.
#include "core/database/dataset.h"
#include "core/database/db.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/admin/Tplace.h"
#include "forms/admin/Tplace_bakhsh.h"
#include "forms/shell/actiontable.h"
#include "formtest.h"
#include "testmain.h"
#include "workstations.h"

#include <QPushButton>
#include <QToolButton>

// Every case drives the one Tplace form reached through place(). init empties d_place and shows
// the form, and cleanup cancels any open edit and hides it, so no case sees another's rows or
// mode.
class TestPlace : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> d;
    // Made anew in init and dropped in cleanup, so an answer one case scripted but never used
    // cannot reply to a dialog of the next case.
    std::unique_ptr<DialogRecorder> dialogs;

    // The form is a single shared instance, which is why cleanup must leave it browsing and
    // hidden.
    static Tplace &p() { return place(); }
    // Gives an empty name when nothing has focus, so a failed comparison prints a value instead of
    // dereferencing null.
    static QString focused() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }
    // Reads d_place from the database, not from the form's query, ordered by code and joined as
    // code|Name|Type|Tel|active. The checks therefore compare what was written rather than what
    // the grid shows, and a null Tel reads as empty.
    static QStringList rows() {
        QStringList out;
        QSqlQuery q = db::exec(mastdata().Dent, "SELECT code, Name, Type, Tel, active FROM d_place ORDER BY code");
        while (q.next())
            out << QStringLiteral("%1|%2|%3|%4|%5").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                        q.value(3).toString(), q.value(4).toString());
        return out;
    }
    // Lists the enabled action-list buttons in this fixed order. Browsing is expected to give
    // ToolButton1, 3 and 5, BUT_DEL and ToolButton10; an open panel gives only ToolButton2 and
    // ToolButton4.
    static QStringList enabledButtons() {
        QStringList out;
        for (const char *b : {"ToolButton1", "ToolButton2", "ToolButton3", "ToolButton4", "ToolButton5", "BUT_DEL", "ToolButton10"})
            if (p().ActionList1->button(b)->isEnabled()) out << b;
        return out;
    }
    // Moves the grid to column 0 of the row, and the form's query follows it: in
    // deleteOfARowGoneOrReplaced, row 2 reads back code 3.
    static void select(int row) { p().DBGrid2->setCurrentIndex(p().DBGrid2->model()->index(row, 0)); }
    // Inserts codes 1 to 3, with code 2 inactive and code 3 without a telephone. FormShow then
    // reloads the grid so it lists them.
    void three() {
        d->exec("INSERT INTO d_place (code, Name, Type, Tel, active) VALUES (1, 'اتاق يك', 'بخش', '111', 1), "
                "(2, 'راديولوژي', 'پاراكلينيك', '222', 0), (3, 'انبار', 'ساير', '', 1)");
        p().FormShow();
    }
    // Clears Edit1 first so the typed keys replace the text instead of adding to it. Type index 0,
    // 1 and 2 pick the three types in the order three() stores them; the telephone is set without
    // keystrokes.
    void fill(const QString &name, int type, const QString &tel) {
        p().Edit1->clear();
        typeText(p().Edit1, name);
        p().ComboBox1->setCurrentIndex(type);
        p().Edit3->setText(tel);
    }

private slots:
    void initTestCase() { d = std::make_unique<FormTestDatabase>(); }
    void cleanupTestCase() { d.reset(); }
    // Empties d_place before showing the form, so the first case starts from an empty list; if
    // showActive fails, the case stops.
    void init() {
        FormTest::init();
        d->exec("DELETE FROM d_place");
        dialogs = std::make_unique<DialogRecorder>();
        QVERIFY(showActive(&p()));
    }
    // Cancelling first closes any new or edit panel a case left open. It is harmless when the case
    // already closed it.
    void cleanup() {
        p().ToolButton4Click();
        p().hide();
        dialogs.reset();
    }

    void firstDepartmentAndItsType() {
        QCOMPARE(enabledButtons(), (QStringList{"ToolButton1", "ToolButton3", "ToolButton5", "BUT_DEL", "ToolButton10"}));
        // F2 opens the new-row panel: the grid is disabled, the first type and active are preset,
        // and the focus is in the name.
        pressKey(&p(), Qt::Key_F2);
        QVERIFY(p().Panel2->isVisible());
        QVERIFY(!p().DBGrid2->isEnabled());
        QCOMPARE(p().ComboBox1->currentText(), QString("بخش"));
        QVERIFY(p().CheckBox1->isChecked());
        QCOMPARE(focused(), QString("Edit1"));
        QCOMPARE(enabledButtons(), (QStringList{"ToolButton2", "ToolButton4"}));
        // Index 2 stores the type's text, not its number, as the row below shows.
        fill("انبار دارو", 2, "0211234");
        dialogs->script({DialogRecorder::accept()});
        pressKey(&p(), Qt::Key_F3);
        // Exactly one dialog, Tok, and nothing else, on a successful save.
        QCOMPARE(dialogs->names(), QStringList{"Tok"});
        QCOMPARE(dialogs->last().text, QString("اطلاعات ثبت گرديد "));
        QCOMPARE(rows(), QStringList{"1|انبار دارو|ساير|0211234|1"});
        QVERIFY(!p().Panel2->isVisible());
        QVERIFY(p().Mode.isEmpty());
        QCOMPARE(p().ADOQuery1->recordCount(), 1);
        QCOMPARE(p().DBGrid2->model()->index(0, 2).data().toString(), QString("ساير"));
        // It opens again with "ساير" chosen.
        pressKey(&p(), Qt::Key_F4);
        QCOMPARE(p().ComboBox1->currentText(), QString("ساير"));
        QCOMPARE(p().Edit1->text(), QString("انبار دارو"));
        QCOMPARE(p().RowCode, qint64(1));
    }

    // Codes 1 and 3 remain, so the largest is 3 and the new code is 4. It is the third row, so the
    // query's record number and the grid's row both read 2; both count from 0 here.
    void newRowGoesLastWithTheNextCode() {
        three();
        d->exec("DELETE FROM d_place WHERE code = 2");  // a gap: the code is still the largest plus one
        p().FormShow();
        pressKey(&p(), Qt::Key_F2);
        fill("اتاق دو", 0, "");
        dialogs->script({DialogRecorder::accept()});
        // Saves by the toolbar button instead of F3, the second route to the same save.
        p().ToolButton2Click();
        QCOMPARE(rows().last(), QString("4|اتاق دو|بخش||1"));
        QCOMPARE(p().ADOQuery1->recNo(), 2);
        QCOMPARE(p().DBGrid2->currentIndex().row(), 2);
        QCOMPARE(focused(), QString("DBGrid2"));
    }

    // Type -1 leaves ComboBox1 with no choice. A name of only spaces is refused like an empty one,
    // so the check trims.
    void saveChecks_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("empty name") << "" << 0 << "نام بخش را وارد نماييد" << "Edit1";
        QTest::newRow("blank name") << "   " << 1 << "نام بخش را وارد نماييد" << "Edit1";
        QTest::newRow("no type") << "اتاق" << -1 << "نوع بخش را وارد نماييد" << "ComboBox1";
    }
    void saveChecks() {
        QFETCH(QString, name);
        QFETCH(int, type);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // Each row runs twice, adding (F2) and editing code 2 (F4 on row 1), since both modes pass
        // through the same F3 checks. The table is emptied on every pass so three() never inserts
        // a code twice.
        for (const bool edit : {false, true}) {
            dialogs->clear();
            d->exec("DELETE FROM d_place");
            if (edit) three(), select(1), pressKey(&p(), Qt::Key_F4);
            else pressKey(&p(), Qt::Key_F2);
            // Taken after the panel opens, so the later comparison proves the refused save wrote
            // nothing.
            const QStringList before = rows();
            p().Edit1->setText(name);
            p().ComboBox1->setCurrentIndex(type);
            dialogs->script({DialogRecorder::accept()});
            pressKey(&p(), Qt::Key_F3);
            // Only the error shows. The focus moves to the box at fault and the panel stays open
            // for a correction.
            QCOMPARE(dialogs->names(), QStringList{"Terrore"});
            QCOMPARE(dialogs->last().text, message);
            QCOMPARE(focused(), focus);
            QCOMPARE(rows(), before);
            QVERIFY(p().Panel2->isVisible());
            // Cancelled so the second pass starts from browsing.
            p().ToolButton4Click();
        }
    }

    void editReturnsToTheRow() {
        three();
        select(1);
        dialogs->script({DialogRecorder::accept()});
        // The centre of row 1's name cell. The single click comes before the double-click, the way
        // a real user's clicks arrive.
        const QPoint at = p().DBGrid2->visualRect(p().DBGrid2->model()->index(1, 1)).center();
        QTest::mouseClick(p().DBGrid2->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(p().DBGrid2->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(p().Mode, QString("edit"));
        QCOMPARE(p().Edit1->text(), QString("راديولوژي"));
        QCOMPARE(p().ComboBox1->currentText(), QString("پاراكلينيك"));
        // Code 2 was stored inactive, so the box opens unchecked.
        QVERIFY(!p().CheckBox1->isChecked());
        p().Edit1->setText("راديولوژي دهان");
        p().CheckBox1->setChecked(true);
        pressKey(&p(), Qt::Key_F3);
        QCOMPARE(dialogs->last().text, QString("اطلاعات ويرايش گرديد "));
        // Only code 2 changes, its name and active now 1; codes 1 and 3 stay as three() wrote
        // them.
        QCOMPARE(rows(), (QStringList{"1|اتاق يك|بخش|111|1", "2|راديولوژي دهان|پاراكلينيك|222|1", "3|انبار|ساير||1"}));
        // After the save the query is back on code 2 and the grid on row 1.
        QCOMPARE(p().ADOQuery1->field("code").toInt(), 2);
        QCOMPARE(p().DBGrid2->currentIndex().row(), 1);
    }

    void cancelWritesNothing_data() {
        // Each route must end the edit the same way: panel hidden, Mode empty, grid enabled, the
        // browsing buttons back and code 1 unchanged.
        QTest::addColumn<int>("how");  // 0 F5, 1 the panel's button, 2 Esc in the panel
        QTest::newRow("F5") << 0;
        QTest::newRow("panel button") << 1;
        QTest::newRow("Esc") << 2;
    }
    void cancelWritesNothing() {
        QFETCH(int, how);
        three();
        select(0);
        pressKey(&p(), Qt::Key_F4);
        p().Edit1->setText("عوض شده");
        if (how == 0) pressKey(&p(), Qt::Key_F5);
        else if (how == 1) control<QPushButton>(&p(), "BitBtn2")->click();
        else pressKey(p().Edit1, Qt::Key_Escape);
        QVERIFY(!p().Panel2->isVisible());
        QVERIFY(p().Mode.isEmpty());
        QVERIFY(p().DBGrid2->isEnabled());
        QCOMPARE(rows().first(), QString("1|اتاق يك|بخش|111|1"));
        QCOMPARE(enabledButtons(), (QStringList{"ToolButton1", "ToolButton3", "ToolButton5", "BUT_DEL", "ToolButton10"}));
        // Esc while browsing leaves the form open.
        pressKey(p().DBGrid2, Qt::Key_Escape);
        QVERIFY(p().isVisible());
    }

    void deleteTheSelectedRow_data() {
        // "yes" answers the warning with But_yes and deletes code 2, leaving 1 and 3; "no" answers
        // But_no and keeps all three.
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("yes") << true << QStringList{"1", "3"};
        QTest::newRow("no") << false << QStringList{"1", "2", "3"};
    }
    void deleteTheSelectedRow() {
        QFETCH(bool, yes);
        QFETCH(QStringList, codes);
        three();
        select(1);
        dialogs->script({DialogRecorder::click(yes ? "But_yes" : "But_no")});
        pressKey(&p(), Qt::Key_F8);
        QCOMPARE(dialogs->names(), QStringList{"Twarning"});
        QCOMPARE(dialogs->last().text, QString("آيا مايل به حذف اطلاعات مي باشيد ؟"));
        QStringList got;
        // Section 0 of each row text is its code.
        for (const QString &r : rows()) got << r.section('|', 0, 0);
        QCOMPARE(got, codes);
        // The form's query must drop the deleted row too, not only the table.
        QCOMPARE(p().ADOQuery1->recordCount(), int(codes.size()));
    }

    // A delete acts on the department as the list showed it: when another workstation
    // deleted it meanwhile, and perhaps saved a new one that took its code, nothing is
    // deleted and the user is told the row is gone (or, for a new one, changed).
    void deleteOfARowGoneOrReplaced_data() { meanwhileCases(); }
    // Row 2 is code 3. replaceMeanwhile removes it behind the form and, when replaced, stores a
    // row with other values under the same code.
    void deleteOfARowGoneOrReplaced() {
        QFETCH(bool, replaced);
        three();
        select(2);
        QCOMPARE(p().ADOQuery1->field("code").toInt(), 3);
        replaceMeanwhile(d->database(), "d_place", "code", 3,
                         replaced ? QVariantMap{{"Name", "آزمايشگاه"}, {"Type", "بخش"}, {"Tel", "333"}, {"active", 1}}
                                  : QVariantMap());
        // Read after the change, so an equal table afterwards proves the delete itself wrote
        // nothing.
        const QStringList before = rows();
        dialogs->script({DialogRecorder::click("But_yes")});
        pressKey(&p(), Qt::Key_F8);
        // A new department under the code is told by its values: the row shown has changed.
        QCOMPARE(dialogs->last().text, replaced ? db::kRowChangedText : db::kRowGoneText);
        QCOMPARE(rows(), before);
    }

    // The same in the two-column editor over the departments' types.
    void twoColumnDeleteOfARowGoneOrReplaced_data() { deleteOfARowGoneOrReplaced_data(); }
    // PLACE_TYPE is refilled with codes 1 to 3. Because OpenTable is modal, all the work runs in
    // the dialog script's callback: select row 2 (code 3), change it meanwhile, read the table,
    // press F8 and collect every text shown. reject() then closes the editor.
    void twoColumnDeleteOfARowGoneOrReplaced() {
        QFETCH(bool, replaced);
        d->exec("DELETE FROM PLACE_TYPE");
        d->exec("INSERT INTO PLACE_TYPE (code, name) VALUES (1, 'بخش'), (2, 'پاراكلينيك'), (3, 'ساير')");
        const auto types = [] {
            QStringList out;
            QSqlQuery q = db::exec(mastdata().Dent, "SELECT code, name FROM PLACE_TYPE ORDER BY code");
            while (q.next()) out << q.value(0).toString() + '|' + q.value(1).toString();
            return out;
        };
        QStringList before;
        QStringList texts;
        dialogs->script({DialogRecorder::visible(DialogRecorder::then(
            [&](QDialog &) {
                Tplace_bakhsh &e = place_bakhsh();
                e.DBGrid1->setCurrentIndex(e.DBGrid1->model()->index(2, 0));
                QCOMPARE(e.ADOQuery1->field("code").toInt(), 3);
                replaceMeanwhile(d->database(), "PLACE_TYPE", "code", 3,
                                 replaced ? QVariantMap{{"name", "انبار"}} : QVariantMap());
                before = types();
                // Cleared before the nested answer is scripted, so shown() holds only the delete's
                // dialogs.
                dialogs->clear();
                dialogs->script({DialogRecorder::click("But_yes")});
                pressKey(&e, Qt::Key_F8);
                for (const ShownDialog &s : dialogs->shown()) texts << s.text;
            },
            DialogRecorder::reject()))});
        place_bakhsh().OpenTable("PLACE_TYPE", "نام");
        // Checks containment, since other dialogs may also appear, and prints every collected text
        // if the check fails.
        QVERIFY2(texts.contains(replaced ? db::kRowChangedText : db::kRowGoneText), qPrintable(texts.join(" / ")));
        QCOMPARE(types(), before);
    }

    // With no rows, F8 shows the nothing-to-delete error, and F4 opens no panel and sets no Mode.
    void emptyListHasNothingToDeleteOrEdit() {
        dialogs->script({DialogRecorder::accept()});
        pressKey(&p(), Qt::Key_F8);
        QCOMPARE(dialogs->names(), QStringList{"Terrore"});
        QCOMPARE(dialogs->last().text, QString("اطلاعاتي براي حذف وجود ندارد"));
        pressKey(&p(), Qt::Key_F4);
        QVERIFY(!p().Panel2->isVisible());
        QVERIFY(p().Mode.isEmpty());
    }

    void panelFocusKeys_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        // Enter and Down move forward and Up moves back. Up from the name and Down from the check
        // box both go to BitBtn1.
        QTest::newRow("name Enter") << "Edit1" << int(Qt::Key_Return) << "ComboBox1";
        QTest::newRow("name Down") << "Edit1" << int(Qt::Key_Down) << "ComboBox1";
        QTest::newRow("name Up") << "Edit1" << int(Qt::Key_Up) << "BitBtn1";
        QTest::newRow("type Enter") << "ComboBox1" << int(Qt::Key_Return) << "Edit3";
        QTest::newRow("telephone Enter") << "Edit3" << int(Qt::Key_Return) << "CheckBox1";
        QTest::newRow("telephone Up") << "Edit3" << int(Qt::Key_Up) << "ComboBox1";
        QTest::newRow("active Down") << "CheckBox1" << int(Qt::Key_Down) << "BitBtn1";
        QTest::newRow("active Up") << "CheckBox1" << int(Qt::Key_Up) << "Edit3";
    }
    void panelFocusKeys() {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        // The panel is opened first so its boxes can take focus; control() finds the starting box
        // by object name.
        pressKey(&p(), Qt::Key_F2);
        QWidget *w = control(&p(), from);
        focusOn(w);
        pressKey(w, key);
        QCOMPARE(focused(), to);
    }

    // Inside the combo, Down and Up change the choice (index 0 to 1 and back) and keep the focus,
    // unlike the other boxes, where the same keys move the focus.
    void typeListArrowsChangeTheChoice() {
        pressKey(&p(), Qt::Key_F2);
        focusOn(p().ComboBox1);
        pressKey(p().ComboBox1, Qt::Key_Down);
        QCOMPARE(p().ComboBox1->currentText(), QString("پاراكلينيك"));
        QCOMPARE(focused(), QString("ComboBox1"));
        pressKey(p().ComboBox1, Qt::Key_Up);
        QCOMPARE(p().ComboBox1->currentText(), QString("بخش"));
    }
};

CLINIC_TEST_MAIN(TestPlace)
#include "tst_place.moc"

// The letters form: templates of a group loaded by number (two share a title), the
// letter's fields merged with a patient's values, saving the edited parts, a new
// template and deleting one.
#include "core/database/db.h"
#include "core/shell/mastdata.h"
#include "core/treatment/letters.h"
#include "dialogs.h"
#include "forms/shell/actiontable.h"
#include "forms/treatment/Tletter.h"
#include "forms/treatment/Tnew.h"
#include "forms/treatment/Tview_l.h"
#include "formtest.h"
#include "testmain.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>

class TestLetter : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> db;

    QString scalar(const QString &sql) { return db::scalar(mastdata().Dent, sql).toString(); }
    Tletter &shownWithGroup() {
        Tletter &f = letter();
        showActive(&f);
        f.c_nameh->setText("2");
        return f;
    }
    void choose(Tletter &f, int line) {
        f.sub->setCurrentRow(line);
        f.subClick();
    }

private slots:
    void initTestCase() {
        db = std::make_unique<FormTestDatabase>();
        db->exec("CREATE TABLE letter_src (rid BIGINT, name VARCHAR(50), family VARCHAR(50))");
        db->exec("INSERT INTO letter_src VALUES (123, 'علي', 'O''Brien')");
        db->exec("INSERT INTO code_v (code, name) VALUES (1, 'letter_src')");
        db->exec("INSERT INTO code_v_f (code_v, label, name) VALUES (1, 'نام', 'name'), (1, 'نام خانوادگي', 'family'), "
                 "(1, 'تلفن', 'phone')");
        db->exec("INSERT INTO g_letter (code, name) VALUES (2, 'گواهي'), (3, 'معرفي نامه')");
    }
    void init() {
        FormTest::init();
        db->exec("DELETE FROM sub_g");
        db->exec("INSERT INTO sub_g (code, code_g, name_n, code_view, matn) VALUES "
                 "(1, 2, 'گواهي', 1, 'اول'), (2, 2, 'گواهي', 1, 'گواهي #، #.')");
    }

    void templateOfTheChosenLineIsLoadedAndSaved() {
        DialogRecorder dialogs;
        Tletter &f = shownWithGroup();
        QCOMPARE(f.n_nameh->text(), "گواهي");
        QCOMPARE(f.sub->count(), 2);
        choose(f, 1);
        QCOMPARE(f.matn_n->toPlainText(), "گواهي #، #.");
        QCOMPARE(f.field->count(), 3);
        QVERIFY(f.matn_n->isReadOnly());
        QVERIFY(f.ActionList1->trigger("editClick"));
        QVERIFY(!f.matn_n->isReadOnly());
        f.matn_n->setPlainText("متن نو");
        QVERIFY(f.ActionList1->trigger("saveClick"));
        QCOMPARE(dialogs.last().text, "ويرايش ثبت گرديد");
        QCOMPARE(scalar("SELECT matn FROM sub_g WHERE code = 2"), "متن نو");
        QCOMPARE(scalar("SELECT matn FROM sub_g WHERE code = 1"), "اول");
        f.hide();
    }

    void mergeWithTheLettersFields() {
        DialogRecorder dialogs;
        Tletter &f = shownWithGroup();
        f.ActionList1->trigger("SpeedButton1Click");
        QCOMPARE(dialogs.last().text, "شماره پرونده را وارد كنيد");
        f.Edit1->setText("123");
        f.ActionList1->trigger("SpeedButton1Click");
        QCOMPARE(dialogs.last().text, "نامه اي انتخاب نشده است");

        choose(f, 1);
        // The family field is checked first so that it is added first. The order of ListBox2
        // decides which value fills which "#".
        f.field->item(1)->setCheckState(Qt::Checked);  // family first, then name
        f.BitBtn4Click();
        f.field->item(0)->setCheckState(Qt::Checked);
        // On the second add both boxes are checked, but only the name field joins w_space: a field
        // already there is skipped, so the count stays at 2.
        f.BitBtn4Click();  // family is not added twice
        QCOMPARE(f.w_space->count(), 2);
        QCOMPARE(f.ListBox2->item(0)->text(), "family");
        dialogs.clear();
        f.ActionList1->trigger("SpeedButton1Click");
        QCOMPARE(dialogs.count(), 0);
        // Each "#" takes the next field in ListBox2's order, quoted, with the inner quote doubled.
        // Worked: the first "#" gets family, so 'O''Brien', and the second gets name.
        QCOMPARE(f.matn_n->toPlainText(), "گواهي  'O''Brien'،  'علي'.");

        // A field whose column the source does not have is refused with a message.
        choose(f, 1);
        QCOMPARE(f.w_space->count(), 0);  // another choice empties the letter's fields
        // Checking every field also brings in phone, a label of field group 1 with no column in
        // letter_src. The merge is then refused, and the template's text keeps both marks.
        f.all->click();
        f.BitBtn4Click();
        QCOMPARE(f.w_space->count(), 3);
        f.ActionList1->trigger("SpeedButton1Click");
        QCOMPARE(dialogs.last().text, letters::kMsgNoColumn.arg("phone"));
        QCOMPARE(f.matn_n->toPlainText(), "گواهي #، #.");
        f.hide();
    }

    void newTemplateAndDelete() {
        DialogRecorder dialogs;
        Tletter &f = shownWithGroup();
        Tnew &n = new_();
        // The script waits for the Tnew dialog to appear, fills in title, group and text, and
        // saves. It then rejects the dialog so that newClick returns.
        auto add = [&](const QString &group, const QString &title) {
            dialogs.script({DialogRecorder::visible(DialogRecorder::then(
                [&](QDialog &) {
                    n.name_n->setText(title);
                    n.code_n->setText(group);
                    n.matn_n->setPlainText("متن");
                    n.ActionList1->trigger("saveClick");
                },
                DialogRecorder::reject()))});
            f.ActionList1->trigger("newClick");
        };
        add("3", "ديگر");
        // The same Tnew form is reused across calls, so its code_l can be read back after the
        // dialog closes.
        QCOMPARE(n.code_l->text(), "3");
        QCOMPARE(f.sub->count(), 2);  // another group: the list stays
        add("2", "سوم");
        QCOMPARE(f.sub->count(), 3);
        // After init, codes 1 and 2 are taken and the group 3 template took code 3. This template
        // therefore gets code 4 and becomes the third line of group 2.
        QCOMPARE(f.code_sub->item(2)->text(), "4");
        QCOMPARE(scalar("SELECT name_n FROM sub_g WHERE code = 4"), "سوم");
        // A template with no group is refused through a Terrore dialog. COUNT stays at 4: the two
        // templates from init plus the two accepted here.
        add("", "بي گروه");
        QVERIFY(dialogs.names().contains("Terrore"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM sub_g"), "4");

        choose(f, 0);
        f.ActionList1->trigger("editClick");
        dialogs.script({DialogRecorder::click("yes")});
        QVERIFY(f.ActionList1->trigger("deleteClick"));
        QCOMPARE(dialogs.last().text, "آيا مايل به حذف اين نامه هستيد");
        QCOMPARE(f.sub->count(), 2);
        QCOMPARE(f.code_sub->item(0)->text(), "2");
        QCOMPARE(scalar("SELECT COUNT(*) FROM sub_g WHERE code = 1"), "0");
        f.hide();
    }

    // After a delete nothing is chosen: the memos are empty and read-only, edit,
    // save and delete do nothing until a template is chosen, so the next template
    // is neither overwritten nor deleted unseen.
    void afterADeleteNothingIsChosen() {
        DialogRecorder dialogs;
        Tletter &f = shownWithGroup();
        choose(f, 0);
        QVERIFY(f.ActionList1->trigger("editClick"));
        dialogs.script({DialogRecorder::click("yes")});
        QVERIFY(f.ActionList1->trigger("deleteClick"));
        QCOMPARE(f.sub->count(), 1);
        QVERIFY(!f.chosenTemplate());
        // Each of the six memos is checked by name, so a failure reports which memo was left
        // filled or writable.
        for (QPlainTextEdit *m : {f.titr, f.onvan, f.matn_n, f.emza, f.ronevesht, f.pavaraghi}) {
            QVERIFY2(m->toPlainText().isEmpty(), qPrintable(m->objectName()));
            QVERIFY2(m->isReadOnly(), qPrintable(m->objectName()));
        }
        QVERIFY(!f.N_edit->isEnabled());
        QVERIFY(!f.N_delete->isEnabled());
        QVERIFY(!f.ActionList1->button("save")->isEnabled());

        dialogs.clear();
        // A yes and an accept are both scripted. A count of zero afterwards therefore shows that
        // the edit, save and delete opened no dialog at all, not even the delete's confirmation.
        dialogs.script({DialogRecorder::click("yes"), DialogRecorder::accept()});
        f.ActionList1->trigger("editClick");
        f.matn_n->setPlainText("متن حذف شده");
        f.ActionList1->trigger("saveClick");
        f.ActionList1->trigger("deleteClick");
        QCOMPARE(dialogs.count(), 0);
        // Template 2 keeps its text from init, and only it remains. The text typed while nothing
        // was chosen reached neither the database nor the row.
        QCOMPARE(scalar("SELECT matn FROM sub_g WHERE code = 2"), "گواهي #، #.");
        QCOMPARE(scalar("SELECT COUNT(*) FROM sub_g"), "1");

        choose(f, 0);  // choosing the one left makes it the target again
        QCOMPARE(f.matn_n->toPlainText(), "گواهي #، #.");
        QVERIFY(f.ActionList1->trigger("editClick"));
        QVERIFY(!f.matn_n->isReadOnly());
        f.hide();
    }

    // The memos cannot be typed in before a template is chosen.
    void memosReadOnlyUntilATemplateIsChosen() {
        // The form is shown without typing a group, so no template has been listed or chosen.
        Tletter &f = letter();
        showActive(&f);
        for (QPlainTextEdit *m : {f.titr, f.onvan, f.matn_n, f.emza, f.ronevesht, f.pavaraghi})
            QVERIFY2(m->isReadOnly(), qPrintable(m->objectName()));
        f.hide();
    }

    // A template another workstation deleted is not reported as saved.
    void saveOverADeletedTemplateSaysSo() {
        DialogRecorder dialogs;
        Tletter &f = shownWithGroup();
        choose(f, 1);
        f.ActionList1->trigger("editClick");
        // The row is deleted behind the form after editing has started, as another workstation
        // would do. The save must then find no row to update.
        db->exec("DELETE FROM sub_g WHERE code = 2");
        f.matn_n->setPlainText("متن نو");
        dialogs.script({DialogRecorder::accept()});
        f.ActionList1->trigger("saveClick");
        // Only an ErrorBox appears, and no saved notice follows. Template 1 is the single row
        // left.
        QCOMPARE(dialogs.names(), QStringList{"ErrorBox"});
        QCOMPARE(dialogs.last().text, db::kRowGoneText);
        QCOMPARE(scalar("SELECT COUNT(*) FROM sub_g"), "1");
        f.hide();
    }

    // A file number is a number the database can hold; anything else is refused.
    void fileNumberBeyondItsColumnIsRefused_data() {
        QTest::addColumn<QString>("typed");
        // Twenty nines exceed the largest signed 64-bit value.
        QTest::newRow("twenty digits") << "99999999999999999999";
        // This value is 2^63, exactly one more than the largest signed 64-bit value,
        // 9223372036854775807.
        QTest::newRow("just over 64 bits") << "9223372036854775808";
    }
    void fileNumberBeyondItsColumnIsRefused() {
        QFETCH(QString, typed);
        DialogRecorder dialogs;
        Tletter &f = shownWithGroup();
        choose(f, 1);
        // A field is placed in the letter so that the merge would run once the file number is
        // accepted.
        f.field->item(0)->setCheckState(Qt::Checked);
        f.BitBtn4Click();
        f.Edit1->setText(typed);
        dialogs.script({DialogRecorder::accept()});
        f.ActionList1->trigger("SpeedButton1Click");
        // The file number is refused before any row is read.
        QCOMPARE(dialogs.last().text, "شماره پرونده وارد شده عدد صحيح نيست");
        QCOMPARE(f.matn_n->toPlainText(), "گواهي #، #.");  // not merged with blanks
        f.Edit1->clear();
        f.hide();
    }

    // A letter without fields loses every "#", whether or not its field group has a source.
    void letterWithoutFieldsLosesEveryMark() {
        DialogRecorder dialogs;
        // code_view 0 gives template 2 no field group. The merge then removes each "#", keeping
        // the spaces around it.
        db->exec("UPDATE sub_g SET code_view = 0 WHERE code = 2");
        Tletter &f = shownWithGroup();
        choose(f, 1);
        f.Edit1->setText("123");
        f.ActionList1->trigger("SpeedButton1Click");
        // No dialog appears, even though a file number is given and no field is listed.
        QCOMPARE(dialogs.count(), 0);
        QCOMPARE(f.matn_n->toPlainText(), "گواهي ، .");
        f.Edit1->clear();
        f.hide();
    }

    // The preview takes each memo's font whole: family and italic too.
    void previewKeepsTheMemosFonts() {
        DialogRecorder dialogs;
        Tletter &f = shownWithGroup();
        choose(f, 1);
        // A family, an italic style and a fractional point size are set together, so a preview
        // that kept only the size would fail.
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPointSizeF(15);
        font.setItalic(true);
        f.matn_n->setFont(font);
        // The preview dialog is rejected once it is shown. lastDocument still holds the document
        // it laid out.
        dialogs.script({DialogRecorder::reject()});
        QVERIFY(f.ActionList1->trigger("viewClick"));
        QVERIFY(view_l().lastDocument());
        const print::Placed *body = nullptr;
        // The body is found on page one as the item whose text still holds the template's first
        // mark, since the preview shows the text before any merge.
        for (const print::Placed &p : view_l().lastDocument()->pages.at(0).items)
            if (p.text.contains(QStringLiteral("گواهي #"))) body = &p;
        QVERIFY(body);
        QCOMPARE(body->font.family(), f.matn_n->font().family());
        QVERIFY(body->font.italic());
        QCOMPARE(body->font.pointSizeF(), 15.0);
        // The memo's font is reset to the default once the checks are done.
        f.matn_n->setFont(QFont());
        f.hide();
    }

    // A group or field group that names no row, typed and saved without leaving its
    // box (by the save's key or its button), is refused as leaving the box refuses
    // it: its message, the box emptied, nothing stored and no "saved" notice.
    void newTemplateRefusesAnUnknownCodeSavedInItsBox_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byKey");
        // Four rows: group code 77 and field group code 88, each saved once by F2 and once by the
        // save button.
        for (const bool byKey : {true, false}) {
            const char *how = byKey ? "F2" : "button";
            QTest::addRow("group %s", how) << "code_n" << "77" << byKey;
            QTest::addRow("field group %s", how) << "code_f" << "88" << byKey;
        }
    }
    void newTemplateRefusesAnUnknownCodeSavedInItsBox() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(bool, byKey);
        DialogRecorder dialogs;
        Tletter &f = shownWithGroup();
        Tnew &n = new_();
        dialogs.script({DialogRecorder::visible(DialogRecorder::then(
            [&](QDialog &) {
                // Name and group are typed into their boxes in order before the tested box is
                // filled.
                focusOn(n.name_n);
                typeText(n.name_n, "تازه");
                focusOn(n.code_n);
                typeText(n.code_n, "2");
                auto *edit = control<QLineEdit>(&n, box);
                focusOn(edit);
                typeText(edit, typed);
                // The save is made while the focus is still inside the box, so any check that runs
                // only when the box is left never runs.
                if (byKey) pressKey(edit, Qt::Key_F2);
                else QTest::mouseClick(n.ActionList1->button("save"), Qt::LeftButton);
                QCOMPARE(QApplication::focusWidget(), edit);  // given back to be typed again
                QVERIFY(edit->text().isEmpty());
            },
            DialogRecorder::reject()))});
        f.ActionList1->trigger("newClick");
        // Tnew appears, then one Terrore; no Tok follows. COUNT stays at 2, the two templates from
        // init.
        QCOMPARE(dialogs.names(), (QStringList{"Tnew", "Terrore"}));
        QCOMPARE(dialogs.last().text, "اين كد موجود نمي باشد.");
        QCOMPARE(scalar("SELECT COUNT(*) FROM sub_g"), "2");
        f.hide();
    }

    // A title takes no more characters than its column holds.
    void newTemplateTitleFitsItsColumn() {
        DialogRecorder dialogs;
        Tletter &f = shownWithGroup();
        Tnew &n = new_();
        // The title is 150 copies of one letter, longer than the column's 100 characters.
        const QString longTitle = QString(150, QChar(0x0628));
        dialogs.script({DialogRecorder::visible(DialogRecorder::then(
            [&](QDialog &) {
                n.name_n->setText(longTitle);
                n.code_n->setText("2");
                n.ActionList1->trigger("saveClick");
            },
            DialogRecorder::reject()))});
        f.ActionList1->trigger("newClick");
        QCOMPARE(n.name_n->maxLength(), 100);
        // init leaves codes 1 and 2, so the new template gets code 3. The title is stored cut to
        // its first 100 characters.
        QCOMPARE(scalar("SELECT name_n FROM sub_g WHERE code = 3"), longTitle.left(100));
        f.hide();
    }
};

CLINIC_TEST_MAIN(TestLetter)
#include "tst_letter.moc"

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
#include "testmain.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>

class TestLetter : public QObject {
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
        f.field->item(1)->setCheckState(Qt::Checked);  // family first, then name
        f.BitBtn4Click();
        f.field->item(0)->setCheckState(Qt::Checked);
        f.BitBtn4Click();  // family is not added twice
        QCOMPARE(f.w_space->count(), 2);
        QCOMPARE(f.ListBox2->item(0)->text(), "family");
        dialogs.clear();
        f.ActionList1->trigger("SpeedButton1Click");
        QCOMPARE(dialogs.count(), 0);
        QCOMPARE(f.matn_n->toPlainText(), "گواهي  'O''Brien'،  'علي'.");

        // A field whose column the source does not have is refused with a message.
        choose(f, 1);
        QCOMPARE(f.w_space->count(), 0);  // another choice empties the letter's fields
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
        QCOMPARE(n.code_l->text(), "3");
        QCOMPARE(f.sub->count(), 2);  // another group: the list stays
        add("2", "سوم");
        QCOMPARE(f.sub->count(), 3);
        QCOMPARE(f.code_sub->item(2)->text(), "4");
        QCOMPARE(scalar("SELECT name_n FROM sub_g WHERE code = 4"), "سوم");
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
};

CLINIC_TEST_MAIN(TestLetter)
#include "tst_letter.moc"

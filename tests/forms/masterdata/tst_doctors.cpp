// The doctors editor driven by its keys: codes of new doctors, the save's refusals,
// the employment type's lookup with its pay and tax, the date checks, the search
// typed on the grid, the refused and the done delete, the printed list.
#include "core/database/db.h"
#include "core/masterdata/doctors.h"
#include "core/masterdata/masterrows.h"
#include "core/shell/dates.h"
#include "core/shell/mastdata.h"
#include "editorfixture.h"
#include "forms/masterdata/Tdoctors.h"
#include "forms/shell/Tsearch_c.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/codepair.h"
#include "forms/shell/maskedit.h"
#include "formtest.h"
#include "testmain.h"
#include "workstations.h"

#include <QSqlRecord>

class TestDoctors : public FormTest, EditorFixture<Tdoctors> {
    Q_OBJECT

    QStringList listedCodes() const { return column(f->List, "code"); }

private slots:
    void initTestCase() {
        base = std::make_unique<FormTestDatabase>();
        base->exec("INSERT INTO estekhdam (code, name, active, payeh_h, dar_maliyat) VALUES "
                   "(1, 'رسمي', 1, 9000000, 10), (2, 'قراردادي', 1, NULL, 5), (3, 'پيماني', 0, 7000000, 8)");
    }
    void init() {
        FormTest::init();
        f = &doctors_();
        base->exec("DELETE FROM doctors");
        base->exec("DELETE FROM d_Events");
        QVERIFY(reshow());
    }

    // Codes: 1 on an empty table, then the largest plus one over a gap; after a
    // save the cursor is on the last doctor, also after editing another one.
    void newDoctorsAndEdit() {
        DialogRecorder dialogs;  // no dialog expected: none is answered
        key(Qt::Key_F2);
        QVERIFY(f->Panel1->isVisible() && !f->DBGrid2->isEnabled());
        QCOMPARE(QApplication::focusWidget(), f->Edit1);
        QCOMPARE(f->Edit3->text(), "0");
        QCOMPARE(f->Edit4->text(), "0");
        QCOMPARE(f->c_bank->text(), "0");
        QVERIFY(f->CheckBox1->isChecked());
        type(f->Edit1, "احمدي");
        type(f->Edit2, "12345");
        type(f->Edit3, "30.5");
        key(Qt::Key_F3);
        QVERIFY(!f->Panel1->isVisible() && f->DBGrid2->isEnabled());
        QCOMPARE(scalar("SELECT code FROM doctors WHERE name = 'احمدي'").toInt(), 1);
        QCOMPARE(scalar("SELECT darsad FROM doctors WHERE code = 1").toDouble(), 30.5);
        QCOMPARE(scalar("SELECT startdate FROM doctors WHERE code = 1").toString(), "  /  /  ");

        base->exec("INSERT INTO doctors (code, name, active) VALUES (7, 'ب', 1)");
        key(Qt::Key_F2);
        type(f->Edit1, "كريمي");
        key(Qt::Key_F3);
        QCOMPARE(scalar("SELECT code FROM doctors WHERE name = 'كريمي'").toInt(), 8);
        QCOMPARE(f->List->field("code").toInt(), 8);

        f->List->first();
        key(Qt::Key_F4);
        QCOMPARE(f->EditMode, "edit");
        QCOMPARE(f->Edit1->text(), "احمدي");
        QCOMPARE(f->Edit3->text(), "30.5");
        type(f->Edit1, "احمدي نژاد");
        f->CheckBox1->setChecked(false);
        key(Qt::Key_F3);
        QCOMPARE(scalar("SELECT name || '-' || active FROM doctors WHERE code = 1").toString(), "احمدي نژاد-0");
        QCOMPARE(f->List->field("code").toInt(), 8);
        QCOMPARE(f->List->value(0, "active_view").toString(), "غير فعال");
        QCOMPARE(scalar("SELECT COUNT(*) FROM doctors").toInt(), 3);
        QCOMPARE(dialogs.count(), 0);
    }

    // A doctor stored with code, name and active only, edited: the phone changed,
    // F3. The columns the user did not touch stay as they were (NULL stays NULL),
    // and a percent another workstation wrote meanwhile stands.
    void anEditWritesOnlyTheBoxChanged() {
        base->exec("INSERT INTO doctors (code, name, active) VALUES (5, 'دكتر رضايي', 1)");
        QVERIFY(reshow());
        QVERIFY(f->List->locate("code", 5));
        key(Qt::Key_F4);
        QCOMPARE(f->EditMode, "edit");
        QVERIFY(onWorkstations(base->database(), 1, [](int, const QSqlDatabase &c) {
            db::exec(c, "UPDATE doctors SET darsad = 40, address = 'خيابان' WHERE code = 5");
        }));
        type(f->Edit8, "0912");
        key(Qt::Key_F3);
        QVERIFY(!f->Panel1->isVisible());
        QSqlQuery q = db::exec(mastdata().Dent, "SELECT * FROM doctors WHERE code = 5");
        QVERIFY(q.next());
        const QSqlRecord r = q.record();
        auto value = [&](const char *column) { return q.value(r.indexOf(QLatin1String(column))); };
        QCOMPARE(value("tel").toString(), "0912");
        QCOMPARE(value("darsad").toDouble(), 40.0);
        QCOMPARE(value("address").toString(), "خيابان");
        QCOMPARE(value("name").toString(), "دكتر رضايي");
        for (const char *column : {"nezam", "est", "madrak", "payeh_ho", "dar_maliyat", "startdate", "enddate", "bank", "accunt"})
            QVERIFY2(value(column).isNull(), column);
    }

    // The save's refusals: nothing is written and the panel stays open.
    void saveRefusals_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty name") << "" << "10" << "0" << "Terrore" << doctors::kNoName;
        QTest::newRow("percent no number") << "رضايي" << "7a0b" << "0" << "ErrorBox" << "مقدار وارد شده صحيح نيست: \u2068'7a0b'\u2069";
        QTest::newRow("tax no whole number") << "رضايي" << "10" << "15abc00" << "ErrorBox" << "مقدار وارد شده صحيح نيست: \u2068'15abc00'\u2069";
    }
    void saveRefusals() {
        QFETCH(QString, name);
        QFETCH(QString, percent);
        QFETCH(QString, tax);
        QFETCH(QString, dialog);
        QFETCH(QString, text);
        key(Qt::Key_F2);
        type(f->Edit1, name);
        f->Edit3->setText(percent);
        f->dar_maliyat->setText(tax);
        DialogRecorder dialogs;
        key(Qt::Key_F3);
        QCOMPARE(dialogs.names(), QStringList{dialog});
        QVERIFY2(dialogs.last().text.contains(text), qPrintable(dialogs.last().text));
        QVERIFY(f->Panel1->isVisible());
        // Nothing typed is lost.
        QCOMPARE(f->Edit1->text(), name);
        QCOMPARE(f->Edit3->text(), percent);
        QCOMPARE(f->dar_maliyat->text(), tax);
        if (name.isEmpty()) QCOMPARE(QApplication::focusWidget(), f->Edit1);
        QCOMPARE(scalar("SELECT COUNT(*) FROM doctors").toInt(), 0);
        key(Qt::Key_F5);
        QVERIFY(!f->Panel1->isVisible());
        key(Qt::Key_F3);  // F3 does nothing in the browse state
        QCOMPARE(dialogs.count(), 1);
    }

    // Picking an employment type brings its base pay and tax (0 for NULL); typing a
    // code only names it; an unknown code is refused on leaving, 0 is no choice.
    void employmentLookup() {
        key(Qt::Key_F2);
        f->payeh_h->setText("111");
        f->dar_maliyat->setText("2");
        focusOn(f->Edit4);
        DialogRecorder dialogs;
        QStringList offered;
        dialogs.script({DialogRecorder::then(
            [&](QDialog &) {
                for (int r = 0; r < mastdata().ADOQuery2->rowCount(); ++r)
                    offered << mastdata().ADOQuery2->value(r, "name").toString();
                typeText(search_c().DBGrid1, "رسمي");
            },
            DialogRecorder::press(Qt::Key_Return))});
        pressKey(f->Edit4, Qt::Key_PageDown);
        QCOMPARE(offered, QStringList({"رسمي", "قراردادي"}));  // active rows by name
        QCOMPARE(f->Edit4->text(), "1");
        QCOMPARE(f->Edit5->text(), "رسمي");
        QCOMPARE(f->payeh_h->text(), "9000000");
        QCOMPARE(f->dar_maliyat->text(), "10");

        type(f->Edit4, "3");  // inactive but named; pay and tax stay
        QCOMPARE(f->Edit5->text(), "پيماني");
        QCOMPARE(f->payeh_h->text(), "9000000");

        type(f->Edit4, "9");
        QVERIFY(f->Edit5->text().isEmpty());
        leave(f->Edit4);
        QCOMPARE(dialogs.last().name, "Terrore");
        QCOMPARE(dialogs.last().text, CodePair::kUnknownCode);
        QCOMPARE(QApplication::focusWidget(), f->Edit4);
        QCOMPARE(f->Edit4->text(), "0");
        const int shown = dialogs.count();
        QVERIFY(leave(f->Edit4) != f->Edit4);  // 0: no employment type
        type(f->Edit6, "");
        leave(f->Edit6);
        QCOMPARE(f->Edit6->text(), "0");
        QCOMPARE(dialogs.count(), shown);

        type(f->Edit1, "نوري");
        f->Edit4->setText("2");
        key(Qt::Key_F3);
        QCOMPARE(scalar("SELECT est || '-' || payeh_ho || '-' || dar_maliyat FROM doctors").toString(), "2-9000000-10");
        QCOMPARE(f->List->field("estekhdam_name").toString(), "قراردادي");
    }

    // The date-exit protocol with the "later than today" message of each box.
    void dates_data() {
        QTest::addColumn<bool>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        QTest::newRow("start later than today") << true << "49/01/01" << kMsgStartAfterToday << "49/01/01";
        QTest::newRow("end later than today") << false << "49/01/01" << kMsgEndAfterToday << "49/01/01";
        QTest::newRow("invalid") << true << "02/13/01" << kMsgInvalidDate << "02/13/01";
        QTest::newRow("past date") << false << "020101" << QString() << "02/01/01";
        QTest::newRow("empty") << true << "" << QString() << "  /  /  ";
    }
    void dates() {
        QFETCH(bool, start);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, text);
        key(Qt::Key_F2);
        MaskEdit *box = start ? f->MaskEdit1 : f->MaskEdit2;
        box->clear();
        focusOn(box);
        typeText(box, typed);
        DialogRecorder dialogs;
        leave(box);
        QCOMPARE(box->text(), text);
        if (message.isEmpty()) {
            QCOMPARE(dialogs.count(), 0);
            QVERIFY(QApplication::focusWidget() != box);
        } else {
            QCOMPARE(dialogs.names(), QStringList{"Terrore"});
            QCOMPARE(dialogs.last().text, message);
            QCOMPARE(QApplication::focusWidget(), box);
        }
        box->clear();
        key(Qt::Key_F5);
    }

    // Typing on the grid: letters search names, digits codes, Backspace takes back;
    // the print shows the doctors found.
    void searchAndPrint() {
        base->exec("INSERT INTO doctors (code, name, darsad, active) VALUES (1, 'رضا كاظمي', 20, 1), "
                   "(2, 'علي رضايي', 30, 1), (12, 'مريم نوري', 40, 0)");
        QVERIFY(reshow());
        QCOMPARE(listedCodes(), QStringList({"1", "2", "12"}));
        typeText(f->DBGrid2, "رضا");
        QCOMPARE(f->nameSearch, "رضا");
        QCOMPARE(listedCodes().size(), 2);
        DialogRecorder dialogs;
        f->ActionList1->button("but_print")->click();
        QCOMPARE(dialogs.names(), QStringList{"PrintPreview"});
        const QString printed = print::toText(*f->lastPrint);
        QVERIFY(printed.contains("رضا كاظمي") && printed.contains("علي رضايي"));
        QVERIFY(!printed.contains("مريم نوري"));
        QVERIFY(printed.contains("كليه پزشكان"));

        for (int i = 0; i < 3; ++i) pressKey(f->DBGrid2, Qt::Key_Backspace);
        QCOMPARE(listedCodes(), QStringList({"1", "2", "12"}));
        typeText(f->DBGrid2, "2");
        QCOMPARE(listedCodes(), QStringList({"2", "12"}));
        QVERIFY(f->nameSearch.isEmpty());
    }

    // A doctor named by a treatment event is not deleted; an unused one is, after yes.
    void deletes() {
        DialogRecorder dialogs;
        key(Qt::Key_F8);
        QCOMPARE(dialogs.last().name, "Terrore");
        QCOMPARE(dialogs.last().text, doctors::kNothingToDelete);

        base->exec("INSERT INTO doctors (code, name, active) VALUES (1, 'الف', 1), (2, 'ب', 1)");
        base->exec("INSERT INTO d_Events (Rid, Dcode) VALUES (101, 1)");
        QVERIFY(reshow());
        dialogs.clear();
        dialogs.script({DialogRecorder::click("But_yes")});
        key(Qt::Key_F8);
        QCOMPARE(dialogs.names(), QStringList({"Twarning", "Terrore"}));
        QCOMPARE(dialogs.shown()[0].text, doctors::kDeleteQuestion);
        QCOMPARE(dialogs.last().text, masterdata::kInUse + ": خدمات درمان");
        QCOMPARE(scalar("SELECT COUNT(*) FROM doctors").toInt(), 2);

        f->List->locate("code", 2);
        dialogs.script({DialogRecorder::click("But_no")});
        key(Qt::Key_F8);
        QCOMPARE(scalar("SELECT COUNT(*) FROM doctors").toInt(), 2);
        dialogs.script({DialogRecorder::click("But_yes")});
        key(Qt::Key_F8);
        QCOMPARE(scalar("SELECT COUNT(*) FROM doctors").toInt(), 1);
        QCOMPARE(listedCodes(), QStringList{"1"});
    }

    // The list is a shared query: another form's titles on it do not show here.
    void titlesOfTheSharedList() {
        mastdata().ADOQuery6->setTitle("name", "نام بيمار");
        QVERIFY(reshow());
        const int c = f->List->columnIndex("name");
        QCOMPARE(f->List->headerData(c, Qt::Horizontal).toString(), "نام");
    }

    void escapeDoesNotCloseF10Does() {
        key(Qt::Key_Escape);
        QVERIFY(f->isVisible());
        QVERIFY(toolbarFits());
        key(Qt::Key_F10);
        QVERIFY(!f->isVisible());
    }
};

CLINIC_TEST_MAIN(TestDoctors)
#include "tst_doctors.moc"

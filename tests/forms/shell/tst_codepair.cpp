/*
 * Tests the code-and-name pair against a small doctors and services database, driving it with keys
 * and scripted dialogs as a user would. Each function builds a PairForm, types or presses keys in
 * its code box, and checks the name box, the focus and the dialogs a DialogRecorder saw. Rows are
 * seeded once in initTestCase and shared by all functions. Functions that add rows delete them
 * again, and init puts mastdata().zaban back to 0 so each function starts in Persian.
 */
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "formtest.h"
#include "shellfixture.h"
#include "forms/shell/Tsearch_c.h"
#include "forms/shell/codepair.h"
#include "forms/shell/columnfit.h"
#include "testmain.h"

#include <QLineEdit>
#include <QVBoxLayout>

// Lets QTest data columns carry a CodePair::NameCheck, which addColumn and QFETCH need for a type
// of their own.
Q_DECLARE_METATYPE(CodePair::NameCheck)

namespace {
// c_x / n_x, a box the pair names as its next control and one after it in tab order.
struct PairForm {
    QWidget form;
    // The boxes are created in this order, so Qt's default tab order from the code box reaches
    // tabNext before next. The tests use that to tell leaving by Tab apart from Enter or Down.
    QLineEdit *code, *name, *tabNext, *next;
    // Declared after form, so it is destroyed before the form and the boxes it points into.
    std::unique_ptr<CodePair> pair;
    explicit PairForm(CodePair::Setup setup) {
        auto *l = new QVBoxLayout(&form);
        for (auto [w, n] : {std::pair{&code, "c_doctor"}, {&name, "n_doctor"}, {&tabNext, "tab_next"}, {&next, "declared_next"}}) {
            *w = new QLineEdit(&form);
            (*w)->setObjectName(n);
            l->addWidget(*w);
        }
        // Only next is handed to the pair; tabNext is reached purely through tab order.
        setup.next = next;
        pair = std::make_unique<CodePair>(code, name, setup);
        // Shown active with the code box focused, so key presses and a later leave() reach it as a
        // user's would.
        showActive(&form);
        focusOn(code);
    }
};

// The names the list shows when Page Down is pressed in the pair's code box (then closed with Esc).
QStringList listedOnPageDown(PairForm &f) {
    DialogRecorder dialogs;
    QStringList names;
    // The script runs when the search dialog shows: it reads the rows of mastdata().ADOQuery2 at
    // that moment, then presses Escape so that pressKey returns with the list closed.
    dialogs.script({DialogRecorder::then(
        [&](QDialog &) {
            for (int r = 0; r < mastdata().ADOQuery2->rowCount(); ++r)
                names << mastdata().ADOQuery2->value(r, "name").toString();
        },
        DialogRecorder::press(Qt::Key_Escape))});
    pressKey(f.code, Qt::Key_PageDown);
    return names;
}
}  // namespace

class TestCodePair : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> db;

private slots:
    void initTestCase() {
        db = std::make_unique<FormTestDatabase>();
        addDoctors(*db);
        db->exec("CREATE TABLE IF NOT EXISTS Tservices (code BIGINT, name VARCHAR(50), l_name VARCHAR(50), Tgroup_S BIGINT, active SMALLINT)");
        db->exec("DELETE FROM Tservices");  // the seeded dentistry group would join the list
        // Group 10 has Tgroup_S 57 and group 11 has 12, so the services below split into those
        // whose group belongs to 57 and those whose group does not.
        db->exec("INSERT INTO Tservices (code, name, l_name, Tgroup_S, active) VALUES (10, 'ترميمي', 'Restorative', 57, 1), (11, 'پزشكي', 'Medical', 12, 1)");
        db->exec("CREATE TABLE IF NOT EXISTS Services (code BIGINT, name VARCHAR(50), l_name VARCHAR(50), Tcode BIGINT, active SMALLINT)");
        // Service 101 has no Latin name and 103 is inactive; services_data relies on both.
        db->exec("INSERT INTO Services (code, name, l_name, Tcode, active) VALUES "
                 "(100, 'جرم گيري', 'Scaling', 10, 1), (101, 'كشيدن', NULL, 10, 1), (102, 'ويزيت', 'Visit', 11, 1), "
                 "(103, 'پر كردن', 'Filling', 10, 0)");
    }
    void init() { FormTest::init(); mastdata().zaban = 0; }

    void doctorCodes_data() {
        QTest::addColumn<CodePair::NameCheck>("check");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        // ActiveRows refuses inactive doctor 2 and unknown 99 but takes an empty box. AllRows
        // takes doctor 2. None never looks at rows, so 99 shows no name yet is not refused.
        QTest::newRow("active") << CodePair::NameCheck::ActiveRows << "1" << "علي كريمي" << false;
        QTest::newRow("inactive") << CodePair::NameCheck::ActiveRows << "2" << "" << true;
        QTest::newRow("unknown") << CodePair::NameCheck::ActiveRows << "99" << "" << true;
        QTest::newRow("empty") << CodePair::NameCheck::ActiveRows << "" << "" << false;
        QTest::newRow("inactive where any row counts") << CodePair::NameCheck::AllRows << "2" << "حسن احمدي" << false;
        QTest::newRow("no name check") << CodePair::NameCheck::None << "99" << "" << false;
    }
    void doctorCodes() {
        QFETCH(CodePair::NameCheck, check);
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QFETCH(bool, refused);
        PairForm f({.table = "doctors", .check = check});
        typeText(f.code, typed);
        QCOMPARE(f.name->text(), name);
        DialogRecorder dialogs;
        // leave returns the widget that holds focus after the code box is left.
        QWidget *focus = leave(f.code);
        // A refusal shows exactly one Terrore dialog, empties the code box and keeps focus on it.
        // An accepted code moves on by tab order to tabNext, not to the declared next.
        if (refused) {
            QCOMPARE(dialogs.names(), QStringList{"Terrore"});
            QCOMPARE(dialogs.last().text, QString("اين كد موجود نمي باشد."));
            QCOMPARE(f.code->text(), QString());
            QCOMPARE(focus, static_cast<QWidget *>(f.code));
        } else {
            QCOMPARE(dialogs.count(), 0);
            QCOMPARE(f.code->text(), typed);
            QCOMPARE(focus, static_cast<QWidget *>(f.tabNext));
        }
    }

    void nameFollowsEveryChange() {
        PairForm f({.table = "doctors"});
        typeText(f.code, "1");
        QCOMPARE(f.name->text(), QString("علي كريمي"));
        typeText(f.code, "1");  // 11: none
        QCOMPARE(f.name->text(), QString());
        pressKey(f.code, Qt::Key_Backspace);
        QCOMPARE(f.name->text(), QString("علي كريمي"));
        // setText runs the same look-up as typing, and the surrounding spaces in the next line are
        // ignored.
        f.code->setText("3");  // set by code: the same look-up
        QCOMPARE(f.name->text(), QString("رضا کاظمی"));
        f.code->setText(" 3 ");
        QCOMPARE(f.name->text(), QString("رضا کاظمی"));
        f.code->clear();
        QCOMPARE(f.name->text(), QString());
        // The name box is read-only so it shows only what the look-up found.
        QVERIFY(f.name->isReadOnly());
    }

    void onlyDigits() {
        PairForm f({.table = "doctors"});
        // By default every character but a digit is dropped, the Arabic letter and the space
        // included: "1a-.3ب " becomes "13".
        typeText(f.code, "1a-.3ب ");
        QCOMPARE(f.code->text(), QString("13"));
        PairForm free({.table = "doctors", .digitsOnly = false});
        typeText(free.code, "1a");
        QCOMPARE(free.code->text(), QString("1a"));
    }

    void enterAndDownGoToTheDeclaredNext_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("Down") << int(Qt::Key_Down);
    }
    void enterAndDownGoToTheDeclaredNext() {
        QFETCH(int, key);
        PairForm f({.table = "doctors"});
        typeText(f.code, "1");
        // Enter, keypad Enter and Down all move focus to setup.next.
        pressKey(f.code, key);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.next));
    }

    void services_data() {
        QTest::addColumn<int>("zaban");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        // zaban 0 reads the name column and 1 reads l_name; a NULL l_name yields the placeholder
        // text. 102 belongs to group 11, whose Tgroup_S is 12, so it has no name, and 103 is
        // inactive.
        QTest::newRow("persian name") << 0 << "100" << "جرم گيري";
        QTest::newRow("latin name") << 1 << "100" << "Scaling";
        QTest::newRow("latin name missing") << 1 << "101" << "Not Found Value";
        QTest::newRow("group other than 57") << 0 << "102" << "";
        QTest::newRow("inactive service") << 0 << "103" << "";
    }
    void services() {
        QFETCH(int, zaban);
        QFETCH(QString, typed);
        QFETCH(QString, name);
        mastdata().zaban = zaban;
        PairForm f({.table = "Services"});
        typeText(f.code, typed);
        QCOMPARE(f.name->text(), name);
    }

    void serviceGroupsAndTheirList() {
        mastdata().zaban = 1;
        PairForm f({.table = "Tservices"});
        typeText(f.code, "10");
        QCOMPARE(f.name->text(), QString("Restorative"));
        // Group 11, with Tgroup_S 12, stays out of the list, and in Latin mode the list's name
        // column holds l_name.
        const QStringList names = listedOnPageDown(f);
        QCOMPARE(names, QStringList{"Restorative"});
    }

    // Page Down on a service pair lists the services of group 57 (Services.Tcode = 57,
    // its group row's Tgroup_S 57), active or not.
    void serviceList() {
        db->exec("INSERT INTO Tservices (code, name, l_name, Tgroup_S, active) VALUES (57, 'دندانپزشكي', 'Dental', 57, 1)");
        db->exec("INSERT INTO Services (code, name, l_name, Tcode, active) VALUES (110, 'ارتودنسي', 'Ortho', 57, 1), "
                 "(111, 'ايمپلنت', 'Implant', 57, 0)");
        PairForm f({.table = "Services"});
        const QStringList names = listedOnPageDown(f);
        // The rows are deleted before the comparison, since a failing QCOMPARE returns at once and
        // would leave them for later functions.
        db->exec("DELETE FROM Services WHERE code IN (110, 111)");
        db->exec("DELETE FROM Tservices WHERE code = 57");
        // Services 100 and 101 (Tcode 10) stay out, and the inactive 111 is listed.
        QCOMPARE(names, QStringList({"ارتودنسي", "ايمپلنت"}));
    }

    void pageDownOrInsertPicks_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Page Down") << int(Qt::Key_PageDown);
        QTest::newRow("Insert") << int(Qt::Key_Insert);
    }
    void pageDownOrInsertPicks() {
        QFETCH(int, key);
        // listSql replaces the list's query, here only active doctors ordered by name.
        PairForm f({.table = "doctors", .listSql = "select code,name from doctors where active=1 order by name"});
        DialogRecorder dialogs;
        // Typing into the search grid narrows the list to the row of code 3, and Return picks it.
        dialogs.script({DialogRecorder::then([](QDialog &) { typeText(search_c().DBGrid1, "رضا"); },
                                             DialogRecorder::press(Qt::Key_Return))});
        pressKey(f.code, key);
        QCOMPARE(dialogs.names(), QStringList{"Tsearch_c"});
        QCOMPARE(f.code->text(), QString("3"));
        QCOMPARE(f.name->text(), QString("رضا کاظمی"));
        // SearchOk is 1 after a pick; escapeLeavesThePairAsItWas shows it is 0 after Escape.
        QCOMPARE(mastdata().SearchOk, 1);
    }

    void escapeLeavesThePairAsItWas() {
        PairForm f({.table = "doctors"});
        typeText(f.code, "1");
        DialogRecorder dialogs;
        dialogs.script({DialogRecorder::then([](QDialog &) { typeText(search_c().DBGrid1, "رضا"); },
                                             DialogRecorder::press(Qt::Key_Escape))});
        pressKey(f.code, Qt::Key_PageDown);
        QCOMPARE(mastdata().SearchOk, 0);
        QCOMPARE(f.code->text(), QString("1"));
        QCOMPARE(f.name->text(), QString("علي كريمي"));
        // Opening the dialog is no leaving of the box: no message came.
        QCOMPARE(dialogs.names(), QStringList{"Tsearch_c"});
    }

    void enterOnAnEmptyListTakesNothing() {
        PairForm f({.table = "doctors"});
        typeText(f.code, "1");
        DialogRecorder dialogs;
        // The filter "zzz" matches no row, so Return picks nothing, openLookup returns false and
        // the pair keeps its code and name.
        dialogs.script({DialogRecorder::then([](QDialog &) { typeText(search_c().DBGrid1, "zzz"); },
                                             DialogRecorder::press(Qt::Key_Return))});
        QVERIFY(!f.pair->openLookup());
        QCOMPARE(f.code->text(), QString("1"));
        QCOMPARE(f.name->text(), QString("علي كريمي"));
    }

    void pickedCopiesMore() {
        QString extra;
        CodePair::Setup setup{.table = "doctors", .listSql = "select code, name, active from doctors where active=1 order by name"};
        // picked is given the list's data set after the choice, so a column beyond code and name
        // can be copied out of it.
        setup.picked = [&](const DataSet &list) { extra = list.field("active").toString(); };
        PairForm f(setup);
        DialogRecorder dialogs;
        // Return with no filter typed takes the list's first row.
        dialogs.script({DialogRecorder::press(Qt::Key_Return)});
        QVERIFY(f.pair->openLookup());
        QCOMPARE(f.code->text(), QString("4"));  // the first by name: Sara Smith
        QCOMPARE(extra, QString("1"));
    }

    // A pair whose name box stores the name (reception's post and workplace) takes a
    // name typed by its code or picked from the list whole, or refuses it with the
    // box as it was: the list's names are 100 characters, the column the box fills 50.
    void aNameTooLongForItsBoxIsRefused_data() {
        QTest::addColumn<bool>("picked");  // picked from the list, else its code typed and left
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("taken");
        for (bool picked : {false, true}) {
            const QString how = picked ? QStringLiteral("picked") : QStringLiteral("typed");
            QTest::newRow(qPrintable(how + ", as long as the column")) << picked << 1 << true;
            QTest::newRow(qPrintable(how + ", one longer")) << picked << 2 << false;
            QTest::newRow(qPrintable(how + ", as long as the list's column")) << picked << 3 << false;
        }
    }
    void aNameTooLongForItsBoxIsRefused() {
        QFETCH(bool, picked);
        QFETCH(int, code);
        QFETCH(bool, taken);
        // Pads the first word and a space with ب up to exactly width: "الف " is 4 characters, plus
        // 46 gives 50. The distinct first words let the search filter find each row.
        const auto nameOf = [](const QString &first, int width) {
            QString n = first + QLatin1Char(' ');
            while (n.size() < width) n += QStringLiteral("ب");
            return n;
        };
        const QStringList names{nameOf("الف", 50), nameOf("پ", 51), nameOf("ت", 100)};
        // Emptied so the list holds only these three rows.
        db->exec("DELETE FROM d_semat");
        for (int c = 1; c <= 3; ++c)
            db->exec("INSERT INTO d_semat (code, name, active) VALUES (:c, :n, 1)", {{"c", c}, {"n", names[c - 1]}});
        PairForm f({.table = "d_semat", .pickNameOnly = true});
        // Limits the name box to d_register.semat, so only the 50-character name fits.
        fitToColumn(f.name, "d_register", "semat");
        // A preset name shows whether a refused pick leaves the box as it was.
        f.name->setText("قبلي");
        DialogRecorder dialogs;
        if (picked) {
            dialogs.script({DialogRecorder::then([&](QDialog &) { typeText(search_c().DBGrid1, names[code - 1].section(' ', 0, 0)); },
                                                 DialogRecorder::press(Qt::Key_Return))});
            QCOMPARE(f.pair->openLookup(), taken);
        } else {
            typeText(f.code, QString::number(code));
            leave(f.code);
        }
        // A taken name appears whole. A refused pick keeps the preset, while a refused typed code
        // empties the name box and, below, the code box too.
        QCOMPARE(f.name->text(), taken ? names[code - 1] : (picked ? QStringLiteral("قبلي") : QString()));
        QStringList shown;
        for (const ShownDialog &d : dialogs.shown())
            if (d.name != QLatin1String("Tsearch_c")) shown << d.text;
        // Besides the search dialog, exactly one too-long message is shown on refusal and none on
        // taking.
        QCOMPARE(shown, taken ? QStringList() : QStringList{CodePair::kNameTooLong});
        if (!taken && !picked) QCOMPARE(f.code->text(), QString());
    }

    void tableOutsideTheFixedList() {
        QLineEdit code, name;
        // A table name outside the fixed list, here one with a second statement appended, makes
        // the constructor throw std::invalid_argument.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, CodePair(&code, &name, {.table = "doctors; drop table doctors"}));
    }
};

CLINIC_TEST_MAIN(TestCodePair)
#include "tst_codepair.moc"

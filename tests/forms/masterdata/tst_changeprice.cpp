// The re-pricing form: its refusals before any write, the notice after, what an
// event holds after it, and its keys.
#include "core/database/db.h"
#include "core/masterdata/repricing.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/masterdata/TFrmChangePrice.h"
#include "forms/shell/actiontable.h"
#include "formtest.h"
#include "keymoves.h"
#include "testmain.h"

// This class keeps its own database and form pointer instead of using the editor fixture.
class TestChangePrice : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;
    TFrmChangePrice *f = nullptr;

private slots:
    void initTestCase() {
        base = std::make_unique<FormTestDatabase>();
        // The seed is insurer 1 with a coverage row from 02/01/01 to 03/01/01 at Deduct 70,
        // service 2850 with tariff 1000, and one event for 2850 dated 02/03/01 whose sahmins is 1.
        base->exec("INSERT INTO organs_m (CODE, NAME, ACTIVE) VALUES (1, 'تامين', 1)");
        base->exec("INSERT INTO organs_s (Code, From_d, To_d, Deduct) VALUES (1, '02/01/01', '03/01/01', 70)");
        base->exec("INSERT INTO Services (code, name, tarefeh, Tcode, active) VALUES (2850, 'جرمگيري', 1000, 57, 1)");
        base->exec("INSERT INTO register (RID, PID, INS_CODE) VALUES (1, 1, 1)");
        base->exec("INSERT INTO d_Events (Rid, PID, Service, date_noskheh, sahmins) VALUES (101, 1, 2850, '02/03/01', 1)");
    }
    void init() {
        FormTest::init();
        // init does not show the form; each test hides it and shows it again itself.
        f = &FrmChangePrice();
    }

    void refusalsAndNotice_data() {
        QTest::addColumn<QString>("insurer");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("share");
        // The last column is sahmins after the click. It stays 1 for every refusal and for
        // "nothing". For "done" it becomes 700, which is tariff 1000 at 70 % for the event dated
        // 02/03/01.
        QTest::newRow("no range") << "1" << "" << "Terrore" << repricing::kNoRange << 1;
        QTest::newRow("no insurer") << "" << "02/01/01" << "Terrore" << repricing::kNoInsurer << 1;
        // The notice text is followed by a newline and the count of re-priced events, here 1.
        QTest::newRow("done") << "1" << "02/01/01" << "MessageBox" << repricing::kDone + "\n1" << 700;
        QTest::newRow("nothing") << "1" << "01/01/01" << "MessageBox" << repricing::kNothingFound << 1;
        // The insurer box's own check refuses a code that is no number before anything is read.
        QTest::newRow("insurer no number") << "1a" << "02/01/01" << "Terrore" << QString("اين كد موجود نمي باشد.") << 1;
    }
    void refusalsAndNotice() {
        QFETCH(QString, insurer);
        QFETCH(QString, from);
        QFETCH(QString, dialog);
        QFETCH(QString, text);
        QFETCH(int, share);
        // The "done" row sets sahmins to 700, so resetting it before each row keeps the rows
        // independent of the order they run in.
        base->exec("UPDATE d_Events SET sahmins = 1");
        f->hide();
        QVERIFY(showActive(f));
        f->c_bimeh->setText(insurer);
        f->az_date->setText(from);
        // The end date follows from the start date: empty stays empty, 01/01/01 gets 01/02/01 (a
        // range with no event), and anything else gets 02/06/01.
        f->to_date->setText(from.isEmpty() ? "" : (from == "01/01/01" ? "01/02/01" : "02/06/01"));
        DialogRecorder dialogs;
        // The test runs the re-pricing by clicking but_print.
        f->ActionList1->button("but_print")->click();
        QCOMPARE(dialogs.names(), QStringList{dialog});
        QCOMPARE(dialogs.last().text, text);
        QCOMPARE(db::scalar(mastdata().Dent, "SELECT sahmins FROM d_Events").toInt(), share);
    }

    // A tariff raised after the month was recorded: the button re-prices an event
    // saved with the tariff left as shown (702, 400 at 70 %, twice) from the tariff
    // of now: 500, the insurer 350 and the patient 150 a unit.
    void raisedTariffReprices() {
        base->exec("INSERT INTO Services (code, name, tarefeh, mazad, Tcode, tfix, active) VALUES (702, 'عصب كشي', 400, 0, 57, 0, 1)");
        // The stored shares are 2 × 400 × 70 % = 560 for the insurer and 2 × 400 × 30 % = 240 for
        // the patient. The 70 % comes from the one coverage row of insurer 1, whose span includes
        // 02/04/10.
        base->exec("INSERT INTO d_Events (Rid, PID, Service, Snum, date_noskheh, NTarefeh, Tarefeh, Sahmins, Sahmp) "
                   "VALUES (101, 1, 702, 2, '02/04/10', 400, 400, 560, 240)");
        base->exec("UPDATE Services SET tarefeh = 500 WHERE code = 702");
        f->hide();
        QVERIFY(showActive(f));
        f->c_bimeh->setText("1");
        f->c_servic->setText("702");
        f->az_date->setText("02/04/01");
        f->to_date->setText("02/04/31");
        DialogRecorder dialogs;
        f->ActionList1->button("but_print")->click();
        QCOMPARE(dialogs.last().text, repricing::kDone + "\n1");
        QSqlQuery q = db::exec(mastdata().Dent, "SELECT NTarefeh, Tarefeh, Sahmins, Sahmp FROM d_Events WHERE Service = 702");
        QVERIFY(q.next());
        // With tariff 500 the expected totals are 2 × 350 = 700 for the insurer and 2 × 150 = 300
        // for the patient, and both tariff columns become 500.
        QCOMPARE(QString("%1/%2/%3/%4").arg(q.value(0).toDouble()).arg(q.value(1).toDouble()).arg(q.value(2).toDouble())
                     .arg(q.value(3).toDouble()),
                 QString("500/500/700/300"));
        // refusalsAndNotice reads sahmins from d_Events as a single value, so leaving this extra
        // event in place could change which row that read returns.
        base->exec("DELETE FROM d_Events WHERE Service = 702");
    }

    // Enter and Down move on, Up moves back.
    void keyMoves_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        // Each row gives the box that holds focus, the key pressed, and the object name of the box
        // expected to hold focus afterwards.
        QTest::newRow("c_bimeh Enter") << "c_bimeh" << int(Qt::Key_Return) << "c_servic";
        QTest::newRow("c_servic Enter") << "c_servic" << int(Qt::Key_Return) << "az_date";
        QTest::newRow("c_servic Down") << "c_servic" << int(Qt::Key_Down) << "az_date";
        QTest::newRow("c_servic Up") << "c_servic" << int(Qt::Key_Up) << "c_bimeh";
        QTest::newRow("az_date Enter") << "az_date" << int(Qt::Key_Return) << "to_date";
        QTest::newRow("az_date Up") << "az_date" << int(Qt::Key_Up) << "c_servic";
    }
    void keyMoves() {
        QFETCH(QString, box);
        QFETCH(int, key);
        QFETCH(QString, to);
        QCOMPARE(focusAfterKey(f, box, key), to);
    }
};

CLINIC_TEST_MAIN(TestChangePrice)
#include "tst_changeprice.moc"

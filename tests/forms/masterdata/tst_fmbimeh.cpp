// The insurers editor: insurers with their checks listed together, coverage
// periods of the current insurer, the keys that test their buttons.
#include "core/masterdata/services.h"
#include "editorfixture.h"
#include "formtest.h"
#include "gridcheck.h"
#include "forms/masterdata/TFmBimeh.h"
#include "forms/shell/maskedit.h"
#include "testmain.h"

class TestFmBimeh : public FormTest, EditorFixture<TFmBimeh> {
    Q_OBJECT

    void coverageList() {
        focusOn(f->DBGrid1);
        QCOMPARE(f->activeList(), 1);
    }

private slots:
    void initTestCase() {
        base = std::make_unique<FormTestDatabase>();
    }
    void init() {
        FormTest::init();
        f = &FmBimeh();
        base->exec("DELETE FROM organs_m WHERE CODE <> 0");
        base->exec("DELETE FROM organs_s");
        QVERIFY(reshow());
    }

    // New insurers: the checks in Tmymsg1 (exact name, letter case counts); an edit
    // reports no duplicate; the code is the largest plus one.
    void insurerChecks_data() {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("memo");
        QTest::newRow("empty name") << false << "" << "1" + services::kIncomplete;
        QTest::newRow("taken name") << false << "آزاد" << "1" + services::kDuplicate;
        QTest::newRow("other letter form") << false << "آزاد " << "";
        QTest::newRow("edit to a taken name") << true << "آزاد" << "";
    }
    void insurerChecks() {
        QFETCH(bool, edit);
        QFETCH(QString, name);
        QFETCH(QString, memo);
        base->exec("INSERT INTO organs_m (CODE, NAME, ACTIVE, bimeh_type) VALUES (4, 'تامين', 1, 3)");
        QVERIFY(reshow());
        QVERIFY(f->Adoq1->locate("CODE", 4));
        key(edit ? Qt::Key_F7 : Qt::Key_F2);
        type(f->Edit1, name);
        DialogRecorder dialogs;
        key(Qt::Key_F4);
        if (!memo.isEmpty()) {
            QCOMPARE(dialogs.names(), QStringList{"Tmymsg1"});
            QCOMPARE(dialogs.last().text, memo);
            QVERIFY(f->P_bimeh->isVisible());
            QCOMPARE(scalar("SELECT COUNT(*) FROM organs_m").toInt(), 2);
            f->ActionList1->button("ToolButton4")->click();
            return;
        }
        QCOMPARE(dialogs.count(), 0);
        QVERIFY(!f->P_bimeh->isVisible());
        const QString saved = edit ? "4" : "5";
        QCOMPARE(f->Adoq1->field("CODE").toString(), saved);
        QCOMPARE(scalar("SELECT NAME || '-' || bimeh_type FROM organs_m WHERE CODE = " + saved).toString(),
                 name + (edit ? "-3" : "-0"));
    }

    // Coverage rows of the current insurer: a new one offers "0" and the previous
    // dates; an empty percent is a conversion error; only organs_s is written.
    void coverage() {
        base->exec("INSERT INTO organs_m (CODE, NAME, ACTIVE) VALUES (1, 'تامين', 1)");
        QVERIFY(reshow());
        QVERIFY(f->Adoq1->locate("CODE", 1));
        coverageList();
        DialogRecorder dialogs;
        key(Qt::Key_F2);
        QVERIFY(f->P_sub->isVisible() && !f->P_bimeh->isVisible());
        QCOMPARE(f->Edit3->text(), "0");
        type(f->Edit3, "70");
        f->MaskEdit1->setText("02/01/01");
        f->MaskEdit2->setText("03/01/01");
        key(Qt::Key_F4);
        QCOMPARE(column(f->Adoq2, "From_d"), QStringList{"02/01/01"});
        QCOMPARE(scalar("SELECT Code FROM organs_s").toInt(), 1);
        QCOMPARE(scalar("SELECT Deduct FROM organs_s").toDouble(), 70.0);

        key(Qt::Key_F2);
        QCOMPARE(f->MaskEdit1->text(), "02/01/01");  // the previous dates stay
        type(f->Edit3, "");
        key(Qt::Key_F4);
        QCOMPARE(dialogs.names(), QStringList{"ErrorBox"});
        QCOMPARE(scalar("SELECT COUNT(*) FROM organs_s").toInt(), 1);
        type(f->Edit3, "0");
        key(Qt::Key_F4);
        QCOMPARE(scalar("SELECT COUNT(*) FROM organs_s").toInt(), 2);
        QCOMPARE(scalar("SELECT COUNT(*) FROM organs_m").toInt(), 2);  // no insurer written
    }

    // The insurers grid shows code, name and status, numbers in ASCII digits.
    void insurersGridShowsStatus() {
        base->exec("INSERT INTO organs_m (CODE, NAME, ACTIVE) VALUES (1050000, 'تامين', 1), (12, 'ارتش', 0)");
        QVERIFY(reshow());
        QCOMPARE(shownTitles(f->DBGrid2), (QStringList{"كد", "سازمان بيمه گر", "وضعيت"}));
        QVERIFY(f->Adoq1->locate("CODE", 1050000));
        QCOMPARE(shownRow(f->DBGrid2, f->Adoq1->recNo()), (QStringList{"1050000", "تامين", "فعال"}));
        QVERIFY(f->Adoq1->locate("CODE", 12));
        QCOMPARE(shownRow(f->DBGrid2, f->Adoq1->recNo()), (QStringList{"12", "ارتش", "غير فعال"}));
    }

    // The insurers are listed by their codes and an insurer's coverage periods as they
    // were added, however the rows lie in the table: shown again after a save of an
    // insurer and of its first period (an edited row is stored where the table's last
    // row lies), read again as after a refused save, and for insurers added out of order.
    void listsInOrder_data() {
        QTest::addColumn<bool>("outOfOrder");
        QTest::newRow("after a save") << false;
        QTest::newRow("added out of order") << true;
    }
    void listsInOrder() {
        QFETCH(bool, outOfOrder);
        for (int code : outOfOrder ? QList<int>{4, 3} : QList<int>{3, 4})
            base->exec(QString("INSERT INTO organs_m (CODE, NAME, ACTIVE, bimeh_type) VALUES (%1, 'بيمه %1', 1, 0)").arg(code));
        const QStringList starts{"01/01/01", "02/01/01", "03/01/01"};
        for (const QString &from : starts)
            base->exec(QString("INSERT INTO organs_s (Code, From_d, To_d, Deduct) VALUES (3, '%1', '99/01/01', 70)").arg(from));
        QVERIFY(reshow());
        DialogRecorder dialogs;
        if (!outOfOrder) {
            QVERIFY(f->Adoq1->locate("CODE", 3));
            focusOn(f->DBGrid2);
            QCOMPARE(f->activeList(), 0);
            key(Qt::Key_F7);
            type(f->Edit1, "بيمه سه");
            key(Qt::Key_F4);
            QVERIFY(!f->P_bimeh->isVisible());
            QVERIFY(f->Adoq1->locate("CODE", 3));
            coverageList();
            f->Adoq2->first();
            key(Qt::Key_F7);
            type(f->Edit3, "80");
            key(Qt::Key_F4);
            QVERIFY(!f->P_sub->isVisible());
            QCOMPARE(scalar("SELECT Deduct FROM organs_s WHERE From_d = '01/01/01'").toDouble(), 80.0);
        }
        QVERIFY(reshow());
        QCOMPARE(column(f->Adoq1, "CODE"), (QStringList{"0", "3", "4"}));
        QVERIFY(f->Adoq1->locate("CODE", 3));
        QCOMPARE(column(f->Adoq2, "From_d"), starts);
        f->Adoq1->refresh();
        QCOMPARE(column(f->Adoq1, "CODE"), (QStringList{"0", "3", "4"}));
        QCOMPARE(dialogs.count(), 0);
    }

    // The keys test their buttons: F4 and F7 do nothing in the wrong state; F6 is no key.
    void keysTestTheirButtons() {
        QVERIFY(toolbarFits());
        DialogRecorder dialogs;
        key(Qt::Key_F4);
        QCOMPARE(dialogs.count(), 0);
        key(Qt::Key_F2);
        key(Qt::Key_F7);
        QCOMPARE(f->EditMode, "new");
        key(Qt::Key_F6);
        QVERIFY(f->P_bimeh->isVisible());
        f->ActionList1->button("ToolButton4")->click();
        QVERIFY(!f->P_bimeh->isVisible() && f->DBGrid2->isEnabled() && f->DBGrid1->isEnabled());
        key(Qt::Key_Escape);
        QVERIFY(f->isVisible());
        key(Qt::Key_F10);
        QVERIFY(!f->isVisible());
    }
};

CLINIC_TEST_MAIN(TestFmBimeh)
#include "tst_fmbimeh.moc"

// The cash-box queue on screen: the refresh that keeps the current row unless the
// number of waiting rows changed, the confirmation panel, and that nothing is written.
#include "core/database/db.h"
#include "core/database/dataset.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/cashier/TSandogh.h"
#include "formtest.h"
#include "testmain.h"
#include "cashierforms.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

// Each slot drives the one form returned by Sandogh(), over a fixture database seeded once in
// initTestCase, so later checks see the rows and cursor left by earlier steps.
class TestSandogh : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> db;

    // Reads one value straight from mastdata().Dent, not through the form's query, so the count it
    // returns shows what is actually stored.
    qint64 scalar(const QString &sql) { return db::scalar(mastdata().Dent, sql).toLongLong(); }

private slots:
    void initTestCase() {
        db = std::make_unique<FormTestDatabase>();
        db->exec("INSERT INTO bimar (pid_s, pid, name, family) VALUES (123, 123, 'Ali', 'Rezaei')");
        db->exec("INSERT INTO d_register (RID, RID2, PID) VALUES (123, 12301, 123)");
        // Two waiting rows for RID2 12301, both with sader 0: one with pardakhti 1500, the other
        // with bargashti 300. They make the first recordCount and ShownCount 2.
        db->exec("INSERT INTO d_sandogh (rid, pardakhti, bargashti, sader) VALUES (12301, 1500, 0, 0), (12301, 0, 300, 0)");
    }

    void refreshIssueAndConfirm() {
        DialogRecorder dialogs;
        TSandogh &f = Sandogh();
        f.show();
        QVERIFY(showActive(&f));
        QVERIFY(f.Timer1->isActive());
        QCOMPARE(f.Timer1->interval(), 7000);
        QCOMPARE(f.ADOQuery1->recordCount(), 2);
        QCOMPARE(f.ShownCount, 2);
        const QStringList titles{"پرونده", "نام", "فاميل", "پدر", "قابل پرداخت", "قابل برگشت", "تاريخ", "ساعت", "اپراتور", "صندوق"};
        QCOMPARE(shownTitles(f.DBGrid1), titles);

        // Same count: the current row stays.
        f.ADOQuery1->first();
        // Timer1Timer is called directly instead of waiting the 7000 ms interval. The count is
        // still 2, equal to ShownCount, so recNo stays at 0.
        f.Timer1Timer();
        QCOMPARE(f.ADOQuery1->recNo(), 0);
        // A new row waits: the cursor goes to the last row.
        db->exec("INSERT INTO d_sandogh (rid, pardakhti, bargashti, sader) VALUES (12301, 700, 0, 0)");
        // Three rows now differ from the two last shown, so the cursor moves to the last row.
        // recNo is zero-based, so that is 2.
        f.Timer1Timer();
        QCOMPARE(f.ADOQuery1->recordCount(), 3);
        QCOMPARE(shownTitles(f.DBGrid1), titles);
        QCOMPARE(f.ADOQuery1->recNo(), 2);

        // Row 1 is the second seeded row (pardakhti 0, bargashti 300), which is why l_dar reads 0
        // and l_bar reads 300.
        f.ADOQuery1->setRecNo(1);
        pressKey(f.DBGrid1, Qt::Key_Return);
        QVERIFY(!f.Timer1->isActive());
        QVERIFY(f.Panel2->isVisible());
        QVERIFY(!f.but_sodor->isEnabled());
        QCOMPARE(f.l_dar->text(), QString("0"));
        QCOMPARE(f.l_bar->text(), QString("300"));
        QCOMPARE(f.l_name->text(), QString("Ali Rezaei"));
        QCOMPARE(f.l_rid->text(), QString("12301"));

        // Closing the panel restarts Timer1, and the cursor ends on row 2.
        f.but_ok->click();
        QVERIFY(!f.Panel2->isVisible());
        QVERIFY(f.but_sodor->isEnabled());
        QVERIFY(f.Timer1->isActive());
        QCOMPARE(f.ADOQuery1->recNo(), 2);
        // All three rows still have sader 0, so the confirmation issued nothing.
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_sandogh WHERE sader = 0"), 3);  // nothing issued
        f.but_exit->click();
        QVERIFY(!f.Timer1->isActive());
        QVERIFY(!f.ADOQuery1->isOpen());
        // The recorder saw no dialog at any point in the whole sequence.
        QCOMPARE(dialogs.count(), 0);
    }
};

CLINIC_TEST_MAIN(TestSandogh)
#include "tst_sandogh.moc"

// Laboratory orders: the dialog's four checks in order, the order and its charge
// event written together or not at all, edits, deletes and the list's windows.
#include "core/database/db.h"
#include "core/database/dataset.h"
#include "core/treatment/laborders.h"
#include "clinictest.h"
#include "testdb.h"

#include <QSqlRecord>
#include "testmain.h"

using namespace laborders;

namespace {

// kFile is stored as the patient's pid and pid_s and as the visit row's RID and PID; kVisit is
// that visit's RID2, which the orders name as their visit.
constexpr qint64 kFile = 123;
constexpr qint64 kVisit = 12301;

// Builds the dialog texts of a complete order that checkOrder accepts; only the patient amount and
// the count vary between tests. The teeth come in pairs: "6","5" are expected back as the event's
// dandan_top "5<>6", and "","4" as dandan_but "4<>", each pair joined with "<>" second box first.
OrderTexts order(const QString &amount = "5000", const QString &count = "2") {
    OrderTexts t;
    t.visit = QString::number(kVisit);
    t.lab = "3";
    t.purpose = "1001";
    t.count = count;
    t.doctor = "7";
    t.date = "03/05/02";
    t.remarks = "روكش";
    t.teeth = {"6", "5", "", "4"};
    t.patientAmount = amount;
    t.labCost = "3000";
    return t;
}

// Save date, save time and operator code; the tests expect them as the event's sdate and
// date_print, the order's sdate and stime, and opr 11.
const SaveStamp kStamp{"03/05/09", "10:15", 11};

// The visit, and the laboratory, service and doctor the orders name.
void fillClinic(const QSqlDatabase &d) {
    // Visit 20001 of file 200 gives listWindows a second visit, so the visit filter has an order
    // to leave out.
    db::exec(d, "INSERT INTO bimar (pid_s, pid, name, family) VALUES (:p, :p, 'علي', 'رضايي')", {{"p", kFile}});
    db::exec(d, "INSERT INTO d_register (RID, RID2, PID) VALUES (:p, :r, :p), (200, 20001, 200)", {{"p", kFile}, {"r", kVisit}});
    db::exec(d, "INSERT INTO d_lab_company (code, name, Active) VALUES (3, 'لابراتوار الف', 1)");
    db::exec(d, "INSERT INTO doctors (code, name, active) VALUES (7, 'دكتر الف', 1), (8, 'دكتر ب', 1)");
    db::exec(d, "INSERT INTO Services (code, name, Tcode, active) VALUES (1001, 'روكش', 57, 1)");
}

}  // namespace

// Each test runs on a fresh clinic database filled by fillClinic, so order codes and event rows
// start from an empty table.
class TestLabOrders : public ClinicTest {
    Q_OBJECT

    qint64 count(const QString &table) {
        // The table name is put into the SQL text, so it goes through checkedIdentifier rather
        // than being bound as a parameter.
        return db::scalar(d, "SELECT COUNT(*) FROM " + db::checkedIdentifier(table)).toLongLong();
    }
    QVariantMap event(qint64 r) { return row("SELECT * FROM d_Events WHERE row = :r", {{"r", r}}); }
    QVariantMap lab(qint64 code) { return row("SELECT * FROM d_lab WHERE code = :c", {{"c", code}}); }

private slots:
    void init() { openClinic(fillClinic); }
    void cleanup() { closeClinic(); }

    void checksInOrder_data() {
        QTest::addColumn<int>("blank");  // boxes 0..blank-1 filled, the rest empty; 4: all filled
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Only the first empty box is reported. With blank 2, purpose and doctor are both blank,
        // yet the expected message and focus are those of purpose.
        QTest::newRow("visit") << 0 << "شماره پرونده وارد نشده است" << "sh_p";
        QTest::newRow("laboratory") << 1 << " لابراتوار وارد نشده است" << "c_lab";
        QTest::newRow("purpose") << 2 << "جهت وارد نشده است" << "c_gehat";
        QTest::newRow("doctor") << 3 << "سفارش دهنده وارد نشده است" << "c_doctor";
        QTest::newRow("all filled") << 4 << "" << "";
    }
    void checksInOrder() {
        QFETCH(int, blank);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        OrderTexts o = order();
        // Pointers into o let the loop blank the boxes by index, in the order the dialog checks
        // them.
        QString *boxes[] = {&o.visit, &o.lab, &o.purpose, &o.doctor};
        for (int i = blank; i < 4; ++i) *boxes[i] = "  ";  // blanks count as empty
        const auto failure = checkOrder(o);
        // With blank 4 the loop blanks nothing, so checkOrder must return no failure.
        QCOMPARE(failure.has_value(), blank < 4);
        if (failure) {
            QCOMPARE(failure->message, message);
            QCOMPARE(failure->focus, focus);
        }
    }

    void newOrderAddsItsChargeEvent() {
        // The code is the largest existing code plus one, so 1 in an empty d_lab.
        const qint64 code = saveNew(d, order(), kFile, kStamp);
        QCOMPARE(code, 1);
        const QVariantMap o = lab(code);
        const QVariantMap e = event(o.value("row_event").toLongLong());
        QVERIFY(!e.isEmpty());
        QCOMPARE(e.value("rid").toLongLong(), kVisit);
        QCOMPARE(e.value("pid").toLongLong(), kFile);
        // tservice 57 is the Tcode of service 1001, the order's purpose, in fillClinic's Services
        // row.
        QCOMPARE(e.value("tservice").toInt(), 57);
        QCOMPARE(e.value("service").toLongLong(), 1001);
        // The patient amount 5000 fills sahmp, tarefeh and dar_bimar alike, and sahmins is 0.
        QCOMPARE(e.value("sahmp").toDouble(), 5000.0);
        QCOMPARE(e.value("tarefeh").toLongLong(), 5000);
        QCOMPARE(e.value("dar_bimar").toLongLong(), 5000);
        QCOMPARE(e.value("sahmins").toDouble(), 0.0);
        QCOMPARE(e.value("snum").toLongLong(), 2);
        QCOMPARE(e.value("dcode").toInt(), 7);
        QCOMPARE(e.value("c_doc_noskheh").toInt(), 7);
        QCOMPARE(e.value("opr").toInt(), 11);
        // The order's date gives the treatment and prescription dates; the save stamp gives sdate
        // and date_print.
        QCOMPARE(e.value("date_moalejeh").toString(), "03/05/02");
        QCOMPARE(e.value("date_noskheh").toString(), "03/05/02");
        QCOMPARE(e.value("sdate").toString(), "03/05/09");
        QCOMPARE(e.value("date_print").toString(), "03/05/09");
        QCOMPARE(e.value("dandan_top").toString(), "5<>6");
        QCOMPARE(e.value("dandan_but").toString(), "4<>");
        QCOMPARE(o.value("rid").toLongLong(), kVisit);
        QCOMPARE(o.value("c_kind_lab").toInt(), 3);
        QCOMPARE(o.value("tedad").toInt(), 2);
        QCOMPARE(o.value("par_lab").toLongLong(), 3000);
        QCOMPARE(o.value("dar_bimar").toLongLong(), 5000);
        QCOMPARE(o.value("sdate").toString(), "03/05/09");
        QCOMPARE(o.value("stime").toString(), "10:15");

        QCOMPARE(saveNew(d, order(), kFile, kStamp), 2);  // largest plus one
        // Each saveNew writes exactly one charge event.
        QCOMPARE(count("d_Events"), 2);
    }

    void emptyCountIsOneInTheOrderAndNoneInTheEvent() {
        // An empty count is stored as 1 in the order row but left NULL as the event's snum.
        const qint64 code = saveNew(d, order("5000", ""), kFile, kStamp);
        QCOMPARE(lab(code).value("tedad").toInt(), 1);
        QVERIFY(event(lab(code).value("row_event").toLongLong()).value("snum").isNull());
    }

    // A bad number is refused before anything is written; a failure after the charge
    // event was written takes the event back with it.
    void orderAndEventTogetherOrNotAtAll_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("dropOrders");
        // Both a non-number and an empty amount are refused before any insert, so neither table
        // gains a row.
        QTest::newRow("amount not a number") << "5x" << false;
        QTest::newRow("amount empty") << "" << false;
        QTest::newRow("order row cannot be written") << "5000" << true;
    }
    void orderAndEventTogetherOrNotAtAll() {
        QFETCH(QString, amount);
        QFETCH(bool, dropOrders);
        if (dropOrders) {
            // Without d_lab the order insert fails after the event insert, so a count of zero
            // events shows the event was taken back.
            db::exec(d, "DROP VIEW dent_lab");
            db::exec(d, "DROP TABLE d_lab");
        }
        QVERIFY_THROWS_EXCEPTION(db::Error, saveNew(d, order(amount), kFile, kStamp));
        QCOMPARE(count("d_Events"), 0);
        // d_lab no longer exists in the dropped case, so it can only be counted in the other rows.
        if (!dropOrders) QCOMPARE(count("d_lab"), 0);
    }

    void editUpdatesTheChargeAndKeepsTheNumber() {
        // A first order is saved so that the edited order is code 2 with the second event, and the
        // edit must find its own event by row_event.
        saveNew(d, order(), kFile, kStamp);
        const qint64 code = saveNew(d, order(), kFile, kStamp);
        const qint64 ev = lab(code).value("row_event").toLongLong();
        OrderTexts changed = order("7000", "");
        changed.date = "03/05/04";
        changed.doctor = "8";
        changed.teeth = {"1", "2", "3", "4"};
        saveEdit(d, code, changed, kFile, {"03/05/10", "11:00", 12});
        // The edit rewrites the existing event instead of adding one.
        QCOMPARE(count("d_Events"), 2);
        const QVariantMap o = lab(code);
        QCOMPARE(o.value("row_event").toLongLong(), ev);
        QCOMPARE(o.value("dar_bimar").toLongLong(), 7000);
        QCOMPARE(o.value("c_doc").toInt(), 8);
        QCOMPARE(o.value("c_opr").toInt(), 12);
        const QVariantMap e = event(ev);
        QCOMPARE(e.value("sahmp").toDouble(), 7000.0);
        QCOMPARE(e.value("date_moalejeh").toString(), "03/05/04");
        QCOMPARE(e.value("dcode").toInt(), 8);
        QCOMPARE(e.value("opr").toInt(), 12);
        QCOMPARE(e.value("dandan_top").toString(), "2<>1");
        QCOMPARE(e.value("dandan_but").toString(), "4<>3");
        QCOMPARE(e.value("snum").toLongLong(), 2);  // an empty count leaves the event's count
        // Editing a code with no d_lab row throws RowGone.
        QVERIFY_THROWS_EXCEPTION(db::RowGone, saveEdit(d, 99, changed, kFile, kStamp));
    }

    void editWithoutChargeEventCreatesNone_data() {
        QTest::addColumn<QVariant>("rowEvent");
        // NULL and 0 in row_event are both treated as "no charge event": the edit writes no event
        // and stores 0.
        QTest::newRow("NULL") << QVariant(QMetaType(QMetaType::LongLong));
        QTest::newRow("0") << QVariant(qint64(0));
    }
    void editWithoutChargeEventCreatesNone() {
        QFETCH(QVariant, rowEvent);
        db::exec(d, "INSERT INTO d_lab (code, row_event, rid, c_kind_lab) VALUES (5, :e, :r, 3)",
                 {{"e", rowEvent}, {"r", kVisit}});
        // The edit still updates the order's own fields, such as dar_bimar.
        saveEdit(d, 5, order(), kFile, kStamp);
        QCOMPARE(count("d_Events"), 0);
        const QVariantMap o = lab(5);
        QVERIFY(!o.value("row_event").isNull());
        QCOMPARE(o.value("row_event").toLongLong(), 0);
        QCOMPARE(o.value("dar_bimar").toLongLong(), 5000);
    }

    void deleteLeavesTheChargeEvent() {
        const qint64 code = saveNew(d, order(), kFile, kStamp);
        // The order row is removed but its charge event stays in d_Events.
        remove(d, code, kVisit, {});
        QCOMPARE(count("d_lab"), 0);
        QCOMPARE(count("d_Events"), 1);
    }

    void listWindows_data() {
        // Orders 1 and 2 belong to visit 12301 with dates 03/05/01 and 03/05/02; order 3 belongs
        // to visit 20001 with date 03/05/03.
        QTest::addColumn<int>("kind");  // 0 all, 1 visit 12301, 2 window
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QList<qint64>>("codes");
        QTest::newRow("all") << 0 << "" << "" << QList<qint64>{1, 2, 3};
        QTest::newRow("one visit") << 1 << "" << "" << QList<qint64>{1, 2};
        // "  /  /  " is the empty date mask, so the window has no upper bound: 03/05/02 onward
        // gives orders 2 and 3.
        QTest::newRow("from date, every visit") << 2 << "03/05/02" << "  /  /  " << QList<qint64>{2, 3};
        // Both ends are inclusive: orders dated on 03/05/01 and on 03/05/02 are both listed.
        QTest::newRow("from and to, both included") << 2 << "03/05/01" << "03/05/02" << QList<qint64>{1, 2};
    }
    void listWindows() {
        QFETCH(int, kind);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QList<qint64>, codes);
        OrderTexts a = order();
        a.date = "03/05/01";
        saveNew(d, a, kFile, kStamp);
        a.date = "03/05/02";
        saveNew(d, a, kFile, kStamp);
        a.date = "03/05/03";
        a.visit = "20001";
        // File 200 with visit 20001 matches fillClinic's second visit row.
        saveNew(d, a, 200, kStamp);
        // Each statement carries its own SQL and bound parameters, and DataSet opens them as
        // given.
        const Statement s = kind == 0 ? allOrders() : kind == 1 ? ordersOfVisit(kVisit) : ordersInWindow(from, to);
        DataSet set;
        set.setDatabase(d);
        set.open(s.sql, s.params);
        QList<qint64> got;
        // Codes are collected in the order the statement returns them, so the comparison also
        // checks the ordering.
        for (int r = 0; r < set.recordCount(); ++r) got << set.value(r, "code").toLongLong();
        QCOMPARE(got, codes);
    }

    // The list shows the names and the joined teeth of each order.
    void listNames() {
        saveNew(d, order(), kFile, kStamp);
        DataSet set;
        set.setDatabase(d);
        set.open(allOrders().sql);
        // The patient's name and family are joined with one space.
        QCOMPARE(set.field("n_BIMAR").toString(), "علي رضايي");
        QCOMPARE(set.field("n_lab").toString(), "لابراتوار الف");
        QCOMPARE(set.field("n_doc").toString(), "دكتر الف");
        QCOMPARE(set.field("dandan_top").toString(), "5<>6");
    }
};

CLINIC_TEST_MAIN(TestLabOrders)
#include "tst_laborders.moc"

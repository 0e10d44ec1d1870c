// Cheques: the dialog's eight checks in order, the review's filters and the change
// of a cheque's state.
#include "cashierfixture.h"
#include "core/cashier/cheques.h"
#include "core/database/dataset.h"
#include "clinictest.h"
#include "testdb.h"
#include "testmain.h"

using namespace cheques;

// Each slot gets a fresh clinic database from init, and cleanup closes it, so the cheques and
// state changes of one slot never reach the next.
class TestCheques : public ClinicTest {
    Q_OBJECT

    qint64 cheque(const QString &no, const QString &due, int state, qint64 rid = cashfix::kVisit) {
        return db::insertReturning(d, "INSERT INTO d_pardakht (rid, mab_check, checkno, checkdate, bank, CHECK_PAS) "
                                      "VALUES (:r, 100, :n, :d, 1, :s) RETURNING row",
                                   {{"r", rid}, {"n", no}, {"d", due}, {"s", state}});
    }
    // Opens the statement's SQL with its parameters and collects one column of each record in the
    // order the query returns. The comparisons below therefore check order as well as content.
    QStringList list(const Statement &s, const QString &column = "checkno") {
        DataSet set;
        set.setDatabase(d);
        set.open(s.sql, s.params);
        QStringList out;
        for (int r = 0; r < set.recordCount(); ++r) out << set.value(r, column).toString();
        return out;
    }

private slots:
    void init() {
        openClinic(cashfix::fill);
        db::exec(d, "INSERT INTO bank (code, name, Active) VALUES (1, 'ملي', 1)");
        // Three cheques on 03/05/10 differ only by state, so a date filter alone keeps all three
        // and a state filter picks among them. E sits on another visit.
        cheque("A", "03/05/10", NotDue);
        cheque("B", "03/05/10", NotPassed);
        cheque("C", "03/05/11", NotPassed);
        cheque("D", "03/05/10", Passed);
        cheque("E", "03/05/12", NotPassed, 20001);
        cashfix::payment(d, 500);  // no cheque: never listed
    }
    void cleanup() { closeClinic(); }

    void checksInOrder_data() {
        QTest::addColumn<int>("blank");  // the first field left empty (index), -1 none
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // The message is compared character for character with the dialog's text, and focus names
        // the field the dialog should move to.
        QTest::newRow("serial") << 0 << "شماره سريال چک را وارد کنيد" << "sereial";
        QTest::newRow("due date") << 1 << "تاريخ  چک را وارد کنيد" << "date";
        QTest::newRow("account") << 2 << "شماره حساب چک را وارد کنيد" << "sh_hesab";
        QTest::newRow("amount") << 3 << "مبلغ چک را وارد کنيد" << "mab_chek";
        QTest::newRow("bank") << 4 << "بانک چک را وارد کنيد" << "c_bank";
        QTest::newRow("branch") << 5 << "شعبه بانک چک را وارد کنيد" << "shobeh";
        QTest::newRow("payee") << 6 << "وجه چک چک را وارد کنيد" << "vajh";
        QTest::newRow("holder") << 7 << "صاحب حساب چک را وارد کنيد" << "hesab";
        QTest::newRow("all filled") << -1 << "" << "";
    }
    void checksInOrder() {
        QFETCH(int, blank);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QStringList f{"12", "1402/05/09", "345", "700", "1", "مركزي", "كلينيك", "رضايي"};
        // What counts as empty for each field: the date still carries its input mask, and the
        // amount is "0" rather than blank.
        const QStringList empty{"", "    /  /  ", "", "0", "", "", "", ""};
        // Every field after the blank one is empty too: the first failure wins.
        if (blank >= 0)
            for (int i = blank; i < f.size(); ++i) f[i] = empty[i];
        // An empty optional means all eight checks passed.
        const auto got = checkCheque({f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]});
        QCOMPARE(got.has_value(), blank >= 0);
        if (got) {
            QCOMPARE(got->message, message);
            QCOMPARE(got->focus, focus);
        }
    }

    void filters_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QStringList>("listed");
        // The bare mask "  /  /  " stands for no date, so only the state narrows the list.
        QTest::newRow("all") << int(Filter::All) << "  /  /  " << QStringList{"A", "B", "C", "D", "E"};
        QTest::newRow("all of a date") << int(Filter::All) << "03/05/10" << QStringList{"A", "B", "D"};
        QTest::newRow("passed") << int(Filter::Passed) << "  /  /  " << QStringList{"D"};
        QTest::newRow("not passed") << int(Filter::NotPassed) << "  /  /  " << QStringList{"B", "C", "E"};
        QTest::newRow("not passed of a date") << int(Filter::NotPassed) << "03/05/11" << QStringList{"C"};
        // Due keeps only NotPassed cheques dated exactly 03/05/10. A is NotDue, D is Passed and C
        // falls on another date, so only B is left.
        QTest::newRow("due: not passed on exactly that date") << int(Filter::Due) << "03/05/10" << QStringList{"B"};
    }
    void filters() {
        QFETCH(int, filter);
        QFETCH(QString, date);
        QFETCH(QStringList, listed);
        const auto s = reviewStatement(Filter(filter), date);
        QVERIFY(s);
        QCOMPARE(list(*s), listed);
    }

    void dueFilterNeedsDate() {
        // Without a date, Due yields no statement at all, whether the date is the bare mask or an
        // empty string.
        QVERIFY(!reviewStatement(Filter::Due, "  /  /  "));
        QVERIFY(!reviewStatement(Filter::Due, ""));
    }

    void listColumns() {
        const auto s = reviewStatement(Filter::All, "03/05/10");
        // A, B and D are shown as not due, not passed and passed, in that order.
        QCOMPARE(list(*s, "check_view"), (QStringList{"نرسيده", "پاس نشده", "پاس شده"}));
        QCOMPARE(list(*s, "name_b").first(), QString("علي رضايي"));
        QCOMPARE(list(*s, "NAME").first(), QString("ملي"));
        // visitStatement keeps only the cheques of one visit: E alone for 20001.
        QCOMPARE(list(visitStatement(20001)), QStringList{"E"});
    }

    void stateChange() {
        const qint64 row = db::scalar(d, "SELECT row FROM d_pardakht WHERE checkno = 'A'").toLongLong();
        setState(d, row, Passed);
        // Passed accepts an empty date, unlike Due.
        QCOMPARE(list(*reviewStatement(Filter::Passed, "")), (QStringList{"A", "D"}));
        setState(d, row, NotPassed);
        QCOMPARE(list(*reviewStatement(Filter::Passed, "")), QStringList{"D"});
        // No cheque has row 9999, so setState throws db::RowGone.
        QVERIFY_THROWS_EXCEPTION(db::RowGone, setState(d, 9999, Passed));
    }
};

CLINIC_TEST_MAIN(TestCheques)
#include "tst_cheques.moc"

// The daily cash account: its total, its rows written, rewritten and listed by date,
// on both databases.
#include "core/cashier/dailycash.h"
#include "core/database/db.h"
#include "clinictest.h"
#include "testdb.h"
#include "testmain.h"

using namespace dailycash;

// Each test case starts from openClinic() in init and ends with closeClinic() in cleanup, and that
// includes every row of a data-driven case.
class TestDailyCash : public ClinicTest {
    Q_OBJECT

    static Account day(const QString &date, qint64 sandogh) {
        // Every row built here has the same amounts and account number, so two rows differ only in
        // date and sandogh. Note that kol is 1500, which is dar_pro 1000 plus dar_unpro 500.
        Account a;
        a.date = date;
        a.sandogh = sandogh;
        a.dar_pro = 1000;
        a.dar_unpro = 500;
        a.kol = 1500;
        a.hesab = "0101-55";
        a.sh_fish = "77";
        return a;
    }
    QStringList list(const QString &from, const QString &to) {
        // The SQL and its bound parameters both come from listStatement. Any order or bounds that
        // listRange checks therefore belong to that statement, not to this helper.
        const Statement s = listStatement(from, to);
        QSqlQuery q = db::exec(d, s.sql, s.params);
        // Only the date_cash column of each row is kept, in the order the query returns the rows.
        QStringList out;
        while (q.next()) out << q.value("date_cash").toString();
        return out;
    }

private slots:
    void init() { openClinic(); }
    void cleanup() { closeClinic(); }

    // Reading the rows, the total is dar_pro + dar_unpro + ghabl + mah - bar. For the first row
    // that is 1000 + 500 + 200 + 100 - 300 = 1500.
    void total_data() {
        QTest::addColumn<QList<qint64>>("amounts");  // sandogh dar_pro dar_unpro bed_unpro bede_pro ghabl mah takh bar
        QTest::addColumn<qint64>("expected");
        QTest::newRow("receipts and collections less refunds") << QList<qint64>{0, 1000, 500, 0, 0, 200, 100, 0, 300} << qint64(1500);
        // The same 1500 comes out even with sandogh 9999, bed_unpro 70, bede_pro 80 and takh 90
        // set, so these four members never enter the total.
        QTest::newRow("cash box, debtors and discounts do not count")
            << QList<qint64>{9999, 1000, 500, 70, 80, 200, 100, 90, 300} << qint64(1500);
        // The total is signed: 100 - 300 gives -200, and the result is not clamped at zero.
        QTest::newRow("refunds above receipts") << QList<qint64>{0, 100, 0, 0, 0, 0, 0, 0, 300} << qint64(-200);
    }
    void total() {
        QFETCH(QList<qint64>, amounts);
        QFETCH(qint64, expected);
        Account a;
        // The member pointers follow the column's order, so amounts[i] is written to the i-th
        // member listed. Each row must therefore give all nine values.
        qint64 Account::*members[] = {&Account::sandogh, &Account::dar_pro, &Account::dar_unpro, &Account::bed_unpro,
                                      &Account::bede_pro, &Account::ghabl,  &Account::mah,       &Account::takh,
                                      &Account::bar};
        for (int i = 0; i < 9; ++i) a.*members[i] = amounts[i];
        QCOMPARE(dailycash::total(a), expected);
    }

    // An invalid QVariant means that amount() must refuse the text.
    void amountTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("expected");
        // Blanks around the digits are accepted.
        QTest::newRow("whole") << " 1500 " << QVariant(1500);
        QTest::newRow("negative") << "-20" << QVariant();
        QTest::newRow("beyond 32 bits") << "2147483648" << QVariant(2147483648LL);
        // Eleven digits are accepted and twelve are refused, so the limit is in the digit count,
        // not the 32-bit range crossed in the row above.
        QTest::newRow("eleven digits") << "99999999999" << QVariant(99999999999LL);
        QTest::newRow("twelve digits") << "999999999999" << QVariant();
        QTest::newRow("not a number") << "12a" << QVariant();
        QTest::newRow("empty") << "" << QVariant();
    }
    void amountTexts() {
        QFETCH(QString, text);
        QFETCH(QVariant, expected);
        const std::optional<qint64> got = amount(text);
        // If amount() refused the text, the value is not compared, because there is none.
        QCOMPARE(got.has_value(), expected.isValid());
        if (got) QCOMPARE(*got, expected.toLongLong());
    }

    void updateRewritesOnlyItsRow() {
        // The stamp's third value is what update() writes into c_opr; this is checked for the
        // first row below.
        const Stamp s{"03/05/07", "18:00", 3};
        const qint64 first = insert(d, day("03/05/06", 10), s);
        const qint64 second = insert(d, day("03/05/07", 20), s);
        QVERIFY(first != second);
        Account changed = day("03/05/06", 11);
        changed.bar = 300;
        // The date and operator passed here are a new stamp, so only a rewrite of the row can put
        // 4 into c_opr.
        update(d, first, changed, {"03/05/08", "09:00", 4});
        QCOMPARE(read(d, first)->sandogh, 11);
        QCOMPARE(read(d, first)->bar, 300);
        QCOMPARE(read(d, second)->sandogh, 20);
        QCOMPARE(read(d, second)->date, QString("03/05/07"));
        QCOMPARE(db::scalar(d, "SELECT c_opr FROM d_cash_day WHERE code = :c", {{"c", first}}).toInt(), 4);
        // The second row's columns keep their values, including its account number, so the update
        // is limited to its code.
        QCOMPARE(db::scalar(d, "SELECT hesab FROM d_cash_day WHERE code = :c", {{"c", second}}).toString(), QString("0101-55"));
        // An empty stamp is enough for remove().
        remove(d, second, {});
        // Updating a row that is gone throws db::RowGone. The count below shows that the update
        // neither inserted a new row nor touched the remaining one.
        QVERIFY_THROWS_EXCEPTION(db::RowGone, update(d, second, changed, s));  // gone: nothing rewritten, nothing added
        QCOMPARE(db::scalar(d, "SELECT COUNT(*) FROM d_cash_day").toInt(), 1);
    }

    void listRange_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("expected");
        // Empty bounds mean no limit, and the rows come back newest date first.
        QTest::newRow("all, newest first") << "" << "" << QStringList{"03/05/09", "03/05/07", "03/05/05"};
        // A from-date includes its own day.
        QTest::newRow("from a date on") << "03/05/07" << "" << QStringList{"03/05/09", "03/05/07"};
        QTest::newRow("between, both included") << "03/05/05" << "03/05/07" << QStringList{"03/05/07", "03/05/05"};
    }
    void listRange() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, expected);
        // The dates are inserted out of order, so the expected lists can only match if the
        // statement sorts them itself.
        for (const char *date : {"03/05/07", "03/05/05", "03/05/09"}) insert(d, day(date, 1), {"03/05/09", "18:00", 1});
        QCOMPARE(list(from, to), expected);
    }
};

CLINIC_TEST_MAIN(TestDailyCash)
#include "tst_dailycash.moc"

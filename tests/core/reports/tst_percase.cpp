// The per-case payment list and the doctors' deductions.
#include "core/database/db.h"
#include "core/database/dataset.h"
#include "core/print/document.h"
#include "core/reports/percase.h"
#include "clinictest.h"
#include "testdb.h"
#include "testmain.h"

#include <QSqlQuery>

using namespace percase;

class TestPerCase : public ClinicTest {
    Q_OBJECT
    const Stamp stamp{"03/07/05", "10:30", 4};

private slots:
    void init() {
        openClinic();
        // Doctor 1 works at two percentages on 03/07/01; doctor 2 as in the worked example;
        // doctor 3 treats nobody in the period but has a deduction.
        const QStringList sql = {
            "INSERT INTO doctors (code, name, accunt, payeh_ho, dar_maliyat, active) VALUES "
            "(1, 'الف', 'A', 100, 10, 1), (2, 'ب', 'B', 100, 10, 1), (3, 'ج', 'C', 0, 0, 1)",
            "INSERT INTO d_kasr (code, name, active) VALUES (1, 'بيمه', 1), (2, 'برگشتي', 1), (3, 'ساير', 1)",
            "INSERT INTO d_Events (Rid, Dcode, date_moalejeh, Tarefeh, Snum, Doctorpercent, Doctormablagh) VALUES "
            "(101, 1, '03/07/01', 1000, 1, 40, 400), (102, 1, '03/07/01', 250, 2, 50, 250), "
            "(103, 2, '03/07/02', 900, 1, 30, 270), (104, 2, '03/08/01', 5000, 1, 30, 1500)",
        };
        for (const QString &s : sql) db::exec(d, s);
    }
    void cleanup() { closeClinic(); }

    // The amount goes to the split column of its kind; another kind writes neither.
    void saveDeduction_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariant>("bim");
        QTest::addColumn<QVariant>("bar");
        QTest::newRow("insurance") << 1 << QVariant(50000) << QVariant(0);
        QTest::newRow("returns") << 2 << QVariant(0) << QVariant(50000);
        QTest::newRow("other") << 3 << QVariant() << QVariant();
    }
    void saveDeduction() {
        QFETCH(int, kind);
        QFETCH(QVariant, bim);
        QFETCH(QVariant, bar);
        const qint64 row = addDeduction(d, {1, kind, 50000, "03/07/01"}, stamp);
        QSqlQuery q = db::exec(d, "SELECT mablagh_bim, mablagh_bar, mablagh, date_kasr, sdate, stime, c_opr, c_doc, c_kasr "
                                  "FROM d_kasr_doc WHERE row = :r", {{"r", row}});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).isNull() ? QVariant() : QVariant(q.value(0).toInt()), bim);
        QCOMPARE(q.value(1).isNull() ? QVariant() : QVariant(q.value(1).toInt()), bar);
        QCOMPARE(q.value(2).toLongLong(), 50000);
        QCOMPARE(q.value(3).toString(), QString("03/07/01"));
        QCOMPARE(q.value(4).toString(), QString("03/07/05"));
        QCOMPARE(q.value(5).toString(), QString("10:30"));
        QCOMPARE(q.value(6).toInt(), 4);
    }

    // An edit to another kind leaves the former split column; a missing row is refused.
    void editDeduction() {
        const qint64 row = addDeduction(d, {1, 2, 700, "03/07/01"}, stamp);
        updateDeduction(d, row, {2, 3, 900, "03/07/03"}, {"03/07/06", "11:00", 5});
        QSqlQuery q = db::exec(d, "SELECT mablagh_bar, mablagh, c_doc, c_kasr, sdate, c_opr FROM d_kasr_doc WHERE row = :r", {{"r", row}});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), 700);
        QCOMPARE(q.value(1).toLongLong(), 900);
        QCOMPARE(q.value(2).toInt(), 2);
        QCOMPARE(q.value(4).toString(), QString("03/07/06"));
        QVERIFY_THROWS_EXCEPTION(db::RowGone, updateDeduction(d, row + 100, {2, 3, 900, "03/07/03"}, stamp));
    }

    void deductionListByDate() {
        addDeduction(d, {1, 1, 10, "03/07/09"}, stamp);
        addDeduction(d, {2, 2, 20, "03/07/02"}, stamp);
        const reports::Statement s = deductionList();
        DataSet set;
        set.setDatabase(d);
        set.open(s.sql, s.params);
        QCOMPARE(set.recordCount(), 2);
        QCOMPARE(set.value(0, "n_doc").toString(), QString("ب"));
        QCOMPARE(set.value(0, "name").toString(), QString("برگشتي"));
        QCOMPARE(set.value(1, "date_kasr").toString(), QString("03/07/09"));
    }

    // Salary and insurance once per doctor, on his highest percent. Deductions count
    // only on days the doctor treated someone: doctor 1's returns of a day without
    // treatment are left out, and doctor 3, with a deduction and no treatment, gets no row.
    void paymentRowsOfThePeriod() {
        addDeduction(d, {1, 1, 30, "03/07/01"}, stamp);
        addDeduction(d, {1, 2, 100, "03/07/02"}, stamp);  // a day doctor 1 treated nobody
        addDeduction(d, {2, 1, 20, "03/07/02"}, stamp);
        addDeduction(d, {3, 1, 5, "03/07/03"}, stamp);    // doctor 3 treats nobody
        addDeduction(d, {2, 1, 999, "03/08/01"}, stamp);  // after the period
        const QList<PaymentRow> rows = paymentList(d, "03/07/01", "03/07/30");
        QCOMPARE(rows.size(), 3);
        struct Want { const char *name; QVariant percent; qint64 returns, work, share, salary, remaining, tax, insurance, net; };
        const QList<Want> want = {
            {"الف", 40.0, 0, 1000, 400, 0, 400, 40, 0, 360},
            {"الف", 50.0, 0, 500, 250, 100, 150, 15, 30, 105},
            {"ب", 30.0, 0, 900, 270, 100, 170, 17, 20, 133},
        };
        for (int i = 0; i < want.size(); ++i) {
            const PaymentRow &r = rows[i];
            const Want &w = want[i];
            QCOMPARE(r.doctorName, QString::fromUtf8(w.name));
            QCOMPARE(r.percent.isNull() ? QVariant() : QVariant(r.percent.toDouble()), w.percent);
            QCOMPARE(QList<qint64>({r.returns, r.work, r.share, r.salary, r.remaining, r.tax, r.insurance, r.net}),
                     QList<qint64>({w.returns, w.work, w.share, w.salary, w.remaining, w.tax, w.insurance, w.net}));
        }
        print::Layout l = paymentLayout();
        const QString text = print::toText(print::paginate(l, paymentRows(rows), {"1403/01/01", "10:00"}));
        QVERIFY2(text.contains("B | ب | 30 | 0 | 900 | 270 | 100 | 170 | 17 | 20 | 133"), qPrintable(text));
        QVERIFY2(text.contains("جمع كل : | 598"), qPrintable(text));
        QVERIFY2(!text.contains(" | ج | "), qPrintable(text));
        QVERIFY(text.contains("رئيس مركز بهداشت"));
    }

    // A deduction counts when its doctor has a treatment row on its day, whatever the
    // percent of that row: the day's row at 0 % (a laboratory charge) or without a
    // percent takes the returns; a day without his row, even with another doctor's,
    // does not count.
    void deductionsOnlyOnTreatmentDays_data() {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QStringList>("rows");  // doctor 3's rows: percent/returns/work/insurance/net
        QTest::newRow("no treatment row of his") << "" << QStringList{};
        QTest::newRow("another doctor's row that day")
            << "(107, 2, '03/07/04', 700, 1, 30, 210)" << QStringList{};
        QTest::newRow("his row at 0 %") << "(107, 3, '03/07/04', 700, 1, 0, 0)" << QStringList{"0/40/660/5/-5"};
        QTest::newRow("his row without a percent")
            << "(107, 3, '03/07/04', 700, 1, NULL, 0)" << QStringList{"null/40/660/5/-5"};
        QTest::newRow("his row at 20 % on another day")
            << "(107, 3, '03/07/05', 700, 1, 20, 140)" << QStringList{"20/0/700/0/140"};
    }
    void deductionsOnlyOnTreatmentDays() {
        QFETCH(QString, event);
        QFETCH(QStringList, rows);
        addDeduction(d, {3, 1, 5, "03/07/04"}, stamp);
        addDeduction(d, {3, 2, 40, "03/07/04"}, stamp);
        if (!event.isEmpty())
            db::exec(d, "INSERT INTO d_Events (Rid, Dcode, date_moalejeh, Tarefeh, Snum, Doctorpercent, Doctormablagh) "
                        "VALUES " + event);
        QStringList got;
        for (const PaymentRow &r : paymentList(d, "03/07/01", "03/07/30"))
            if (r.doctorName == QString("ج"))
                got << QStringList{r.percent.isNull() ? "null" : QString::number(r.percent.toDouble()),
                                   QString::number(r.returns), QString::number(r.work), QString::number(r.insurance),
                                   QString::number(r.net)}
                           .join('/');
        QCOMPARE(got, rows);
    }

    // Each returns deduction at the percent of its own day; a laboratory charge (work at
    // 0 %) changes no doctor's pay.
    void deductionsAtTheirDaysPercent_data() {
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<QList<QList<qint64>>>("rows");  // percent, returns, work, tax, net of doctor 2
        const QString lab = "INSERT INTO d_Events (Rid, Dcode, date_moalejeh, Tarefeh, Snum, Doctorpercent, Doctormablagh) "
                            "VALUES (105, 2, '03/07/02', 20000, 1, 0, 0)";
        const QString day35 = "INSERT INTO d_Events (Rid, Dcode, date_moalejeh, Tarefeh, Snum, Doctorpercent, Doctormablagh) "
                              "VALUES (106, 2, '03/07/03', 1000, 1, 35, 350)";
        // 900 at 30 %: share 270, salary 100, remaining 170, tax 17, insurance 20, net 133.
        QTest::newRow("plain") << QStringList{} << QList<QList<qint64>>{{30, 0, 900, 17, 133}};
        QTest::newRow("a laboratory charge on a day he worked")
            << QStringList{lab} << QList<QList<qint64>>{{0, 0, 20000, 0, 0}, {30, 0, 900, 17, 133}};
        QTest::newRow("returns on a 30 % day with a laboratory charge")
            << QStringList{lab, "INSERT INTO d_kasr_doc (c_doc, c_kasr, mablagh_bar, mablagh, date_kasr) VALUES (2, 2, 100, 100, '03/07/02')"}
            << QList<QList<qint64>>{{0, 0, 20000, 0, 0}, {30, 100, 800, 14, 106}};
        // 1000 at 35 % less the day's returns of 200: share 280, salary and insurance there.
        QTest::newRow("returns on a 35 % day")
            << QStringList{day35, "INSERT INTO d_kasr_doc (c_doc, c_kasr, mablagh_bar, mablagh, date_kasr) VALUES (2, 2, 200, 200, '03/07/03')"}
            << QList<QList<qint64>>{{30, 0, 900, 27, 243}, {35, 200, 800, 18, 142}};
    }
    void deductionsAtTheirDaysPercent() {
        QFETCH(QStringList, sql);
        QFETCH(QList<QList<qint64>>, rows);
        addDeduction(d, {2, 1, 20, "03/07/02"}, stamp);
        for (const QString &s : sql) db::exec(d, s);
        QList<QList<qint64>> got;
        for (const PaymentRow &r : paymentList(d, "03/07/01", "03/07/30"))
            if (r.doctorName == QString("ب")) got << QList<qint64>{qint64(r.percent.toDouble()), r.returns, r.work, r.tax, r.net};
        QCOMPARE(got, rows);
    }
};

CLINIC_TEST_MAIN(TestPerCase)
#include "tst_percase.moc"

// Re-pricing recorded events: which events change and to what, which stay, the
// coverage period that holds the whole range, and all-or-nothing on a failure. Every
// event is priced from the master data as it stands, fixed or not: a tariff the event
// holds (typed at entry, or an old one) and the service's own surplus play no part.
#include "core/database/db.h"
#include "core/masterdata/repricing.h"
#include "core/treatment/pricing.h"
#include "clinictest.h"
#include "testdb.h"
#include "testmain.h"

#include <functional>

namespace {

// The master data of one service as the test holds it: its tariff and surplus, and
// the insurer's exception row for it when there is one.
struct Exception {
    qint64 tariff = 0, patient = 0, surplus = 0;
    double percent = 0;
    qint64 insurer = 0;
    bool paysSurplus = false;
};
struct Master {
    qint64 tariff = 0, surplus = 0;
    bool fixed = false;
    std::optional<Exception> exception;
};

// n / 100 to the nearest whole number, a tie to the even one (n >= 0).
qint64 hundredth(qint64 n) {
    qint64 q = n / 100;
    const qint64 r = n % 100;
    if (r * 2 > 100 || (r * 2 == 100 && q % 2 == 1)) ++q;
    return q;
}

// One event re-priced, worked out step by step: the tariff T, the surplus M of the
// exception alone, the exception's percent F (101: none), the coverage D, the shares
// and the count. "T/T/I/P" as the event's tarefeh, ntarefeh, sahmins and sahmp.
QString repriced(const Master &m, int period, int count) {
    qint64 T = m.tariff, M = 0, B = 0, S = 0;
    int F = 101;
    bool P = false;
    if (const auto &x = m.exception) {
        if (x->tariff != 0) T = x->tariff;
        B = x->patient;
        M = x->surplus;
        F = x->percent > 100 ? 0 : x->percent == 0 ? 101 : int(std::lround(x->percent));
        S = x->insurer;
        P = x->paysSurplus;
    }
    const int D = F == 101 ? period : F;
    qint64 I = hundredth(T * D);
    if (P) I += M;
    qint64 Pt = M + T - I;
    if (B > 0) Pt = B;
    if (S > 0) I = S;
    if (count != 0) {
        Pt *= count;
        I *= count;
    }
    return QString("%1/%1/%2/%3").arg(T).arg(I).arg(Pt);
}

}  // namespace

class TestRepricing : public ClinicTest {
    Q_OBJECT

    QString event(int row) {
        QSqlQuery q = db::exec(d, "SELECT tarefeh, ntarefeh, sahmins, sahmp FROM d_Events WHERE row = :r", {{"r", row}});
        if (!q.next()) return "none";
        return QString("%1/%2/%3/%4").arg(q.value(0).toLongLong()).arg(q.value(1).toLongLong())
            .arg(q.value(2).toLongLong()).arg(q.value(3).toLongLong());
    }

private slots:
    // Insurer 1 covers 70% from 02/01/01 to 03/01/01 and 40% after; insurer 2 50%.
    // Both services have fixed tariffs.
    // Files 1 and 2 are admitted with insurer 1, file 3 with insurer 2. Every event
    // starts at 1/1/1/1.
    void init() {
        openClinic();
        const QStringList sql = {
            "INSERT INTO organs_m (CODE, NAME, ACTIVE) VALUES (1, 'تامين', 1), (2, 'ايران', 1)",
            "INSERT INTO organs_s (Code, From_d, To_d, Deduct) VALUES (1, '02/01/01', '03/01/01', 70), "
            "(1, '03/01/01', '04/01/01', 40), (2, '01/01/01', '09/01/01', 50)",
            "INSERT INTO Services (code, name, tarefeh, Tcode, tfix) VALUES (2850, 'جرمگيري', 1000, 57, 1), "
            "(2851, 'كشيدن', 1050, 57, 1)",
            "INSERT INTO register (RID, PID, INS_CODE) VALUES (1, 1, 1), (2, 2, 1), (3, 3, 2)",
            "INSERT INTO d_Events (row, Rid, PID, Service, Snum, date_noskheh, tarefeh, ntarefeh, sahmins, sahmp) VALUES "
            "(1, 101, 1, 2850, 1, '02/03/01', 1, 1, 1, 1), (2, 101, 1, 2851, 3, '02/05/30', 1, 1, 1, 1), "
            "(3, 201, 2, 2850, 0, '02/04/10', 1, 1, 1, 1), (4, 101, 1, 2850, 1, '03/01/01', 1, 1, 1, 1), "
            "(5, 301, 3, 2850, 1, '02/04/01', 1, 1, 1, 1), (6, 101, 1, 9999, 1, '02/04/01', 1, 1, 1, 1)",
        };
        for (const QString &s : sql) db::exec(d, s);
    }
    void cleanup() { closeClinic(); }

    void repricesTheInsurersEventsInTheRange() {
        const auto r = repricing::reprice(d, 1, std::nullopt, "02/03/01", "02/05/30");
        QCOMPARE(r.selected, 4);  // events 1, 2, 3 and 6 (whose service is gone)
        QCOMPARE(r.changed, 3);
        QCOMPARE(event(1), "1000/1000/700/300");
        QCOMPARE(event(2), "1050/1050/2205/945");  // 1050 × 70% = 735, × 3; patient 315 × 3
        QCOMPARE(event(3), "1000/1000/700/300");   // count 0: not multiplied
        QCOMPARE(event(4), "1/1/1/1");             // after the range
        QCOMPARE(event(5), "1/1/1/1");             // the other insurer
        QCOMPARE(event(6), "1/1/1/1");             // no service row
    }

    // File 5 came twice: visit 501 under insurer 1, visit 502 under insurer 2. Each
    // event is re-priced by its own visit's admission, once.
    void repeatVisitUnderAnotherInsurer() {
        db::exec(d, "INSERT INTO register (RID, PID, L_DATE, INS_CODE) VALUES (5, 5, '02/03/01', 1), (5, 5, '02/03/20', 2)");
        db::exec(d, "INSERT INTO d_register (RID, RID2, PID, L_date) VALUES (5, 501, 5, '02/03/01'), (5, 502, 5, '02/03/20')");
        db::exec(d, "INSERT INTO d_Events (row, Rid, PID, Service, Snum, date_noskheh, tarefeh, ntarefeh, sahmins, sahmp) VALUES "
                    "(11, 501, 5, 2850, 1, '02/03/05', 1, 1, 1, 1), (12, 502, 5, 2850, 1, '02/03/25', 1, 1, 1, 1)");
        auto r = repricing::reprice(d, 1, 2850, "02/03/02", "02/03/30");
        QCOMPARE(r.selected, 1);
        QCOMPARE(event(11), "1000/1000/700/300");
        QCOMPARE(event(12), "1/1/1/1");
        r = repricing::reprice(d, 2, 2850, "02/03/02", "02/03/30");
        QCOMPARE(r.selected, 1);
        QCOMPARE(event(11), "1000/1000/700/300");
        QCOMPARE(event(12), "1000/1000/500/500");
    }

    // The exception row decides the tariff, the percent, the surplus and the fixed shares.
    void exceptionsApply_data() {
        QTest::addColumn<QString>("exception");
        QTest::addColumn<QString>("want");
        QTest::newRow("darsad 150: nothing") << "(1, 2850, 0, 0, 0, 0, 150, 0)" << "1000/1000/0/1000";
        QTest::newRow("darsad 0: the period") << "(1, 2850, 0, 0, 0, 0, 0, 0)" << "1000/1000/700/300";
        QTest::newRow("tariff 1050 at 5%: tie to even") << "(1, 2850, 0, 1050, 0, 0, 5, 0)" << "1050/1050/52/998";
        QTest::newRow("tariff 1150 at 5%") << "(1, 2850, 0, 1150, 0, 0, 5, 0)" << "1150/1150/58/1092";
        QTest::newRow("insurer pays the surplus") << "(1, 2850, 0, 0, 200, 1, 70, 0)" << "1000/1000/900/300";
        QTest::newRow("fixed shares") << "(1, 2850, 800, 0, 0, 0, 0, 500)" << "1000/1000/800/500";
    }
    void exceptionsApply() {
        QFETCH(QString, exception);
        QFETCH(QString, want);
        db::exec(d, "INSERT INTO raftar (BIMEHCODE, SERCODE, SAZMAN, TAREFEH, TAFAVOT, BIMPARDA, darsad, bimar) VALUES " +
                        exception);
        repricing::reprice(d, 1, 2850, "02/03/01", "02/03/01");
        QCOMPARE(event(1), want);
    }

    // The period must hold the whole range: To_d is the first day it no longer covers.
    // Insurer 3 covers 35% from 99/01/01 to 00/01/01, the whole of 1399.
    void coveragePeriodHoldsTheRange_data() {
        QTest::addColumn<qint64>("insurer");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<double>("percent");
        QTest::newRow("inside") << qint64(1) << "02/03/01" << "02/05/30" << 70.0;
        QTest::newRow("ends on To_d") << qint64(1) << "02/03/01" << "03/01/01" << -1.0;
        QTest::newRow("next period") << qint64(1) << "03/01/01" << "03/12/29" << 40.0;
        // Compared as texts, 02/01/01-03/01/01 and 03/01/01-04/01/01 hold this range too,
        // as they always did; the latest start, 1403, wins.
        QTest::newRow("across 99 to 00") << qint64(1) << "99/06/01" << "00/02/01" << 40.0;
        QTest::newRow("a month under an open-ended period") << qint64(4) << "04/02/01" << "04/02/31" << 45.0;
        QTest::newRow("1399 inside a period into 00") << qint64(3) << "99/01/01" << "99/12/30" << 35.0;
        QTest::newRow("up to its end in 00") << qint64(3) << "99/06/01" << "00/01/01" << -1.0;
    }
    void coveragePeriodHoldsTheRange() {
        QFETCH(qint64, insurer);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(double, percent);
        db::exec(d, "INSERT INTO organs_s (Code, From_d, To_d, Deduct) VALUES (1, '99/01/01', '00/06/01', 25), "
                    "(3, '99/01/01', '00/01/01', 35), (4, '03/06/15', '99/12/30', 45)");
        const auto p = pricing::coveragePercent(d, insurer, from, to);
        QCOMPARE(p.has_value(), percent >= 0);
        if (p) QCOMPARE(*p, percent);
    }

    // An event of 1399 re-priced under a period from 99/01/01 to 00/01/01 takes its percent.
    void eventUnderAPeriodIntoYear00() {
        db::exec(d, "INSERT INTO organs_s (Code, From_d, To_d, Deduct) VALUES (3, '99/01/01', '00/01/01', 35)");
        db::exec(d, "INSERT INTO register (RID, PID, INS_CODE) VALUES (9, 9, 3)");
        db::exec(d, "INSERT INTO d_Events (row, Rid, PID, Service, Snum, date_noskheh) VALUES (90, 901, 9, 2850, 1, '99/06/15')");
        QCOMPARE(repricing::reprice(d, 3, 2850, "99/06/01", "99/07/01").changed, 1);
        QCOMPARE(event(90), "1000/1000/350/650");
    }

    // A clinic's open-ended period (03/06/15 to 99/12/30) keeps pricing a month of 1404.
    void monthUnderAnOpenEndedPeriod() {
        db::exec(d, "INSERT INTO organs_m (CODE, NAME, ACTIVE) VALUES (4, 'دانا', 1)");
        db::exec(d, "INSERT INTO organs_s (Code, From_d, To_d, Deduct) VALUES (4, '03/06/15', '99/12/30', 45)");
        db::exec(d, "INSERT INTO register (RID, PID, INS_CODE) VALUES (8, 8, 4)");
        db::exec(d, "INSERT INTO d_Events (row, Rid, PID, Service, Snum, date_noskheh) VALUES (80, 801, 8, 2850, 2, '04/02/10')");
        QCOMPARE(repricing::reprice(d, 4, std::nullopt, "04/02/01", "04/02/31").changed, 1);
        QCOMPARE(event(80), "1000/1000/900/1100");  // 450 and 550, each twice
    }

    // One event that cannot be re-priced stops the whole re-pricing: no event changes,
    // and the user reads why in Persian, with the event's row.
    void allOrNothing_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("shares beyond an amount") << "UPDATE Services SET tarefeh = 9000000000000000000 WHERE code = 2851"
                                                 << "مبلغ محاسبه شده براي رديف سرويس 2 بيش از حد مجاز است\nتغيير قيمت انجام نشد";
        // 50,000,000,000 × 70 % × 3: the insurer's share has twelve digits.
        QTest::newRow("shares beyond the limit of an amount") << "UPDATE Services SET tarefeh = 50000000000 WHERE code = 2851"
                                                              << "مبلغ محاسبه شده براي رديف سرويس 2 بيش از حد مجاز است\nتغيير قيمت انجام نشد";
        QTest::newRow("negative count") << "UPDATE d_Events SET Snum = -2 WHERE row = 3"
                                        << "تعداد -2 در رديف سرويس 3 صحيح نيست\nتغيير قيمت انجام نشد";
    }
    void allOrNothing() {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        db::exec(d, fault);
        QString what;
        try {
            repricing::reprice(d, 1, std::nullopt, "02/03/01", "02/05/30");
        } catch (const db::Error &e) {
            what = QString::fromUtf8(e.what());
        }
        QCOMPARE(what.remove(QChar(0x2066)).remove(QChar(0x2069)), message);
        QCOMPARE(event(1), "1/1/1/1");
        QCOMPARE(event(3), "1/1/1/1");
    }

    // Every kind of event (fixed; not fixed at the service's tariff; not fixed with a
    // tariff typed at entry; under an exception's tariff, percent, patient amount or
    // insurer amount), with the counts 1 and 3, re-priced after each kind of change of
    // the master data: every event holds what the master data gives as it stands.
    // Insurer 5 covers 70 % for the whole of 1402.
    void repricingByEveryKind_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("nothing changed") << "";
        QTest::newRow("tariff raised") << "UPDATE Services SET tarefeh = tarefeh + 100";
        QTest::newRow("coverage changed") << "UPDATE organs_s SET Deduct = 55 WHERE Code = 5";
        QTest::newRow("exception added") << "INSERT INTO raftar (BIMEHCODE, SERCODE, TAREFEH, TAFAVOT, darsad, bimar, SAZMAN, BIMPARDA) "
                                            "VALUES (5, 701, 0, 25, 90, 0, 0, 0), (5, 702, 450, 0, 150, 0, 0, 0), "
                                            "(5, 706, 0, 40, 60, 0, 0, 1)";
    }
    void repricingByEveryKind() {
        QFETCH(QString, change);
        // The services as the test knows them, the exceptions of insurer 5 included.
        QMap<qint64, Master> master{
            {701, {150, 10, true, {}}},
            {702, {400, 20, false, {}}},
            {706, {300, 0, false, {}}},
            {720, {200, 5, false, Exception{260, 0, 30, 0, 0, false}}},
            {721, {500, 0, false, Exception{0, 0, 0, 40, 0, false}}},
            {722, {600, 0, false, Exception{0, 120, 0, 0, 0, false}}},
            {723, {700, 0, true, Exception{0, 0, 15, 0, 90, true}}},
        };
        int period = 70;
        db::exec(d, "INSERT INTO organs_m (CODE, NAME, ACTIVE) VALUES (5, 'دانا', 1)");
        db::exec(d, "INSERT INTO organs_s (Code, From_d, To_d, Deduct) VALUES (5, '02/01/01', '03/01/01', 70)");
        db::exec(d, "INSERT INTO register (RID, PID, INS_CODE) VALUES (50, 50, 5)");
        int row = 500;
        QMap<int, std::pair<qint64, int>> events;  // row -> service, count
        for (auto it = master.cbegin(); it != master.cend(); ++it) {
            const Master &m = it.value();
            db::exec(d, "INSERT INTO Services (code, name, tarefeh, mazad, Tcode, tfix) VALUES (:c, 'خدمت', :t, :m, 57, :f)",
                     {{"c", it.key()}, {"t", m.tariff}, {"m", m.surplus}, {"f", m.fixed ? 1 : 0}});
            if (const auto &x = m.exception)
                db::exec(d, "INSERT INTO raftar (BIMEHCODE, SERCODE, TAREFEH, TAFAVOT, darsad, bimar, SAZMAN, BIMPARDA) "
                            "VALUES (5, :c, :t, :m, :f, :b, :s, :p)",
                         {{"c", it.key()}, {"t", x->tariff}, {"m", x->surplus}, {"f", x->percent}, {"b", x->patient},
                          {"s", x->insurer}, {"p", x->paysSurplus ? 1 : 0}});
            // The tariff the event was entered with: 706's typed over the service's 300.
            const qint64 entered = it.key() == 706 ? 350 : m.tariff;
            for (int count : {1, 3}) {
                db::exec(d, "INSERT INTO d_Events (row, Rid, PID, Service, Snum, date_noskheh, tarefeh, ntarefeh, mazad, "
                            "sahmins, sahmp) VALUES (:r, 5001, 50, :s, :n, '02/03/10', :t, :t, :m, 1, 1)",
                         {{"r", row}, {"s", it.key()}, {"n", count}, {"t", entered}, {"m", m.surplus}});
                events.insert(row++, {it.key(), count});
            }
        }
        // The change, in the database and in what the test knows.
        if (!change.isEmpty()) db::exec(d, change);
        if (change.contains("tarefeh + 100"))
            for (Master &m : master) m.tariff += 100;
        if (change.contains("Deduct = 55")) period = 55;
        if (change.startsWith("INSERT INTO raftar")) {
            master[701].exception = Exception{0, 0, 25, 90, 0, false};
            master[702].exception = Exception{450, 0, 0, 150, 0, false};
            master[706].exception = Exception{0, 0, 40, 60, 0, true};
        }
        QCOMPARE(repricing::reprice(d, 5, std::nullopt, "02/03/01", "02/03/30").changed, int(events.size()));
        for (auto it = events.cbegin(); it != events.cend(); ++it) {
            const auto [service, count] = it.value();
            const QString what = QString(" service %1 count %2").arg(service).arg(count);
            QCOMPARE(event(it.key()) + what, repriced(master[service], period, count) + what);
        }
    }

    // The recorded events of a month whose service's tariff was raised since: the
    // event's old tariff, a tariff typed over at entry and the service's own surplus
    // give way to the master data.
    void storedTariffsGiveWay_data() {
        QTest::addColumn<QList<qint64>>("service");  // code, tariff, surplus, fixed
        QTest::addColumn<QList<qint64>>("stored");   // count, tarefeh, sahmins, sahmp
        QTest::addColumn<qint64>("now");             // the service's tariff at re-pricing
        QTest::addColumn<QString>("want");
        // 500 at 70 %: 350 and 150, twice.
        QTest::newRow("left as shown, tariff raised") << QList<qint64>{702, 400, 0, 0} << QList<qint64>{2, 400, 560, 240}
                                                      << qint64(500) << "500/500/700/300";
        // 300 at 70 %: 210 and 90, three times; the 350 typed at entry goes.
        QTest::newRow("typed over") << QList<qint64>{706, 300, 0, 0} << QList<qint64>{3, 350, 630, 1050} << qint64(300)
                                    << "300/300/630/270";
        // 200 at 70 %: 140 and 60; no exception, so no surplus.
        QTest::newRow("fixed with a surplus") << QList<qint64>{701, 150, 10, 1} << QList<qint64>{1, 150, 105, 55}
                                              << qint64(200) << "200/200/140/60";
    }
    void storedTariffsGiveWay() {
        QFETCH(QList<qint64>, service);
        QFETCH(QList<qint64>, stored);
        QFETCH(qint64, now);
        QFETCH(QString, want);
        db::exec(d, "INSERT INTO Services (code, name, tarefeh, mazad, tfix, Tcode) VALUES (:c, 'خدمت', :t, :m, :f, 57)",
                 {{"c", service[0]}, {"t", service[1]}, {"m", service[2]}, {"f", service[3]}});
        db::exec(d, "INSERT INTO d_Events (row, Rid, PID, Service, date_noskheh, Snum, tarefeh, ntarefeh, mazad, sahmins, "
                    "sahmp) VALUES (70, 101, 1, :s, '02/03/10', :n, :t, :t, :m, :i, :p)",
                 {{"s", service[0]}, {"n", stored[0]}, {"t", stored[1]}, {"m", service[2]}, {"i", stored[2]}, {"p", stored[3]}});
        db::exec(d, "UPDATE Services SET tarefeh = :t WHERE code = :c", {{"t", now}, {"c", service[0]}});
        QCOMPARE(repricing::reprice(d, 1, service[0], "02/03/01", "02/03/30").changed, 1);
        QCOMPARE(event(70), want);
    }

    void noEvents() {
        const auto r = repricing::reprice(d, 2, 2851, "02/03/01", "02/05/30");
        QCOMPARE(r.selected, 0);
        QCOMPARE(r.changed, 0);
    }
};

CLINIC_TEST_MAIN(TestRepricing)
#include "tst_repricing.moc"

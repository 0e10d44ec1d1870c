// The cash-box reports of one month on a large clinic: 1,000,000 payment rows over
// three years (about 28,000 a month) and 100,000 visit discounts. Each report must
// take under 0.5 s. Runs on SQLite (the rows are made with its text functions).
// Prints one line per report and exits 1 when one is too slow.
#include "core/database/db.h"
#include "core/reports/cashbox.h"
#include "testdb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    // Set before the TestDatabase below is made, so the choice is already in the environment when
    // the clinic is opened.
    qputenv("CLINIC_TEST_DB", "sqlite");
    TestDatabase tdb;
    const QSqlDatabase d = tdb.openClinic();
    // The recursive CTE yields i from 0 to %1 inclusive, so seq.arg(999999) makes exactly
    // 1,000,000 rows.
    const QString seq = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    // Folds every row onto 1080 days, three years of 360 days each.
    const QString day = QStringLiteral("(i % 1080)");
    // Builds "YY/MM/DD" from the day, zero-padding each part with substr('0' || x, -2): day 400
    // gives year 1 + 400/360 = 02, month 1 + 40/30 = 02, day 1 + 400 % 30 = 11, so "02/02/11".
    const QString date = QStringLiteral("substr('0' || (1 + %1 / 360), -2) || '/' || substr('0' || (1 + (%1 % 360) / 30), -2) "
                                        "|| '/' || substr('0' || (1 + %1 % 30), -2)")
                             .arg(day);
    QElapsedTimer fill;
    fill.start();
    // Operator 1 is the one every payment row below names in its opr column.
    db::exec(d, QStringLiteral("INSERT INTO opr (code, name, family, active) VALUES (1, 'a', 'b', 1)"));
    // Payment times take their hour from (i / 7) % 24 and their minute from i % 60; doc is i % 20
    // and code_service is 2897..2901. Every tenth row is a return: par_shodeh 0 and barghasht 500,
    // against 1000 and 0 for the rest.
    db::exec(d, seq.arg(999999) +
                    QStringLiteral("INSERT INTO d_pardakht (rid, pardate, PAR_TIME, doc, code_service, par_shodeh, "
                                   "barghasht, opr, c_kind) SELECT 100001 + i, %1, "
                                   "substr('0' || ((i / 7) % 24), -2) || ':' || substr('0' || (i % 60), -2), i % 20, "
                                   "2897 + i % 5, CASE WHEN i % 10 = 0 THEN 0 ELSE 1000 END, "
                                   "CASE WHEN i % 10 = 0 THEN 500 ELSE 0 END, 1, 1 FROM n")
                        .arg(date));
    // The day expression is swapped for (i * 10) % 1080, so discount days are multiples of ten: i
    // = 49 gives day 490, "02/05/11".
    db::exec(d, seq.arg(99999) +
                    QStringLiteral("INSERT INTO d_takhfifb (rid, manba, mablagh, Tdate, c_doc) "
                                   "SELECT 100001 + i, 1, 100, %1, i % 20 FROM n")
                        .arg(QString(date).replace(QStringLiteral("(i % 1080)"), QStringLiteral("((i * 10) % 1080)"))));
    // Gives SQLite's planner statistics on the freshly filled tables before anything is timed.
    db::exec(d, QStringLiteral("ANALYZE"));
    std::printf("filled in %lld ms\n", static_cast<long long>(fill.elapsed()));

    // The month 02/05 is days 480..509, about 926 payment rows a day. Month is the same month
    // narrowed to 08:00..18:00.
    const cashbox::Boxes month{QStringLiteral("02/05/01"), QStringLiteral("02/05/30"), QStringLiteral("08:00"),
                               QStringLiteral("18:00")};
    const cashbox::Boxes days{QStringLiteral("02/05/01"), QStringLiteral("02/05/30")};
    // Each report returns a row count to print beside its time. The discounts report returns 1
    // when its total is positive and 0 otherwise.
    const QList<std::pair<const char *, std::function<int()>>> reports{
        {"services, month with times", [&] { return cashbox::serviceLines(d, month).count(); }},
        {"services, month", [&] { return cashbox::serviceLines(d, days).count(); }},
        {"doctor 7, month", [&] { return cashbox::doctorServiceLines(d, days, QStringLiteral("7")).count(); }},
        {"every doctor, month", [&] { return cashbox::doctorServiceLines(d, month, QString()).count(); }},
        {"discounts, month", [&] { return int(cashbox::periodDiscounts(d, days, QString()).toLongLong() > 0); }},
        {"all doctors' statement, month", [&] { return cashbox::doctorStatement(d, days, QString()).count(); }},
        {"one doctor's statement, month", [&] { return cashbox::doctorStatement(d, days, QStringLiteral("7")).count(); }},
    };
    bool slow = false;
    // Each report is timed on a single call, with no warm-up run.
    for (const auto &[name, run] : reports) {
        QElapsedTimer t;
        t.start();
        const int rows = run();
        const qint64 ms = t.elapsed();
        std::printf("%-32s %6lld ms  %d rows\n", name, static_cast<long long>(ms), rows);
        // The limit is strict: a report taking exactly 500 ms counts as too slow.
        if (ms >= 500) slow = true;
    }
    return slow ? 1 : 0;
}

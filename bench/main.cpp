// The benchmark of a large clinic: generates the clinic once per database (kept
// between runs), then times each operation through the program's own code beside
// the plainest SQL that returns the same rows, and prints a table.
//
//   clinic_bench [--scale F] [--runs N] [--dir DIR] [--pg "host=… port=… user=…"] [--only TEXT]
//   clinic_bench --smoke            a tiny clinic, one run: it runs and prints its table
//
// The start-up is timed in child processes: clinic_bench --startup FOLDER starts the
// program's shell on the "ci.cnf" in FOLDER up to the login form and prints the time.

#include "bench/generate.h"
#include "bench/operations.h"

#include "core/database/db.h"
#include "core/database/schema.h"
#include "forms/shell/modal.h"
#include "forms/shell/startup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

// Progress goes to stderr and is flushed at once, so it never mixes with the table on stdout.
void say(const QString &text) {
    std::fprintf(stderr, "%s\n", qPrintable(text));
    std::fflush(stderr);
}

// Works on a sorted copy. An even count averages the two middle values: {3,1,2,4} gives 2.5. An
// empty list gives -1, which the table shows as "-".
double median(QList<double> v) {
    if (v.isEmpty()) return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Milliseconds of one call, median of runs after one warm-up call. Writing
// operations run in a transaction that is rolled back.
double timeIt(const QSqlDatabase &db, bool writes, int runs, const std::function<void()> &call) {
    QList<double> ms;
    for (int i = 0; i <= runs; ++i) {
        // The transaction begins before the timer starts, and is rolled back when the loop body
        // ends, after the time is read. Neither step is counted.
        std::optional<db::Transaction> tx;
        if (writes) tx.emplace(db);
        QElapsedTimer t;
        t.start();
        call();
        const double elapsed = t.nsecsElapsed() / 1e6;
        // Run 0 is the warm-up and is dropped, so runs = 9 makes 10 calls and takes the median of
        // 9.
        if (i > 0) ms.append(elapsed);
    }
    return median(ms);
}

int startupChild(const QString &folder) {
    // startUp looks for ci.cnf in this folder, so it becomes the working directory.
    QDir::setCurrent(folder);
    // A question the start-up asks (there should be none on a clinic with users) is declined.
    modal::setHandler([](QDialog &) { return 0; });
    QElapsedTimer t;
    t.start();
    startUp();
    QWidget *login = nullptr;
    // The login form is recognised as a visible top-level widget named "Tpass". The event loop is
    // never entered, so the time ends once startUp has returned.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Tpass") && w->isVisible()) login = w;
    const double ms = t.nsecsElapsed() / 1e6;
    // Prints "ok 123.45" or "no-login 123.45". The parent reads the second word, and the exit code
    // is 1 when no login form was found.
    std::printf("%s %.2f\n", login ? "ok" : "no-login", ms);
    return login ? 0 : 1;
}

// Each run is a fresh process on the offscreen platform, allowed up to 120 s. The first run is
// dropped as a warm-up, and any failed run abandons the measurement with -1.
double timeStartup(const QString &self, const QString &folder, int runs) {
    QList<double> ms;
    for (int i = 0; i <= runs; ++i) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(self, {QStringLiteral("--startup"), folder});
        p.waitForFinished(120000);
        const QStringList out = QString::fromLocal8Bit(p.readAllStandardOutput()).split(QLatin1Char(' '));
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || out.size() < 2) {
            say(QStringLiteral("start-up did not reach the login form: ") + QString::fromLocal8Bit(p.readAllStandardError()));
            return -1;
        }
        if (i > 0) ms.append(out[1].toDouble());
    }
    return median(ms);
}

// -1 marks a value that was not measured; the table prints it as "-".
struct Result {
    double own = -1, floor = -1;
    qint64 rows = -1, floorRows = -1;
};

struct Clinic {
    QString label;
    QSqlDatabase db;
    // The folder holding the ci.cnf that the start-up child opens.
    QString cnfFolder;
};

// Turns "host=a port=5432 user=b" into a map. Words without '=', or starting with it, are dropped,
// and values cannot hold spaces.
QMap<QString, QString> pgSettings(const QString &text) {
    QMap<QString, QString> m;
    for (const QString &part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq > 0) m.insert(part.left(eq), part.mid(eq + 1));
    }
    return m;
}

void prepare(Clinic &c, const bench::Size &size) {
    if (bench::generated(c.db, size)) {
        say(c.label + QStringLiteral(": the generated clinic is there"));
        // On reuse, the schema is still ensured and topUp adds any missing discounts and
        // operators.
        schema::ensure(c.db);
        bench::topUp(c.db);
        return;
    }
    QElapsedTimer t;
    t.start();
    say(c.label + QStringLiteral(": generating …"));
    bench::generate(c.db, size, [&](const QString &step) { say(QStringLiteral("  %1 (%2 s)").arg(step).arg(t.elapsed() / 1000.0, 0, 'f', 1)); });
    say(c.label + QStringLiteral(": generated in %1 s").arg(t.elapsed() / 1000.0, 0, 'f', 1));
}

}  // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Returns the argument after name, or fallback when name is absent or is the last argument.
    auto option = [&](const QString &name, const QString &fallback = QString()) {
        const int i = int(args.indexOf(name));
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
    };
    // Child mode runs nothing else.
    if (args.contains(QStringLiteral("--startup"))) return startupChild(option(QStringLiteral("--startup")));

    const bool smoke = args.contains(QStringLiteral("--smoke"));
    // Smoke makes 100 patients and one run. A --scale that does not parse reads as 0, which gives
    // one row of each kind, 2 doctors and 7 services.
    const double scale = smoke ? 0.0005 : option(QStringLiteral("--scale"), QStringLiteral("1")).toDouble();
    const int runs = smoke ? 1 : option(QStringLiteral("--runs"), QStringLiteral("9")).toInt();
    const bench::Size size = bench::Size::scaled(scale);
    QString dir = option(QStringLiteral("--dir"));
    // The temporary directory is removed when main returns, so a run without --dir generates its
    // clinic afresh.
    std::unique_ptr<QTemporaryDir> tmp;
    if (dir.isEmpty()) {
        tmp = std::make_unique<QTemporaryDir>();
        dir = tmp->path();
    }
    const QString pg = option(QStringLiteral("--pg"), qEnvironmentVariable("CLINIC_TEST_PG"));
    // Named by its shape: a clinic of another shape is generated afresh, not reused.
    const QString name = QStringLiteral("bench%1s%2").arg(qint64(size.events)).arg(size.services);

    QList<Clinic> clinics;
    try {
        const QString sqliteFolder = QDir(dir).filePath(QStringLiteral("sqlite"));
        QDir().mkpath(sqliteFolder);
        {
            QFile cnf(QDir(sqliteFolder).filePath(QStringLiteral("ci.cnf")));
            // The cnf lets the start-up child reach this clinic from its folder.
            if (cnf.open(QIODevice::WriteOnly)) cnf.write(QStringLiteral("0----%1*").arg(name).toUtf8());
        }
        db::ConnectionParams sp;
        sp.sqliteFile = QDir(sqliteFolder).filePath(name + QStringLiteral(".db"));
        clinics.append({QStringLiteral("SQLite"), db::open(sp, QStringLiteral("bench_sqlite")), sqliteFolder});

        if (!pg.isEmpty()) {
            const auto s = pgSettings(pg);
            db::ConnectionParams pp;
            pp.host = s.value(QStringLiteral("host"));
            pp.port = s.value(QStringLiteral("port")).toInt();
            pp.user = s.value(QStringLiteral("user"));
            // The named database may not exist yet, so the first connection goes to "postgres" to
            // create it. CREATE DATABASE takes no bound name, so the name passes through
            // db::checkedIdentifier before it enters the text.
            pp.database = QStringLiteral("postgres");
            {
                QSqlDatabase admin = db::open(pp, QStringLiteral("bench_admin"));
                if (!db::scalar(admin, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :n"), {{QStringLiteral("n"), name}}).isValid())
                    db::exec(admin, QStringLiteral("CREATE DATABASE %1").arg(db::checkedIdentifier(name)));
            }
            pp.database = name;
            const QString pgFolder = QDir(dir).filePath(QStringLiteral("pg"));
            QDir().mkpath(pgFolder);
            QFile cnf(QDir(pgFolder).filePath(QStringLiteral("ci.cnf")));
            // A missing port reads as 0, and the server is then the bare host.
            const QString server = pp.port ? QStringLiteral("%1:%2").arg(pp.host).arg(pp.port) : pp.host;
            if (cnf.open(QIODevice::WriteOnly)) cnf.write(QStringLiteral("1-%1-%2--%3*").arg(server, pp.user, name).toUtf8());
            clinics.append({QStringLiteral("PostgreSQL"), db::open(pp, QStringLiteral("bench_pg")), pgFolder});
        } else {
            say(QStringLiteral("no PostgreSQL named (--pg or CLINIC_TEST_PG): SQLite only"));
        }
        // prepare can throw db::Error; the catch below then ends the program with 1.
        for (Clinic &c : clinics) prepare(c, size);
    } catch (const db::Error &e) {
        say(QStringLiteral("cannot prepare the clinic: ") + QString::fromUtf8(e.what()));
        return 1;
    }

    QList<bench::Operation> ops = bench::operations();
    // --only TEXT: the operations whose name holds TEXT.
    if (const QString only = option(QStringLiteral("--only")); !only.isEmpty())
        ops.removeIf([&](const bench::Operation &op) { return !op.name.contains(only, Qt::CaseInsensitive); });
    // Indexed [operation][clinic], and every value starts at -1.
    QList<QList<Result>> results(ops.size(), QList<Result>(clinics.size()));
    bool failed = false;
    for (int c = 0; c < clinics.size(); ++c) {
        // Inputs come from each clinic's own rows.
        const bench::Facts facts = bench::facts(clinics[c].db);
        for (int i = 0; i < ops.size(); ++i) {
            const bench::Operation &op = ops[i];
            Result &r = results[i][c];
            // A non-empty notBuilt leaves the results at -1; that text is printed in the table
            // instead.
            if (!op.notBuilt.isEmpty()) continue;
            try {
                // A measured operation times itself and returns milliseconds. It runs runs + 1
                // times with the first dropped, and writes its row count through the pointer.
                if (op.measured) {
                    QList<double> ms;
                    for (int run = 0; run <= runs; ++run) {
                        const double one = op.measured(clinics[c].db, facts, &r.rows);
                        if (run > 0) ms.append(one);
                    }
                    r.own = median(ms);
                    continue;
                }
                // An operation with neither measured nor run times the start-up. Each run is a
                // process, so the count is clamped to 1..5: 9 runs become 5.
                if (!op.run) {
                    r.own = timeStartup(app.applicationFilePath(), clinics[c].cnfFolder, std::max(1, std::min(runs, 5)));
                    failed |= r.own < 0;
                    continue;
                }
                // The rows kept are those of the last call. The floor query never runs inside a
                // transaction.
                r.own = timeIt(clinics[c].db, op.writes, runs, [&] { r.rows = op.run(clinics[c].db, facts); });
                if (op.floor) r.floor = timeIt(clinics[c].db, false, runs, [&] { r.floorRows = op.floor(clinics[c].db, facts); });
            } catch (const std::exception &e) {
                say(QStringLiteral("%1 on %2 failed: %3").arg(op.name, clinics[c].label, QString::fromUtf8(e.what())));
                failed = true;
            }
        }
    }

    // The table.
    auto ms = [](double v) { return v < 0 ? QStringLiteral("-") : QString::number(v, 'f', v < 10 ? 2 : 1); };
    std::printf("clinic: %lld patients, %lld visits, %lld events, %lld payments, %lld appointments; median of %d runs\n",
                size.patients, size.visits, size.events, size.payments, size.appointments, runs);
    std::printf("| operation | result | SQLite ms | PostgreSQL ms | floor ms (SQLite / PostgreSQL) | ratio | target ms | holds |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (int i = 0; i < ops.size(); ++i) {
        const bench::Operation &op = ops[i];
        if (!op.notBuilt.isEmpty()) {
            std::printf("| %s | | %s | | | | %s | |\n", qPrintable(op.name), qPrintable(op.notBuilt), qPrintable(ms(op.targetMs)));
            continue;
        }
        QStringList own, floor, ratio;
        bool holds = true;
        for (int c = 0; c < clinics.size(); ++c) {
            const Result &r = results[i][c];
            own << ms(r.own);
            floor << ms(r.floor);
            // own divided by floor per clinic: 12 ms over 4 ms gives "3.0".
            ratio << (r.floor > 0 && r.own >= 0 ? QString::number(r.own / r.floor, 'f', 1) : QStringLiteral("-"));
            // Holds only when every clinic has a result within the target.
            holds &= r.own >= 0 && r.own <= op.targetMs;
        }
        // With SQLite alone, the PostgreSQL column is filled with "-" so that own[1] exists.
        if (clinics.size() < 2) own << QStringLiteral("-");
        // The result column shows the first clinic's (SQLite's) row count.
        const qint64 rows = results[i].isEmpty() ? -1 : results[i][0].rows;
        std::printf("| %s | %s | %s | %s | %s | %s | %s | %s |\n", qPrintable(op.name),
                    rows < 0 ? "" : qPrintable(QString::number(rows)), qPrintable(own[0]), qPrintable(own[1]),
                    qPrintable(floor.join(QStringLiteral(" / "))), qPrintable(ratio.join(QStringLiteral(" / "))),
                    qPrintable(ms(op.targetMs)), holds ? "yes" : "no");
    }
    std::fflush(stdout);
    for (Clinic &c : clinics) c.db.close();
    // A failed operation or start-up sets the exit code to 1; a missed target does not.
    return failed ? 1 : 0;
}

// A number taken under a lock that a row already holds (rows of an older database,
// rows brought in by hand with numbers of their own) is passed over: the save takes
// the first free number, and the counter moves to it.
#include "core/cashier/slips.h"
#include "core/database/db.h"
#include "core/database/readwatch.h"
#include "core/database/schema.h"
#include "core/database/schema_model.h"
#include "core/reception/admission.h"
#include "core/treatment/events.h"
#include "clinictest.h"
#include "testdb.h"
#include "testmain.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace {

admission::Admission newPatient() {
    admission::Admission a;
    a.patient = {{"name", "علي"}, {"family", "رضايي"}};
    a.reg = {{"FROM_DATE", "03/05/07"}, {"L_DATE", "03/05/07"}, {"INS_CODE", 0}};
    a.visit = {{"FROM_DATE", "03/05/07"}, {"L_date", "03/05/07"}};
    return a;
}

events::Entry prescriptionPage(const QString &page) {
    events::Entry e;
    e.rid2 = 501;
    e.pid = 5;
    e.group = "57";
    e.service = "101";
    e.pageNo = page;
    e.treatmentDate = e.registrationDate = e.prescriptionDate = e.printDate = "03/02/12";
    e.count = "1";
    e.tariff = "150";
    e.doctor = "7";
    e.operatorCode = 1;
    return e;
}

// The first columns of the indexes of table as the database has them, in lower case;
// an identity (the table's key) counts as indexed.
QStringList indexedColumns(const QSqlDatabase &d, const QString &table) {
    QStringList out;
    if (db::dialectOf(d) == db::Dialect::Postgres) {
        QSqlQuery q = db::exec(d,
                               "SELECT a.attname FROM pg_index i JOIN pg_class c ON c.oid = i.indrelid "
                               "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum = i.indkey[0] "
                               "WHERE c.relname = :t AND c.relnamespace = CAST(current_schema() AS regnamespace)",
                               {{"t", table.toLower()}});
        while (q.next()) out << q.value(0).toString().toLower();
        return out;
    }
    QStringList indexes;
    QSqlQuery list = db::exec(d, QString("PRAGMA index_list(%1)").arg(table));
    while (list.next()) indexes << list.value(1).toString();
    for (const QString &ix : indexes) {
        QSqlQuery info = db::exec(d, QString("PRAGMA index_info(%1)").arg(ix));
        if (info.next() && info.value(0).toInt() == 0) out << info.value(2).toString().toLower();
    }
    QSqlQuery columns = db::exec(d, QString("PRAGMA table_info(%1)").arg(table));
    while (columns.next())
        if (columns.value(5).toInt() == 1) out << columns.value(1).toString().toLower();  // the rowid key
    return out;
}

// A statement as PostgreSQL's EXPLAIN takes it: its bound numbers written in.
QString withValues(QString sql, const QVariantMap &params) {
    QStringList names = params.keys();
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &n : names) sql.replace(":" + n, QString::number(params.value(n).toLongLong()));
    return sql;
}

}  // namespace

class TestHeldNumbers : public ClinicTest {
    Q_OBJECT

    qint64 value(const QString &sql) { return db::scalar(d, sql).toLongLong(); }

private slots:
    void init() { openClinic(); }
    void cleanup() { closeClinic(); }

    // Rows brought in hold the next numbers of each counter and identity (their own
    // identities included); two saves in a row take the first free numbers after them
    // (an identity: after the highest a row holds, as SQLite gives them).
    void savesPassOverHeldNumbers_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("held");       // the rows brought in
        QTest::addColumn<QList<qint64>>("expected");  // the numbers of two saves
        QTest::addColumn<QString>("counter");         // the counter, or empty
        QTest::addColumn<qint64>("counterAfter");     // its value after the saves
        QTest::newRow("file number")
            << "file"
            << QStringList{"INSERT INTO bimar (row, pid_s, name) VALUES (1, 1, 'a'), (2, 2, 'b'), (4, 5, 'c')",
                           "INSERT INTO d_register (row, RID, RID2, PID) VALUES (1, 3, 301, 3)",
                           "INSERT INTO register (row, RID, PID) VALUES (1, 4, 4), (2, 7, 7)"}
            << QList<qint64>{6, 8} << "SELECT tserial FROM ts_s" << qint64(8);
        QTest::newRow("visit ordinal")
            << "visit"
            << QStringList{"INSERT INTO bimar (pid_s, name, Paznum) VALUES (5, 'a', 1)",
                           "INSERT INTO d_register (row, RID, RID2, PID) VALUES (1, 5, 501, 5), (2, 5, 502, 5), (3, 5, 503, 5)",
                           "INSERT INTO register (row, RID, PID) VALUES (1, 5, 5), (2, 5, 5)"}
            << QList<qint64>{504, 505} << "SELECT Paznum FROM bimar WHERE pid_s = 5" << qint64(5);
        QTest::newRow("internal file number")
            << "internal"
            << QStringList{"UPDATE ts_s SET tserial_temp = 10",
                           "INSERT INTO d_register (RID, RID2, PID, Rid_Temp) VALUES "
                           "(5, 501, 5, NULL), (6, 601, 6, NULL), (7, 701, 7, 11), (8, 801, 8, 12), (9, 901, 9, 14)"}
            << QList<qint64>{13, 15} << "SELECT tserial_temp FROM ts_s" << qint64(15);
        QTest::newRow("prescription number")
            << "prescription"
            << QStringList{"UPDATE d_tanzimat SET radif_bimeh = 4",
                           "INSERT INTO register (RID, PID, L_DATE, FROM_DATE, bimar_kind, TARKHIS) VALUES (5, 5, '03/02/10', '03/02/10', 1, 0)",
                           "INSERT INTO d_register (RID, RID2, PID, L_date) VALUES (5, 501, 5, '03/02/10')",
                           "INSERT INTO Services (code, name, tarefeh, Tcode, tfix, active) VALUES (101, 'ترميم', 150, 57, 1, 1)",
                           "INSERT INTO doctors (code, name, active) VALUES (7, 'دكتر احمدي', 1)",
                           "INSERT INTO d_Events (row, Rid, PID, PageNo, radif) VALUES "
                           "(1, 601, 6, '01', 5), (2, 601, 6, '02', 6), (3, 601, 6, '03', 8)"}
            << QList<qint64>{7, 9} << "SELECT radif_bimeh FROM d_tanzimat" << qint64(9);
        // Numbers held by rows of other tables, whatever else the row says.
        QTest::newRow("file held by a payment of its first visit")
            << "file"
            << QStringList{"INSERT INTO d_pardakht (row, rid, par_shodeh) VALUES (1, 101, 500000), (2, 205, 7)"}
            << QList<qint64>{3, 4} << "SELECT tserial FROM ts_s" << qint64(4);
        QTest::newRow("file held by events")
            << "file" << QStringList{"INSERT INTO d_Events (row, PID, Service) VALUES (1, 1, 101), (2, 3, 101)"}
            << QList<qint64>{2, 4} << "SELECT tserial FROM ts_s" << qint64(4);
        QTest::newRow("file held by a visit row under file 0")
            << "file" << QStringList{"INSERT INTO d_register (row, RID, RID2, PID) VALUES (1, 0, 101, 0), (2, 0, 299, 0)"}
            << QList<qint64>{3, 4} << "SELECT tserial FROM ts_s" << qint64(4);
        QTest::newRow("visit held by a payment and an appointment")
            << "visit"
            << QStringList{"INSERT INTO bimar (pid_s, name, Paznum) VALUES (5, 'a', 1)",
                           "INSERT INTO d_register (row, RID, RID2, PID) VALUES (1, 5, 501, 5)",
                           "INSERT INTO register (row, RID, PID) VALUES (1, 5, 5)",
                           "INSERT INTO d_pardakht (row, rid, par_shodeh) VALUES (1, 502, 500000)",
                           "INSERT INTO d_nobat (row, rid) VALUES (1, 504)"}
            << QList<qint64>{503, 505} << "SELECT Paznum FROM bimar WHERE pid_s = 5" << qint64(5);
        QTest::newRow("receipt held by a refund and a slip")
            << "receipt"
            << QStringList{"INSERT INTO d_pardakht (row, rid, barghasht, sh_fish_bar) VALUES (1, 101, 5, 2)",
                           "INSERT INTO cash_fish_par (row, rid, radif) VALUES (50, 1, 3)"}
            << QList<qint64>{4, 5} << "" << qint64(0);
        QTest::newRow("slip held by refund slips")
            << "slip"
            << QStringList{"INSERT INTO cash_fish_par (row, rid, radif, bargasht) VALUES (1, 1, 9, 2)",
                           "INSERT INTO d_pardakht (row, rid, sh_fish_bar) VALUES (7, 101, 3)"}
            << QList<qint64>{4, 5} << "" << qint64(0);
        QTest::newRow("event held by a payment, a remark and a laboratory order")
            << "event"
            << QStringList{"INSERT INTO register (RID, PID, L_DATE, FROM_DATE, bimar_kind, TARKHIS) VALUES (5, 5, '03/02/10', '03/02/10', 1, 0)",
                           "INSERT INTO d_register (RID, RID2, PID, L_date) VALUES (5, 501, 5, '03/02/10')",
                           "INSERT INTO Services (code, name, tarefeh, Tcode, tfix, active) VALUES (101, 'ترميم', 150, 57, 1, 1)",
                           "INSERT INTO doctors (code, name, active) VALUES (7, 'دكتر احمدي', 1)",
                           "INSERT INTO d_pardakht (row, rid, row_event) VALUES (1, 501, 1)",
                           "INSERT INTO d_tozih_event (row, rid, row_event) VALUES (1, 501, 2)",
                           "INSERT INTO d_lab (code, rid, row_event) VALUES (1, 501, 3)"}
            << QList<qint64>{4, 5} << "" << qint64(0);
        QTest::newRow("receipt number")
            << "receipt" << QStringList{"INSERT INTO d_pardakht (row, rid, par_shodeh) VALUES (1, 101, 5), (2, 101, 5), (3, 101, 5)"}
            << QList<qint64>{4, 5} << "" << qint64(0);
        QTest::newRow("slip number")
            << "slip" << QStringList{"INSERT INTO cash_fish_par (row, rid, radif) VALUES (1, 1, 1), (2, 1, 2), (3, 1, 3)"}
            << QList<qint64>{4, 5} << "" << qint64(0);
    }
    void savesPassOverHeldNumbers() {
        QFETCH(QString, number);
        QFETCH(QStringList, held);
        QFETCH(QList<qint64>, expected);
        QFETCH(QString, counter);
        QFETCH(qint64, counterAfter);
        for (const QString &sql : held) db::exec(d, sql);
        QList<qint64> got;
        for (int i = 0; i < 2; ++i) try {
            if (number == "file") {
                got << admission::SaveAdmission(d, admission::Mode::New, newPatient(), 0, 0, "03/05/07", "10:30").pid;
            } else if (number == "visit") {
                got << admission::SaveAdmission(d, admission::Mode::Renew, newPatient(), 5, 0, "03/05/07", "10:30").rid2;
            } else if (number == "internal") {
                got << admission::giveInternalNumber(d, i == 0 ? 501 : 601).value_or(-1);
            } else if (number == "prescription") {
                got << events::saveEvent(d, prescriptionPage(i == 0 ? "05" : "06"), 0, "03/02/12", "10:30").prescriptionNo;
            } else if (number == "event") {
                got << events::saveEvent(d, prescriptionPage(i == 0 ? "05" : "06"), 0, "03/02/12", "10:30").row;
            } else if (number == "receipt") {
                got << db::inTransaction(d, [&] { return cashslip::insertRow(d, "d_pardakht", {{"rid", 101}, {"par_shodeh", 7}}); });
            } else {
                got << db::inTransaction(d, [&] {
                    return cashslip::send(d, 1, 10 + i, cashslip::amountColumns(7, true, "03/05/07", "10:30", 1), {});
                });
            }
        } catch (const std::exception &e) {
            QFAIL(qPrintable(QStringLiteral("save %1 refused: %2").arg(i + 1).arg(QString::fromUtf8(e.what()))));
        }
        QCOMPARE(got, expected);
        if (!counter.isEmpty()) QCOMPARE(value(counter), counterAfter);
    }

    // Every column of the schema description that may hold a number a counter gives
    // (its name says a file or visit number, a receipt, slip, event or prescription
    // number; an identity; a number column of a one-row table) is declared as holding
    // a counter's numbers, or as a counter, or listed as holding none with the reason:
    // a new such column is not forgotten by the counters.
    void everyNumberColumnIsDeclared_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        static const QRegularExpression named(QStringLiteral("^(rid\\w*|pid\\w*|row_event|radif\\w*|sh_fish\\w*|bargasht\\w*)$"),
                                              QRegularExpression::CaseInsensitiveOption);
        QStringList oneRow;
        for (const schema::Seed &seed : schema::seeds())
            if (seed.keyColumn.isEmpty()) oneRow << seed.table.toLower();
        QVERIFY(oneRow.contains("ts_s"));
        int found = 0;
        for (const schema::Table &t : schema::tables())
            for (const schema::Column &c : t.columns)
                if (named.match(c.name).hasMatch() || c.kind == schema::Kind::Identity ||
                    (oneRow.contains(t.name.toLower()) && c.kind == schema::Kind::BigInt)) {
                    QTest::newRow(qPrintable(t.name + "." + c.name)) << t.name << c.name;
                    ++found;
                }
        QVERIFY(found > 40);
    }
    void everyNumberColumnIsDeclared() {
        QFETCH(QString, table);
        QFETCH(QString, column);
        auto same = [&](const QString &t, const QString &c) {
            return t.compare(table, Qt::CaseInsensitive) == 0 && c.compare(column, Qt::CaseInsensitive) == 0;
        };
        QStringList holds;
        for (const schema::HeldNumbers &h : schema::heldNumbers()) {
            if (same(h.table, h.column)) holds << h.name + " (its counter)";
            for (const db::HeldBy &b : h.heldBy)
                if (same(b.table, b.column)) holds << h.name;
        }
        QStringList reasons;
        for (const schema::NotHeldNumber &n : schema::notHeldNumbers())
            if (same(n.table, n.column)) reasons << n.reason;
        QVERIFY2(!holds.isEmpty() || !reasons.isEmpty(),
                 "neither declared as holding a counter's numbers nor listed as holding none");
        QVERIFY2(holds.isEmpty() || reasons.isEmpty(), qPrintable("declared as holding " + holds.join(", ") +
                                                                  " and listed as holding none: " + reasons.join("; ")));
        QVERIFY(reasons.size() <= 1);
    }

    // A number is looked up under its counter's lock in every column holding its
    // numbers: each has an index in the database, on a new one and on an older one
    // that lacks them (the schema makes them at the next start).
    void everyHeldColumnHasAnIndex_data() {
        QTest::addColumn<bool>("older");
        QTest::newRow("new database") << false;
        QTest::newRow("older database without the indexes") << true;
    }
    void everyHeldColumnHasAnIndex() {
        QFETCH(bool, older);
        if (older) {
            QStringList dropped;
            for (const schema::Table &t : schema::tables())
                for (const schema::Index &ix : t.indexes)
                    for (const schema::HeldNumbers &h : schema::heldNumbers())
                        for (const db::HeldBy &b : h.heldBy)
                            if (b.table.compare(t.name, Qt::CaseInsensitive) == 0 &&
                                b.column.compare(ix.columns.first(), Qt::CaseInsensitive) == 0 && !dropped.contains(ix.name))
                                dropped << ix.name;
            for (const QString &ix : dropped) db::exec(d, "DROP INDEX " + ix);
            QVERIFY(dropped.size() > 10);
            schema::ensure(d);
        }
        QStringList missing;
        for (const schema::HeldNumbers &h : schema::heldNumbers())
            for (const db::HeldBy &b : h.heldBy)
                if (!indexedColumns(d, b.table).contains(b.column.toLower()))
                    missing << h.name + ": " + b.table + "." + b.column;
        missing.removeDuplicates();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    }

    // The look-ups themselves read those indexes: no statement a number's look-up runs
    // reads the whole of a table holding the numbers (a column wrapped in a function or
    // compared with a value of another type would), every column holding the number
    // looked at so that each column's own look-up runs.
    void heldNumberLookupsReadIndexes_data() {
        QTest::addColumn<QString>("counter");
        for (const schema::HeldNumbers &h : schema::heldNumbers()) QTest::newRow(qPrintable(h.name)) << h.name;
    }
    void heldNumberLookupsReadIndexes() {
        QFETCH(QString, counter);
        const schema::HeldNumbers &h = schema::heldNumbersNamed(counter);
        const bool pg = db::dialectOf(d) == db::Dialect::Postgres;
        const qint64 n = 7;
        QSet<QString> tables;
        for (const db::HeldBy &b : h.heldBy) {
            db::exec(d, QString("INSERT INTO %1 (%2) VALUES (:v)").arg(b.table, b.column), {{"v", n * b.per}});
            tables.insert(b.table.toLower());
        }
        QList<QPair<QString, QVariantMap>> run;
        db::watchStatements([&](const QSqlDatabase &, const QString &sql, const QVariantMap &params) { run.append({sql, params}); });
        const qint64 free = db::firstFreeNumber(d, h.heldBy, n);
        db::watchStatements({});
        QVERIFY(free > n);  // a row added with its own identity may hold the next one too
        QVERIFY(run.size() > h.heldBy.size());
        if (pg) db::exec(d, "SET enable_seqscan = off");  // tiny tables: a scan would be cheapest
        QStringList scans;
        for (const auto &[sql, params] : run) {
            QSqlQuery plan = pg ? db::exec(d, "EXPLAIN " + withValues(sql, params))
                                : db::exec(d, "EXPLAIN QUERY PLAN " + sql, params);
            while (plan.next()) {
                const QString line = plan.value(pg ? 0 : 3).toString();
                // PostgreSQL names the table; SQLite names the alias, and every table a
                // look-up reads holds the numbers.
                static const QRegularExpression pgScan("Seq Scan on (\\w+)"), sqliteScan("^SCAN (?!CONSTANT ROW)");
                const QRegularExpressionMatch m = (pg ? pgScan : sqliteScan).match(line.trimmed());
                if (m.hasMatch() && (!pg || tables.contains(m.captured(1).toLower()))) scans << line.trimmed() + "  in  " + sql;
            }
        }
        if (pg) db::exec(d, "SET enable_seqscan = on");
        QVERIFY2(scans.isEmpty(), qPrintable(scans.join('\n')));
    }

    // The declaration itself: names once each; an identity counter is held by its own
    // column; a counter's numbers are held somewhere.
    void declarationIsWhole() {
        QSet<QString> names;
        for (const schema::HeldNumbers &h : schema::heldNumbers()) {
            QVERIFY2(!names.contains(h.name), qPrintable(h.name));
            names.insert(h.name);
            QVERIFY2(!h.heldBy.isEmpty(), qPrintable(h.name));
            const schema::Column *counter = schema::table(h.table)->column(h.column);
            if (counter->kind == schema::Kind::Identity)
                QVERIFY2(std::any_of(h.heldBy.cbegin(), h.heldBy.cend(),
                                     [&](const db::HeldBy &b) { return b.table == h.table && b.column == h.column && b.per == 1; }),
                         qPrintable(h.name));
        }
        for (const char *n : {"file", "visit", "internal", "prescription", "receipt", "slip", "event"})
            QVERIFY2(names.contains(n), n);
        QVERIFY_THROWS_EXCEPTION(db::Error, db::nextCounter(d, "ts_s", "name"));
    }
};

CLINIC_TEST_MAIN(TestHeldNumbers)
#include "tst_heldnumbers.moc"

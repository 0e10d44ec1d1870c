/*
 * Checks that schema::ensure builds the clinic database from nothing, leaves an up-to-date one as
 * it is, and brings older ones up to the described schema without losing their rows. The older
 * cases are missing columns, other letter case, narrower types, older views and repeated keys.
 * init gives each test its own TestDatabase and a connection named schema_test, and cleanup tears
 * both down, so no test sees another's data. Most tests call schema::ensure first and then read
 * back through the db helpers, while those that mimic an older database create its tables before
 * the first call. Tests that rely on SQLite or PostgreSQL behaviour skip on the other dialect.
 */
#include "core/database/db.h"
#include "core/database/schema.h"
#include "core/database/schema_model.h"
#include "testdb.h"
#include "testmain.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QMutex>
#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <charconv>
#include <memory>

namespace {

// Every table and view the clinic program reads or writes, by the names the program uses.
const QStringList kTables = {
    "bimar", "register", "d_register", "d_savabegh_reg", "d_tosieh", "d_tasvir", "d_Events", "d_tozih_event",
    "d_lab", "d_pardakht", "cash_fish_par", "d_takhfifb", "d_cash_day", "d_sandogh", "d_nobat", "d_time_nobat",
    "lab_tarikh", "sub_g", "g_letter", "b_emza", "b_ronevesht", "code_v", "code_v_f", "letter", "Services",
    "Tservices", "tbl_HelpType", "OrgGroup", "organs_m", "organs_s", "raftar", "doctors", "takhfif", "Takhfifm",
    "d_place", "PLACE_TYPE", "d_organs", "bank", "d_ekhtar", "d_savabegh_pezeshki", "d_tozih", "madrak", "d_job",
    "d_semat", "d_radioghafy", "d_laseh", "d_orjance", "d_kind_lab", "d_gehat_lab", "d_lab_company", "estekhdam",
    "d_kasr", "d_elat_moraje", "d_kind_par", "shift", "mahal", "BIMEH_type", "b_gh_mahsool", "d_tanzimat", "ts_s",
    "d_opr", "opr", "d_kasr_doc", "list_koli"};

// Each name here is checked with db::hasTable, which the tests use for views as well as tables,
// and each view is also queried on an empty schema and after widening.
const QStringList kViews = {
    "vEventsDent", "dent_bimar_reg_v", "dent_event_v", "dent_searchb_v", "dent_savabegh_v", "dent_v_tosieh",
    "dent_lab", "vlab_organ", "vcash_fish_par", "person_view", "nameh_view", "dent_v_tot_rep",
    "dent_v_karkerd_doctors", "dent_kasr", "dent_event_per_kase", "dent_par_ser", "dent_bim_reg_main",
    "dent_dar_doc", "dent_takh_doc"};

// Runs a query expected to give one value and returns it as a 64-bit integer, used both for
// COUNT(*) and for reading one stored number such as tserial. A NULL result reads as 0, as
// QVariant::toLongLong gives 0 for it.
qint64 count(const QSqlDatabase &d, const QString &sql, const QVariantMap &p = {}) {
    return db::scalar(d, sql, p).toLongLong();
}

// Everything the catalogue holds, to compare two runs.
QStringList catalogue(const QSqlDatabase &d) {
    // Each entry is one string, so two catalogues compare with plain list equality. Names are
    // lower-cased, so a change only in letter case is not counted as a difference.
    QStringList out;
    for (const QString &t : d.tables(QSql::Tables)) {
        const QSqlRecord r = d.record(t);
        QStringList cols;
        // Columns keep their record order, so a column added or moved shows as a changed entry for
        // its table, e.g. bimar:pid_s,name.
        for (int i = 0; i < r.count(); ++i) cols << r.fieldName(i).toLower();
        out << t.toLower() + ":" + cols.join(',');
    }
    for (const QString &v : d.tables(QSql::Views)) out << "view:" + v.toLower();
    // The index list comes from the dialect's own catalogue: pg_indexes limited to the current
    // schema on PostgreSQL, sqlite_master on SQLite. Each name gets an index: prefix so it cannot
    // match a table entry.
    const QString ix = db::dialectOf(d) == db::Dialect::Postgres
                           ? "SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()"
                           : "SELECT name FROM sqlite_master WHERE type = 'index'";
    QSqlQuery q = db::exec(d, ix);
    while (q.next()) out << "index:" + q.value(0).toString().toLower();
    // Sorted so the order in which the driver lists tables and indexes does not matter.
    out.sort();
    return out;
}

}  // namespace

// Each private slot is one test. QtTest calls init before and cleanup after every one, including
// each data row of a data-driven test.
class TestSchema : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_tdb;
    // Connection opened by init on the fresh test database. Tests read through it, also to check
    // what other connections wrote.
    QSqlDatabase m_db;

private slots:
    void init() {
        m_tdb = std::make_unique<TestDatabase>();
        m_db = m_tdb->connect("schema_test");
    }
    void cleanup() {
        // The handle is cleared first, because QSqlDatabase::removeDatabase warns while a
        // QSqlDatabase for that name is still alive.
        m_db = QSqlDatabase();
        // The TestDatabase goes only after the connection that used it is released.
        m_tdb.reset();
        QSqlDatabase::removeDatabase("schema_test");
    }

    // Checks the fixed name lists and then the schema description itself, so a described table
    // that is missing from kTables is still checked column by column.
    void createsEveryTableAndView() {
        schema::ensure(m_db);
        for (const QString &t : kTables) QVERIFY2(db::hasTable(m_db, t), qPrintable(t));
        for (const QString &v : kViews) QVERIFY2(db::hasTable(m_db, v), qPrintable(v));
        // Every described column is there, under its name compared without regard to case.
        for (const schema::Table &t : schema::tables())
            for (const schema::Column &c : t.columns)
                QVERIFY2(db::hasColumn(m_db, t.name, c.name), qPrintable(t.name + "." + c.name));
    }

    // On a new database, ensure must write exactly one settings row with its counters empty, one
    // ts_s row with zero serials, and the fixed reference rows checked below.
    void seedsANewDatabase() {
        schema::ensure(m_db);
        QCOMPARE(count(m_db, "SELECT COUNT(*) FROM d_tanzimat"), 1);
        QCOMPARE(count(m_db, "SELECT COUNT(*) FROM d_tanzimat WHERE nobat IS NULL AND n_clinic IS NULL AND "
                             "cash IS NULL AND radif_bimeh IS NULL"),
                 1);
        QSqlQuery ts = db::exec(m_db, "SELECT name, tserial, tserial_temp FROM ts_s");
        QVERIFY(ts.next());
        QCOMPARE(ts.value(0).toString(), QString("كلينيك دندانپزشكي"));
        QCOMPARE(ts.value(1).toLongLong(), 0);
        QCOMPARE(ts.value(2).toLongLong(), 0);
        QVERIFY(!ts.next());

        QCOMPARE(db::scalar(m_db, "SELECT NAME FROM organs_m WHERE CODE = 0 AND ACTIVE = 1 AND bimeh_type = 0").toString(),
                 QString("آزاد"));
        QCOMPARE(db::scalar(m_db, "SELECT name FROM Tservices WHERE code = 57 AND Tgroup_S = 57 AND active = 1").toString(),
                 QString("دندانپزشكي"));
        QCOMPARE(db::scalar(m_db, "SELECT Name FROM tbl_HelpType WHERE code = 21").toString(), QString("ويزيت سرپايي"));
        QCOMPARE(db::scalar(m_db, "SELECT Name FROM tbl_HelpType WHERE code = 22").toString(), QString("خدمات دندانپزشکي"));
        QCOMPARE(db::scalar(m_db, "SELECT name FROM d_kind_par WHERE code = 1").toString(), QString("عادي"));
        QCOMPARE(db::scalar(m_db, "SELECT name FROM d_kind_par WHERE code = 2").toString(), QString("علي الحساب"));
        QCOMPARE(db::scalar(m_db, "SELECT name FROM d_kind_par WHERE code = 3").toString(), QString("بابت خدمت"));
        QCOMPARE(count(m_db, "SELECT COUNT(*) FROM d_kind_par WHERE active = 1"), 3);
        QCOMPARE(db::scalar(m_db, "SELECT name FROM madrak WHERE code = 5 AND active = 1").toString(),
                 QString("دندانپزشك معالج"));
        // The counters work on the seeded rows.
        QCOMPARE(db::nextCounter(m_db, "ts_s", "tserial"), 1);
        // radif_bimeh is NULL in the seeded row, and nextCounter is still expected to give 1, as
        // it does for tserial starting from 0.
        QCOMPARE(db::nextCounter(m_db, "d_tanzimat", "radif_bimeh"), 1);
    }

    // (Its time is measured by bench/run.)
    void secondRunChangesNothing() {
        // Changes are made after the first run and before the snapshot, so the second run meets a
        // database that differs from the seed: tserial is raised from 0 to 41 and one of the three
        // payment kinds is removed.
        schema::ensure(m_db);
        db::exec(m_db, "UPDATE ts_s SET tserial = 41");
        db::exec(m_db, "DELETE FROM d_kind_par WHERE code = 3");
        const QStringList before = catalogue(m_db);
        // The catalogue after must equal the one before, so no table, column, view or index may be
        // added, dropped or renamed.
        schema::ensure(m_db);
        QCOMPARE(catalogue(m_db), before);
        // The counter keeps 41 rather than going back to the seed's 0.
        QCOMPARE(count(m_db, "SELECT tserial FROM ts_s"), 41);
        QCOMPARE(count(m_db, "SELECT COUNT(*) FROM ts_s"), 1);
        QCOMPARE(count(m_db, "SELECT COUNT(*) FROM d_tanzimat"), 1);
        QCOMPARE(count(m_db, "SELECT COUNT(*) FROM tbl_HelpType"), 2);
        // A row the clinic removed from a table it keeps is not brought back.
        QCOMPARE(count(m_db, "SELECT COUNT(*) FROM d_kind_par"), 2);
    }

    // Each row is one insert that must not be accepted twice, because it repeats a key the schema
    // makes unique.
    void keysAreUnique_data() {
        QTest::addColumn<QString>("insert");
        QTest::newRow("file number") << "INSERT INTO bimar (pid_s, name) VALUES (1, 'x')";
        QTest::newRow("visit number") << "INSERT INTO d_register (RID, RID2) VALUES (1, 101)";
        QTest::newRow("service code") << "INSERT INTO Services (code, name) VALUES (9, 'x')";
        QTest::newRow("insurer code") << "INSERT INTO organs_m (CODE, NAME) VALUES (0, 'x')";
    }
    void keysAreUnique() {
        QFETCH(QString, insert);
        schema::ensure(m_db);
        // organs_m already holds the seeded insurer with CODE 0, so its insert is a duplicate from
        // the start. The other inserts run once here so that the next identical one is the second.
        if (!insert.contains("organs_m")) db::exec(m_db, insert);
        // db::exec must report the unique-key violation by throwing db::Error.
        QVERIFY_THROWS_EXCEPTION(db::Error, db::exec(m_db, insert));
    }

    // The three tables name their identity column differently (row, code, Row), and RETURNING
    // hands the new value back through insertReturning.
    void identitiesNumberNewRows() {
        schema::ensure(m_db);
        const qint64 a = db::insertReturning(m_db, "INSERT INTO d_pardakht (rid, par_shodeh) VALUES (12301, 5) RETURNING row");
        const qint64 b = db::insertReturning(m_db, "INSERT INTO d_pardakht (rid, par_shodeh) VALUES (12301, 6) RETURNING row");
        QVERIFY(a >= 1);
        // Two inserts in a row must number one after the other, e.g. 1 then 2.
        QCOMPARE(b, a + 1);
        const qint64 c = db::insertReturning(m_db, "INSERT INTO d_cash_day (kol) VALUES (1) RETURNING code");
        QVERIFY(c >= 1);
        const qint64 p = db::insertReturning(m_db, "INSERT INTO organs_s (Code, Deduct) VALUES (1, 70) RETURNING Row");
        QVERIFY(p >= 1);
    }

    // Dates are stored as yy/mm/dd text, so they order and compare as strings.
    void datesCompareAsText() {
        schema::ensure(m_db);
        for (const char *dt : {"99/12/29", "00/01/01", "03/05/21"})
            db::exec(m_db, "INSERT INTO d_pardakht (rid, pardate) VALUES (1, :d)", {{"d", QString(dt)}});
        QSqlQuery q = db::exec(m_db, "SELECT pardate FROM d_pardakht ORDER BY pardate");
        QStringList got;
        while (q.next()) got << q.value(0).toString();
        // '00/01/01' sorts before '99/12/29' because text compares character by character, not by
        // year.
        QCOMPARE(got, (QStringList{"00/01/01", "03/05/21", "99/12/29"}));
        // Compared as text, the lower bound '99/01/01' is above the upper bound '00/12/29', so
        // BETWEEN matches nothing, not even the row dated 99/12/29.
        QCOMPARE(count(m_db, "SELECT COUNT(*) FROM d_pardakht WHERE pardate BETWEEN '99/01/01' AND '00/12/29'"), 0);
    }

    // Each row gives an older table shape with one row in it, the table's name, the columns ensure
    // must add and the row count expected afterwards.
    void oldTableGainsMissingColumns_data() {
        QTest::addColumn<QString>("create");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("gained");
        QTest::addColumn<qint64>("rows");
        QTest::newRow("patient without Paznum and row")
            << "CREATE TABLE bimar (pid_s BIGINT, name VARCHAR(25), family VARCHAR(25))"
            << "INSERT INTO bimar (pid_s, name, family) VALUES (123, 'Ali', 'Rezaei')" << "bimar"
            << QStringList{"Paznum", "row", "Father", "Phone"} << qint64(1);
        QTest::newRow("settings without cash_PreviewFish")
            << "CREATE TABLE d_tanzimat (zaban SMALLINT, doctor_statuse SMALLINT, c_doc BIGINT, nobat INTEGER)"
            << "INSERT INTO d_tanzimat (zaban, c_doc, nobat) VALUES (1, 4, 12)" << "d_tanzimat"
            << QStringList{"cash_PreviewFish", "rid_temp", "code_software"} << qint64(1);
    }
    // The old table exists before ensure ever runs, so ensure must add columns to it rather than
    // create it.
    void oldTableGainsMissingColumns() {
        QFETCH(QString, create);
        QFETCH(QString, insert);
        QFETCH(QString, table);
        QFETCH(QStringList, gained);
        QFETCH(qint64, rows);
        db::exec(m_db, create);
        db::exec(m_db, insert);
        schema::ensure(m_db);
        for (const QString &c : gained) QVERIFY2(db::hasColumn(m_db, table, c), qPrintable(c));
        // The row count is unchanged, so the table was altered in place rather than remade empty.
        QCOMPARE(count(m_db, "SELECT COUNT(*) FROM " + table), rows);
        if (table == "bimar") {
            QSqlQuery q = db::exec(m_db, "SELECT name, family, row FROM bimar WHERE pid_s = 123");
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QString("Ali"));
            QCOMPARE(q.value(1).toString(), QString("Rezaei"));
            QVERIFY(!q.value(2).isNull());  // the old row is numbered
        } else {
            // The old nobat value 12 survives, and the newly added column is NULL for the existing
            // row.
            QCOMPARE(count(m_db, "SELECT nobat FROM d_tanzimat"), 12);
            QVERIFY(db::scalar(m_db, "SELECT cash_PreviewFish FROM d_tanzimat").isNull());
        }
        // The rest of the database is there, and the view over the old table works.
        QVERIFY(db::hasTable(m_db, "dent_bimar_reg_v"));
        // Running the view, not only finding it, is the check, since db::exec throws when a
        // statement fails.
        db::exec(m_db, "SELECT * FROM dent_searchb_v");
    }

    // Older data may hold a key twice; the program must still start, with a plain index.
    void duplicateKeysInOldDataDoNotStopTheStart() {
        // bimar is made by hand without the unique key, and pid_s 8 is given twice.
        db::exec(m_db, "CREATE TABLE bimar (pid_s BIGINT, name VARCHAR(25))");
        db::exec(m_db, "INSERT INTO bimar (pid_s, name) VALUES (8, 'a'), (8, 'b')");
        // ensure is expected to warn with the name of the unique index it could not build.
        // ignoreMessage keeps that expected warning out of the test output.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ux_bimar_pid_s"));
        schema::ensure(m_db);
        // Neither duplicate row is removed to make the key unique.
        QCOMPARE(count(m_db, "SELECT COUNT(*) FROM bimar WHERE pid_s = 8"), 2);
        // An index of that name exists all the same, here the plain one.
        QVERIFY(catalogue(m_db).contains("index:ux_bimar_pid_s"));
        QVERIFY(db::hasTable(m_db, "dent_searchb_v"));
        schema::ensure(m_db);  // the plain index counts as there: no second attempt, no warning
    }

    // An index made after SQLite's planner statistics is described to the planner when
    // it is made, so that a statement it answers alone is planned on it.
    void newIndexIsDescribedToThePlanner() {
        if (m_tdb->postgres()) QSKIP("PostgreSQL keeps its statistics by itself");
        schema::ensure(m_db);
        db::exec(m_db, "INSERT INTO d_Events (Rid, Sdate) VALUES (1, '03/01/01'), (2, '03/01/02')");
        // The index is dropped and ANALYZE is run, so sqlite_stat1 exists without a row for it.
        // The next ensure then makes the index after the statistics.
        db::exec(m_db, "DROP INDEX ix_d_events_sdate_row");
        db::exec(m_db, "ANALYZE");
        schema::ensure(m_db);
        // ensure must have added exactly one statistics row for the index it made.
        QCOMPARE(count(m_db, "SELECT COUNT(*) FROM sqlite_stat1 WHERE idx = 'ix_d_events_sdate_row'"), 1);
        // Described once: the next start leaves the statistics as they are.
        db::exec(m_db, "UPDATE sqlite_stat1 SET stat = '7 7' WHERE idx = 'ix_d_events_sdate_row'");
        // The hand-written '7 7' must survive, so a run that finds the index already there leaves
        // its statistics alone.
        schema::ensure(m_db);
        QCOMPARE(db::scalar(m_db, "SELECT stat FROM sqlite_stat1 WHERE idx = 'ix_d_events_sdate_row'").toString(),
                 QString("7 7"));
    }

    void mixedCaseColumnsAreBroughtUpToDate() {
        if (m_tdb->postgres()) QSKIP("column names of an SQLite file keep their case; PostgreSQL folds them");
        // The three tables are made with names and columns in mixed case, each with one linked row
        // for patient 7.
        db::exec(m_db, "CREATE TABLE Register (ROW INTEGER PRIMARY KEY AUTOINCREMENT, Rid BIGINT, Pid BIGINT, "
                       "L_Date TEXT, Bimar_Kind INTEGER, Ins_Code BIGINT)");
        db::exec(m_db, "CREATE TABLE D_Register (Row INTEGER PRIMARY KEY AUTOINCREMENT, RId BIGINT, RID2 BIGINT, "
                       "PId BIGINT, l_DATE TEXT, Moaref TEXT)");
        db::exec(m_db, "CREATE TABLE BIMAR (PID_S BIGINT, NAME TEXT, FAMILY TEXT)");
        db::exec(m_db, "INSERT INTO Register (Rid, Pid, L_Date, Bimar_Kind, Ins_Code) VALUES (7, 7, '03/01/01', 1, 0)");
        db::exec(m_db, "INSERT INTO D_Register (RId, RID2, PId, l_DATE, Moaref) VALUES (7, 701, 7, '03/01/01', 'x')");
        db::exec(m_db, "INSERT INTO BIMAR (PID_S, NAME, FAMILY) VALUES (7, 'Sara', 'Ahmadi')");
        schema::ensure(m_db);
        // ensure runs twice, since the second run is where a column matched with case would be
        // found missing and added again.
        schema::ensure(m_db);
        // No column was added twice under another case.
        const QSqlRecord r = m_db.record("Register");
        // The column count must equal the described count, e.g. Register keeps one Rid and not
        // both Rid and RID.
        QCOMPARE(r.count(), schema::table("register")->columns.size());
        QCOMPARE(m_db.record("D_Register").count(), schema::table("d_register")->columns.size());
        QSqlQuery q = db::exec(m_db, "SELECT family, RID2, row_r FROM dent_bimar_reg_v");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("Ahmadi"));
        QCOMPARE(q.value(1).toLongLong(), 701);
        // row_r is Register's row number, which is 1 for the first row under AUTOINCREMENT.
        QCOMPARE(q.value(2).toLongLong(), 1);
        // Ins_Code 0 joins the seeded insurer with CODE 0, so the view shows that insurer's seeded
        // name.
        QCOMPARE(db::scalar(m_db, "SELECT n_bimeh FROM dent_bimar_reg_v").toString(), QString("آزاد"));
    }

    // A clinic database made when the columns were narrower (every numeric(18,0) an
    // int, every text half as wide, every float a real), with its views and a row in
    // every table: once opened, every column holds the widest value its description
    // allows, and the row written before reads back as it was.
    void olderNarrowColumnsAreWidened() {
        // pg decides which narrower types are declared and whether any widening is expected.
        const bool pg = m_tdb->postgres();
        // One column of the old table, with a value that fits its old type and one that needs the
        // described type.
        struct Narrow {
            const schema::Column *column;
            QVariant old;   // written before, within the old width
            QVariant wide;  // written after, within the described width
        };
        QHash<QString, QList<Narrow>> columns;  // table -> its columns with values
        // Lower-cased table.column names that ensure should report as widened. Only PostgreSQL
        // adds to this list.
        QStringList expected;
        for (const schema::Table &t : schema::tables()) {
            QStringList defs;
            for (const schema::Column &c : t.columns) {
                QString type = schema::columnType(c, db::dialectOf(m_db));
                QVariant old, wide;
                switch (c.kind) {
                case schema::Kind::Identity:
                    // An identity keeps its described type on SQLite and becomes a 32-bit identity
                    // on PostgreSQL. It gets no values, so the database numbers its rows.
                    type = pg ? "INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY" : type;
                    break;
                case schema::Kind::BigInt:
                    type = "INTEGER";
                    // 2147483000 fits the old 32-bit INTEGER, and the wide value needs 64 bits.
                    old = qint64(2147483000);
                    wide = qint64(999999999999999999);
                    break;
                case schema::Kind::Integer:
                    type = "SMALLINT";
                    // 32000 fits a SMALLINT, and 2147483000 needs a 32-bit integer.
                    old = 32000;
                    wide = 2147483000;
                    break;
                case schema::Kind::Float:
                    // On PostgreSQL REAL is a 4-byte float, which cannot hold 1234567890.25
                    // exactly, so that value checks the widening to the described type.
                    type = "REAL";
                    old = 0.1;
                    wide = 1234567890.25;
                    break;
                case schema::Kind::Text:
                case schema::Kind::DateText: {
                    if (c.name.endsWith("_key", Qt::CaseInsensitive)) break;  // kept by the database
                    // Half the described width, at least 1: width 25 gives VARCHAR(12), while
                    // width 1 keeps its described type because 1 is not less than 1.
                    const int narrow = qMax(1, c.width / 2);
                    if (pg && narrow < c.width) type = QString("VARCHAR(%1)").arg(narrow);
                    old = QString(narrow, QChar(0x0645));                    // م
                    wide = QString(c.width, QChar(0x064A));                  // ي
                    break;
                }
                case schema::Kind::LongText:
                    // On PostgreSQL LongText is cut to 20 characters, and the 5000-character value
                    // then checks that it holds far more.
                    type = pg ? "VARCHAR(20)" : "TEXT";
                    old = QString(20, QChar('a'));
                    wide = QString(5000, QChar('b'));
                    break;
                case schema::Kind::Bit:
                // Bit and Blob columns keep their type and get no values.
                case schema::Kind::Blob: break;
                }
                defs << c.name + " " + type;
                // Only columns with values take part in the inserts and lookups below.
                if (old.isValid()) columns[t.name] << Narrow{&c, old, wide};
                // A column is expected to be widened when its old PostgreSQL type differs from the
                // described one.
                if (pg && type != schema::columnType(c, db::Dialect::Postgres))
                    expected << (t.name + "." + c.name).toLower();
            }
            db::exec(m_db, QString("CREATE TABLE %1 (%2)").arg(t.name, defs.join(", ")));
        }
        // Views are made over the narrow tables. On PostgreSQL a column's type cannot be changed
        // while a view uses it, so ensure has to deal with these views.
        for (const schema::View &v : schema::views()) db::exec(m_db, schema::createViewSql(v, db::dialectOf(m_db)));
        // Writes one row to a table, using each valued column's old or wide value. A table with no
        // such column gets no row.
        auto insert = [&](const QString &table, bool wide) {
            QStringList names, marks;
            QVariantMap values;
            for (const Narrow &n : columns.value(table)) {
                names << n.column->name;
                marks << ":" + n.column->name;
                values.insert(n.column->name, wide ? n.wide : n.old);
            }
            if (!names.isEmpty())
                db::exec(m_db, QString("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(','), marks.join(',')), values);
        };
        // Each table gets its old row before ensure runs.
        for (const schema::Table &t : schema::tables()) insert(t.name, false);

        const QStringList widened = schema::ensure(m_db);
        QStringList got;
        // Only the part before the first ':' of each returned entry is compared, lower-cased, as
        // table.column.
        for (const QString &w : widened) got << w.section(':', 0, 0).toLower();
        got.sort();
        expected.sort();
        QCOMPARE(got, expected);  // SQLite: none, every column holds any width
        // A second run finds nothing left to widen and returns an empty list.
        QCOMPARE(schema::ensure(m_db), QStringList());

        for (const schema::Table &t : schema::tables()) {
            const QList<Narrow> &cols = columns.value(t.name);
            if (cols.isEmpty()) continue;
            // The wide row is written only after widening, because it would not fit the old types.
            insert(t.name, true);
            // Each row is looked up by all its non-float values at once. A count of exactly 1
            // means that row is there with every value intact, for the old row as well as the wide
            // one.
            for (bool wide : {false, true}) {
                QStringList conds;
                QVariantMap values;
                for (const Narrow &n : cols) {
                    const QVariant v = wide ? n.wide : n.old;
                    if (n.column->kind == schema::Kind::Float) continue;  // compared below
                    conds << n.column->name + " = :" + n.column->name;
                    values.insert(n.column->name, v);
                }
                // A table whose only valued columns are floats has no lookup here and is checked
                // by order below.
                if (conds.isEmpty()) continue;
                QVERIFY2(count(m_db, QString("SELECT COUNT(*) FROM %1 WHERE %2").arg(t.name, conds.join(" AND ")), values) == 1,
                         qPrintable(t.name + (wide ? " wide" : " old")));
            }
            // A real keeps the digits it showed: 0.1 is read back as 0.1.
            for (const Narrow &n : cols) {
                if (n.column->kind != schema::Kind::Float) continue;
                // Ordering by the column puts 0.1 first and 1234567890.25 second.
                QSqlQuery q = db::exec(m_db, QString("SELECT %1 FROM %2 ORDER BY %1").arg(n.column->name, t.name));
                QVERIFY(q.next());
                QCOMPARE(q.value(0).toDouble(), 0.1);
                QVERIFY(q.next());
                QCOMPARE(q.value(0).toDouble(), 1234567890.25);
            }
        }
        // The views were made again over the widened columns.
        for (const QString &v : kViews) QVERIFY2(db::scalar(m_db, "SELECT COUNT(*) FROM " + v).isValid(), qPrintable(v));
    }

    // A real widened to a double keeps every digit it held, also where the server
    // shows floats with fewer digits than they hold (extra_float_digits = 0, as servers
    // before version 12 did).
    void realWidenedKeepsEveryDigit() {
        if (!m_tdb->postgres()) QSKIP("SQLite's REAL is a double already");
        const schema::Table *t = schema::table("organs_s");
        QVERIFY(t);
        QStringList defs;
        // organs_s is made with its described types, except that each float column is a 4-byte
        // REAL.
        for (const schema::Column &c : t->columns)
            defs << c.name + " " + (c.kind == schema::Kind::Float ? QString("REAL") : schema::columnType(c, db::Dialect::Postgres));
        db::exec(m_db, QString("CREATE TABLE organs_s (%1)").arg(defs.join(", ")));
        // A float cannot hold these values exactly, so each is stored as the nearest float.
        const QList<float> stored = {1234567.89f, 99999.99f, 0.1f, 3.14159274f, -2500.5f};
        // The float is bound as a double holding the same value, so the REAL column stores exactly
        // that float.
        for (float v : stored)
            db::exec(m_db, "INSERT INTO organs_s (Code, Deduct) VALUES (:v, :v)", {{"v", double(v)}});
        // With extra_float_digits 0, PostgreSQL shows a real with six significant digits, e.g.
        // 1234567.89f as 1.23457e+06, so a widening that went through that text would lose digits.
        db::exec(m_db, "SET extra_float_digits = 0");
        const QStringList widened = schema::ensure(m_db);
        // Exactly two columns must be reported as widened, and the list is printed on failure.
        QVERIFY2(widened.size() == 2, qPrintable(widened.join(", ")));
        // Rows come back in insert order by their identity Row.
        QSqlQuery q = db::exec(m_db, "SELECT Code, Deduct FROM organs_s ORDER BY Row");
        for (float v : stored) {
            // The shortest decimal that is this real, read as a double.
            char digits[32];
            // std::to_chars on a float writes the shortest text that reads back as that float. For
            // example, 0.1f gives "0.1", so the expected value is the double 0.1 and not
            // 0.100000001490116, the float's exact value.
            const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
            const double expected = QByteArray(digits, int(end - digits)).toDouble();
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toDouble(), expected);
            QCOMPARE(q.value(1).toDouble(), expected);
        }
        // No row beyond the five inserted.
        QVERIFY(!q.next());
    }

    void everyViewRunsOnTheEmptySchema_data() {
        QTest::addColumn<QString>("view");
        // One data row per view, named after it, so a failing view is reported by name.
        for (const QString &v : kViews) QTest::newRow(qPrintable(v)) << v;
    }
    void everyViewRunsOnTheEmptySchema() {
        QFETCH(QString, view);
        schema::ensure(m_db);
        QSqlQuery q = db::exec(m_db, "SELECT * FROM " + view);
        // The view runs on empty tables and reports at least one column.
        QVERIFY(q.record().count() > 0);
    }

    // File 123 has three admissions: A on 03/01/10, B and C on 03/02/15. Visit 12301 is
    // of 03/01/10 (admission A), 12302 of 03/02/15 (C, the higher of B and C), 12303 of
    // 03/03/01, a date without admission (C, the file's highest). Each admission has its
    // own insurer, so the insurer of a row tells which admission it was joined to.
    void viewsGiveOneRowPerEventWithRepeatAdmissions() {
        schema::ensure(m_db);
        db::exec(m_db, "INSERT INTO bimar (pid_s, name, family, Paznum) VALUES (123, 'Ali', 'Rezaei', 3)");
        db::exec(m_db, "INSERT INTO organs_m (CODE, NAME, ACTIVE) VALUES (1, 'A', 1), (2, 'B', 1), (3, 'C', 1)");
        const char *reg = "INSERT INTO register (RID, PID, L_DATE, FROM_DATE, INS_CODE, bimar_kind, TARKHIS) "
                          "VALUES (123, 123, :l, :l, :ins, 1, 0) RETURNING row";
        // The row numbers of admissions A and C are kept to check which admission each visit was
        // joined to.
        const qint64 a = db::insertReturning(m_db, reg, {{"l", "03/01/10"}, {"ins", 1}});
        db::insertReturning(m_db, reg, {{"l", "03/02/15"}, {"ins", 2}});
        const qint64 c = db::insertReturning(m_db, reg, {{"l", "03/02/15"}, {"ins", 3}});
        // Another system's patient of the same file number must not show.
        db::exec(m_db, "INSERT INTO register (RID, PID, L_DATE, INS_CODE, bimar_kind) VALUES (999, 999, '03/01/10', 1, 0)");
        db::exec(m_db, "INSERT INTO d_register (RID, RID2, PID, L_date) VALUES (999, 99901, 999, '03/01/10')");
        // Visits 12301 to 12303 of file 123, dated as described above.
        for (auto [rid2, date] : {std::pair{12301, "03/01/10"}, {12302, "03/02/15"}, {12303, "03/03/01"}})
            db::exec(m_db, "INSERT INTO d_register (RID, RID2, PID, L_date, FROM_DATE) VALUES (123, :v, 123, :d, :d)",
                     {{"v", rid2}, {"d", QString(date)}});
        db::exec(m_db, "INSERT INTO doctors (code, name, nezam, darsad, madrak) VALUES (4, 'Dr', '555', 30, 5)");
        db::exec(m_db, "INSERT INTO Services (code, name, Tcode, HelpTypeID) VALUES (900, 'Fill', 57, '22')");
        // radif numbers the four events 1 to 4.
        int radif = 1;
        // Event charges are 100 and 200 on visit 12301, 300 on 12302 and 400 on 12303, 1000 in
        // all.
        for (auto [rid2, tarefeh] : {std::pair{12301, 100}, {12301, 200}, {12302, 300}, {12303, 400}})
            db::exec(m_db,
                     "INSERT INTO d_Events (Rid, PID, Tservice, Service, PageNo, date_noskheh, date_moalejeh, Sdate, "
                     "Snum, Tarefeh, Sahmins, Sahmp, Dcode, radif) VALUES (:v, 123, 57, 900, '01', '03/03/05', "
                     "'03/03/05', '03/03/05', 1, :t, 0, :t, 4, :r)",
                     {{"v", rid2}, {"t", tarefeh}, {"r", radif++}});

        // Four events give four rows, so the three admissions of file 123 do not multiply them.
        QCOMPARE(count(m_db, "SELECT COUNT(*) FROM dent_event_v"), 4);
        QCOMPARE(count(m_db, "SELECT COUNT(*) FROM dent_v_tot_rep"), 4);
        QCOMPARE(count(m_db, "SELECT SUM(tarefeh) FROM dent_v_tot_rep"), 1000);
        QCOMPARE(count(m_db, "SELECT COUNT(*) FROM dent_v_karkerd_doctors"), 4);
        QCOMPARE(count(m_db, "SELECT SUM(sum_tar) FROM dent_event_per_kase"), 1000);
        QCOMPARE(count(m_db, "SELECT COUNT(*) FROM vEventsDent"), 4);
        QCOMPARE(count(m_db, "SELECT SUM(s_tarefeh) FROM vEventsDent"), 1000);
        // Visit 12301 joins admission A with insurer 1, giving 100 + 200 = 300. The rest, 300 +
        // 400 = 700, goes to C with insurer 3.
        QCOMPARE(count(m_db, "SELECT SUM(s_tarefeh) FROM vEventsDent WHERE INS_CODE = 1"), 300);
        QCOMPARE(count(m_db, "SELECT SUM(s_tarefeh) FROM vEventsDent WHERE INS_CODE = 3"), 700);
        QCOMPARE(count(m_db, "SELECT SUM(tarefeh) FROM dent_v_tot_rep WHERE Org_name = 'C'"), 700);

        // One row per visit of file 123, and visit 99901 of file 999 is left out.
        QCOMPARE(count(m_db, "SELECT COUNT(*) FROM dent_bimar_reg_v"), 3);
        QCOMPARE(count(m_db, "SELECT row_r FROM dent_bimar_reg_v WHERE RID2 = 12301"), a);
        QCOMPARE(count(m_db, "SELECT row_r FROM dent_bimar_reg_v WHERE RID2 = 12302"), c);
        QCOMPARE(count(m_db, "SELECT row_r FROM dent_bimar_reg_v WHERE RID2 = 12303"), c);
        QCOMPARE(db::scalar(m_db, "SELECT n_bimeh FROM dent_bimar_reg_v WHERE RID2 = 12301").toString(), QString("A"));
        QCOMPARE(db::scalar(m_db, "SELECT family FROM dent_bimar_reg_v WHERE RID2 = 12303").toString(), QString("Rezaei"));
        // The search lists one row per admission of the clinic's own patients.
        QCOMPARE(count(m_db, "SELECT COUNT(*) FROM dent_searchb_v"), 3);
    }

    // Each inserted row carries a code that a view turns into a name or a total taken from another
    // table.
    void viewsJoinTheirNames() {
        schema::ensure(m_db);
        db::exec(m_db, "INSERT INTO bimar (pid_s, name, family) VALUES (5, 'Sara', 'Ahmadi')");
        db::exec(m_db, "INSERT INTO d_register (RID, RID2, PID, L_date, moaref) VALUES (5, 501, 5, '03/01/01', 'Dr X')");
        db::exec(m_db, "INSERT INTO doctors (code, name, est) VALUES (2, 'Dr Y', 1)");
        db::exec(m_db, "INSERT INTO d_lab_company (code, name, Active) VALUES (3, 'Lab', 1)");
        db::exec(m_db, "INSERT INTO d_lab (code, rid, c_doc, c_kind_lab, dandan1, dandan2) VALUES (1, 501, 2, 3, '5', '3')");
        db::exec(m_db, "INSERT INTO organs_s (Code, From_d, To_d, Deduct) VALUES (0, '01/01/01', '02/01/01', 70), "
                       "(0, '02/01/01', '03/01/01', 90)");
        db::exec(m_db, "INSERT INTO d_pardakht (rid, doc, pardate, par_shodeh, barghasht, c_kind) VALUES "
                       "(501, 2, '03/01/01', 500, 0, 1), (501, 2, '03/01/01', 0, 200, 1)");
        db::exec(m_db, "INSERT INTO d_takhfifb (rid, c_doc, Tdate, mablagh) VALUES (501, 2, '03/01/01', 50), "
                       "(501, 2, '03/01/01', 25)");

        QSqlQuery lab = db::exec(m_db, "SELECT n_BIMAR, n_doc, n_lab, dandan_top, dandan_but FROM dent_lab");
        QVERIFY(lab.next());
        QCOMPARE(lab.value(0).toString(), QString("Sara Ahmadi"));
        QCOMPARE(lab.value(1).toString(), QString("Dr Y"));
        QCOMPARE(lab.value(2).toString(), QString("Lab"));
        // dandan1 '5' and dandan2 '3' are expected to read '3<>5' in dandan_top, and the empty
        // dandan_but still shows '<>'.
        QCOMPARE(lab.value(3).toString(), QString("3<>5"));
        QCOMPARE(lab.value(4).toString(), QString("<>"));
        // Two insurer periods for code 0 hold 70 and 90, and the view is expected to give 90, the
        // one with the later dates.
        QCOMPARE(db::scalar(m_db, "SELECT deduct FROM vlab_organ WHERE code = 0").toDouble(), 90.0);
        QCOMPARE(db::scalar(m_db, "SELECT MOAREF FROM dent_bim_reg_main WHERE RID2 = 501").toString(), QString("Dr X"));
        // 500 received less 200 returned on the same day for doctor 2 gives 300.
        QCOMPARE(count(m_db, "SELECT s_dar FROM dent_dar_doc WHERE dcode = 2 AND date_moalejeh = '03/01/01'"), 300);
        // Discounts of 50 and 25 for doctor 2 on 03/01/01 add up to 75.
        QCOMPARE(count(m_db, "SELECT S_TAKH FROM dent_takh_doc WHERE c_doc = 2 AND Tdate = '03/01/01'"), 75);
        // Both payment rows of visit 501 are listed under the patient's full name.
        QCOMPARE(count(m_db, "SELECT COUNT(*) FROM dent_par_ser WHERE b_name = 'Sara Ahmadi'"), 2);
    }

    // What the patient owes for an event, in both events views: share plus surplus
    // (pardakhtani), less what was received (bedehi); a missing amount counts as 0.
    // A database whose views were made before they had the columns gains them.
    void eventDebtColumns_data() {
        QTest::addColumn<bool>("olderViews");
        QTest::addColumn<QVariant>("sahmp");
        QTest::addColumn<QVariant>("mazad");
        QTest::addColumn<QVariant>("received");
        QTest::addColumn<qint64>("payable");
        QTest::addColumn<qint64>("debt");
        // A null QVariant of integer type, bound as NULL so that the stored amount is missing.
        const QVariant none(QMetaType(QMetaType::LongLong));
        // 100000 + 20000 = 120000 payable, and taking away 50000 received leaves 70000.
        QTest::newRow("share, surplus, part received") << false << QVariant(100000) << QVariant(20000) << QVariant(50000)
                                                       << qint64(120000) << qint64(70000);
        QTest::newRow("nothing received") << false << QVariant(80000) << none << none << qint64(80000) << qint64(80000);
        // The missing share counts as 0, so 5000 is payable, and 8000 received leaves -3000.
        QTest::newRow("received more") << false << none << QVariant(5000) << QVariant(8000) << qint64(5000) << qint64(-3000);
        QTest::newRow("older views") << true << QVariant(100000) << QVariant(20000) << QVariant(50000) << qint64(120000)
                                     << qint64(70000);
    }
    void eventDebtColumns() {
        QFETCH(bool, olderViews);
        QFETCH(QVariant, sahmp);
        QFETCH(QVariant, mazad);
        QFETCH(QVariant, received);
        QFETCH(qint64, payable);
        QFETCH(qint64, debt);
        schema::ensure(m_db);
        // Both views are replaced by ones without pardakhtani and bedehi, and ensure then runs
        // again and must make them over.
        if (olderViews) {
            db::exec(m_db, "DROP VIEW dent_event_v");
            db::exec(m_db, "CREATE VIEW dent_event_v AS SELECT e.* FROM d_Events e");
            db::exec(m_db, "DROP VIEW dent_v_event_reg");
            db::exec(m_db, "CREATE VIEW dent_v_event_reg AS SELECT e.row AS row_event, e.Rid AS rid FROM d_Events e");
            schema::ensure(m_db);
        }
        db::exec(m_db, "INSERT INTO d_Events (Rid, PID, Sahmp, Mazad, dar_bimar) VALUES (7701, 77, :p, :m, :r)",
                 {{"p", sahmp}, {"m", mazad}, {"r", received}});
        // Both views must give the same two amounts for the one event.
        for (const char *view : {"dent_event_v", "dent_v_event_reg"}) {
            QSqlQuery q = db::exec(m_db, QString("SELECT pardakhtani, bedehi FROM %1 WHERE rid = 7701").arg(view));
            QVERIFY2(q.next(), view);
            QCOMPARE(q.value(0).toLongLong(), payable);
            QCOMPARE(q.value(1).toLongLong(), debt);
        }
    }

    // Two workstations that start together on a new database: both succeed and the
    // seed rows are there once.
    void twoConnectionsAtOnce() {
        // Shared by the two threads: failures is atomic, and errors is written only while mutex is
        // held.
        std::atomic<int> failures{0};
        QStringList errors;
        QMutex mutex;
        auto work = [&](const QString &name) {
            {
                try {
                    // Each thread opens its own named connection, as a Qt connection is used only
                    // from the thread that made it.
                    QSqlDatabase d = m_tdb->connect(name);
                    schema::ensure(d);
                    d.close();
                } catch (const std::exception &e) {
                    ++failures;
                    QMutexLocker lock(&mutex);
                    errors << QString::fromUtf8(e.what());
                }
            }
            QSqlDatabase::removeDatabase(name);
        };
        std::unique_ptr<QThread> t1(QThread::create(work, QString("ws1")));
        std::unique_ptr<QThread> t2(QThread::create(work, QString("ws2")));
        t1->start();
        t2->start();
        // Each thread gets up to 120000 ms, two minutes, and a wait that times out fails the test.
        QVERIFY(t1->wait(120000));
        QVERIFY(t2->wait(120000));
        // On failure, the message of every thrown exception is printed.
        QVERIFY2(failures == 0, qPrintable(errors.join('\n')));
        // Read through m_db from init on the same database: each seed row is there once, even
        // though both threads ran ensure on the new database.
        QCOMPARE(count(m_db, "SELECT COUNT(*) FROM ts_s"), 1);
        QCOMPARE(count(m_db, "SELECT COUNT(*) FROM d_tanzimat"), 1);
        QCOMPARE(count(m_db, "SELECT COUNT(*) FROM tbl_HelpType"), 2);
        QCOMPARE(count(m_db, "SELECT COUNT(*) FROM organs_m"), 1);
    }
};

CLINIC_TEST_MAIN(TestSchema)
#include "tst_schema.moc"

// The lookup tables of the generic editor and the two-column tables: codes,
// writes, the time slots' own columns, and names outside the fixed lists refused.
#include "admindb.h"
#include "core/admin/lookuptables.h"
#include "core/admin/places.h"
#include "testmain.h"

class TestLookup : public QObject {
    Q_OBJECT
    std::unique_ptr<AdminDb> a;

private slots:
    void init() { a = std::make_unique<AdminDb>("lookup"); }
    void cleanup() { a.reset(); }

    void everyListedTableExists() {
        // The editor lists 16 tables. Each must exist after schema::ensure, and its list query
        // must run without throwing.
        QCOMPARE(admin::lookupTables().size(), 16);
        for (const admin::LookupTable &t : admin::lookupTables()) {
            QVERIFY2(db::hasTable(a->d, t.table), qPrintable(t.table));
            db::exec(a->d, admin::lookupListSql(t.table));
        }
    }

    void codes() {
        QCOMPARE(admin::insertLookup(a->d, "d_job", {"كارمند"}), qint64(1));  // empty table
        // With codes 1 and 41 present, the next insert takes 42, one above the highest code. A row
        // count would give 3. The upper-case D_JOB is matched to the same table.
        a->exec("INSERT INTO d_job (code, name, Active) VALUES (41, 'x', 1)");
        QCOMPARE(admin::insertLookup(a->d, "D_JOB", {"آزاد", {}, {}, false}), qint64(42));
        QCOMPARE(a->value("SELECT name FROM d_job WHERE code = 42").toString(), QString("آزاد"));
        QCOMPARE(a->count("SELECT Active FROM d_job WHERE code = 42"), qint64(0));
    }

    void updateAndDelete() {
        const qint64 c = admin::insertLookup(a->d, "d_ekhtar", {"آلرژي"});
        const qint64 other = admin::insertLookup(a->d, "d_ekhtar", {"ديابت"});
        admin::updateLookup(a->d, "d_ekhtar", c, {"حساسيت", {}, {}, false});
        QCOMPARE(a->value("SELECT name FROM d_ekhtar WHERE code = :c", {{"c", c}}).toString(), QString("حساسيت"));
        QCOMPARE(a->count("SELECT Active FROM d_ekhtar WHERE code = :c", {{"c", c}}), qint64(0));
        admin::deleteLookup(a->d, "d_ekhtar", c, {});
        QCOMPARE(a->count("SELECT COUNT(*) FROM d_ekhtar"), qint64(1));
        QCOMPARE(a->value("SELECT name FROM d_ekhtar WHERE code = :c", {{"c", other}}).toString(), QString("ديابت"));
    }

    // The update writes the times and the active flag but keeps the name. The inactive 08:00-08:30
    // slot becomes an active 09:00-09:30 slot still named 'old'.
    void timeSlotsKeepTimesNotName() {
        a->exec("INSERT INTO d_time_nobat (code, name, from_time, to_time, Active) VALUES (1, 'old', '08:00', '08:30', 0)");
        admin::updateLookup(a->d, "d_time_nobat", 1, {"ignored", "09:00", "09:30", true});
        QSqlQuery q = db::exec(a->d, "SELECT name, from_time, to_time, Active FROM d_time_nobat WHERE code = 1");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("old"));
        QCOMPARE(q.value(1).toString(), QString("09:00"));
        QCOMPARE(q.value(2).toString(), QString("09:30"));
        QCOMPARE(q.value(3).toInt(), 1);
        // A slot with no name still inserts, taking code 2 after the existing code 1.
        QCOMPARE(admin::insertLookup(a->d, "d_time_nobat", {{}, "10:00", "10:30"}), qint64(2));
    }

    // Each name must be refused by every entry point: a table outside the lookup list, a name with
    // SQL appended, an empty name, and a two-column table given to the lookup calls.
    void refusedNames_data() {
        QTest::addColumn<QString>("table");
        QTest::newRow("users") << "d_opr";
        QTest::newRow("injection") << "d_job; DROP TABLE opr";
        QTest::newRow("empty") << "";
        QTest::newRow("two-column table") << "OrgGroup";
    }
    void refusedNames() {
        QFETCH(QString, table);
        // d_opr is counted and opr checked afterwards, so a name that slipped into SQL would show
        // as a changed or dropped table.
        const qint64 before = a->count("SELECT COUNT(*) FROM d_opr");
        QVERIFY_THROWS_EXCEPTION(db::Error, admin::insertLookup(a->d, table, {"x"}));
        QVERIFY_THROWS_EXCEPTION(db::Error, admin::deleteLookup(a->d, table, 1, {}));
        QVERIFY_THROWS_EXCEPTION(db::Error, admin::lookupListSql(table));
        // For OrgGroup, which is a valid two-column name, d_job is passed instead, so the
        // two-column insert sees a lookup table it must refuse.
        QVERIFY_THROWS_EXCEPTION(db::Error, admin::insertTwoColumn(a->d, table == "OrgGroup" ? "d_job" : table, "x"));
        QCOMPARE(a->count("SELECT COUNT(*) FROM d_opr"), before);
        QVERIFY(db::hasTable(a->d, "opr"));
    }

    void twoColumnTables() {
        // Each two-column table numbers its own codes from 1, so PLACE_TYPE starts at 1 after
        // OrgGroup has reached 2.
        QCOMPARE(admin::insertTwoColumn(a->d, "OrgGroup", "گروه الف"), qint64(1));
        QCOMPARE(admin::insertTwoColumn(a->d, "OrgGroup", "گروه ب"), qint64(2));
        QCOMPARE(admin::insertTwoColumn(a->d, "PLACE_TYPE", "بستري"), qint64(1));
        admin::renameTwoColumn(a->d, "OrgGroup", 2, "گروه الف");  // a rename to a listed name is accepted
        admin::deleteTwoColumn(a->d, "OrgGroup", 1, {});
        QCOMPARE(a->count("SELECT COUNT(*) FROM OrgGroup"), qint64(1));
        QCOMPARE(a->value("SELECT name FROM OrgGroup WHERE code = 2").toString(), QString("گروه الف"));
        QCOMPARE(a->count("SELECT COUNT(*) FROM PLACE_TYPE"), qint64(1));  // the other table untouched
    }

    void places() {
        // The place fields are name, type, telephone and active, in that order, as read back
        // below.
        QCOMPARE(admin::insertPlace(a->d, {"راديولوژي", "پاراكلينيك", "021", true}), qint64(1));
        const qint64 c = admin::insertPlace(a->d, {"انبار", "بخش", "", true});
        QCOMPARE(c, qint64(2));
        admin::updatePlace(a->d, c, {"انبار دارو", "ساير", "123", false});
        QSqlQuery q = db::exec(a->d, "SELECT Name, Type, Tel, active FROM d_place WHERE code = 2");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("انبار دارو"));
        QCOMPARE(q.value(1).toString(), QString("ساير"));
        QCOMPARE(q.value(2).toString(), QString("123"));
        QCOMPARE(q.value(3).toInt(), 0);
        admin::deletePlace(a->d, 1, {});
        QCOMPARE(a->count("SELECT COUNT(*) FROM d_place"), qint64(1));
    }

    // The laboratory purposes keep a laboratory name; an older table without the
    // column gets it, its rows kept.
    void laboratoryNameColumn() {
        QVERIFY(db::hasColumn(a->d, "d_gehat_lab", "n_lab"));
        QCOMPARE(admin::lookupTable("d_gehat_lab").extraColumn, QString("n_lab"));
        // Dropping the table and recreating it without n_lab gives the shape of an older database.
        // schema::ensure must then add the column and keep row 1.
        a->exec("DROP TABLE d_gehat_lab");
        a->exec("CREATE TABLE d_gehat_lab (code INTEGER, name VARCHAR(100), Active SMALLINT)");
        a->exec("INSERT INTO d_gehat_lab (code, name, Active) VALUES (1, 'روكش', 1)");
        schema::ensure(a->d);
        QVERIFY(db::hasColumn(a->d, "d_gehat_lab", "n_lab"));
        a->exec("UPDATE d_gehat_lab SET n_lab = 'لابراتوار مركزي' WHERE code = 1");
        // The || operator concatenates text on both SQLite and PostgreSQL, so one query shows the
        // old name and the new column sit on the same row.
        QCOMPARE(a->value("SELECT name || '/' || n_lab FROM d_gehat_lab").toString(), QString("روكش/لابراتوار مركزي"));
    }
};

CLINIC_TEST_MAIN(TestLookup)
#include "tst_lookup.moc"

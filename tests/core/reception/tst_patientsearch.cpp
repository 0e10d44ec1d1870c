// The statements of the patient search on a small clinic, and the guard that tells
// a picked visit from a file number.
#include "core/database/dataset.h"
#include "core/reception/patientsearch.h"
#include "core/reception/visitpick.h"
#include "patientfixture.h"
#include "testdb.h"
#include "testmain.h"

using patientsearch::Boxes;
using patientsearch::GridKey;
using patientsearch::State;
using patientsearch::Trigger;
// Registering these types lets QTest::addColumn and QFETCH carry the trigger, state, grid-key kind
// and box set in the data rows below.
Q_DECLARE_METATYPE(patientsearch::State)
Q_DECLARE_METATYPE(patientsearch::Trigger)
Q_DECLARE_METATYPE(patientsearch::GridKey)
Q_DECLARE_METATYPE(patientsearch::Boxes)

namespace {
// The date boxes hold this mask when nothing is typed. Rows that mean "no examination date" or "no
// start date" pass it instead of an empty string.
const QString kBlankDate = QStringLiteral("  /  /  ");
}

class TestPatientSearch : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;
    // A single connection, named "search", is opened once and shared by every test function. Tests
    // that add or change rows put them back before they check, so the fixture stays the same for
    // the rows that follow.
    QSqlDatabase d;

    // Runs the built statement with its bound parameters and gathers the first column. For the
    // search statements that column is the file number, as patientListStartsWithTheFileNumber
    // checks.
    QStringList run(const patientsearch::Statement &st) {
        QSqlQuery q = db::exec(d, st.sql, st.params);
        QStringList pids;
        while (q.next()) pids << q.value(0).toString();
        // The list is sorted as text, so results do not depend on the database's row order. As
        // text "7" comes after "300", which is why the expected lists read "12,120,123,300,7,8,9".
        pids.sort();
        return pids;
    }

private slots:
    void initTestCase() {
        t = std::make_unique<TestDatabase>();
        d = t->connect("search");
        fixture::fillPatients(d);
    }
    // The handle is cleared before removeDatabase because Qt warns when a connection is removed
    // while a QSqlDatabase still refers to it. The test database is released last, once nothing
    // uses it.
    void cleanupTestCase() {
        d.close();
        d = {};
        QSqlDatabase::removeDatabase("search");
        t.reset();
    }

    void search_data() {
        QTest::addColumn<Trigger>("trigger");
        QTest::addColumn<State>("state");
        QTest::addColumn<QString>("pid");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("dateSearch");
        QTest::addColumn<QString>("expected");  // file numbers, sorted as text

        const auto F = Trigger::FileNumber, Fa = Trigger::Family, N = Trigger::Name, D = Trigger::ExamDate;
        const auto all = State::All, under = State::UnderTreatment, ended = State::Ended;
        const QString blank = kBlankDate;
        // A file number matches by its beginning: "12" finds 12, 120 and 123, not only 12.
        QTest::newRow("file number begins with 12") << F << all << "12" << "" << "" << blank << blank << "12,120,123";
        QTest::newRow("file number empty lists every filed patient")
            << F << all << "" << "" << "" << blank << blank << "12,120,123,300,7,8,9";
        // The under-treatment state drops 120. The ended row below finds 120 alone.
        QTest::newRow("under treatment, no start date") << F << under << "12" << "" << "" << blank << blank << "12,123";
        // The start date narrows the under-treatment list: 123 drops out and only 12 is left.
        QTest::newRow("under treatment after the start date")
            << F << under << "12" << "" << "" << blank << "02/12/29" << "12";
        QTest::newRow("ended lists no patient under treatment") << F << ended << "" << "" << "" << blank << blank << "120";
        // A typed % is matched as itself and not as a wildcard. No file number holds it, so
        // nothing is found, where a wildcard would have listed every patient.
        QTest::newRow("typed % is a character") << F << all << "%" << "" << "" << blank << blank << "";
        // Both spellings of yeh give the same two patients, here and in the next row.
        QTest::newRow("family with Persian yeh finds both yehs")
            << Fa << all << "" << QString("احمدی") << "" << blank << blank << "12,300";
        QTest::newRow("family with Arabic yeh finds both yehs")
            << Fa << all << "" << QString("احمدي") << "" << blank << blank << "12,300";
        QTest::newRow("family with Persian kaf finds the Arabic kaf")
            << Fa << all << "" << QString("کریم") << "" << blank << blank << "120";
        // Under the family trigger a filled file-number box still applies. "3" keeps 300 and drops
        // 12, which matches the family "احمد" too.
        QTest::newRow("family and file number") << Fa << all << "3" << QString("احمد") << "" << blank << blank << "300";
        // A typed _ is a character and not a one-letter wildcard. "Smith_" finds 7 alone, where
        // "smith" below finds 7 and 8.
        QTest::newRow("typed _ is a character") << Fa << all << "" << "Smith_" << "" << blank << blank << "7";
        QTest::newRow("typed % in a family") << Fa << all << "" << "%" << "" << blank << blank << "";
        QTest::newRow("Latin without regard to case") << Fa << all << "" << "smith" << "" << blank << blank << "7,8";
        QTest::newRow("family under treatment") << Fa << under << "" << QString("احمد") << "" << blank << blank << "12,300";
        QTest::newRow("first name with yeh folded") << N << all << "" << "" << QString("علی") << blank << blank << "12,123";
        // The boxes run file number, family, name, date. Here "صاد" is the family and "علي" the
        // given name, which leaves 123 of the 12 and 123 found by the given name alone.
        QTest::newRow("first name and family") << N << all << "" << QString("صاد") << QString("علي") << blank << blank
                                               << "123";
        QTest::newRow("first name, family and file number")
            << N << all << "1" << QString("احمد") << QString("عل") << blank << blank << "12";
        QTest::newRow("examination date under treatment")
            << D << under << "" << "" << "" << "03/02/10" << blank << "12,7";
        QTest::newRow("examination date and family")
            << D << under << "" << QString("احمد") << "" << "03/02/10" << blank << "12";
        // With the examination-date trigger the All state still searches patients under treatment
        // and ignores both name boxes, so the result equals the under-treatment row above.
        QTest::newRow("examination date with all: under treatment, names ignored")
            << D << all << "" << "Smith" << QString("مريم") << "03/02/10" << blank << "12,7";
        // The start date 03/03/01 is still applied under All and removes both 12 and 7.
        QTest::newRow("examination date with all keeps the start date")
            << D << all << "" << "" << "" << "03/02/10" << "03/03/01" << "";
        QTest::newRow("examination date ended") << D << ended << "" << "" << "" << "03/03/05" << blank << "120";
        // A file number that matches no patient does not narrow the examination-date search: 999
        // still gives 12 and 7.
        QTest::newRow("examination date: file number is no criterion")
            << D << under << "999" << "" << "" << "03/02/10" << blank << "12,7";
    }
    void search() {
        QFETCH(Trigger, trigger);
        QFETCH(State, state);
        QFETCH(QString, pid);
        QFETCH(QString, family);
        QFETCH(QString, name);
        QFETCH(QString, date);
        QFETCH(QString, dateSearch);
        QFETCH(QString, expected);
        // statementFor turns the trigger, state, boxes and start date into SQL text plus bound
        // parameters. run executes it, and the sorted numbers are compared as one comma-joined
        // string.
        const auto st = patientsearch::statementFor(trigger, state, Boxes{pid, family, name, date}, dateSearch);
        QCOMPARE(run(st).join(','), expected);
    }

    void typedTextIsBound() {
        // The typed text carries a quote and a comment mark. If it were pasted into the SQL it
        // would change the statement.
        const QString evil = "x' OR 1=1 --";
        const auto st = patientsearch::statementFor(Trigger::Family, State::All, Boxes{"", evil, "", kBlankDate}, kBlankDate);
        // The typed text reaches the query only as a bound value, never inside the SQL text. As a
        // value it matches no family, so the list is empty.
        QVERIFY(!st.sql.contains(evil));
        QCOMPARE(run(st), QStringList());
    }

    // Rows written by another writer (an older program, an import, a hand-made
    // correction) with plain SQL are found at once: the database keeps their keys.
    void rowsOfAnyWriterFoundAtOnce_data() {
        QTest::addColumn<Trigger>("trigger");
        QTest::addColumn<QString>("pid");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("file number, family box left empty") << Trigger::Family << "4321" << "" << "" << "4321";
        QTest::newRow("file number, name box left empty") << Trigger::Name << "4321" << "" << "" << "4321";
        QTest::newRow("family, Persian kaf typed") << Trigger::Family << "" << QString("نيک") << "" << "4321";
        QTest::newRow("given name") << Trigger::Name << "" << "" << QString("کامران") << "4321";
        QTest::newRow("corrected family by its new name") << Trigger::Family << "" << QString("توكلي") << "" << "4322";
        QTest::newRow("corrected family not by its old name") << Trigger::Family << "" << "Old" << "" << "";
    }
    void rowsOfAnyWriterFoundAtOnce() {
        QFETCH(Trigger, trigger);
        QFETCH(QString, pid);
        QFETCH(QString, family);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // Any rows left under these numbers are removed first, so each data row starts from the
        // same two inserts.
        db::exec(d, "DELETE FROM bimar WHERE pid_s IN (4321, 4322)");
        // This row is written with no family_key or name_key and with Arabic kaf and yeh. It can
        // only be found by the Persian spellings typed in the data rows if the database fills its
        // keys on insert.
        db::exec(d, "INSERT INTO bimar (pid_s, pid, name, family) VALUES (4321, 4321, :n, :f)",
                 {{"n", QString("كامران")}, {"f", QString("نيكخواه")}});
        // This row is given keys that match "Old". The update below changes only the family, so
        // the row is found by its new name and not its old one only if the keys are recomputed on
        // update.
        db::exec(d, "INSERT INTO bimar (pid_s, pid, name, family, family_key, name_key) VALUES (4322, 4322, 'x', 'Old', 'old', 'x')");
        db::exec(d, "UPDATE bimar SET family = :f WHERE pid_s = 4322", {{"f", QString("توكلي")}});
        const auto st = patientsearch::statementFor(trigger, State::All, Boxes{pid, family, name, kBlankDate}, kBlankDate);
        const QStringList found = run(st);
        // The rows are deleted before the comparison because a failing QCOMPARE returns from the
        // function and would leave them in the table.
        db::exec(d, "DELETE FROM bimar WHERE pid_s IN (4321, 4322)");
        QCOMPARE(found.join(','), expected);
    }

    // A name box left empty adds no condition on names, so rows without names (or
    // keys) are still found by their file number.
    void emptyNameBoxAddsNoCondition_data() {
        QTest::addColumn<Trigger>("trigger");
        QTest::addColumn<State>("state");
        QTest::newRow("family, all patients") << Trigger::Family << State::All;
        QTest::newRow("first name, all patients") << Trigger::Name << State::All;
        QTest::newRow("family, under treatment") << Trigger::Family << State::UnderTreatment;
    }
    void emptyNameBoxAddsNoCondition() {
        QFETCH(Trigger, trigger);
        QFETCH(State, state);
        const auto st = patientsearch::statementFor(trigger, state, Boxes{"12", "", "", kBlankDate}, kBlankDate);
        // Takes the text after the first WHERE. That text must not mention family or name columns
        // when those boxes are empty.
        const QString where = st.sql.section("WHERE", 1);
        QVERIFY2(!where.contains("family", Qt::CaseInsensitive) && !where.contains("name", Qt::CaseInsensitive),
                 qPrintable(st.sql));
        // Nulls the names of 12, runs the search, and restores them before the check, so a failure
        // does not leave the fixture changed.
        db::exec(d, "UPDATE bimar SET family = NULL, name = NULL WHERE pid_s = 12");
        const QStringList found = run(st);
        db::exec(d, "UPDATE bimar SET family = :f, name = :n WHERE pid_s = 12", {{"f", QString("احمدی")}, {"n", QString("علي")}});
        QVERIFY2(found.contains("12"), qPrintable(found.join(',')));
    }

    // An older database, whose rows have no keys and which does not keep them: the
    // schema module adds the upkeep and brings the keys up to date.
    void olderDatabaseGetsTheKeysKept() {
        // A separate database keeps the shared one untouched. The inner braces end the connection
        // before this database is destroyed.
        TestDatabase older;
        {
            QSqlDatabase o = older.connect("older");
            schema::ensure(o);
            // Drops the key upkeep so the database is like an older one. The trigger names differ:
            // one trigger on PostgreSQL, an insert and an update pair on the other backend.
            if (older.postgres()) db::exec(o, "DROP TRIGGER bimar_search_keys ON bimar");
            else for (const char *trigger : {"bimar_search_keys_insert", "bimar_search_keys_update"})
                db::exec(o, QString("DROP TRIGGER %1").arg(trigger));
            fixture::addPatient(o, 55, QString("رضايی"), QString("مينا"));
            // Nulls every key, so patient 55 looks like a row written before keys existed.
            db::exec(o, "UPDATE bimar SET family_key = NULL, name_key = NULL");
            // The second ensure has to put the upkeep back and fill the missing keys. 55 is found
            // only if the keys are filled now, and 56, added afterwards, only if the upkeep works
            // again.
            schema::ensure(o);
            fixture::addPatient(o, 56, QString("رضوي"), QString("مينو"));
            const auto st = patientsearch::statementFor(Trigger::Family, State::All, Boxes{"", QString("رضا"), "", kBlankDate},
                                                        kBlankDate);
            QSqlQuery q = db::exec(o, st.sql, st.params);
            QStringList found;
            while (q.next()) found << q.value(0).toString();
            // Only 55 begins with this family prefix. 56 must not appear.
            QCOMPARE(found, QStringList{"55"});
            const auto byName = patientsearch::statementFor(Trigger::Name, State::All, Boxes{"", "", QString("مين"), kBlankDate},
                                                            kBlankDate);
            q = db::exec(o, byName.sql, byName.params);
            found.clear();
            while (q.next()) found << q.value(0).toString();
            found.sort();
            // The given-name prefix matches both, so 55's filled keys and 56's kept keys both have
            // to be there.
            QCOMPARE(found, (QStringList{"55", "56"}));
        }
    }

    // A search of all patients that finds a long list shows its first screen at once
    // on either database and reads on, as the grid scrolls, the same rows in the
    // same order as the list read whole: patients with one family name, one given
    // name, and file numbers 1000-1599 and 16000-16099 (one family, two given names).
    void longListShowsTheFirstScreenAtOnce_data() {
        QTest::addColumn<Trigger>("trigger");
        QTest::addColumn<Boxes>("boxes");
        QTest::addColumn<int>("expected");
        // All 700 added numbers (1000-1599 and 16000-16099) begin with 1. The fixture's 12, 120
        // and 123 make 703.
        QTest::newRow("file number, 1 digit") << Trigger::FileNumber << Boxes{"1", "", "", kBlankDate} << 700 + 3;
        // The letter matches all 700 added patients and none of the fixture's.
        QTest::newRow("family, 1 letter") << Trigger::Family << Boxes{"", QString("ط"), "", kBlankDate} << 700;
        // Even indexes get one given name and odd ones the other, so the prefix of the odd ones'
        // name matches 350 of 700.
        QTest::newRow("given name and family") << Trigger::Name << Boxes{"", QString("ط"), QString("ژا"), kBlankDate} << 350;
        QTest::newRow("family and file number") << Trigger::Family << Boxes{"1", QString("ط"), "", kBlankDate} << 700;
    }
    void longListShowsTheFirstScreenAtOnce() {
        QFETCH(Trigger, trigger);
        QFETCH(Boxes, boxes);
        QFETCH(int, expected);
        db::inTransaction(d, [&] {
            for (int i = 0; i < 700; ++i)
                fixture::addPatient(d, i < 600 ? 1000 + i : 16000 + i - 600, QString("طاهري"),
                                    i % 2 ? QString("ژاله") : QString("ژيلا"));
        });
        const auto st = patientsearch::statementFor(trigger, State::All, boxes, kBlankDate);
        const auto pidsOf = [](DataSet &set) {
            QStringList pids;
            for (set.first(); !set.eof(); set.next()) pids << set.field("pid_s").toString();
            return pids;
        };
        DataSet whole, asNeeded;
        whole.setDatabase(d);
        asNeeded.setDatabase(d);
        whole.open(st.sql, st.params);
        // The as-needed set fetches rows in parts as it is read. rowCount right after opening
        // counts only the first part, which must be more than zero and fewer than the whole list.
        asNeeded.open(st.sql, st.params, DataSet::Fetch::AsNeeded);
        const int firstScreen = asNeeded.rowCount();
        const QStringList expectedPids = pidsOf(whole);
        // Walking the as-needed set to its end must give the same numbers in the same order as the
        // set read whole.
        const QStringList shown = pidsOf(asNeeded);
        // Removes the added patients before any check can return early.
        db::exec(d, "DELETE FROM bimar WHERE pid_s BETWEEN 1000 AND 1599 OR pid_s BETWEEN 16000 AND 16099");
        QVERIFY2(firstScreen > 0 && firstScreen < expected, qPrintable(QString::number(firstScreen)));
        QCOMPARE(expectedPids.size(), expected);
        QCOMPARE(shown, expectedPids);
    }

    void patientListStartsWithTheFileNumber_data() {
        QTest::addColumn<State>("state");
        QTest::newRow("all") << State::All;
        QTest::newRow("under treatment") << State::UnderTreatment;
    }
    void patientListStartsWithTheFileNumber() {
        QFETCH(State, state);
        const auto st = patientsearch::statementFor(Trigger::FileNumber, state, Boxes{"300", "", "", kBlankDate}, kBlankDate);
        QSqlQuery q = db::exec(d, st.sql, st.params);
        QVERIFY(q.next());
        // Column 0 is the file number, then family, given name and the fixture's fourth column, in
        // both states.
        QCOMPARE(q.value(0).toLongLong(), 300);
        QCOMPARE(q.value(1).toString(), QString("احمدي"));
        QCOMPARE(q.value(2).toString(), QString("مريم"));
        QCOMPARE(q.value(3).toString(), QString("پدر"));
    }

    void clearsLists_data() {
        QTest::addColumn<Trigger>("trigger");
        QTest::addColumn<QString>("pid");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("clears");
        // Only all three boxes being empty clears the lists. The trigger does not matter, as the
        // other two rows show.
        QTest::newRow("all empty") << Trigger::Family << "" << "" << "" << true;
        QTest::newRow("file number emptied, family kept") << Trigger::FileNumber << "" << "x" << "" << false;
        QTest::newRow("name emptied, file number kept") << Trigger::Name << "1" << "" << "" << false;
    }
    void clearsLists() {
        QFETCH(Trigger, trigger);
        QFETCH(QString, pid);
        QFETCH(QString, family);
        QFETCH(QString, name);
        QFETCH(bool, clears);
        QCOMPARE(patientsearch::clearsLists(trigger, Boxes{pid, family, name, kBlankDate}), clears);
    }

    void gridKeys_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<GridKey>("kind");
        QTest::newRow("alef") << "ا" << GridKey::Letter;
        QTest::newRow("Arabic yeh") << "ي" << GridKey::Letter;
        QTest::newRow("Persian yeh") << "ی" << GridKey::Letter;
        QTest::newRow("Persian kaf") << "ک" << GridKey::Letter;
        QTest::newRow("gaf") << "گ" << GridKey::Letter;
        QTest::newRow("pe") << "پ" << GridKey::Letter;
        QTest::newRow("alef madda") << "آ" << GridKey::Letter;
        QTest::newRow("blank") << " " << GridKey::Letter;
        QTest::newRow("Latin") << "Q" << GridKey::Letter;
        QTest::newRow("digit") << "7" << GridKey::Digit;
        QTest::newRow("Arabic question mark") << "؟" << GridKey::Other;
        QTest::newRow("full stop") << "." << GridKey::Other;
        QTest::newRow("percent") << "%" << GridKey::Other;
    }
    void gridKeys() {
        QFETCH(QString, key);
        QFETCH(GridKey, kind);
        // Only the first character is classified. Persian and Arabic letter forms, the blank and
        // Latin count as letters, digits count separately, and punctuation counts as other.
        QCOMPARE(patientsearch::classifyGridKey(key.at(0)), kind);
    }

    void visitOf_data() {
        QTest::addColumn<int>("pid");
        QTest::addColumn<int>("rid");
        QTest::addColumn<bool>("visit");
        // A visit number here is the file number times 100 plus a slot: 1201 is 12 × 100 + 1, and
        // 1299 is slot 99.
        QTest::newRow("first visit") << 12 << 1201 << true;
        QTest::newRow("hundredth slot") << 12 << 1299 << true;
        QTest::newRow("file number itself (no visit)") << 12 << 12 << false;
        // 12001 is 120 × 100 + 1, a visit of file 120, so it is not taken as a visit of 12.
        QTest::newRow("a visit of another file") << 12 << 12001 << false;
        QTest::newRow("nothing picked") << 0 << 0 << false;
        QTest::newRow("small file number itself") << 1 << 1 << false;
    }
    void visitOf() {
        QFETCH(int, pid);
        QFETCH(int, rid);
        QFETCH(bool, visit);
        QCOMPARE(visitpick::isVisitOf(pid, rid), visit);
    }
};

CLINIC_TEST_MAIN(TestPatientSearch)
#include "tst_patientsearch.moc"

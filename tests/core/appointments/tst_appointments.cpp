// The appointment book's core: the list and its filter, the day count, the save's
// checks and capacity rule (also with two workstations at once), the patient of a
// visit, the slots, the printed list and the slot grid's hours.
#include "core/appointments/appointments.h"
#include "core/database/dataset.h"
#include "core/database/db.h"
#include "core/print/rows.h"
#include "expectedfile.h"
#include "clinictest.h"
#include "testdb.h"
#include "testmain.h"
#include "workstations.h"


using namespace appointments;
// Registers Statement with Qt's meta-type system so that a data column can carry one through
// QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(appointments::Statement)

namespace {

// The reference day that nextAppointmentDate counts from: a count of 0 gives this day's date8,
// "03/05/07", and a count of 3 gives "03/05/10".
const QDate kSunday(2024, 7, 28);  // 1403/05/07

// Two patients with a visit each, two doctors, services, slots and appointments:
//   row  rid    doctor  date      slot kind service
//   1    12301  1       03/05/10  1    main  10
//   2    12301  1       03/05/20  2    res.  0
//   3    4501   2       03/05/10  3    main  NULL
//   4    4501   1       03/04/30  1    main  0      (before the start date 03/05/01)
void fillClinic(const QSqlDatabase &d) {
    // Each statement runs on its own through db::exec. Slot 4 goes in inactive, so activeSlot(d,
    // 4) finds nothing. Service 11 goes in inactive, yet serviceList still lists it. File 123's
    // admission names doctor 2, which is what findByVisit reports back.
    for (const char *sql : {
             "INSERT INTO bimar (pid_s, pid, name, family, Paznum) VALUES (123, 123, 'علي', 'رضايي', 1), "
             "(45, 45, 'مريم', 'كريمي', 1)",
             "INSERT INTO register (RID, PID, TARKHIS, FROM_DATE, L_DATE, DCODE, bimar_kind) VALUES "
             "(123, 123, 0, '03/05/01', '03/05/01', 2, 1), (45, 45, 0, '03/04/01', '03/04/01', 1, 1)",
             "INSERT INTO d_register (RID, RID2, PID, FROM_DATE, L_date) VALUES (123, 12301, 123, '03/05/01', '03/05/01'), "
             "(45, 4501, 45, '03/04/01', '03/04/01')",
             "INSERT INTO doctors (code, name, active) VALUES (1, 'دكتر احمدي', 1), (2, 'دكتر صالحي', 1)",
             // The doctors the capacity tests book for.
             "INSERT INTO doctors (code, name, active) VALUES (5, 'دكتر پنجم', 1), (6, 'دكتر ششم', 1), (7, 'دكتر هفتم', 1)",
             "INSERT INTO Services (code, name, l_name, Tcode, active) VALUES (10, 'جرمگيري', 'Scaling', 57, 1), "
             "(11, 'كشيدن', 'Extraction', 57, 0)",
             "INSERT INTO d_time_nobat (code, name, from_time, to_time, Active) VALUES (1, 'a', '08:00', '08:30', 1), "
             "(2, 'b', '08:30', '09:00', 1), (3, 'c', '09:00', '09:30', 1), (4, 'd', '09:30', '10:00', 0)",
             "INSERT INTO d_nobat (rid, c_doc, time_start, time_end, d_nobat, num_nobat, kind_nobat, unit, c_service) VALUES "
             "(12301, 1, '08:00', '08:30', '03/05/10', 1, 1, '1', 10), "
             "(12301, 1, '08:30', '09:00', '03/05/20', 2, 0, '1', 0), "
             "(4501, 2, '09:00', '09:30', '03/05/10', 3, 1, '1', NULL), "
             "(4501, 1, '08:00', '08:30', '03/04/30', 1, 1, '1', 0)",
         })
        db::exec(d, QString::fromUtf8(sql));
}

// Every booking is visit 12301 in slot 1, 08:00–08:30, with unit "1" and service 0. Only the
// doctor, the day and main against reserve vary, so a capacity row differs from another only in
// what the rule counts.
Appointment booking(int doctor, const QString &date, bool main = true) {
    Appointment a;
    a.rid = 12301;
    a.doctor = doctor;
    a.timeStart = "08:00";
    a.timeEnd = "08:30";
    a.date = date;
    a.slot = 1;
    a.main = main;
    // Unit and service are set here so that a first save writes them. saveWritesTheColumns resets
    // both to show that an edit leaves the stored values alone.
    a.unit = QStringLiteral("1");
    a.service = 0;
    return a;
}

// Inserts count bare rows for one doctor's day with the given kind: 1 for a main appointment and 0
// for a reserve. They all share rid 1 and slot 1. A count of 0 writes nothing.
void store(const QSqlDatabase &d, int doctor, const QString &date, int count, int kind) {
    for (int i = 0; i < count; ++i)
        db::exec(d, "INSERT INTO d_nobat (rid, c_doc, d_nobat, num_nobat, kind_nobat) VALUES (1, :doc, :d, 1, :k)",
                 {{"doc", doctor}, {"d", date}, {"k", kind}});
}

// Counts only kind-1 rows of the doctor's day, which is the number the capacity rule holds down.
int mains(const QSqlDatabase &d, int doctor, const QString &date) {
    return db::scalar(d, "SELECT COUNT(*) FROM d_nobat WHERE kind_nobat = 1 AND c_doc = :doc AND d_nobat = :d",
                      {{"doc", doctor}, {"d", date}})
        .toInt();
}

// The rows of a statement as "rid|date|…" lines of the given columns.
QStringList rowsOf(const QSqlDatabase &d, const Statement &s, const QStringList &columns) {
    // Opens the statement's text with its own parameters on a fresh set and reads every record by
    // index. A NULL converts to an empty cell, which is why a row with no service ends in "|".
    DataSet set;
    set.setDatabase(d);
    set.open(s.text(), s.params);
    QStringList out;
    for (int i = 0; i < set.recordCount(); ++i) {
        QStringList cells;
        for (const QString &c : columns) cells << set.value(i, c).toString();
        out << cells.join('|');
    }
    return out;
}

}  // namespace

// Tests for the appointment book, each working on the connection d that ClinicTest supplies.
class TestAppointments : public ClinicTest {
    Q_OBJECT

private slots:
    // Runs before every test function and before every data row, so rows a case inserts, such as
    // capacityRule's stored appointments, never reach the next case.
    void init() { openClinic(fillClinic); }
    void cleanup() { closeClinic(); }

    // Fixture row 4 (03/04/30) falls before the start 03/05/01 and is missing from the first row.
    // The start bound is exclusive, so starting on 03/05/10 keeps only the 03/05/20 appointment.
    void listShowsAppointmentsAfterTheStartDate_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("rows");
        const QStringList after{"12301|03/05/10|اصلي|دكتر احمدي|علي رضايي|جرمگيري",
                                "4501|03/05/10|اصلي|دكتر صالحي|مريم كريمي|",
                                "12301|03/05/20|رزرو|دكتر احمدي|علي رضايي|"};
        QTest::newRow("start 03/05/01") << "03/05/01" << after;
        QTest::newRow("start on a booked day: that day left out") << "03/05/10" << QStringList{after.last()};
        // The blank date mask counts as no start at all, so the 03/04/30 appointment joins the
        // list and comes first by date.
        QTest::newRow("never set: every appointment")
            << "  /  /  " << (QStringList{"4501|03/04/30|اصلي|دكتر احمدي|مريم كريمي|"} + after);
    }
    void listShowsAppointmentsAfterTheStartDate() {
        QFETCH(QString, start);
        QFETCH(QStringList, rows);
        const QStringList got = rowsOf(d, listStatement(start), {"rid", "d_nobat", "active_view", "n_doc", "name_b", "n_ser"});
        // Equal dates may come in either order: compare as sets per date.
        QCOMPARE(QSet<QString>(got.begin(), got.end()), QSet<QString>(rows.begin(), rows.end()));
        // The set comparison above hides duplicates and missing copies, so the sizes must agree as
        // well.
        QCOMPARE(got.size(), rows.size());
        // Checks that dates never go down, comparing the second field as text. The zero-padded
        // yy/mm/dd form sorts correctly that way: "03/05/10" < "03/05/20".
        for (int i = 1; i < got.size(); ++i) QVERIFY(got[i - 1].section('|', 1, 1) <= got[i].section('|', 1, 1));
    }

    void filterNarrowsTheList_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("doctor");
        QTest::addColumn<QString>("patient");
        QTest::addColumn<QString>("slot");
        QTest::addColumn<bool>("incomplete");
        QTest::addColumn<QStringList>("rows");  // rid|date|slot, in the filter's order
        // The list starts at 03/05/01, so fixture row 4 never appears. Doctor 1's slots 1 and 2
        // come before doctor 2's slot 3.
        QTest::newRow("nothing: ordered by doctor, slot, date")
            << "  /  /  " << "  /  /  " << "" << "" << "" << false
            << QStringList{"12301|03/05/10|1", "12301|03/05/20|2", "4501|03/05/10|3"};
        QTest::newRow("both dates, bounds included") << "03/05/10" << "03/05/10" << "" << "" << "" << false
                                                     << QStringList{"12301|03/05/10|1", "4501|03/05/10|3"};
        // Only one date bound is given, so incompleteDates is set and the date range is dropped
        // entirely. Doctor 1 still applies, giving both of his rows, including 03/05/10, which
        // lies before the from date.
        QTest::newRow("one date only: left out, the rest applied")
            << "03/05/20" << "  /  /  " << "1" << "" << "" << true << QStringList{"12301|03/05/10|1", "12301|03/05/20|2"};
        QTest::newRow("doctor") << "  /  /  " << "  /  /  " << "2" << "" << "" << false << QStringList{"4501|03/05/10|3"};
        QTest::newRow("patient by visit number") << "  /  /  " << "  /  /  " << "" << "12301" << "" << false
                                                 << QStringList{"12301|03/05/10|1", "12301|03/05/20|2"};
        QTest::newRow("slot") << "  /  /  " << "  /  /  " << "" << "" << "2" << false << QStringList{"12301|03/05/20|2"};
        // The slot must read as a number. Text carrying a quote and more SQL words yields no rows
        // instead of widening the match to every row.
        QTest::newRow("a slot that is no number matches nothing")
            << "  /  /  " << "  /  /  " << "" << "" << "2' OR 1=1" << false << QStringList{};
    }
    void filterNarrowsTheList() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, doctor);
        QFETCH(QString, patient);
        QFETCH(QString, slot);
        QFETCH(bool, incomplete);
        QFETCH(QStringList, rows);
        // The filter fields go in the order from, to, doctor, patient (a visit number), slot. The
        // result carries the narrowed statement and the incomplete-dates flag.
        const FilterResult r = filtered(listStatement("03/05/01"), {from, to, doctor, patient, slot});
        QCOMPARE(r.incompleteDates, incomplete);
        QCOMPARE(rowsOf(d, r.statement, {"rid", "d_nobat", "num_nobat"}), rows);
    }

    // A long book shows its first screen at once on either database; reading on, as
    // the grid scrolls, gives the rows of the book read whole, in the same order,
    // also where many rows share a date (and a doctor and a slot).
    void aLongBookShowsItsFirstScreenAtOnce_data() {
        QTest::addColumn<Statement>("statement");
        QTest::newRow("the book") << listStatement("03/05/01");
        QTest::newRow("the slot-grid book") << gridBookListStatement("03/05/01");
        // Both filters are empty, so each keeps the whole book. The rows differ only in filtered's
        // third argument, which the row names tie to ordering by doctor or by date.
        QTest::newRow("filtered, by doctor") << filtered(listStatement("03/05/01"), {"  /  /  ", "  /  /  ", "", "", ""}).statement;
        QTest::newRow("filtered, by date") << filtered(listStatement("03/05/01"), {"  /  /  ", "  /  /  ", "", "", ""}, true).statement;
    }
    void aLongBookShowsItsFirstScreenAtOnce() {
        QFETCH(Statement, statement);
        // For each date, one row is inserted, then 8 rounds copy every row of that date, doubling
        // it: 1→2→4…→256. The three dates give 768 rows, the 3 × 256 that the size check requires.
        db::inTransaction(d, [&] {
            for (const char *date : {"03/06/01", "03/06/02", "03/06/03"}) {
                db::exec(d, "INSERT INTO d_nobat (rid, c_doc, d_nobat, num_nobat, kind_nobat) VALUES (123, 1, :d, 1, 1)",
                         {{"d", QString(date)}});
                for (int i = 0; i < 8; ++i)
                    db::exec(d, "INSERT INTO d_nobat (rid, c_doc, d_nobat, num_nobat, kind_nobat) "
                                "SELECT rid, c_doc, d_nobat, num_nobat, kind_nobat FROM d_nobat WHERE d_nobat = :d",
                             {{"d", QString(date)}});
            }
        });
        // Walks with first/eof/next rather than recordCount, so the as-needed set fetches further
        // rows as the walk goes. The unique "row" column makes the comparison catch any skipped,
        // repeated or reordered row.
        const auto rowsOf = [](DataSet &set) {
            QStringList rows;
            for (set.first(); !set.eof(); set.next()) rows << set.field("row").toString();
            return rows;
        };
        DataSet whole, asNeeded;
        whole.setDatabase(d);
        asNeeded.setDatabase(d);
        whole.open(statement.text(), statement.params);
        asNeeded.open(statement.text(), statement.params, DataSet::Fetch::AsNeeded);
        // The row count taken straight after opening is what the as-needed set holds so far. It
        // must be above zero but below the whole count, showing that the set did not read
        // everything up front.
        const int firstScreen = asNeeded.rowCount();
        const QStringList expected = rowsOf(whole);
        QVERIFY2(expected.size() >= 3 * 256, qPrintable(QString::number(expected.size())));
        QVERIFY2(firstScreen > 0 && firstScreen < expected.size(), qPrintable(QString::number(firstScreen)));
        QCOMPARE(rowsOf(asNeeded), expected);
    }

    // 03/05/10 holds two appointments, fixture rows 1 and 3. listHolds matches a visit and date
    // pair: 4501 is booked only on 03/05/10, and 12301 is never booked on 03/05/11. Starting the
    // list at 03/05/11 leaves out both of 4501's days, so its patient name comes back empty.
    void dayNarrowingAndTheDuplicateTest() {
        const Statement day = narrowedToDay(listStatement("03/05/01"), "03/05/10");
        QCOMPARE(rowsOf(d, day, {"rid"}).size(), 2);
        DataSet list;
        list.setDatabase(d);
        list.open(listStatement("03/05/01").text(), listStatement("03/05/01").params);
        QVERIFY(listHolds(list, 12301, "03/05/20"));
        QVERIFY(!listHolds(list, 12301, "03/05/11"));
        QVERIFY(!listHolds(list, 4501, "03/05/20"));
        QCOMPARE(patientNameInList(d, listStatement("03/05/01"), "4501"), QString("مريم كريمي"));
        QCOMPARE(patientNameInList(d, listStatement("03/05/11"), "4501"), QString());
    }

    // With the fixture's settings the capacity is 10. Setting nobat in d_tanzimat to 3 makes it 3.
    void capacityIsTheSettingOrTen() {
        QCOMPARE(capacity(d), 10);
        db::exec(d, "UPDATE d_tanzimat SET nobat = 3");
        QCOMPARE(capacity(d), 3);
    }

    // The checks run as mode, visit, doctor, date, slot, and the first one that fails decides both
    // the message and the focus field. The "visit" row fails with no focus. The masked blank date
    // fails even with a slot given. The dashed form "000123-01" passes as a visit.
    void checksBeforeSaveInOrder_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("visit");
        QTest::addColumn<QString>("doctor");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("all empty: the mode first") << "" << "" << "" << "" << "" << "وضعيت رکورد مشخص نيست!(جديد/ويرايش)" << "";
        QTest::newRow("visit") << "new" << " " << "" << "" << "" << "هيچ بيماري انتخاب نشده است" << "";
        QTest::newRow("doctor") << "edit" << "12301" << "" << "" << "" << "هيچ پزشكي انتخاب نشده است" << "c_doctor";
        QTest::newRow("empty date") << "new" << "12301" << "1" << "" << "" << "جهت ثبت تاريخ را وارد كنيد" << "d_nobat";
        QTest::newRow("empty mask date") << "new" << "12301" << "1" << "  /  /  " << "3" << "جهت ثبت تاريخ را وارد كنيد"
                                         << "d_nobat";
        QTest::newRow("slot") << "new" << "12301" << "1" << "03/05/10" << "" << "جهت ثبت شماره نوبت را وارد كنيد" << "c_time";
        QTest::newRow("complete") << "new" << "000123-01" << "1" << "03/05/10" << "2" << "" << "";
    }
    void checksBeforeSaveInOrder() {
        QFETCH(QString, mode);
        QFETCH(QString, visit);
        QFETCH(QString, doctor);
        QFETCH(QString, date);
        QFETCH(QString, slot);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // A failure carries a message and a focus name, and an empty result means every check
        // passed. The QString() fallbacks let the "complete" row compare against empty strings.
        const auto failure = checkBeforeSave({mode, visit, doctor, date, slot});
        QCOMPARE(failure ? failure->message : QString(), message);
        QCOMPARE(failure ? failure->focus : QString(), focus);
    }
    void theGridBookSkipsTheDoctorCheck() {
        // False skips the doctor check. The empty doctor passes and the given date passes too, so
        // the failure lands on the empty slot, at c_time.
        const auto failure = checkBeforeSave({"new", "123", "", "03/05/10", ""}, false);
        QVERIFY(failure);
        QCOMPARE(failure->focus, QString("c_time"));
    }

    void capacityRule_data() {
        QTest::addColumn<int>("stored");    // main appointments of doctor 5 on 03/06/01
        QTest::addColumn<int>("reserves");  // reserve ones
        QTest::addColumn<bool>("main");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("saved");
        // Capacity 2: a booking passes while the day holds 2 or fewer main ones.
        QTest::newRow("N main: main accepted") << 2 << 0 << true << false << true;
        QTest::newRow("N main: reserve accepted") << 2 << 0 << false << false << true;
        QTest::newRow("N+1 main: main refused") << 3 << 0 << true << false << false;
        QTest::newRow("N+1 main: reserve refused") << 3 << 0 << false << false << false;
        QTest::newRow("N+1 main: edit refused") << 3 << 0 << true << true << false;
        QTest::newRow("N+2 main: refused") << 4 << 0 << true << false << false;
        QTest::newRow("reserves are not counted") << 1 << 6 << true << false << true;
        QTest::newRow("a reserve on an empty day") << 0 << 0 << false << false << true;
    }
    void capacityRule() {
        QFETCH(int, stored);
        QFETCH(int, reserves);
        QFETCH(bool, main);
        QFETCH(bool, edit);
        QFETCH(bool, saved);
        store(d, 5, "03/06/01", stored, 1);
        store(d, 5, "03/06/01", reserves, 0);
        // Doctor 6's five mains on the same day would exceed capacity 2 if counted, so a pass
        // shows the count is per doctor.
        store(d, 6, "03/06/01", 5, 1);  // another doctor's full day counts for nothing here
        // An edit rewrites doctor 5's lowest row. A value of 0 asks save for a new row.
        const qint64 editRow = edit ? db::scalar(d, "SELECT MIN(row) FROM d_nobat WHERE c_doc = 5").toLongLong() : 0;
        const qint64 before = db::scalar(d, "SELECT COUNT(*) FROM d_nobat").toLongLong();
        const SaveResult r = save(d, booking(5, "03/06/01", main), 2, editRow);
        QCOMPARE(r == SaveResult::Saved, saved);
        // Only a new booking that passes adds a row. An edit rewrites in place, and a refusal
        // writes nothing.
        QCOMPARE(db::scalar(d, "SELECT COUNT(*) FROM d_nobat").toLongLong(), before + (saved && !edit ? 1 : 0));
    }

    void saveWritesTheColumns() {
        Appointment a = booking(2, "03/06/02", false);
        a.slot = 3;
        a.timeStart = "09:00";
        a.timeEnd = "09:30";
        QCOMPARE(save(d, a, 10), SaveResult::Saved);
        // The new appointment is taken as the row with the highest number.
        const qint64 row = db::scalar(d, "SELECT MAX(row) FROM d_nobat").toLongLong();
        auto columns = [&] {
            QSqlQuery q = db::exec(d, "SELECT rid, c_doc, time_start, time_end, d_nobat, num_nobat, kind_nobat, unit, "
                                      "c_service FROM d_nobat WHERE row = :r", {{"r", row}});
            QStringList out;
            if (q.next())
                for (int i = 0; i < 9; ++i) out << (q.value(i).isNull() ? "NULL" : q.value(i).toString());
            return out.join('|');
        };
        // Columns run rid, doctor, start, end, date, slot, kind, unit, service. The kind is 0
        // because the booking was a reserve.
        QCOMPARE(columns(), QString("12301|2|09:00|09:30|03/06/02|3|0|1|0"));

        // An edit changes that row only; the grid book's save leaves unit and service alone.
        Appointment e = a;
        e.main = true;
        e.date = "03/06/03";
        e.unit.reset();
        e.service.reset();
        const qint64 count = db::scalar(d, "SELECT COUNT(*) FROM d_nobat").toLongLong();
        QCOMPARE(save(d, e, 10, row), SaveResult::Saved);
        QCOMPARE(db::scalar(d, "SELECT COUNT(*) FROM d_nobat").toLongLong(), count);
        // The date and the kind (now main, 1) change, while unit "1" and service 0 remain from the
        // first save.
        QCOMPARE(columns(), QString("12301|2|09:00|09:30|03/06/03|3|1|1|0"));

        remove(d, row, {});
        // After the delete, the query finds no row and the helper joins nothing, giving an empty
        // string.
        QCOMPARE(columns(), QString());
    }

    // Workstations booking the last places of one doctor's day at the same moment:
    // together they never pass the capacity (capacity + 1 main appointments at most).
    void twoWorkstationsNeverOverbook() {
        // Eight tries on doctor 7's empty day with capacity 3. A save passes while 3 or fewer
        // mains exist, so exactly 4 pass: after 0, 1, 2 and 3 stored. Two workstations racing at 3
        // must not both get through.
        const int cap = 3, perThread = 4, threads = 2;
        QList<int> saved(threads, 0);
        QList<QString> errors(threads);
        // Each workstation writes only its own index in saved and errors, so the threads share no
        // element. onWorkstations reports whether every run finished.
        QVERIFY(onWorkstations(*t, threads, [&](int i, const QSqlDatabase &c) {
            try {
                for (int k = 0; k < perThread; ++k)
                    if (save(c, booking(7, "03/07/01"), cap) == SaveResult::Saved) ++saved[i];
            } catch (const db::Error &e) {
                errors[i] = e.what();
            }
        }));
        for (const QString &e : errors) QVERIFY2(e.isEmpty(), qPrintable(e));
        QCOMPARE(saved[0] + saved[1], cap + 1);
        // The database must agree with the counters: 4 mains for doctor 7 on 03/07/01.
        QCOMPARE(mains(d, 7, "03/07/01"), cap + 1);
    }

    void dayCountIsAWholeNumberUpTo255_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("count");  // -1: refused
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("255") << "255" << 255;
        QTest::newRow("256") << "256" << -1;
        // 300 must not wrap to 300 − 256 = 44; anything above 255 is refused outright.
        QTest::newRow("300, not 44") << "300" << -1;
        QTest::newRow("abc") << "abc" << -1;
        QTest::newRow("empty") << " " << -1;
        // Eleven digits exceed a 32-bit integer and are refused, not truncated.
        QTest::newRow("beyond 32 bits") << "99999999999" << -1;
        QTest::newRow("leading zeros") << "007" << 7;
    }
    void dayCountIsAWholeNumberUpTo255() {
        QFETCH(QString, typed);
        QFETCH(int, count);
        const auto got = parseDayCount(typed);
        QCOMPARE(got ? *got : -1, count);
    }

    void nextDateSkipsAClosedDayOnce_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("closed");
        QTest::addColumn<int>("dayCount");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("weekday");
        // Each date counts on from kSunday, 03/05/07. The weekday text for count 6 begins with a
        // blank.
        QTest::newRow("0: today") << 0 << QStringList{} << 0 << "03/05/07" << "يک شنبه";
        QTest::newRow("3: Wednesday") << 3 << QStringList{} << 3 << "03/05/10" << "چهار شنبه";
        QTest::newRow("6: Saturday, leading blank") << 6 << QStringList{} << 6 << "03/05/13" << " شنبه";
        // A closed next day moves the date on by one, and dayCount grows with it from 1 to 2.
        QTest::newRow("a closed day: the next") << 1 << QStringList{"03/05/08"} << 2 << "03/05/09" << "سه شنبه";
        QTest::newRow("two closed days: skipped once")
            << 1 << QStringList{"03/05/08", "03/05/09"} << 2 << "03/05/09" << "سه شنبه";
        QTest::newRow("255: into the next year") << 255 << QStringList{} << 255 << "04/01/20" << "چهار شنبه";
    }
    void nextDateSkipsAClosedDayOnce() {
        QFETCH(int, count);
        QFETCH(QStringList, closed);
        QFETCH(int, dayCount);
        QFETCH(QString, date);
        QFETCH(QString, weekday);
        // Closed days go into lab_tarikh in the same two-digit date form that date8 uses.
        for (const QString &c : closed) db::exec(d, "INSERT INTO lab_tarikh (tarikh) VALUES (:t)", {{"t", c}});
        const NextDate next = nextAppointmentDate(d, kSunday, count);
        QCOMPARE(next.dayCount, dayCount);
        QCOMPARE(next.date8, date);
        QCOMPARE(next.weekday, weekday);
    }

    void patientOfAVisitOrAFile() {
        // 12301 splits into file 123, padded to six digits, and visit suffix 01.
        QCOMPARE(dashedNumber(12301), QString("000123-01"));
        const auto byVisit = findByVisit(d, 12301);
        QVERIFY(byVisit);
        QCOMPARE(byVisit->rid, 123);
        QCOMPARE(byVisit->name, QString("علي رضايي"));
        // The doctor comes from file 123's admission row, whose DCODE is 2, not from its
        // appointments.
        QCOMPARE(byVisit->doctor, QString("2"));
        QVERIFY(!findByVisit(d, 123));  // a file number is no visit number
        const auto byFile = findByFile(d, 45);
        QVERIFY(byFile);
        QCOMPARE(byFile->rid2, 4501);
        QVERIFY(!findByFile(d, 46));
    }

    void slotsAndTheirLists() {
        // The text shows the end first: slot 2 runs 08:30–09:00 and reads "09:00-08:30".
        QCOMPARE(activeSlot(d, 2)->text(), QString("09:00-08:30"));
        QVERIFY(!activeSlot(d, 4));  // inactive
        QVERIFY(!activeSlot(d, 9));
        // Doctor 1 on 03/05/10 holds slot 1 (main); a reserve on 03/05/20 holds slot 2.
        QVERIFY(!freeSlot(d, 1, 1, "03/05/10"));
        QVERIFY(freeSlot(d, 2, 1, "03/05/10"));
        QVERIFY(freeSlot(d, 1, 2, "03/05/10"));  // another doctor
        QVERIFY(!freeSlot(d, 2, 1, "03/05/20"));  // the reserve hides it from the code
        // Doctor 1's reserve on 03/05/20 makes freeSlot refuse slot 2, yet the open list still
        // offers all three active slots.
        QCOMPARE(rowsOf(d, openSlotList(1, "03/05/20"), {"code", "name"}),
                 (QStringList{"1|08:30-08:00", "2|09:00-08:30", "3|09:30-09:00"}));  // but not from the list
        // The main booking in slot 1 on 03/05/10 removes it from doctor 1's open list. Inactive
        // slot 4 never appears.
        QCOMPARE(rowsOf(d, openSlotList(1, "03/05/10"), {"code"}), (QStringList{"2", "3"}));
        QCOMPARE(rowsOf(d, activeSlotList(), {"code"}), (QStringList{"1", "2", "3"}));
        // Services of group 57, active or not, by name or Latin name.
        QCOMPARE(rowsOf(d, serviceList(false), {"code", "name"}), (QStringList{"10|جرمگيري", "11|كشيدن"}));
        // The Latin names sort Extraction before Scaling, and inactive service 11 is listed as
        // well.
        QCOMPARE(rowsOf(d, serviceList(true), {"name"}), (QStringList{"Extraction", "Scaling"}));
    }

    void printedList() {
        db::exec(d, "UPDATE ts_s SET name = 'كلينيك مهر'");
        DataSet list;
        list.setDatabase(d);
        const Statement s = listStatement("03/05/01");
        // An ORDER BY on date and then row is appended, so appointments sharing a date print in a
        // fixed order that the expected file can match.
        list.open(s.sql + " ORDER BY n.d_nobat, n.row", s.params);
        print::Layout layout = listLayout();
        const QString clinic = db::scalar(d, "SELECT name FROM ts_s").toString();
        // The header values are clinic name, from, to and print date, followed by the date and
        // time for the footer.
        const print::Document doc =
            printList(layout, print::DataSetRows(list), {clinic, "03/05/01", "03/05/30", "1403/05/07"}, {"1403/05/07", "10:00"});
        QCOMPARE(doc.pageLayout.orientation(), QPageLayout::Landscape);
        COMPARE_WITH_FILE(print::toText(doc), "expected_list.txt");

        // Empty: printed all the same, the layout's own title without a clinic name.
        print::Layout fresh = listLayout();
        // An empty row source still prints one page. With the clinic name blank, the layout's own
        // title shows instead.
        const print::Document empty = printList(fresh, print::MapRows(), {"", "  /  /  ", "  /  /  ", "1403/05/07"});
        QCOMPARE(empty.pageCount(), 1);
        QVERIFY(print::toText(empty).contains("كلينيك دندانپزشكي"));
    }

    void slotGridHours_data() {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        // Slot n starts at hour 7 + n on a 12-hour clock, and the end is the next hour with a
        // trailing dash. Slot 16 gives 23 → "11" and 24 → "12-". Slot 5 gives 12 and "1-".
        QTest::newRow("1") << 1 << "8" << "9-";
        QTest::newRow("4") << 4 << "11" << "12-";
        QTest::newRow("5: noon") << 5 << "12" << "1-";
        QTest::newRow("6") << 6 << "1" << "2-";
        QTest::newRow("16") << 16 << "11" << "12-";
    }
    void slotGridHours() {
        QFETCH(int, slot);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QCOMPARE(slotHourLabels(slot).first, start);
        QCOMPARE(slotHourLabels(slot).second, end);
    }

    void mainAppointmentsOfADoctorsDay() {
        // The grid book stores file numbers.
        db::exec(d, "INSERT INTO d_nobat (rid, c_doc, d_nobat, num_nobat, kind_nobat, c_service) VALUES "
                    "(123, 1, '03/08/01', 5, 1, 10), (45, 1, '03/08/01', 2, 1, 0), (45, 1, '03/08/01', 7, 0, 0), "
                    "(123, 2, '03/08/01', 9, 1, 0)");
        // A repeat admission of file 45 does not list its appointment twice.
        db::exec(d, "INSERT INTO register (RID, PID, TARKHIS, L_DATE, bimar_kind) VALUES (45, 45, 0, '03/07/01', 1)");
        // Of the four rows on 03/08/01, doctor 2's slot 9 and the reserve in slot 7 are left out.
        // What remains comes in slot order, 2 then 5, with patient, doctor and service names
        // joined from the file numbers.
        const QList<QVariantMap> rows = mainAppointments(d, 1, "03/08/01");
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].value("code").toInt(), 2);
        QCOMPARE(rows[0].value("n_bimar").toString(), QString("مريم كريمي"));
        QCOMPARE(rows[1].value("code").toInt(), 5);
        QCOMPARE(rows[1].value("name").toString(), QString("دكتر احمدي"));
        QCOMPARE(rows[1].value("n_service").toString(), QString("جرمگيري"));
        // Starting at 03/07/30 excludes the fixture's 03/05 rows but keeps all four new ones, the
        // reserve and doctor 2 included, ordered by slot. File 45 shows once despite its second
        // admission.
        QCOMPARE(rowsOf(d, gridBookListStatement("03/07/30"), {"rid", "num_nobat", "name_b"}),
                 (QStringList{"45|2|مريم كريمي", "123|5|علي رضايي", "45|7|مريم كريمي", "123|9|علي رضايي"}));
    }
};

CLINIC_TEST_MAIN(TestAppointments)
#include "tst_appointments.moc"

/*
 * Fills a clinic database with a reproducible, large set of rows for the benchmark. generate runs
 * schema::ensure, writes master data, then walks the patients once, feeding admissions, visits,
 * treatment events and payments into separate Bulk inserters side by side, then appointments. All
 * of this happens in one transaction, which ends by writing a bench_clinic row with the event
 * count; generated compares that marker with a Size to decide whether to reuse the data. topUp
 * then adds discounts and operators in a transaction of its own. facts reads back inputs for the
 * timed operations, relying on each visit number being the file number times 100 plus the visit.
 */
#include "bench/generate.h"

#include "core/database/db.h"
#include "core/database/schema.h"
#include "core/shell/login.h"

#include <QSqlError>
#include <QStringList>
#include <algorithm>
#include <random>

namespace bench {

namespace {

// Multi-row INSERTs of a fixed width, prepared once and run per full batch.
class Bulk {
public:
    // Sizes the batch so one statement holds about 4000 placeholders: 5 columns give 800 rows, and
    // 24 columns give 166 rows (3984 placeholders). The max keeps at least one row per statement.
    Bulk(const QSqlDatabase &db, const QString &table, const QStringList &columns)
        : m_db(db), m_table(table), m_columns(columns) {
        m_batch = std::max(1, 4000 / int(columns.size()));
    }
    ~Bulk() = default;

    // The row's values are appended flat, so m_values holds m_rows times the column count in
    // column order. Binding by position in flush relies on each row listing its values in the
    // constructor's column order.
    void add(QVariantList row) {
        m_values.append(std::move(row));
        if (++m_rows == m_batch) flush();
    }
    // Must follow the last add, or the rows of the last partial batch are never written. It does
    // nothing when no rows are pending.
    void finish() {
        if (m_rows) flush();
    }

private:
    // For 3 columns and 2 rows this gives "INSERT INTO t (a,b,c) VALUES (?,?,?),(?,?,?)".
    QString sqlFor(int rows) const {
        QStringList marks(m_columns.size(), QStringLiteral("?"));
        const QString one = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        QStringList all(rows, one);
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(m_table, m_columns.join(QLatin1Char(',')), all.join(QLatin1Char(',')));
    }
    // A full batch reuses the statement prepared on its first flush. A shorter batch, which only
    // finish produces, is prepared for its own row count. A failing prepare or exec throws
    // db::Error, naming the table on exec.
    void flush() {
        QSqlQuery *q;
        QSqlQuery partial(m_db);
        if (m_rows == m_batch) {
            if (!m_full) {
                m_full = std::make_unique<QSqlQuery>(m_db);
                if (!m_full->prepare(sqlFor(m_batch))) throw db::Error(m_full->lastError().text().toStdString());
            }
            q = m_full.get();
        } else {
            if (!partial.prepare(sqlFor(m_rows))) throw db::Error(partial.lastError().text().toStdString());
            q = &partial;
        }
        for (int i = 0; i < m_values.size(); ++i) q->bindValue(i, m_values[i]);
        if (!q->exec()) throw db::Error((m_table + QStringLiteral(": ") + q->lastError().text()).toStdString());
        m_values.clear();
        m_rows = 0;
    }

    QSqlDatabase m_db;
    QString m_table;
    QStringList m_columns;
    // Rows per full statement, set once by the constructor.
    int m_batch = 1;
    // Rows currently held in m_values; reset to zero after each flush.
    int m_rows = 0;
    QVariantList m_values;
    // Prepared lazily for m_batch rows and kept for the life of the inserter.
    std::unique_ptr<QSqlQuery> m_full;
};

// Space-separated word lists split into QStringLists. The code picks from them only by index.
const QStringList kGiven = QString::fromUtf8(
    "علي محمد حسين رضا مهدي حسن احمد امير مصطفي سعيد مجيد حميد جواد محسن ابوالفضل كاظم ناصر بهرام كامران فرهاد "
    "مريم فاطمه زهرا زينب سارا نرگس ليلا مينا شيرين پروين سيمين نسرين طاهره معصومه اعظم منيژه فرشته الهام نازنين "
    "آرش بابك داريوش كورش سياوش پرويز هوشنگ منصور مرتضي يوسف يعقوب اسماعيل ابراهيم عباس قاسم هادي صادق باقر").split(QLatin1Char(' '));
const QStringList kFamily = QString::fromUtf8(
    "احمدي محمدي رضايي حسيني كريمي موسوي جعفري رحيمي صادقي قاسمي نوري هاشمي طاهري كاظمي عباسي اكبري "
    "مرادي سليمي جلالي شريفي رستمي بهرامي نظري كريمخاني يزداني تهراني اصفهاني شيرازي تبريزي كرماني "
    "سبحاني فرهادي مقدم زارعي ابراهيمي منصوري سلطاني حيدري عزيزي خسروي بابايي فتحي نجفي اميري "
    "زماني صالحي ملكي عسگري پورمحمد دلاوري شاكري نيكنام افشار پاكزاد آزادي بنايي چراغي ژيان").split(QLatin1Char(' '));
// Three of the eight choices are empty, so those picks leave the family name without an ending.
const QStringList kSuffix = {QString(), QString(), QString(), QStringLiteral(" نژاد"), QStringLiteral(" پور"),
                             QStringLiteral(" فر"), QStringLiteral(" زاده"), QStringLiteral(" راد")};

// Zero-pads to two digits: 5 gives "05", and 1395 % 100 gives "95".
QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Day d (0 = 95/01/01) of ten Jalali years of 360 working days: 12 months of 30
// days (the 31st of the first six months is left out, as is the 30th of Esfand).
QString dateOfDay(int d, bool tenChars = false) {
    // d = 365 gives year 1396, month 5/30 + 1 = 1 and day 6, so "96/01/06", or "1396/01/06" with
    // tenChars.
    const int year = 1395 + d / 360, month = d % 360 / 30 + 1;
    int day = d % 30 + 1;
    // d = 359 would be month 12, day 30; it becomes "95/12/29".
    if (month == 12 && day == 30) day = 29;
    return (tenChars ? QString::number(year) : two(year % 100)) + QLatin1Char('/') + two(month) + QLatin1Char('/') + two(day);
}
// Ten years of 360 days.
constexpr int kDays = 3600;

// Splits total into n parts of lo..hi each (as evenly random as the bounds allow).
std::vector<int> spread(std::mt19937 &rng, qint64 n, qint64 total, int lo, int hi) {
    std::vector<int> parts(n, lo);
    // The caller keeps total between n*lo and n*hi. With n = 3, total = 7, lo = 1 and hi = 4,
    // parts start at [1,1,1] and 4 units go to random parts, skipping any part already at 4.
    qint64 left = total - n * lo;
    std::uniform_int_distribution<qint64> pick(0, n - 1);
    while (left > 0) {
        int &p = parts[pick(rng)];
        if (p < hi) {
            ++p;
            --left;
        }
    }
    return parts;
}

}  // namespace

// Scales from the defaults. A factor of 0.0005 gives 100 patients, 200 visits, 1000 events, 500
// payments and 50 appointments. Visits are kept at least equal to patients, and events at least
// equal to visits, because spread gives each patient at least one visit and each visit at least
// one event.
Size Size::scaled(double f) {
    Size s;
    auto sc = [f](qint64 v) { return std::max<qint64>(1, qint64(v * f)); };
    s.patients = sc(s.patients);
    s.visits = std::max(s.patients, sc(s.visits));
    s.events = std::max(s.visits, sc(s.events));
    s.payments = sc(s.payments);
    s.appointments = sc(s.appointments);
    // Below factor 1, doctors and services shrink by 20 times the factor, so they are unchanged
    // from 0.05 upward. At 0.0005, 40 doctors become max(2, 0) = 2 and 300 services become max(7,
    // 3) = 7.
    if (f < 1) {
        s.doctors = std::max(2, int(s.doctors * std::min(1.0, f * 20)));
        s.services = std::max(7, int(s.services * std::min(1.0, f * 20)));  // the event saved names service 7
    }
    return s;
}

void topUp(const QSqlDatabase &db) {
    // Visit discounts (one visit in four) with their source, and the clinic's operators.
    db::Transaction tx(db);
    // Each insert is guarded by a check for an existing row, so a second call adds nothing.
    if (!db::scalar(db, QStringLiteral("SELECT 1 FROM takhfif WHERE Code = 1")).isValid())
        db::exec(db, QStringLiteral("INSERT INTO takhfif (Code, Name, type, active) VALUES (1, 'مديريت', 1, 1)"));
    if (!db::scalar(db, QStringLiteral("SELECT 1 FROM opr WHERE code = 1")).isValid())
        db::exec(db, QStringLiteral("INSERT INTO opr (code, name, family, active) VALUES (1, 'زهرا', 'محمدي', 1), "
                                    "(2, 'مريم', 'احمدي', 1), (3, 'علي', 'رضايي', 1)"));
    if (!db::scalar(db, QStringLiteral("SELECT 1 FROM d_takhfifb LIMIT 1")).isValid())
        db::exec(db, QStringLiteral("INSERT INTO d_takhfifb (rid, manba, mablagh, Tdate, c_doc, ttime) "
                                    "SELECT RID2, 1, 50000, L_date, 1 + RID2 % 40, '10:00' FROM d_register WHERE RID2 % 4 = 0"));
    tx.commit();
}

bool generated(const QSqlDatabase &db, const Size &size) {
    // The marker table is written last inside generate's transaction, so a fill that never
    // committed leaves no marker.
    if (!db::hasTable(db, QStringLiteral("bench_clinic"))) return false;
    const QVariant v = db::scalar(db, QStringLiteral("SELECT events FROM bench_clinic"));
    // A clinic generated with a different event count is not taken as generated.
    return v.isValid() && v.toLongLong() == size.events;
}

void generate(const QSqlDatabase &db, const Size &size, const std::function<void(const QString &)> &progress) {
    schema::ensure(db);
    // A fixed seed makes every run draw the same sequence of values, so the same Size gives the
    // same clinic.
    std::mt19937 rng(20261214);
    auto uni = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // A single transaction covers everything up to the commit after the bench_clinic marker.
    db::Transaction tx(db);

    progress(QStringLiteral("master data"));
    {
        Bulk doctors(db, QStringLiteral("doctors"), {"code", "name", "nezam", "darsad", "active"});
        for (int d = 1; d <= size.doctors; ++d)
            doctors.add({d, QStringLiteral("دكتر ") + kFamily[d % kFamily.size()], QString::number(10000 + d), 30 + d % 20, 1});
        doctors.finish();
        Bulk groups(db, QStringLiteral("Tservices"), {"code", "name", "Tgroup_S", "active"});
        // Groups 58..62 hang under group 57. The services below take Tcode 57 + s % 6, that is
        // 57..62.
        for (int g = 58; g <= 62; ++g) groups.add({g, QStringLiteral("گروه ") + QString::number(g), 57, 1});
        groups.finish();
        Bulk services(db, QStringLiteral("Services"),
                      {"code", "name", "l_name", "tarefeh", "mazad", "Tcode", "active", "HelpTypeID", "Type", "tfix"});
        for (int s = 1; s <= size.services; ++s)
            services.add({s, QStringLiteral("خدمت ") + QString::number(s), QStringLiteral("service %1").arg(s),
                          qint64(uni(10, 500)) * 10000, s % 7 == 0 ? 50000 : 0, 57 + s % 6, 1, s % 10 == 0 ? 21 : 22, 0, 0});
        services.finish();
        Bulk insurers(db, QStringLiteral("organs_m"), {"CODE", "NAME", "ACTIVE", "bimeh_type", "code_bimeh"});
        // The insurer name indexes kFamily directly, so insurers must stay below the list's size.
        for (int i = 1; i <= size.insurers; ++i)
            insurers.add({i, QStringLiteral("بيمه ") + kFamily[i], 1, i <= 2 ? 1 : 0, QString::number(100 + i)});
        insurers.finish();
        Bulk periods(db, QStringLiteral("organs_s"), {"Code", "From_d", "To_d", "Deduct"});
        // Eleven yearly periods, y = 0..10, cover days 0..3959. That span also covers
        // appointments, which reach kDays + 359.
        for (int i = 1; i <= size.insurers; ++i)
            for (int y = 0; y < 11; ++y)
                periods.add({i, dateOfDay(y * 360), dateOfDay((y + 1) * 360 - 1), 50 + (i * 7 + y) % 40});
        periods.finish();
        Bulk rules(db, QStringLiteral("raftar"), {"BIMEHCODE", "SERCODE", "SAZMAN", "TAREFEH", "TAFAVOT", "BIMPARDA", "darsad", "bimar"});
        for (int i = 1; i <= size.insurers; ++i)
            for (int s = i; s <= size.services; s += 37) rules.add({i, s, 0, 0, 0, 0, 70, 0});
        rules.finish();
        Bulk timeSlots(db, QStringLiteral("d_time_nobat"), {"code", "name", "from_time", "to_time", "Active"});
        // Slot t runs from 7+t:00 to 8+t:00: slot 1 is 08:00..09:00 and slot 16 is 23:00..24:00.
        for (int t = 1; t <= 16; ++t)
            timeSlots.add({t, QStringLiteral("نوبت ") + QString::number(t), two(7 + t) + QStringLiteral(":00"), two(8 + t) + QStringLiteral(":00"), 1});
        timeSlots.finish();
        // Sets tserial on every ts_s row to the number of patient files written below.
        db::exec(db, QStringLiteral("UPDATE ts_s SET tserial = :n, TaminCode = '1,2'"), {{QStringLiteral("n"), size.patients}});
        // Operator 1 has every M and rep flag set. Its password is stored as login::hashPassword
        // of "1".
        db::exec(db, QStringLiteral("INSERT INTO d_opr (code, name, pass, M1, M2, M3, M4, M5, M6, M7, M8, M9, M10, M11, M12, M13, M14, M15, "
                                    "rep1, rep2, rep3, rep4, rep5, rep6, rep7, rep8, rep9, rep10, del) "
                                    "VALUES (1, 'مدير', :p, 1,1,1,1,1,1,1,1,1,1,1,1,1,1,1, 1,1,1,1,1,1,1,1,1,1, 0)"),
                 {{QStringLiteral("p"), login::hashPassword(QStringLiteral("1"))}});
    }

    // Visits per patient 1..4, events per visit 1..9, payments per visit 0..6.
    const std::vector<int> visitsOf = spread(rng, size.patients, size.visits, 1, 4);
    const std::vector<int> eventsOf = spread(rng, size.visits, size.events, 1, 9);
    // Capping at six per visit keeps the total within what spread can place with hi = 6.
    const std::vector<int> paymentsOf = spread(rng, size.visits, std::min(size.payments, size.visits * 6), 0, 6);

    progress(QStringLiteral("patients, admissions, visits, events, payments"));
    Bulk patients(db, QStringLiteral("bimar"),
                  {"pid_s", "pid", "name", "family", "Father", "Sex", "Dob", "Job", "Address", "Phone", "Paznum"});
    Bulk admissions(db, QStringLiteral("register"),
                    {"RID", "PID", "TARKHIS", "FROM_DATE", "FROM_HOUR", "L_DATE", "INS_CODE", "INS_NO", "InsNoTamin", "AGE",
                     "DCODE", "P_OPID", "bimar_kind", "etebar_date", "date_sabt", "time_sabt"});
    Bulk visits(db, QStringLiteral("d_register"),
                {"RID", "RID2", "PID", "FROM_DATE", "L_date", "code_opr", "s_date", "s_time", "BEHDASHTI"});
    Bulk events(db, QStringLiteral("d_Events"),
                {"Rid", "PID", "Tservice", "Service", "PageNo", "InsNoTamin", "date_moalejeh", "Sdate", "date_noskheh", "stime",
                 "Snum", "Tarefeh", "Mazad", "Sahmins", "Sahmp", "darsad", "dar_bimar", "Dcode", "Opr", "dandan1",
                 "dandan_top", "radif", "recive", "list_ins"});
    Bulk payments(db, QStringLiteral("d_pardakht"),
                  {"rid", "opr", "mab_naghd", "mab_bon", "mab_check", "pardate", "PAR_TIME", "doc", "c_kind", "cash",
                   "code_service", "barghasht", "recive"});
    // visitIndex counts visits across all patients to index eventsOf and paymentsOf. radif keeps
    // counting across visits.
    qint64 visitIndex = 0, radif = 0;
    for (qint64 p = 1; p <= size.patients; ++p) {
        const int k = visitsOf[p - 1];
        const QString given = kGiven[uni(0, kGiven.size() - 1)];
        const QString family = kFamily[uni(0, kFamily.size() - 1)] + kSuffix[uni(0, kSuffix.size() - 1)];
        // Insurer 0 means no insurer: such events carry no insurer share and darsad 0.
        const int insurer = uni(0, size.insurers);
        // Ten digits, zero-padded: 0..999999 times 10000 plus 0..9999.
        const QString national = QStringLiteral("%1").arg(qint64(uni(0, 999999)) * 10000 + uni(0, 9999), 10, 10, QLatin1Char('0'));
        // Only insurers 1 and 2, the ones with bimeh_type 1, get the dashed suffix. facts later
        // cuts InsNoTamin back to its first 10 characters to recover the national code.
        const QString insNo = insurer <= 2 && insurer > 0
                                  ? national + QStringLiteral("-%1-%2-%3").arg(two(uni(10, 99)) + two(uni(10, 99)), two(uni(1, 20)), two(uni(1, 40)))
                                  : national;
        patients.add({p, p, given, family, kGiven[uni(0, 19)], uni(0, 1), QString::number(uni(1310, 1395)),
                      QStringLiteral("كارمند"), QStringLiteral("تهران، خيابان ") + kFamily[p % kFamily.size()],
                      QStringLiteral("0912%1").arg(uni(1000000, 9999999)), k});
        // The first visit day leaves k*30 days before the end of the ten years.
        int day = uni(0, kDays - 1 - k * 30);
        // A patient keeps one doctor for all their visits, events and payments.
        const int doctor = uni(1, size.doctors);
        for (int v = 1; v <= k; ++v, ++visitIndex) {
            // Each later visit comes 7..90 days after the previous one, capped at the last day.
            day = std::min(kDays - 1, day + (v > 1 ? uni(7, 90) : 0));
            const QString d8 = dateOfDay(day);
            // Patient 1234's second visit is 123402. This holds while v stays below 100; spread
            // caps it at 4.
            const qint64 rid2 = p * 100 + v;
            const QString hour = two(uni(8, 20)) + QLatin1Char(':') + two(uni(0, 59));
            // RID is the patient number for every visit. Every visit but the last is TARKHIS 1.
            // etebar_date is 180 days on, in the ten-character form.
            admissions.add({p, p, v < k ? 1 : uni(0, 1), d8, hour, d8, insurer, insNo, insNo, uni(5, 80), doctor, 1, 1,
                            dateOfDay(std::min(kDays - 1, day + 180), true), d8, hour});
            visits.add({p, rid2, p, d8, d8, 1, d8, hour, uni(1, 3)});
            const int n = eventsOf[visitIndex];
            int eventDay = day;
            for (int e = 0; e < n; ++e) {
                // Events come in groups of three: every third event moves the date on by 1..14
                // days.
                if (e && e % 3 == 0) eventDay = std::min(kDays - 1, eventDay + uni(1, 14));
                const QString ed = dateOfDay(eventDay);
                const int service = uni(1, size.services);
                const qint64 tariff = qint64(uni(10, 500)) * 10000;
                // The insurer pays 70%: a tariff of 1,000,000 gives ins 700,000 and a patient
                // share of 300,000.
                const qint64 ins = insurer ? tariff * 70 / 100 : 0;
                // radif rises at events 0, 3 and 6, so each group of three shares a radif.
                if (e % 3 == 0) ++radif;
                events.add({rid2, p, 57 + service % 6, service, QString::number(uni(1, 40)), insNo, ed, ed, ed,
                            two(uni(8, 20)) + QStringLiteral(":00"), 1, tariff, 0, ins, tariff - ins, insurer ? 70 : 0,
                            uni(0, 1) ? tariff - ins : 0, doctor, 1, QString::number(uni(1, 8)), QString::number(uni(1, 8)),
                            radif, 0, 0});
            }
            for (int q = 0; q < paymentsOf[visitIndex]; ++q) {
                // Payment q falls q times 0..10 days after the visit day, capped at the last day.
                const QString pd = dateOfDay(std::min(kDays - 1, day + q * uni(0, 10)));
                payments.add({rid2, 1, qint64(uni(1, 300)) * 10000, 0, 0, pd, two(uni(8, 20)) + QStringLiteral(":30"),
                              doctor, uni(1, 3), 0, uni(1, size.services), 0, 1});
            }
        }
    }
    // Flushes each inserter's last partial batch.
    patients.finish();
    admissions.finish();
    visits.finish();
    events.finish();
    payments.finish();

    progress(QStringLiteral("appointments"));
    Bulk book(db, QStringLiteral("d_nobat"),
              {"rid", "c_doc", "time_start", "time_end", "d_nobat", "num_nobat", "kind_nobat", "unit", "c_service"});
    // Ten years back and one ahead.
    for (qint64 a = 0; a < size.appointments; ++a) {
        const int slot = uni(1, 16);
        // Day 0..3959, ten years back and one ahead.
        const int day = uni(0, kDays + 359);
        // The rid points at the first visit (visit number 1) of a random patient.
        book.add({qint64(uni(1, int(size.patients))) * 100 + 1, uni(1, size.doctors), two(7 + slot) + QStringLiteral(":00"),
                  two(8 + slot) + QStringLiteral(":00"), dateOfDay(day), slot, 1, QStringLiteral("1"), uni(1, size.services)});
    }
    book.finish();

    db::exec(db, QStringLiteral("CREATE TABLE bench_clinic (events BIGINT)"));
    db::exec(db, QStringLiteral("INSERT INTO bench_clinic (events) VALUES (:n)"), {{QStringLiteral("n"), size.events}});
    tx.commit();
    // Runs after the commit, in its own transaction.
    progress(QStringLiteral("discounts and operators"));
    topUp(db);
    progress(QStringLiteral("statistics"));
    // Gives the planner statistics on the new rows.
    db::exec(db, QStringLiteral("ANALYZE"));
}

Facts facts(const QSqlDatabase &db) {
    Facts f;
    // The visit with the most events; a tie goes to the lowest Rid. Dividing by 100 recovers the
    // file number.
    QSqlQuery q = db::exec(db, QStringLiteral("SELECT Rid, COUNT(*) FROM d_Events GROUP BY Rid ORDER BY COUNT(*) DESC, Rid LIMIT 1"));
    if (q.next()) {
        f.busyVisit = q.value(0).toLongLong();
        f.busyFile = f.busyVisit / 100;
    }
    q = db::exec(db, QStringLiteral("SELECT family, name, pid_s FROM bimar WHERE pid_s = :p"), {{QStringLiteral("p"), f.busyFile}});
    if (q.next()) {
        // Prefixes of the busy patient's names, cut with left().
        f.familyOne = q.value(0).toString().left(1);
        f.familyThree = q.value(0).toString().left(3);
        f.nameThree = q.value(1).toString().left(3);

    }
    f.familyMost = db::scalar(db, QStringLiteral("SELECT SUBSTR(family, 1, 1) FROM bimar GROUP BY SUBSTR(family, 1, 1) "
                                                 "ORDER BY COUNT(*) DESC LIMIT 1")).toString();
    // A file number of six digits where the clinic has one (the search then reads one file).
    f.fileSix = db::scalar(db, QStringLiteral("SELECT MAX(pid_s) FROM bimar WHERE pid_s <= 123456")).toString();
    // left(10) strips the dashed suffix that insurers 1 and 2 add to the national code.
    q = db::exec(db, QStringLiteral("SELECT InsNoTamin, INS_CODE FROM register WHERE PID = :p AND INS_CODE > 0"),
                 {{QStringLiteral("p"), f.busyFile}});
    if (q.next()) {
        f.nationalCode = q.value(0).toString().left(10);
        f.nationalInsurer = q.value(1).toLongLong();
    } else {
        // Used when the busy patient has no insured admission: any insured admission serves
        // instead.
        q = db::exec(db, QStringLiteral("SELECT InsNoTamin, INS_CODE FROM register WHERE INS_CODE > 0 LIMIT 1"));
        if (q.next()) {
            f.nationalCode = q.value(0).toString().left(10);
            f.nationalInsurer = q.value(1).toLongLong();
        }
    }
    return f;
}

}  // namespace bench

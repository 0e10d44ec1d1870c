/*
 * Reads and writes the settings table d_tanzimat and the clinic row ts_s. writeSettings is the
 * path of every settings write: it refuses names outside its column list and keeps the columns
 * changed from the loaded values. It then checks the codes they hold, and updates the row, or
 * inserts it when the table is empty. saveAppointments and saveDefaults map their structs to
 * columns and call writeSettings inside their own transaction. After it, saveAppointments sets
 * d_time_nobat and saveDefaults writes ts_s.
 */
#include "core/database/clinicrow.h"
#include "core/admin/settings.h"

#include "core/database/db.h"
#include "core/database/editedvalues.h"
#include "core/database/nullorder.h"
#include "core/database/references.h"

#include <QSqlRecord>

namespace admin {

namespace {
// The settings' doctor when the clinic has several.
constexpr int kSeveralDoctors = -1;

// The columns of d_tanzimat that the settings form writes.
const QStringList &settingsColumns() {
    // The listed spelling is what reaches SQL, so a column given in another case is written under
    // this spelling.
    static const QStringList list = {
        "nobat",     "unit",       "doctor_statuse", "c_doc",       "doc",        "zaban",       "cash",
        "cash_bon",  "cash_check", "cash_direct",    "cash_paz",    "cash_fish",  "cash_PreviewFish",
        "T_tarefeh", "date_search", "date_nobat",    "C_MOAYENEH",  "n_clinic",   "TechOrder",   "rid_temp",
        "n_database", "bimeh",     "def_hesab",
    };
    return list;
}

// Matches without regard to case and gives the list's spelling; any other name throws db::Error.
QString listed(const QString &column) {
    for (const QString &c : settingsColumns())
        if (c.compare(column, Qt::CaseInsensitive) == 0) return c;
    throw db::Error(("not a column of the settings: " + column).toStdString());
}
}  // namespace

QVariantMap readSettings(const QSqlDatabase &d) {
    // Only the first row is read. Keys are lower-cased, so C_MOAYENEH comes back as "c_moayeneh".
    QSqlQuery q = db::exec(d, QStringLiteral("SELECT * FROM d_tanzimat"));
    QVariantMap out;
    if (!q.next()) return out;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i) out.insert(r.fieldName(i).toLower(), q.value(i));
    return out;
}

QVariantMap writeSettings(const QSqlDatabase &d, const QVariantMap &given, const QVariantMap &loaded) {
    // Every given key is checked before the comparison, so an unknown name throws even when its
    // value is unchanged.
    for (auto it = given.cbegin(); it != given.cend(); ++it) listed(it.key());
    const QVariantMap columns = edited::changedOnly(given, loaded);
    // When nothing changed, no SQL runs and an empty map is returned; saveAppointments reads that
    // as nothing written.
    if (columns.isEmpty()) return columns;
    QStringList sets, names, marks;
    QVariantMap params;
    int i = 0;
    // Parameters are named v0, v1, … by position rather than by column, so one params map serves
    // both the UPDATE and the fallback INSERT.
    for (auto it = columns.cbegin(); it != columns.cend(); ++it, ++i) {
        const QString c = listed(it.key());
        const QString p = QStringLiteral("v%1").arg(i);
        sets << c + QStringLiteral(" = :") + p;
        names << c;
        marks << QLatin1Char(':') + p;
        params.insert(p, it.value());
    }
    db::inTransaction(d, [&] {
        // The codes changed name rows; the doctor -1 is the mark of several doctors.
        QVariantMap codes = columns;
        // Only a c_doc holding -1 is left out of the reference check; -1 is still written, and any
        // other doctor code is still checked.
        for (auto it = codes.begin(); it != codes.end(); ++it)
            if (it.key().compare(QStringLiteral("c_doc"), Qt::CaseInsensitive) == 0 && it.value().toLongLong() == kSeveralDoctors) {
                codes.erase(it);
                break;
            }
        references::require(d, QStringLiteral("d_tanzimat"), codes);
        // The UPDATE has no WHERE and changes every row. Zero affected rows means the table is
        // empty, and a row is then inserted with only the changed columns.
        QSqlQuery q = db::exec(d, QStringLiteral("UPDATE d_tanzimat SET ") + sets.join(QStringLiteral(", ")), params);
        if (q.numRowsAffected() > 0) return;
        db::exec(d,
                 QStringLiteral("INSERT INTO d_tanzimat (%1) VALUES (%2)")
                     .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                 params);
    });
    return columns;
}

int timeSlotCount(const QSqlDatabase &d) {
    return db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM d_time_nobat")).toInt();
}

namespace {
QVariantMap appointmentColumns(const Appointments &a) {
    // With one doctor, c_doc holds that doctor and doc is 1. With several, c_doc is -1 and doc is
    // the count; for example, doctors 3 gives c_doc -1 and doc 3.
    return {{"nobat", a.perDay},
            {"unit", a.units},
            {"doctor_statuse", a.oneDoctor ? 1 : 0},
            {"c_doc", a.oneDoctor ? a.doctor : kSeveralDoctors},
            {"doc", a.oneDoctor ? 1 : a.doctors}};
}

QVariantMap defaultColumns(const Defaults &v) {
    return {{"date_search", v.dateSearch},
            {"date_nobat", v.dateNobat},
            {"C_MOAYENEH", v.examination},
            {"n_clinic", v.clinicName},
            {"TechOrder", v.techOrder},
            {"rid_temp", v.internalFiles ? 1 : 0},
            {"n_database", v.databaseName},
            {"bimeh", v.insurancePricing ? 1 : 0},
            {"def_hesab", v.depositAccount}};
}

// The clinic row's columns of the defaults: the counter only when the box holds one.
QVariantMap clinicColumns(const Defaults &v) {
    QVariantMap c{{"name", v.clinicName}};
    if (v.internalCounter) c.insert("Tserial_temp", *v.internalCounter);
    return c;
}
}  // namespace

void saveAppointments(const QSqlDatabase &d, const Appointments &a, const edited::Loaded<Appointments> &loaded) {
    db::inTransaction(d, [&] {
        // The slots are reset only when writeSettings wrote a column; an empty result returns
        // before d_time_nobat is touched.
        if (writeSettings(d, appointmentColumns(a), edited::loadedValues(loaded, appointmentColumns, QStringLiteral("d_tanzimat"))).isEmpty())
            return;
        // The first N slots in the order of their codes are the bookable ones, N the
        // capacity the row now holds.
        const int perDay = db::scalar(d, QStringLiteral("SELECT nobat FROM d_tanzimat")).toInt();
        // Every slot is first made inactive, then the first nobat slots by code are made active,
        // with nulls placed by nullsLow. A negative capacity is clamped to 0, so no slot stays
        // active. For example, nobat 3 with slots coded 1 to 5 leaves 1, 2 and 3 active.
        db::exec(d, QStringLiteral("UPDATE d_time_nobat SET Active = 0"));
        db::exec(d,
                 QStringLiteral("UPDATE d_time_nobat SET Active = 1 WHERE code IN "
                                "(SELECT code FROM d_time_nobat ORDER BY %1 LIMIT :n)")
                     .arg(db::nullsLow(QStringLiteral("code"))),
                 {{"n", qMax(0, perDay)}});
    });
}

void saveDefaults(const QSqlDatabase &d, const Defaults &v, const edited::Loaded<Defaults> &loaded) {
    db::inTransaction(d, [&] {
        writeSettings(d, defaultColumns(v), edited::loadedValues(loaded, defaultColumns, QStringLiteral("d_tanzimat")));
        // Compared with the ts_s values as read. Tserial_temp is in the map only when
        // internalCounter holds a value, so an empty box neither compares nor writes the counter.
        const QVariantMap clinic = edited::changedOnly(clinicColumns(v), edited::loadedValues(loaded, clinicColumns, QStringLiteral("ts_s")));
        if (clinic.isEmpty()) return;
        QStringList sets;
        for (auto it = clinic.cbegin(); it != clinic.cend(); ++it) sets << it.key() + QStringLiteral(" = :") + it.key();
        // The UPDATE touches every ts_s row. With no row it falls through to the insert, which
        // sets tserial 0 and the counter, or 0 when the box is empty.
        if (db::exec(d, QStringLiteral("UPDATE ts_s SET ") + sets.join(QStringLiteral(", ")), clinic).numRowsAffected() > 0)
            return;
        db::exec(d, QStringLiteral("INSERT INTO ts_s (name, tserial, Tserial_temp) VALUES (:name, 0, :counter)"),
                 {{"name", v.clinicName}, {"counter", v.internalCounter ? *v.internalCounter : 0}});
    });
}

edited::Stored storedSettings(const QSqlDatabase &d) {
    // Both reads are joined into one Stored, so a Loaded made from it can supply both the
    // d_tanzimat and the ts_s values that saveDefaults compares.
    edited::Stored s = edited::read(d, QStringLiteral("d_tanzimat"));
    return s << edited::read(d, QStringLiteral("ts_s"));
}

QString clinicName(const QSqlDatabase &d) { return clinicrow::name(d).value_or(QString()); }

std::optional<qint64> internalCounter(const QSqlDatabase &d) {
    const QVariant v = db::scalar(d, QStringLiteral("SELECT Tserial_temp FROM ts_s"));
    // An empty ts_s table and a null counter both give nullopt.
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toLongLong();
}

int endTreatment(const QSqlDatabase &d, const QString &from, const QString &to, const QString &today8,
                 const QString &time, int operatorCode) {
    return db::inTransaction(d, [&] {
        // from_date is compared with from and to as text, so the dates must share the ShamsiDate8
        // form for the range to run in date order. Rows already ended are matched again and
        // counted in the result.
        QSqlQuery q = db::exec(d,
                               QStringLiteral("UPDATE register SET TARKHIS = 1, TO_DATE = :today, TO_HOUR = :time, "
                                              "T_OPID = :opr WHERE from_date >= :from AND from_date <= :to"),
                               {{"today", today8}, {"time", time}, {"opr", operatorCode}, {"from", from}, {"to", to}});
        return q.numRowsAffected();
    });
}

}  // namespace admin

/*
 * Keeps the fixed lists of lookup tables and two-column tables and writes their rows. Every table
 * name a caller passes is first resolved through lookupTable or twoColumnTable, which throw
 * db::Error for any name outside the lists. It is the listed spelling that the SQL uses, not the
 * caller's text. Lookup rows become column maps through values and go to the masterdata helpers.
 * Two-column rows are written here, each write in its own transaction.
 */
#include "core/admin/lookuptables.h"
#include "core/database/shownrow.h"

#include "core/database/db.h"
#include "core/database/editedvalues.h"
#include "core/database/nullorder.h"
#include "core/masterdata/masterrows.h"

namespace admin {

const QList<LookupTable> &lookupTables() {
    // The list is built once, on the first call. Only the d_gehat_lab entry fills extraColumn and
    // extraTitle.
    static const QList<LookupTable> list = {
        {"BANK", "بانک وموسسات مالي ", "بانك ها و موسسات مالي", "بانك ها و موسسات مالي"},
        {"d_ekhtar", "اخطار پزشکي", "اخطار پزشکي", "اخطار پزشکي"},
        {"d_savabegh_pezeshki", "سوابق بيماري ", "سوابق بيماري", "سوابق بيماري"},
        {"d_tozih", "توضيحات ", "توضيحات", "توضيحات"},
        {"d_time_nobat", "زمان دهي نوبت  ", "زمان دهي براي نوبت", "زمان دهي براي نوبت"},
        {"madrak", "   تخصص پزشكان     ", "تخصص پزشكان", "تخصص پزشكان"},
        {"d_job", "محل كار بيمار ", "محل كار بيمار", "محل كار بيمار"},
        {"d_semat", "سمت بيماران  ", "سمت بيماران", "سمت بيماران"},
        {"d_radioghafy", " راديو گرافي   ", "راديو گرافي", "راديو گرافي"},
        {"d_laseh", "معاينه لثه  ", "معاينه لثه", "معاينه لثه"},
        {"d_orjance", "حالتهاي اورژانس", "حالتهاي اورژانس", "حالتهاي اورژانس"},
        {"d_kind_lab", "نوع لابراتوار", "نوع لابراتوار", "نوع لابراتوار"},
        {"d_gehat_lab", "جهت لابراتوار", "جهت لابراتوار", "جهت لابراتوار", "n_lab", "نام لابراتوار"},
        {"d_lab_company", "نام لابراتوار  ", "نام لابراتوار", "نام لابراتوار"},
        {"estekhdam", "نوع استخدام کارکنان  ", " استخدام کارکنان", "استخدام کارکنان"},
        {"d_kasr", "کسورات", "کسورات", "کسورات"},
    };
    return list;
}

const LookupTable &lookupTable(const QString &table) {
    // Names match without regard to case, and the first matching entry is returned, so "bank"
    // resolves to the "BANK" entry.
    for (const LookupTable &t : lookupTables())
        if (t.table.compare(table, Qt::CaseInsensitive) == 0) return t;
    throw db::Error(("not a lookup table: " + table).toStdString());
}

bool isTimeSlots(const QString &table) { return table.compare(QLatin1String("d_time_nobat"), Qt::CaseInsensitive) == 0; }

namespace {
// Time-slot rows write from_time and to_time and never name; every other table writes name. Both
// kinds write active as 1 or 0.
QVariantMap values(const QString &table, const LookupRow &row) {
    QVariantMap v{{"active", row.active ? 1 : 0}};
    if (isTimeSlots(table)) {
        v.insert("from_time", row.fromTime);
        v.insert("to_time", row.toTime);
    } else {
        v.insert("name", row.name);
    }
    return v;
}
}  // namespace

qint64 insertLookup(const QSqlDatabase &d, const QString &table, const LookupRow &row) {
    // t is the list's spelling; it chooses the columns in values and names the table for
    // insertNew.
    const QString t = lookupTable(table).table;
    return masterdata::insertNew(d, t, QStringLiteral("code"), values(t, row));
}

void updateLookup(const QSqlDatabase &d, const QString &table, qint64 code, const LookupRow &row,
                  const edited::Loaded<LookupRow> &loaded) {
    const QString t = lookupTable(table).table;
    // The loaded row goes through the same values mapping, so the current and loaded maps compare
    // on the same column names.
    masterdata::updateRow(d, t, QStringLiteral("code"), code, values(t, row),
                          edited::loadedValues(loaded, [&t](const LookupRow &l) { return values(t, l); }, t));
}

void deleteLookup(const QSqlDatabase &d, const QString &table, qint64 code, const QVariantMap &shown) {
    masterdata::deleteRow(d, lookupTable(table).table, QStringLiteral("code"), code, shown);
}

QString lookupListSql(const QString &table) {
    // The table name comes only from the list, and the code column is ordered through
    // db::nullsLow.
    return QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(lookupTable(table).table, db::nullsLow(QStringLiteral("code")));
}

const QStringList &twoColumnTables() {
    static const QStringList list = {QStringLiteral("PLACE_TYPE"), QStringLiteral("OrgGroup")};
    return list;
}

const QString &twoColumnTable(const QString &table) {
    for (const QString &t : twoColumnTables())
        if (t.compare(table, Qt::CaseInsensitive) == 0) return t;
    throw db::Error(("not a two-column table: " + table).toStdString());
}

qint64 insertTwoColumn(const QSqlDatabase &d, const QString &table, const QString &name) {
    const QString t = twoColumnTable(table);
    return db::inTransaction(d, [&] {
        // The next code is taken inside the transaction that inserts the row, so the code and its
        // row are written together.
        const qint64 code = db::nextCode(d, t);
        db::exec(d, QStringLiteral("INSERT INTO %1 (code, name) VALUES (:code, :name)").arg(t),
                 {{"code", code}, {"name", name}});
        return code;
    });
}

void renameTwoColumn(const QSqlDatabase &d, const QString &table, qint64 code, const QString &name,
                     const edited::Loaded<QString> &loaded) {
    // The one-column mapping is used for both the new name and the loaded one, so name is the only
    // column compared or written.
    const auto columns = [](const QString &n) { return QVariantMap{{"name", n}}; };
    const QString t = twoColumnTable(table);
    db::inTransaction(d, [&] {
        edited::updateChanged(d, t, QStringLiteral("code"), code, columns(name), edited::loadedValues(loaded, columns, t));
    });
}

void deleteTwoColumn(const QSqlDatabase &d, const QString &table, qint64 code, const QVariantMap &shown) {
    // The row is deleted through shown::deleteRow, given the row as the list showed it.
    shown::deleteRow(d, twoColumnTable(table), QStringLiteral("code"), code, shown);
}

}  // namespace admin

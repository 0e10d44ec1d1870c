/*
 * Builds the SQL and the writes behind the doctors editor and the discount-sources editor, and the
 * doctors' printed list. Each save maps panel texts to columns through valuesOf. A new row goes to
 * masterdata::insertNew. An edit goes to masterdata::updateRow, together with the loaded panel
 * mapped by the same valuesOf, so the columns are compared like for like. Both deletes go through
 * removeUnused: in one transaction it checks the row against the list's values, asks
 * masterdata::usedBy which records name the code, and deletes only when that answer is empty.
 */
#include "core/masterdata/doctors.h"

#include "core/database/db.h"
#include "core/database/editedvalues.h"
#include "core/database/nullorder.h"
#include "core/database/shownrow.h"
#include "core/masterdata/listprint.h"
#include "core/masterdata/masterrows.h"
#include "core/shell/numbers.h"

namespace {
// A delete refused while usedBy finds a record naming the code.
bool removeUnused(const QSqlDatabase &d, masterdata::Used what, const QString &table, const QString &key, qint64 code,
                  const QVariantMap &shown, QString *usedIn) {
    return db::inTransaction(d, [&] {
        // The row as the list showed it, before anything is said of its uses.
        shown::require(d, table, key, code, shown);
        const QString user = masterdata::usedBy(d, what, code);
        // usedIn may be null, and then a refusal is reported only by the false result. When usedIn
        // is given it is written on every check that passes the shown-row test, so it is cleared
        // to the empty answer when the delete goes ahead.
        if (usedIn) *usedIn = user;
        if (!user.isEmpty()) return false;
        masterdata::deleteRow(d, table, key, code, shown);
        return true;
    });
}
}  // namespace

namespace doctors {


QString listSql(const QString &search, bool byCode, QVariantMap *params) {
    QString sql = QStringLiteral(
        "SELECT d.code, d.name, d.nezam, d.est, d.madrak, d.payeh_ho, d.dar_maliyat, d.startdate, d.enddate, "
        "d.address, d.tel, d.darsad, d.active, d.bank, d.accunt, "
        "CASE WHEN d.active = 0 THEN 'غير فعال' WHEN d.active = 1 THEN ' فعال' END AS active_view, "
        "e.name AS estekhdam_name, m.name AS madrak_name, '' AS bank_name "
        "FROM doctors d LEFT JOIN estekhdam e ON d.est = e.code LEFT JOIN madrak m ON d.madrak = m.code");
    // Without a search the whole list is ordered by code, with NULL placement left to
    // db::nullsLow. With a search, masterdata::containing writes the WHERE condition and puts its
    // bound values into params.
    if (search.isEmpty()) return sql + QStringLiteral(" ORDER BY ") + db::nullsLow(QStringLiteral("d.code"));
    return sql + QStringLiteral(" WHERE ") +
           masterdata::containing(QStringLiteral("d.code"), QStringLiteral("d.name"), search, byCode, params);
}

namespace {
// Used for both the typed panel and the loaded one. Percent, base pay and tax are converted for
// their doctors columns by numbers::columnValue. Employment and speciality become 32-bit integers,
// and active becomes 1 or 0.
QVariantMap valuesOf(const Doctor &doc) {
    return {
        {QStringLiteral("name"), doc.name},
        {QStringLiteral("nezam"), doc.council},
        {QStringLiteral("darsad"), numbers::columnValue(doc.percent, QStringLiteral("doctors"), QStringLiteral("darsad"))},
        {QStringLiteral("est"), numbers::int32Of(doc.employment)},
        {QStringLiteral("madrak"), numbers::int32Of(doc.speciality)},
        {QStringLiteral("tel"), doc.tel},
        {QStringLiteral("address"), doc.address},
        {QStringLiteral("startdate"), doc.start},
        {QStringLiteral("enddate"), doc.end},
        {QStringLiteral("bank"), doc.bank},
        {QStringLiteral("accunt"), doc.account},
        {QStringLiteral("payeh_ho"), numbers::columnValue(doc.basePay, QStringLiteral("doctors"), QStringLiteral("payeh_ho"))},
        {QStringLiteral("dar_maliyat"), numbers::columnValue(doc.tax, QStringLiteral("doctors"), QStringLiteral("dar_maliyat"))},
        {QStringLiteral("active"), doc.active ? 1 : 0},
    };
}
}  // namespace

qint64 save(const QSqlDatabase &d, bool isNew, qint64 code, const Doctor &doc, const edited::Loaded<Doctor> &loaded) {
    const QVariantMap v = valuesOf(doc);
    // For a new doctor the code argument is ignored; the returned code is the one
    // masterdata::insertNew chose.
    if (isNew) return masterdata::insertNew(d, QStringLiteral("doctors"), QStringLiteral("code"), v);
    masterdata::updateRow(d, QStringLiteral("doctors"), QStringLiteral("code"), code, v,
                          // The bank box shows a NULL bank as "0", its none.
                          edited::loadedValues(loaded, valuesOf, QStringLiteral("doctors"), {{QStringLiteral("bank"), QStringLiteral("0")}}));
    return code;
}

bool remove(const QSqlDatabase &d, qint64 code, const QVariantMap &shown, QString *usedIn) {
    return removeUnused(d, masterdata::Used::Doctor, QStringLiteral("doctors"), QStringLiteral("code"), code, shown, usedIn);
}

print::Layout listLayout() {
    print::Layout l;
    l.title = QStringLiteral("كليه پزشكان");
    l.orientation = QPageLayout::Landscape;
    // 277 is the landscape heading width. The last column starts at 255 and is 22 wide, so the
    // columns end exactly at 277.
    masterdata::addListHead(l, l.title, 277);
    masterdata::addListColumns(l, {
        {"رديف", "", 0, 12},         {"كد پزشك", "code", 12, 18},    {"نام", "name", 30, 50},
        {"نظام", "nezam", 80, 25},   {"درصد", "darsad", 105, 15},    {"مدرك", "madrak_name", 120, 35},
        {"تلفن", "tel", 155, 30},    {"آدرس", "address", 185, 70},   {"وضعيت", "active_view", 255, 22},
    });
    return l;
}

print::Document list(print::Layout &layout, const print::RowSource &rows, const QString &clinic,
                     const print::Stamp &stamp) {
    // A null clinic leaves the heading's label unset. An empty but non-null clinic is still
    // written over it.
    if (!clinic.isNull()) layout.setLabel(QStringLiteral("clinic"), clinic);
    return print::paginate(layout, rows, stamp);
}

std::optional<Shown> findActive(const QSqlDatabase &d, qint64 code) {
    QSqlQuery q = db::exec(d, QStringLiteral("SELECT name, darsad, nezam FROM doctors WHERE active = 1 AND code = :c"),
                           {{QStringLiteral("c"), code}});
    if (!q.next()) return std::nullopt;
    // The values are returned as stored, unconverted. An inactive doctor gives nullopt, the same
    // as an unknown code.
    return Shown{q.value(0), q.value(1), q.value(2)};
}

QString treatingListSql() {
    // Only active doctors whose madrak is 5 are listed, ordered by name.
    return QStringLiteral("select code, name from doctors where active = 1 and madrak = 5 order by ") +
           db::nullsLow(QStringLiteral("name"));
}

}  // namespace doctors

namespace discountsources {

QString listSql() {
    // active_view and TYPE_view come out NULL for any active or type value other than 0/1 and 1/2,
    // since neither CASE has an ELSE.
    return QStringLiteral(
        "SELECT t.*, CASE WHEN t.active = 0 THEN 'غير فعال' WHEN t.active = 1 THEN 'فعال' END AS active_view, "
        "CASE WHEN t.type = 1 THEN 'برگشت پذير' WHEN t.type = 2 THEN 'برگشت ناپذير' END AS TYPE_view "
        "FROM takhfif t ORDER BY ") + db::nullsLow(QStringLiteral("t.Code"));
}

namespace {
QVariantMap valuesOf(const Source &s) {
    // Refundable is stored as type 1 and non-refundable as 2. Free is stored as ray 1, else 0.
    return {{QStringLiteral("Name"), s.name},
            {QStringLiteral("type"), s.refundable ? 1 : 2},
            {QStringLiteral("active"), s.active ? 1 : 0},
            {QStringLiteral("ray"), s.free ? 1 : 0}};
}
}  // namespace

qint64 save(const QSqlDatabase &d, bool isNew, qint64 code, const Source &s, const edited::Loaded<Source> &loaded) {
    const QVariantMap v = valuesOf(s);
    if (isNew) return masterdata::insertNew(d, QStringLiteral("takhfif"), QStringLiteral("Code"), v);
    masterdata::updateRow(d, QStringLiteral("takhfif"), QStringLiteral("Code"), code, v,
                          edited::loadedValues(loaded, valuesOf, QStringLiteral("takhfif")));
    return code;
}

bool remove(const QSqlDatabase &d, qint64 code, const QVariantMap &shown, QString *usedIn) {
    return removeUnused(d, masterdata::Used::DiscountSource, QStringLiteral("takhfif"), QStringLiteral("Code"), code,
                        shown, usedIn);
}

}  // namespace discountsources

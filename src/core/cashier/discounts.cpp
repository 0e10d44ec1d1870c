/*
 * Reads and writes a visit's discount rows in d_takhfifb. add, change and remove first check,
 * inside one transaction, that the visit or row belongs to rid2 and that the codes name existing
 * rows, so a refusal leaves nothing written. values supplies the short bind names of add's fixed
 * INSERT; columns supplies the real column names used by the changed-column update; both carry the
 * same five fields.
 */
#include "core/cashier/discounts.h"
#include "core/database/shownrow.h"

#include "core/database/columnwidth.h"
#include "core/database/db.h"
#include "core/database/references.h"
#include "core/database/editedvalues.h"
#include "core/database/visitrow.h"
#include "core/shell/numbers.h"

namespace discounts {

namespace {
// Keys are the bind names of add's INSERT (:m, :a, :t, :c, :z); rid is added by add.
QVariantMap values(const Discount &d) {
    return {{QStringLiteral("m"), d.source},
            {QStringLiteral("a"), d.amount},
            {QStringLiteral("t"), d.date},
            {QStringLiteral("c"), d.doctor},
            {QStringLiteral("z"), d.remark}};
}
void requireCodes(const QSqlDatabase &d, const Discount &x) {
    // The source and doctor codes are checked as the d_takhfifb columns they fill.
    references::require(d, QStringLiteral("d_takhfifb"), {{QStringLiteral("manba"), x.source}, {QStringLiteral("c_doc"), x.doctor}});
}
// Keyed by real column names because the changed-column update builds its SET list from the keys;
// also given to loadedValues, so the loaded discount is mapped the same way.
QVariantMap columns(const Discount &d) {
    return {{QStringLiteral("manba"), d.source},
            {QStringLiteral("mablagh"), d.amount},
            {QStringLiteral("Tdate"), d.date},
            {QStringLiteral("c_doc"), d.doctor},
            {QStringLiteral("tozih"), d.remark}};
}
}  // namespace

QString listSql() {
    // The LEFT JOIN keeps a row whose source code has no takhfif row, with tname NULL.
    return QStringLiteral("SELECT d.row, d.rid, d.manba, s.Name AS tname, d.mablagh, d.Tdate, d.c_doc, d.tozih, d.ttime "
                          "FROM d_takhfifb d LEFT JOIN takhfif s ON s.Code = d.manba WHERE d.rid = :rid ORDER BY d.row");
}

qint64 total(const QSqlDatabase &d, qint64 rid2) {
    const QVariant v = db::scalar(d, QStringLiteral("SELECT SUM(mablagh) FROM d_takhfifb WHERE rid = :rid"),
                                  {{QStringLiteral("rid"), rid2}});
    // SUM over no rows is NULL, which gives 0.
    return v.isNull() ? 0 : v.toLongLong();
}

qint64 add(const QSqlDatabase &d, qint64 rid2, const Discount &x) {
    QVariantMap p = values(x);
    p.insert(QStringLiteral("rid"), rid2);
    // The visit is checked first, then the codes, then the row is inserted; a throw from either
    // check comes before the INSERT.
    return db::inTransaction(d, [&] {
        visitrow::requireVisit(d, rid2);
        requireCodes(d, x);
        return db::insertReturning(d, QStringLiteral("INSERT INTO d_takhfifb (rid, manba, mablagh, Tdate, c_doc, tozih) "
                                                     "VALUES (:rid, :m, :a, :t, :c, :z) RETURNING row"),
                                   p);
    });
}

void change(const QSqlDatabase &d, qint64 rid2, qint64 row, const Discount &x, const edited::Loaded<Discount> &loaded) {
    // commit is reached only when both checks and the update pass; an exception on the way leaves
    // the transaction uncommitted.
    db::Transaction tx(d);
    visitrow::require(d, visitrow::Table::Discount, row, rid2);
    requireCodes(d, x);
    edited::updateChanged(d, QStringLiteral("d_takhfifb"), QStringLiteral("row"), row, columns(x),
                          edited::loadedValues(loaded, columns, QStringLiteral("d_takhfifb")));
    tx.commit();
}

void remove(const QSqlDatabase &d, qint64 rid2, qint64 row, const QVariantMap &shown) {
    db::Transaction tx(d);
    visitrow::require(d, visitrow::Table::Discount, row, rid2);
    shown::deleteRow(d, QStringLiteral("d_takhfifb"), QStringLiteral("row"), row, shown);
    tx.commit();
}

QString activeSourceName(const QSqlDatabase &d, const QString &code) {
    // A code text that does not convert gives an empty name with no query; a code that names no
    // row, or names an inactive one, gives a null value and so an empty string.
    const std::optional<qint64> c = schema::codeValue(QStringLiteral("takhfif"), QStringLiteral("Code"), code);
    if (!c) return QString();
    return db::scalar(d, QStringLiteral("SELECT Name FROM takhfif WHERE Code = :c AND active = 1"), {{QStringLiteral("c"), *c}})
        .toString();
}

}  // namespace discounts

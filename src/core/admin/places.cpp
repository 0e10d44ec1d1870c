/*
 * Writes the department table d_place. An insert takes the next code and writes every column in
 * one transaction. An update writes the columns that differ from the place as loaded. A delete
 * goes through shown::deleteRow with the row as it was shown.
 */
#include "core/admin/places.h"
#include "core/database/shownrow.h"

#include "core/database/db.h"
#include "core/database/editedvalues.h"

namespace admin {

namespace {
QVariantMap values(qint64 code, const Place &p) {
    // The keys are parameter names for the insert's placeholders, and active is stored as 1 or 0.
    return {{"code", code}, {"name", p.name}, {"type", p.type}, {"tel", p.tel}, {"active", p.active ? 1 : 0}};
}
}  // namespace

qint64 insertPlace(const QSqlDatabase &d, const Place &p) {
    return db::inTransaction(d, [&] {
        const qint64 code = db::nextCode(d, QStringLiteral("d_place"));
        db::exec(d, QStringLiteral("INSERT INTO d_place (code, Name, Type, Tel, active) VALUES (:code, :name, :type, :tel, :active)"),
                 values(code, p));
        return code;
    });
}

void updatePlace(const QSqlDatabase &d, qint64 code, const Place &p, const edited::Loaded<Place> &loaded) {
    // Here the keys are the column names (Name, Type, Tel, active). The loaded place goes through
    // the same lambda, so the comparison and the SET clause use the same names.
    const auto columns = [](const Place &x) {
        return QVariantMap{{"Name", x.name}, {"Type", x.type}, {"Tel", x.tel}, {"active", x.active ? 1 : 0}};
    };
    db::inTransaction(d, [&] {
        edited::updateChanged(d, QStringLiteral("d_place"), QStringLiteral("code"), code, columns(p),
                              edited::loadedValues(loaded, columns, QStringLiteral("d_place")));
    });
}

void deletePlace(const QSqlDatabase &d, qint64 code, const QVariantMap &shown) {
    shown::deleteRow(d, QStringLiteral("d_place"), QStringLiteral("code"), code, shown);
}

}  // namespace admin

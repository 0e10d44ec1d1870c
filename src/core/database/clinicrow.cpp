/*
 * Reads the clinic's name from ts_s; a missing row or a null name gives nullopt.
 */
#include "core/database/clinicrow.h"

#include "core/database/db.h"

namespace clinicrow {

std::optional<QString> name(const QSqlDatabase &db) {
    const QVariant v = db::scalar(db, QStringLiteral("SELECT name FROM ts_s"));
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toString();
}

}  // namespace clinicrow

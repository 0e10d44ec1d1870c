#include "core/database/schema.h"

#include "core/database/db.h"

namespace schema {

void ensure(const QSqlDatabase &db) {
    // Minimal until the full description lands: the settings and clinic rows.
    db::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS d_tanzimat (zaban SMALLINT, doctor_statuse SMALLINT, c_doc BIGINT)"));
}

}  // namespace schema

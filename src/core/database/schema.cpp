/*
 * Creates the settings table d_tanzimat and the table Takhfifm when absent, each through db::exec
 * with IF NOT EXISTS, so existing tables and their rows stay as they are.
 */
#include "core/database/schema.h"

#include "core/database/db.h"

namespace schema {

void ensure(const QSqlDatabase &db) {
    // Minimal until the full description lands: the settings and clinic rows.
    db::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS d_tanzimat (zaban SMALLINT, doctor_statuse SMALLINT, c_doc BIGINT, "
                                "cash SMALLINT, t_tarefeh SMALLINT, bimeh SMALLINT, cash_bon SMALLINT, cash_check SMALLINT, "
                                "cash_direct SMALLINT, cash_fish SMALLINT, cash_PreviewFish SMALLINT, date_search VARCHAR(8), "
                                "date_nobat VARCHAR(8), c_moayeneh BIGINT, n_clinic VARCHAR(100), rid_temp SMALLINT)"));
    // Takhfifm's row column here is a plain BIGINT, not a number the database gives.
    db::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS Takhfifm (code BIGINT, name VARCHAR(50), pay SMALLINT, active SMALLINT, row BIGINT)"));
}

}  // namespace schema

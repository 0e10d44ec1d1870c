/*
 * Builds the query for the cash box's unissued rows with their patients, and counts the unissued
 * rows.
 */
#include "core/cashier/cashqueue.h"

#include "core/database/db.h"

namespace cashqueue {

// The LEFT JOINs keep queue rows whose visit or patient is missing, with null names.
QString listSql() {
    return QStringLiteral(
        "SELECT q.rid, b.name, b.family, b.Father AS father, q.pardakhti, q.bargashti, q.Fdate, q.Ftime, "
        "q.opr, q.casher FROM d_sandogh q LEFT JOIN d_register v ON v.RID2 = q.rid "
        "LEFT JOIN bimar b ON b.pid_s = v.PID "
        "WHERE COALESCE(q.sader, 0) = 0 AND (COALESCE(q.pardakhti, 0) <> 0 OR COALESCE(q.bargashti, 0) <> 0) "
        "ORDER BY q.row");
}

qint64 unissuedCount(const QSqlDatabase &db) {
    // Counts every unissued row, including rows with zero amounts that listSql leaves out.
    return db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM d_sandogh WHERE COALESCE(sader, 0) = 0")).toLongLong();
}

}  // namespace cashqueue

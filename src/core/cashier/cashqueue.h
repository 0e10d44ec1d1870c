#pragma once
// The cash-box queue (table d_sandogh): the amounts patients are to pay or to be
// paid back that the cash box has not issued yet.

#include <QSqlDatabase>
#include <QString>

namespace cashqueue {

// The queue: rows not issued (sader 0 or null) with an amount to pay or to return,
// oldest first, each with the patient of its visit (the visit whose RID2 is the
// row's rid), in the grid's order: rid, name, family, father, pardakhti, bargashti,
// Fdate, Ftime, opr, casher.
QString listSql();

// The number of rows not issued.
qint64 unissuedCount(const QSqlDatabase &db);

}  // namespace cashqueue

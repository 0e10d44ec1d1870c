#pragma once
// The order of NULL in an ORDER BY, the same on both databases.

#include <QString>

namespace db {

// The keys of an ORDER BY on columns that can hold NULL ("p.doc", "pardate, PAR_TIME",
// "date_moalejeh DESC"): each key sorts NULL as its lowest value on both databases,
// first ascending and last descending, as SQLite and the clinic's former server order
// it (PostgreSQL alone puts NULL the other way). Every statement that orders by a
// nullable column writes its keys through it:
//   " ORDER BY " + db::nullsLow("pardate, PAR_TIME") + ", row"
QString nullsLow(const QString &keys);

}  // namespace db

#pragma once
// Search keys of patients' names: beside bimar.family and bimar.name the columns
// family_key and name_key hold the name folded as the searches compare it (ی as ي,
// ک as ك, Latin in lower case; '' for no name), compared byte for byte and indexed,
// so that "the name begins with …" is an index range instead of a scan.
//
// A save of a patient writes the keys (writePatientKeys); the schema check at every
// start fills the keys of rows that have none (written before the keys existed, or by
// another program), so the keys never lag for long behind the names.

#include <QPair>
#include <QSqlDatabase>
#include <QString>

namespace searchkey {

// The key of a name column, as SQL both databases run.
QString sql(const QString &column);

// The keys that begin with prefix (already folded) are those with lo <= key < hi.
struct Range {
    QString lo, hi;
};
Range prefixRange(const QString &folded);

// Rewrites the keys of one patient row from its names.
void writePatientKeys(const QSqlDatabase &db, qint64 pid);

// Fills the keys of every patient row that has none.
void fillMissing(const QSqlDatabase &db);

}  // namespace searchkey

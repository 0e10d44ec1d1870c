#pragma once
// Search keys of patients' names: beside bimar.family and bimar.name the columns
// family_key and name_key hold the name folded as the searches compare it (ی as ي,
// ک as ك, Latin in lower case; '' for no name), compared byte for byte and indexed,
// so that "the name begins with …" is an index range instead of a scan.
//
// The database keeps the keys itself, for every writer (this program, another
// workstation, an import, a restore, a hand-made correction): triggers on bimar
// rewrite them whenever a row is written. The schema module makes the triggers
// where they are missing and then brings the keys of the rows already there up
// to date.

#include "core/database/db.h"

#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace searchkey {

// The key of a name column, as SQL both databases run.
QString sql(const QString &column);

// The keys that begin with prefix (already folded) are those with lo <= key < hi.
struct Range {
    QString lo, hi;
};
Range prefixRange(const QString &folded);

// The triggers that keep the keys (their names as the catalogue lists them), and
// the statements that make them, replacing any of the same names.
QStringList triggerNames(db::Dialect dialect);
QStringList triggerStatements(db::Dialect dialect);

// Rewrites every key that is not its name's fold (rows written before the
// database kept the keys).
QString refreshStatement(db::Dialect dialect);

}  // namespace searchkey

#pragma once
// The database backup. The embedded database is copied with VACUUM INTO, a
// PostgreSQL database with pg_dump in its custom format. The copy is written
// under a temporary name beside the chosen file and renamed when complete, so a
// failed backup never leaves a file that looks whole.

#include <QSqlDatabase>
#include <QString>

namespace admin {

// The proposed file name: "backup" + yymmdd of today + ".bak".
// today is ShamsiDate10 ("1403/05/05" gives "backup030505.bak").
QString backupFileName(const QString &today10);

// Backs up database name on db's server (PostgreSQL) or db's own file (SQLite)
// into path. The name is a database name only, never read as connection options.
// Throws db::Error when it fails (pg_dump missing, refused, the file not
// writable): a message of ours naming path (never the temporary file), the tool's
// own words in detail; path is then left as it was. A path that is one of the
// embedded database's files (dbfiles) is refused before anything is written.
void backupDatabase(const QSqlDatabase &db, const QString &databaseName, const QString &path);

}  // namespace admin

#pragma once
// The clinic database: every table and view, in both dialects, from one description.

#include <QSqlDatabase>
#include <QStringList>

namespace schema {

// Creates what is missing (tables, columns, views, keys and indexes) and leaves
// existing data alone; on an empty database also seeds what a working clinic needs.
// A column an older database keeps narrower than described (PostgreSQL: an int
// where a bigint is described, a shorter varchar, a real) is widened, the views
// around it dropped and made again; SQLite columns hold any width. Returns the
// columns widened, one "table.column: old type -> new type" each.
// Throws db::Error when the database refuses a statement.
QStringList ensure(const QSqlDatabase &db);

}  // namespace schema

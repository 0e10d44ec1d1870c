#pragma once
// The clinic database: every table and view, in both dialects, from one description.

#include <QSqlDatabase>

namespace schema {

// Creates what is missing (tables, columns, views, keys and indexes) and leaves
// existing data alone; on an empty database also seeds what a working clinic needs.
// Throws db::Error when the database refuses a statement.
void ensure(const QSqlDatabase &db);

}  // namespace schema

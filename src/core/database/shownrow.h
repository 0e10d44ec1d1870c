#pragma once
// A delete acts on the row as the list showed it. The form hands the core the key of
// the row picked and the values its list read for that row; inside the delete's
// transaction the row is read again: when it is gone, or another row took its key
// (another identity), db::RowGone is thrown; when it no longer holds what the list
// showed (another workstation changed it), db::RowChanged; either way nothing is
// deleted, dependent rows included, and the lists showing the table are read again.
//
//   shown::deleteRow(db, "d_place", "code", code, shown);           // the one row
//   db::inTransaction(db, [&] {                                      // with its dependents
//       shown::require(db, "d_lab", "code", code, shown);
//       … delete what depends on it …;
//       shown::deleteRow(db, "d_lab", "code", code, shown);
//   });
//
// Only the values of shown whose names (in any letter case) are columns of the table
// are compared; a list's computed or joined columns under other names are passed over.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class DataSet;

namespace shown {

// Every column of a data set's row as it was read, by name.
QVariantMap rowOf(const DataSet &set, int row);
// The same for the set's current row (empty when it has none).
QVariantMap currentRow(const DataSet &set);

// Throws db::RowGone unless table holds a row whose keyColumn equals key (and the
// identity shown, where the table has one), db::RowChanged unless its columns hold
// the values of shown. On PostgreSQL the row is locked until the end of
// the running transaction. Table and column names come from the code's fixed lists.
void require(const QSqlDatabase &db, const QString &table, const QString &keyColumn, const QVariant &key,
             const QVariantMap &shown);

// The same check of a row a statement of the caller's read (q on that row); for a
// table whose rows are not told apart by one key column.
void requireSame(const QSqlQuery &row, const QVariantMap &shown, const QString &table);

// require, then deletes that row, in one transaction (the caller's, when one runs).
void deleteRow(const QSqlDatabase &db, const QString &table, const QString &keyColumn, const QVariant &key,
               const QVariantMap &shown);

}  // namespace shown

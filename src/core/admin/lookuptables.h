#pragma once
// The small lookup tables that one generic editor keeps (code, name, Active; the
// time slots have from_time and to_time instead of a name), and the two-column
// tables (code, name) of the place types and combined insurance groups. Only
// tables of the fixed lists below are ever opened or written: any other name is
// refused before any SQL is built.

#include <QVariantMap>
#include <QList>
#include "core/database/editedvalues.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace admin {

struct LookupTable {
    QString table;
    QString button;  // the support hub's button caption
    QString title;   // the editor's title
    QString printTitle;  // the printed list's title
    QString extraColumn = {};  // a further column the editor's grid shows, with its title
    QString extraTitle = {};
};

// The sixteen tables of the generic editor, in the hub's order.
const QList<LookupTable> &lookupTables();
// The entry of a table of the list (names without regard to case); throws db::Error otherwise.
const LookupTable &lookupTable(const QString &table);
bool isTimeSlots(const QString &table);

struct LookupRow {
    QString name;       // ignored for the time slots
    QString fromTime;   // time slots only
    QString toTime;
    bool active = true;
};

// A new row: code = the largest plus one (1 on an empty table), taken in the same
// transaction as the insert. Gives the code.
qint64 insertLookup(const QSqlDatabase &db, const QString &table, const LookupRow &row);
// An edit of a row that is no longer there: db::RowGone, nothing written.
// An edit given the row as it was loaded writes only the columns that differ from it.
void updateLookup(const QSqlDatabase &db, const QString &table, qint64 code, const LookupRow &row,
                  const edited::Loaded<LookupRow> &loaded = {});
void deleteLookup(const QSqlDatabase &db, const QString &table, qint64 code, const QVariantMap &shown);
// The list statement of a table of the list: every row, ordered by code.
QString lookupListSql(const QString &table);

// The two-column tables: "PLACE_TYPE" and "OrgGroup".
const QStringList &twoColumnTables();
const QString &twoColumnTable(const QString &table);  // throws outside the list
qint64 insertTwoColumn(const QSqlDatabase &db, const QString &table, const QString &name);
// db::RowGone when the row is no longer there.
// Writes nothing when name is the one loaded.
void renameTwoColumn(const QSqlDatabase &db, const QString &table, qint64 code, const QString &name,
                     const edited::Loaded<QString> &loaded = {});
void deleteTwoColumn(const QSqlDatabase &db, const QString &table, qint64 code, const QVariantMap &shown);

}  // namespace admin

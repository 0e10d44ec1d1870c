#pragma once
// Writing the rows of the master tables (services, insurers, doctors, discount
// sources …): a new row takes its code inside the transaction that inserts it, an
// edited row is changed by its key. Typed values are read by core/shell/numbers.
//
// Table and column names come from the callers' fixed lists; every value is bound.

#include "core/database/db.h"

#include "core/database/editedvalues.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace masterdata {

// The code of a new row, asked inside the transaction that writes it.
using Allocate = std::function<qint64(const QSqlDatabase &db)>;

// Every write here first checks the declared code columns it writes (an edit: those
// it changes) with references::require, in the write's transaction.
//
// Inserts values as a new row of table whose keyColumn is the code that allocate
// gives (by default the largest code plus one, 1 on an empty table), all in one
// transaction; gives the code.
qint64 insertNew(const QSqlDatabase &db, const QString &table, const QString &keyColumn, const QVariantMap &values,
                 const Allocate &allocate = {});
// Inserts values as a new row as they stand (the key among them).
void insertRow(const QSqlDatabase &db, const QString &table, const QVariantMap &values);
// Writes into the row whose keyColumn equals key the values that differ from those
// the edit loaded (every one without them), those still as the edit read them
// (edited::updateChanged); db::RowGone when there is no such row.
void updateRow(const QSqlDatabase &db, const QString &table, const QString &keyColumn, const QVariant &key,
               const QVariantMap &values, const edited::Opened &loaded = {});
// Deletes the row whose keyColumn equals key.
void deleteRow(const QSqlDatabase &db, const QString &table, const QString &keyColumn, const QVariant &key,
               const QVariantMap &shown);

// Whether a row of table has exactly name in nameColumn (letter case counts),
// among the rows where scopeColumn equals scope when scopeColumn is given.
bool nameTaken(const QSqlDatabase &db, const QString &table, const QString &nameColumn, const QString &name,
               const QString &scopeColumn = QString(), const QVariant &scope = QVariant());

// Who still uses a doctor or a discount source: the caption of the first kind of
// record that names the code, or empty when none does.
enum class Used { Doctor, DiscountSource };
QString usedBy(const QSqlDatabase &db, Used what, qint64 code);

// A list's search condition: nameColumn (or codeColumn read as text, byCode)
// contains search, bound as the parameter :s in params. The column names come
// from the callers' fixed lists.
QString containing(const QString &codeColumn, const QString &nameColumn, const QString &search, bool byCode,
                   QVariantMap *params);

// The refusal of a delete of something still in use.
inline const QString kInUse = QStringLiteral("اين مورد در پرونده ها استفاده شده و قابل حذف نيست");

}  // namespace masterdata

/*
 * Builds name-to-value maps of dataset rows and checks, before a write, that the stored row still
 * matches what the user was shown. require selects the row by its key and throws RowGone when none
 * is found. It then passes the row to requireSame, which compares each shown value with the stored
 * column of the same name, ignoring case. deleteRow runs that check and the DELETE inside one
 * transaction.
 */
#include "core/database/shownrow.h"

#include "core/database/dataset.h"
#include "core/database/db.h"
#include "core/database/editedvalues.h"
#include "core/database/schema_model.h"

#include <QSqlRecord>

namespace shown {

QVariantMap rowOf(const DataSet &set, int row) {
    QVariantMap out;
    // An out-of-range row, such as recNo() when there is no current row, gives an empty map, and
    // requireSame then compares nothing.
    if (row < 0 || row >= set.rowCount()) return out;
    for (int c = 0; c < set.columnCount(); ++c) {
        const QString name = set.fieldName(c);
        out.insert(name, set.value(row, name));
    }
    return out;
}

QVariantMap currentRow(const DataSet &set) { return rowOf(set, set.recNo()); }

void require(const QSqlDatabase &d, const QString &table, const QString &keyColumn, const QVariant &key,
             const QVariantMap &shown) {
    QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2 = :key")
                      .arg(db::checkedIdentifier(table), db::checkedIdentifier(keyColumn));
    // On PostgreSQL, FOR UPDATE locks the row until the surrounding transaction ends, so nothing
    // can change it between the check and the write.
    if (db::dialectOf(d) == db::Dialect::Postgres) sql += QStringLiteral(" FOR UPDATE");
    QSqlQuery q = db::exec(d, sql, {{QStringLiteral("key"), key}});
    if (!q.next()) throw db::RowGone(table);
    requireSame(q, shown, table);
}

void requireSame(const QSqlQuery &row, const QVariantMap &shown, const QString &table) {
    const QSqlRecord stored = row.record();
    const schema::Table *described = schema::table(table);
    bool changed = false;
    // A differing Identity column throws RowGone at once; any other difference is only noted and
    // reported once as RowChanged after the loop.
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        int c = -1;
        for (int i = 0; i < stored.count() && c < 0; ++i)
            if (stored.fieldName(i).compare(it.key(), Qt::CaseInsensitive) == 0) c = i;
        // Shown names with no stored column are skipped.
        if (c < 0 || edited::sameValue(row.value(c), it.value())) continue;
        // Another identity: the row shown was deleted and another took its key.
        if (described)
            for (const schema::Column &col : described->columns)
                if (col.kind == schema::Kind::Identity && col.name.compare(it.key(), Qt::CaseInsensitive) == 0)
                    throw db::RowGone(table);
        changed = true;
    }
    if (changed) throw db::RowChanged(table);
}

void deleteRow(const QSqlDatabase &d, const QString &table, const QString &keyColumn, const QVariant &key,
               const QVariantMap &shown) {
    // Both steps share one transaction, so the DELETE acts on the row that was checked.
    db::inTransaction(d, [&] {
        require(d, table, keyColumn, key, shown);
        db::exec(d,
                 QStringLiteral("DELETE FROM %1 WHERE %2 = :key")
                     .arg(db::checkedIdentifier(table), db::checkedIdentifier(keyColumn)),
                 {{QStringLiteral("key"), key}});
    });
}

}  // namespace shown

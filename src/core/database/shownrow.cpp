#include "core/database/shownrow.h"

#include "core/database/dataset.h"
#include "core/database/db.h"
#include "core/database/editedvalues.h"

#include <QSqlRecord>

namespace shown {

QVariantMap rowOf(const DataSet &set, int row) {
    QVariantMap out;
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
    if (db::dialectOf(d) == db::Dialect::Postgres) sql += QStringLiteral(" FOR UPDATE");
    QSqlQuery q = db::exec(d, sql, {{QStringLiteral("key"), key}});
    if (!q.next()) throw db::RowGone();
    requireSame(q, shown);
}

void requireSame(const QSqlQuery &row, const QVariantMap &shown) {
    const QSqlRecord stored = row.record();
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        int c = -1;
        for (int i = 0; i < stored.count() && c < 0; ++i)
            if (stored.fieldName(i).compare(it.key(), Qt::CaseInsensitive) == 0) c = i;
        if (c >= 0 && !edited::sameValue(row.value(c), it.value())) throw db::RowGone();
    }
}

void deleteRow(const QSqlDatabase &d, const QString &table, const QString &keyColumn, const QVariant &key,
               const QVariantMap &shown) {
    db::inTransaction(d, [&] {
        require(d, table, keyColumn, key, shown);
        db::exec(d,
                 QStringLiteral("DELETE FROM %1 WHERE %2 = :key")
                     .arg(db::checkedIdentifier(table), db::checkedIdentifier(keyColumn)),
                 {{QStringLiteral("key"), key}});
    });
}

}  // namespace shown

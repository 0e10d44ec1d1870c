/*
 * Implements the row sources that printouts read, and turns SQL query results into maps. MapRows
 * looks up a column by its exact name first and then regardless of case. DataSetRows remembers
 * each column's index after the first lookup. rowMap, RowReader and readRows store column names in
 * lower case.
 */
#include "core/print/rows.h"

#include "core/database/dataset.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace print {

QVariant MapRows::value(int row, const QString &column) const {
    // A row outside the list gives an invalid QVariant.
    if (row < 0 || row >= m_rows.size()) return {};
    const QVariantMap &m = m_rows[row];
    const auto it = m.constFind(column);
    if (it != m.constEnd()) return *it;
    // The case-insensitive fallback scans the keys in order and returns the first one that
    // matches.
    for (auto i = m.constBegin(); i != m.constEnd(); ++i)
        if (i.key().compare(column, Qt::CaseInsensitive) == 0) return *i;
    return {};
}

int DataSetRows::count() const { return m_set.recordCount(); }

QVariant DataSetRows::value(int row, const QString &column) const {
    auto it = m_columns.constFind(column);
    // Every looked-up name is cached, including one with a negative index, so an unknown name is
    // also looked up only once.
    if (it == m_columns.constEnd()) it = m_columns.insert(column, m_set.columnIndex(column));
    if (*it < 0 || row < 0 || row >= m_set.rowCount()) return {};
    return m_set.data(m_set.index(row, *it), Qt::EditRole);
}

QVariantMap rowMap(const QSqlQuery &query) {
    QVariantMap m;
    const QSqlRecord r = query.record();
    for (int i = 0; i < r.count(); ++i) m.insert(r.fieldName(i).toLower(), query.value(i));
    return m;
}

RowReader::RowReader(QSqlQuery &query) : m_query(query) {
    const QSqlRecord r = query.record();
    // Field names are taken from the query's record once, here, and are reused for every row.
    for (int i = 0; i < r.count(); ++i) m_names << r.fieldName(i).toLower();
}

bool RowReader::next() { return m_query.next(); }

QVariantMap RowReader::row() const {
    QVariantMap m;
    for (int i = 0; i < m_names.size(); ++i) m.insert(m_names[i], m_query.value(i));
    return m;
}

MapRows readRows(QSqlQuery &query) {
    MapRows rows;
    RowReader reader(query);
    while (reader.next()) rows.append(reader.row());
    return rows;
}

}  // namespace print

#pragma once
// The rows a printout prints: a list of maps or a data set, behind one small interface.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class DataSet;
class QSqlQuery;

namespace print {

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int count() const = 0;
    // A column of a row; names without regard to case; invalid when unknown.
    virtual QVariant value(int row, const QString &column) const = 0;
};

// Rows held as maps (rows a form computed itself, or none at all).
class MapRows : public RowSource {
public:
    MapRows() = default;
    explicit MapRows(QList<QVariantMap> rows) : m_rows(std::move(rows)) {}
    int count() const override { return int(m_rows.size()); }
    QVariant value(int row, const QString &column) const override;
    void append(const QVariantMap &row) { m_rows.append(row); }

private:
    QList<QVariantMap> m_rows;
};

// The rows of an open data set, read in place; its current row is not moved.
class DataSetRows : public RowSource {
public:
    explicit DataSetRows(const DataSet &set) : m_set(set) {}
    int count() const override;
    QVariant value(int row, const QString &column) const override;

private:
    const DataSet &m_set;
    mutable QHash<QString, int> m_columns;  // column name -> index, looked up once
};

// The current row of a query as a map, the column names in lower case (PostgreSQL
// gives unquoted names in lower case, SQLite as written).
QVariantMap rowMap(const QSqlQuery &query);
// The same for every row of one query, with its column names read once (a long
// result is read several times faster than row by row through rowMap).
class RowReader {
public:
    explicit RowReader(QSqlQuery &query);
    bool next();
    QVariantMap row() const;  // the current row

private:
    QSqlQuery &m_query;
    QStringList m_names;
};
// The rows of an executed query not yet read, each as rowMap gives it.
MapRows readRows(QSqlQuery &query);

}  // namespace print

#pragma once
// A data set as the forms use it: the rows of one statement, read whole, with a
// current row that grids and code follow, and optional calculated columns.

#include <QHash>
#include <QSqlQueryModel>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class DataSet : public QSqlQueryModel {
    Q_OBJECT
public:
    using Calculated = std::function<QVariant(const DataSet &set, int row)>;

    explicit DataSet(QObject *parent = nullptr);

    // Binds the data set to a connection; open() runs its statements there.
    void setDatabase(const QSqlDatabase &db) { m_db = db; }
    QSqlDatabase database() const { return m_db; }

    // How open() reads the rows. AsNeeded reads the first rows at once and the rest
    // as a grid scrolls to them or as code asks for them (recordCount, value, locate,
    // next, last read what they need), so a long list shows at once; a grid over the
    // set then shows the rows read so far and fetches more as it scrolls.
    enum class Fetch { All, AsNeeded };

    // Closes, runs the statement with its bound values, reads the rows and makes the
    // first row current. A refused statement throws db::Error and leaves the set closed.
    void open(const QString &sql, const QVariantMap &params = {}, Fetch fetch = Fetch::All);
    // Runs the last statement again, keeping the current row where it can.
    void refresh();
    void close();
    bool isOpen() const { return m_open; }
    QString sql() const { return m_sql; }

    int recordCount() const;  // every row of the result (reads the rest of an AsNeeded set)
    bool isEmpty() const { return rowCount() == 0; }

    // The current row: -1 on an empty or closed set, or after setRecNo(-1).
    int recNo() const { return m_row; }
    void setRecNo(int row);
    void first() { setRecNo(0); }
    void last() { setRecNo(recordCount() - 1); }
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_row <= 0; }

    // A column of the current row, or of a given row; names without regard to case.
    // An unknown name or no current row gives an invalid QVariant.
    QVariant field(const QString &name) const { return value(m_row, name); }
    QVariant value(int row, const QString &name) const;
    int columnIndex(const QString &name) const;
    bool hasField(const QString &name) const { return columnIndex(name) >= 0; }
    // Moves to the first row whose column equals value; false when none does.
    bool locate(const QString &name, const QVariant &value);

    // The title a grid shows over a column (by column name); the column's name
    // itself when none is set.
    void setTitle(const QString &column, const QString &title) { m_titles.insert(column.toLower(), title); }
    QString fieldName(int column) const;

    // A column computed for each row after the statement's own columns.
    void addCalculated(const QString &name, Calculated fn);

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void afterScroll();
    void afterOpen();

private:
    // Reads rows until row is read or the result ends; false when there is no such row.
    bool readTo(int row) const;

    QSqlDatabase m_db;
    QString m_sql;
    QVariantMap m_params;
    bool m_open = false;
    Fetch m_fetch = Fetch::All;
    int m_row = -1;
    bool m_eof = true;
    QStringList m_calcNames;
    QList<Calculated> m_calcFns;
    QHash<QString, QString> m_titles;
};

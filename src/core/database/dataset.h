#pragma once
// A data set as the forms use it: the rows of one statement, read whole or as
// needed, with a current row that grids and code follow, and optional calculated
// columns.
//
// The set keeps the rows it has read, and no statement of it stays unfinished: a
// statement read whole is read to its end at once, and a long list read as needed
// comes in pages, each page a whole statement. A page is the rows after the last
// row read, in the statement's own order (its ORDER BY must give every row one
// place, ending with a unique column): each page asks for the rows whose order keys
// come after the last ones read, never for an offset, so rows written by another
// workstation meanwhile neither repeat nor push rows out of the list. A row that
// comes again (an edit moved it past the rows read) is kept once, where it was
// first read; a row that now sorts among the rows read shows when the list is
// opened again. Only a plain SELECT (or WITH … SELECT) with an ORDER BY of its own
// and no LIMIT, grouping, DISTINCT or set operation is read in pages; anything
// else is read whole.

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantMap>
#include <exception>
#include <functional>
#include <optional>

class DataSet : public QAbstractTableModel {
    Q_OBJECT
public:
    using Calculated = std::function<QVariant(const DataSet &set, int row)>;

    explicit DataSet(QObject *parent = nullptr);
    ~DataSet() override;

    // Binds the data set to a connection; open() runs its statements there.
    void setDatabase(const QSqlDatabase &db) { m_db = db; }
    QSqlDatabase database() const { return m_db; }

    // How open() reads the rows. AsNeeded reads the first rows at once and the rest
    // as a grid scrolls to them or as code asks for them (recordCount, value, locate,
    // next, last read what they need), so a long list shows at once; a grid over the
    // set then shows the rows read so far and fetches more as it scrolls. A statement
    // read whole on PostgreSQL is received whole by the driver (it holds nothing on
    // the server) and the set reads each row from it only when it is asked for.
    // A statement that cannot be read in pages (see above) is read whole.
    enum class Fetch { All, AsNeeded };

    // Closes, runs the statement with its bound values, reads the rows and makes the
    // first row current. A refused statement throws db::Error and leaves the set closed.
    void open(const QString &sql, const QVariantMap &params = {}, Fetch fetch = Fetch::All);
    // Runs the last statement again, keeping the current row where it can.
    void refresh();
    void close();
    bool isOpen() const { return m_open; }
    QString sql() const { return m_sql; }
    // True when the set is read in pages (read as needed, a statement that can be).
    bool isPaged() const { return !m_pageHead.isEmpty(); }

    // A grid that scrolls to the end of the rows read asks for more (fetchMore) with
    // no handler of the program running to catch a failure. A page that fails there
    // leaves the rows read as they are and the list able to read on, and the failure
    // goes to this handler, set by the layer that shows errors (without one it is
    // written to the log). The grid's own asking (as it lays itself out) is then not
    // answered until the user acts again (a key, a click, a turn of the wheel), so one
    // failure shows once; scrolling on reads again. Code that reads rows itself
    // (value, next, recordCount, …) gets the failure thrown, as from open.
    static void setReadFailureHandler(std::function<void(std::exception_ptr failure)> handler);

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

    // The row takes values (by column name, without regard to case) of the statement's
    // columns that bear those names, as read again from the database: its first column
    // of each name, the one field() reads. Kept until the set is read again.
    void amendRow(int row, const QVariantMap &values);

    // The title a grid shows over a column (by column name); the column's name
    // itself when none is set.
    void setTitle(const QString &column, const QString &title) { m_titles.insert(column.toLower(), title); }
    QString fieldName(int column) const;

    // A column computed for each row after the statement's own columns.
    void addCalculated(const QString &name, Calculated fn);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // A term of the ORDER BY of a statement read in pages.
    struct Key {
        QString expression;
        bool descending = false;
        bool nullsFirst = false;  // as the database sorts it
    };

signals:
    void afterScroll();
    void afterOpen();

private:
    // Reads rows until row is read or the result ends; false when there is no such row.
    bool readTo(int row) const;
    // Reads up to count more rows (all when count < 0), as new rows of the model.
    void readMore(int count);
    // Read as needed in pages: the next count rows (all when count < 0) as a page.
    void readPage(int count);
    // The condition of the next page on the order keys (empty: the statement as it
    // is); rangeDone when the range of the first key that the last row read is in
    // can hold no more rows. bind gives the placeholder of a bound value.
    QString pageCondition(const std::function<QString(const QVariant &)> &bind, bool *rangeDone) const;
    // The whole statement's rows at once (SQLite; PostgreSQL keeps the driver's result).
    void readWhole();
    void keep(QList<QVariantList> &rows);
    // A value of the statement's own columns.
    QVariant cell(int row, int column) const;

    QSqlDatabase m_db;
    QString m_sql;
    QVariantMap m_params;
    bool m_open = false;
    Fetch m_fetch = Fetch::All;
    QSqlRecord m_record;             // the statement's columns
    QList<QVariantList> m_rows;      // the rows read so far
    QHash<int, QHash<int, QVariant>> m_amended;  // row -> column -> value read again (amendRow)
    // A result the driver received whole (PostgreSQL, read whole): its rows are read
    // from it as they are asked for, not copied.
    std::optional<QSqlQuery> m_whole;
    int m_wholeRows = 0;
    // Read as needed in pages: the statement made into a page, the prefix of the
    // names it adds, its order keys and their values in the last row read.
    QString m_pageHead;              // empty when the set is not read in pages; the
    QString m_pageTail;              // page's condition goes between head and tail
    bool m_pageHasWhere = false;     // the head ends in the statement's own WHERE
    QString m_pageName;              // a prefix no name of the statement's begins with
    QList<Key> m_keys;
    QVariantList m_lastKeys;         // empty before the first page and at a range's start
    // The first key's NULLs and its values are read as ranges of their own: the
    // range whose first rows the next page reads (None: the range of m_lastKeys).
    enum class Range { None, Values, Nulls };
    Range m_nextRange = Range::None;
    QSet<QString> m_keptKeys;        // the unique last key of every row kept
    bool m_complete = true;          // every row of the result is read
    bool m_reporting = false;        // a failed page is being shown
    int m_row = -1;
    bool m_eof = true;
    QStringList m_calcNames;
    QList<Calculated> m_calcFns;
    QHash<QString, QString> m_titles;
};

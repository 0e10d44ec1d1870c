#pragma once
// A data set as the forms use it: the rows of one statement, read whole or as
// needed, with a current row that grids and code follow, and optional calculated
// columns.
//
// The set keeps the rows it has read. A statement read as needed on SQLite stays unfinished
// only while the program works on the current user action: when the program goes
// back to waiting for the user (the event loop's next turn), and before any write,
// transaction or backup on its connection (db::finishOpenReads), the statement is
// finished, so no read holds SQLite's snapshot or lock, or PostgreSQL's connection,
// between user actions. Reading on later runs the statement afresh and steps past
// the rows already kept. On PostgreSQL a statement read as needed is read in pages
// (the statement wrapped with LIMIT and OFFSET), each page a whole statement, so
// nothing stays unfinished there; only a SELECT with an ORDER BY of its own is read
// so (its ORDER BY must give every row one place, ending with a unique column, so
// that the pages follow on), anything else is read whole.

#include <QAbstractTableModel>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantMap>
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
    enum class Fetch { All, AsNeeded };

    // Closes, runs the statement with its bound values, reads the rows and makes the
    // first row current. A refused statement throws db::Error and leaves the set closed.
    void open(const QString &sql, const QVariantMap &params = {}, Fetch fetch = Fetch::All);
    // Runs the last statement again, keeping the current row where it can.
    void refresh();
    void close();
    bool isOpen() const { return m_open; }
    QString sql() const { return m_sql; }
    // True while a statement read as needed is unfinished (until the program waits
    // for the user again or the connection writes).
    bool isReading() const { return m_query.has_value(); }
    // Finishes the unfinished statement now; the rows read stay, and reading on runs
    // the statement again.
    void finishReading();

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

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void afterScroll();
    void afterOpen();

private:
    // Reads rows until row is read or the result ends; false when there is no such row.
    bool readTo(int row) const;
    // Reads up to count more rows (all when count < 0), as new rows of the model.
    void readMore(int count);
    // Runs the statement (again) and steps past the rows already kept.
    void startReading();
    // PostgreSQL, read as needed: the next count rows (all when count < 0) as a page.
    void readPage(int count);
    void keep(QList<QVariantList> &rows);
    void stopReading();
    // A value of the statement's own columns.
    QVariant cell(int row, int column) const;

    QSqlDatabase m_db;
    QString m_sql;
    QVariantMap m_params;
    bool m_open = false;
    Fetch m_fetch = Fetch::All;
    QSqlRecord m_record;             // the statement's columns
    QList<QVariantList> m_rows;      // the rows read so far
    std::optional<QSqlQuery> m_query;  // the unfinished statement, while reading as needed
    // A result the driver received whole (PostgreSQL, read whole): its rows are read
    // from it as they are asked for, not copied.
    std::optional<QSqlQuery> m_whole;
    int m_wholeRows = 0;
    // PostgreSQL, read as needed: the statement as a page from :m_pageStart on, and
    // the name of the LIMIT's value; empty when the set is not read in pages.
    QString m_pageSql;
    QString m_pageStart;
    QString m_pageRows;
    bool m_complete = true;          // every row of the result is read
    bool m_finishQueued = false;
    int m_row = -1;
    bool m_eof = true;
    QStringList m_calcNames;
    QList<Calculated> m_calcFns;
    QHash<QString, QString> m_titles;
};

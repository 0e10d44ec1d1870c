#pragma once
// The database layer every unit uses: one way to run a statement with bound
// values, catalogue questions, transactions and the allocation of numbers.
// Works the same on SQLite (the embedded database) and PostgreSQL.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <stdexcept>

namespace db {

enum class Dialect { SQLite, Postgres };

// A refused statement or a failed connection; what() holds the driver's words.
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Where a connection goes. An empty host means the embedded database in sqliteFile.
struct ConnectionParams {
    QString host;        // PostgreSQL host name or Unix socket folder; empty = SQLite
    int port = 0;        // 0 = the server's default
    QString database;    // PostgreSQL database name
    QString user;        // empty = the operating-system user
    QString sqliteFile;  // the embedded database file
};

// Opens (and names) a connection; SQLite gets WAL, a busy timeout and foreign keys off.
// Throws Error with a message naming the server or file when it cannot be opened.
QSqlDatabase open(const ConnectionParams &params, const QString &connectionName);

Dialect dialectOf(const QSqlDatabase &db);

// Runs one statement. Values are bound: ":name" placeholders take params by name
// (without the colon), "?" placeholders take positional values in order.
// Throws Error with the driver's message when the statement is refused.
QSqlQuery exec(const QSqlDatabase &db, const QString &sql, const QVariantMap &params = {});
QSqlQuery execPositional(const QSqlDatabase &db, const QString &sql, const QVariantList &values);

// First column of the first row, or an invalid QVariant when there is no row.
QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantMap &params = {});

// Catalogue questions, names compared without regard to case.
bool hasTable(const QSqlDatabase &db, const QString &table);   // tables and views
bool hasColumn(const QSqlDatabase &db, const QString &table, const QString &column);

// Throws unless name is a plain SQL identifier; for the table and column names
// that come from the code's own fixed lists.
const QString &checkedIdentifier(const QString &name);

// A LIKE pattern that matches texts beginning with typed; "%" "_" and "\" typed
// by the user stay plain characters. Use with  LIKE :p ESCAPE '\'.
QString beginsWithPattern(const QString &typed);
QString containsPattern(const QString &typed);

// One transaction that no other workstation can interleave with the writes it
// guards (SQLite: BEGIN IMMEDIATE). A Transaction opened while another is running on
// the same connection joins it: only the outermost commit commits.
// Destroyed without commit() it rolls back.
class Transaction {
public:
    explicit Transaction(const QSqlDatabase &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();
    const QSqlDatabase &database() const { return m_db; }

private:
    QSqlDatabase m_db;
    bool m_outer = false;
    bool m_done = false;
};

// Runs f inside a Transaction: all its writes land or none do.
template <class F>
auto inTransaction(const QSqlDatabase &db, F &&f) {
    Transaction tx(db);
    if constexpr (std::is_void_v<decltype(f())>) {
        f();
        tx.commit();
    } else {
        auto result = f();
        tx.commit();
        return result;
    }
}

// The next code of a master or lookup table: the largest plus one, 1 on an empty
// table. Call it inside a Transaction and write the row in the same one; on
// PostgreSQL the table is locked against other writers of codes until the end.
qint64 nextCode(const QSqlDatabase &db, const QString &table, const QString &column = QStringLiteral("code"));

// A counter in a one-row table, plus one, written back in the same statement.
// Inside a Transaction the number is held until the commit.
qint64 nextCounter(const QSqlDatabase &db, const QString &table, const QString &column);

// Runs an INSERT … RETURNING <column> and gives the returned value.
qint64 insertReturning(const QSqlDatabase &db, const QString &sql, const QVariantMap &params = {});

}  // namespace db

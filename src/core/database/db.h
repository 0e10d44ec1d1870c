#pragma once
// The database layer every unit uses: one way to run a statement with bound
// values, catalogue questions, transactions and the allocation of numbers.
// Works the same on SQLite (the embedded database) and PostgreSQL.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <stdexcept>

namespace db {

enum class Dialect { SQLite, Postgres };

// Failures, as a form sees them
// ------------------------------
// Every failure of this layer is thrown as an Error (or one of the kinds below)
// whose what() is the text to show the user, never empty. A form runs its handler
// through platform::guarded() (src/forms/shell/platformbox.h), which shows what()
// in the error box; it needs nothing more to get the behaviour below, and a form
// that catches Error itself can tell the kinds apart by type.
//
// - ConnectionLost: the server went away (restarted, network dropped). The layer
//   has already reopened the connection (once, at once; when that fails it tries
//   again at the next statement), the running transaction is rolled back on the
//   server, and every later statement of that same transaction is refused, so a
//   save lands whole or not at all. what() is kConnectionLostText: the user
//   repeats the action; the form keeps what was typed. A read (SELECT) outside a
//   transaction, and the BEGIN of a transaction, are retried once on the reopened
//   connection, so the user does not see the loss at all there.
// - Busy: another workstation holds the embedded database's write lock for longer
//   than kBusyTimeoutMs. Nothing was written; what() is kBusyText.
// - NotConnected: the connection never opened (the start-up failure was shown
//   then) or was closed; what() is kNotConnectedText.
// - RowGone: an edit of one row found no row to change (another workstation deleted
//   it); nothing was written. what() is kRowGoneText.
// - FileMoved: the embedded database's file was deleted or renamed while the program
//   had it open, so a write would land in a file nobody finds again. The commit of
//   every transaction asks first, rolls back and throws this instead; what() is
//   kFileMovedText. Nothing is reopened: a new file at the old name would be empty.
// - Taken: a value another row already holds under a unique key (a code a service
//   holds, saved for another); nothing was written. what() is kTakenText.
// - OutOfColumn: a value its column cannot hold (a text longer than the column, a
//   number beyond its range); nothing was written. what() is kOutOfColumnText. The
//   boxes never let one through (columnfit, numbers): this is the last word.
// - Error itself: the database refused the statement; what() is the driver's
//   words, or, when the driver gives none, what was being done.
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
    Error(const QString &message, const QString &detail);
    // The driver's own words behind a message of ours (may be empty).
    QString detail;
};
struct ConnectionLost : Error {
    explicit ConnectionLost(const QString &detail);
};
struct Busy : Error {
    explicit Busy(const QString &detail);
};
struct NotConnected : Error {
    NotConnected();
};
struct RowGone : Error {
    RowGone();
};
struct FileMoved : Error {
    explicit FileMoved(const QString &file);
};
struct Taken : Error {
    explicit Taken(const QString &detail);
};
struct OutOfColumn : Error {
    explicit OutOfColumn(const QString &detail);
};

// The text the error box shows for a failure: what(), and below it the database's
// or the tool's own words (detail) where a message of ours stands in front of them
// (a backup that failed says why). The kinds with texts of their own that tell the
// user what to do (ConnectionLost, Busy, Taken, OutOfColumn) show only those: the
// database's own words never stand below them.
QString userText(const std::exception &e);

extern const QString kConnectionLostText;
extern const QString kBusyText;
extern const QString kNotConnectedText;
extern const QString kRowGoneText;
extern const QString kFileMovedText;
extern const QString kTakenText;
extern const QString kOutOfColumnText;
// How long a write waits for another workstation's lock on the embedded database.
inline constexpr int kBusyTimeoutMs = 5000;

// Where a connection goes. An empty host means the embedded database in sqliteFile.
struct ConnectionParams {
    QString host;        // PostgreSQL host name or Unix socket folder; empty = SQLite
    int port = 0;        // 0 = the server's default
    QString database;    // PostgreSQL database name
    QString user;        // empty = the operating-system user
    QString sqliteFile;  // the embedded database file
};

// Opens (and names) a connection; SQLite gets WAL, a busy timeout and foreign keys off.
// Throws Error with a message naming the server or file when it cannot be opened
// (detail: the driver's words). An existing file that is not an SQLite database is
// refused before anything touches it; a missing or empty file becomes a new database.
QSqlDatabase open(const ConnectionParams &params, const QString &connectionName);

Dialect dialectOf(const QSqlDatabase &db);

// Runs one statement. Values are bound: ":name" placeholders take params by name
// (without the colon), "?" placeholders take positional values in order.
// Throws Error with the driver's message when the statement is refused.
QSqlQuery exec(const QSqlDatabase &db, const QString &sql, const QVariantMap &params = {});
QSqlQuery execPositional(const QSqlDatabase &db, const QString &sql, const QVariantList &values);
// A SELECT whose rows are read once, in order: SQLite steps the statement as rows
// are read, PostgreSQL's driver receives them one by one. The statement stays
// unfinished until read to the end or finished.
QSqlQuery execForwardOnly(const QSqlDatabase &db, const QString &sql, const QVariantMap &params = {});

// Runs an UPDATE of one row that the user edited; throws RowGone when it changed no
// row. Run inside the save's Transaction, the refusal leaves nothing of the save.
void updateEdited(const QSqlDatabase &db, const QString &sql, const QVariantMap &params = {});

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
    // Commits; on the embedded database only while its file is still the one opened
    // (else rolls back and throws FileMoved).
    void commit();
    const QSqlDatabase &database() const { return m_db; }

private:
    QSqlDatabase m_db;
    bool m_outer = false;
    bool m_done = false;
};

// Whether the embedded database's file was deleted or renamed since the connection
// opened it (its name now leads to no file or to another one). Always false on
// PostgreSQL.
bool fileMoved(const QSqlDatabase &db);

// For work done through Qt's own classes on a connection (a table model's select):
// throws the Error for the failure as exec would, after reopening a lost connection.
[[noreturn]] void raise(const QSqlDatabase &db, const QSqlError &error, const QString &doing);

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

// A column whose rows hold numbers a counter gives: a number one of its rows holds is
// never given again. A column holding `per` of its numbers to each of the counter's
// (a visit number holds its file's number, a hundred visits to a file) holds n when
// one of its rows holds any of n × per … n × per + per − 1. Which columns hold which
// counter's numbers is declared once, in the schema description (schema::heldNumbers()).
struct HeldBy {
    QString table;
    QString column;
    qint64 per = 1;
};

// The first number from `from` on that no row of any of heldBy holds (numbers below
// 1 are never held: 0 is the "none" of a number column).
qint64 firstFreeNumber(const QSqlDatabase &db, const QList<HeldBy> &heldBy, qint64 from);
// The same over every column the schema description declares as holding the numbers
// of the counter table.column; throws Error for a counter it does not declare.
qint64 firstFreeNumber(const QSqlDatabase &db, const QString &table, const QString &column, qint64 from);

// A counter in a one-row table: its value plus one (a NULL counter gives fromNull),
// moved on to the first number no column holding its numbers holds, and written back
// to the counter in the same transaction (the counter's row stays locked against
// other workstations until the commit). Throws Error for a counter the schema
// description does not declare.
qint64 nextCounter(const QSqlDatabase &db, const QString &table, const QString &column, qint64 fromNull = 1);

// Before a row of table is added with its identity column left to the database,
// inside the save's transaction: the table's new numbers are taken one workstation at
// a time until the commit (PostgreSQL: a lock; SQLite: the write lock), and an
// identity whose next number a row holds moves on: past the highest number its own
// rows hold (rows brought in with numbers of their own, as SQLite's identity does by
// itself), then past every number a column declared as holding its numbers holds.
void passHeldIdentity(const QSqlDatabase &db, const QString &table, const QString &column = QStringLiteral("row"));

// Runs an INSERT INTO <table> … RETURNING <column> and gives the returned value; a
// returned identity passes over numbers rows already hold (passHeldIdentity).
qint64 insertReturning(const QSqlDatabase &db, const QString &sql, const QVariantMap &params = {});

}  // namespace db

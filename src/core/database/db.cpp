#include "core/database/db.h"
#include "core/database/readwatch.h"
#include "core/database/schema_model.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QThread>

#include <sqlite3.h>

namespace db {

const QString kConnectionLostText = QStringLiteral("ارتباط با بانك اطلاعاتي قطع شد. دوباره سعي كنيد");
const QString kRowGoneText = QStringLiteral("اين اطلاعات ديگر موجود نمي باشد؛ تغييرات ثبت نگرديد");
const QString kRowDeletedText = QStringLiteral("اين اطلاعات در ايستگاه ديگري حذف شده است");
const QString kRowChangedText =
    QStringLiteral("اين اطلاعات در ايستگاه ديگري تغيير كرده است و دوباره خوانده شد؛ تغييرات ثبت نگرديد");
const QString kBusyText = QStringLiteral("بانك اطلاعاتي مشغول است. دوباره سعي كنيد");
const QString kFileMovedText = QStringLiteral(
    "فايل بانك اطلاعاتي پس از باز شدن برنامه جابجا يا پاك شده است؛ اطلاعات ثبت نگرديد. "
    "برنامه را ببنديد، فايل را به جاي خود برگردانيد و برنامه را دوباره اجرا كنيد");
const QString kNotConnectedText =
    QStringLiteral("بانك اطلاعاتي متصل نيست. فايل \"ci.cnf\" و سرور نامبرده در آن را بررسي كنيد و برنامه را دوباره اجرا كنيد");

Error::Error(const QString &message, const QString &d) : std::runtime_error(message.toStdString()), detail(d) {}
ConnectionLost::ConnectionLost(const QString &d) : Error(kConnectionLostText, d) {}
Busy::Busy(const QString &d) : Error(kBusyText, d) {}
NotConnected::NotConnected() : Error(kNotConnectedText, QString()) {}
StaleRow::StaleRow(const QString &message, const QString &t) : Error(message, QString()), table(t) {}
RowGone::RowGone(const QString &t, const QString &message) : StaleRow(message.isEmpty() ? kRowGoneText : message, t) {}
RowChanged::RowChanged(const QString &t) : StaleRow(kRowChangedText, t) {}
const QString kTakenText = QStringLiteral("اين كد يا شماره قبلا ثبت شده است؛ چيزي ثبت نگرديد");
const QString kOutOfColumnText = QStringLiteral("مقدار وارد شده بيش از اندازه مجاز است؛ چيزي ثبت نگرديد");
Taken::Taken(const QString &d) : Error(kTakenText, d) {}
OutOfColumn::OutOfColumn(const QString &d) : Error(kOutOfColumnText, d) {}
FileMoved::FileMoved(const QString &file) : Error(kFileMovedText, file) {}

QString userText(const std::exception &e) {
    const QString text = QString::fromUtf8(e.what());
    const auto *error = dynamic_cast<const Error *>(&e);
    if (!error || dynamic_cast<const ConnectionLost *>(&e) || dynamic_cast<const Busy *>(&e) ||
        dynamic_cast<const Taken *>(&e) || dynamic_cast<const OutOfColumn *>(&e))
        return text;
    const QString detail = error->detail.trimmed();
    if (detail.isEmpty() || text.contains(detail)) return text;
    return text + QLatin1Char('\n') + detail;
}

namespace {

QString errorText(const QSqlError &e) {
    QString t = e.databaseText().trimmed();
    if (t.isEmpty()) t = e.text().trimmed();
    return t;
}

// What a statement was doing, for a failure the driver gives no words for.
QString doingText(const QString &sql) {
    QString head = sql.simplified();
    if (head.size() > 80) head = head.left(77) + QStringLiteral("...");
    return QStringLiteral("بانك اطلاعاتي اين دستور را اجرا نكرد: ") + head;
}

// Depth of the running transaction of each connection (by connection name). A
// connection lives in the thread that opened it, so each thread keeps its own.
thread_local QHash<QString, int> depths;
// Connections lost inside a running transaction: the rest of that transaction is
// refused until its outermost Transaction ends.
thread_local QSet<QString> broken;
// Connections lost whose reopening failed: the next statement tries again.
thread_local QSet<QString> lost;

bool inTransaction(const QSqlDatabase &d) { return depths.value(d.connectionName()) > 0; }

bool isBusy(const QSqlDatabase &d, const QSqlError &e);

// Switches the embedded database's file to WAL. The switch needs the file to itself
// for a moment and SQLite does not wait for that through its busy handler: several
// workstations opening a new file at once find it held by another, so the switch is
// tried again until it holds or the busy timeout has passed.
bool switchToWal(const QSqlDatabase &d, QString *error) {
    QElapsedTimer waited;
    waited.start();
    for (int pause = 1;; pause = qMin(pause * 2, 50)) {
        QSqlQuery q(d);
        if (q.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) {
            if (q.next() && q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0) return true;
            if (waited.elapsed() >= kBusyTimeoutMs) {
                *error = QStringLiteral("the database file could not be switched to WAL");
                return false;
            }
        } else if (!isBusy(d, q.lastError()) || waited.elapsed() >= kBusyTimeoutMs) {
            *error = errorText(q.lastError());
            return false;
        }
        QThread::msleep(pause);
    }
}

// What each new session needs, on the first open and after a reopen.
bool prepareSession(const QSqlDatabase &d, QString *error) {
    if (dialectOf(d) == Dialect::SQLite && !switchToWal(d, error)) return false;
    const QStringList statements =
        dialectOf(d) == Dialect::SQLite
            ? QStringList{QStringLiteral("PRAGMA foreign_keys=OFF"),
                          QStringLiteral("PRAGMA busy_timeout=%1").arg(kBusyTimeoutMs),
                          // A page cache of 64 MiB (the default is 2 MiB): a year's report
                          // looks up rows all over a large clinic's file, again and again.
                          QStringLiteral("PRAGMA cache_size=-65536")}
            : QStringList{QStringLiteral("SET client_min_messages TO WARNING"),
                          // No compiling of a statement's plan before it runs: it costs a
                          // long list its first rows and a report hundreds of milliseconds.
                          QStringLiteral("SET jit = off")};
    for (const QString &sql : statements) {
        QSqlQuery q(d);
        if (!q.exec(sql)) {
            *error = errorText(q.lastError());
            return false;
        }
    }
    return true;
}

bool isBusy(const QSqlDatabase &d, const QSqlError &e) {
    if (dialectOf(d) != Dialect::SQLite) return false;
    const int code = e.nativeErrorCode().toInt() & 0xff;
    return code == 5 || code == 6 || e.databaseText().contains(QLatin1String("database is locked"));
}

// A value another row holds under a unique key.
bool isTaken(const QSqlDatabase &d, const QSqlError &e) {
    if (dialectOf(d) == Dialect::Postgres) return e.nativeErrorCode() == QLatin1String("23505");
    const int code = e.nativeErrorCode().toInt() & 0xff;
    return code == 19 && (e.databaseText().contains(QLatin1String("UNIQUE constraint failed")) ||
                          e.databaseText().contains(QLatin1String("PRIMARY KEY")));
}

// A value its column cannot hold: a text beyond its width, a number beyond its range.
bool isOutOfColumn(const QSqlDatabase &d, const QSqlError &e) {
    if (dialectOf(d) == Dialect::Postgres)
        return e.nativeErrorCode() == QLatin1String("22001") || e.nativeErrorCode() == QLatin1String("22003");
    return e.databaseText().contains(QLatin1String("integer overflow"));
}

bool connectionState(const QString &code) {
    return code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") || code == QLatin1String("57P02") ||
           code == QLatin1String("57P03");
}

// Did the statement fail because the server is gone? A refusal by a live server
// carries its SQLSTATE; a failure of the client library carries none, and then the
// connection itself is asked.
bool isConnectionGone(const QSqlDatabase &d, const QSqlError &e) {
    if (dialectOf(d) != Dialect::Postgres) return false;
    const QString code = e.nativeErrorCode();
    if (connectionState(code)) return true;
    if (!code.isEmpty()) return false;
    QSqlQuery probe(d);
    if (probe.exec(QStringLiteral("SELECT 1"))) return false;
    const QString probeCode = probe.lastError().nativeErrorCode();
    return probeCode.isEmpty() || connectionState(probeCode);
}

bool reopen(const QSqlDatabase &handle, QString *error) {
    QSqlDatabase d = handle;  // shares the connection with every copy of it
    d.close();
    if (!d.open()) {
        *error = errorText(d.lastError());
        return false;
    }
    if (!prepareSession(d, error)) {
        d.close();
        return false;
    }
    return true;
}

// The PostgreSQL driver reports a connection whose server went away as not open,
// while one closed by the program has no client connection left at all.
bool droppedByServer(const QSqlDatabase &d) {
    if (dialectOf(d) != Dialect::Postgres || !d.driver()) return false;
    QVariant handle = d.driver()->handle();
    const char *type = handle.typeName();
    const bool pgconn = type && (qstrcmp(type, "PGconn*") == 0 || qstrcmp(type, "pg_conn*") == 0);
    return pgconn && *static_cast<void **>(handle.data()) != nullptr;
}

// A statement may run on d: open, or a lost connection that opens again now.
void ensureUsable(const QSqlDatabase &d) {
    const QString name = d.connectionName();
    if (broken.contains(name) && inTransaction(d)) throw ConnectionLost(QStringLiteral("the transaction was lost"));
    if (d.isOpen()) return;
    if (!d.isValid() || !(lost.contains(name) || droppedByServer(d))) throw NotConnected();
    // Found gone before a statement failed on it: a running transaction went with it.
    if (inTransaction(d)) broken.insert(name);
    QString error;
    const bool reopened = reopen(d, &error);
    if (reopened) lost.remove(name);
    else lost.insert(name);
    if (!reopened) throw ConnectionLost(error);
    if (inTransaction(d)) throw ConnectionLost(QStringLiteral("the transaction was lost"));
}

// Turns a failure into the Error to throw. Returns only when the connection was
// lost, has been reopened and the statement may run again (mayRetry and outside
// a transaction).
void handleFailure(const QSqlDatabase &d, const QSqlError &e, const QString &sql, bool mayRetry) {
    const QString text = errorText(e);
    if (isBusy(d, e)) throw Busy(text);
    if (isTaken(d, e)) throw Taken(text);
    if (isOutOfColumn(d, e)) throw OutOfColumn(text);
    if (!isConnectionGone(d, e)) throw Error(text.isEmpty() ? doingText(sql) : text, text);
    const bool inTx = inTransaction(d);
    if (inTx) broken.insert(d.connectionName());
    QString error;
    if (!reopen(d, &error)) {
        lost.insert(d.connectionName());
        throw ConnectionLost(text + QLatin1Char('\n') + error);
    }
    if (inTx || !mayRetry) throw ConnectionLost(text);
}

// An existing embedded database file must be one: anything else is refused before
// SQLite could write to it. A missing or empty file becomes a new database.
void checkDatabaseFile(const QString &path) {
    const QFileInfo info(path);
    if (!info.exists() || (info.isFile() && info.size() == 0)) return;
    QFile f(path);
    static const QByteArray header("SQLite format 3", 16);  // with its closing NUL
    if (info.isFile() && f.open(QIODevice::ReadOnly) && f.read(header.size()) == header) return;
    const QString why = QStringLiteral("file is not a database");
    throw Error(QStringLiteral("The file \"%1\" is not an SQLite database; it was left as it is").arg(path), why);
}

bool isRead(const QString &sql) {
    return sql.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive);
}

// Runs a statement through run(query); a read, or what the caller allows, runs
// once more after a lost connection was reopened.
template <class Run>
QSqlQuery execute(const QSqlDatabase &d, const QString &sql, bool mayRetry, Run &&run, bool forwardOnly = false) {
    for (int attempt = 0;; ++attempt) {
        ensureUsable(d);
        QSqlError error;
        {
            QSqlQuery q(d);
            q.setForwardOnly(forwardOnly);
            if (run(q)) return q;
            error = q.lastError();
        }
        handleFailure(d, error, sql, mayRetry && attempt == 0);
    }
}

void run(const QSqlDatabase &d, const QString &sql, bool mayRetry = false) {
    execute(d, sql, mayRetry, [&](QSqlQuery &q) { return q.exec(sql); });
}

}  // namespace

void raise(const QSqlDatabase &d, const QSqlError &error, const QString &doing) {
    handleFailure(d, error, doing, false);
    throw ConnectionLost(errorText(error));  // reopened, and the caller repeats
}

QSqlDatabase open(const ConnectionParams &p, const QString &name) {
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    lost.remove(name);
    broken.remove(name);
    const bool pg = !p.host.isEmpty();
    if (!pg) checkDatabaseFile(p.sqliteFile);
    QSqlDatabase d = QSqlDatabase::addDatabase(pg ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), name);
    if (pg) {
        d.setHostName(p.host);
        if (p.port > 0) d.setPort(p.port);
        d.setDatabaseName(p.database);
        if (!p.user.isEmpty()) d.setUserName(p.user);
        d.setConnectOptions(QStringLiteral("connect_timeout=10"));
    } else {
        d.setDatabaseName(p.sqliteFile);
        d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    }
    const QString where = pg ? QStringLiteral("database \"%1\" on server \"%2\"").arg(p.database, p.host)
                             : QStringLiteral("database file \"%1\"").arg(p.sqliteFile);
    QString error;
    bool ok = d.open();
    if (!ok) error = errorText(d.lastError());
    else if (!(ok = prepareSession(d, &error))) d.close();
    if (!ok) {
        if (error.isEmpty()) error = QStringLiteral("the driver gave no reason");
        throw Error(QStringLiteral("Cannot open the %1: %2").arg(where, error), error);
    }
    return d;
}

Dialect dialectOf(const QSqlDatabase &d) {
    return d.driverName() == QLatin1String("QPSQL") ? Dialect::Postgres : Dialect::SQLite;
}

namespace {
ReadWatch &readWatch() {
    static ReadWatch watch;
    return watch;
}

ReadWatch &statementWatch() {
    static ReadWatch watch;
    return watch;
}

// A value as it is bound: a text without NUL characters, which PostgreSQL cannot hold
// (its driver ends the text there and the server refuses the statement), on both
// databases alike.
QVariant bound(const QVariant &v) {
    if (v.metaType().id() != QMetaType::QString) return v;
    QString text = v.toString();
    if (!text.contains(QChar(0))) return v;
    return text.remove(QChar(0));
}

QSqlQuery execNamed(const QSqlDatabase &d, const QString &sql, const QVariantMap &params, bool forwardOnly) {
    if (statementWatch()) statementWatch()(d, sql, params);
    if (readWatch() && isRead(sql)) readWatch()(d, sql, params);
    return execute(
        d, sql, isRead(sql),
        [&](QSqlQuery &q) {
            if (params.isEmpty()) return q.exec(sql);
            if (!q.prepare(sql)) return false;
            for (auto it = params.cbegin(); it != params.cend(); ++it) q.bindValue(QLatin1Char(':') + it.key(), bound(it.value()));
            return q.exec();
        },
        forwardOnly);
}
}  // namespace

QSqlQuery exec(const QSqlDatabase &d, const QString &sql, const QVariantMap &params) {
    return execNamed(d, sql, params, false);
}

QSqlQuery execForwardOnly(const QSqlDatabase &d, const QString &sql, const QVariantMap &params) {
    return execNamed(d, sql, params, true);
}

void watchReads(ReadWatch watch) { readWatch() = std::move(watch); }
void watchStatements(ReadWatch watch) { statementWatch() = std::move(watch); }

QSqlQuery execPositional(const QSqlDatabase &d, const QString &sql, const QVariantList &values) {
    if (statementWatch()) statementWatch()(d, sql, {});
    if (readWatch() && isRead(sql)) {
        QVariantMap params;
        for (int i = 0; i < values.size(); ++i) params.insert(QString::number(i + 1), values.at(i));
        readWatch()(d, sql, params);
    }
    return execute(d, sql, isRead(sql), [&](QSqlQuery &q) {
        if (!q.prepare(sql)) return false;
        for (const QVariant &v : values) q.addBindValue(bound(v));
        return q.exec();
    });
}

void updateEdited(const QSqlDatabase &d, const QString &sql, const QVariantMap &params) {
    if (exec(d, sql, params).numRowsAffected() <= 0) throw RowGone();
}

QVariant scalar(const QSqlDatabase &d, const QString &sql, const QVariantMap &params) {
    QSqlQuery q = exec(d, sql, params);
    return q.next() ? q.value(0) : QVariant();
}

namespace {
// The driver answers a catalogue question on a dropped connection with "none"
// and no error: before a "no" counts, a lost connection is reopened.
template <class Ask>
bool askCatalogue(const QSqlDatabase &d, Ask &&ask) {
    if (ask()) return true;
    if (dialectOf(d) != Dialect::Postgres) return false;
    exec(d, QStringLiteral("SELECT 1"));
    return ask();
}
}  // namespace

bool hasTable(const QSqlDatabase &d, const QString &table) {
    const QString want = table.toLower();
    return askCatalogue(d, [&] {
        for (auto kind : {QSql::Tables, QSql::Views})
            for (const QString &t : d.tables(kind))
                if (t.toLower() == want) return true;
        return false;
    });
}

bool hasColumn(const QSqlDatabase &d, const QString &table, const QString &column) {
    const QString name = table.toLower() == table || dialectOf(d) == Dialect::SQLite ? table : table.toLower();
    return askCatalogue(d, [&] { return d.record(name).indexOf(column) >= 0; });
}

const QString &checkedIdentifier(const QString &name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!re.match(name).hasMatch()) throw Error(("not a plain SQL name: " + name).toStdString());
    return name;
}

static QString escapeLike(const QString &typed) {
    QString out;
    out.reserve(typed.size() + 2);
    for (QChar c : typed) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\')) out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString beginsWithPattern(const QString &typed) { return escapeLike(typed) + QLatin1Char('%'); }
QString containsPattern(const QString &typed) { return QLatin1Char('%') + escapeLike(typed) + QLatin1Char('%'); }

Transaction::Transaction(const QSqlDatabase &d) : m_db(d) {
    if (depths.value(d.connectionName()) == 0) {
        broken.remove(d.connectionName());
        // Nothing has run in the transaction yet, so a lost connection may begin it again.
        run(d, dialectOf(d) == Dialect::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"), true);
        m_outer = true;
    }
    ++depths[d.connectionName()];
}

Transaction::~Transaction() {
    if (m_done) return;
    --depths[m_db.connectionName()];
    if (!m_outer) return;
    // A transaction lost with its connection was rolled back by the server; the
    // reopened connection has none to roll back.
    if (broken.remove(m_db.connectionName())) return;
    if (!m_db.isOpen()) return;
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("ROLLBACK"));
}

bool fileMoved(const QSqlDatabase &d) {
    if (dialectOf(d) != Dialect::SQLite || !d.isOpen() || !d.driver()) return false;
    const QVariant handle = d.driver()->handle();
    const char *type = handle.typeName();
    if (!type || qstrcmp(type, "sqlite3*") != 0) return false;
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    if (!connection) return false;
    int moved = 0;
    if (sqlite3_file_control(connection, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK) return false;
    return moved != 0;
}

void Transaction::commit() {
    if (m_done) return;
    --depths[m_db.connectionName()];
    m_done = true;
    if (!m_outer) return;
    // Never a COMMIT on a reopened connection: the writes before the loss are gone.
    if (broken.remove(m_db.connectionName())) throw ConnectionLost(QStringLiteral("the transaction was lost"));
    QSqlError error;
    {
        // A file deleted or renamed under the program: its writes would be lost with it.
        if (fileMoved(m_db)) {
            QSqlQuery r(m_db);
            r.exec(QStringLiteral("ROLLBACK"));
            throw FileMoved(m_db.databaseName());
        }
        QSqlQuery q(m_db);
        if (q.exec(QStringLiteral("COMMIT"))) return;
        error = q.lastError();
        QSqlQuery r(m_db);
        r.exec(QStringLiteral("ROLLBACK"));
    }
    handleFailure(m_db, error, QStringLiteral("COMMIT"), false);
    throw ConnectionLost(errorText(error));  // reopened; the transaction is gone
}

qint64 nextCode(const QSqlDatabase &d, const QString &table, const QString &column) {
    checkedIdentifier(table);
    checkedIdentifier(column);
    if (dialectOf(d) == Dialect::Postgres)
        run(d, QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(table));
    const QVariant v = scalar(d, QStringLiteral("SELECT MAX(%1) FROM %2").arg(column, table));
    return (v.isNull() ? 0 : v.toLongLong()) + 1;
}

namespace {
// Whether any column of heldBy holds n: one statement for them all, so that a number
// nobody holds (the usual case) costs one look under the counter's lock.
bool anyHolds(const QSqlDatabase &d, const QList<HeldBy> &heldBy, qint64 n) {
    QStringList held;
    QVariantMap bounds;
    for (const HeldBy &h : heldBy) {
        checkedIdentifier(h.table);
        checkedIdentifier(h.column);
        const qint64 per = std::max<qint64>(h.per, 1);
        const int i = int(held.size());
        held << QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2 >= :lo%3 AND %2 < :hi%3)").arg(h.table, h.column).arg(i);
        bounds.insert(QStringLiteral("lo%1").arg(i), n * per);
        bounds.insert(QStringLiteral("hi%1").arg(i), n * per + per);
    }
    if (held.isEmpty()) return false;
    return scalar(d, QStringLiteral("SELECT CASE WHEN %1 THEN 1 ELSE 0 END").arg(held.join(QStringLiteral(" OR "))), bounds)
               .toInt() != 0;
}
}  // namespace

qint64 firstFreeNumber(const QSqlDatabase &d, const QList<HeldBy> &heldBy, qint64 from) {
    qint64 n = std::max<qint64>(from, 1);
    if (!anyHolds(d, heldBy, n)) return n;
    // Each column in turn moves n past the run of numbers it holds from n on, until
    // no column holds n. A column holds n with any of its numbers from n × per to
    // n × per + per − 1 (its number divided by per, whole).
    for (bool moved = true; moved;) {
        moved = false;
        for (const HeldBy &h : heldBy) {
            checkedIdentifier(h.table);
            checkedIdentifier(h.column);
            const qint64 per = std::max<qint64>(h.per, 1);
            const QString of = QStringLiteral("(CAST(h.%1 AS BIGINT) / %2)").arg(h.column).arg(per);
            const QVariant free = scalar(
                d,
                QStringLiteral("SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM %1 WHERE %2 >= :lo AND %2 < :hi) THEN :n ELSE "
                               "(SELECT %3 + 1 FROM %1 h WHERE h.%2 >= :lo AND NOT EXISTS "
                               "(SELECT 1 FROM %1 x WHERE x.%2 >= (%3 + 1) * %4 AND x.%2 < (%3 + 2) * %4) "
                               "ORDER BY h.%2 LIMIT 1) END")
                    .arg(h.table, h.column, of)
                    .arg(per),
                {{QStringLiteral("n"), n}, {QStringLiteral("lo"), n * per}, {QStringLiteral("hi"), n * per + per}});
            const qint64 next = free.toLongLong();
            if (next != n) {
                n = next;
                moved = true;
            }
        }
    }
    return n;
}

namespace {
const schema::HeldNumbers &declared(const QString &table, const QString &column) {
    if (const schema::HeldNumbers *h = schema::heldNumbersOf(table, column)) return *h;
    throw Error(QStringLiteral("the counter %1.%2 has no declaration of the columns holding its numbers").arg(table, column).toStdString());
}
}  // namespace

qint64 firstFreeNumber(const QSqlDatabase &d, const QString &table, const QString &column, qint64 from) {
    return firstFreeNumber(d, declared(table, column).heldBy, from);
}

qint64 nextCounter(const QSqlDatabase &d, const QString &table, const QString &column, qint64 fromNull) {
    checkedIdentifier(table);
    checkedIdentifier(column);
    const QList<HeldBy> &heldBy = declared(table, column).heldBy;
    const QVariant v = scalar(d, QStringLiteral("UPDATE %1 SET %2 = COALESCE(%2 + 1, :first) RETURNING %2").arg(table, column),
                              {{QStringLiteral("first"), fromNull}});
    if (!v.isValid()) throw Error(QStringLiteral("the table %1 has no row for its counter %2").arg(table, column).toStdString());
    const qint64 taken = v.toLongLong();
    if (taken < 1) return taken;  // 0, the "none" of a number column, is never held
    const qint64 free = firstFreeNumber(d, heldBy, taken);
    if (free != taken) exec(d, QStringLiteral("UPDATE %1 SET %2 = :n").arg(table, column), {{QStringLiteral("n"), free}});
    return free;
}

void passHeldIdentity(const QSqlDatabase &d, const QString &table, const QString &column) {
    checkedIdentifier(table);
    checkedIdentifier(column);
    const schema::HeldNumbers *held = schema::heldNumbersOf(table, column);
    const QVariantMap names{{QStringLiteral("t"), table.toLower()}, {QStringLiteral("c"), column.toLower()}};
    if (dialectOf(d) == Dialect::SQLite) {
        // The identity gives the larger of its highest number ever and the highest a
        // row holds, plus one; the transaction already holds the write lock.
        if (!held) return;
        const qint64 next =
            scalar(d, QStringLiteral("SELECT MAX(COALESCE((SELECT seq FROM sqlite_sequence WHERE lower(name) = :t), 0), "
                                     "COALESCE((SELECT MAX(%1) FROM %2), 0)) + 1")
                          .arg(column, table),
                   names)
                .toLongLong();
        const qint64 free = firstFreeNumber(d, held->heldBy, next);
        if (free == next) return;
        QVariantMap seq = names;
        seq.insert(QStringLiteral("s"), free - 1);
        if (exec(d, QStringLiteral("UPDATE sqlite_sequence SET seq = :s WHERE lower(name) = :t"), seq).numRowsAffected() < 1)
            exec(d, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT name, :s FROM sqlite_master "
                                   "WHERE type = 'table' AND lower(name) = :t"),
                 seq);
        return;
    }
    // The number the identity gives next (its sequence's last plus one, or its start);
    // NULL for a column that is no identity.
    const QString nextSql = QStringLiteral(
        "COALESCE(pg_sequence_last_value(CAST(pg_get_serial_sequence(:t, :c) AS regclass)) + 1, "
        "(SELECT s.seqstart FROM pg_sequence s WHERE s.seqrelid = CAST(pg_get_serial_sequence(:t, :c) AS regclass)))");
    // Workstations adding rows to the table take its numbers one at a time until they
    // commit: none takes a number between another's look at the next one and its
    // insert, and none moves the identity back.
    exec(d, QStringLiteral("SELECT pg_advisory_xact_lock(1102, hashtext(:t)) WHERE pg_get_serial_sequence(:t, :c) IS NOT NULL"),
         names);
    const QVariant nextValue = scalar(d, QStringLiteral("SELECT %1").arg(nextSql), names);
    if (!nextValue.isValid() || nextValue.isNull()) return;  // no identity
    qint64 next = nextValue.toLongLong();
    // As SQLite's identity does: on past the highest number a row holds.
    if (scalar(d, QStringLiteral("SELECT %1 FROM %2 WHERE %1 = :n").arg(column, table), {{QStringLiteral("n"), next}}).isValid())
        next = scalar(d, QStringLiteral("SELECT MAX(%1) + 1 FROM %2").arg(column, table)).toLongLong();
    const qint64 free = held ? firstFreeNumber(d, held->heldBy, next) : next;
    if (free == nextValue.toLongLong()) return;  // the common case: the next number is free
    QVariantMap seq = names;
    seq.insert(QStringLiteral("s"), free - 1);
    exec(d, QStringLiteral("SELECT setval(CAST(pg_get_serial_sequence(:t, :c) AS regclass), CAST(:s AS BIGINT))"), seq);
}

qint64 insertReturning(const QSqlDatabase &d, const QString &sql, const QVariantMap &params) {
    static const QRegularExpression shape(QStringLiteral("^\\s*INSERT\\s+INTO\\s+([A-Za-z_][A-Za-z0-9_]*)\\b.*\\bRETURNING\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (const QRegularExpressionMatch m = shape.match(sql); m.hasMatch()) passHeldIdentity(d, m.captured(1), m.captured(2));
    const QVariant v = scalar(d, sql, params);
    if (!v.isValid()) throw Error("the insert returned no row");
    return v.toLongLong();
}

}  // namespace db

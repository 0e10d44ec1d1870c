#include "core/database/db.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

namespace db {

namespace {

QString errorText(const QSqlError &e) {
    QString t = e.databaseText().trimmed();
    if (t.isEmpty()) t = e.text().trimmed();
    return t;
}

// Depth of the running transaction of each connection (by connection name). A
// connection lives in the thread that opened it, so each thread keeps its own.
thread_local QHash<QString, int> depths;

void run(const QSqlDatabase &db, const QString &sql) {
    QSqlQuery q(db);
    if (!q.exec(sql)) throw Error(errorText(q.lastError()).toStdString());
}

}  // namespace

QSqlDatabase open(const ConnectionParams &p, const QString &name) {
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    const bool pg = !p.host.isEmpty();
    QSqlDatabase d = QSqlDatabase::addDatabase(pg ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), name);
    if (pg) {
        d.setHostName(p.host);
        if (p.port > 0) d.setPort(p.port);
        d.setDatabaseName(p.database);
        if (!p.user.isEmpty()) d.setUserName(p.user);
        d.setConnectOptions(QStringLiteral("connect_timeout=10"));
    } else {
        d.setDatabaseName(p.sqliteFile);
        d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
    }
    if (!d.open()) {
        const QString where = pg ? QStringLiteral("database \"%1\" on server \"%2\"").arg(p.database, p.host)
                                 : QStringLiteral("database file \"%1\"").arg(p.sqliteFile);
        throw Error(QStringLiteral("Cannot open the %1: %2").arg(where, errorText(d.lastError())).toStdString());
    }
    if (!pg) {
        run(d, QStringLiteral("PRAGMA journal_mode=WAL"));
        run(d, QStringLiteral("PRAGMA foreign_keys=OFF"));
        run(d, QStringLiteral("PRAGMA busy_timeout=30000"));
    } else {
        run(d, QStringLiteral("SET client_min_messages TO WARNING"));
    }
    return d;
}

Dialect dialectOf(const QSqlDatabase &d) {
    return d.driverName() == QLatin1String("QPSQL") ? Dialect::Postgres : Dialect::SQLite;
}

QSqlQuery exec(const QSqlDatabase &d, const QString &sql, const QVariantMap &params) {
    QSqlQuery q(d);
    q.setForwardOnly(false);
    if (params.isEmpty()) {
        if (!q.exec(sql)) throw Error(errorText(q.lastError()).toStdString());
        return q;
    }
    if (!q.prepare(sql)) throw Error(errorText(q.lastError()).toStdString());
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec()) throw Error(errorText(q.lastError()).toStdString());
    return q;
}

QSqlQuery execPositional(const QSqlDatabase &d, const QString &sql, const QVariantList &values) {
    QSqlQuery q(d);
    if (!q.prepare(sql)) throw Error(errorText(q.lastError()).toStdString());
    for (const QVariant &v : values) q.addBindValue(v);
    if (!q.exec()) throw Error(errorText(q.lastError()).toStdString());
    return q;
}

QVariant scalar(const QSqlDatabase &d, const QString &sql, const QVariantMap &params) {
    QSqlQuery q = exec(d, sql, params);
    return q.next() ? q.value(0) : QVariant();
}

bool hasTable(const QSqlDatabase &d, const QString &table) {
    const QString want = table.toLower();
    const auto kinds = {QSql::Tables, QSql::Views};
    for (auto kind : kinds)
        for (const QString &t : d.tables(kind))
            if (t.toLower() == want) return true;
    return false;
}

bool hasColumn(const QSqlDatabase &d, const QString &table, const QString &column) {
    const QSqlRecord r = d.record(table.toLower() == table || dialectOf(d) == Dialect::SQLite ? table : table.toLower());
    return r.indexOf(column) >= 0;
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
        run(d, dialectOf(d) == Dialect::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
        m_outer = true;
    }
    ++depths[d.connectionName()];
}

Transaction::~Transaction() {
    if (m_done) return;
    --depths[m_db.connectionName()];
    if (m_outer) {
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("ROLLBACK"));
    }
}

void Transaction::commit() {
    if (m_done) return;
    --depths[m_db.connectionName()];
    m_done = true;
    if (m_outer) {
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("COMMIT"))) {
            const QString err = errorText(q.lastError());
            QSqlQuery r(m_db);
            r.exec(QStringLiteral("ROLLBACK"));
            throw Error(err.toStdString());
        }
    }
}

qint64 nextCode(const QSqlDatabase &d, const QString &table, const QString &column) {
    checkedIdentifier(table);
    checkedIdentifier(column);
    if (dialectOf(d) == Dialect::Postgres)
        run(d, QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(table));
    const QVariant v = scalar(d, QStringLiteral("SELECT MAX(%1) FROM %2").arg(column, table));
    return (v.isNull() ? 0 : v.toLongLong()) + 1;
}

qint64 nextCounter(const QSqlDatabase &d, const QString &table, const QString &column) {
    checkedIdentifier(table);
    checkedIdentifier(column);
    const QVariant v = scalar(d, QStringLiteral("UPDATE %1 SET %2 = COALESCE(%2, 0) + 1 RETURNING %2").arg(table, column));
    if (!v.isValid()) throw Error(QStringLiteral("the table %1 has no row for its counter %2").arg(table, column).toStdString());
    return v.toLongLong();
}

qint64 insertReturning(const QSqlDatabase &d, const QString &sql, const QVariantMap &params) {
    const QVariant v = scalar(d, sql, params);
    if (!v.isValid()) throw Error("the insert returned no row");
    return v.toLongLong();
}

}  // namespace db

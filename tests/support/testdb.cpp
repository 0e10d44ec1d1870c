/*
 * Gives each test a fresh database: the constructor either points the connection settings at an
 * SQLite file in a temporary folder, or creates a new PostgreSQL database through an admin
 * connection to "postgres". connect() records every connection name under a mutex so the
 * destructor can close and remove the main thread's ones. For PostgreSQL, the destructor then
 * closes any remaining connection to the database and drops it through the admin connection.
 */
#include "testdb.h"

#include "core/database/schema.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlError>
#include <QMutex>
#include <atomic>

namespace {
// Splits CLINIC_TEST_PG on spaces into key=value pairs, e.g. "host=h port=5432" gives {host: h,
// port: 5432}; a part with no '=' or starting with '=' is skipped, and a repeated key keeps its
// last value.
QMap<QString, QString> pgSettings() {
    QMap<QString, QString> m;
    for (const QString &part : qEnvironmentVariable("CLINIC_TEST_PG").split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq > 0) m.insert(part.left(eq), part.mid(eq + 1));
    }
    return m;
}
// Numbers the databases made within one process; together with the process id it keeps names
// distinct.
std::atomic<int> counter{0};
}  // namespace

bool TestDatabase::usePostgres() {
    return qEnvironmentVariable("CLINIC_TEST_DB") == QLatin1String("pg") && !qEnvironmentVariableIsEmpty("CLINIC_TEST_PG");
}

TestDatabase::TestDatabase() : m_pg(usePostgres()) {
    if (!m_pg) {
        m_params.sqliteFile = m_dir.filePath(QStringLiteral("dent.db"));
        return;
    }
    const auto s = pgSettings();
    m_params.host = s.value(QStringLiteral("host"));
    // A missing or non-numeric port becomes 0, which cnfText() treats as "no port".
    m_params.port = s.value(QStringLiteral("port")).toInt();
    m_params.user = s.value(QStringLiteral("user"));
    // E.g. process 4100, third database made: clinic_t4100_2.
    const QString dbName = QStringLiteral("clinic_t%1_%2").arg(QCoreApplication::applicationPid()).arg(counter++);
    m_adminName = QStringLiteral("admin_") + dbName;
    db::ConnectionParams admin = m_params;
    admin.database = QStringLiteral("postgres");
    QSqlDatabase a = db::open(admin, m_adminName);
    db::exec(a, QStringLiteral("CREATE DATABASE %1").arg(dbName));
    m_params.database = dbName;
}

TestDatabase::~TestDatabase() {
    // Connections opened by other threads were closed there; these are the main thread's.
    for (const QString &name : std::as_const(m_connections)) {
        if (!QSqlDatabase::contains(name)) continue;
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    if (!m_pg) return;
    // Every connection to the database must be gone before it can be dropped.
    for (const QString &name : QSqlDatabase::connectionNames()) {
        QSqlDatabase d = QSqlDatabase::database(name, false);
        if (d.databaseName() == m_params.database && d.driverName() == QLatin1String("QPSQL")) d.close();
    }
    {
        QSqlDatabase a = QSqlDatabase::database(m_adminName, false);
        if (!a.isOpen()) a.open();
        QSqlQuery q(a);
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_params.database));
        a.close();
    }
    QSqlDatabase::removeDatabase(m_adminName);
}

QSqlDatabase TestDatabase::connect(const QString &name) const {
    {
        static QMutex mutex;  // workers of concurrency tests connect from their own threads
        QMutexLocker lock(&mutex);
        m_connections << name;
    }
    return db::open(m_params, name);
}

QSqlDatabase TestDatabase::openClinic() const {
    QSqlDatabase d = connect(QStringLiteral("main"));
    schema::ensure(d);
    return d;
}

QString TestDatabase::cnfText() const {
    if (!m_pg) return QStringLiteral("0----dent*");
    // Port 5432 gives "h:5432"; port 0 gives just "h".
    const QString server = m_params.port ? QStringLiteral("%1:%2").arg(m_params.host).arg(m_params.port) : m_params.host;
    return QStringLiteral("1-%1-%2--%3*").arg(server, m_params.user, m_params.database);
}

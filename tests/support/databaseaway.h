#pragma once
// The database going away under the program and coming back, for a test database.
// PostgreSQL: the server stops taking sessions to the database and ends the ones it
// has, as a stopped server does, and takes them again when it comes back. SQLite
// (no server to stop): another connection renames the table the test reads, so that
// every statement on it is refused, and names it back.
//
//   DatabaseAway away(base->database(), "bimar");
//   away.leave();   … the program fails …   away.comeBack();

#include "testdb.h"

#include <QSqlDatabase>
#include <QString>

class DatabaseAway {
public:
    DatabaseAway(const TestDatabase &t, const QString &table) : m_t(t), m_table(table) {}
    ~DatabaseAway() {
        if (m_away) comeBack();
        if (m_session.isValid()) {
            m_session.close();
            m_session = QSqlDatabase();
            QSqlDatabase::removeDatabase(kName);
        }
    }
    DatabaseAway(const DatabaseAway &) = delete;
    DatabaseAway &operator=(const DatabaseAway &) = delete;

    void leave() {
        if (m_t.postgres()) {
            server(QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS false").arg(m_t.params().database));
            db::exec(session(),
                     QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity "
                                    "WHERE datname = :d AND pid <> pg_backend_pid()"),
                     {{QStringLiteral("d"), m_t.params().database}});
        } else {
            server(QStringLiteral("ALTER TABLE %1 RENAME TO %1_away").arg(m_table));
        }
        m_away = true;
    }
    void comeBack() {
        if (m_t.postgres())
            server(QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS true").arg(m_t.params().database));
        else
            server(QStringLiteral("ALTER TABLE %1_away RENAME TO %1").arg(m_table));
        m_away = false;
    }

private:
    static constexpr const char *kName = "database_away";
    // PostgreSQL: a session on the server's own database; SQLite: a second connection.
    QSqlDatabase session() {
        if (!m_session.isValid()) {
            db::ConnectionParams p = m_t.params();
            if (m_t.postgres()) p.database = QStringLiteral("postgres");
            m_session = db::open(p, kName);
        }
        return m_session;
    }
    void server(const QString &sql) { db::exec(session(), sql); }

    const TestDatabase &m_t;
    QString m_table;
    QSqlDatabase m_session;
    bool m_away = false;
};

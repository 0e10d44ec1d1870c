#pragma once
// Fresh databases for the tests: an SQLite file in a temporary folder, or, when
// CLINIC_TEST_PG names a server ("host=… port=… user=…") and the test runs for
// PostgreSQL, a new database on that server, dropped when the TestDatabase goes.

#include "core/database/db.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class TestDatabase {
public:
    TestDatabase();  // an empty database
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    bool postgres() const { return m_pg; }
    db::ConnectionParams params() const { return m_params; }
    // A new connection to this database under the given name; closed and removed
    // when the TestDatabase goes.
    QSqlDatabase connect(const QString &name) const;
    // A connection "main" to this database with the clinic's tables and views.
    QSqlDatabase openClinic() const;
    // The text of a "ci.cnf" that points at this database from folder (SQLite: the
    // file must then be folder/<name>.db; use cnfFolder()).
    QString cnfText() const;
    // The folder of the SQLite file (the place for a "ci.cnf").
    QString folder() const { return m_dir.path(); }

    static bool usePostgres();

private:
    bool m_pg = false;
    QTemporaryDir m_dir;
    db::ConnectionParams m_params;
    QString m_adminName;
    mutable QStringList m_connections;
};

// Another workstation's connection for one step: opened under name, closed and
// removed when it goes out of scope, so a walk of many cases holds no sessions.
class OtherWorkstation {
public:
    OtherWorkstation(const TestDatabase &t, const QString &name) : m_name(name), m_db(t.connect(name)) {}
    ~OtherWorkstation() {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    OtherWorkstation(const OtherWorkstation &) = delete;
    OtherWorkstation &operator=(const OtherWorkstation &) = delete;
    operator const QSqlDatabase &() const { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

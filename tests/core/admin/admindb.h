/*
 * Gives each test its own TestDatabase connection under the name passed in, with the schema
 * ensured, plus thin count, value and exec helpers over db::scalar and db::exec.
 */
#pragma once
// A fresh clinic database per test function, on SQLite or PostgreSQL.
#include "core/database/db.h"
#include "core/database/schema.h"
#include "testdb.h"

#include <QTest>
#include <memory>

class AdminDb {
public:
    explicit AdminDb(const QString &name) : m_name(name) {
        t = std::make_unique<TestDatabase>();
        d = t->connect(name);
        schema::ensure(d);
    }
    ~AdminDb() {
        d.close();
        // The handle is dropped before removeDatabase, so no QSqlDatabase still refers to the
        // named connection.
        d = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    qint64 count(const QString &sql, const QVariantMap &p = {}) const { return db::scalar(d, sql, p).toLongLong(); }
    QVariant value(const QString &sql, const QVariantMap &p = {}) const { return db::scalar(d, sql, p); }
    void exec(const QString &sql, const QVariantMap &p = {}) const { db::exec(d, sql, p); }

    std::unique_ptr<TestDatabase> t;
    QSqlDatabase d;

private:
    QString m_name;
};

#pragma once
// The fixture most core tests share: a fresh clinic database for each test function.
//
//   class TestX : public ClinicTest {
//       Q_OBJECT
//   private slots:
//       void init() { openClinic(fillClinic); }   // the test's own rows, if any
//       void cleanup() { closeClinic(); }
//   };

#include "core/database/db.h"
#include "testdb.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantMap>
#include <memory>

class ClinicTest : public QObject {
protected:
    std::unique_ptr<TestDatabase> t;
    QSqlDatabase d;

    // A new database with the clinic's tables and seed rows as d; fill adds the test's rows.
    void openClinic(void (*fill)(const QSqlDatabase &) = nullptr) {
        t = std::make_unique<TestDatabase>();
        d = t->openClinic();
        if (fill) fill(d);
    }
    // Lets go of the connection before the database goes.
    void closeClinic() {
        d = QSqlDatabase();
        t.reset();
    }
    // The first row sql gives, by column names in lower case; empty when there is none.
    QVariantMap row(const QString &sql, const QVariantMap &params = {}) {
        QSqlQuery q = db::exec(d, sql, params);
        QVariantMap m;
        if (!q.next()) return m;
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i) m.insert(r.fieldName(i).toLower(), q.value(i));
        return m;
    }
};

#pragma once
// The fixture most core tests share: a fresh clinic database for each test function.
//
//   class TestX : public ClinicTest {
//       Q_OBJECT
//   private slots:
//       void init() { openClinic(fillClinic); }   // the test's own rows, if any
//       void cleanup() { closeClinic(); }
//   };

#include "testdb.h"

#include <QObject>
#include <QSqlDatabase>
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
};

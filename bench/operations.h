#pragma once
// The timed operations: each runs through the program's own code, beside the
// plainest hand-written SQL that returns the same rows (the floor).

#include "bench/generate.h"

#include <QList>
#include <QVariantMap>
#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace bench {

struct Operation {
    QString name;
    double targetMs = 0;
    // The program's own code; returns how many rows (or pages) it produced.
    std::function<qint64(const QSqlDatabase &, const Facts &)> run;
    // The floor: the same rows by the plainest SQL; empty when there is none.
    std::function<qint64(const QSqlDatabase &, const Facts &)> floor;
    // Set instead of run when the operation times a part of its work itself (the
    // slowest page of a list read to its end, a step after its preparation): gives
    // those milliseconds and sets *rows.
    std::function<double(const QSqlDatabase &, const Facts &, qint64 *rows)> measured;
    // Set when the form behind the operation is not built yet: listed, never timed.
    QString notBuilt;
    // Operations that write run in a transaction rolled back after each run.
    bool writes = false;
};

QList<Operation> operations();

// Rows of a statement read to the end.
qint64 countRows(const QSqlDatabase &db, const QString &sql, const QVariantMap &params = {});

}  // namespace bench

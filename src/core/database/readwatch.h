#pragma once
// For tests that walk the program: a function told of every SELECT the database
// layer runs, before it runs, with its text and bound values (positional values
// under "1", "2", …). Not used by the program itself.

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace db {

using ReadWatch = std::function<void(const QSqlDatabase &db, const QString &sql, const QVariantMap &params)>;
// Installs watch; an empty function removes it.
void watchReads(ReadWatch watch);

// For tests that show how a piece of work grows with its rows: a function told of
// every statement run through exec, execForwardOnly or execPositional (reads and
// writes), before it runs.
void watchStatements(ReadWatch watch);

}  // namespace db

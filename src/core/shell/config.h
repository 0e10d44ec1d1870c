#pragma once
// "ci.cnf": five fields separated by "-" and ended by "*".
//   1 login kind ("1" = a named database user, else the operating-system user)
//   2 server ("host" or "host:port"; empty = the embedded database)
//   3 user name (used only with login kind "1")
//   4 read and not used
//   5 database name (also the embedded database's file name, default "dent")

#include "core/database/db.h"

#include <QString>
#include <QStringList>

namespace config {

struct CnfFields {
    QStringList fields;  // always five, as read (untrimmed)
    // The text had the five fields ("-" four times at least) and the closing "*".
    // An empty or cut file is not complete and must not be connected to.
    bool complete = false;
    QString loginKind() const { return fields[0].trimmed(); }
    QString server() const { return fields[1].trimmed(); }
    QString user() const { return fields[2].trimmed(); }
    QString database() const { return fields[4].trimmed(); }
};

// Splits the file's text: each "-" moves to the next field, "*" (or the end of the
// text) ends the reading, characters of a sixth or later field are dropped.
CnfFields parseCnf(const QString &text);

// Where the fields point. The embedded database is the file named by field 5
// (default "dent") with ".db", in folder.
db::ConnectionParams connectionParams(const CnfFields &cnf, const QString &folder);

}  // namespace config

/*
 * Splits the connection file's text into five fields and turns them into connection parameters: a
 * database file in a folder when the server is empty, else a host, port, database and, for login
 * kind "1", a user.
 */
#include "core/shell/config.h"

#include <QDir>

namespace config {

CnfFields parseCnf(const QString &text) {
    CnfFields c;
    c.fields = QStringList(5);
    int field = 0;
    // No value can contain "-" or "*". For example, "1-srv:5432-u-x-dent*" gives five fields and
    // sets complete.
    for (QChar ch : text) {
        if (ch == QLatin1Char('*')) {
            c.complete = field >= 4;
            break;
        }
        if (ch == QLatin1Char('-')) {
            ++field;
            continue;
        }
        if (field < 5) c.fields[field] += ch;
    }
    return c;
}

db::ConnectionParams connectionParams(const CnfFields &cnf, const QString &folder) {
    db::ConnectionParams p;
    const QString server = cnf.server();
    QString name = cnf.database();
    if (server.isEmpty()) {
        if (name.isEmpty()) name = QStringLiteral("dent");
        p.sqliteFile = QDir(folder).absoluteFilePath(name + QStringLiteral(".db"));
        return p;
    }
    p.database = name;
    // "host:port"; a socket folder may itself hold no ":", so the last one splits.
    const int colon = server.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    // Requiring colon > 0 keeps a leading ":" unsplit. "srv:5432" gives host srv and port 5432,
    // while "srv:abc" fails toInt and stays whole as the host.
    const int port = colon > 0 ? server.mid(colon + 1).toInt(&ok) : 0;
    if (ok) {
        p.host = server.left(colon);
        p.port = port;
    } else {
        p.host = server;
    }
    if (cnf.loginKind() == QLatin1String("1")) p.user = cnf.user();
    return p;
}

}  // namespace config

/*
 * Tells whether a path leads to a file of an embedded database that a connection of this program
 * has open, so that such a path can be refused. databaseFiles() gathers each SQLite connection's
 * file and its companions with links resolved, isDatabaseFile() compares a path with them, and
 * refusal() turns the answer into a message or an empty text.
 */
#include "core/database/dbfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>

#include <sys/stat.h>

namespace dbfiles {

namespace {

// The path with every link resolved, also a link to a file that does not exist
// (yet): its folder canonical, its name as the last link names it.
QString resolved(const QString &path) {
    QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    // The cap of 40 hops stops a loop of links from running forever.
    for (int hops = 0; hops < 40 && info.isSymLink(); ++hops) info = QFileInfo(info.symLinkTarget());
    const QString whole = info.canonicalFilePath();
    // The canonical path is empty when the file does not exist, so the canonical folder and the
    // last link's name stand in for it.
    if (!whole.isEmpty()) return whole;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return QDir::cleanPath((folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName());
}

bool sameFile(const QString &a, const QString &b) {
    struct stat sa {}, sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

QStringList databaseFiles() {
    QStringList out;
    for (const QString &name : QSqlDatabase::connectionNames()) {
        // Passing false looks the connection up without opening it.
        const QSqlDatabase d = QSqlDatabase::database(name, false);
        if (!d.isValid() || d.driverName() != QLatin1String("QSQLITE")) continue;
        const QString file = d.databaseName();
        // In-memory and URI-named databases have no plain file to protect.
        if (file.isEmpty() || file == QLatin1String(":memory:") || file.startsWith(QLatin1String("file:"))) continue;
        const QString base = resolved(file);
        // The write-ahead log, shared-memory and rollback journal files sit beside the database
        // under its name plus these suffixes.
        for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
            const QString f = base + QLatin1String(suffix);
            if (!out.contains(f)) out << f;
        }
    }
    return out;
}

bool isDatabaseFile(const QString &path) {
    if (path.isEmpty()) return false;
    const QString candidate = resolved(path);
    for (const QString &f : databaseFiles())
        if (f == candidate || sameFile(f, candidate)) return true;
    return false;
}

QString refusal(const QString &path) { return isDatabaseFile(path) ? kMsgDatabaseFile : QString(); }

}  // namespace dbfiles

#pragma once
// The embedded database's own files: the database file and its write-ahead log,
// shared-memory index and rollback journal, of every SQLite connection this
// process holds. SQLite keeps POSIX locks on them, and closing any descriptor the
// process opened on one of them drops every lock the process holds on that file;
// another client then finds itself alone and may remove the log under us. So a
// path the user chose or typed is checked here before anything opens, reads,
// writes or replaces it.

#include <QString>
#include <QStringList>

namespace dbfiles {

inline const QString kMsgDatabaseFile =
    QStringLiteral("فايل انتخاب شده از فايلهاي بانك اطلاعاتي برنامه است و قابل استفاده نيست");

// The canonical paths of the files of every SQLite connection of this process
// (database, "-wal", "-shm", "-journal"), whether they exist or not.
QStringList databaseFiles();

// Whether path names one of databaseFiles(): by canonical path (links followed,
// also to a file not there yet), or as the same file on disk (a hard link).
// Nothing is opened to decide.
bool isDatabaseFile(const QString &path);

// kMsgDatabaseFile when path is one of the database's files, else empty.
QString refusal(const QString &path);

}  // namespace dbfiles

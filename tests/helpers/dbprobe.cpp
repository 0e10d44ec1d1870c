// A second process beside a test's program, on the program's embedded database:
//   dbprobe locks FILE       prints "file=<pid|none> shm=<pid|none>": who holds the
//                            reader locks SQLite keeps while a connection is open (the
//                            shared range of FILE, the first reader byte of FILE-shm)
//   dbprobe read FILE        opens FILE as another SQLite client, reads and closes it
//   dbprobe scalar FILE SQL  prints the first column of SQL's first row
// Exit status 0 on success, 2 on a failure (told on stderr).
#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <fcntl.h>
#include <unistd.h>

namespace {
// SQLite's lock bytes on Unix: the shared range of the database file, and in the
// shared-memory file the byte every open connection holds a read lock on.
constexpr off_t kSharedFirst = 0x40000000 + 2;
constexpr off_t kSharedSize = 510;
constexpr off_t kShmDms = 120 + 8;

QString holder(const QString &file, off_t start, off_t length) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    if (fd < 0) return QStringLiteral("nofile");
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    const int rc = ::fcntl(fd, F_GETLK, &lock);
    ::close(fd);
    if (rc != 0) return QStringLiteral("error");
    return lock.l_type == F_UNLCK ? QStringLiteral("none") : QString::number(lock.l_pid);
}
}  // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout), err(stderr);
    if (args.size() < 3) {
        err << "usage: dbprobe locks|read|scalar FILE [SQL]\n";
        return 2;
    }
    const QString command = args.at(1), file = args.at(2);
    if (command == QLatin1String("locks")) {
        out << "file=" << holder(file, kSharedFirst, kSharedSize) << " shm=" << holder(file + "-shm", kShmDms, 1) << "\n";
        return 0;
    }
    int status = 0;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe"));
        d.setDatabaseName(file);
        d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!d.open()) {
            err << d.lastError().text() << "\n";
            return 2;
        }
        QSqlQuery q(d);
        const QString sql = command == QLatin1String("scalar") ? args.value(3) : QStringLiteral("SELECT COUNT(*) FROM sqlite_master");
        if (!q.exec(sql) || !q.next()) {
            err << q.lastError().text() << "\n";
            status = 2;
        } else if (command == QLatin1String("scalar")) {
            out << q.value(0).toString() << "\n";
        }
        q.finish();
        d.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("probe"));
    return status;
}

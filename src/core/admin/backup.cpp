#include "core/admin/backup.h"

#include "core/database/db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace admin {

QString backupFileName(const QString &today10) {
    const QStringList parts = today10.split(QLatin1Char('/'));
    QString stamp;
    for (const QString &p : parts) stamp += p.right(2);
    return QStringLiteral("backup") + stamp + QStringLiteral(".bak");
}

namespace {
[[noreturn]] void fail(const QString &text) { throw db::Error(text.toStdString()); }

void dumpPostgres(const QSqlDatabase &d, const QString &name, const QString &tmp) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
    if (program.isEmpty())
        fail(QStringLiteral("برنامه pg_dump پيدا نشد؛ تهيه پشتيبان از بانك اطلاعاتي ممكن نيست"));
    QStringList args{QStringLiteral("--format=custom"), QStringLiteral("--no-password"), QStringLiteral("--file"), tmp};
    if (!d.hostName().isEmpty()) args << QStringLiteral("--host") << d.hostName();
    if (d.port() > 0) args << QStringLiteral("--port") << QString::number(d.port());
    if (!d.userName().isEmpty()) args << QStringLiteral("--username") << d.userName();
    args << QStringLiteral("--dbname") << name;
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start();
    if (!p.waitForStarted(10000)) fail(QStringLiteral("pg_dump: ") + p.errorString());
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        fail(err.isEmpty() ? QStringLiteral("pg_dump failed") : err);
    }
}
}  // namespace

void backupDatabase(const QSqlDatabase &d, const QString &databaseName, const QString &path) {
    const QFileInfo target(path);
    if (path.isEmpty() || target.isDir()) fail(QStringLiteral("نام فايل پشتيبان درست نيست"));
    const QString tmp = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".part");
    QFile::remove(tmp);
    try {
        if (db::dialectOf(d) == db::Dialect::Postgres) {
            dumpPostgres(d, databaseName.isEmpty() ? d.databaseName() : databaseName, tmp);
        } else {
            db::exec(d, QStringLiteral("VACUUM INTO :file"), {{QStringLiteral("file"), tmp}});
        }
        if (!QFileInfo::exists(tmp)) fail(QStringLiteral("فايل پشتيبان نوشته نشد: ") + path);
        if (QFileInfo::exists(path) && !QFile::remove(path))
            fail(QStringLiteral("فايل قبلي قابل جايگزيني نيست: ") + path);
        if (!QFile::rename(tmp, path)) fail(QStringLiteral("فايل پشتيبان نوشته نشد: ") + path);
    } catch (...) {
        QFile::remove(tmp);
        throw;
    }
}

}  // namespace admin

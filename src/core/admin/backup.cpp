#include "core/admin/backup.h"

#include "core/database/db.h"
#include "core/database/dbfiles.h"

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

// pg_dump reads a --dbname holding "=" or a URI as a whole connection string; a
// connection string of our own that names only the database keeps the stored name
// a name, whatever it holds.
QString databaseOnly(const QString &name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QStringLiteral("dbname='") + quoted + QLatin1Char('\'');
}

void dumpPostgres(const QString &program, const QSqlDatabase &d, const QString &name, const QString &tmp) {
    QStringList args{QStringLiteral("--format=custom"), QStringLiteral("--no-password"), QStringLiteral("--file"), tmp};
    if (!d.hostName().isEmpty()) args << QStringLiteral("--host") << d.hostName();
    if (d.port() > 0) args << QStringLiteral("--port") << QString::number(d.port());
    if (!d.userName().isEmpty()) args << QStringLiteral("--username") << d.userName();
    args << QStringLiteral("--dbname") << databaseOnly(name);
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

// A path shown inside Persian text keeps its own left-to-right order.
QString isolated(const QString &path) { return QChar(0x2066) + path + QChar(0x2069); }
}  // namespace

void backupDatabase(const QSqlDatabase &d, const QString &databaseName, const QString &path) {
    const QFileInfo target(path);
    if (path.isEmpty() || target.isDir()) fail(QStringLiteral("نام فايل پشتيبان درست نيست"));
    // The live database is never the copy's target, nor is any file beside it that is its.
    if (const QString why = dbfiles::refusal(path); !why.isEmpty()) fail(why);
    const bool postgres = db::dialectOf(d) == db::Dialect::Postgres;
    const QString program = postgres ? QStandardPaths::findExecutable(QStringLiteral("pg_dump")) : QString();
    if (postgres && program.isEmpty())
        fail(QStringLiteral("برنامه pg_dump پيدا نشد؛ تهيه پشتيبان از بانك اطلاعاتي ممكن نيست"));
    // The copy is written under a hidden name and renamed when whole; the user is told
    // only of the file chosen.
    const QString tmp = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".part");
    QFile::remove(tmp);
    auto failed = [&](QString detail) {
        QFile::remove(tmp);
        detail.replace(tmp, path);
        throw db::Error(QStringLiteral("از اطلاعات فايل پشتيبان %1 تهيه نگرديد").arg(isolated(path)), detail);
    };
    try {
        if (postgres) dumpPostgres(program, d, databaseName.isEmpty() ? d.databaseName() : databaseName, tmp);
        else db::exec(d, QStringLiteral("VACUUM INTO :file"), {{QStringLiteral("file"), tmp}});
    } catch (const db::ConnectionLost &) {
        QFile::remove(tmp);
        throw;
    } catch (const db::Busy &) {
        QFile::remove(tmp);
        throw;
    } catch (const db::Error &e) {
        failed(e.detail.isEmpty() ? QString::fromUtf8(e.what()) : e.detail);
    }
    if (!QFileInfo::exists(tmp)) failed(QString());
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        QFile::remove(tmp);
        fail(QStringLiteral("فايل قبلي قابل جايگزيني نيست: ") + isolated(path));
    }
    if (!QFile::rename(tmp, path)) failed(QString());
}

}  // namespace admin

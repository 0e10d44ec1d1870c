// Every file dialog the program's forms hold, shown on the folder of the embedded
// database: the program keeps its locks on the database's files (a second process
// sees them), and a row written after another client opened and closed the
// database is there for every client, also after the program closed its connection.
// A file dialog never starts in the working folder or the database's folder.
#include "core/database/db.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/deferreddialog.h"
#include "forms/shell/startup.h"
#include "formtest.h"
#include "testmain.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QProcess>

namespace {
// Runs the probe beside the program; its output without the line end.
QString probe(const QStringList &args) {
    QProcess p;
    p.start(QStringLiteral(CLINIC_DBPROBE), args);
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("(probe failed: %1)").arg(QString::fromUtf8(p.readAllStandardError()).trimmed());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString canonical(const QString &path) { return QFileInfo(path).canonicalFilePath(); }

// The file dialogs of the forms the program made, each made now.
QList<QFileDialog *> programFileDialogs() {
    QList<QFileDialog *> out;
    for (DeferredDialogBase *d : DeferredDialogBase::all())
        if (auto *f = qobject_cast<QFileDialog *>(&d->dialog())) out << f;
    return out;
}

// Shows dialog on folder and waits while its file model lists the folder and takes
// each file's type and icon (it does so for every file, also those its filter hides).
void showOn(QFileDialog *dialog, const QString &folder) {
    auto *model = dialog->findChild<QFileSystemModel *>();
    dialog->setDirectory(folder);
    dialog->show();
    QTest::qWait(800);
    if (!model) return;
    const QModelIndex root = model->index(folder);
    for (int r = 0; r < model->rowCount(root); ++r) {
        model->fileIcon(model->index(r, 0, root));
        model->type(model->index(r, 0, root));
    }
    QTest::qWait(200);
}
}  // namespace

class TestFileDialogs : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;
    QString file;    // the embedded database
    QString folder;  // its folder

    QString locks() const { return probe({QStringLiteral("locks"), file}); }
    QString ownLocks() const {
        const QString pid = QString::number(QCoreApplication::applicationPid());
        return QStringLiteral("file=%1 shm=%1").arg(pid);
    }

private slots:
    void initTestCase() {
        base = std::make_unique<FormTestDatabase>();
        if (base->postgres()) QSKIP("the embedded database's files and locks; PostgreSQL has none here");
        file = mastdata().Dent.databaseName();
        folder = QFileInfo(file).absolutePath();
        MAINFORM().ApplyRights(login::Rights::all());
    }
    void init() {
        FormTest::init();
        createForms();
    }

    void dialogsKeepTheDatabaseLocks() {
        db::exec(mastdata().Dent, "CREATE TABLE IF NOT EXISTS probe_rows (n INTEGER)");  // a write: the log exists
        QCOMPARE(locks(), ownLocks());
        const QList<QFileDialog *> dialogs = programFileDialogs();
        QVERIFY2(dialogs.size() >= 4, qPrintable(QString::number(dialogs.size())));  // backup, claim files, pictures
        QStringList names;
        for (QFileDialog *d : dialogs) {
            const QString name = d->parentWidget()->objectName() + QLatin1Char('.') + d->objectName();
            names << name;
            const QString start = canonical(d->directory().absolutePath());
            QVERIFY2(start != canonical(folder) && start != canonical(QDir::currentPath()), qPrintable(name + ": " + start));
            showOn(d, folder);
            QVERIFY2(locks() == ownLocks(), qPrintable(name + ": " + locks()));
            d->hide();
        }
        qInfo("file dialogs shown on the database's folder: %s", qPrintable(names.join(QStringLiteral(", "))));

        // Another client opens and closes the database; the program writes after it.
        QCOMPARE(probe({QStringLiteral("read"), file}), QString());
        db::exec(mastdata().Dent, "INSERT INTO probe_rows (n) VALUES (7)");
        const QStringList count{QStringLiteral("scalar"), file, QStringLiteral("SELECT COUNT(*) FROM probe_rows WHERE n = 7")};
        QCOMPARE(probe(count), QString("1"));
        // The program ends its connection: the row stays.
        mastdata().Dent.close();
        QCOMPARE(probe(count), QString("1"));
        QVERIFY(mastdata().Dent.open());
        QCOMPARE(db::scalar(mastdata().Dent, "SELECT COUNT(*) FROM probe_rows WHERE n = 7").toInt(), 1);
    }
};

CLINIC_TEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"

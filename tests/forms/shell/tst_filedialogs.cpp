// Every file dialog the program's forms hold, shown on the folder of the embedded
// database: the program keeps its locks on the database's files (a second process
// sees them), and a row written after another client opened and closed the
// database is there for every client, also after the program closed its connection.
// A file dialog never starts in the working folder or the database's folder, and
// refuses each of the database's files chosen in it. The print dialog of the print
// preview the same: its "…" button, its file box typed into and its print button on
// a database file, and its opening where the working folder is the home folder.
#include "core/database/db.h"
#include "core/database/dbfiles.h"
#include "core/print/document.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/print/printpreview.h"
#include "forms/shell/deferreddialog.h"
#include "forms/shell/modal.h"
#include "forms/shell/startup.h"
#include "formtest.h"
#include "testmain.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include "dbprobeclient.h"

#include <QProcess>
#include <QPushButton>
#include <QTimer>

namespace {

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

// Rejects, every so often, a modal dialog that Qt shows by itself (not through the
// program's seam): a message box of Qt's own dialogs (its "No" where it asks), Qt's
// own file dialog.
class CloseQtsOwnDialogs {
public:
    CloseQtsOwnDialogs() {
        m_timer.setInterval(1500);
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            QWidget *w = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->button(QMessageBox::No))
                box->button(QMessageBox::No)->click();
            else if (qobject_cast<QMessageBox *>(w) || qobject_cast<QFileDialog *>(w))
                static_cast<QDialog *>(w)->reject();
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

// A small printout for the preview.
print::Document smallDocument() {
    print::Document doc;
    doc.title = QStringLiteral("fehrest");
    doc.pageLayout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    doc.pages.resize(1);
    return doc;
}

QLineEdit *printFileBox(QDialog &d) { return d.findChild<QLineEdit *>(QStringLiteral("filename")); }

// The print dialog shown with the file printer chosen; its buttons, or null when
// the dialog is not laid out as expected.
QDialogButtonBox *toFilePrinter(QDialog &print) {
    showActive(&print);
    auto *printers = print.findChild<QComboBox *>(QStringLiteral("printers"));
    if (!printers) return nullptr;
    printers->setCurrentIndex(printers->count() - 1);  // the file printer, last in the list
    return print.findChild<QDialogButtonBox *>();
}
}  // namespace

class TestFileDialogs : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;
    QString file;    // the embedded database
    QString folder;  // its folder

    QString locks() const { return probe({QStringLiteral("locks"), file}); }
    int written = 0;

    // Another client opens and closes the database; a row the program writes after it
    // is there for every client, and the database is whole.
    void nothingLost(const QString &where) {
        QVERIFY2(locks() == ownLocks(), qPrintable(where + ": " + locks()));
        QCOMPARE(probe({QStringLiteral("read"), file}), QString());
        db::exec(mastdata().Dent, "CREATE TABLE IF NOT EXISTS probe_rows (n INTEGER)");
        db::exec(mastdata().Dent, "INSERT INTO probe_rows (n) VALUES (:n)", {{"n", 1000 + ++written}});
        QCOMPARE(probe({QStringLiteral("scalar"), file, QStringLiteral("SELECT COUNT(*) FROM probe_rows WHERE n > 1000")}),
                 QString::number(written));
        QCOMPARE(probe({QStringLiteral("scalar"), file, QStringLiteral("PRAGMA integrity_check")}), QString("ok"));
    }
    // Shows the print preview's print dialog; answer handles it (and what it opens).
    void throughPrintDialog(DialogRecorder &dialogs, DialogRecorder::Answer answer) {
        dialogs.script({DialogRecorder::then([](QDialog &d) { static_cast<PrintPreview &>(d).printAction()->trigger(); },
                                             DialogRecorder::reject()),
                        answer});
        printing::preview(smallDocument());
    }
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

    // Each of the database's files chosen in each file dialog: refused, the dialog not accepted.
    void dialogsRefuseTheDatabaseFiles() {
        db::exec(mastdata().Dent, "CREATE TABLE IF NOT EXISTS probe_rows (n INTEGER)");
        CloseQtsOwnDialogs closer;
        QStringList faults;
        for (QFileDialog *d : programFileDialogs()) {
            const QString name = d->parentWidget()->objectName() + QLatin1Char('.') + d->objectName();
            const QString start = d->directory().absolutePath();  // a dialog kept for the whole run starts there again
            for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
                const QString chosen = file + QLatin1String(suffix);
                DialogRecorder dialogs;
                dialogs.script({[&](QDialog &) {
                    d->setDirectory(folder);
                    d->selectFile(QFileInfo(chosen).fileName());
                    static_cast<QDialog *>(d)->accept();
                    return d->result();
                }});
                const int result = modal::exec(*d);
                if (result == QDialog::Accepted) faults << name + " accepted " + chosen;
                if (dialogs.last().text != dbfiles::kMsgDatabaseFile)
                    faults << name + " " + chosen + ": " + dialogs.names().join(',') + " " + dialogs.last().text;
                if (locks() != ownLocks()) faults << name + " " + chosen + ": " + locks();
                d->hide();
            }
            d->setDirectory(start);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        nothingLost(QStringLiteral("file dialogs"));
    }

    // The print dialog's "…" button where the working folder is the database's: the
    // dialog it opens is the program's, not in that folder, and refuses the database.
    void printDialogsFileButton() {
        const QString before = QDir::currentPath();
        QDir::setCurrent(folder);
        CloseQtsOwnDialogs closer;
        DialogRecorder dialogs;
        QString started;
        throughPrintDialog(dialogs, [&](QDialog &print) {
            print.show();
            QTest::qWait(200);
            dialogs.script({[&](QDialog &chooser) {
                auto *f = qobject_cast<QFileDialog *>(&chooser);
                if (!f) return int(QDialog::Rejected);
                started = f->directory().absolutePath();
                showOn(f, folder);
                if (auto *name = f->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {  // typed as the user does
                    name->clear();
                    QTest::keyClicks(name, QFileInfo(file).fileName());
                }
                static_cast<QDialog *>(f)->accept();
                f->hide();
                return f->result();
            }});
            auto *browse = print.findChild<QAbstractButton *>(QStringLiteral("fileBrowser"));
            if (browse) browse->click();
            QTest::qWait(1600);  // Qt's own file dialog, if that is what the button opened, lists its folder
            print.hide();
            return int(QDialog::Rejected);
        });
        QDir::setCurrent(before);
        QVERIFY2(dialogs.names().contains("printFileDialog"), qPrintable(dialogs.names().join(',')));
        QVERIFY2(!fileDialogAvoids(started), qPrintable(started));
        QVERIFY2(dialogs.count("ErrorBox") == 1, qPrintable(dialogs.names().join(',')));
        QCOMPARE(dialogs.last().text, dbfiles::kMsgDatabaseFile);
        nothingLost(QStringLiteral("the print dialog's file button"));
    }

    // The print dialog's file box: it proposes a file outside the working and the
    // database's folders; the database's folder typed into it is not listed, and its
    // print button on the database's file refuses it before anything opens it.
    void printDialogsFileBox() {
        const QString before = QDir::currentPath();
        QDir::setCurrent(folder);
        CloseQtsOwnDialogs closer;
        DialogRecorder dialogs;
        QString proposed, whileTyped;
        int result = -1;
        throughPrintDialog(dialogs, [&](QDialog &print) {
            QLineEdit *box = printFileBox(print);
            QDialogButtonBox *buttons = toFilePrinter(print);
            if (!box || !buttons) return int(QDialog::Rejected);
            proposed = box->text();
            box->clear();
            focusOn(box);
            QTest::keyClicks(box, folder + QLatin1Char('/'));
            if (QCompleter *completer = box->completer()) {
                // What the list of completions asks for as it is shown and scrolled.
                completer->complete();
                if (auto *files = qobject_cast<QFileSystemModel *>(completer->model())) {
                    const QModelIndex typed = files->index(folder);
                    if (files->canFetchMore(typed)) files->fetchMore(typed);
                }
            }
            QTest::qWait(1000);
            QTest::keyClicks(box, QFileInfo(file).fileName());
            QTest::qWait(500);
            whileTyped = locks();
            buttons->button(QDialogButtonBox::Ok)->click();
            result = print.result();
            print.hide();
            return result;
        });
        QDir::setCurrent(before);
        QVERIFY2(!proposed.isEmpty() && !fileDialogAvoids(QFileInfo(proposed).absolutePath()), qPrintable(proposed));
        QCOMPARE(whileTyped, ownLocks());
        QVERIFY(result != QDialog::Accepted);
        QCOMPARE(dialogs.count("ErrorBox"), 1);
        QCOMPARE(dialogs.last().text, dbfiles::kMsgDatabaseFile);
        nothingLost(QStringLiteral("the print dialog's file box"));
    }

    // A name typed into the print dialog's file box relative to the working folder
    // (where the printer would open it): the database's files are refused, another
    // name reaches the printer as the absolute path that was checked.
    void printDialogsFileBoxRelative_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("databaseFile");
        QTest::newRow("file") << "dent.db" << true;
        QTest::newRow("dot") << "./dent.db-wal" << true;
        QTest::newRow("up and down") << "../%1/dent.db-shm" << true;
        QTest::newRow("another file") << "list.pdf" << false;
    }
    void printDialogsFileBoxRelative() {
        QFETCH(QString, typed);
        QFETCH(bool, databaseFile);
        typed = typed.arg(QFileInfo(folder).fileName());
        const QString before = QDir::currentPath();
        QDir::setCurrent(folder);
        CloseQtsOwnDialogs closer;
        DialogRecorder dialogs;
        int result = -1;
        QString printed;
        throughPrintDialog(dialogs, [&](QDialog &print) {
            QLineEdit *box = printFileBox(print);
            QDialogButtonBox *buttons = toFilePrinter(print);
            if (!box || !buttons) return int(QDialog::Rejected);
            box->clear();
            focusOn(box);
            QTest::keyClicks(box, typed);
            buttons->button(QDialogButtonBox::Ok)->click();
            result = print.result();
            if (auto *dialog = qobject_cast<QPrintDialog *>(&print)) printed = dialog->printer()->outputFileName();
            print.hide();
            return int(QDialog::Rejected);  // nothing printed either way
        });
        QDir::setCurrent(before);
        if (databaseFile) {
            QVERIFY(result != QDialog::Accepted);
            QCOMPARE(dialogs.count("ErrorBox"), 1);
            QCOMPARE(dialogs.last().text, dbfiles::kMsgDatabaseFile);
        } else {
            QCOMPARE(dialogs.count("ErrorBox"), 0);
            QCOMPARE(result, int(QDialog::Accepted));
            QCOMPARE(printed, QDir(folder).absoluteFilePath(typed));
        }
        nothingLost(QStringLiteral("the print dialog's file box, typed ") + typed);
    }

    // Where the home folder and the working folder are the database's folder, opening
    // the print dialog lists nothing there.
    void printDialogWithHomeThere() {
        const QString before = QDir::currentPath();
        const QByteArray home = qgetenv("HOME");
        QDir::setCurrent(folder);
        qputenv("HOME", QFile::encodeName(folder));
        DialogRecorder dialogs;
        throughPrintDialog(dialogs, [](QDialog &print) {
            print.show();
            QTest::qWait(1500);
            print.hide();
            return int(QDialog::Rejected);
        });
        qputenv("HOME", home);
        QDir::setCurrent(before);
        QCOMPARE(dialogs.count("printDialog"), 1);
        nothingLost(QStringLiteral("the print dialog opened"));
    }
};

CLINIC_TEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"

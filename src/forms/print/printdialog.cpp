/*
 * Builds Qt's print dialog and rewires it. It is constructed while HOME points at an empty
 * temporary folder, and its path completer is removed. Its output file is proposed under the
 * file-dialog start folder, and its browse button opens the program's own file dialog. Accepting
 * first refuses a database file, then runs Qt's own field checks. printFileOf resolves a typed
 * relative name against the working folder, as the printer will; both chooseFile and
 * checkThenAccept rely on it.
 */
#include "forms/print/printdialog.h"

#include "core/database/dbfiles.h"
#include "forms/shell/deferreddialog.h"
#include "forms/shell/modal.h"
#include "forms/shell/platformbox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

namespace printing {

namespace {

// Sets HOME for as long as it lives, then puts it back.
class HomeAside {
public:
    // Records whether HOME was set at all, so the destructor can unset it instead of setting it to
    // an empty value.
    explicit HomeAside(const QString &folder) : m_had(qEnvironmentVariableIsSet("HOME")), m_home(qgetenv("HOME")) {
        qputenv("HOME", QFile::encodeName(folder));
    }
    ~HomeAside() {
        if (m_had) qputenv("HOME", m_home);
        else qunsetenv("HOME");
    }
    HomeAside(const HomeAside &) = delete;
    HomeAside &operator=(const HomeAside &) = delete;

private:
    bool m_had;
    QByteArray m_home;
};

// Turns a document title into a file name, so "  Report/2 " becomes "Report-2.pdf" and a blank
// title gives "print.pdf". Slashes are replaced so that a title cannot add folders.
QString fileName(const QString &documentName) {
    QString name = documentName.trimmed();
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    if (name.isEmpty()) name = QStringLiteral("print");
    return name + QStringLiteral(".pdf");
}

void chooseFile(QPrintDialog *dialog, QLineEdit *file, QComboBox *printers) {
    std::unique_ptr<QFileDialog> chooser(
        ownFileDialog(dialog, "printFileDialog", QFileDialog::AcceptSave, QFileDialog::AnyFile, QFileDialog::DontConfirmOverwrite));
    const QFileInfo typed(printFileOf(file->text()));
    // The typed folder is used only when the box is not blank, the folder exists and
    // fileDialogAvoids does not reject it. Otherwise the chooser keeps its own starting folder.
    if (!file->text().trimmed().isEmpty() && !fileDialogAvoids(typed.absolutePath()) && typed.absoluteDir().exists())
        chooser->setDirectory(typed.absolutePath());
    if (!typed.fileName().isEmpty()) chooser->selectFile(typed.fileName());
    if (modal::exec(*chooser) != QDialog::Accepted || chooser->selectedFiles().isEmpty()) return;
    file->setText(chooser->selectedFiles().constFirst());
    printers->setCurrentIndex(printers->count() - 1);  // the file printer, last in Qt's list
}

void checkThenAccept(QPrintDialog *dialog, QLineEdit *file) {
    // If the file is refused, the dialog stays open and the box text is left as typed.
    if (file->isEnabled()) {
        const QString checked = printFileOf(file->text());
        if (dbfiles::isDatabaseFile(checked)) {
            platform::errorBox(dbfiles::kMsgDatabaseFile);
            return;
        }
        // The printer opens the very path that was checked, wherever the working
        // folder may be by then.
        if (checked != file->text()) file->setText(checked);
    }
    // Qt's own checks of the output file (a folder, not writable, already there), then accept.
    if (!QMetaObject::invokeMethod(dialog, "_q_checkFields")) dialog->accept();
}

}  // namespace

QString printFileOf(const QString &typed) {
    // Empty and absolute paths come back unchanged. With working folder /w, "out/a.pdf" gives
    // "/w/out/a.pdf" and "../a.pdf" is cleaned to "/a.pdf".
    if (typed.isEmpty() || !QDir::isRelativePath(typed)) return typed;
    // Qt's printer opens a relative name in the working folder.
    return QDir::cleanPath(QDir::current().absoluteFilePath(typed));
}

std::unique_ptr<QPrintDialog> makePrintDialog(QPrinter *printer, const QString &documentName, QWidget *parent) {
    std::unique_ptr<QPrintDialog> dialog;
    {
        // The scope ends both the HomeAside and the temporary folder right after construction, so
        // HOME is back as it was before the dialog is used. If the temporary folder could not be
        // made, the file-dialog start folder is used instead.
        QTemporaryDir empty;
        HomeAside home(empty.isValid() ? empty.path() : fileDialogStartFolder());
        dialog = std::make_unique<QPrintDialog>(printer, parent);
    }
    dialog->setObjectName(QStringLiteral("printDialog"));
    auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
    auto *browse = dialog->findChild<QAbstractButton *>(QStringLiteral("fileBrowser"));
    auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    // If Qt's internal children are not found under these names, the dialog is returned with none
    // of the rewiring.
    if (!file || !browse || !printers || !buttons) return dialog;

    if (QCompleter *completer = file->completer()) {
        // The box deletes a completer it owns; the file model is the box's child.
        const QPointer<QCompleter> owned(completer);
        // QPointers turn null when their object is deleted, so if deleting the completer also
        // deletes the model, the second delete acts on null.
        const QPointer<QAbstractItemModel> files(completer->model());
        file->setCompleter(nullptr);
        delete owned.data();
        delete files.data();
    }
    // An output name already set on the printer is kept; otherwise the proposal is the start
    // folder plus the title's file name.
    if (printer->outputFileName().isEmpty())
        file->setText(QDir(fileDialogStartFolder()).filePath(fileName(documentName)));

    // Every connection of the browse button is dropped, so only chooseFile answers it. On the
    // button box, only the dialog's own accepted connection is replaced.
    QObject::disconnect(browse, &QAbstractButton::clicked, nullptr, nullptr);
    QObject::connect(browse, &QAbstractButton::clicked, dialog.get(),
                     [d = dialog.get(), file, printers] { chooseFile(d, file, printers); });
    QObject::disconnect(buttons, &QDialogButtonBox::accepted, dialog.get(), nullptr);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.get(), [d = dialog.get(), file] { checkThenAccept(d, file); });
    return dialog;
}

}  // namespace printing

#include "forms/shell/deferreddialog.h"

#include "core/database/dbfiles.h"
#include "forms/shell/platformbox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStyle>

namespace {

// Icons and type names from a file's name and kind alone. Qt's default provider asks
// the MIME database, which reads the content of any file whose name does not settle
// its type (dent.db, dent.db-wal, dent.db-shm among them).
class NameOnlyIconProvider : public QFileIconProvider {
public:
    NameOnlyIconProvider() {
        // Taken once here, in the program's thread; the file model may ask from its own.
        m_folder = QFileIconProvider::icon(Folder);
        m_file = QFileIconProvider::icon(File);
        m_drive = QFileIconProvider::icon(Drive);
    }
    QIcon icon(IconType type) const override {
        switch (type) {
        case Folder: return m_folder;
        case File: return m_file;
        case Drive: return m_drive;
        default: return QFileIconProvider::icon(type);
        }
    }
    QIcon icon(const QFileInfo &info) const override {
        if (info.isRoot()) return m_drive;
        return info.isDir() ? m_folder : m_file;
    }
    QString type(const QFileInfo &info) const override {
        // The texts and translations of Qt's own file model.
        if (info.isRoot()) return QCoreApplication::translate("QAbstractFileIconProvider", "Drive");
        if (info.isDir()) return QCoreApplication::translate("QAbstractFileIconProvider", "Folder");
        const QString suffix = info.suffix();
        if (suffix.isEmpty()) return QCoreApplication::translate("QAbstractFileIconProvider", "File");
        return QCoreApplication::translate("QAbstractFileIconProvider", "%1 File").arg(suffix);
    }

private:
    QIcon m_folder, m_file, m_drive;
};

NameOnlyIconProvider *nameOnlyIcons() {
    static auto *provider = new NameOnlyIconProvider;  // shared by every dialog, never deleted
    return provider;
}

QString canonical(const QString &folder) {
    const QFileInfo info(folder);
    const QString c = info.canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : c;
}

// A file dialog that refuses to give back one of the embedded database's files: the
// user is told so and the dialog stays open.
class GuardedFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    void accept() override {
        for (const QString &f : selectedFiles()) {
            if (dbfiles::isDatabaseFile(f)) {
                platform::errorBox(dbfiles::kMsgDatabaseFile);
                return;
            }
        }
        QFileDialog::accept();
    }

protected:
    // A name completer's list is a window of its own, a popup that takes every key
    // while it is up: it goes with the dialog, or the next key of the form the
    // dialog returns to is lost in it.
    void hideEvent(QHideEvent *event) override {
        for (QCompleter *c : findChildren<QCompleter *>())
            if (QAbstractItemView *list = c->popup(); list->isVisible()) list->hide();
        QFileDialog::hideEvent(event);
    }
};

}  // namespace

bool fileDialogAvoids(const QString &folder) {
    const QString c = canonical(folder);
    if (c == canonical(QDir::currentPath())) return true;
    for (const QString &f : dbfiles::databaseFiles())
        if (c == canonical(QFileInfo(f).absolutePath())) return true;
    return false;
}

QString fileDialogStartFolder() {
    const QStringList candidates{QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                 QStandardPaths::writableLocation(QStandardPaths::HomeLocation),
                                 QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), QDir::rootPath()};
    for (const QString &c : candidates)
        if (!c.isEmpty() && QFileInfo(c).isDir() && !fileDialogAvoids(c)) return c;
    return QDir::rootPath();
}

QFileDialog *ownFileDialog(QWidget *owner, const char *name, QFileDialog::AcceptMode accept,
                           QFileDialog::FileMode mode, QFileDialog::Options options) {
    // Made in its start folder, so that its file model never lists the working folder
    // with Qt's own provider.
    auto *d = new GuardedFileDialog(owner, QString(), fileDialogStartFolder());
    d->setObjectName(QLatin1String(name));
    d->setOptions(options | QFileDialog::DontUseNativeDialog | QFileDialog::DontUseCustomDirectoryIcons);
    d->setIconProvider(nameOnlyIcons());
    d->setAcceptMode(accept);
    d->setFileMode(mode);
    return d;
}

#include "forms/shell/systemdialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace systemdialogs {

bool loadTranslation() {
    static QTranslator *installed = nullptr;
    if (installed) return true;
    auto *t = new QTranslator(qApp);
    if (!t->load(QLocale(QLocale::Persian, QLocale::Iran), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    installed = t;
    return true;
}

void prepare(QDialog &dialog) {
    auto *files = qobject_cast<QFileDialog *>(&dialog);
    if (!files) return;
    // The widgets of Qt's own file dialog, by their names in it.
    for (const char *name : {"lookInCombo", "fileNameEdit", "fileTypeCombo", "treeView", "listView"})
        if (auto *w = files->findChild<QWidget *>(QLatin1String(name))) w->setLayoutDirection(Qt::LeftToRight);
}

}  // namespace systemdialogs

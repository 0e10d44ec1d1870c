#include "forms/shell/startup.h"

#include "forms/shell/Tpass.h"
#include "forms/shell/inputfilter.h"
#include "core/shell/mastdata.h"
#include "forms/shell/modal.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QMessageBox>

namespace {
void errorBox(const QString &text) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), text, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("ErrorBox"));
    modal::exec(box);
}
}  // namespace

void startUp() {
    QApplication::setApplicationDisplayName(QStringLiteral("نرم افزار دندانپزشكي"));
    QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    static InputFilter *filter = nullptr;
    if (!filter) {
        filter = new InputFilter(qApp);
        qApp->installEventFilter(filter);
    }
    mastdata().errorBox = errorBox;
    mastdata().DataModuleCreate(QDir::currentPath());
    pass().show();
}

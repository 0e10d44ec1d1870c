#include "forms/shell/startup.h"

#include "forms/shell/Tpass.h"
#include "forms/shell/inputfilter.h"
#include "core/shell/mastdata.h"
#include "forms/shell/platformbox.h"

#include <QApplication>
#include <QDir>
#include <QLocale>

void startUp() {
    QApplication::setApplicationDisplayName(QStringLiteral("نرم افزار دندانپزشكي"));
    QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    static InputFilter *filter = nullptr;
    if (!filter) {
        filter = new InputFilter(qApp);
        qApp->installEventFilter(filter);
    }
    mastdata().errorBox = platform::errorBox;
    mastdata().DataModuleCreate(QDir::currentPath());
    pass().show();
}

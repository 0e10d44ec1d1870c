#include "forms/shell/startup.h"

#include "forms/reception/Tpaziresh.h"
#include "forms/shell/Tpass.h"
#include "forms/shell/TfrmPGBar.h"
#include "forms/shell/areas.h"
#include "forms/shell/escape.h"
#include "forms/shell/inputfilter.h"
#include "core/shell/mastdata.h"
#include "forms/shell/platformbox.h"
#include "forms/shell/systemdialogs.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QSqlDatabase>

namespace {
// When the program ends, by whatever road, every connection is closed: the embedded
// database writes its log back into its file and removes it, so the file alone holds
// the clinic; a server's sessions end.
void closeConnectionsAtTheEnd() {
    static bool connected = false;
    if (connected) return;
    connected = true;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
        for (const QString &name : QSqlDatabase::connectionNames()) QSqlDatabase::database(name, false).close();
    });
}
}  // namespace

void startUp() {
    QApplication::setApplicationDisplayName(QStringLiteral("نرم افزار دندانپزشكي"));
    QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    systemdialogs::loadTranslation();
    InputFilter::install();
    escape::install();
    closeConnectionsAtTheEnd();
    mastdata().errorBox = platform::errorBox;
    mastdata().DataModuleCreate(QDir::currentPath());
    createForms();
    pass().show();
}

void createForms() {
    // Forms that the main form routes to exist before the first login, as the
    // program's creation order made them.
    paziresh();
    frmPGBar();  // the progress panel, shown beside the form whose work it follows
    createTreatmentForms();
    createCashierForms();
    createAppointmentForms();
    createMasterdataForms();
    createAdminForms();
    createClaimsForms();
    createReportForms();
}

/*
 * Runs the dynamic insurance report on top of ClaimReportForm. It adds two multi-select pickers to
 * the filter area: one for insurers and one for services. BitBtn1Click builds a
 * claims::DynamicFilter from the chosen insurers, the doctor, the services and the two dates, then
 * passes the rows to showClaimReport.
 */
#include "forms/claims/Tr_ser.h"
#include "forms/shell/oneform.h"

#include "core/database/nullorder.h"
#include "core/claims/insurancereports.h"
#include "core/shell/mastdata.h"
#include "forms/reports/reportwidgets.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/claims/claimwidgets.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/navigation.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Creates a named list widget; each picker here uses one list for display and one for the matching
// ids.
QListWidget *list(const char *name, QWidget *parent) {
    auto *l = new QListWidget(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}
// Creates a named remove button labelled and tooltipped with the same text.
QPushButton *removeButton(const char *name, QWidget *parent) {
    auto *b = new QPushButton(QStringLiteral("حذف"), parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(QStringLiteral("حذف"));
    return b;
}
}  // namespace

Tr_ser::Tr_ser(QWidget *parent)
    : ClaimReportForm(QStringLiteral("Tr_ser"), QStringLiteral("گزارش پوياي بيمه"), claims::dynamicLayout(), parent) {
    edtInsID = new QLineEdit(this);
    edtInsID->setObjectName(QStringLiteral("edtInsID"));
    lstIns = list("lstIns", this);
    lstInsID = list("lstInsID", this);
    BitBtn2 = removeButton("BitBtn2", this);
    edtSer = new QLineEdit(this);
    edtSer->setObjectName(QStringLiteral("edtSer"));
    lstService = list("lstService", this);
    lstServiceID = list("lstServiceID", this);
    btnDeleteServices = removeButton("btnDeleteServices", this);

    // Insurers are listed by name with nulls placed by db::nullsLow, and focus then goes to the
    // doctor code.
    insurers = new MultiSelectList(edtInsID, lstIns, lstInsID, BitBtn2,
                                   {.table = QStringLiteral("Organs_m"), .check = CodePair::NameCheck::AllRows,
                                    .listSql = QStringLiteral("select code, name from organs_m order by ") + db::nullsLow(QStringLiteral("name")),
                                    .next = user_c});
    // Services are checked against the Services table, and focus then goes to the start date.
    services = new MultiSelectList(edtSer, lstService, lstServiceID, btnDeleteServices,
                                   {.table = QStringLiteral("Services"), .next = MaskEdit1});
    setNextControl(user_c, edtSer);
    // The insurer box is the first box of the filter.
    setFirstBox(edtInsID);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("بيمه :"), edtInsID);
    form->addRow(QString(), lstIns);
    form->addRow(QString(), BitBtn2);
    form->addRow(QStringLiteral("سرويس:"), edtSer);
    form->addRow(QString(), lstService);
    form->addRow(QString(), btnDeleteServices);
    filterArea()->addLayout(form);
    // The doctor pair stands between the insurers and the services in the moves;
    // on the panel it stays under them.

    MAINFORM().setRoute(QStringLiteral("Tr_ser"), [] { return &r_ser(); });
}

void Tr_ser::BitBtn1Click() {
    const QSqlDatabase &db = mastdata().Dent;
    const QStringList insurerCodes = insurers->codes();
    // No insurer chosen: the insurer labels stay empty.
    report.setLabel(QStringLiteral("code_bimeh"),
                    insurerCodes.isEmpty() ? QString() : claims::clinicCodeAt(db, insurerCodes.first()));
    const QString from = MaskEdit1->text(), to = MaskEdit2->text();
    // When prepareClaimReport returns false, no rows are fetched.
    if (!prepareClaimReport(report, from, to, claims::dynamicTitle(from, to))) return;
    claims::DynamicFilter f;
    f.fromDate = from;
    f.toDate = to;
    f.insurers = insurerCodes;
    // The doctor is converted by doctorVariant before it goes into the filter.
    f.doctor = doctorVariant(doctor->chosen());
    f.services = services->codes();
    const QStringList names = insurers->names();
    // The first chosen insurer's name is passed along, or an empty string when none is chosen.
    showClaimReport(this, report, claims::dynamicRows(db, f), names.isEmpty() ? QString() : names.first());
}

Tr_ser &r_ser() { return oneForm<Tr_ser>(); }

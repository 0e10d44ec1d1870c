/*
 * Builds the general report form. Date, age, doctor, service-group, insurer and service filters go
 * to general::build, whose statement fills ADOQ2 for the grid and whose filter text is kept for
 * the printout. FormShow empties the two multi-select choices. But_runClick reopens ADOQ2 from the
 * filters now on screen, and But_printClick prints only what the last run left open.
 */
#include "forms/reports/TTot_Rep.h"
#include "forms/shell/oneform.h"

#include "core/database/nullorder.h"
#include "core/database/dataset.h"
#include "core/shell/mastdata.h"
#include "forms/reports/reportgrid.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/codepair.h"
#include "forms/shell/maskedit.h"

#include <QGridLayout>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

TTot_Rep &Tot_Rep() { return oneForm<TTot_Rep>(); }

TTot_Rep::TTot_Rep(QWidget *parent) : ReportForm(QStringLiteral("TTot_Rep"), QStringLiteral("*گزارش كلي*"), parent) {
    MaskEdit1 = dateBox(QStringLiteral("MaskEdit1"), ReportDateCheck::None, true);
    MaskEdit2 = dateBox(QStringLiteral("MaskEdit2"), ReportDateCheck::None, false);
    Edit14 = codeBox(QStringLiteral("Edit14"));
    Edit17 = codeBox(QStringLiteral("Edit17"));
    // Both age boxes take at most three digits and also accept an empty box, so an age bound can
    // be left out.
    for (QLineEdit *age : {Edit14, Edit17})
        age->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), age));
    C_DOCTOR = codeBox(QStringLiteral("C_DOCTOR"));
    n_doctor = nameBox(QStringLiteral("n_doctor"));
    c_gservic = codeBox(QStringLiteral("c_gservic"));
    n_gservic = nameBox(QStringLiteral("n_gservic"));
    // Each code box is tied to its name box through the named table; the service group's code may
    // also hold characters other than digits.
    new CodePair(C_DOCTOR, n_doctor, {.table = QStringLiteral("doctors")});
    new CodePair(c_gservic, n_gservic, {.table = QStringLiteral("Tservices"), .digitsOnly = false});
    edtInsID = codeBox(QStringLiteral("edtInsID"));
    edtSer = codeBox(QStringLiteral("edtSer"));
    auto list = [this](const QString &name, bool visible) {
        auto *l = new QListWidget(this);
        l->setObjectName(name);
        l->setVisible(visible);
        l->setMaximumHeight(80);
        return l;
    };
    lstIns = list(QStringLiteral("lstIns"), true);
    lstInsID = list(QStringLiteral("lstInsID"), false);
    lstService = list(QStringLiteral("lstService"), true);
    lstServiceID = list(QStringLiteral("lstServiceID"), false);
    BitBtn3 = new QPushButton(QStringLiteral("حذف"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn4 = new QPushButton(QStringLiteral("حذف"), this);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    // The insurer choice lists only the rows of Organs_m with active=1, ordered by Name with nulls
    // placed low; the service choice draws on Services. The two ID lists are created hidden.
    insurers = new MultiSelectList(edtInsID, lstIns, lstInsID, BitBtn3,
                                   {.table = QStringLiteral("Organs_m"), .check = CodePair::NameCheck::AllRows,
                                    .listSql = QStringLiteral("select * from Organs_m where active=1 order by ") + db::nullsLow(QStringLiteral("Name"))});
    services = new MultiSelectList(edtSer, lstService, lstServiceID, BitBtn4, {.table = QStringLiteral("Services")});
    setFilterOrder({MaskEdit1, MaskEdit2, Edit14, Edit17, C_DOCTOR, c_gservic, edtInsID, edtSer});

    ADOQ2 = new DataSet(this);
    ADOQ2->setObjectName(QStringLiteral("ADOQ2"));
    ADOQ2->setDatabase(mastdata().Dent);
    DBGrid1 = reportGrid(this, QStringLiteral("DBGrid1"));

    actions()->add({.name = "But_runClick", .button = "But_run", .caption = "F2   اجرا", .key = Qt::Key_F2, .handler = [this] { But_runClick(); }});
    actions()->add({.name = "But_printClick", .button = "But_print", .caption = "F7   چاپ", .key = Qt::Key_F7, .handler = [this] { But_printClick(); }});
    addCloseAction();

    auto *g = new QGridLayout;
    addCaptioned(g, {{" ازتاريخ", MaskEdit1}, {" تا تاريخ", MaskEdit2}, {" سن از", Edit14}, {"تا", Edit17},
                     {" پزشــــك", C_DOCTOR}, {QString(), n_doctor}, {" گروه سرويس", c_gservic}, {QString(), n_gservic},
                     {" بيمه", edtInsID}, {"سرويس", edtSer}, {QString(), lstIns}, {QString(), lstService},
                     {QString(), BitBtn3}, {QString(), BitBtn4}});
    auto *l = new QVBoxLayout(this);
    l->addWidget(actions()->toolbar());
    l->addLayout(g);
    l->addWidget(DBGrid1, 1);
    QuickRep1 = general::layout();
    resize(1000, 650);

    // The route lets the main form reach this form's single instance by its name.
    MAINFORM().setRoute(QStringLiteral("TTot_Rep"), [] { return &Tot_Rep(); });
}

void TTot_Rep::FormShow() {
    ADOQ2->close();
    // A choice left from an earlier showing would filter later runs unseen.
    insurers->clear();
    services->clear();
    ReportForm::FormShow();
}

void TTot_Rep::But_runClick() {
    // ADOQ2 is closed and FilterText cleared first. If building or opening the statement then
    // fails, printing finds no open list and no conditions line left from the previous run.
    ADOQ2->close();
    FilterText.clear();
    // The filters go to general::build as text, with the name boxes beside their codes and each
    // multi-select choice as its lists of codes and names.
    const general::Run run = general::build({MaskEdit1->text(), MaskEdit2->text(), Edit14->text(), Edit17->text(),
                                             C_DOCTOR->text(), n_doctor->text(), c_gservic->text(), n_gservic->text(),
                                             insurers->codes(), insurers->names(), services->codes(), services->names()});
    // A year of treatments may be many thousands of rows: the grid reads them as it scrolls.
    ADOQ2->open(run.statement.sql, run.statement.params, DataSet::Fetch::AsNeeded);
    // The filter text is set only after the open has succeeded, so it describes the rows ADOQ2 now
    // holds.
    FilterText = run.filterText;
    bindGrid(DBGrid1, ADOQ2, general::gridColumns());
}

void TTot_Rep::But_printClick() {
    // A closed or empty ADOQ2, as before any run or after a failed one, gives the nothing-to-show
    // message instead of an empty printout.
    if (!ADOQ2->isOpen() || ADOQ2->isEmpty()) {
        errore().Show(reports::kMsgNothingToShow);
        return;
    }
    // The conditions label carries the filter text of the last successful run, not the filters now
    // on screen, while the date boxes' current text is what goes to preview.
    QuickRep1.setLabel(general::kLabelConditions, FilterText);
    preview(QuickRep1, print::DataSetRows(*ADOQ2), MaskEdit1->text(), MaskEdit2->text());
}

/*
 * Builds the service performance report form. Date and time boxes, a group/service code pair, the
 * "all groups" tick and a date-basis choice feed But_runClick. It first counts the services in the
 * window, then reopens the shared ADOQuery5 for one of two views: the groups summary on the first
 * tab, or the events on the second, each with its totals. But_printClick prints whatever ADOQuery5
 * holds and picks the layout by the same tick, so flipping the tick after a run prints the old
 * rows on the other layout. updateExclusion keeps only one code pair usable, and eventFilter sends
 * Enter back to the group box.
 */
#include "forms/reports/Trep_service.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"

#include "core/database/dataset.h"
#include "core/database/db.h"
#include "core/reports/worklists.h"
#include "core/shell/mastdata.h"
#include "forms/reports/reportgrid.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/codepair.h"
#include "forms/shell/maskedit.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

// Returns the single instance from oneForm. The constructor also registers the form's route with
// the main form.
Trep_service &rep_service() { return oneForm<Trep_service>(); }

Trep_service::Trep_service(QWidget *parent) : ReportForm(QStringLiteral("Trep_service"), QStringLiteral("  كاركرد  سرويس / گروه سرويس"), parent) {
    MaskEdit1 = dateBox(QStringLiteral("MaskEdit1"), ReportDateCheck::None, true);
    MaskEdit2 = dateBox(QStringLiteral("MaskEdit2"), ReportDateCheck::None, false);
    az_time = timeBox(QStringLiteral("az_time"));
    to_time = timeBox(QStringLiteral("to_time"));
    P_gservic = new QWidget(this);
    P_gservic->setObjectName(QStringLiteral("P_gservic"));
    c_gservic = codeBox(QStringLiteral("c_gservic"));
    n_gservic = nameBox(QStringLiteral("n_gservic"));
    c_servic = codeBox(QStringLiteral("c_servic"));
    n_servic = nameBox(QStringLiteral("n_servic"));
    new CodePair(c_gservic, n_gservic, {.table = QStringLiteral("Tservices"), .next = c_servic});
    new CodePair(c_servic, n_servic, {.table = QStringLiteral("Services")});
    Label_gservic = new QLabel(QStringLiteral("گروه سرويس :"), P_gservic);
    Label_servic = new QLabel(QStringLiteral("سرويس :"), P_gservic);
    auto *pg = new QGridLayout(P_gservic);
    pg->addWidget(Label_gservic, 0, 0);
    pg->addWidget(c_gservic, 0, 1);
    pg->addWidget(n_gservic, 0, 2);
    pg->addWidget(Label_servic, 1, 0);
    pg->addWidget(c_servic, 1, 1);
    pg->addWidget(n_servic, 1, 2);
    // Any edit in the four boxes re-runs updateExclusion, so which boxes are enabled follows both
    // typing and clearing.
    for (QLineEdit *e : {c_gservic, n_gservic, c_servic, n_servic})
        platform::onSignal(e, &QLineEdit::textChanged, this, [this] { updateExclusion(); });
    Check_group = new QCheckBox(QStringLiteral("کليه گروه ها"), this);
    Check_group->setObjectName(QStringLiteral("Check_group"));
    // Ticking clears both codes and disables the whole panel. Unticking only re-enables the panel;
    // the codes stay empty.
    platform::onSignal(Check_group, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            c_gservic->clear();
            c_servic->clear();
        }
        P_gservic->setEnabled(!on);
    });
    // Enter in an empty service pair goes back to the group box, and from "all groups"
    // (while it is not ticked) on to it.
    c_servic->installEventFilter(this);
    Check_group->installEventFilter(this);
    basis = dateBasis(QStringLiteral("R_date_moalejeh"), QStringLiteral("r_date_sabt"));
    setFilterOrder({MaskEdit1, MaskEdit2, az_time, to_time, c_gservic, c_servic});

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    dbgrid2 = reportGrid(this, QStringLiteral("dbgrid2"));
    DBGrid1 = reportGrid(this, QStringLiteral("DBGrid1"));
    Edit3 = totalBox(QStringLiteral("Edit3"));
    Edit1 = totalBox(QStringLiteral("Edit1"));
    Edit2 = totalBox(QStringLiteral("Edit2"));
    // Tab 0 holds the groups summary with one tariff total. Tab 1 holds the events with tariff and
    // patient-share totals. But_runClick switches to whichever tab it filled.
    addResultPage(PageControl1, QStringLiteral("کليه سرويسها"), dbgrid2, {{" جمع كل تعرفه ", Edit3}});
    addResultPage(PageControl1, QStringLiteral("کارکرد يک سرويس / يک گروه سرويس"), DBGrid1, {{" جمع كل تعرفه ", Edit1}, {" جمع كل سهم  بيمار : ", Edit2}});

    actions()->add({.name = "But_runClick", .button = "But_run", .caption = "F2   اجرا", .key = Qt::Key_F2, .handler = [this] { But_runClick(); }});
    actions()->add({.name = "But_printClick", .button = "But_print", .caption = "F7    چاپ ", .key = Qt::Key_F7, .handler = [this] { But_printClick(); }});
    addCloseAction();

    auto *g = new QGridLayout;
    addCaptioned(g, {{" ازتاريخ :", MaskEdit1}, {"لغايت :", MaskEdit2}, {"از ساعت :", az_time}, {"تا ساعت:", to_time}});
    auto *group = new QGroupBox(QStringLiteral("گزارش براساس"), this);
    (new QVBoxLayout(group))->addWidget(basis);
    auto *l = new QVBoxLayout(this);
    l->addWidget(actions()->toolbar());
    l->addLayout(g);
    l->addWidget(P_gservic);
    l->addWidget(Check_group);
    l->addWidget(group);
    l->addWidget(PageControl1, 1);
    resize(950, 650);

    MAINFORM().setRoute(QStringLiteral("Trep_service"), [] { return &rep_service(); });
}

// The rule only acts on a complete pair or an empty pair. For example, group code "12" with its
// name shown disables the service label and code box, and clearing both group boxes enables them
// again. A code without a name, or a code of only spaces with an empty name, matches neither
// branch, so the previous state stays.
void Trep_service::updateExclusion() {
    // A complete pair (code and name) shuts the other one; two empty boxes open it again.
    auto apply = [](QLineEdit *code, QLineEdit *name, QLabel *otherLabel, QLineEdit *otherCode) {
        if (!code->text().trimmed().isEmpty() && !name->text().isEmpty()) {
            otherLabel->setEnabled(false);
            otherCode->setEnabled(false);
        } else if (code->text().isEmpty() && name->text().isEmpty()) {
            otherLabel->setEnabled(true);
            otherCode->setEnabled(true);
        }
    };
    apply(c_gservic, n_gservic, Label_servic, c_servic);
    apply(c_servic, n_servic, Label_gservic, c_gservic);
}

// Two cases move focus to c_gservic and swallow the key: Enter on an empty service pair, or
// Enter/Down on the unticked Check_group. This only happens while c_gservic is enabled, that is,
// not shut by a complete service pair. Every other key goes on to ReportForm.
bool Trep_service::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        const bool emptyService = watched == c_servic && enter && c_servic->text().isEmpty() && n_servic->text().isEmpty();
        const bool fromAllGroups = watched == Check_group && (enter || key == Qt::Key_Down) && !Check_group->isChecked();
        if ((emptyService || fromAllGroups) && c_gservic->isEnabled()) {
            c_gservic->setFocus();
            return true;
        }
    }
    return ReportForm::eventFilter(watched, event);
}

// Unticking fires the toggled handler and re-enables the panel. Closing ADOQuery5 makes a print
// before the next run show the nothing-to-show message.
void Trep_service::FormShow() {
    Check_group->setChecked(false);
    mastdata().ADOQuery5->close();
    ReportForm::FormShow();
}

void Trep_service::But_runClick() {
    // When the boxes give no window, nothing runs and the grids stay as they were.
    const auto win = takeWindow(MaskEdit1, MaskEdit2, az_time, to_time);
    if (!win) return;
    Tmastdata &dm = mastdata();
    const QString column = basis->column();
    const reports::Statement count = worklists::serviceCount(*win, column);
    // Zero services in the window shows a message and returns before the shared query is touched.
    if (db::scalar(dm.Dent, count.sql, count.params).toLongLong() == 0) {
        errore().Show(QStringLiteral("هيچ سرويسي ثبت نشده است"));
        return;
    }
    DataSet *q = dm.ADOQuery5;
    const bool latin = dm.zaban == 1;
    // Each branch drops the other grid's model before reopening ADOQuery5. This keeps only one
    // grid bound to the shared query at a time.
    if (Check_group->isChecked()) {
        const reports::Statement s = worklists::serviceGroups(*win, column);
        DBGrid1->setModel(nullptr);
        dm.OpenQuery5(s.sql, s.params);
        bindGrid(dbgrid2, q, reports::gridColumns(worklists::serviceGroupColumns(latin)));
        setTotal(Edit3, *q, QStringLiteral("sumtarefeh"));
        PageControl1->setCurrentIndex(0);
        return;
    }
    // A pair gives a null QVariant when its name box is empty or its code box is disabled;
    // otherwise it gives the trimmed code as a number. For example, group 5 with its name shown
    // and the service box shut gives (5, null). A non-numeric code becomes 0 through toLongLong.
    const auto code = [](QLineEdit *c, QLineEdit *n) {
        return n->text().isEmpty() || !c->isEnabled() ? QVariant() : QVariant(c->text().trimmed().toLongLong());
    };
    const reports::Statement s = worklists::serviceEvents(*win, column, code(c_gservic, n_gservic), code(c_servic, n_servic));
    dbgrid2->setModel(nullptr);
    dm.OpenQuery5(s.sql, s.params);
    bindGrid(DBGrid1, q, inSetOrder(reports::gridColumns(worklists::serviceEventColumns(latin)), *q));
    setTotal(Edit1, *q, QStringLiteral("tarefeh"));
    setTotal(Edit2, *q, QStringLiteral("sahmp"));
    PageControl1->setCurrentIndex(1);
}

// Nothing is printed unless a run left ADOQuery5 open with rows. Only the groups layout gets a
// label here: the total copied from Edit3.
void Trep_service::But_printClick() {
    Tmastdata &dm = mastdata();
    DataSet *q = dm.ADOQuery5;
    if (!q->isOpen() || q->isEmpty()) {
        errore().Show(reports::kMsgNothingToShow);
        return;
    }
    const bool latin = dm.zaban == 1;
    if (!Check_group->isChecked()) {
        QuickRep1 = worklists::serviceEventsLayout(worklists::serviceEventColumns(latin));
        preview(QuickRep1, print::DataSetRows(*q), MaskEdit1->text(), MaskEdit2->text());
    } else {
        QuickRep2 = worklists::serviceGroupsLayout(worklists::serviceGroupColumns(latin));
        QuickRep2.setLabel(worklists::kLabelTotal, Edit3->text());
        preview(QuickRep2, print::DataSetRows(*q), MaskEdit1->text(), MaskEdit2->text());
    }
}

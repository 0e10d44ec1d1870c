/*
 * Builds the operator performance form and runs its two kinds of result over one date and time
 * window. The constructor lays out the window boxes, the operator code pair and a two-page tab,
 * binds F2 to But_runClick and F7 to But_printClick, and gives the close action the closing of the
 * shared ADOQuery5 and ADOQuery4. But_runClick counts every event in the window first and stops
 * when that count is zero. It then fills page one with all operators when no operator code is
 * typed, or page two with one operator's events, his own count and share. But_printClick prints
 * whatever the last run left in ADOQuery4.
 */
#include "forms/reports/Trep_kar_opr.h"
#include "forms/shell/oneform.h"
#include "forms/shell/boxtext.h"

#include "core/database/dataset.h"
#include "core/reports/table.h"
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
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

// The route the constructor registers hands out this accessor, so opening the form by name reaches
// the same instance as this call.
Trep_kar_opr &rep_kar_opr() { return oneForm<Trep_kar_opr>(); }

Trep_kar_opr::Trep_kar_opr(QWidget *parent)
    : ReportForm(QStringLiteral("Trep_kar_opr"), QStringLiteral("كاركرد يك اپراتور / كاركرد كليه اپراتور ها"), parent) {
    P_header = headerLabel(QStringLiteral("P_header"), windowTitle());
    MaskEdit1 = dateBox(QStringLiteral("MaskEdit1"), ReportDateCheck::Full, true);
    az_time = timeBox(QStringLiteral("az_time"));
    MaskEdit2 = dateBox(QStringLiteral("MaskEdit2"), ReportDateCheck::Full, false);
    to_time = timeBox(QStringLiteral("to_time"));
    P_opr = new QWidget(this);
    P_opr->setObjectName(QStringLiteral("P_opr"));
    c_opr = codeBox(QStringLiteral("c_opr"));
    n_opr = nameBox(QStringLiteral("n_opr"));
    // The pair ties the code box to the name box over the opr table; it is created for its effect
    // and kept in no member.
    new CodePair(c_opr, n_opr, {.table = QStringLiteral("opr")});
    auto *po = new QGridLayout(P_opr);
    addCaptioned(po, {{"اپراتور", c_opr}, {QString(), n_opr}});
    setFilterOrder({MaskEdit1, MaskEdit2, az_time, to_time, c_opr});

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    dbgrid2 = reportGrid(this, QStringLiteral("dbgrid2"));
    DBGrid1 = reportGrid(this, QStringLiteral("DBGrid1"));
    Edit3 = totalBox(QStringLiteral("Edit3"));
    t_kol = totalBox(QStringLiteral("t_kol"));
    t_opr = totalBox(QStringLiteral("t_opr"));
    d_opr = totalBox(QStringLiteral("d_opr"));
    // The page order is relied on: But_runClick selects index 0 for the all-operators list and
    // index 1 for one operator, so a page inserted before these shifts both.
    addResultPage(PageControl1, QStringLiteral("کارکرد کليه اپراتور ها"), dbgrid2, {{"تعداد كل كاركرد : ", Edit3}}, 3);
    addResultPage(PageControl1, QStringLiteral("کارکرد يک  اپراتور"), DBGrid1,
                  {{"تعداد كل سرويس هاي ثبت شده :", t_kol}, {"تعدادسرويس ثبت توسط اپراتور :", t_opr}, {"درصد كاركرد اپراتور:", d_opr}}, 3);

    actions()->add({.name = "But_runClick", .button = "But_run", .caption = "F2   اجرا", .key = Qt::Key_F2, .handler = [this] { But_runClick(); }});
    actions()->add({.name = "But_printClick", .button = "But_print", .caption = "F7    چاپ ", .key = Qt::Key_F7, .handler = [this] { But_printClick(); }});
    addCloseAction([] {
        mastdata().ADOQuery5->close();
        mastdata().ADOQuery4->close();
    });

    auto *g = new QGridLayout;
    addCaptioned(g, {{" ازتاريخ :", MaskEdit1}, {"از ساعت :", az_time}, {"لغايت :", MaskEdit2}, {"تا ساعت:", to_time}});
    auto *l = new QVBoxLayout(this);
    l->addWidget(actions()->toolbar());
    l->addWidget(P_header);
    l->addLayout(g);
    l->addWidget(P_opr);
    l->addWidget(PageControl1, 1);
    resize(900, 600);

    MAINFORM().setRoute(QStringLiteral("Trep_kar_opr"), [] { return &rep_kar_opr(); });
}

void Trep_kar_opr::FormShow() {
    mastdata().ADOQuery4->close();
    ReportForm::FormShow();
}

void Trep_kar_opr::But_runClick() {
    // The two dates and two times are read as one window; an empty result ends the run with
    // nothing opened or changed.
    const auto win = takeWindow(MaskEdit1, MaskEdit2, az_time, to_time);
    if (!win) return;
    Tmastdata &dm = mastdata();
    const reports::Statement count = worklists::operatorTotal(*win);
    // This count covers all operators in the window; it is the total shown on either page and the
    // base handed to the per-operator statements.
    const qint64 total = db::scalar(dm.Dent, count.sql, count.params).toLongLong();
    if (total == 0) {
        errore().Show(QStringLiteral("هيچ بيماري ثبت نشده است"));
        return;
    }
    DataSet *q = dm.ADOQuery4;
    const QString code = c_opr->text().trimmed();
    // No operator code means the all-operators page; the early return keeps t_kol, t_opr and d_opr
    // as the last single-operator run left them.
    if (code.isEmpty()) {
        const reports::Statement s = worklists::operators(*win, total);
        dm.OpenQuery4(s.sql, s.params);
        bindGrid(dbgrid2, q, reports::gridColumns(operatorColumns));
        Edit3->setText(QString::number(total));
        PageControl1->setCurrentIndex(0);
        return;
    }
    t_kol->setText(QString::number(total));
    // The typed code is converted to the value of the opr table's code column before it goes into
    // the statement.
    const reports::Statement s = worklists::operatorEvents(*win, *reports::typedCode(code, QStringLiteral("opr"), QStringLiteral("code")));
    dm.OpenQuery4(s.sql, s.params);
    bindGrid(DBGrid1, q, reports::gridColumns(eventColumns, worklists::operatorEventGridOrder()));
    const reports::Statement own = worklists::operatorCount(*win, *reports::typedCode(code, QStringLiteral("opr"), QStringLiteral("code")), total);
    // A separate local data set reads the one-row counts, so ADOQuery4 keeps the event list that
    // the grid and the printout both use.
    DataSet counts;
    counts.setDatabase(dm.Dent);
    counts.open(own.sql, own.params);
    // Row 0 is the only row read; boxText turns each value into the box's text.
    t_opr->setText(boxText(counts.value(0, QStringLiteral("t_opr"))));
    d_opr->setText(boxText(counts.value(0, QStringLiteral("d_opr"))));
    PageControl1->setCurrentIndex(1);
}

void Trep_kar_opr::But_printClick() {
    DataSet *q = mastdata().ADOQuery4;
    // A closed or empty ADOQuery4 (as after FormShow, or a run that stopped early) prints nothing
    // and says so.
    if (!q->isOpen() || q->isEmpty()) {
        errore().Show(reports::kMsgNothingToShow);
        return;
    }
    // The layout follows the operator box as it reads at printing time; the rows are those the
    // last run left in ADOQuery4.
    if (!c_opr->text().trimmed().isEmpty()) {
        // The layout is rebuilt from the column list on each print, so labels set on an earlier
        // print do not carry over.
        QuickRep1 = worklists::operatorEventsLayout(eventColumns);
        QuickRep1.setLabel(worklists::kLabelOperator, QStringLiteral("کارکرد اپراتور ") + n_opr->text());
        QuickRep1.setLabel(worklists::kLabelTotal, t_kol->text());
        QuickRep1.setLabel(worklists::kLabelCount, t_opr->text());
        QuickRep1.setLabel(worklists::kLabelPercent, d_opr->text());
        preview(QuickRep1, print::DataSetRows(*q), MaskEdit1->text(), MaskEdit2->text());
    } else {
        QuickRep2 = worklists::operatorsLayout(operatorColumns);
        QuickRep2.setLabel(worklists::kLabelTotal, Edit3->text());
        preview(QuickRep2, print::DataSetRows(*q), MaskEdit1->text(), MaskEdit2->text());
    }
}

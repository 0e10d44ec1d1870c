/*
 * Runs one of two lists chosen by mastdata().RepMode and previews it. The constructor builds the
 * date window and the referrer name box and prepares both layouts once. It also leaves the form
 * non-modal beside the main form. But_printClick checks the dates and reads RepMode at that
 * moment. It then runs the referrer statement into ADOQuery1 for mode 1, or the debtor statement
 * into ADOQuery6 for mode 2, and previews it with the clinic name.
 */
#include "forms/reports/Trep_moto.h"
#include "forms/shell/oneform.h"

#include "core/database/dataset.h"
#include "core/reports/moto.h"
#include "core/shell/mastdata.h"
#include "forms/reports/reportgrid.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/showing.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

Trep_moto &rep_moto() { return oneForm<Trep_moto>(); }

Trep_moto::Trep_moto(QWidget *parent) : ReportForm(QStringLiteral("Trep_moto"), QStringLiteral("گزارش"), parent) {
    setModal(false);
    showing::declareBeside(this);  // stays open beside the main form
    P_Titr = headerLabel(QStringLiteral("P_Titr"), QString());
    az_date = dateBox(QStringLiteral("az_date"), ReportDateCheck::Full, true);
    ta_date = dateBox(QStringLiteral("ta_date"), ReportDateCheck::Full, false);
    P_moaref = new QWidget(this);
    P_moaref->setObjectName(QStringLiteral("P_moaref"));
    moaref = codeBox(QStringLiteral("moaref"));
    // The referrer box takes free text of up to 100 characters, not a checked code.
    moaref->setMaxLength(100);
    auto *pm = new QGridLayout(P_moaref);
    addCaptioned(pm, {{"گزارشگيري  بر اساس نام معرف:", moaref}});
    // The referrer box is left out of the filter order; only the two dates are listed.
    setFilterOrder({az_date, ta_date});

    actions()->add({.name = "But_printClick", .button = "But_print", .caption = "F7    چاپ ", .key = Qt::Key_F7, .handler = [this] { But_printClick(); }});
    addCloseAction();
    auto *g = new QGridLayout;
    addCaptioned(g, {{" ازتاريخ :", az_date}, {"لغايت :", ta_date}});
    auto *l = new QVBoxLayout(this);
    l->addWidget(actions()->toolbar());
    l->addWidget(P_Titr);
    l->addLayout(g);
    l->addWidget(P_moaref);
    l->addStretch();
    QuickRep_moaref = moto::referrerLayout();
    QRep_bede_personel = moto::debtorLayout();
    resize(480, 260);

    MAINFORM().setRoute(QStringLiteral("Trep_moto"), [] { return &rep_moto(); });
}

void Trep_moto::FormShow() {
    ReportForm::FormShow();
    az_date->setFocus();
}

void Trep_moto::But_printClick() {
    if (!takeDates(az_date, ta_date)) return;
    Tmastdata &dm = mastdata();
    const int mode = dm.RepMode;
    // Any other mode returns silently, with no query opened and no message.
    if (mode != 1 && mode != 2) return;
    // Only the referrer list uses the referrer box; the debtor list reads the two dates alone.
    const reports::Statement s = mode == 1 ? moto::referrers(az_date->text(), ta_date->text(), moaref->text())
                                           : moto::debtors(az_date->text(), ta_date->text());
    DataSet *q = mode == 1 ? dm.ADOQuery1 : dm.ADOQuery6;
    q->open(s.sql, s.params);
    if (q->isEmpty()) {
        errore().Show(reports::kMsgNothingToShow);
        return;
    }
    // The layout matches the query picked above, and dm.n_clinic goes to the preview with the
    // dates.
    preview(mode == 1 ? QuickRep_moaref : QRep_bede_personel, print::DataSetRows(*q), az_date->text(), ta_date->text(),
            QString(), dm.n_clinic);
}

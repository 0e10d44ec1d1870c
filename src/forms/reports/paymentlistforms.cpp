/*
 * Builds two report forms on ReportForm. Trep_takh lists the discounts for a date range and
 * doctor: it opens ADOQuery1 and previews the result. Its F4 opens the par_kol form, and its
 * eventFilter moves between its three boxes on arrow and Enter keys. Trep_par_ser previews the
 * payments in a date/time window through ADOQuery3, limited by the radios to deposits, payments
 * without deposit, or all of them. Each form is a single instance with a route on the main form.
 */
#include "forms/reports/paymentlistforms.h"
#include "forms/shell/oneform.h"

#include "core/print/rows.h"
#include "core/reports/paymentlists.h"
#include "core/shell/mastdata.h"
#include "forms/cashier/Tpar_kol.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/codepair.h"
#include "forms/shell/imagelist.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/navigation.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>

// --- discount list ----------------------------------------------------------------

Trep_takh::Trep_takh()
    : ReportForm(QStringLiteral("Trep_takh"), QStringLiteral("ليست تخفيفات")), QuickRep_takh(paylists::discountLayout()) {
    auto *top = new QVBoxLayout(this);
    top->addWidget(actions()->toolbar());
    top->addWidget(headerLabel(QStringLiteral("Panel1"), QStringLiteral("ليست تخفيفات"), true));
    az_date = dateBox(QStringLiteral("az_date"), ReportDateCheck::Full, true);
    ta_date = dateBox(QStringLiteral("ta_date"), ReportDateCheck::Full, false);
    c_doctor = codeBox(QStringLiteral("c_doctor"));
    n_doctor = nameBox(QStringLiteral("n_doctor"));
    doctorPair = new CodePair(c_doctor, n_doctor, {.table = QStringLiteral("doctors")});
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral(" ازتاريخ :"), this), 0, 0);
    grid->addWidget(az_date, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("لغايت :"), this), 0, 2);
    grid->addWidget(ta_date, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral(" پزشك :"), this), 1, 0);
    grid->addWidget(c_doctor, 1, 1);
    grid->addWidget(n_doctor, 1, 2, 1, 2);
    top->addLayout(grid);
    // The casts give the braced list a single element type, so one loop can install the filter on
    // boxes of different types.
    for (QWidget *w : {static_cast<QWidget *>(az_date), static_cast<QWidget *>(ta_date), static_cast<QWidget *>(c_doctor)})
        w->installEventFilter(this);

    actions()->add({.name = "printClick", .button = "print", .caption = "F7    چاپ ", .key = Qt::Key_F7,
                    .handler = [this] { printClick(); }, .image = ImageList::Print});
    actions()->add({.name = "BUT_TAKHClick", .button = "BUT_TAKH", .caption = "F4  ثبت تخفيف ", .key = Qt::Key_F4,
                    .handler = [this] { BUT_TAKHClick(); }, .image = ImageList::Apply});
    actions()->add({.name = "but_closeClick", .button = "but_close", .caption = "F10    خروج", .key = Qt::Key_F10,
                    .handler = [this] { but_closeClick(); }, .image = ImageList::Close});
    MAINFORM().setRoute(QStringLiteral("Trep_takh"), [] { return &rep_takh(); });
}

void Trep_takh::FormShow() {
    ReportForm::FormShow();
    const QString today = mastdata().ServerDate().mid(2);
    az_date->setText(today);
    ta_date->setText(today);
    c_doctor->clear();
    az_date->setFocus(Qt::OtherFocusReason);
}

// The key map is as follows. In az_date, Enter/Left go to ta_date and Down goes to c_doctor. In
// ta_date, Enter/Down go to c_doctor and Right goes to az_date. In c_doctor, Up goes to az_date. A
// key that moves focus is swallowed; every other key, including Enter in c_doctor, goes on to
// ReportForm.
bool Trep_takh::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        QWidget *to = nullptr;
        if (watched == az_date) {
            if (enter || key == Qt::Key_Left) to = ta_date;
            else if (key == Qt::Key_Down) to = c_doctor;
        } else if (watched == ta_date) {
            if (enter || key == Qt::Key_Down) to = c_doctor;
            else if (key == Qt::Key_Right) to = az_date;
        } else if (watched == c_doctor && key == Qt::Key_Up) {
            to = az_date;
        }
        if (to) {
            to->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return ReportForm::eventFilter(watched, event);
}

void Trep_takh::printClick() {
    Tmastdata &m = mastdata();
    // The statement is rebuilt from the current boxes on every print; nothing is kept from an
    // earlier run.
    const paylists::Statement s = paylists::discountList(az_date->text(), ta_date->text(), c_doctor->text());
    m.OpenQuery1(s.sql, s.params);
    preview(QuickRep_takh, print::DataSetRows(*m.ADOQuery1), az_date->text(), ta_date->text());
}

// Opens the par_kol form, where discounts are entered.
void Trep_takh::BUT_TAKHClick() { par_kol().Show(); }

// --- payments report ----------------------------------------------------------------

Trep_par_ser::Trep_par_ser()
    : ReportForm(QStringLiteral("Trep_par_ser"), QStringLiteral("گزارش پرداختي")), QuickRep_par(paylists::paymentsLayout()) {
    auto *top = new QVBoxLayout(this);
    top->addWidget(actions()->toolbar());
    top->addWidget(headerLabel(QStringLiteral("Panel1"), QStringLiteral("گزارش پر داختي ها"), true));
    MaskEdit1 = dateBox(QStringLiteral("MaskEdit1"), ReportDateCheck::None, true);
    MaskEdit2 = dateBox(QStringLiteral("MaskEdit2"), ReportDateCheck::None, false);
    az_time = timeBox(QStringLiteral("az_time"));
    to_time = timeBox(QStringLiteral("to_time"));
    R_beyaneh = new QRadioButton(QStringLiteral("بيعانه"), this);
    R_beyaneh->setObjectName(QStringLiteral("R_beyaneh"));
    R_par_no_b = new QRadioButton(QStringLiteral("پرداختي بدون بيعانه"), this);
    R_par_no_b->setObjectName(QStringLiteral("R_par_no_b"));
    R_par_kol = new QRadioButton(QStringLiteral("کل پرداختي"), this);
    R_par_kol->setObjectName(QStringLiteral("R_par_kol"));
    // All payments is the default choice. The three radios share one parent, so Qt keeps them
    // exclusive.
    R_par_kol->setChecked(true);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral(" ازتاريخ :"), this), 0, 0);
    grid->addWidget(MaskEdit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("لغايت :"), this), 0, 2);
    grid->addWidget(MaskEdit2, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("از ساعت :"), this), 1, 0);
    grid->addWidget(az_time, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("تا ساعت:"), this), 1, 2);
    grid->addWidget(to_time, 1, 3);
    auto *radios = new QHBoxLayout;
    for (QRadioButton *r : {R_beyaneh, R_par_no_b, R_par_kol}) radios->addWidget(r);
    grid->addLayout(radios, 2, 0, 1, 4);
    top->addLayout(grid);
    new EnterToNextControl(this);

    actions()->add({.name = "but_printClick", .button = "but_print", .caption = "F7     چاپ", .key = Qt::Key_F7,
                    .handler = [this] { but_printClick(); }, .image = ImageList::Print});
    actions()->add({.name = "But_closeClick", .button = "But_close", .caption = "F10    خروج", .key = Qt::Key_F10,
                    .handler = [this] { But_closeClick(); }, .image = ImageList::Close});
    MAINFORM().setRoute(QStringLiteral("Trep_par_ser"), [] { return &rep_par_ser(); });
}

// Only sets the focus. The boxes and radios keep their values from the last showing.
void Trep_par_ser::FormShow() { MaskEdit1->setFocus(Qt::OtherFocusReason); }

void Trep_par_ser::but_printClick() {
    const std::optional<reports::Window> w = takeWindow(MaskEdit1, MaskEdit2, az_time, to_time);
    if (!w) return;
    // Deposits wins over without-deposit; when neither is ticked the kind is All.
    const paylists::Kind kind = R_beyaneh->isChecked()    ? paylists::Kind::Deposits
                                : R_par_no_b->isChecked() ? paylists::Kind::WithoutDeposit
                                                          : paylists::Kind::All;
    const paylists::Statement s = paylists::paymentsReport(*w, kind);
    Tmastdata &m = mastdata();
    m.OpenQuery3(s.sql, s.params);
    // The doctor label is cleared on each print, so this layout never shows a doctor.
    QuickRep_par.setLabel(QStringLiteral("doctor"), QString());
    preview(QuickRep_par, print::DataSetRows(*m.ADOQuery3), MaskEdit1->text(), MaskEdit2->text());
}

// Single instances from oneForm; the constructors register their routes.
Trep_takh &rep_takh() { return oneForm<Trep_takh>(); }

Trep_par_ser &rep_par_ser() { return oneForm<Trep_par_ser>(); }

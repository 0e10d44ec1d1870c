/*
 * Builds and runs the insurance list of one insurer, plus a side panel that totals insurer shares
 * over a second period. The constructor creates the main filter (two dates, a date basis, and
 * code/name pairs for insurer, doctor, service group and service), the hidden total panel, and the
 * actions bound to F7, F10, F1 and Escape. but_printClick turns the filter into a
 * claims::InsurerListFilter, fetches the rows and previews the paginated bimeh_rep.
 * ToolButton1Click resets and opens the panel, SpeedButton1Click fills its total, and
 * SpeedButton2Click hides it again.
 */
#include "forms/claims/Tlist_bimeh.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"

#include "core/database/clinicrow.h"
#include "core/claims/insurerlist.h"
#include "core/reports/totals.h"
#include "core/shell/mastdata.h"
#include "forms/claims/claimwidgets.h"
#include "forms/print/printpreview.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/codepair.h"
#include "forms/shell/imagelist.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/navigation.h"

#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Shown by but_printClick when the filter matches no rows; in that case nothing is previewed.
const QString kMsgNoRows = QStringLiteral("اطلاعاتي با اين شرايط موجود نمي باشد");
}  // namespace

// bimeh_rep is built once here, so any label set by one print stays on the layout until a later
// print sets it again.
Tlist_bimeh::Tlist_bimeh(QWidget *parent)
    : ReportForm(QStringLiteral("Tlist_bimeh"), QStringLiteral("  تعيين محدوده گزارشي از بيمه بيماران دندانپزشکي"),
                 parent),
      bimeh_rep(claims::insurerListLayout()) {
    az_date = dateBox(QStringLiteral("az_date"), ReportDateCheck::Full, true);
    to_date = dateBox(QStringLiteral("to_date"), ReportDateCheck::Full, false);
    RadioButton1 = namedRadio("RadioButton1", QStringLiteral("پرينت"), this);
    RadioButton2 = namedRadio("RadioButton2", QStringLiteral("پذيرش"), this);
    RadioButton3 = namedRadio("RadioButton3", QStringLiteral("نسخه"), this);
    // The print date is the default basis; FormShow selects it again each time the form is shown.
    RadioButton1->setChecked(true);
    c_bimeh = codeBox(QStringLiteral("c_bimeh"));
    n_bimeh = nameBox(QStringLiteral("n_bimeh"));
    c_doctor = codeBox(QStringLiteral("c_doctor"));
    n_doctor = nameBox(QStringLiteral("n_doctor"));
    c_gservic = codeBox(QStringLiteral("c_gservic"));
    n_gservic = nameBox(QStringLiteral("n_gservic"));
    c_servic = codeBox(QStringLiteral("c_servic"));
    n_servic = nameBox(QStringLiteral("n_servic"));
    l_gservic = new QLabel(QStringLiteral("گروه خدمات :"), this);
    l_servic = new QLabel(QStringLiteral("خدمات :"), this);

    // Each CodePair links a code box to its name box, using the given table for the lookup.
    insurer = new CodePair(c_bimeh, n_bimeh, {.table = QStringLiteral("vlab_organ")});
    doctorPair = new CodePair(c_doctor, n_doctor, {.table = QStringLiteral("doctors")});
    groupPair = new CodePair(c_gservic, n_gservic, {.table = QStringLiteral("Tservices")});
    servicePair = new CodePair(c_servic, n_servic, {.table = QStringLiteral("Services")});
    // Group and service exclude each other. Leaving the group box with a code, for example 3,
    // disables the service box and its label. Clearing the group box and leaving it enables them
    // again. serviceLeft does the same in the other direction.
    onLeave(c_gservic, [this] { groupLeft(); });
    onLeave(c_servic, [this] { serviceLeft(); });
    setFilterOrder({az_date, to_date, c_bimeh, c_doctor, c_gservic, c_servic});
    az_date->installEventFilter(this);  // Up from the first date goes to the radio buttons

    // The insurer total panel.
    p_kol_ins = new QFrame(this);
    p_kol_ins->setObjectName(QStringLiteral("p_kol_ins"));
    p_kol_ins->setFrameShape(QFrame::StyledPanel);
    az_date_b = new MaskEdit(MaskEdit::ShamsiDate8, QStringLiteral("az_date_b"), p_kol_ins);
    ta_date_b = new MaskEdit(MaskEdit::ShamsiDate8, QStringLiteral("ta_date_b"), p_kol_ins);
    // The panel dates use ReportDateCheck::None, unlike the Full check on the main dates, so they
    // are not held to the main report's date rules.
    reportDateExit(az_date_b, ReportDateCheck::None, true);
    reportDateExit(ta_date_b, ReportDateCheck::None, false);
    setNextControl(az_date_b, ta_date_b);
    // The filter lets Enter in az_date_b move focus to ta_date_b; see eventFilter.
    az_date_b->installEventFilter(this);
    kol_bimeh = new QLineEdit(p_kol_ins);
    kol_bimeh->setObjectName(QStringLiteral("kol_bimeh"));
    kol_bimeh->setReadOnly(true);
    // The box is read-only and shows 0 until SpeedButton1Click gets a total; ToolButton1Click sets
    // it back to 0 whenever the panel opens.
    kol_bimeh->setText(QStringLiteral("0"));
    SpeedButton1 = new QPushButton(QStringLiteral("تاييد F1"), p_kol_ins);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2 = new QPushButton(QStringLiteral("Esc"), p_kol_ins);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    // The confirm button goes through the action table to the same handler as F1, while the Esc
    // button calls its handler directly.
    platform::onSignal(SpeedButton1, &QPushButton::clicked, this, [this] { actions()->trigger(QStringLiteral("SpeedButton1Click")); });
    platform::onSignal(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    auto *panel = new QFormLayout(p_kol_ins);
    panel->addRow(QStringLiteral("از تاريخ :"), az_date_b);
    panel->addRow(QStringLiteral("تا تاريخ :"), ta_date_b);
    panel->addRow(QStringLiteral("جمع کل بيمه:"), kol_bimeh);
    auto *panelButtons = new QHBoxLayout;
    panelButtons->addWidget(SpeedButton1);
    panelButtons->addWidget(SpeedButton2);
    panel->addRow(panelButtons);
    // The panel starts hidden; ToolButton1Click is the only place that shows it.
    p_kol_ins->hide();

    actions()->add({.name = "but_printClick", .button = "but_print", .caption = "F7     چاپ", .key = Qt::Key_F7,
                    .handler = [this] { but_printClick(); }, .image = ImageList::Print});
    actions()->add({.name = "ToolButton1Click", .button = "ToolButton1", .caption = "بيمه", .key = {},
                    .handler = [this] { ToolButton1Click(); }, .image = ImageList::Details});
    actions()->add({.name = "But_closeClick", .button = "But_close", .caption = "F10    خروج", .key = Qt::Key_F10,
                    .handler = [this] { But_closeClick(); }, .image = ImageList::Close});
    // These two actions have no button, so they are reached only by their keys, F1 and Escape.
    actions()->add({.name = "SpeedButton1Click", .key = Qt::Key_F1, .handler = [this] { SpeedButton1Click(); }});
    actions()->add({.name = "SpeedButton2Click", .key = Qt::Key_Escape, .handler = [this] { SpeedButton2Click(); }});

    auto *basis = new QGroupBox(QStringLiteral("بر اساس تاريخ :"), this);
    auto *basisLayout = new QHBoxLayout(basis);
    // Moving all three radio buttons under one group box keeps them a single auto-exclusive set,
    // so exactly one date basis is checked.
    for (QRadioButton *r : {RadioButton1, RadioButton2, RadioButton3}) {
        r->setParent(basis);
        basisLayout->addWidget(r);
    }
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("* از تاريخ :"), az_date);
    form->addRow(QStringLiteral("* تا تاريخ :"), to_date);
    form->addRow(basis);
    form->addRow(QStringLiteral("* بيمه :"), codeNameRow(c_bimeh, n_bimeh));
    form->addRow(QStringLiteral("پزشک :"), codeNameRow(c_doctor, n_doctor));
    form->addRow(l_gservic, codeNameRow(c_gservic, n_gservic));
    form->addRow(l_servic, codeNameRow(c_servic, n_servic));
    auto *l = new QVBoxLayout(this);
    l->addWidget(actions()->toolbar());
    l->addLayout(form);
    l->addWidget(p_kol_ins);

    // Registers the route so the main form reaches the single instance returned by list_bimeh().
    MAINFORM().setRoute(QStringLiteral("Tlist_bimeh"), [] { return &list_bimeh(); });
}

void Tlist_bimeh::FormShow() {
    ReportForm::FormShow();
    RadioButton1->setChecked(true);
    // An earlier group or service choice can leave the other box disabled, so both boxes and their
    // labels are enabled again here. Focus then goes to the insurer rather than the first date.
    for (QWidget *w : {static_cast<QWidget *>(c_gservic), static_cast<QWidget *>(l_gservic),
                       static_cast<QWidget *>(c_servic), static_cast<QWidget *>(l_servic)})
        w->setEnabled(true);
    c_bimeh->setFocus(Qt::OtherFocusReason);
}

void Tlist_bimeh::groupLeft() {
    const bool chosen = !c_gservic->text().trimmed().isEmpty();
    c_servic->setEnabled(!chosen);
    l_servic->setEnabled(!chosen);
}

void Tlist_bimeh::serviceLeft() {
    const bool chosen = !c_servic->text().trimmed().isEmpty();
    c_gservic->setEnabled(!chosen);
    l_gservic->setEnabled(!chosen);
}

// Each handled key returns true so the key goes no further; every other event goes to ReportForm,
// which keeps the base navigation working.
bool Tlist_bimeh::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == az_date && key == Qt::Key_Up) {
            RadioButton3->setFocus(Qt::BacktabFocusReason);
            return true;
        }
        if (watched == az_date_b && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            ta_date_b->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return ReportForm::eventFilter(watched, event);
}

void Tlist_bimeh::but_printClick() {
    // If takeWindow rejects the dates, nothing happens. An empty insurer code also returns
    // silently, with no message.
    if (!takeWindow(az_date, to_date)) return;
    if (c_bimeh->text().trimmed().isEmpty()) return;
    Tmastdata &dm = mastdata();
    // A doctor counts only when both the code and the looked-up name are present. A code of 12
    // with a blank name adds no doctor filter and no doctor to the title.
    const bool withDoctor = !c_doctor->text().trimmed().isEmpty() && !n_doctor->text().isEmpty();
    bimeh_rep.setLabel(QStringLiteral("titel"), claims::insurerListTitle(az_date->text(), to_date->text(),
                                                                         withDoctor ? n_doctor->text() : QString()));
    claims::InsurerListFilter f;
    f.fromDate = az_date->text();
    f.toDate = to_date->text();
    f.basis = RadioButton2->isChecked()   ? claims::ListDate::Admission
              : RadioButton3->isChecked() ? claims::ListDate::Prescription
                                          : claims::ListDate::Print;
    // toLongLong gives 0 for text that is not a number, so a non-numeric code filters on insurer
    // 0.
    f.insurer = c_bimeh->text().trimmed().toLongLong();
    if (withDoctor) f.doctor = c_doctor->text().trimmed().toLongLong();
    // The service is used only while its box is enabled, meaning no group was chosen, and only
    // when it holds a code.
    if (c_servic->isEnabled() && !c_servic->text().trimmed().isEmpty()) f.service = c_servic->text().trimmed().toLongLong();
    const print::MapRows rows = claims::insurerListRows(dm.Dent, f);
    if (rows.count() == 0) {
        errore().Show(kMsgNoRows);
        return;
    }
    // If the clinic has no name, QRLabel2 keeps the text it got from an earlier print.
    if (const auto name = clinicrow::name(dm.Dent)) bimeh_rep.setLabel(QStringLiteral("QRLabel2"), *name);
    // The pages are stamped with the server's date and time, not the local clock.
    printing::preview(print::paginate(bimeh_rep, rows, {dm.ServerDate(), dm.ServerTime()}), this);
}

void Tlist_bimeh::ToolButton1Click() {
    az_date_b->clear();
    ta_date_b->clear();
    kol_bimeh->setText(QStringLiteral("0"));
    p_kol_ins->show();
    az_date_b->setFocus(Qt::OtherFocusReason);
}

void Tlist_bimeh::SpeedButton1Click() {
    // When no total comes back, kol_bimeh keeps its current text, which is 0 right after the panel
    // opens.
    const std::optional<qint64> total = claims::insurerShareTotal(mastdata().Dent, az_date_b->text(), ta_date_b->text());
    if (total) kol_bimeh->setText(QString::number(*total));
}

void Tlist_bimeh::SpeedButton2Click() { p_kol_ins->hide(); }

// Every caller gets the same form instance through oneForm.
Tlist_bimeh &list_bimeh() { return oneForm<Tlist_bimeh>(); }

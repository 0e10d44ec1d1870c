/*
 * A modal settlement dialog for one visit. Fill loads the visit's opening amounts and its events,
 * shown in a grid, and the cashier enters a discount as an amount or a percent, its source, and
 * what is paid in cash, voucher and cheque. but_sendClick sends all of it, with every listed event
 * row, to settlement::record. Edits run in a chain through textChanged and leave handlers:
 * discount gives the payable amount (pardakhti), which with the paid amount (par_shodeh) gives the
 * debt or credit. m_syncing keeps these handlers from reacting to writes made by the code.
 * OpenVisit runs Fill, then FormShow, then the modal loop; the grid and the event list sent both
 * read mastdata().ADOQuery1, which Fill opens.
 */
#include "forms/cashier/Tpardakht.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"

#include "core/cashier/settlement.h"
#include "core/shell/dates.h"
#include "core/shell/mastdata.h"
#include "core/shell/numbers.h"
#include "forms/cashier/Tchek.h"
#include "forms/cashier/statusbar.h"
#include "forms/cashier/titledproxy.h"
#include "forms/shell/grid.h"
#include "forms/shell/digits.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/Tok.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/codepair.h"
#include "forms/shell/coderefusal.h"
#include "forms/shell/columnfit.h"
#include "forms/shell/imagelist.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/modal.h"
#include "forms/shell/navigation.h"
#include "forms/shell/platformbox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kZero = QStringLiteral("0");

// Text that is not an amount counts as 0 in every sum below.
qint64 amount(const QLineEdit *e) { return numbers::amountOf(e->text()).value_or(0); }
}  // namespace

Tpardakht &pardakht() { return oneForm<Tpardakht>(); }

Tpardakht::Tpardakht(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tpardakht"));
    setWindowTitle(QStringLiteral("تصفيه حساب"));
    setLayoutDirection(Qt::RightToLeft);
    resize(820, 560);

    // Esc is the cancel shortcut, and reject also routes to cancel, so both close the dialog as
    // Rejected.
    ActionList1 = new ActionTable(this, {
        {.name = "but_sendClick", .button = "but_send", .caption = "ارسال به صندوقF1", .key = Qt::Key_F1,
         .handler = [this] { platform::guarded([this] { but_sendClick(); }); }, .image = ImageList::Forward, .saves = true},
        {.name = "but_cancelClick", .button = "but_cancel", .caption = " انصراف Esc", .key = Qt::Key_Escape,
         .handler = [this] { but_cancelClick(); }, .image = ImageList::Cancel},
    });

    auto *panel = new QWidget(this);
    auto *g = new QGridLayout(panel);
    auto label = [&](const QString &caption, int row, int col) { g->addWidget(new QLabel(caption, panel), row, col); };
    auto value = [&](const char *objectName, int row, int col) {
        auto *l = new QLabel(panel);
        l->setObjectName(QLatin1String(objectName));
        g->addWidget(l, row, col);
        return l;
    };
    // Editable boxes accept digits only; read-only ones take no focus. c_takh is built separately
    // so that it is not limited to digits.
    auto box = [&](const char *objectName, bool readOnly, int row, int col) {
        auto *e = new QLineEdit(panel);
        e->setObjectName(QLatin1String(objectName));
        e->setLayoutDirection(Qt::LeftToRight);
        if (readOnly) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
        } else {
            acceptDigitsOnly(e);
        }
        g->addWidget(e, row, col);
        return e;
    };

    label(QStringLiteral(" پرونده :"), 0, 0);
    sh_p = value("sh_p", 0, 1);
    label(QStringLiteral(" بيمار :"), 0, 2);
    name = new StoredTextLabel(QStringLiteral("name"), panel);
    g->addWidget(name, 0, 3);
    label(QStringLiteral(" نام پدر :"), 0, 4);
    n_father = new StoredTextLabel(QStringLiteral("n_father"), panel);
    g->addWidget(n_father, 0, 5);
    label(QStringLiteral("تاريخ :"), 1, 0);
    date = value("date", 1, 1);
    label(QStringLiteral("سرويس :"), 1, 2);
    c_servic = box("c_servic", true, 1, 3);
    n_servic = box("n_servic", true, 1, 4);
    g->addWidget(n_servic, 1, 4, 1, 2);
    label(QStringLiteral("سهم بيمار :"), 2, 0);
    S_bimar = box("S_bimar", true, 2, 1);
    label(QStringLiteral("کل مبلغ :"), 2, 2);
    kol = box("kol", true, 2, 3);
    label(QStringLiteral("مبلغ تخفيف :"), 3, 0);
    takhfif = box("takhfif", false, 3, 1);
    label(QStringLiteral("درصد تخفيف :"), 3, 2);
    darsad = box("darsad", false, 3, 3);
    label(QStringLiteral("تخفيف دهنده :"), 4, 0);
    c_takh = new QLineEdit(panel);
    c_takh->setObjectName(QStringLiteral("c_takh"));
    c_takh->setLayoutDirection(Qt::LeftToRight);
    g->addWidget(c_takh, 4, 1);
    n_takh = box("n_takh", true, 4, 2);
    g->addWidget(n_takh, 4, 2, 1, 2);
    label(QStringLiteral("مبلغ پرداختي :"), 5, 0);
    pardakhti = box("pardakhti", true, 5, 1);
    label(QStringLiteral("مبلغ نقد :"), 6, 0);
    mab_naghd = box("mab_naghd", false, 6, 1);
    label(QStringLiteral("بن :"), 6, 2);
    mab_bon = box("mab_bon", false, 6, 3);
    label(QStringLiteral("چک :"), 6, 4);
    mab_ch = box("mab_ch", false, 6, 5);
    label(QStringLiteral("کل مبلغ پرداخت شده :"), 7, 0);
    par_shodeh = box("par_shodeh", false, 7, 1);
    label(QStringLiteral("تاريخ :"), 7, 2);
    date_p = new MaskEdit(MaskEdit::ShamsiDate8, QStringLiteral("date_p"), panel);
    g->addWidget(date_p, 7, 3);
    label(QStringLiteral("بدهي :"), 8, 0);
    bedehi = box("bedehi", true, 8, 1);
    label(QStringLiteral("طلب :"), 8, 2);
    talab = box("talab", true, 8, 3);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    setUpGrid(DBGrid1);
    // The grid shows ADOQuery1 through a proxy that gives its columns these titles.
    auto *proxy = new TitledProxy(mastdata().ADOQuery1, this);
    proxy->titles = {{"sdate", "تاريخ"},     {"dandan_top", "دندان بالا"}, {"dandan_but", "دندان پايين"},
                     {"s_name_f", "سرويس"}, {"snum", "تعداد"},           {"tarefeh", "تعرفه"},
                     {"sahmp", "بيمار"},    {"d_name", "پزشك"},          {"o_name", "اپراتور"}};
    DBGrid1->setModel(proxy);

    QStatusBar *status = threePanelStatusBar(this, StatusBar1);
    auto *l = new QVBoxLayout(this);
    l->addWidget(ActionList1->toolbar());
    l->addWidget(panel);
    l->addWidget(DBGrid1, 1);
    l->addWidget(status);

    fitToColumn(c_takh, QStringLiteral("d_pardakht"), QStringLiteral("c_takhfif"));
    for (const auto &[box, column] : {std::pair{takhfif, "takhfif"}, {mab_naghd, "mab_naghd"}, {mab_bon, "mab_bon"},
                                      {mab_ch, "mab_check"}, {par_shodeh, "par_shodeh"}})
        fitToColumn(box, QStringLiteral("d_pardakht"), QLatin1String(column));
    // The discount source code is looked up in the takhfif table and its name is shown in n_takh.
    Source = new CodePair(c_takh, n_takh, {.table = QStringLiteral("takhfif")});

    // The discount: either an amount or a percent; emptying one zeroes both.
    for (QLineEdit *e : {takhfif, darsad})
        platform::onSignal(e, &QLineEdit::textChanged, this, [this](const QString &t) {
            if (m_syncing || !t.isEmpty()) return;
            m_syncing = true;
            takhfif->setText(kZero);
            darsad->setText(kZero);
            m_syncing = false;
        });
    onLeave(darsad, [this] { darsadExit(); });
    onLeave(takhfif, [this] { takhfifExit(); });
    // What is paid, and the debt or credit it leaves.
    for (QLineEdit *e : {mab_naghd, mab_bon, mab_ch}) platform::onSignal(e, &QLineEdit::textChanged, this, [this] { paidChanged(); });
    platform::onSignal(mab_ch, &QLineEdit::textChanged, this, [](const QString &t) { chek().ChequeAmountChanged(t); });
    onLeave(mab_naghd, [this] { paidChanged(); });
    onLeave(mab_bon, [this] { paidChanged(); });
    // Enter in the voucher box moves on to the cheque box.
    setNextControl(mab_bon, mab_ch);
    // The paid total is updated before the cheque window opens.
    onLeave(mab_ch, [this] {
        paidChanged();
        platform::guarded([this] { mab_chExit(); });
    });
    // Both the payable and the paid amount drive the debt and credit.
    platform::onSignal(par_shodeh, &QLineEdit::textChanged, this, [this] { par_shodehChange(); });
    platform::onSignal(pardakhti, &QLineEdit::textChanged, this, [this] { par_shodehChange(); });
    new EnterToNextControl(this);
}

// A visit that is already settled shows a message and returns false, leaving the screen and m_rid2
// as they were. Otherwise every amount is zeroed under m_syncing and the visit's events are
// opened; the row column is hidden but is still read by but_sendClick.
bool Tpardakht::Fill(qint64 rid2, const QString &eventDate, const QString &patient, const QString &father) {
    const auto open = settlement::opening(mastdata().Dent, rid2);
    if (!open) {
        errore().Show(settlement::kMsgSettled);
        return false;
    }
    m_rid2 = rid2;
    m_syncing = true;
    sh_p->setText(QString::number(rid2));
    name->setText(patient);
    n_father->setText(father);
    date->setText(eventDate);
    c_servic->clear();
    n_servic->setText(settlement::kAllServices);
    S_bimar->setText(QString::number(open->patientShare));
    kol->setText(QString::number(open->total));
    for (QLineEdit *e : {takhfif, darsad, pardakhti, par_shodeh, bedehi, talab, mab_naghd, mab_bon, mab_ch}) e->setText(kZero);
    c_takh->clear();
    m_syncing = false;
    mastdata().OpenQuery1(settlement::eventsSql(), {{QStringLiteral("rid"), rid2}});
    DBGrid1->setColumnHidden(mastdata().ADOQuery1->columnIndex(QStringLiteral("row")), true);
    return true;
}

// Returns 0 without showing the dialog when Fill refuses the visit.
int Tpardakht::OpenVisit(qint64 rid2, const QString &eventDate, const QString &patient, const QString &father) {
    if (!Fill(rid2, eventDate, patient, father)) return 0;
    FormShow();
    return modal::exec(*this);
}

void Tpardakht::FormShow() {
    Tmastdata &m = mastdata();
    const QString today = m.ServerDate();
    showDateUserTime(StatusBar1, today);
    // The payment date starts at the server's date in 8-digit Shamsi form and can be edited.
    date_p->setText(ToShamsiDate8(today));
    takhfif->setFocus();
}

// A percent fills in the discount amount only while that amount is "0". The payable amount is the
// patient share minus the discount; for example, a share of 800000 with a discount of 100000 gives
// 700000.
void Tpardakht::darsadExit() {
    if (takhfif->text() == kZero)
        takhfif->setText(QString::number(settlement::discountOfPercent(amount(kol), amount(darsad))));
    pardakhti->setText(QString::number(amount(S_bimar) - amount(takhfif)));
}

// The reverse of darsadExit: an amount fills in the percent, worked from the patient share, only
// while the percent is "0".
void Tpardakht::takhfifExit() {
    if (darsad->text() == kZero)
        darsad->setText(QString::number(settlement::percentOfDiscount(amount(takhfif), amount(S_bimar))));
    pardakhti->setText(QString::number(amount(S_bimar) - amount(takhfif)));
}

// For example, cash 300000, voucher 0 and cheque 200000 give 500000, which in turn updates the
// debt and credit.
void Tpardakht::paidChanged() {
    if (m_syncing) return;
    par_shodeh->setText(QString::number(amount(mab_naghd) + amount(mab_bon) + amount(mab_ch)));
}

// An emptied paid box zeroes itself and the debt and credit. Otherwise settlement::balance splits
// the payable and paid amounts into a debt and a credit.
void Tpardakht::par_shodehChange() {
    if (m_syncing) return;
    m_syncing = true;
    if (par_shodeh->text().isEmpty()) {
        for (QLineEdit *e : {par_shodeh, bedehi, talab}) e->setText(kZero);
    } else {
        const settlement::Balance b = settlement::balance(amount(pardakhti), amount(par_shodeh));
        bedehi->setText(QString::number(b.debt));
        talab->setText(QString::number(b.credit));
    }
    m_syncing = false;
}

void Tpardakht::mab_chExit() {
    chek().ShowFor(mab_ch);
}

// Every box is sent as typed text, with the row of each event in ADOQuery1. A code refused by
// savedWithKnownCodes, or a refusal in the outcome, keeps the dialog open with focus on the named
// control. Success clears the cheque, shows a confirmation and closes the dialog as Accepted.
void Tpardakht::but_sendClick() {
    settlement::Entry e;
    e.rid2 = m_rid2;
    e.discount = takhfif->text();
    e.percent = darsad->text();
    e.payable = pardakhti->text();
    e.paid = par_shodeh->text();
    e.debt = bedehi->text();
    e.credit = talab->text();
    e.cash = mab_naghd->text();
    e.voucher = mab_bon->text();
    e.cheque = mab_ch->text();
    e.source = c_takh->text();
    e.payDate = date_p->text();
    e.chequeResult = chek().result();
    const DataSet &events = *mastdata().ADOQuery1;
    for (int i = 0; i < events.recordCount(); ++i) e.events << events.value(i, QStringLiteral("row")).toLongLong();

    Tmastdata &m = mastdata();
    settlement::Outcome o;
    // A code that names no row is refused at its box, the screen kept as typed.
    if (!savedWithKnownCodes(this, [&] { o = settlement::record(m.Dent, e, ToShamsiDate8(m.ServerDate()), m.ServerTime(), m.OprCode); }))
        return;
    if (o.refused) {
        if (o.refused->errorBox) platform::errorBox(o.refused->message);
        else errore().Show(o.refused->message);
        if (auto *w = findChild<QWidget *>(o.refused->focus)) w->setFocus();
        return;
    }
    chek().ClearResult();  // the cheque went with this payment
    ok().Show(settlement::kMsgSent);
    QDialog::done(QDialog::Accepted);
}

void Tpardakht::but_cancelClick() { QDialog::done(QDialog::Rejected); }

void Tpardakht::reject() { but_cancelClick(); }

/*
 * A modal cashier dialog that loads a visit by its number, shows the patient and the visit's bill
 * totals, and records one payment (cash, voucher, cheque) or one refund through casebill::record.
 * The payment is either taken here or sent to the cash desk as a slip, chosen by mastdata().cash.
 * Typing in sh_p goes through m_visit; showVisit runs LoadPatient and then ComputeCaseTotals, and
 * forgetVisit and nothingRead undo both when a load fails. m_syncing marks writes made by the code
 * itself, so the textChanged handlers on the visit and amount boxes ignore them. pay reads the
 * boxes into an entry, records it, reports any refusal at the box it names, prints the receipt
 * when cash_fish is 1, and then either closes the dialog or reloads the same visit.
 */
#include "forms/cashier/Tpar_kol.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"

#include "core/cashier/casebill.h"
#include "core/database/columnwidth.h"
#include "core/print/fishtemplate.h"
#include "core/shell/dates.h"
#include "core/shell/mastdata.h"
#include "core/shell/numbers.h"
#include "forms/cashier/Tchek.h"
#include "forms/cashier/Tpar_bimars.h"
#include "forms/cashier/Ttakhfif_par.h"
#include "forms/cashier/statusbar.h"
#include "forms/print/printpreview.h"
#include "forms/reception/TSearch_bimar.h"
#include "forms/reception/Tsearch_s.h"
#include "forms/shell/digits.h"
#include "forms/shell/TFmDefination.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/Twarning.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/codepair.h"
#include "forms/shell/coderefusal.h"
#include "forms/shell/columnfit.h"
#include "forms/shell/imagelist.h"
#include "forms/shell/loadedvisit.h"
#include "forms/shell/modal.h"
#include "forms/shell/navigation.h"
#include "forms/shell/platformbox.h"
#include "forms/shell/visitheader.h"

#include <QDir>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kZero = QStringLiteral("0");
const QString kNoVisit = QStringLiteral("شماره پرونده دندانپزشكي وارد نشده");
const QString kSure = QStringLiteral("آيا از پرداخت اطمينان داريد؟");

// Applied below to the four amount boxes: cash, voucher, cheque and refund.
void digitsOnly(QLineEdit *e) {
    acceptDigitsOnly(e);
}
}  // namespace

const QString Tpar_kol::kNotEnough = QStringLiteral("اطلاعات كافي نيست");

Tpar_kol &par_kol() { return oneForm<Tpar_kol>(); }

Tpar_kol::Tpar_kol(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tpar_kol"));
    setWindowTitle(QStringLiteral("صورتحساب و پرداخت"));
    setLayoutDirection(Qt::RightToLeft);

    // Both but_par and but_cash are created here; applyMode shows only one of them, so only one
    // payment path is offered at a time.
    ActionList1 = new ActionTable(this, {
        {.name = "but_cashClick", .button = "but_cash", .caption = "F1 ارسال به صندوق", .key = Qt::Key_F1,
         .handler = [this] { but_cashClick(); }, .image = ImageList::Forward, .saves = true},
        {.name = "but_parClick", .button = "but_par", .caption = "F2 پرداخت", .key = Qt::Key_F2,
         .handler = [this] { but_parClick(); }, .image = ImageList::Apply, .saves = true},
        {.name = "TAKHFIFClick", .button = "TAKHFIF", .caption = "F4 تخفيف", .key = Qt::Key_F4,
         .handler = [this] { TAKHFIFClick(); }, .image = ImageList::Edit},
        {.name = "but_enserafClick", .button = "but_enseraf", .caption = "F5 انصراف", .key = Qt::Key_F5,
         .handler = [this] { but_enserafClick(); }, .image = ImageList::Cancel},
        {.name = "But_searchClick", .button = "But_search", .caption = "F6 جستجو", .key = Qt::Key_F6,
         .handler = [this] { But_searchClick(); }, .image = ImageList::Search},
        {.name = "ToolButton1Click", .button = "ToolButton1", .caption = "ليست پرداختهاي بيمار", .key = {},
         .handler = [this] { ToolButton1Click(); }, .image = ImageList::List},
        {.name = "But_closeClick", .button = "But_close", .caption = "F10 خروج", .key = Qt::Key_F10,
         .handler = [this] { But_closeClick(); }, .image = ImageList::Close},
    });

    auto *panel = new QWidget(this);
    auto *g = new QGridLayout(panel);
    // Read-only boxes also take no focus, so keyboard navigation passes over the computed totals.
    auto box = [&](const char *objectName, bool readOnly = false) {
        auto *e = new QLineEdit(panel);
        e->setObjectName(QLatin1String(objectName));
        e->setLayoutDirection(Qt::LeftToRight);
        if (readOnly) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
        }
        return e;
    };
    auto label = [&](const QString &caption, int row, int col) { g->addWidget(new QLabel(caption, panel), row, col); };

    const VisitHeaderWidgets header = makeVisitHeader(panel);
    sh_p = header.visit;
    name = header.name;
    n_father = header.father;
    // m_visit tracks the number typed in sh_p and loads it through showVisit; pay, TAKHFIFClick,
    // ToolButton1Click and PickEvent get the visit to write to from it.
    m_visit = new ::LoadedVisit(sh_p, [this](const QString &typed) { return showVisit(typed); });
    label(QStringLiteral("پرونده دندانپزشكي"), 0, 0);
    g->addWidget(sh_p, 0, 1);
    g->addWidget(name, 0, 2);
    g->addWidget(n_father, 0, 3);
    Sh_row = box("Sh_row");
    label(QStringLiteral("رديف سرويس:"), 1, 0);
    g->addWidget(Sh_row, 1, 1);
    c_kind = box("c_kind");
    n_kind = box("n_kind");
    label(QStringLiteral("نوع پرداخت :"), 2, 0);
    g->addWidget(c_kind, 2, 1);
    g->addWidget(n_kind, 2, 2, 1, 2);
    edtAcount = box("edtAcount");
    edtAccountName = box("edtAccountName");
    label(QStringLiteral("واريز به حساب :"), 3, 0);
    g->addWidget(edtAcount, 3, 1);
    g->addWidget(edtAccountName, 3, 2, 1, 2);
    mab_naghd = box("mab_naghd");
    mab_bon = box("mab_bon");
    mab_ch = box("mab_ch");
    // Click focus only, so Tab does not land on the cheque box; leaving it opens the cheque window
    // (chequeLeft).
    mab_ch->setFocusPolicy(Qt::ClickFocus);
    barghast = box("barghast");
    sh_fish = box("sh_fish");
    for (QLineEdit *e : {mab_naghd, mab_bon, mab_ch, barghast}) digitsOnly(e);
    label(QStringLiteral("مبلغ نقد :"), 4, 0);
    g->addWidget(mab_naghd, 4, 1);
    label(QStringLiteral("بن :"), 4, 2);
    g->addWidget(mab_bon, 4, 3);
    label(QStringLiteral("چک :"), 5, 0);
    g->addWidget(mab_ch, 5, 1);
    label(QStringLiteral("برگشتي:"), 6, 0);
    g->addWidget(barghast, 6, 1);
    label(QStringLiteral("شماره فيش دريافتي"), 6, 2);
    g->addWidget(sh_fish, 6, 3);
    par_koli = box("par_koli", true);
    bedehi_kol = box("bedehi_kol", true);
    talab_kol = box("talab_kol", true);
    bar_kol = box("bar_kol", true);
    takhfif_kol = box("takhfif_kol", true);
    hazineh_kol = box("hazineh_kol", true);
    // hazineh_kol is still zeroed by forgetVisit and ComputeCaseTotals, but it is never shown.
    hazineh_kol->hide();
    label(QStringLiteral("كل پرداخت شده بيمار"), 7, 0);
    g->addWidget(par_koli, 7, 1);
    label(QStringLiteral("كل برگشتي"), 7, 2);
    g->addWidget(bar_kol, 7, 3);
    label(QStringLiteral("كل بدهي"), 8, 0);
    g->addWidget(bedehi_kol, 8, 1);
    label(QStringLiteral("كل طلب"), 8, 2);
    g->addWidget(talab_kol, 8, 3);
    label(QStringLiteral("كل تخفيف"), 9, 0);
    g->addWidget(takhfif_kol, 9, 1);

    QStatusBar *status = threePanelStatusBar(this, StatusBar1);
    auto *l = new QVBoxLayout(this);
    l->addWidget(ActionList1->toolbar());
    l->addWidget(panel, 1);
    l->addWidget(status);
    // The form is as wide as its toolbar: every button in view.
    const QMargins m = l->contentsMargins();
    setMinimumWidth(ActionList1->toolbar()->sizeHint().width() + m.left() + m.right());

    // The boxes' first values, set before the look-ups are wired: a form made at
    // start-up reads nothing from the database until it is shown.
    ResetPaymentFields();
    // The event picked with the amount and kind it filled in, the receipt paid back and
    // the cheque accepted were the last visit's.
    connect(m_visit, &::LoadedVisit::changed, this, [this] {
        // An event row other than "0" means PickEvent filled mab_naghd and c_kind, so only then
        // are those two rolled back; an amount typed by hand survives a change of visit.
        const bool picked = Sh_row->text().trimmed() != kZero && !Sh_row->text().trimmed().isEmpty();
        // Under m_syncing, receivedChanged ignores these zeros, so the received amount is
        // recomputed by hand just below.
        m_syncing = true;
        Sh_row->setText(kZero);
        sh_fish->setText(kZero);
        if (picked) mab_naghd->setText(kZero);
        m_syncing = false;
        if (picked) {
            recomputeReceived();
            c_kind->setText(QStringLiteral("1"));
        }
        chek().ClearResult();
    });
    fitToColumn(c_kind, QStringLiteral("d_pardakht"), QStringLiteral("c_kind"));
    fitToColumn(edtAcount, QStringLiteral("d_pardakht"), QStringLiteral("doc"));
    for (const auto &[box, column] : {std::pair{mab_naghd, "mab_naghd"}, {mab_bon, "mab_bon"}, {mab_ch, "mab_check"}, {barghast, "barghasht"}})
        fitToColumn(box, QStringLiteral("d_pardakht"), QLatin1String(column));
    // Enter moves on to the account; Down skips it (eventFilter).
    m_kind = new CodePair(c_kind, n_kind, {.table = QStringLiteral("d_kind_par"), .next = edtAcount});
    // The account's name is shown as typed; leaving an unknown code is allowed.
    new CodePair(edtAcount, edtAccountName, {.table = QStringLiteral("doctors"), .next = mab_naghd,
                                             .check = CodePair::NameCheck::None});
    // codeValue gives a code only for text that fits doctors.code; anything else clears the name
    // without a query, and an unknown or inactive doctor also shows an empty name.
    connect(edtAcount, &QLineEdit::textChanged, this, [this] {
        platform::guarded([this] {
            const std::optional<qint64> code =
                schema::codeValue(QStringLiteral("doctors"), QStringLiteral("code"), edtAcount->text());
            edtAccountName->setText(
                code ? db::scalar(mastdata().Dent, QStringLiteral("SELECT name FROM doctors WHERE code = :c AND active = 1"),
                                  {{QStringLiteral("c"), *code}})
                           .toString()
                     : QString());
        });
    });

    // Any edit of a received box also clears a typed refund (receivedChanged).
    for (QLineEdit *e : {mab_naghd, mab_bon, mab_ch})
        platform::onSignal(e, &QLineEdit::textChanged, this, [this, e] { receivedChanged(e); });
    // The cheque window is kept told of the cheque amount as it is typed.
    platform::onSignal(mab_ch, &QLineEdit::textChanged, this, [](const QString &t) { chek().ChequeAmountChanged(t); });
    platform::onSignal(barghast, &QLineEdit::textChanged, this, [this] { refundChanged(); });
    onLeave(mab_naghd, [this] { recomputeReceived(); });
    onLeave(mab_bon, [this] { recomputeReceived(); });
    onLeave(mab_ch, [this] { platform::guarded([this] { chequeLeft(); }); });
    // This matches refundChanged: a non-zero refund replaces any received amount.
    onLeave(barghast, [this] {
        if (barghast->text() != kZero && !barghast->text().isEmpty()) {
            RefundAmount = casebill::boxAmount(barghast->text());
            ReceivedAmount = 0;
        }
    });
    // A visit is loaded when the box is left, not on every keystroke.
    onLeave(sh_p, [this] {
        platform::guarded([this] {
            if (!sh_p->text().trimmed().isEmpty()) showVisit(sh_p->text());
        });
    });
    // Only a clear made by the user resets the form; clears made under m_syncing, such as in
    // nothingRead, are ignored.
    platform::onSignal(sh_p, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (!t.isEmpty() || m_syncing) return;
        ResetPaymentFields();
    });
    // These boxes get the arrow-key moves and the event pick handled in eventFilter.
    for (QWidget *w : {static_cast<QWidget *>(sh_p), static_cast<QWidget *>(Sh_row), static_cast<QWidget *>(c_kind),
                       static_cast<QWidget *>(edtAcount), static_cast<QWidget *>(mab_naghd),
                       static_cast<QWidget *>(mab_bon)})
        w->installEventFilter(this);
    new EnterToNextControl(this);
    applyMode();
}

// Esc does nothing, so the dialog ends only through But_closeClick or a cash-desk payment that
// produced a slip.
void Tpar_kol::reject() {}

// A failure in FormShow is handled by guarded, and the dialog is still shown.
int Tpar_kol::Show() {
    platform::guarded([this] { FormShow(); });
    return modal::exec(*this);
}

// cash other than 1 is direct mode: only F2 pay is visible, and CashMode is 0. cash equal to 1
// shows only F1 send, and CashMode is 1. The voucher and cheque boxes are enabled only when
// cash_bon and cash_check are 1.
void Tpar_kol::applyMode() {
    const bool direct = mastdata().cash != 1;
    ActionList1->setButtonVisible(QStringLiteral("but_par"), direct);
    ActionList1->setButtonVisible(QStringLiteral("but_cash"), !direct);
    CashMode = direct ? 0 : 1;
    mab_bon->setEnabled(mastdata().cash_bon == 1);
    mab_ch->setEnabled(mastdata().cash_check == 1);
}

// The mode is read again on every show. ResetPaymentFields leaves sh_p as it is, so a number a
// caller wrote before Show is loaded here.
void Tpar_kol::FormShow() {
    applyMode();
    ResetPaymentFields();
    try {
        showDateUserTime(StatusBar1, mastdata().ServerDate());
        m_kind->lookupName();
        bool number = false;
        // Parsed only to test that it is a number. For example, "12a" or an empty box skips the
        // load and puts focus on sh_p.
        sh_p->text().trimmed().toLongLong(&number);
        if (number && showVisit(sh_p->text())) {
            mab_naghd->setFocus();
        } else {
            sh_p->setFocus();
        }
    } catch (...) {
        nothingRead();
        throw;
    }
}

// A visit that is not found keeps the typed number but drops the patient and totals; a thrown
// error also clears the number (nothingRead) and is then passed on.
bool Tpar_kol::showVisit(const QString &visit) {
    try {
        if (LoadPatient(visit)) {
            ComputeCaseTotals(visit);
            return true;
        }
    } catch (...) {
        nothingRead();
        throw;
    }
    forgetVisit();
    return false;
}

// Nothing could be read: no visit is shown, nothing is recorded against one.
void Tpar_kol::nothingRead() {
    forgetVisit();
    m_syncing = true;
    sh_p->clear();
    m_syncing = false;
}

// With LoadedVisit at 0 and m_visit forgotten, no later write can go to the previous visit. The
// totals show "0" rather than empty.
void Tpar_kol::forgetVisit() {
    LoadedVisit = 0;
    m_visit->forget();
    FileNo = 0;
    VisitInsurer = 0;
    name->clear();
    n_father->clear();
    for (QLineEdit *e : {par_koli, bedehi_kol, talab_kol, bar_kol, takhfif_kol, hazineh_kol}) e->setText(kZero);
}

// LoadedVisit is cleared first, so a failed lookup leaves no visit behind.
bool Tpar_kol::LoadPatient(const QString &visit) {
    LoadedVisit = 0;
    const auto visitRow = loadVisitHeader(visit, sh_p);
    if (!visitRow) return false;
    const bool finished = visitRow->finished();
    // For an open visit, sh_p is rewritten with the row's visit number under m_syncing, so the
    // sh_p clear handler does not reset the form.
    if (!finished) {
        m_syncing = true;
        sh_p->setText(visitRow->visitNo());
        m_syncing = false;
    } else {
        ActionList1->setButtonsEnabled({QStringLiteral("But_search"), QStringLiteral("But_close")}, true);
    }
    // A finished visit disables send and cancel while keeping search and close enabled.
    ActionList1->setButtonsEnabled({QStringLiteral("but_cash"), QStringLiteral("but_enseraf")}, !finished);
    FileNo = visitRow->row.value(QStringLiteral("pid")).toLongLong();
    name->setText(visitRow->patientName());
    n_father->setText(visitRow->father());
    VisitInsurer = visitRow->row.value(QStringLiteral("ins_code")).toLongLong();
    LoadedVisit = visitRow->rid;
    // From here on, m_visit gives this rid to the writing buttons.
    m_visit->loaded(LoadedVisit);
    return true;
}

// A visit text that is not a number parses to 0.
void Tpar_kol::ComputeCaseTotals(const QString &visit) {
    const casebill::Totals t = casebill::computeTotals(mastdata().Dent, visit.trimmed().toLongLong());
    par_koli->setText(QString::number(t.paidNet()));
    bar_kol->setText(QString::number(t.refunded));
    takhfif_kol->setText(QString::number(t.discount));
    bedehi_kol->setText(QString::number(t.debt()));
    talab_kol->setText(QString::number(t.credit()));
    hazineh_kol->setText(kZero);
}

// Runs under m_syncing so neither the amount handlers nor the sh_p handler react. sh_p itself is
// left untouched.
void Tpar_kol::ResetPaymentFields() {
    m_syncing = true;
    for (QLineEdit *e : {mab_naghd, mab_bon, mab_ch, barghast, sh_fish}) e->setText(kZero);
    forgetVisit();  // names and totals
    ReceivedAmount = 0;
    RefundAmount = 0;
    Sh_row->setText(kZero);
    m_syncing = false;
    c_kind->setText(QStringLiteral("1"));
}

// ---------------------------------------------------------------------------
// Amounts: a received amount and a refund exclude each other.

void Tpar_kol::recomputeReceived() { ReceivedAmount = casebill::receivedOf(mab_naghd->text(), mab_bon->text(), mab_ch->text()); }

// An emptied box is set back to "0". Any other text, "0" included, drops the refund. For example,
// typing 5000 in mab_naghd while barghast shows 2000 sets barghast to 0 and RefundAmount to 0,
// then recomputes ReceivedAmount.
void Tpar_kol::receivedChanged(QLineEdit *box) {
    if (m_syncing) return;
    m_syncing = true;
    if (box->text().isEmpty()) {
        box->setText(kZero);
    } else {
        barghast->setText(kZero);
        RefundAmount = 0;
    }
    m_syncing = false;
    recomputeReceived();
}

// An empty, blank or "0" refund sets RefundAmount to 0. Any other refund becomes RefundAmount
// (none if boxAmount does not take the number) and zeroes the three received boxes under
// m_syncing, so receivedChanged does not clear the refund back.
void Tpar_kol::refundChanged() {
    if (m_syncing) return;
    m_syncing = true;
    const QString t = barghast->text();
    if (t.trimmed().isEmpty() || t == kZero) {
        if (t != kZero) barghast->setText(kZero);
        RefundAmount = 0;
    } else {
        RefundAmount = casebill::boxAmount(t);
        for (QLineEdit *e : {mab_naghd, mab_bon, mab_ch}) e->setText(kZero);
        ReceivedAmount = 0;
    }
    m_syncing = false;
}

// The cheque window opens only when the cheque box is left with text in it.
void Tpar_kol::chequeLeft() {
    if (mab_ch->text().isEmpty()) return;
    recomputeReceived();
    chek().ShowFor(mab_ch);
}

// ---------------------------------------------------------------------------
// Paying and sending to the cash desk.

void Tpar_kol::but_parClick() { pay(false); }
void Tpar_kol::but_cashClick() { pay(true); }

// An empty or unknown object name leaves focus where it is.
void Tpar_kol::focusControl(const QString &objectName) {
    if (objectName.isEmpty()) return;
    if (auto *w = findChild<QWidget *>(objectName)) w->setFocus();
}

void Tpar_kol::pay(bool cashDesk) {
    const bool direct = DirectPayment.active;
    // When the treatment record drives pay, the form may not have been shown, so the button
    // visibility is set here first.
    if (direct) applyMode();  // the form may not have been shown yet
    // A press for the hidden button, by shortcut or by a direct call in the wrong mode, records
    // nothing.
    if (!ActionList1->buttonVisible(cashDesk ? QStringLiteral("but_cash") : QStringLiteral("but_par"))) return;
    Tmastdata &m = mastdata();
    recomputeReceived();
    // Any refund text other than "0" wins over the received boxes.
    if (barghast->text() != kZero) {
        RefundAmount = casebill::boxAmount(barghast->text());
        ReceivedAmount = 0;
    }
    auto notEnough = [&] {
        if (!(cashDesk && direct)) errore().Show(kNotEnough);
        sh_p->setFocus();
    };
    // Both amounts at 0, or no visit number, stop here; an error is shown except in a direct
    // cash-desk run. An amount that is none, from an unreadable number, is not 0 and passes on,
    // and the recording refuses it.
    if ((ReceivedAmount == 0 && RefundAmount == 0) || sh_p->text().trimmed().isEmpty()) return notEnough();
    // A payment is recorded only for the visit loaded and shown: a number typed
    // since is loaded and shown first, and nothing is recorded on this press. The
    // treatment record's own payment is for the visit it hands over.
    if (direct) {
        // In direct mode a number typed but not yet loaded is loaded here; if it fails to load,
        // nothing is recorded.
        if (!m_visit->typedIsLoaded() && !showVisit(sh_p->text())) return;
    } else if (!m_visit->forWriting()) {
        return;
    }
    // The debt and credit stored with the payment are the visit's as they stand now.
    ComputeCaseTotals(QString::number(LoadedVisit));
    // A file number is required only for paying here, not for a slip.
    if (!cashDesk && FileNo == 0) return notEnough();
    // Confirmation is asked only when paying here, when receipts are not printed, and outside a
    // treatment-record run; any answer other than 1 cancels.
    if (!cashDesk && m.cash_fish != 1 && !direct && warning().Ask(kSure, true) != 1) return;
    CashMode = cashDesk ? 1 : 0;

    casebill::Entry e;
    e.rid2 = LoadedVisit;
    e.fileNo = FileNo;
    e.visitInsurer = VisitInsurer;
    e.opr = m.OprCode;
    e.cashDesk = cashDesk;
    e.cash = mab_naghd->text();
    e.voucher = mab_bon->text();
    e.cheque = mab_ch->text();
    e.refund = barghast->text();
    e.refundReceipt = sh_fish->text();
    e.eventRow = Sh_row->text();
    e.account = edtAcount->text();
    e.kind = c_kind->text();
    e.chequeResult = chek().result();
    // The debt and credit the bill computed and shows (not typed).
    e.debtBefore = numbers::wholeNumber(bedehi_kol->text()).value_or(0);
    e.creditBefore = numbers::wholeNumber(talab_kol->text()).value_or(0);
    if (direct)
        e.direct = casebill::DirectPayment{DirectPayment.ServiceCode, DirectPayment.SavedDoctorCode,
                                           DirectPayment.SavedEventRow, DirectPayment.InsurerCode};
    // The slip fields are reset on every payment.
    SlipService = casebill::kServiceOnAccount;
    SlipDoctor = 0;

    casebill::Outcome o;
    // A code that names no row is refused at its box, the entry kept as typed.
    QString refused;
    // savedWithKnownCodes fills refused with the table.column of a code that names no row; the
    // treatment record is then told of the refusal through settled(false).
    if (!savedWithKnownCodes(this, [&] { o = casebill::record(m.Dent, e, ToShamsiDate8(m.ServerDate()), m.ServerTime()); },
                             &refused)) {
        if (direct && DirectPayment.settled) DirectPayment.settled(false);
        // The bank is the cheque's, typed in its own window: the cheque is given back
        // to be written again, from the cheque amount, whose leaving opens it.
        if (refused.compare(QStringLiteral("d_pardakht.bank"), Qt::CaseInsensitive) == 0) {
            chek().ClearResult();
            mab_ch->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    // The treatment record learns the outcome before any message or receipt.
    if (direct && DirectPayment.settled) DirectPayment.settled(o.ok());
    // A refusal can zero the box it names, shows its message in the box it asks for, and moves
    // focus to the control it names.
    if (o.refused) {
        const casebill::Refusal &r = *o.refused;
        if (!r.zeroField.isEmpty())
            if (auto *w = findChild<QLineEdit *>(r.zeroField)) w->setText(kZero);
        if (r.box == casebill::Refusal::Box::Terrore) errore().Show(r.message);
        else if (r.box == casebill::Refusal::Box::MessageBox)
            platform::messageBox(r.message, casebill::kErrorCaption, QMessageBox::Critical);
        focusControl(r.focus);
        return;
    }
    // Used by PrintReceipt for the number on the receipt.
    ReceiptNo = o.recorded.receiptNo;
    chek().ClearResult();  // the cheque went with this payment
    if (direct && cashDesk && o.recorded.slipNo) VisitInsurer = DirectPayment.InsurerCode;
    // A receipt that fails to print leaves the payment recorded; only a warning with its number is
    // shown.
    if (m.cash_fish == 1 && !PrintReceipt())
        platform::messageBox(print::isolateNumbers(QStringLiteral("رسيد شماره %1 ثبت شد ولي چاپ نشد").arg(ReceiptNo)),
                             casebill::kErrorCaption, QMessageBox::Warning);
    // Sending to the cash desk closes the dialog only when a slip number came back; sh_p is
    // cleared so the next Show starts empty.
    if (cashDesk) {
        if (o.recorded.slipNo) {
            sh_p->clear();
            QDialog::done(QDialog::Accepted);
        }
        return;
    }
    // After paying here the same visit is reloaded on cleared fields, so the totals include this
    // payment.
    const QString visit = sh_p->text();
    ResetPaymentFields();
    showVisit(visit);
}

// The template is read from fish.fr3 in the current directory; a template error shows a box and
// returns false. A preview counts as printed. Amounts that are none print as 0, and in a
// treatment-record run the patient's name comes from DirectPayment.
bool Tpar_kol::PrintReceipt() {
    Tmastdata &m = mastdata();
    receipt::Template t;
    try {
        t = receipt::readTemplate(QDir::current().filePath(QStringLiteral("fish.fr3")));
    } catch (const receipt::TemplateError &e) {
        platform::errorBox(QString::fromUtf8(e.what()));
        return false;
    }
    receipt::ReceiptData r;
    r.clinic = m.n_clinic;
    r.receiptNo = ReceiptNo;
    r.date = m.ServerDate();
    r.time = m.ServerTime();
    r.patient = DirectPayment.active ? DirectPayment.patientName : name->text();
    r.visit = sh_p->text();
    r.received = ReceivedAmount.value_or(0);
    r.refund = RefundAmount.value_or(0);
    r.operatorName = m.OprName;
    LastReceipt = receipt::render(t, receipt::receiptVariables(r));
    if (m.cash_PreviewFish == 1) {
        printing::preview(LastReceipt, this);
        return true;
    }
    return printing::printDirect(LastReceipt, this);
}

// ---------------------------------------------------------------------------
// Other buttons.

void Tpar_kol::TAKHFIFClick() {
    // The discount dialog needs a loaded visit; afterwards the totals are recomputed so the new
    // discount shows.
    if (sh_p->text().trimmed().isEmpty()) {
        errore().Show(kNoVisit);
        sh_p->setFocus();
        return;
    }
    const auto visit = m_visit->forWriting();
    if (!visit) return;
    takhfif_par().Edit2->setText(QString::number(*visit));
    takhfif_par().Show();
    ComputeCaseTotals(QString::number(*visit));
}

void Tpar_kol::But_searchClick() {
    // Checked so that the F6 shortcut also does nothing while the button is disabled.
    if (!ActionList1->button(QStringLiteral("But_search"))->isEnabled()) return;
    TSearch_bimar &s = Search_bimar();
    s.Radio_all->setChecked(true);
    s.Show();
    // A chosen patient (SelPid above 0) loads the visit in SelRid, written under m_syncing so the
    // clear handler stays quiet.
    if (FmDefination().SelPid > 0) {
        m_syncing = true;
        sh_p->setText(QString::number(FmDefination().SelRid));
        m_syncing = false;
        showVisit(sh_p->text());
    }
}

// The form is cleared to start again; the dialog stays open.
void Tpar_kol::but_enserafClick() {
    sh_p->clear();
    ResetPaymentFields();
    sh_p->setFocus();
}

// sh_p is cleared so the next Show does not reload this visit.
void Tpar_kol::But_closeClick() {
    sh_p->clear();
    QDialog::done(QDialog::Rejected);
}

void Tpar_kol::ToolButton1Click() {
    if (sh_p->text().trimmed().isEmpty()) return;
    const auto visit = m_visit->forWriting();
    if (!visit) return;
    // The list is opened in the current mode, cash equal to 1, for the loaded visit and its file.
    par_bimars().ShowPayments(mastdata().cash == 1, *visit, FileNo);
}

// Lists the visit's unpaid events in ADOQuery1. Any result other than 1 from ShowCharges, or a
// null row, changes nothing. A picked row puts its debt, in whole rials, into the cash box and
// sets c_kind to "3"; the visit-change handler undoes both.
void Tpar_kol::PickEvent() {
    const auto visit = m_visit->forWriting();
    if (!visit) return;
    Tmastdata &m = mastdata();
    m.OpenQuery1(casebill::unpaidEventsSql(), {{QStringLiteral("rid"), *visit}});
    if (search_s().ShowCharges() != 1) return;
    const QVariant row = m.ADOQuery1->field(QStringLiteral("row"));
    if (row.isNull() || !row.isValid()) return;
    Sh_row->setText(row.toString());
    mab_naghd->setText(QString::number(numbers::wholeRials(m.ADOQuery1->field(QStringLiteral("bedehi")))));
    c_kind->setText(QStringLiteral("3"));
}

// Only key presses are handled here. A handled key returns true so the box does not also act on
// it; all other keys go to QDialog.
bool Tpar_kol::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    auto go = [](QWidget *w) {
        w->setFocus();
        return true;
    };
    if (watched == sh_p) {
        if (key == Qt::Key_Left) return go(Sh_row);
        if (key == Qt::Key_Down) return go(c_kind);
    } else if (watched == Sh_row) {
        if (key == Qt::Key_Right) return go(sh_p);
        if (key == Qt::Key_Down) return go(c_kind);
        // Page Down or Insert in the event-row box opens the event pick instead of being typed.
        if (key == Qt::Key_PageDown || key == Qt::Key_Insert) {
            platform::guarded([this] { PickEvent(); });
            return true;
        }
    } else if (watched == c_kind && key == Qt::Key_Down) {
        return go(mab_naghd);
    } else if (watched == mab_naghd && key == Qt::Key_Up) {
        return go(c_kind);
    } else if (watched == mab_bon && key == Qt::Key_Down) {
        return go(mab_ch);
    }
    return QDialog::eventFilter(watched, event);
}

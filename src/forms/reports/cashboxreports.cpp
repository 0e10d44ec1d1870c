/*
 * Provides a base form for the cash desk's reports and two forms built on it. The base lays out
 * the person, date and time boxes and the preview tick, plus a button row that subclasses extend.
 * Its FormShow resets the dates to the server date and the times to kNoTime. boxes() gathers the
 * four boxes, and output() paginates a layout over the rows into LastPrint, then previews or
 * prints it. Tr_opr reports services for all operators. Tr_karaneh reports per doctor, where a
 * blank code means every doctor, and prints doctor statements on one of two layouts.
 */
#include "forms/reports/cashboxreports.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"

#include "core/shell/mastdata.h"
#include "forms/print/printpreview.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/codepair.h"
#include "forms/shell/escape.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/navigation.h"
#include "forms/shell/platformbox.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {
// Shown in the name box whenever the doctor code is blank, both on showing the form and while
// editing.
const QString kAllDoctors = QStringLiteral("همه پزشكان");
}

CashBoxReportForm::CashBoxReportForm(const QString &objectName, const QString &caption, const QString &header)
    : ReportForm(objectName, caption) {
    // Esc closes the form through the same handler as BitBtn2.
    escape::onEscape(this, [this] { BitBtn2Click(); });
    auto *top = new QVBoxLayout(this);
    top->addWidget(headerLabel(QStringLiteral("Panel1"), header, true));

    user_c = new QLineEdit(this);
    user_c->setObjectName(QStringLiteral("user_c"));
    user_n = nameBox(QStringLiteral("user_n"));
    MaskEdit1 = dateBox(QStringLiteral("MaskEdit1"), ReportDateCheck::ValidOnly, true);
    MaskEdit2 = dateBox(QStringLiteral("MaskEdit2"), ReportDateCheck::ValidOnly, false);
    time1 = timeBox(QStringLiteral("time1"));
    time2 = timeBox(QStringLiteral("time2"));
    ch_preview = new QCheckBox(QStringLiteral("پيش نمايش چاپ"), this);
    ch_preview->setObjectName(QStringLiteral("ch_preview"));

    auto *grid = new QGridLayout;
    auto label = [this](const char *text) { return new QLabel(QString::fromUtf8(text), this); };
    // The label depends on the object name passed in. Tr_opr gets the operator label; every other
    // form gets the doctors' label.
    grid->addWidget(label(objectName == QLatin1String("Tr_opr") ? "اپراتور" : "پزشکان :"), 0, 0);
    grid->addWidget(user_c, 0, 1);
    grid->addWidget(user_n, 0, 2, 1, 3);
    grid->addWidget(label("از تاريخ:"), 1, 0);
    grid->addWidget(MaskEdit1, 1, 1);
    grid->addWidget(label("لغايت تاريخ:"), 1, 2);
    grid->addWidget(MaskEdit2, 1, 3);
    grid->addWidget(label("از ساعت:"), 2, 0);
    grid->addWidget(time1, 2, 1);
    grid->addWidget(label("تا ساعت:"), 2, 2);
    grid->addWidget(time2, 2, 3);
    grid->addWidget(ch_preview, 3, 1, 1, 3);
    top->addLayout(grid);

    BitBtn1 = new QPushButton(QStringLiteral("گزارش"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("انصراف Esc"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton *b : {BitBtn1, BitBtn2}) b->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { platform::guarded([this] { BitBtn1Click(); }); });
    platform::onSignal(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    // Kept as a member so Tr_karaneh can insert its own buttons between BitBtn1 and BitBtn2.
    m_buttons = new QHBoxLayout;
    m_buttons->addWidget(BitBtn1);
    m_buttons->addWidget(BitBtn2);
    top->addLayout(m_buttons);

    // Enter in any box moves on in tab order; on a button it presses it.
    new EnterToNextControl(this, true);
    setTabOrder(user_c, MaskEdit1);
    setTabOrder(MaskEdit1, MaskEdit2);
    setTabOrder(MaskEdit2, time1);
    setTabOrder(time1, time2);
    setTabOrder(time2, ch_preview);
    setTabOrder(ch_preview, BitBtn1);
}

void CashBoxReportForm::FormShow() {
    ReportForm::FormShow();
    // Both date boxes take the server date without its first two characters. Both times start at
    // kNoTime, which means no time bound.
    const QString today = mastdata().ServerDate().mid(2);
    MaskEdit1->setText(today);
    MaskEdit2->setText(today);
    time1->setText(cashbox::kNoTime);
    time2->setText(cashbox::kNoTime);
}

cashbox::Boxes CashBoxReportForm::boxes() const {
    return {MaskEdit1->text(), MaskEdit2->text(), time1->text(), time2->text()};
}

// LastPrint is replaced on every call, stamped with the server date and time. The preview tick
// decides between the preview window and direct printing.
void CashBoxReportForm::output(const print::Layout &layout, const print::RowSource &rows) {
    Tmastdata &m = mastdata();
    LastPrint = print::paginate(layout, rows, {m.ServerDate(), m.ServerTime()});
    if (ch_preview->isChecked()) printing::preview(LastPrint, this);
    else printing::printDirect(LastPrint, this);
}

// --- services -----------------------------------------------------------------

Tr_opr::Tr_opr()
    : CashBoxReportForm(QStringLiteral("Tr_opr"), QStringLiteral("کارکرد سرويسهاي صندوق"),
                        QStringLiteral("كاركرد سرويسهاي صندوق")),
      Trep_ser_QRep1(cashbox::servicesLayout()) {
    // The person boxes stay disabled because this report covers every operator; FormShow writes
    // the fixed "all operators" text into them.
    user_c->setEnabled(false);
    user_n->setEnabled(false);
    MAINFORM().setRoute(QStringLiteral("Tr_opr"), [] { return &r_opr(); });
}

void Tr_opr::FormShow() {
    const bool preview = ch_preview->isChecked();  // kept from one showing to the next
    CashBoxReportForm::FormShow();
    ch_preview->setChecked(preview);
    user_n->setText(QStringLiteral("کليه اپراتور ها"));
    MaskEdit1->setFocus(Qt::OtherFocusReason);
}

// Loads the service lines for the boxes, builds the head from the boxes' title, the server date,
// the clinic and the operator name, then prints.
void Tr_opr::BitBtn1Click() {
    Tmastdata &m = mastdata();
    const cashbox::Boxes b = boxes();
    const print::MapRows rows = cashbox::serviceLines(m.Dent, b);
    cashbox::fillServiceHead(Trep_ser_QRep1, {cashbox::servicesTitle(b), m.ServerDate(), m.n_clinic, m.OprName});
    output(Trep_ser_QRep1, rows);
}

// --- doctors ------------------------------------------------------------------

Tr_karaneh::Tr_karaneh()
    : CashBoxReportForm(QStringLiteral("Tr_karaneh"), QStringLiteral("کارکرد پزشک صندوق"),
                        QStringLiteral("كاركرد پزشكان صندوق")),
      Trep_karaneh_QRep1(cashbox::doctorServicesLayout()),
      QRep_doc_cash(cashbox::allDoctorsLayout()),
      QRep_doc_mah(cashbox::oneDoctorLayout()) {
    // Codes may contain non-digits, since digitsOnly is off, and the name is checked against all
    // rows of doctors.
    doctorPair = new CodePair(user_c, user_n,
                              {.table = QStringLiteral("doctors"),
                               .listSql = QStringLiteral("select code, name from doctors"),
                               .next = MaskEdit1,
                               .check = CodePair::NameCheck::AllRows,
                               .digitsOnly = false});
    // An empty code box stands for every doctor.
    platform::onSignal(user_c, &QLineEdit::textChanged, this, [this] {
        if (user_c->text().trimmed().isEmpty()) user_n->setText(kAllDoctors);
    });
    onLeave(user_c, [this] {
        if (user_c->text().trimmed().isEmpty()) user_n->setText(kAllDoctors);
    });

    B_doctors = new QPushButton(QStringLiteral("کليه پزشکان"), this);
    B_doctors->setObjectName(QStringLiteral("B_doctors"));
    BitBtn4 = new QPushButton(QStringLiteral("کارکرد پزشک بين 2 تاريخ"), this);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    // Each button goes in at index 1, right after BitBtn1, so BitBtn4, inserted second, lands
    // before B_doctors. The row reads BitBtn1, BitBtn4, B_doctors, BitBtn2.
    for (QPushButton *b : {B_doctors, BitBtn4}) {
        b->setAutoDefault(false);
        m_buttons->insertWidget(1, b);
    }
    connect(B_doctors, &QPushButton::clicked, this, [this] { platform::guarded([this] { B_doctorsClick(); }); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { platform::guarded([this] { BitBtn4Click(); }); });
    setTabOrder(user_c, MaskEdit1);
    MAINFORM().setRoute(QStringLiteral("Tr_karaneh"), [] { return &r_karaneh(); });
}

void Tr_karaneh::FormShow() {
    CashBoxReportForm::FormShow();
    user_c->clear();
    user_n->setText(kAllDoctors);
    // This form always starts with preview ticked, unlike Tr_opr, which keeps the user's last
    // choice.
    ch_preview->setChecked(true);
    user_c->setFocus(Qt::OtherFocusReason);
}

// A blank trimmed code means all doctors, and then the title gets no doctor name. The discounts
// for the period are filled in before the head, using the same code.
void Tr_karaneh::BitBtn1Click() {
    Tmastdata &m = mastdata();
    const cashbox::Boxes b = boxes();
    const QString code = user_c->text().trimmed();
    const print::MapRows rows = cashbox::doctorServiceLines(m.Dent, b, code);
    cashbox::fillDiscount(Trep_karaneh_QRep1, rows, cashbox::periodDiscounts(m.Dent, b, code));
    cashbox::fillServiceHead(Trep_karaneh_QRep1, {cashbox::doctorsTitle(b, code.isEmpty() ? QString() : user_n->text()),
                                                  m.ServerDate(), m.n_clinic, m.OprName});
    output(Trep_karaneh_QRep1, rows);
}

void Tr_karaneh::B_doctorsClick() { statement(false); }

// A one-doctor statement is only made when a code is typed. With a blank code this gives the
// all-doctors statement, the same as B_doctors.
void Tr_karaneh::BitBtn4Click() { statement(!user_c->text().trimmed().isEmpty()); }

// Picks the one-doctor or all-doctors layout and sets the from, to and print-date labels on it.
// The one-doctor layout also gets a month sentence, built from the start date and the doctor's
// name, plus the request line; the other gets the clinic name. Labels stay on the layout members
// between calls.
void Tr_karaneh::statement(bool oneDoctor) {
    Tmastdata &m = mastdata();
    const cashbox::Boxes b = boxes();
    const print::MapRows rows = cashbox::doctorStatement(m.Dent, b, oneDoctor ? user_c->text() : QString());
    print::Layout &l = oneDoctor ? QRep_doc_mah : QRep_doc_cash;
    l.setLabel(reports::kLabelFrom, b.startDate);
    l.setLabel(reports::kLabelTo, b.endDate);
    l.setLabel(reports::kLabelDate, m.ServerDate());
    if (oneDoctor) {
        l.setLabel(QStringLiteral("sentence"), cashbox::monthSentence(b.startDate, user_n->text()));
        l.setLabel(QStringLiteral("request"), cashbox::kRequestLine);
    } else {
        l.setLabel(QStringLiteral("hospital"), m.n_clinic);
    }
    output(l, rows);
}

// Single instances from oneForm; the constructors register their routes.
Tr_opr &r_opr() { return oneForm<Tr_opr>(); }

Tr_karaneh &r_karaneh() { return oneForm<Tr_karaneh>(); }

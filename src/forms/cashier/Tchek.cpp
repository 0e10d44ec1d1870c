/*
 * Collects a cheque's particulars in a modal dialog and keeps the accepted ones in the public
 * result fields until ClearResult or a cancel empties them. A paying screen calls ShowFor when
 * leaving its cheque box; Show clears the boxes, puts the server date in date and runs the dialog.
 * AcceptClick checks the boxes with cheques::checkCheque and copies them into the result.
 * CancelClick, also reached by Esc through reject, empties the result but keeps the amount typed
 * in mab_chek. Holds and ChequeAmountChanged tie the result to one amount, so a changed box lets
 * the cheque go.
 */
#include "forms/cashier/Tchek.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"

#include "core/cashier/cheques.h"
#include "core/shell/mastdata.h"
#include "forms/shell/checkfailure.h"
#include "forms/shell/columnfit.h"
#include "forms/shell/digits.h"
#include "forms/shell/escape.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/codepair.h"
#include "forms/shell/exitchecks.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/modal.h"
#include "forms/shell/navigation.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

// Each call returns the form held by oneForm<Tchek>.
Tchek &chek() { return oneForm<Tchek>(); }

Tchek::Tchek(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tchek"));
    setWindowTitle(QStringLiteral("چک"));
    setLayoutDirection(Qt::RightToLeft);
    auto *g = new QGridLayout(this);
    int row = 0;
    auto box = [&](const char *name, const QString &caption) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        g->addWidget(new QLabel(caption, this), row, 0);
        // row++ after placing the box, so each call takes the next grid row.
        g->addWidget(e, row++, 1, 1, 2);
        return e;
    };
    sereial = box("sereial", QStringLiteral("شماره سريال چک :"));
    date = new MaskEdit(MaskEdit::ShamsiDate10, QStringLiteral("date"), this);
    g->addWidget(new QLabel(QStringLiteral("تاريخ :"), this), row, 0);
    g->addWidget(date, row++, 1, 1, 2);
    sh_hesab = box("sh_hesab", QStringLiteral("شماره حساب :"));
    mab_chek = box("mab_chek", QStringLiteral("مبلغ :"));
    mab_chek->setText(QStringLiteral("0"));
    acceptDigitsOnly(mab_chek);
    c_bank = new QLineEdit(this);
    c_bank->setObjectName(QStringLiteral("c_bank"));
    n_bank = new QLineEdit(this);
    n_bank->setObjectName(QStringLiteral("n_bank"));
    g->addWidget(new QLabel(QStringLiteral("بانک:"), this), row, 0);
    // The bank code and its name share one row, the code in column 1 and the name in column 2.
    g->addWidget(c_bank, row, 1);
    g->addWidget(n_bank, row++, 2);
    shobeh = box("shobeh", QStringLiteral("شعبه:"));
    vajh = box("vajh", QStringLiteral("دروجه:"));
    hesab = box("hesab", QStringLiteral("صاحب حساب :"));
    BitBtn1 = new QPushButton(QStringLiteral("تاييد"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("انصراف"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    g->addWidget(BitBtn1, row, 1);
    g->addWidget(BitBtn2, row, 2);
    // Each box takes no more than the payment row's column it is written to.
    fitToColumn(sereial, "d_pardakht", "checkno");
    fitToColumn(sh_hesab, "d_pardakht", "sh_hesab");
    fitToColumn(shobeh, "d_pardakht", "shobeh");
    fitToColumn(vajh, "d_pardakht", "vajh");
    fitToColumn(hesab, "d_pardakht", "saheb_hesab");
    fitToColumn(c_bank, "d_pardakht", "bank");
    // The code box is paired with the name box over the bank table, with shobeh given as the next
    // control.
    new CodePair(c_bank, n_bank, {.table = QStringLiteral("bank"), .next = shobeh});
    saveButton(BitBtn1, this, [this] { AcceptClick(); });
    platform::onSignal(BitBtn2, &QPushButton::clicked, this, [this] { CancelClick(); });
    escape::letClose(this);  // Esc cancels, as "انصراف" does (reject runs CancelClick)
    new EnterToNextControl(this, true);
}

void Tchek::clearFields() {
    // mab_chek and date are left alone: the caller's amount must reach the dialog, and Show sets
    // the date itself.
    for (QLineEdit *e : {sereial, sh_hesab, c_bank, shobeh, hesab, vajh}) e->clear();
}

int Tchek::Show() {
    clearFields();
    date->setText(mastdata().ServerDate());
    sereial->setFocus();
    // Returns modal::exec's result once accept or reject has ended the dialog.
    return modal::exec(*this);
}

void Tchek::ShowFor(QLineEdit *chequeBox) {
    const QString amount = chequeBox->text().trimmed();
    // Example: a box of "" or "0" returns at once; a box of "500000" with a cheque already
    // accepted for "500000" returns too, so leaving the box again does not reopen the dialog.
    if (amount.isEmpty() || amount == QLatin1String("0") || Holds(amount)) return;
    mab_chek->setText(amount);
    Show();
    // Serial is set only by AcceptClick and a cancel clears it, so a cancelled dialog never writes
    // back. Example: box "500000", the amount edited to "450000" and accepted; the box becomes
    // "450000", and ChequeAmountChanged with that text keeps the cheque because Holds matches.
    if (!Serial.isEmpty() && AcceptedAmount != amount) chequeBox->setText(AcceptedAmount);
}

// Only the argument is trimmed; AcceptedAmount is compared as it was stored.
bool Tchek::Holds(const QString &amount) const { return !Serial.isEmpty() && AcceptedAmount == amount.trimmed(); }

void Tchek::ChequeAmountChanged(const QString &amount) {
    // Any text other than the accepted amount drops the whole result.
    if (!Holds(amount)) ClearResult();
}

void Tchek::ClearResult() {
    AcceptedAmount.clear();
    Serial.clear();
    DueDate = kEmptyShamsiDate10;
    AccountNo.clear();
    Amount.clear();
    BankCode.clear();
    Branch.clear();
    Payee.clear();
    Holder.clear();
    // mab_chek returns to "0", so the next dialog starts from no amount unless the caller writes
    // one.
    mab_chek->setText(QStringLiteral("0"));
}

casebill::Cheque Tchek::result() const { return {Serial, DueDate, AccountNo, Amount, BankCode, Branch, Payee, Holder}; }

void Tchek::AcceptClick() {
    // An empty amount becomes "0" before the check, so checkCheque always gets text for the
    // amount.
    if (mab_chek->text().isEmpty()) mab_chek->setText(QStringLiteral("0"));
    const cheques::ChequeTexts t{sereial->text(), date->text(), sh_hesab->text(), mab_chek->text(),
                                 c_bank->text(),  shobeh->text(), vajh->text(),  hesab->text()};
    // When refusedBy returns true, nothing is stored and the dialog stays open for correction.
    if (refusedBy(this, cheques::checkCheque(t))) return;
    AcceptedAmount = t.amount;
    Serial = t.serial;
    // The ten-character date from the ShamsiDate10 box is stored as its last eight characters, the
    // first two dropped.
    DueDate = t.dueDate.mid(2);
    AccountNo = t.accountNo;
    Amount = t.amount;
    BankCode = t.bankCode;
    Branch = t.branch;
    Payee = t.payee;
    Holder = t.holder;
    accept();
}

void Tchek::CancelClick() {
    // ClearResult resets mab_chek to "0"; saving and restoring the text keeps what was typed for
    // the next Show.
    const QString amount = mab_chek->text();
    ClearResult();
    mab_chek->setText(amount);
    clearFields();
    // The base QDialog::reject is called explicitly, because this class's reject calls CancelClick
    // and would recurse.
    QDialog::reject();
}

void Tchek::reject() { CancelClick(); }

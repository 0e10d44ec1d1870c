#pragma once
// The cheque dialog: the particulars of a cheque that pays part of a payment. The
// caller writes its cheque amount into mab_chek, shows the dialog and reads the
// accepted result; a cancelled dialog leaves the result empty.
//
// A cheque belongs to one recording: the paying screen hands every change of its
// cheque box to ChequeAmountChanged (a cheque is held only while the box shows its
// amount) and calls ClearResult once the payment is recorded.

#include "core/cashier/casebill.h"

#include <QDialog>

class MaskEdit;
class QLineEdit;
class QPushButton;

class Tchek : public QDialog {
    Q_OBJECT
public:
    explicit Tchek(QWidget *parent = nullptr);

    QLineEdit *sereial, *sh_hesab, *mab_chek, *c_bank, *n_bank, *shobeh, *vajh, *hesab;
    MaskEdit *date;
    QPushButton *BitBtn1;  // "تاييد"
    QPushButton *BitBtn2;  // "انصراف"

    // The accepted result.
    QString AcceptedAmount, Serial, DueDate, AccountNo, Amount, BankCode, Branch, Payee, Holder;

    // Clears the boxes (the amount stays), due date today, then shown modally.
    int Show();
    // Leaving a screen's cheque box: unless the box is empty or "0", or a cheque is
    // already accepted for exactly its amount, its amount goes into mab_chek and the
    // dialog is shown; an amount changed in the dialog and accepted is written back
    // into the box, so that the received total is the cheque's (AcceptedAmount).
    void ShowFor(QLineEdit *chequeBox);
    // Whether a cheque is accepted for exactly this amount.
    bool Holds(const QString &amount) const;
    // The cheque box changed: a cheque accepted for another amount is let go.
    void ChequeAmountChanged(const QString &amount);
    // No cheque accepted (the result emptied, mab_chek "0").
    void ClearResult();
    // The accepted result as a payment records it.
    casebill::Cheque result() const;
    void AcceptClick();
    void CancelClick();

protected:
    void reject() override;  // Esc: cancel

private:
    void clearFields();
};

Tchek &chek();

#pragma once
// The cheque dialog: the particulars of a cheque that pays part of a payment. The
// caller writes its cheque amount into mab_chek, shows the dialog and reads the
// accepted result; a cancelled dialog leaves the result empty.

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
    // Puts amount into mab_chek and shows the dialog, unless it already holds that amount.
    void ShowFor(const QString &amount);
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

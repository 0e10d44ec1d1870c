#pragma once
// Helpers of the cashier's form tests: the cheque dialog answered as a user fills it
// (a grid's shown titles come from gridcheck.h).
#include "dialogs.h"
#include "gridcheck.h"
#include "forms/cashier/Tchek.h"

#include <QLineEdit>
#include <QStringList>
#include <QTableView>

// The cheque dialog's answer: a cheque of bank 1 (which the test's clinic must
// have) with this serial and the amount as given (empty: as the screen put it),
// accepted.
inline DialogRecorder::Answer acceptCheque(const QString &serial, const QString &amount = QString()) {
    return DialogRecorder::then(
        [serial, amount](QDialog &) {
            Tchek &c = chek();
            c.sereial->setText(serial);
            c.sh_hesab->setText("55-1");
            if (!amount.isEmpty()) c.mab_chek->setText(amount);
            c.c_bank->setText("1");
            c.shobeh->setText("مركزي");
            c.vajh->setText("كلينيك");
            c.hesab->setText("رضايي");
            c.AcceptClick();
        },
        DialogRecorder::accept());
}

#pragma once
// Helpers of the cashier's form tests: a grid's titles as the user sees them, and
// the cheque dialog answered as a user fills it.
#include "dialogs.h"
#include "forms/cashier/Tchek.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStringList>
#include <QTableView>

// The titles of a grid's shown columns in the order the user sees them.
inline QStringList shownTitles(const QTableView *grid) {
    QStringList out;
    const QHeaderView *h = grid->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (!grid->isColumnHidden(c)) out << grid->model()->headerData(c, Qt::Horizontal).toString();
    }
    return out;
}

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

#pragma once
// The cashier's daily cash account (table d_cash_day): what the cashier types at
// the end of a day, its total, its rows, and its two printouts.

#include "core/print/layout.h"

#include <QVariantMap>
#include "core/database/editedvalues.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace dailycash {

// One account as typed. Amounts are whole rials.
struct Account {
    QString date;  // date_cash, ShamsiDate8 as typed
    qint64 sandogh = 0, dar_pro = 0, dar_unpro = 0, bed_unpro = 0, bede_pro = 0, ghabl = 0, mah = 0, takh = 0,
           bar = 0, kol = 0;
    QString hesab, sh_fish;
};

// An amount box's text as numbers::Kind::Amount reads it; none when empty or refused.
std::optional<qint64> amount(const QString &text);

// The day's total: receipts (other and prosthesis) plus the two collections of
// earlier debts, less the refunds. The cash-box amount, the debtors and the discounts
// do not enter it.
qint64 total(const Account &a);

// The stamps of a save.
struct Stamp {
    QString date8;  // the server's date, ShamsiDate8
    QString time;
    int opr = 0;
};

// Appends a row; gives its code.
qint64 insert(const QSqlDatabase &db, const Account &a, const Stamp &stamp);
// Rewrites the row with that code; db::RowGone when it no longer exists.
// Given the account as the edit loaded it, writes only the columns that differ from it.
void update(const QSqlDatabase &db, qint64 code, const Account &a, const Stamp &stamp,
            const edited::Loaded<Account> &loaded = {});
// Reads one row.
std::optional<Account> read(const QSqlDatabase &db, qint64 code);
// Deletes the row; db::RowGone when it no longer exists.
void remove(const QSqlDatabase &db, qint64 code, const QVariantMap &shown);

// The list: every row, newest date first; from and to (ShamsiDate8, "" for none)
// bound date_cash from below and above, both included.
struct Statement {
    QString sql;
    QVariantMap params;
};
Statement listStatement(const QString &from, const QString &to);

// The daily slip (one band) and the list of accounts (A4 landscape).
print::Layout slipLayout();
print::Layout listLayout();
// Fills the slip's labels from an account: the values, today, the time, the clinic
// and the operator.
void fillSlip(print::Layout &slip, const Account &a, const QString &today, const QString &time, const QString &clinic,
              const QString &operatorName);

}  // namespace dailycash

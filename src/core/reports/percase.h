#pragma once
// The per-case payment of the clinic's dentists: the deductions recorded against
// them (table d_kasr_doc) and the payment list of a period.
//
// Payment list, one row per doctor and percent worked at in the period:
//   returns   = the doctor's returns deductions (s_bar)
//   work      = s_tar - returns
//   share     = work x doctorpercent / 100
//   salary    = payeh_ho
//   remaining = share - salary
//   tax       = remaining x dar_maliyat / 100     (the tax on the remaining share)
//   insurance = the doctor's insurance deductions (s_bim)
//   net       = remaining - (tax + insurance)
// Deductions count only on days on which the doctor has treatment rows; a deduction
// of another day is left out, and a doctor with deductions only gets no row. Returns
// deductions are taken once, at the highest percent the doctor was paid at on their
// day. The salary and insurance deductions count once per doctor, on the row of his
// highest percent.
// Amounts are whole rials, each rounded half to even.

#include "core/print/layout.h"
#include "core/print/rows.h"
#include "core/reports/table.h"

#include "core/database/editedvalues.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

namespace percase {

// A deduction as the entry panel holds it.
struct Deduction {
    qint64 doctor = 0;
    qint64 kind = 0;    // d_kasr.code; 1 insurance, 2 returned work
    qint64 amount = 0;
    QString date;       // ShamsiDate8 as typed
};

struct Stamp {
    QString today8;  // ShamsiDate8
    QString time;    // hh:mm
    int operatorCode = 0;
};

// Writes a new deduction and returns its row number. A doctor or kind code that
// names no row is refused (references::UnknownCode), as it is by updateDeduction.
qint64 addDeduction(const QSqlDatabase &db, const Deduction &d, const Stamp &s);
// Rewrites deduction row; for a kind other than 1 and 2 the split columns are left
// as they were. db::RowGone when no such row exists (nothing written).
// Given the deduction as the edit loaded it, writes only what differs from it.
void updateDeduction(const QSqlDatabase &db, qint64 row, const Deduction &d, const Stamp &s,
                     const edited::Loaded<Deduction> &loaded = {});

// The list of deductions with the kind's name (name) and the doctor's (n_doc), by date.
reports::Statement deductionList();
// The list's columns: the grid's titles (the list is not printed).
const QList<reports::TableColumn> &deductionColumns();

struct PaymentRow {
    QString doctorName;
    QString account;
    QVariant percent;  // null for work recorded without a percent
    qint64 returns = 0, work = 0, share = 0, salary = 0, remaining = 0, tax = 0, insurance = 0, net = 0;
};
// The rows for treatment dates from..to (both included), by doctor name and percent.
QList<PaymentRow> paymentList(const QSqlDatabase &db, const QString &from, const QString &to);
// The rows as the layout reads them (columns accunt, name, doctorpercent, kasr_bar,
// kol, sahm, payeh, mandeh, maliyat, kasr_bim, khales).
print::MapRows paymentRows(const QList<PaymentRow> &rows);

inline const QString kTitlePrefix = QStringLiteral("ليست پرداخت پر كيس دندانپزشكان مركز  ");
print::Layout paymentLayout();

}  // namespace percase

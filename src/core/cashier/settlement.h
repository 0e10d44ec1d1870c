#pragma once
// The settlement of a visit: all its unsettled treatments paid at once, with a
// discount (amount or percent, with its source), the amounts paid in cash, voucher
// and cheque, and the debt or credit that remains. Recording writes one payment
// row, marks the listed events settled and queues one cash-desk slip for what is
// still to be collected or paid back, all in one transaction.

#include "core/cashier/casebill.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace settlement {

inline const QString kMsgSettled = QStringLiteral("سرويس هاي مذکور تصفيه شده است");
inline const QString kMsgNothingPaid = QStringLiteral("هيچ مبلغي پرداخت نشده است");
inline const QString kMsgNoSource = QStringLiteral("منبع تخفيف دهنده را وارد کنيد");
inline const QString kMsgSent = QStringLiteral("ارسال به صندوق با موفقيت انجام شد");
inline const QString kAllServices = QStringLiteral("کليه سرويس هاي انجام شده");

// What the screen opens with: the patient's share of the visit's unsettled events
// corrected by the open debt or credit of its payment rows, and their total tariff.
struct Opening {
    qint64 patientShare = 0;
    qint64 total = 0;
};
// nullopt when the visit has no unsettled event.
std::optional<Opening> opening(const QSqlDatabase &db, qint64 rid2);

// The visit's events as the screen lists them (bound parameter "rid"): sdate,
// dandan_top, dandan_but, S_name_f, snum, tarefeh, sahmp, D_name, O_name and row.
QString eventsSql();

// The discount of a percent of the total tariff, in whole rials (a tie to even).
qint64 discountOfPercent(qint64 total, qint64 percent);
// The percent a discount makes of the patient's share, whole (a tie to even);
// 0 when the share is 0.
qint64 percentOfDiscount(qint64 discount, qint64 share);

// What remains after paying against the payable amount.
struct Balance {
    qint64 debt = 0;
    qint64 credit = 0;
};
Balance balance(qint64 payable, qint64 paid);

// The screen's boxes as they stand at recording.
struct Entry {
    qint64 rid2 = 0;
    QString discount = QStringLiteral("0"), percent = QStringLiteral("0");  // takhfif, darsad
    QString payable = QStringLiteral("0");                                   // pardakhti
    QString paid = QStringLiteral("0");                                      // par_shodeh
    QString debt = QStringLiteral("0"), credit = QStringLiteral("0");        // bedehi, talab
    QString cash = QStringLiteral("0"), voucher = QStringLiteral("0"), cheque = QStringLiteral("0");
    QString source;   // c_takh: the discount source
    QString payDate;  // date_p
    casebill::Cheque chequeResult;
    QList<qint64> events;  // the rows of the events listed on the screen
};

struct Refusal {
    QString message;
    QString focus;          // objectName of the control that gets the focus
    bool errorBox = false;  // the platform's error box rather than Terrore
};

struct Outcome {
    std::optional<Refusal> refused;
    qint64 receiptNo = 0;  // the payment row
    qint64 slipNo = 0;     // the slip written or updated; 0 when none
    bool ok() const { return !refused; }
};

// Checks the entry, then in one transaction appends the payment row, marks the
// listed events settled and queues the visit's slip: a receipt of what is paid
// beyond what the cash desk has already received for the visit, or a refund of
// the difference the other way; none when they are equal. A refusal writes
// nothing; a database error rolls everything back and is thrown (db::Error), a
// discount source or bank code that names no row as references::UnknownCode.
// time and opr stamp the slip.
Outcome record(const QSqlDatabase &db, const Entry &entry, const QString &today8, const QString &time, int opr);

}  // namespace settlement

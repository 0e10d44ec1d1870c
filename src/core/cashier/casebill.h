#pragma once
// The case bill of one visit: its totals, and the recording of one payment or
// refund with its treatment-event update and cash-desk slip.
//
// Amounts are whole rials in 64-bit integers. Recording runs as one transaction
// that other workstations cannot interleave (the checks against the visit's
// receipts and refunds, the payment row, the event update and the slip land
// together or not at all); printing and messages belong after it, to the caller.

#include "core/cashier/slips.h"
#include "core/shell/numbers.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace casebill {

// Service codes of payment rows and slips.
constexpr qint64 kServiceOnAccount = 2897;  // a payment on account of the visit
constexpr qint64 kServiceForEvent = 2901;   // a payment against one treatment event
constexpr int kSlipGroup = cashslip::kGroup; // tservice of the case bill's slips

// The largest amount a payment or refund may have: the one limit of every amount box.
constexpr qint64 kMaxAmount = numbers::kMaxAmount;

// The money state of a visit.
struct Totals {
    qint64 charges = 0;   // patients' shares plus surpluses of the events
    qint64 discount = 0;  // the visit's discounts
    qint64 paid = 0;      // payments received (before refunds)
    qint64 refunded = 0;  // refunds paid back
    qint64 balance() const { return charges - (paid + discount - refunded); }
    qint64 paidNet() const { return paid - refunded; }
    qint64 debt() const { return balance() > 0 ? balance() : 0; }
    qint64 credit() const { return balance() < 0 ? -balance() : 0; }
};
Totals computeTotals(const QSqlDatabase &db, qint64 rid2);

// The visit's events not yet fully paid (bound parameter "rid"): row, s_name_f,
// dar_bimar, sahmp, date_moalejeh, stime and bedehi = share + surplus - received.
QString unpaidEventsSql();

// An amount box's text that its column cannot take (numbers::amountOf gives none):
// the whole recording of the case bill or the settlement is refused.
struct Unstorable {};
// The amount box's number (numbers::amountOf), or throws Unstorable.
qint64 storable(const QString &text);
// An amount box's number as the case bill reads it before recording: a text that is
// no number counts 0; a number an amount box does not take (a minus, more than
// numbers::kAmountDigits digits) is none, which the recording refuses as a wrong
// amount.
std::optional<qint64> boxAmount(const QString &text);
// The received total of the cash, voucher and cheque boxes, each read by boxAmount;
// none when one of them is none.
std::optional<qint64> receivedOf(const QString &cash, const QString &voucher, const QString &cheque);

// The payment kind (d_kind_par) of a received amount paid with its event: 1 when it
// is the patient's share, 2 when it is less; nullopt when it is more (the kind on the
// bill stays).
std::optional<int> paymentKind(qint64 received, qint64 patientShare);

// The accepted result of the cheque dialog, as its texts stand.
struct Cheque {
    QString serial, dueDate, accountNo, amount, bankCode, branch, payee, holder;
    bool empty() const { return serial.isEmpty() && amount.isEmpty() && bankCode.isEmpty(); }
    // A cheque accepted for exactly this amount: what a payment with a cheque part
    // must carry (a cheque belongs to the one recording it was accepted for).
    bool isFor(qint64 chequeAmount) const;
};

// What the treatment record hands over when it records a payment with a saved event.
struct DirectPayment {
    qint64 serviceCode = 0;
    qint64 doctorCode = 0;
    qint64 eventRow = 0;
    qint64 insurerCode = 0;
};

// One payment or refund as the case bill holds it.
struct Entry {
    qint64 rid2 = 0;          // the visit (sh_p)
    qint64 fileNo = 0;        // its file number
    qint64 visitInsurer = 0;  // insurer of the visit (slip columns bimeh, bimeh_c)
    int opr = 0;
    bool cashDesk = false;    // the clinic works with a cash desk (a slip is queued)
    // The four amount boxes, as typed ("0" when nothing is entered).
    QString cash = QStringLiteral("0"), voucher = QStringLiteral("0"), cheque = QStringLiteral("0"),
            refund = QStringLiteral("0");
    QString refundReceipt;    // sh_fish: the receipt a refund pays back
    QString eventRow;         // Sh_row: the treatment event this payment settles
    QString account;          // edtAcount: the doctor credited without a picked event
    QString kind;             // c_kind
    Cheque chequeResult;      // the cheque dialog's accepted result
    qint64 debtBefore = 0, creditBefore = 0;  // the debt and credit shown
    std::optional<DirectPayment> direct;      // set while the treatment record pays

    std::optional<qint64> receivedAmount() const;  // receivedOf(cash, voucher, cheque)
    std::optional<qint64> refundAmount() const;    // boxAmount(refund)
    bool isRefund() const;          // a receipt number and a refund amount are given
    bool eventPicked() const;       // Sh_row is neither empty nor "0"
};

// Where a refused recording leaves the case bill.
struct Refusal {
    enum class Box { Terrore, MessageBox, None };
    QString message;
    Box box = Box::Terrore;
    QString focus;      // objectName of the control that gets the focus
    QString zeroField;  // objectName of the box that is set back to "0", or empty
};

struct Recorded {
    qint64 receiptNo = 0;  // the payment row
    qint64 slipNo = 0;     // the slip written or updated; 0 when none
};

struct Outcome {
    std::optional<Refusal> refused;
    Recorded recorded;
    bool ok() const { return !refused; }
};

// Messages.
inline const QString kMsgReceiptUnknown = QStringLiteral("فيش دريافتي با اين شماره وجود ندارد");
inline const QString kMsgReceiptRefunded = QStringLiteral("اين فيش قبلا يرگشت شده است");
inline const QString kMsgNothingPaid = QStringLiteral("هيچ مبلغي برگشت /پرداخت نشده است");
inline const QString kMsgOnlyOne = QStringLiteral("! فقط يكي از مقادير دريافتي و برگشتي قابل قبول است");
inline const QString kMsgBadReceived = QStringLiteral("! عدد پرداختي اشتباه است");
inline const QString kMsgBadRefund = QStringLiteral("! عدد برگشتي اشتباه است");
inline const QString kMsgRefundExceeds = QStringLiteral("! ميزان دريافتي ازاين بيمار كمتر از ميزان برگشتي خواهد شد");
inline const QString kMsgBadValue = QStringLiteral("!مقدار وارد شده صحيح نيست");
inline const QString kErrorCaption = QStringLiteral("مديريت تشخيص خطا");

// Checks the entry and records it in one transaction: the refund's receipt, the
// amounts, refunds against receipts, the picked event's received amount after the
// payment within the limit of an amount (numbers::derivedAmount; else refused with
// numbers::kMsgDerivedTooLarge); then the payment row, the event's received
// amount, and (cash desk) the slip with the mark on the slip paid back. A refusal
// writes nothing. A payment is paid back at most once, whichever mode each refund
// is made in: the check and the refund run under the file's lock. A value that
// cannot be stored (a cheque amount without a cheque accepted for exactly that
// amount) rolls everything back and is refused with kMsgBadValue; a database error
// rolls back too and is refused with the database's text (db::userText); a
// lost connection, a busy database or no connection rolls back too and is thrown
// (db::ConnectionLost, db::Busy, db::NotConnected) for the data module's own
// message. A code of the row that names no row (payment kind, account, bank) rolls
// back too and is thrown (references::UnknownCode) for the form to show at its box.
// today8 and time are the server's.
Outcome record(const QSqlDatabase &db, const Entry &entry, const QString &today8, const QString &time);

}  // namespace casebill

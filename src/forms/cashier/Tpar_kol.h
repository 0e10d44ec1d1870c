#pragma once
// The case bill of a visit: who the patient is, the visit's charges, discounts,
// payments, refunds, debt and credit; one payment (cash, voucher, cheque) or one
// refund at a time, recorded by core/cashier/casebill, with its receipt printed
// from "fish.fr3". Direct mode takes the money here; cash-desk mode queues a slip.
//
// The treatment record pays a saved treatment without showing the form: it fills
// DirectPayment, writes mab_naghd, sh_p, FileNo and c_kind and calls but_parClick
// (direct mode) or but_cashClick (cash-desk mode), then clears DirectPayment.active.

#include "core/print/document.h"

#include <QDialog>
#include <functional>
#include <optional>
#include "forms/shell/storedtextlabel.h"

class ActionTable;
class CodePair;
class LoadedVisit;
class QLabel;
class QLineEdit;

class Tpar_kol : public QDialog {
    Q_OBJECT
public:
    explicit Tpar_kol(QWidget *parent = nullptr);

    // What the treatment record hands over while it pays a saved treatment.
    struct TreatmentPayment {
        bool active = false;       // DirectPaymentActive
        QString patientName;       // its name label, printed on the receipt
        qint64 ServiceCode = 0;
        qint64 SavedDoctorCode = 0;
        qint64 SavedEventRow = 0;
        qint64 InsurerCode = 0;
        // Called right after the payment was recorded (true) or refused (false), before
        // any message or receipt: the treatment record ends the transaction that holds
        // its event and this payment.
        std::function<void(bool recorded)> settled;
    };
    TreatmentPayment DirectPayment;

    QLineEdit *sh_p;
    StoredTextLabel *name, *n_father;
    QLineEdit *Sh_row, *c_kind, *n_kind, *edtAcount, *edtAccountName;
    QLineEdit *mab_naghd, *mab_bon, *mab_ch, *barghast, *sh_fish;
    QLineEdit *par_koli, *bedehi_kol, *talab_kol, *bar_kol, *takhfif_kol, *hazineh_kol;
    QLabel *StatusBar1[3];
    ActionTable *ActionList1;

    // The amounts typed (casebill::receivedOf, boxAmount): none for a number an amount
    // box does not take, which the recording refuses.
    std::optional<qint64> ReceivedAmount = 0;
    std::optional<qint64> RefundAmount = 0;
    qint64 ReceiptNo = 0;
    qint64 FileNo = 0;
    qint64 LoadedVisit = 0;  // the visit whose patient and totals are shown; 0 none
    qint64 VisitInsurer = 0;
    quint8 CashMode = 0;
    qint64 SlipDoctor = 0;
    qint64 SlipService = 0;
    // The receipt last prepared (what was previewed or printed).
    print::Document LastReceipt;

    // FormShow, then the form shown modally (callers write sh_p first).
    int Show();
    void FormShow();
    bool LoadPatient(const QString &visit);
    void ComputeCaseTotals(const QString &visit);
    void ResetPaymentFields();
    bool PrintReceipt();
    void but_parClick();
    void but_cashClick();
    void TAKHFIFClick();
    void But_searchClick();
    void but_enserafClick();
    void But_closeClick();
    void ToolButton1Click();
    void PickEvent();  // Page Down or Insert in Sh_row

    static const QString kNotEnough;  // "اطلاعات كافي نيست"

protected:
    void reject() override;  // Esc does nothing here
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyMode();
    // LoadPatient and ComputeCaseTotals; a visit that does not load leaves no
    // patient, totals or file behind (and a database failure no visit number either).
    bool showVisit(const QString &visit);
    void forgetVisit();
    void nothingRead();
    void pay(bool cashDesk);
    void receivedChanged(QLineEdit *box);
    void refundChanged();
    void recomputeReceived();
    void chequeLeft();
    void focusControl(const QString &objectName);

    bool m_syncing = false;
    CodePair *m_kind = nullptr;
    ::LoadedVisit *m_visit = nullptr;  // the visit loaded and shown; every writing key goes through it
};

Tpar_kol &par_kol();

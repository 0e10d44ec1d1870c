#pragma once
// The cash desk's performance reports: per service (Tr_opr) and per doctor
// (Tr_karaneh, with the doctors' statements). A button builds the report, fills its
// layout and prints it at once: on the default printer, or in the print preview
// while "پيش نمايش چاپ" is ticked. The dates are optional; a time box reading
// "00:00" means no time (core/reports/cashbox.h).

#include "core/print/document.h"
#include "core/print/layout.h"
#include "core/reports/cashbox.h"
#include "forms/reports/reportform.h"

class CodePair;
class QCheckBox;
class QPushButton;

class CashBoxReportForm : public ReportForm {
    Q_OBJECT
public:
    CashBoxReportForm(const QString &objectName, const QString &caption, const QString &header);

    QLineEdit *user_c, *user_n;
    MaskEdit *MaskEdit1, *MaskEdit2, *time1, *time2;
    QCheckBox *ch_preview;
    QPushButton *BitBtn1;  // "گزارش"
    QPushButton *BitBtn2;  // "انصراف Esc"

    // The last printout made (for the preview or the printer).
    print::Document LastPrint;

    void FormShow() override;
    virtual void BitBtn1Click() = 0;
    void BitBtn2Click() { close(); }

protected:
    cashbox::Boxes boxes() const;
    // Paginates and prints or previews, as ch_preview says.
    void output(const print::Layout &layout, const print::RowSource &rows);

    class QHBoxLayout *m_buttons;
};

// The cash desk's services report: every operator, printed on Trep_ser's layout.
class Tr_opr : public CashBoxReportForm {
    Q_OBJECT
public:
    Tr_opr();
    void FormShow() override;
    void BitBtn1Click() override;

    print::Layout Trep_ser_QRep1;
};

// The cash desk's doctors report and the doctors' statements.
class Tr_karaneh : public CashBoxReportForm {
    Q_OBJECT
public:
    Tr_karaneh();
    void FormShow() override;
    void BitBtn1Click() override;
    void B_doctorsClick();
    void BitBtn4Click();

    QPushButton *B_doctors;  // "کليه پزشکان"
    QPushButton *BitBtn4;    // "کارکرد پزشک بين 2 تاريخ"
    CodePair *doctorPair;

    print::Layout Trep_karaneh_QRep1, QRep_doc_cash, QRep_doc_mah;

private:
    void statement(bool oneDoctor);
};

Tr_opr &r_opr();
Tr_karaneh &r_karaneh();

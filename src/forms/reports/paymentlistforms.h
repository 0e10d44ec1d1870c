#pragma once
// The discount list (Trep_takh) and the payments report (Trep_par_ser): filters, a
// print to the preview, and the discount list's way into the case bill.

#include "core/print/layout.h"
#include "forms/reports/reportform.h"

class CodePair;
class QRadioButton;

class Trep_takh : public ReportForm {
    Q_OBJECT
public:
    Trep_takh();
    void FormShow() override;
    void printClick();
    void BUT_TAKHClick();
    void but_closeClick() { close(); }

    MaskEdit *az_date, *ta_date;
    QLineEdit *c_doctor, *n_doctor;
    CodePair *doctorPair;
    print::Layout QuickRep_takh;  // on Trep_kar_service

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

class Trep_par_ser : public ReportForm {
    Q_OBJECT
public:
    Trep_par_ser();
    // The boxes and the radio choice keep what they held the last time.
    void FormShow() override;
    void but_printClick();
    void But_closeClick() { close(); }

    MaskEdit *MaskEdit1, *MaskEdit2, *az_time, *to_time;
    QRadioButton *R_beyaneh, *R_par_no_b, *R_par_kol;
    print::Layout QuickRep_par;  // on Trep_doc
};

Trep_takh &rep_takh();
Trep_par_ser &rep_par_ser();

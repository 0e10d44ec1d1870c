#pragma once
// The referrer list (mode 1) and the debtor list (mode 2) of mastdata().RepMode:
// F7 runs the report of the mode current at that moment and previews it; F10
// closes. The form is shown beside the main form, not modally.

#include "forms/reports/reportform.h"

class QLabel;

class Trep_moto : public ReportForm {
    Q_OBJECT
public:
    explicit Trep_moto(QWidget *parent = nullptr);

    QLabel *P_Titr;
    MaskEdit *az_date, *ta_date;
    QWidget *P_moaref;
    QLineEdit *moaref;
    print::Layout QuickRep_moaref, QRep_bede_personel;

    void But_printClick();
    void FormShow() override;
};

Trep_moto &rep_moto();

#pragma once
// The dynamic insurance report: per doctor, service and unit tariff, for the chosen
// insurers and services (none: all), one doctor or all, and a period of
// prescription dates. The two lists keep their content while the program runs.

#include "forms/claims/claimreportform.h"

class MultiSelectList;
class QListWidget;

class Tr_ser : public ClaimReportForm {
    Q_OBJECT
public:
    explicit Tr_ser(QWidget *parent = nullptr);

    QLineEdit *edtInsID;
    QListWidget *lstIns, *lstInsID;
    QPushButton *BitBtn2;  // removes the selected insurer
    QLineEdit *edtSer;
    QListWidget *lstService, *lstServiceID;
    QPushButton *btnDeleteServices;
    MultiSelectList *insurers;
    MultiSelectList *services;

    void BitBtn1Click() override;
};

Tr_ser &r_ser();

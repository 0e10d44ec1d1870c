#pragma once
// The general report: F2 lists the treatment events under the filters given (all
// optional), F7 prints them with a line naming the filters, F10 closes.

#include "core/reports/general.h"
#include "forms/reports/reportform.h"

class CodePair;
class QPushButton;
class QTableView;

class TTot_Rep : public ReportForm {
    Q_OBJECT
public:
    explicit TTot_Rep(QWidget *parent = nullptr);

    MaskEdit *MaskEdit1, *MaskEdit2;
    QLineEdit *Edit14, *Edit17, *C_DOCTOR, *n_doctor, *c_gservic, *n_gservic, *edtInsID, *edtSer;
    QListWidget *lstIns, *lstInsID, *lstService, *lstServiceID;
    QPushButton *BitBtn3, *BitBtn4;  // remove the chosen insurer / service
    MultiSelectList *insurers, *services;
    QTableView *DBGrid1;
    DataSet *ADOQ2;
    QString FilterText;
    print::Layout QuickRep1;

    void But_runClick();
    void But_printClick();
    void FormShow() override;
};

TTot_Rep &Tot_Rep();

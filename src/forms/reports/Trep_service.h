#pragma once
// The service performance report: F2 runs (the groups' summary with "کليه گروه ها"
// ticked, else the events of a group, a service or all), F7 prints, F10 closes.

#include "forms/reports/reportform.h"

#include <QCheckBox>

class CodePair;
class QLabel;
class QTabWidget;
class QTableView;

class Trep_service : public ReportForm {
    Q_OBJECT
public:
    explicit Trep_service(QWidget *parent = nullptr);

    MaskEdit *MaskEdit1, *MaskEdit2, *az_time, *to_time;
    QWidget *P_gservic;
    QLabel *Label_gservic, *Label_servic;
    QLineEdit *c_gservic, *n_gservic, *c_servic, *n_servic;
    QCheckBox *Check_group;
    DateBasis *basis;
    QTabWidget *PageControl1;
    QTableView *dbgrid2, *DBGrid1;
    QLineEdit *Edit3, *Edit1, *Edit2;
    print::Layout QuickRep1, QuickRep2;

    void But_runClick();
    void But_printClick();
    void FormShow() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateExclusion();
};

Trep_service &rep_service();

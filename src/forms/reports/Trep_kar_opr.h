#pragma once
// The operator performance report: F2 counts the events each operator recorded in
// the window (page 1), or lists one operator's events with his count and share
// (page 2); F7 prints; F10 closes.

#include "core/reports/worklists.h"
#include "forms/reports/reportform.h"

class QLabel;
class QTabWidget;
class QTableView;

class Trep_kar_opr : public ReportForm {
    Q_OBJECT
public:
    explicit Trep_kar_opr(QWidget *parent = nullptr);

    QLabel *P_header;
    MaskEdit *MaskEdit1, *az_time, *MaskEdit2, *to_time;
    QWidget *P_opr;
    QLineEdit *c_opr, *n_opr;
    QTabWidget *PageControl1;
    QTableView *dbgrid2, *DBGrid1;
    QLineEdit *Edit3, *t_kol, *t_opr, *d_opr;

    // The result pages' column lists: each page's grid and its printout follow them;
    // the layouts are laid from them at printing.
    QList<reports::TableColumn> operatorColumns = worklists::operatorColumns();
    QList<reports::TableColumn> eventColumns = worklists::operatorEventColumns();
    print::Layout QuickRep1, QuickRep2;

    void But_runClick();
    void But_printClick();
    void FormShow() override;
};

Trep_kar_opr &rep_kar_opr();

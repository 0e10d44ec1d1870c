#pragma once
// The daily report: F1 the patients admitted, F2 the cash box with its totals, F7
// prints the patients, "چاپ صندوق" the cash box, "گزارش به تفکيک پزشک " the payments
// per doctor; F10 closes.

#include "core/reports/daily.h"
#include "forms/reports/reportform.h"

class CodePair;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;

class Trep_rozaneh : public ReportForm {
    Q_OBJECT
public:
    explicit Trep_rozaneh(QWidget *parent = nullptr);

    QLabel *P_header;
    MaskEdit *MaskEdit1, *az_time, *MaskEdit2, *to_time;
    QLineEdit *c_shift, *n_shift, *c_doctor, *n_doctor;
    QRadioButton *R_cash, *R_no_cash, *R_all;
    QTabWidget *PageControl1;
    QTableView *DBGrid3, *DBGrid4;
    QLineEdit *Edit1, *kol_par, *kol_bar, *kol;
    QPushButton *But_print_cash, *But_doc;
    print::Layout QuickRep3, QuickRep4, QuickRep3_doc;

    // The filters of the last BuildDailyFilters.
    reports::Where AdmissionFilter, CashFilter;
    bool FiltersOk = false;
    void BuildDailyFilters(int kind);

    void But_bimarClick();
    void But_cashClick();
    void But_printClick();
    void But_print_cashClick();
    void But_docClick();
    void FormShow() override;

private:
    daily::Filter filter() const;
    daily::CashMode mode() const;
    std::optional<reports::Window> m_window;
};

Trep_rozaneh &rep_rozaneh();

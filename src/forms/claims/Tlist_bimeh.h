#pragma once
// The insurance list of one insurer: the prescriptions of its patients in a period
// (by print, record or prescription date), optionally of one doctor and one
// service, printed as a master/detail list; a side panel sums the insurer shares
// of every event treated in a second period.

#include "core/print/layout.h"
#include "forms/reports/reportform.h"

class CodePair;
class QFrame;
class QLabel;
class QPushButton;

class Tlist_bimeh : public ReportForm {
    Q_OBJECT
public:
    explicit Tlist_bimeh(QWidget *parent = nullptr);

    MaskEdit *az_date, *to_date;
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3;
    QLineEdit *c_bimeh, *n_bimeh, *c_doctor, *n_doctor, *c_gservic, *n_gservic, *c_servic, *n_servic;
    QLabel *l_gservic, *l_servic;
    QFrame *p_kol_ins;
    MaskEdit *az_date_b, *ta_date_b;
    QLineEdit *kol_bimeh;
    QPushButton *SpeedButton1, *SpeedButton2;
    CodePair *insurer, *doctorPair, *groupPair, *servicePair;
    print::Layout bimeh_rep;  // the printed list; its labels keep their texts between prints

    void FormShow() override;
    void but_printClick();
    void ToolButton1Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void But_closeClick() { close(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void groupLeft();
    void serviceLeft();
};

Tlist_bimeh &list_bimeh();

#pragma once
// The service statistics: the units of each service given in a range of treatment
// dates, for the checked services (all when none is checked) and one doctor;
// "نمايش گزارش" runs and previews at once, "انصراف" (and Esc) closes.

#include "forms/reports/reportform.h"

#include <QCheckBox>

class QPushButton;

class Tp_karkerd : public ReportForm {
    Q_OBJECT
public:
    explicit Tp_karkerd(QWidget *parent = nullptr);

    QLineEdit *Edit1;
    QListWidget *CheckListBox1, *CheckListBox2;  // names with check boxes; their codes
    QCheckBox *CheckBox1;
    QLineEdit *c_doctor, *n_doctor;
    MaskEdit *MEdit1, *MEdit2;
    QPushButton *BitBtn1, *BitBtn2;
    print::Layout QuickRep1;

    void fillServices();
    QStringList checkedCodes() const;
    void BitBtn1Click();
    void FormShow() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

Tp_karkerd &p_karkerd();

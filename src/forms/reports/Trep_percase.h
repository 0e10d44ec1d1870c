#pragma once
// The per-case payment list and the doctors' deductions: F2 new deduction, F3
// save, F4 edit (also a double click on the list), F5 cancel, F7 the date panel of
// the payment list (Enter in its end date or "تأييد  Enter" previews it), F10 close.

#include "core/reports/percase.h"
#include "forms/reports/reportform.h"

class CodePair;
class EditedRow;
class QPushButton;
class QTableView;

class Trep_percase : public ReportForm {
    Q_OBJECT
public:
    explicit Trep_percase(QWidget *parent = nullptr);

    QTableView *DBGrid1;  // on ADOQuery4
    QWidget *P_kasr;
    QLineEdit *c_doctor, *n_doctor, *c_kasr, *n_kasr, *mab;
    MaskEdit *date_kasr;
    QWidget *P_date;
    MaskEdit *az_date, *ta_date;
    QPushButton *sabt, *enseraf;
    QString DeductionMode;  // "new" or "edit"
    print::Layout QuickRep2;
    EditedRow *Opened = nullptr;  // the deduction an edit opened

    void But_newClick();
    void But_saveClick();
    void But_editClick();
    void But_cancelClick();
    void But_printClick();  // F7: the date panel
    void sabtClick();       // the payment list

    void FormShow() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<percase::Deduction> typedDeduction() const;  // the panel as the save reads it; none for an unknown code
    void EnterDeductionEditMode();
    void LeaveDeductionEditMode();
    void ClearDeductionFields();
    void reloadList();
    bool refuse(QWidget *box, const QString &message);

    CodePair *m_doctor, *m_kasr;
};

Trep_percase &rep_percase();

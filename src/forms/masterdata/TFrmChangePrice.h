#pragma once
// Re-pricing of recorded treatments for one insurer, a range of prescription dates
// and optionally one service; the work is core/masterdata/repricing.

#include "forms/shell/maskedit.h"

#include <QDialog>
#include <QLineEdit>

class ActionTable;

class TFrmChangePrice : public QDialog {
    Q_OBJECT
public:
    explicit TFrmChangePrice(QWidget *parent = nullptr);

    QLineEdit *c_bimeh, *n_bimeh, *c_servic, *n_servic;
    MaskEdit *az_date, *to_date;
    ActionTable *ActionList1;

    void FormShow();
    void but_printClick();  // "تغيير قيمت"
    void But_closeClick() { reject(); }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;  // Escape does nothing
    bool eventFilter(QObject *watched, QEvent *event) override;
};

TFrmChangePrice &FrmChangePrice();

#pragma once
// The discounts of a visit: list, add, change, and remove by saving an amount of 0.
// The caller writes the visit number into Edit2 and shows the dialog modally.

#include <QDialog>

class ActionTable;
class DataSet;
class MaskEdit;
class QComboBox;
class QLineEdit;
class QTableView;

class Ttakhfif_par : public QDialog {
    Q_OBJECT
public:
    explicit Ttakhfif_par(QWidget *parent = nullptr);

    QLineEdit *Edit2;  // the visit (hidden)
    QTableView *DBGrid2;
    QLineEdit *Edit100, *Edit101;  // source code and name
    QComboBox *DBLookupComboBox1;  // all sources, shown by Page Down
    MaskEdit *edit102;             // date
    QLineEdit *Edit103;            // amount
    QLineEdit *c_doctor, *n_doctor, *E_tozih;
    QLineEdit *Edit1;  // total
    ActionTable *ActionList1;
    DataSet *discounts;  // the visit's rows
    QString Mode;        // "new" after F2, else empty

    // FormShow, then the dialog shown modally.
    int Show();
    void FormShow();
    void NewClick();
    void SaveClick();
    void CancelClick();
    void ExitClick();
    void ComputeTotal();
    void CopyRow();  // the row under the cursor into the entry panel
    void Edit100Exit();  // leaving the source code: unknown or inactive becomes "0"

protected:
    void reject() override;  // Esc: exit
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
};

Ttakhfif_par &takhfif_par();

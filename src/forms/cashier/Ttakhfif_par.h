#pragma once
// The discounts of a visit: list, add, change, and remove by saving an amount of 0.
// The caller writes the visit number into Edit2 and shows the dialog modally; the
// dialog lists and writes the rows of that visit only, as it stood when shown.
// A row clicked (or reached by keys) in the grid is copied into the entry panel;
// a save with no mode writes that row, and once the panel's text is changed the
// grid is held on it until the save or the cancel.

#include "core/cashier/discounts.h"

#include <QDialog>
#include <QVariant>
#include <optional>

class ActionTable;
class DataSet;
class EditedRow;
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
    qint64 Visit = 0;    // the visit the dialog was shown for
    EditedRow *Opened;   // the row the panel shows, held while its text is changed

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
    QVariant m_shown;        // the key of the row the panel shows; invalid when none
    edited::Loaded<discounts::Discount> m_shownValues;  // that row as the panel showed it, and as read then
    QVariantMap m_shownRow;  // that row as the list read it (a delete acts on it as shown)
    discounts::Discount typedDiscount() const;  // the panel as the save reads it
    bool m_filling = false;  // the dialog itself writes the panel
    void holdShownRow();
};


Ttakhfif_par &takhfif_par();

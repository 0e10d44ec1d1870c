#pragma once
// The daily cash account: the cashier types the day's figures, computes the total
// (F1), saves (F3) and prints the day's slip; the list of saved accounts is filtered
// by a date range, edited, deleted and printed.
//
// Entry mode: "new" after F2, "edit" after the edit button. A save in mode "edit"
// rewrites the row the edit button loaded and puts the form back in mode "new", so
// the next day typed in is appended and never overwrites the row edited before.

#include "core/cashier/dailycash.h"
#include "core/print/layout.h"

#include <QDialog>

class ActionTable;
class EditedRow;
class MaskEdit;
class QLineEdit;
class QTableView;

class Thesab_day : public QDialog {
    Q_OBJECT
public:
    explicit Thesab_day(QWidget *parent = nullptr);

    MaskEdit *date, *az_date, *ta_date;
    QLineEdit *E_sandogh, *E_dar_pro, *e_dar_unpro, *E_bed_unpro, *E_bede_pro, *E_ghabl, *E_mah, *E_takh, *E_bar,
        *E_kol, *E_hesab, *E_fish;
    QTableView *DBGrid1;
    ActionTable *ActionList1;

    QString Mode;       // "new", "edit", or "" before either was chosen
    qint64 EditCode = 0;  // the row the edit button loaded
    EditedRow *Opened;    // holds the grid on that row until the save or a reset

    print::Layout QREP_CASH;       // the daily slip (on Tprint_fish)
    print::Layout QRep_day_hesab;  // the list (on Trep_opr)

    void FormShow();
    void Reset();
    void but_newClick();
    void but_saveClick();
    void but_cancelClick() { Reset(); }
    void but_kolClick();  // F1
    void but_editClick();
    void but_delClick();
    void but_printClick();
    void ReadList();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    dailycash::Account typedAccount() const;  // the boxes as the save reads them
    QList<QLineEdit *> amountBoxes() const;
};

Thesab_day &hesab_day();

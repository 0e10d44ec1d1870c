#pragma once
// The cheque review: the payment rows that carry a cheque, filtered by state, due
// date and visit, and the change of a cheque's state (passed, not passed, not due).

#include "core/cashier/cheques.h"

#include <QDialog>
#include <QHash>
#include "forms/shell/storedtextlabel.h"

class ActionTable;
class MaskEdit;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QWidget;

class Tfactor : public QDialog {
    Q_OBJECT
public:
    explicit Tfactor(QWidget *parent = nullptr);

    QCheckBox *Check_kol, *Check_resid, *Check_pas, *Check_nopas;
    MaskEdit *date_f;
    QLineEdit *sh_p_filter, *n_filter;
    QTableView *DBGrid1;  // mastdata().ADOQuery1
    QWidget *P_vaziat;
    StoredTextLabel *L_check;
    QRadioButton *Radio_pas, *Radio_nopas, *Radio_resid;
    QPushButton *f_ok, *f_cancel;
    ActionTable *ActionList1;

    void FormShow();
    // A check box clicked: it alone stays checked and its filter is read.
    void CheckClick(QCheckBox *box);
    void sh_p_filterChange();
    void date_fChange();
    void StateClick();  // F2 or a double click: the state panel
    void f_okClick();
    void f_cancelClick();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;  // Esc: the state panel's cancel while it shows
    bool eventFilter(QObject *watched, QEvent *event) override;  // the filter boxes' keys

private:
    bool showOpenedCheque();
    void read(const cheques::Statement &s);
    void leaveUnchecked(QCheckBox *box);
    // Enter, arrows: the control each filter box's key moves to.
    QHash<QWidget *, QHash<int, QWidget *>> m_moves;
    cheques::Filter filterOf(QCheckBox *box) const;
    cheques::Statement m_base;
    std::optional<cheques::Statement> m_last;
    qint64 m_row = 0;
    edited::Loaded<cheques::State> m_shownState;  // the state the panel showed for m_row, and the row as read then
    cheques::State chosenState() const;
};

Tfactor &factor();

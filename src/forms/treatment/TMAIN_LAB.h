#pragma once
// The list of laboratory orders: all orders, the orders of one visit, or those of
// a date window; new and edit open the order dialog Tlab_new, delete removes an
// order (its charge event stays with the visit), pay opens the case bill on the
// order's visit. The orders are written by core/treatment/laborders.

#include <QDialog>
#include <optional>
#include "forms/shell/storedtextlabel.h"

class LoadedVisit;
class ActionTable;
class MaskEdit;
class QLabel;
class QLineEdit;
class QTableView;

class TMAIN_LAB : public QDialog {
    Q_OBJECT
public:
    explicit TMAIN_LAB(QWidget *parent = nullptr);

    // "new" or "edit" while the order dialog is open; emptied by its save.
    QString EntryMode;

    QLineEdit *sh_p;
    StoredTextLabel *name, *n_father;
    QLabel *L_STATUSE;
    MaskEdit *az_date, *ta_date;
    QTableView *DBGrid1;  // mastdata().ADOT_Lab
    ActionTable *ActionList1;

    void FormShow();
    bool LoadPatient(const QString &visit);
    void but_newClick();
    void but_editClick();
    void but_enserafClick();
    void but_searchClick();
    void but_deleteClick();
    void But_PARClick();
    void but_closeClick();
    void but_printClick();
    void az_dateChange();
    // Opens the orders again with the filter they had (after a save).
    void RefreshOrders();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openAll();
    void clearHeader();
    void setDischarged(bool discharged);
    bool m_clearing = false;
    LoadedVisit *m_visit = nullptr;  // the visit loaded and shown (none: every order is listed)
};

TMAIN_LAB &MAIN_LAB();

// The patient search over every patient, as both laboratory forms open it: the
// chosen visit's number as text, none when nothing was chosen.
std::optional<QString> searchLabPatient();

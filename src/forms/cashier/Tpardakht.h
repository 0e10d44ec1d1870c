#pragma once
// The settlement screen of a visit: the patient's share of all its unsettled
// treatments, a discount (amount or percent, with its source), the amounts paid in
// cash, voucher and cheque, and the debt or credit left; F1 records it through
// core/cashier/settlement (payment row, settled events, the visit's cash-desk slip)
// and closes, Esc cancels. The treatment record fills it and shows it.

#include <QDialog>
#include "forms/shell/storedtextlabel.h"

class ActionTable;
class CodePair;
class MaskEdit;
class QLabel;
class QLineEdit;
class QTableView;

class Tpardakht : public QDialog {
    Q_OBJECT
public:
    explicit Tpardakht(QWidget *parent = nullptr);

    QLabel *sh_p;
    StoredTextLabel *name, *n_father;
    QLabel *date;
    QLineEdit *c_servic, *n_servic, *S_bimar, *kol, *takhfif, *darsad, *pardakhti, *par_shodeh, *bedehi, *talab;
    QLineEdit *mab_naghd, *mab_bon, *mab_ch, *c_takh, *n_takh;
    MaskEdit *date_p;
    QTableView *DBGrid1;  // the visit's events, over the shared ADOQuery1
    QLabel *StatusBar1[3];
    ActionTable *ActionList1;
    CodePair *Source;

    // What the treatment record does before showing the screen: the visit's open
    // amounts, the patient, the date of its current event and the events list.
    // False, after "سرويس هاي مذکور تصفيه شده است", when nothing is left to settle.
    bool Fill(qint64 rid2, const QString &eventDate, const QString &patient, const QString &father);
    // Fill, then FormShow and the screen shown modally; 0 when there was nothing to settle.
    int OpenVisit(qint64 rid2, const QString &eventDate, const QString &patient, const QString &father);

    void FormShow();
    void but_sendClick();    // F1
    void but_cancelClick();  // Esc
    void darsadExit();
    void takhfifExit();
    void paidChanged();      // cash, voucher or cheque changed or left
    void par_shodehChange();
    void mab_chExit();

protected:
    void reject() override;  // Esc cancels

private:
    qint64 m_rid2 = 0;
    bool m_syncing = false;
};

Tpardakht &pardakht();

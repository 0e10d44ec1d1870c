#pragma once
// The claim form: chosen insurers, an optional doctor and a period of prescription
// dates; writes the claim file of the selection (core/claims/claimfile) and prints
// its insurance list (core/claims/claimlist).

#include "core/claims/claimfile.h"
#include "core/print/layout.h"
#include "forms/shell/deferreddialog.h"

#include <QDialog>

class ActionTable;
class ClaimDoctor;
class MaskEdit;
class MultiSelectList;
class QFileDialog;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class Tr_bimeh : public QDialog {
    Q_OBJECT
public:
    explicit Tr_bimeh(QWidget *parent = nullptr);

    QLineEdit *edtInsID;
    QListWidget *lstIns, *lstInsID;
    QPushButton *BitBtn2;  // removes the selected insurer
    QLineEdit *user_c, *user_n;
    MaskEdit *MaskEdit1, *MaskEdit2;
    QRadioButton *Radio1, *Radio2, *R5, *R6;
    QLineEdit *Edit2, *Edit3;
    QPushButton *btnDisctBime, *btnPrint;
    DeferredDialog<QFileDialog> SaveDialog1;
    ActionTable *ActionList1;
    MultiSelectList *insurers;
    ClaimDoctor *doctor;
    print::Layout rep_bimeh;  // the layout of the printed list
    // The hidden combined report of the same dates: an insurer code (digits only)
    // with a fixed name, and the button that prints it.
    QLineEdit *bimeh_c2, *bimeh_n2;
    QPushButton *BitBtn1;
    print::Layout rep_talfigh;

    void FormShow();
    void mnuDisctBimeClick();
    void mnuPrintClick();
    void ToolButton1Click();
    void mnuCloseClick() { close(); }
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The records the form asks for: these insurers, the chosen doctor, the two
    // dates, the order and the service-code width as set on the form.
    claims::Selection selection(const QStringList &insurers) const;
};

Tr_bimeh &r_bimeh();

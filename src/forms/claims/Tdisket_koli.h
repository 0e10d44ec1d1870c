#pragma once
// Merging claim files: Tdisket_koli chooses the insurer for the printed list and
// the main file; TfrmDisket_Koli_2 appends files and rebuilds (core/claims/claimmerge).

#include "core/claims/claimmerge.h"
#include "core/print/layout.h"
#include "forms/shell/deferreddialog.h"

#include <QDialog>

class ActionTable;
class QFileDialog;
class QLineEdit;
class QListWidget;
class QPushButton;

class Tdisket_koli : public QDialog {
    Q_OBJECT
public:
    explicit Tdisket_koli(QWidget *parent = nullptr);

    QLineEdit *bimeh_c, *bimeh_n, *me_path;
    QPushButton *but_restore, *btnSelectFile;
    DeferredDialog<QFileDialog> SaveDialog1;
    ActionTable *ActionList1;
    claims::Merge merge;  // MainPath, HeaderDone and MergedCount of the run

    void FormShow();
    void bimeh_cExit();
    void but_restoreClick();
    void mnuSelectFileClick();

protected:
    void showEvent(QShowEvent *event) override;
};

class TfrmDisket_Koli_2 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDisket_Koli_2(QWidget *parent = nullptr);

    QListWidget *ListBox1;
    DeferredDialog<QFileDialog> OpenDialog1;
    ActionTable *ActionList1;
    print::Layout list_koli;  // the printed list of the merged file

    void FormShow();  // empties ListBox1
    void mnuSelectFileClick();
    void mnuCloseClick();

protected:
    void showEvent(QShowEvent *event) override;
};

Tdisket_koli &disket_koli();
TfrmDisket_Koli_2 &frmDisket_Koli_2();

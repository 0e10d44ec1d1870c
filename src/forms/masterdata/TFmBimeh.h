#pragma once
// The insurers editor: insurers in the upper grid, the coverage periods of the
// current insurer in the lower one, a panel for each. Checks and writes are in
// core/masterdata/insurers.

#include "core/masterdata/insurers.h"
#include "forms/masterdata/mastereditor.h"

#include <optional>

class MaskEdit;

class TFmBimeh : public MasterEditor {
    Q_OBJECT
public:
    explicit TFmBimeh(QWidget *parent = nullptr);

    DataSet *Adoq1;       // insurers
    DataSet *Adoq2;       // coverage periods of the current insurer
    DataSet *qbimehtype;  // insurer types, read and shown nowhere
    QTableView *DBGrid2, *DBGrid1;

    QFrame *P_bimeh;
    QLineEdit *Edit1, *EdtBimeCode, *Edit2;  // Edit2: the hidden type
    QCheckBox *CheckBox1;

    QFrame *P_sub;
    QLineEdit *Edit3;
    MaskEdit *MaskEdit1, *MaskEdit2;

    void FormShow();
    void K_newClick();
    void k_saveClick();
    void k_editClick();
    void ToolButton4Click();
    void ToolButton10Click() { reject(); }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void editRow() override { k_editClick(); }
    void saveRow() override { k_saveClick(); }
    void cancelRow() override { ToolButton4Click(); }

private:
    // The panels as the save reads them, and as the edit loaded them.
    insurers::Insurer typedInsurer() const;
    insurers::Coverage typedCoverage() const;
    edited::Loaded<insurers::Insurer> m_insurer;
    edited::Loaded<insurers::Coverage> m_coverage;
};

TFmBimeh &FmBimeh();

#pragma once
// The older insurers editor over d_organs: one list, one panel; each insurer has a
// single percentage and the path of its claim diskette. Writes are in
// core/masterdata/insurers.

#include "core/masterdata/insurers.h"
#include "forms/masterdata/mastereditor.h"

#include <optional>

class TBimeh : public MasterEditor {
    Q_OBJECT
public:
    explicit TBimeh(QWidget *parent = nullptr);

    DataSet *List;  // the data module's first shared query
    QTableView *DBGrid1;
    QFrame *P_bimeh;
    QLineEdit *Edit1, *Edit2, *code_bimeh, *PathName;
    QCheckBox *CheckBox1;

    void FormShow();
    void K_newClick();
    void k_saveClick();
    void k_editClick();
    void ToolButton4Click();
    void ToolButton10Click() { reject(); }

protected:
    void showEvent(QShowEvent *event) override;
    void editRow() override { k_editClick(); }
    void saveRow() override { k_saveClick(); }
    void cancelRow() override { ToolButton4Click(); }

private:
    void openList();
    insurers::OlderInsurer typed() const;  // the panel as the save reads it
    qint64 m_code = 0;
    edited::Loaded<insurers::OlderInsurer> m_loaded;  // the panel as the edit loaded it, with the row read then
};

TBimeh &Bimeh();

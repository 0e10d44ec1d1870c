#pragma once
// The discount sources editor: one list, one panel; a source still named by a
// visit's discount is not deleted. Writes are in core/masterdata/doctors.

#include "core/masterdata/doctors.h"
#include "forms/masterdata/mastereditor.h"

#include <optional>

class Ttakhfif : public MasterEditor {
    Q_OBJECT
public:
    explicit Ttakhfif(QWidget *parent = nullptr);

    DataSet *List;  // the list the data module's first shared query holds
    QTableView *DBGrid2;
    QFrame *Panel1;
    QLineEdit *Edit1;
    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3;  // refundable, active, free of charge

    void FormShow();
    void ToolButton1Click();
    void ToolButton2Click();
    void ToolButton3Click();
    void ToolButton4Click();
    void ToolButton7Click();
    void ToolButton10Click() { reject(); }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void editRow() override { ToolButton3Click(); }
    void saveRow() override { ToolButton2Click(); }
    void cancelRow() override { ToolButton4Click(); }

private:
    discountsources::Source typed() const;  // the panel as the save reads it

    qint64 m_code = 0;
    edited::Loaded<discountsources::Source> m_loaded;  // the panel as the edit loaded it, with the row read then
};

Ttakhfif &takhfif();

#pragma once
// The departments editor (d_place).

#include "core/admin/places.h"
#include "forms/admin/adminform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>

class ActionTable;
class DataSet;
class EditedRow;

class Tplace : public AdminForm {
    Q_OBJECT
public:
    explicit Tplace(QWidget *parent = nullptr);

    ActionTable *ActionList1;
    QGroupBox *Panel2;  // the entry panel, "بخشها"
    QLineEdit *Edit1, *Edit3;
    QComboBox *ComboBox1;
    QCheckBox *CheckBox1;
    QTableView *DBGrid2;
    DataSet *ADOQuery1;
    EditedRow *Opened;  // the department an edit opened
    QString Mode;  // "new", "edit" or empty
    qint64 RowCode = 0;

    void FormShow();
    void ToolButton1Click();
    void ToolButton2Click();
    void ToolButton3Click();
    void ToolButton4Click();
    void BUT_DELClick();
    void ToolButton10Click();
    void Fnormal();
    void FSave();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    admin::Place typed() const;  // the panel as the save reads it
};

Tplace &place();

#pragma once
// The clinic's operators: the list (Tperson) and the record editor (Tnew_person).

#include "core/admin/users.h"
#include "forms/admin/adminform.h"

#include <optional>

#include <QCheckBox>

class ActionTable;
class CodePair;
class DataSet;

class Tnew_person : public AdminForm {
    Q_OBJECT
public:
    explicit Tnew_person(QWidget *parent = nullptr);

    ActionTable *ActionList1;
    // Edit1 personnel number, Edit2 name, Edit3 family, Edit4 father, Edit5 birth
    // certificate, Edit6 address, Edit7 telephone, Edit8/9 degree, Edit10/11,
    // Edit13/14, Edit15/16 workplaces, Edit12 post, Edit17 code, Edit18 password.
    QLineEdit *Edit[19] = {};
    QCheckBox *CheckBox1;

    void clearFields();
    void fillFromList();  // the list's selected operator, password empty
    void ToolButton1Click();  // save
    void ToolButton2Click();  // cancel
    void ToolButton3Click();  // close

private:
    admin::OperatorRow typed() const;  // the boxes as the save reads them
    edited::Loaded<admin::OperatorRow> m_loaded;  // the operator as the edit loaded it, with its rows read then
    QVariant m_code;                              // the code of the operator the edit opened
};

class Tperson : public AdminForm {
    Q_OBJECT
public:
    explicit Tperson(QWidget *parent = nullptr);

    ActionTable *ActionList1;
    QTableView *DBGrid1;
    DataSet *ADOQuery1;
    QString Mode;  // "جديد", "ويرايش" or empty

    void FormActivate();
    void sabtClick();
    void editClick();
    void ToolButton1Click();  // delete
    void closeClick();

protected:
    void showEvent(QShowEvent *event) override;
};

Tperson &person();
Tnew_person &new_person();

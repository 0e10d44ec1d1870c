#pragma once
// The editor of a two-column table (code, name): the place types and the combined
// insurance groups.

#include "forms/admin/adminform.h"

#include <QGroupBox>

class ActionTable;
class DataSet;
class EditedRow;

class Tplace_bakhsh : public AdminForm {
    Q_OBJECT
public:
    explicit Tplace_bakhsh(QWidget *parent = nullptr);

    // The caller's step: the table (PLACE_TYPE or OrgGroup) with its name column's
    // title, then the form shown modally.
    void OpenTable(const QString &table, const QString &nameTitle);

    ActionTable *ActionList1;
    QGroupBox *Panel1;  // the entry panel
    QLineEdit *Edit1;
    QTableView *DBGrid1;
    DataSet *ADOQuery1;
    EditedRow *Opened;  // the row an edit opened
    QString Mode;  // "new", "edit" or empty

    void k_newClick();
    void k_saveClick();
    void k_editClick();
    void ToolButton6Click();
    void BUT_DELClick();
    void ToolButton10Click();
    void key_normal();
    void key_save();
    // However the form was closed: the table forgotten, the list closed, browsing.
    void FormClose();

protected:
    void showEvent(QShowEvent *event) override;
};

Tplace_bakhsh &place_bakhsh();

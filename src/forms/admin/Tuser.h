#pragma once
// The access-level editor: one user row (d_opr) per operator who may log in,
// with one right flag per guarded part of the main menu.

#include "core/admin/users.h"
#include "forms/admin/adminform.h"

#include <QCheckBox>
#include <optional>

class ActionTable;
class DataSet;

class Tuser : public AdminForm {
    Q_OBJECT
public:
    explicit Tuser(QWidget *parent = nullptr);

    ActionTable *ActionList1;
    QLineEdit *code, *name, *pass;
    // The 25 right boxes, M1..M15 then rep1..rep10 (paz1.., sar1.., tarif1.., rep1..).
    QList<QCheckBox *> rights;
    QTableView *DBGrid1;
    DataSet *ADOQuery1;

    void FormShow();
    void refreshgrid();
    void cancel();
    void codeKeyDown();   // Page Down / Insert: pick an operator
    void codeKeyPress();  // Enter: load the user of the code
    void DBGrid1CellClick();
    void sabtClick();
    void eslahClick();
    void hazfClick();
    void enserafClick();
    void khoroojClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill(const edited::Stored &read);  // the live user read into the boxes
    void afterWrite(const QString &message);
    bool complete(bool needName);
    admin::UserRow typed() const;  // the boxes as the saves read them
    QString m_pass;  // the stored password value; the box only shows "*"
    edited::Loaded<admin::UserRow> m_loaded;  // the user as the boxes were filled with it, with its row read then
};

Tuser &user();

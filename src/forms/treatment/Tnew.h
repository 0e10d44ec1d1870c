#pragma once
// A new letter template: group, title, field group and the six parts; the number is
// taken when it is saved.

#include <QDialog>
#include <array>

class ActionTable;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class Tnew : public QDialog {
    Q_OBJECT
public:
    explicit Tnew(QWidget *parent = nullptr);

    QLineEdit *code_n, *name_l, *name_n, *code_f, *name_f, *code_l;
    QPlainTextEdit *titr, *onvan, *matn_n, *emza, *ronevesht, *pavaraghi;
    QPushButton *BitBtn2, *BitBtn1;  // append a signatory, a copy recipient
    ActionTable *ActionList1;

    int Show();
    void FormShow();
    void saveClick();
    void closeClick();
    void clearParts();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

Tnew &new_();

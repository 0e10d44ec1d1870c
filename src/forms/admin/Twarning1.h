#pragma once
// The requested-service dialog: the code of a dentistry service, kept as the data
// module's examination service. Answer: 2 after creation, 1 after confirm, 0 after cancel.

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

class CodePair;

class Twarning1 : public QDialog {
    Q_OBJECT
public:
    explicit Twarning1(QWidget *parent = nullptr);

    QLineEdit *c_servic, *n_servic;
    QPushButton *BitBtn1;  // "تاييد سرويس Enter"
    QPushButton *BitBtn2;  // "انصراف  Esc"
    CodePair *servicePair;
    qint32 Answer = 2;

    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;  // Enter in the code confirms
};

Twarning1 &warning1();

// The debt totals of the whole clinic in five read-only boxes.
class Tbedeh : public QDialog {
    Q_OBJECT
public:
    explicit Tbedeh(QWidget *parent = nullptr);

    QLineEdit *par_koli, *bar_kol, *takhfif_kol, *bedehi_kol, *talab_kol;
    QPushButton *Button1;

    void Button1Click();  // fills the five totals
};

Tbedeh &bedeh();

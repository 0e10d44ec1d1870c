#pragma once
// A memo shown under "    پيش نمايش نامه"; OK closes it. Nothing in the program opens it.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class Tmatn : public QDialog {
    Q_OBJECT
public:
    explicit Tmatn(QWidget *parent = nullptr);
    QPlainTextEdit *Memo1;
    QPushButton *BitBtn1;
};

Tmatn &matn();

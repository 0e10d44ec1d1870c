#pragma once
// The letters' yes-or-no question: a panel with the question, yes and no.
#include <QDialog>

class QLabel;
class QPushButton;

class Tqus : public QDialog {
    Q_OBJECT
public:
    explicit Tqus(QWidget *parent = nullptr);
    QLabel *Panel1;
    QPushButton *yes, *no;
    // Shows the question; true for yes.
    bool Ask(const QString &question);
};

Tqus &qus();

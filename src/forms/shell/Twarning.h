#pragma once
// The yes-or-no question. The caller sets Label1 (or passes the question to Ask),
// shows the dialog and tests Answer = 1. Answer is 0 each time the dialog is shown,
// so a question closed without a button never reads as an earlier "yes".

#include <QDialog>
#include <QLabel>
#include <QPushButton>

class Twarning : public QDialog {
    Q_OBJECT
public:
    explicit Twarning(QWidget *parent = nullptr);

    QLabel *Label1;
    QPushButton *But_yes;  // "بله": Answer 1
    QPushButton *But_no;   // "خير": Answer 0
    int Answer = 2;        // 2 until first shown; callers may also set it themselves

    // Answer := 0, shows the dialog modally and gives Answer.
    int Show();
    // The same with Label1's caption set to question first.
    int Ask(const QString &question, bool bold = false);

protected:
    void showEvent(QShowEvent *event) override;
};

Twarning &warning();

#pragma once
// A numbered list of messages with up to three answers, read back from Label1:
// "3" after "بله", "2" after "تاييد", "1" after "خير" or Escape.

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

class Tmymsg1 : public QDialog {
    Q_OBJECT
public:
    explicit Tmymsg1(QWidget *parent = nullptr);

    QPlainTextEdit *Memo1;
    QLabel *Label1;              // hidden; the answer as text
    QPushButton *But_yes;        // "بله", visible: "3"
    QPushButton *But_confirm;    // "تاييد", hidden until a caller shows it: "2"
    QPushButton *But_no;         // "خير", hidden until a caller shows it: "1"

    // Empties Memo1 and makes caption the title line; the list is red and left aligned.
    void Clear(const QString &caption);
    // Appends one line: its number (lines already there plus 1) and message, which
    // by convention begins with " )".
    void Add(const QString &message);
    int lineCount() const;
    // Shows the dialog modally, centred on the active window, and gives Label1's text.
    QString Show();

public slots:
    void reject() override;

private:
    void answer(const QString &code);
};

Tmymsg1 &mymsg1();

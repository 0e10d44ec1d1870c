#pragma once
// The insurance-number frame: four digit boxes for the national code, insurance
// number, booklet and page of a social-security number, with automatic moves
// between them and leading zeros added when a box is left.

#include "core/shell/insno.h"

#include <QFrame>
#include <QLineEdit>
#include <functional>

class QKeyEvent;

class TfraInsNo : public QFrame {
    Q_OBJECT
public:
    explicit TfraInsNo(QWidget *parent = nullptr);

    QLineEdit *edtMeliCode;  // national code, 10 digits expected
    QLineEdit *edtInsNo;     // insurance number, 4
    QLineEdit *edtBookNo;    // booklet number, 2
    QLineEdit *edtPageNo;    // page number, 2

    // The four boxes joined as insno::ComposeInsNo joins them.
    QString ComposeInsNo() const;
    // Fills the four boxes from a TaminInsNo text; an empty text clears the frame.
    void ShowInsNo(const QString &text);
    insno::Parts parts() const;
    void setParts(const insno::Parts &parts);

    // While set and giving false the boxes behave as plain edits: any key, no moves,
    // no padding (a host form, for insurers other than social security). Asked at
    // each key, change and exit of the boxes: it answers from what the host holds,
    // never from the database.
    std::function<bool()> handlersOn;

    // The frame's handlers, which the boxes' events run (when handlersOn allows).
    // A key press: true when the key is dropped (a key other than a digit, Backspace
    // or Enter; Enter in the first three boxes, which moves on instead).
    bool BoxKeyPress(QLineEdit *box, QKeyEvent *event);
    // A change: a box that reaches its full length while focused moves to the next.
    void BoxChange(QLineEdit *box);
    // Leaving: the insurance number, booklet and page are left-padded with "0".
    void BoxExit(QLineEdit *box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool on() const { return !handlersOn || handlersOn(); }
    QLineEdit *nextBox(const QLineEdit *box) const;
    int widthOf(const QLineEdit *box) const;  // the full length of a box
};

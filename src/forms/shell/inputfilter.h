#pragma once
// The keyboard as the clinic's layout typed it: Persian and Arabic-Indic digits
// become ASCII digits and the Persian yeh becomes the Arabic yeh, application-wide.
// Text that reaches a box without a key (pasted, dropped) is folded the same way.

#include <QObject>
#include <QString>

class QWidget;

class InputFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static QString normalise(const QString &typed);
    // The filter installed on the application, once.
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Makes a text box fold what is pasted or dropped into it (once per box).
    static void foldInsertedText(QWidget *box);
};

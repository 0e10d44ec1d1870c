#pragma once
// The keyboard as the clinic's layout typed it: Persian and Arabic-Indic digits
// become ASCII digits and the Persian yeh becomes the Arabic yeh, application-wide.

#include <QObject>
#include <QString>

class InputFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static QString normalise(const QString &typed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

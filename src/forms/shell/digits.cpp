/*
 * Gives the box a validator, owned by the box, accepting ASCII digits or nothing.
 */
#include "forms/shell/digits.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

void acceptDigitsOnly(QLineEdit *box) {
    static const QRegularExpression digits(QStringLiteral("[0-9]*"));
    box->setValidator(new QRegularExpressionValidator(digits, box));
}

#pragma once
// The one way a value read from the database becomes the text of a box, for every
// form: NULL is an empty box on both databases (the PostgreSQL driver gives a NULL
// number as 0 when it is asked for text), a number is its plain digits (an amount
// never "1.05e+06"), anything else its text.

#include "core/print/document.h"

#include <QString>
#include <QVariant>

inline QString boxText(const QVariant &value) { return print::displayText(value); }

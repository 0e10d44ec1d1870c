#pragma once
// Name filters that treat the Arabic and Persian forms of yeh and kaf as one
// letter, and the set of characters that typing on a lookup list adds to its filter.

#include <QString>

namespace textfold {

// The text with ی written as ي, ک as ك, and Latin letters in lower case.
QString fold(const QString &text);

// True when typed occurs anywhere in text after folding both; an empty typed matches.
bool contains(const QString &text, const QString &typed);

// True for the characters that typing on a lookup list appends to its filter: the
// Arabic letters and signs from ا to ي of code page 1256 (and پ چ ژ گ آ ؤ), the
// Persian ک and ی, a blank, the Latin letters and the digits 0 to 9.
bool isFilterChar(QChar c);

}  // namespace textfold

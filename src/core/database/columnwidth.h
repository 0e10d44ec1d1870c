#pragma once
// How many characters a value of a column can hold, from the schema description:
// the one place that knows the widths. Forms cap their boxes with it (see
// forms/shell/columnfit.h), so that a value too long for its column never reaches
// the database.

#include <QString>

namespace schema {

// Digits an integer column takes safely: 9 for int (below 2^31), 18 for
// numeric(18,0) (below 2^63).
constexpr int kIntegerDigits = 9;
constexpr int kBigIntDigits = 18;

// The most characters of table.column (names without regard to case): the width of
// a text or date column, the digits of an integer column; 0 when the column has no
// fixed width (long text, blob, real). Throws std::invalid_argument for a table or
// column the description does not know: a misspelt name is the caller's mistake.
int maxChars(const QString &table, const QString &column);

}  // namespace schema

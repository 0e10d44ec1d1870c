#pragma once
// How many characters a value of a column can hold, from the schema description:
// the one place that knows the widths. Forms cap their boxes with it (see
// forms/shell/columnfit.h), so that a value too long for its column never reaches
// the database.

#include <QString>
#include <optional>

namespace schema {

// Digits a number column takes safely: 9 for int (below 2^31), 18 for
// numeric(18,0) (below 2^63), 15 for a real column (every whole number of 15
// digits is a double exactly; 999999999999999999 would become 1e18).
constexpr int kIntegerDigits = 9;
constexpr int kBigIntDigits = 18;
constexpr int kRealDigits = 15;

// The most characters of table.column (names without regard to case): the width of
// a text or date column, the digits of a number column; 0 when the column has no
// fixed width (long text, blob). Throws std::invalid_argument for a table or
// column the description does not know: a misspelt name is the caller's mistake.
int maxChars(const QString &table, const QString &column);
// Whether table.column holds text of a fixed width (a text or a date column): its
// width is then a number of characters, not of digits.
bool holdsText(const QString &table, const QString &column);

// A typed code as a value of the integer column table.column (a view's column: as
// a 64-bit number): none when the trimmed text is not a whole number that column can
// hold. Such a code names no row; it must never be bound against the column, which
// PostgreSQL refuses ("integer out of range").
std::optional<qint64> codeValue(const QString &table, const QString &column, const QString &text);

}  // namespace schema

#pragma once
// Numbers typed into boxes and the rounding of amounts, for every form and core unit.
//
// Reading: a box's text is read with the blanks around it ignored. A text that a
// numeric column cannot take is refused with the conversion error, in Persian with
// the text itself, and the text stays in its box (the caller leaves the box alone).
//
// Rounding: an amount or percentage is rounded to the nearest whole number with a
// tie going to the even neighbour (62.5 -> 62, 63.5 -> 64, -2.5 -> -2), everywhere:
// the pricing of a service requires it, and sums, bills and reports follow it so
// that every total agrees with the sum of the rows shown.

#include "core/database/db.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace numbers {

// The text of the conversion error: "مقدار وارد شده صحيح نيست: '<text>'", the text
// isolated so that it keeps its own reading order inside the Persian sentence.
QString conversionMessage(const QString &text);
db::Error conversionError(const QString &text);

// The text as a whole number; none when it is empty, not a whole number or beyond 64 bits.
std::optional<qint64> wholeNumber(const QString &text);
// The text as a number with an optional fraction ("12.5"); none when empty or not a number.
std::optional<double> decimalNumber(const QString &text);

// A box's text as a whole number: empty gives emptyValue (none: refused); anything
// else that is no whole number throws conversionError(text).
qint64 wholeOf(const QString &text, std::optional<qint64> emptyValue = std::nullopt);

// The same as the value a column takes: empty gives emptyValue (an invalid QVariant
// leaves the column NULL); a text that is no number throws conversionError(text).
QVariant integerOf(const QString &text, const QVariant &emptyValue = 0);
// The same for an int column: a whole number beyond 32 bits throws conversionError(text).
QVariant int32Of(const QString &text, const QVariant &emptyValue = 0);
// The same for a floating-point column ("12.5" is taken).
QVariant floatOf(const QString &text, const QVariant &emptyValue = 0);

// An amount box: empty is 0; digits beyond 64 bits give the largest (or smallest)
// amount, a number far out of any amount's range rather than no number; none when
// the text is no whole number.
std::optional<qint64> amountOf(const QString &text);
// The amount box's value for a column: as amountOf, but a text that is no whole
// number throws conversionError(text).
qint64 storableAmount(const QString &text);

// A NULL of a whole-number column, to bind where a box or value is empty.
QVariant nullInteger();

// value rounded to a whole number, a tie going to the even neighbour.
qint64 roundHalfEven(double value);
// A stored amount or sum as whole rials, rounded so; NULL (or nothing) gives 0.
qint64 wholeRials(const QVariant &value);
// num / den rounded to a whole number, a tie going to the even neighbour; exact for
// every 64-bit numerator and denominator (den must not be 0).
qint64 divideHalfEven(__int128 num, __int128 den);

}  // namespace numbers

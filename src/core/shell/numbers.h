#pragma once
// Numbers typed into boxes and the rounding of amounts, for every form and core unit.
//
// Reading: a box's text is read with the blanks around it ignored. A number a person
// types (an amount, a count, a percent) is read by its Kind (read, valueOf); a code
// or a key by wholeOf / integerOf. A text that a numeric column cannot take is
// refused with the conversion error, in Persian with the text itself, and the text
// stays in its box (the caller leaves the box alone).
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

// The kinds of number a person types into a box, each read by the one rule below:
// digits only (a percent: with at most one decimal point), no sign, no exponent, no
// "nan" or "inf"; a value is taken exactly as typed or the text is refused whole,
// never saturated, clamped or rounded. Every value of every kind is exact in a
// double, so it is exact in every column it reaches, floating-point ones included.
enum class Kind {
    Amount,           // money or a tariff in whole rials: at most kAmountDigits digits
    Count,            // a count or a number of years: at most kCountDigits digits
    Percent,          // a percent (a doctor's, an exception's: above 100 the insurer pays nothing)
    CoveragePercent,  // an insurer's coverage: a percent of at most 100
};
// The one limit of every amount box (the case bill's): eleven digits.
inline constexpr int kAmountDigits = 11;
inline constexpr qint64 kMaxAmount = 99999999999LL;
// Every amount a save derives from typed ones (a share, a received amount, a total, a
// doctor's amount) is held to the same limit, the sign aside: so it is exact in every
// column it reaches, floating-point ones included (2^53 lies far beyond eleven
// digits), and the amount box of its column can show it. An amount beyond the limit
// is refused with kMsgDerivedTooLarge and the save stores nothing; it is never
// rounded, clamped or wrapped.
inline const QString kMsgDerivedTooLarge = QStringLiteral("مبلغ محاسبه شده بيش از حد مجاز است");
// The derived amount as a save stores it; none beyond the limit (any 128-bit product
// or sum of amounts and counts is taken exactly).
std::optional<qint64> derivedAmount(__int128 amount);
// Whether a derived amount with a fraction (a percent of an amount) lies within the limit.
bool withinAmountLimit(long double amount);
// A count fits every count column, 32-bit ones included.
inline constexpr int kCountDigits = 9;
// A percent: its whole part at most kAmountDigits digits, its fraction at most these.
inline constexpr int kFractionDigits = 4;

// The text as its kind takes it, the blanks around it ignored; none when it is empty
// or refused. Leading zeros are no digits of the value ("007" is 7).
std::optional<double> read(const QString &text, Kind kind);
// Empty, or a text its kind takes.
bool takes(const QString &text, Kind kind);
// The box's value for its column: empty gives emptyValue (an invalid QVariant leaves
// the column NULL); a text its kind refuses throws conversionError(text). An amount or
// a count is a qint64, a percent a double.
QVariant valueOf(const QString &text, Kind kind, const QVariant &emptyValue = 0);

// An amount box (Kind::Amount): empty is 0; none when the kind refuses the text.
std::optional<qint64> amountOf(const QString &text);
// The amount box's value for a column: as amountOf, but a refused text throws
// conversionError(text).
qint64 storableAmount(const QString &text);

// The columns a box's typed number is written to, with the kind every save of the
// column reads it by; none for a column no typed number fills (codes, keys and
// computed columns).
std::optional<Kind> kindOf(const QString &table, const QString &column);
// A box's text for such a column, read by the column's kind as valueOf reads it (a
// column without a kind is the code's mistake: std::logic_error).
QVariant columnValue(const QString &text, const QString &table, const QString &column, const QVariant &emptyValue = 0);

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

/*
 * Turns the text of input boxes into numbers and rounds amounts. wholeNumber and decimalNumber
 * return none on failure, and wholeOf, integerOf, int32Of and floatOf build on them: an empty box
 * gives the caller's value, and a bad one throws conversionError. read checks a typed number
 * against its Kind with a pattern and digit limits, and takes, valueOf, amountOf and
 * storableAmount are built on it. columnValue first finds the Kind in kindOf's fixed column table.
 * roundHalfEven and divideHalfEven do the ties-to-even rounding of amounts, and derivedAmount and
 * withinAmountLimit hold computed amounts to kMaxAmount.
 */
#include "core/shell/numbers.h"

#include <QRegularExpression>

#include <cfenv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace numbers {

QString conversionMessage(const QString &text) {
    return QStringLiteral("مقدار وارد شده صحيح نيست: \u2068'%1'\u2069").arg(text);
}

db::Error conversionError(const QString &text) { return db::Error(conversionMessage(text).toStdString()); }

std::optional<qint64> wholeNumber(const QString &text) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return v;
}

std::optional<double> decimalNumber(const QString &text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok) return std::nullopt;
    return v;
}

qint64 wholeOf(const QString &text, std::optional<qint64> emptyValue) {
    const QString t = text.trimmed();
    if (t.isEmpty() && emptyValue) return *emptyValue;
    const auto v = wholeNumber(t);
    if (!v) throw conversionError(t);
    return *v;
}

QVariant integerOf(const QString &text, const QVariant &emptyValue) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return emptyValue;
    return wholeOf(t);
}

QVariant int32Of(const QString &text, const QVariant &emptyValue) {
    const QVariant v = integerOf(text, emptyValue);
    // integerOf yields a LongLong only for typed text, so an emptyValue of another type passes
    // unchecked. Example: "3000000000" exceeds 2147483647 and is refused, while "2147483647" is
    // taken.
    if (!v.isNull() && v.metaType().id() == QMetaType::LongLong &&
        (v.toLongLong() > std::numeric_limits<qint32>::max() || v.toLongLong() < std::numeric_limits<qint32>::min()))
        throw conversionError(text.trimmed());
    return v;
}

QVariant floatOf(const QString &text, const QVariant &emptyValue) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return emptyValue;
    const auto v = decimalNumber(t);
    if (!v) throw conversionError(t);
    return *v;
}

std::optional<double> read(const QString &text, Kind kind) {
    // The leading zeros lie outside the captured group, so they do not count against the digit
    // limits: "007" captures "7".
    static const QRegularExpression whole(QStringLiteral("^0*([0-9]*)$"));
    static const QRegularExpression decimal(QStringLiteral("^0*([0-9]*)(?:\\.([0-9]*))?$"));
    const QString t = text.trimmed();
    // A lone point would match the decimal pattern with both groups empty, so it is turned away
    // before matching.
    if (t.isEmpty() || t == QLatin1String(".")) return std::nullopt;
    // Only the percent kinds use the pattern with a fraction. For an Amount or a Count, "12.5"
    // does not match and is refused.
    const bool percent = kind == Kind::Percent || kind == Kind::CoveragePercent;
    const QRegularExpressionMatch m = (percent ? decimal : whole).match(t);
    if (!m.hasMatch()) return std::nullopt;
    const int digits = kind == Kind::Count ? kCountDigits : kAmountDigits;
    // For the whole-number pattern, group 2 is empty and so never exceeds the limit. Example:
    // Count "0001234567890" captures ten digits, which is over kCountDigits (9), so it is refused.
    // Percent "12.34567" has five fraction digits, which is over kFractionDigits (4).
    if (m.captured(1).size() > digits || m.captured(2).size() > kFractionDigits) return std::nullopt;
    bool ok = false;
    // The trimmed text is converted as a whole, zeros included. The pattern has already excluded
    // signs, exponents and words such as "nan".
    const double v = t.toDouble(&ok);
    if (!ok) return std::nullopt;
    // "100" is taken as a coverage percent, but "100.5" is refused. A plain Percent may exceed
    // 100.
    if (kind == Kind::CoveragePercent && v > 100) return std::nullopt;
    return v;
}

// An empty box passes here because valueOf later supplies its emptyValue.
bool takes(const QString &text, Kind kind) { return text.trimmed().isEmpty() || read(text, kind); }

QVariant valueOf(const QString &text, Kind kind, const QVariant &emptyValue) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return emptyValue;
    const auto v = read(t, kind);
    if (!v) throw conversionError(t);
    // The pattern guarantees a whole value for amounts and counts, so the cast drops nothing.
    // Percents stay double.
    if (kind == Kind::Amount || kind == Kind::Count) return qint64(*v);
    return *v;
}

std::optional<qint64> amountOf(const QString &text) {
    // Unlike valueOf, an empty amount box is 0 here, so storableAmount stores 0 for it rather than
    // throwing.
    if (text.trimmed().isEmpty()) return 0;
    const auto v = read(text, Kind::Amount);
    if (!v) return std::nullopt;
    return qint64(*v);
}

qint64 storableAmount(const QString &text) {
    const auto v = amountOf(text);
    if (!v) throw conversionError(text.trimmed());
    return *v;
}

std::optional<qint64> derivedAmount(__int128 amount) {
    // Both signs are bounded: -99999999999 is taken, and -100000000000 gives none.
    if (amount > kMaxAmount || amount < -kMaxAmount) return std::nullopt;
    return static_cast<qint64>(amount);
}

bool withinAmountLimit(long double amount) { return std::fabs(amount) <= kMaxAmount; }

std::optional<Kind> kindOf(const QString &table, const QString &column) {
    struct Column {
        const char *table, *column;
        Kind kind;
    };
    static const Column kColumns[] = {
        // the case bill and the settlement
        {"d_pardakht", "mab_naghd", Kind::Amount},
        {"d_pardakht", "mab_bon", Kind::Amount},
        {"d_pardakht", "par_shodeh", Kind::Amount},
        {"d_pardakht", "barghasht", Kind::Amount},
        {"d_pardakht", "takhfif", Kind::Amount},
        {"d_pardakht", "mab_check", Kind::Amount},
        // the visit's discounts, the daily account, the doctors' deductions
        {"d_takhfifb", "mablagh", Kind::Amount},
        {"d_cash_day", "sandogh", Kind::Amount},
        {"d_cash_day", "dar_pro", Kind::Amount},
        {"d_cash_day", "dar_unpro", Kind::Amount},
        {"d_cash_day", "bede_pro", Kind::Amount},
        {"d_cash_day", "bed_unpro", Kind::Amount},
        {"d_cash_day", "mah", Kind::Amount},
        {"d_cash_day", "ghabl", Kind::Amount},
        {"d_cash_day", "takh", Kind::Amount},
        {"d_cash_day", "bar", Kind::Amount},
        {"d_kasr_doc", "mablagh", Kind::Amount},
        // the treatment record
        {"d_Events", "NTarefeh", Kind::Amount},
        {"d_Events", "Mazad", Kind::Amount},
        {"d_Events", "dar_bimar", Kind::Amount},
        {"d_Events", "Snum", Kind::Count},
        {"d_Events", "Doctorpercent", Kind::Percent},
        // the advice and the laboratory order
        {"d_tosieh", "snum", Kind::Count},
        {"d_lab", "tedad", Kind::Count},
        {"d_lab", "dar_bimar", Kind::Amount},
        {"d_lab", "par_lab", Kind::Amount},
        // the master data
        {"Services", "tarefeh", Kind::Amount},
        {"Services", "mazad", Kind::Amount},
        {"Services", "pesc", Kind::Count},  // a whole percent, in a whole-number column
        {"Services", "Matab", Kind::Amount},
        {"Services", "Dolati", Kind::Amount},
        {"raftar", "TAREFEH", Kind::Amount},
        {"raftar", "TAFAVOT", Kind::Amount},
        {"raftar", "bimar", Kind::Amount},
        {"raftar", "SAZMAN", Kind::Amount},
        {"raftar", "darsad", Kind::Percent},
        {"organs_s", "Deduct", Kind::CoveragePercent},
        {"d_organs", "Darsad", Kind::CoveragePercent},
        {"doctors", "darsad", Kind::Percent},
        {"doctors", "payeh_ho", Kind::Amount},
        {"doctors", "dar_maliyat", Kind::Amount},
        // the age of a patient, in years
        {"register", "AGE", Kind::Count},
    };
    // Linear scan of the fixed table, with table and column names compared case-insensitively. The
    // first matching entry gives the kind.
    for (const Column &c : kColumns)
        if (table.compare(QLatin1String(c.table), Qt::CaseInsensitive) == 0 &&
            column.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0)
            return c.kind;
    return std::nullopt;
}

QVariant columnValue(const QString &text, const QString &table, const QString &column, const QVariant &emptyValue) {
    const std::optional<Kind> kind = kindOf(table, column);
    // A column missing from the table throws std::logic_error, which is distinct from the
    // db::Error thrown for a refused text.
    if (!kind) throw std::logic_error(QStringLiteral("%1.%2 takes no typed number").arg(table, column).toStdString());
    return valueOf(text, *kind, emptyValue);
}

QVariant nullInteger() { return QVariant(QMetaType(QMetaType::LongLong)); }

qint64 roundHalfEven(double value) {
    // nearbyint rounds in the current mode; the default mode is to nearest, ties to even.
    const int mode = std::fegetround();
    // The caller's rounding mode is saved and restored, so only this call runs in
    // round-to-nearest. Example: 0.5 gives 0, 1.5 gives 2, -3.5 gives -4.
    if (mode != FE_TONEAREST) std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(value);
    if (mode != FE_TONEAREST) std::fesetround(mode);
    return qint64(r);
}

qint64 wholeRials(const QVariant &value) {
    // A NULL or invalid value gives 0. Any other value is read as a double and rounded, so 1234.5
    // gives 1234.
    return value.isNull() || !value.isValid() ? 0 : roundHalfEven(value.toDouble());
}

qint64 divideHalfEven(__int128 num, __int128 den) {
    // The sign is moved onto the numerator and the quotient is taken on magnitudes, so ties round
    // the same way on both sides of zero. Example: 7 / -2 becomes -7 / 2; a is 7, q is 3, r2 is 2,
    // which equals den and q is odd, so q becomes 4 and the result is -4. For 5 / 2, q stays 2.
    if (den < 0) num = -num, den = -den;
    const bool negative = num < 0;
    const __int128 a = negative ? -num : num;
    __int128 q = a / den;
    const __int128 r2 = (a % den) * 2;
    // Doubling the remainder compares it with half the denominator without a fractional step.
    if (r2 > den || (r2 == den && q % 2 != 0)) ++q;
    return static_cast<qint64>(negative ? -q : q);
}

}  // namespace numbers

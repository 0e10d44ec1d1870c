#include "core/shell/numbers.h"

#include <QRegularExpression>

#include <cfenv>
#include <cmath>
#include <limits>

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

std::optional<qint64> amountOf(const QString &text) {
    static const QRegularExpression digitsOnly(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    if (const auto v = wholeNumber(t)) return v;
    if (digitsOnly.match(t).hasMatch())
        return t.startsWith(QLatin1Char('-')) ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return std::nullopt;
}

qint64 storableAmount(const QString &text) {
    const auto v = amountOf(text);
    if (!v) throw conversionError(text.trimmed());
    return *v;
}

QVariant nullInteger() { return QVariant(QMetaType(QMetaType::LongLong)); }

qint64 roundHalfEven(double value) {
    // nearbyint rounds in the current mode; the default mode is to nearest, ties to even.
    const int mode = std::fegetround();
    if (mode != FE_TONEAREST) std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(value);
    if (mode != FE_TONEAREST) std::fesetround(mode);
    return qint64(r);
}

qint64 wholeRials(const QVariant &value) {
    return value.isNull() || !value.isValid() ? 0 : roundHalfEven(value.toDouble());
}

qint64 divideHalfEven(__int128 num, __int128 den) {
    if (den < 0) num = -num, den = -den;
    const bool negative = num < 0;
    const __int128 a = negative ? -num : num;
    __int128 q = a / den;
    const __int128 r2 = (a % den) * 2;
    if (r2 > den || (r2 == den && q % 2 != 0)) ++q;
    return static_cast<qint64>(negative ? -q : q);
}

}  // namespace numbers

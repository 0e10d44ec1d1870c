#include "core/treatment/pricing.h"

#include "core/database/db.h"
#include "core/shell/dates.h"

#include <QSqlQuery>
#include <cmath>
#include <limits>

namespace pricing {

namespace {

std::optional<qint64> optInt(const QVariant &v) {
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toLongLong();
}

// value / 100 rounded to the nearest whole number, a tie going to the even neighbour;
// exact for every 64-bit value.
qint64 divide100HalfEven(__int128 value) {
    const bool negative = value < 0;
    const __int128 a = negative ? -value : value;
    __int128 q = a / 100;
    const __int128 r = a % 100;
    if (r > 50 || (r == 50 && (q % 2) != 0)) ++q;
    return static_cast<qint64>(negative ? -q : q);
}

bool fits(__int128 v) {
    return v >= std::numeric_limits<qint64>::min() && v <= std::numeric_limits<qint64>::max();
}

// A start date as a number that orders by the century rule: yyyymmdd.
qint64 startKey(const QString &date) {
    const QStringList parts = date.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 3) return -1;
    bool ok1 = false, ok2 = false, ok3 = false;
    int y = parts[0].trimmed().toInt(&ok1);
    const int m = parts[1].trimmed().toInt(&ok2);
    const int d = parts[2].trimmed().toInt(&ok3);
    if (!ok1 || !ok2 || !ok3) return -1;
    if (parts[0].trimmed().size() <= 2) y = ShamsiCenturyYear(y);
    return qint64(y) * 10000 + m * 100 + d;
}

}  // namespace

int roundPercent(double percent) {
    return static_cast<int>(std::nearbyint(percent));  // the default mode: ties to even
}

Input applyException(qint64 serviceTariff, qint64 serviceSurplus, const std::optional<ExceptionRow> &row,
                     bool hasInsurer) {
    Input in;
    in.unitTariff = serviceTariff;
    in.surplus = serviceSurplus;
    in.hasInsurer = hasInsurer;
    if (!hasInsurer || !row) return in;
    if (row->tariff && *row->tariff != 0) in.unitTariff = *row->tariff;
    in.patientFixed = row->patientAmount.value_or(0);
    if (row->surplus) in.surplus = *row->surplus;
    if (!row->percent || *row->percent == 0)
        in.rulePercent = kNoRulePercent;
    else if (*row->percent > 100)
        in.rulePercent = 0;
    else
        in.rulePercent = roundPercent(*row->percent);
    in.insurerFixed = row->insurerAmount.value_or(0);
    in.insurerPaysSurplus = row->insurerPaysSurplus;
    return in;
}

Shares computeShares(const Input &in) {
    Shares s;
    if (!in.hasInsurer)
        s.coveragePercent = 0;
    else if (in.rulePercent == kNoRulePercent)
        s.coveragePercent = in.periodPercent ? roundPercent(*in.periodPercent) : 0;
    else
        s.coveragePercent = in.rulePercent;

    __int128 insurer = divide100HalfEven(__int128(in.unitTariff) * s.coveragePercent);
    if (in.insurerPaysSurplus) insurer += in.surplus;
    __int128 patient = __int128(in.surplus) + in.unitTariff - insurer;
    if (in.patientFixed > 0) patient = in.patientFixed;
    if (in.insurerFixed > 0) insurer = in.insurerFixed;
    patient *= in.count;
    insurer *= in.count;
    if (!fits(patient) || !fits(insurer)) {
        s.fits = false;
        return s;
    }
    s.insurerShare = static_cast<qint64>(insurer);
    s.patientShare = static_cast<qint64>(patient);
    return s;
}

std::optional<qint64> countFactor(const QString &countText) {
    const QString t = countText.trimmed();
    if (t.isEmpty() || t == QLatin1String("0")) return 1;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

bool countTooHigh(qint64 insurerShare, qint64 count) {
    return insurerShare != 0 && count > 3;
}

double doctorAmount(double doctorPercent, double tariff, double count, double surplus) {
    return doctorPercent * (tariff * count + surplus) / 100.0;
}

std::optional<ExceptionRow> findException(const QSqlDatabase &d, qint64 insurerCode, qint64 serviceCode) {
    QSqlQuery q = db::exec(d,
                           QStringLiteral("SELECT TAREFEH, bimar, TAFAVOT, darsad, SAZMAN, BIMPARDA FROM raftar "
                                          "WHERE BIMEHCODE = :ins AND SERCODE = :ser"),
                           {{QStringLiteral("ins"), insurerCode}, {QStringLiteral("ser"), serviceCode}});
    if (!q.next()) return std::nullopt;
    ExceptionRow r;
    r.tariff = optInt(q.value(0));
    r.patientAmount = optInt(q.value(1));
    r.surplus = optInt(q.value(2));
    if (!q.value(3).isNull()) r.percent = q.value(3).toDouble();
    r.insurerAmount = optInt(q.value(4));
    r.insurerPaysSurplus = q.value(5).toInt() != 0;
    return r;
}

std::optional<double> findCoveragePercent(const QSqlDatabase &d, qint64 insurerCode, const QString &date8) {
    QSqlQuery q = db::exec(d,
                           QStringLiteral("SELECT From_d, Row, Deduct FROM organs_s "
                                          "WHERE Code = :ins AND From_d <= :d AND To_d > :d"),
                           {{QStringLiteral("ins"), insurerCode}, {QStringLiteral("d"), date8}});
    std::optional<double> best;
    qint64 bestKey = 0, bestRow = 0;
    while (q.next()) {
        const qint64 key = startKey(q.value(0).toString());
        const qint64 row = q.value(1).toLongLong();
        if (!best || key > bestKey || (key == bestKey && row > bestRow)) {
            best = q.value(2).isNull() ? 0.0 : q.value(2).toDouble();
            bestKey = key;
            bestRow = row;
        }
    }
    return best;
}

Priced price(const QSqlDatabase &d, bool insurancePricing, std::optional<qint64> insurerCode, qint64 serviceCode,
             qint64 serviceTariff, qint64 serviceSurplus, const QString &date8, qint64 count) {
    Priced p;
    const bool insured = insurancePricing && insurerCode.has_value();
    std::optional<ExceptionRow> row;
    if (insured) row = findException(d, *insurerCode, serviceCode);
    p.input = applyException(serviceTariff, serviceSurplus, row, insured);
    if (insured && p.input.rulePercent == kNoRulePercent)
        p.input.periodPercent = findCoveragePercent(d, *insurerCode, date8);
    p.input.count = count;
    p.shares = computeShares(p.input);
    return p;
}

}  // namespace pricing

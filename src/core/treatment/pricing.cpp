/*
 * Works out how a service's charge splits between insurer and patient. price looks up the
 * insurer's exception row for the service in raftar, and applyException turns the tariff, surplus
 * and that row into an Input. Only when the row sets no percent does price fetch the period
 * coverage percent from organs_s for the date. priceInput then runs computeShares once for a
 * single unit and once for the count. eventMoney, receivedAfterEdit and doctorAmount derive the
 * amounts an event stores, and every multiplied amount must pass numbers::derivedAmount or the
 * result is marked as not fitting.
 */
#include "core/treatment/pricing.h"

#include "core/database/db.h"
#include "core/shell/dates.h"
#include "core/shell/numbers.h"

#include <QSqlQuery>
#include <cmath>

namespace pricing {

namespace {

// A NULL or invalid column value gives nullopt, so a missing exception value stays distinct from a
// stored 0.
std::optional<qint64> optInt(const QVariant &v) {
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toLongLong();
}

}  // namespace

int roundPercent(double percent) {
    return static_cast<int>(numbers::roundHalfEven(percent));
}

Input applyException(qint64 serviceTariff, qint64 serviceSurplus, const std::optional<ExceptionRow> &row,
                     bool hasInsurer) {
    Input in;
    in.unitTariff = serviceTariff;
    in.surplus = serviceSurplus;
    in.hasInsurer = hasInsurer;
    // Without an insurer or without an exception row, the service's tariff and surplus stand and
    // the other Input fields keep their defaults.
    if (!hasInsurer || !row) return in;
    // A tariff of 0 in the row does not replace the service's tariff, but a surplus of 0 in the
    // row does replace the service's surplus.
    if (row->tariff && *row->tariff != 0) in.unitTariff = *row->tariff;
    in.patientFixed = row->patientAmount.value_or(0);
    if (row->surplus) in.surplus = *row->surplus;
    // A missing or zero percent means the row sets none, so price looks up the period percent
    // instead. A percent above 100 gives the insurer 0%.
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
    // Coverage is 0 without an insurer. When the row sets no percent, it is the rounded period
    // percent, or 0 when no period holds. Otherwise it is the row's percent.
    if (!in.hasInsurer)
        s.coveragePercent = 0;
    else if (in.rulePercent == kNoRulePercent)
        s.coveragePercent = in.periodPercent ? roundPercent(*in.periodPercent) : 0;
    else
        s.coveragePercent = in.rulePercent;

    // For example, tariff 100000, surplus 20000 and 70% give insurer 70000 and patient 20000 +
    // 100000 - 70000 = 50000. With insurerPaysSurplus, the insurer gets 90000 and the patient
    // 30000. A count of 2 doubles both.
    __int128 insurer = numbers::divideHalfEven(__int128(in.unitTariff) * s.coveragePercent, 100);
    if (in.insurerPaysSurplus) insurer += in.surplus;
    __int128 patient = __int128(in.surplus) + in.unitTariff - insurer;
    // Fixed amounts replace the computed ones per unit. The patient's share is computed before a
    // fixed insurer amount replaces the insurer's, so a fixed insurer amount leaves the patient's
    // share as computed.
    if (in.patientFixed > 0) patient = in.patientFixed;
    if (in.insurerFixed > 0) insurer = in.insurerFixed;
    // The products are formed in __int128. If either is rejected by numbers::derivedAmount, fits
    // becomes false and both shares keep their defaults.
    const auto patientShare = numbers::derivedAmount(patient * in.count);
    const auto insurerShare = numbers::derivedAmount(insurer * in.count);
    if (!patientShare || !insurerShare) {
        s.fits = false;
        return s;
    }
    s.insurerShare = *insurerShare;
    s.patientShare = *patientShare;
    return s;
}

std::optional<qint64> countFactor(const QString &countText) {
    const QString t = countText.trimmed();
    // Blank or "0" counts as 1. Other text goes through numbers::read and its fraction is cut off,
    // giving nullopt when it cannot be read.
    if (t.isEmpty() || t == QLatin1String("0")) return 1;
    const std::optional<double> n = numbers::read(t, numbers::Kind::Count);
    if (!n) return std::nullopt;
    return qint64(*n);
}

bool countTooHigh(qint64 insurerShare, qint64 count) {
    // For example, count 4 with insurer share 10 is too high, while count 4 with insurer share 0,
    // or count 3, is not.
    return insurerShare != 0 && count > 3;
}

EventMoney eventMoney(const Priced &priced, std::optional<qint64> typedTariff, qint64 count, qint64 surplus) {
    EventMoney m;
    __int128 patient = priced.shares.patientShare;
    m.unitTariff = priced.input.unitTariff;
    // A typed tariff other than the priced one makes the patient pay all of it times count, while
    // the insurer share stays as priced. For example, typed 120000 with count 2 and surplus 5000
    // gives patient 240000 and received 245000.
    if (typedTariff && *typedTariff != priced.input.unitTariff) {
        m.unitTariff = *typedTariff;
        patient = __int128(*typedTariff) * count;
    }
    const auto patientShare = numbers::derivedAmount(patient);
    const auto received = numbers::derivedAmount(patient + surplus);
    // Any amount that does not fit gives a default EventMoney with fits false, never a partly
    // filled one.
    if (!priced.shares.fits || !patientShare || !received) {
        EventMoney none;
        none.fits = false;
        return none;
    }
    m.insurerShare = priced.shares.insurerShare;
    m.patientShare = *patientShare;
    m.received = *received;
    return m;
}

qint64 receivedAfterEdit(qint64 stored, qint64 computedBefore, qint64 computedNow) {
    // A received amount left as computed follows the new computation, and one changed by hand is
    // kept. For example, stored 50000, before 50000 and now 60000 give 60000, while a stored 45000
    // stays 45000.
    return stored == computedBefore ? computedNow : stored;
}

double doctorAmount(double doctorPercent, qint64 tariff, qint64 count, qint64 surplus) {
    // The sum is formed in __int128 and the result is a double with no rounding. For example, 30%
    // of tariff 100000 times 2 plus surplus 20000 gives 66000.
    return doctorPercent * double(__int128(tariff) * count + surplus) / 100.0;
}

std::optional<ExceptionRow> findException(const QSqlDatabase &d, qint64 insurerCode, qint64 serviceCode) {
    QSqlQuery q = db::exec(d,
                           QStringLiteral("SELECT TAREFEH, bimar, TAFAVOT, darsad, SAZMAN, BIMPARDA FROM raftar "
                                          "WHERE BIMEHCODE = :ins AND SERCODE = :ser"),
                           {{QStringLiteral("ins"), insurerCode}, {QStringLiteral("ser"), serviceCode}});
    // Only the first matching row is used.
    if (!q.next()) return std::nullopt;
    ExceptionRow r;
    r.tariff = optInt(q.value(0));
    r.patientAmount = optInt(q.value(1));
    r.surplus = optInt(q.value(2));
    // percent stays unset for NULL, which applyException treats as no rule percent.
    if (!q.value(3).isNull()) r.percent = q.value(3).toDouble();
    r.insurerAmount = optInt(q.value(4));
    // A NULL BIMPARDA reads as 0, so the insurer does not pay the surplus.
    r.insurerPaysSurplus = q.value(5).toInt() != 0;
    return r;
}

std::optional<qint64> wholeDate(const QString &date) {
    // The date needs three slash-separated parts, each nothing but ASCII digits after trimming, or
    // the result is nullopt. Month and day are not range-checked.
    const QStringList parts = date.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 3) return std::nullopt;
    int v[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const QString part = parts[i].trimmed();
        bool ok = !part.isEmpty();
        for (const QChar c : part) ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!ok) return std::nullopt;
        v[i] = part.toInt();
    }
    // A year of one or two digits goes through ShamsiCenturyYear. For example, "1402/5/7" gives
    // 14020507.
    const int year = parts[0].trimmed().size() <= 2 ? ShamsiCenturyYear(v[0]) : v[0];
    return qint64(year) * 10000 + v[1] * 100 + v[2];
}

bool periodHolds(const QString &from, const QString &to, const QString &first, const QString &last) {
    // The dates are first compared as texts: the period holds when it starts on or before first
    // and ends strictly after last, so a date equal to the end lies outside it.
    if (from <= first && to > last) return true;
    const auto start = wholeDate(from), end = wholeDate(to), a = wholeDate(first), b = wholeDate(last);
    if (!start || !end || !a || !b) return false;
    // The numeric comparison is a second chance only for a period that starts before year 1400 and
    // ends in 1400 or later. Any date that cannot be read refuses it.
    const bool intoNextCentury = *start / 10000 < 1400 && *end / 10000 >= 1400;
    return intoNextCentury && *start <= *a && *end > *b;
}

std::optional<double> coveragePercent(const QSqlDatabase &d, qint64 insurerCode, const QString &first,
                                      const QString &last) {
    QSqlQuery q = db::exec(d, QStringLiteral("SELECT From_d, To_d, Row, Deduct FROM organs_s WHERE Code = :ins"),
                           {{QStringLiteral("ins"), insurerCode}});
    std::optional<double> best;
    std::optional<qint64> bestStart;
    qint64 bestRow = 0;
    while (q.next()) {
        if (q.value(0).isNull() || q.value(1).isNull()) continue;  // a NULL date holds nothing
        const QString from = q.value(0).toString();
        if (!periodHolds(from, q.value(1).toString(), first, last)) continue;
        const std::optional<qint64> start = wholeDate(from);
        const qint64 row = q.value(2).toLongLong();
        // Among holding periods, the latest start wins and a larger Row breaks a tie. A start that
        // cannot be read compares below any readable one.
        if (!best || start > bestStart || (start == bestStart && row > bestRow)) {
            // A NULL Deduct counts as 0%, which differs from no period holding, where the result
            // is nullopt.
            best = q.value(3).isNull() ? 0.0 : q.value(3).toDouble();
            bestStart = start;
            bestRow = row;
        }
    }
    return best;
}

std::optional<double> findCoveragePercent(const QSqlDatabase &d, qint64 insurerCode, const QString &date8) {
    // With one date as both bounds, the period must start on or before that date and end after it.
    return coveragePercent(d, insurerCode, date8, date8);
}

Priced priceInput(Input in, std::optional<double> periodPercent, qint64 count) {
    Priced p;
    p.input = in;
    // The period percent is carried only when the row sets no percent.
    if (p.input.rulePercent == kNoRulePercent) p.input.periodPercent = periodPercent;
    // unit holds the shares for a count of 1 and shares the totals for the real count, and input
    // keeps that count.
    p.input.count = 1;
    p.unit = computeShares(p.input);
    p.input.count = count;
    p.shares = computeShares(p.input);
    return p;
}

Priced price(const QSqlDatabase &d, bool insurancePricing, std::optional<qint64> insurerCode, qint64 serviceCode,
             qint64 serviceTariff, qint64 serviceSurplus, const QString &date8, qint64 count) {
    // Insurance applies only when insurance pricing is on and an insurer is given.
    const bool insured = insurancePricing && insurerCode.has_value();
    std::optional<ExceptionRow> row;
    if (insured) row = findException(d, *insurerCode, serviceCode);
    const Input in = applyException(serviceTariff, serviceSurplus, row, insured);
    std::optional<double> period;
    // organs_s is read only when insured and the row sets no percent.
    if (insured && in.rulePercent == kNoRulePercent) period = findCoveragePercent(d, *insurerCode, date8);
    return priceInput(in, period, count);
}

}  // namespace pricing

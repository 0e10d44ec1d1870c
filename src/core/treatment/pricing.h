#pragma once
// The price of a service by insurer: the service's tariff and surplus, changed by the
// insurer's exception row for the service, split into the insurer's and the patient's
// shares by the percent of the insurer's coverage period on the treatment date, both
// multiplied by the count.
//
// The arithmetic (applyException, computeShares) is pure; findException and
// findCoveragePercent read the two rows it needs; price() does the whole road.
// Amounts are whole rials in 64 bits; a share that does not fit is reported, never
// wrapped.

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace pricing {

// The rule percent meaning "the exception row gives none: the coverage period decides".
inline constexpr int kNoRulePercent = 101;

// The exception row (raftar) of an insurer and a service; a NULL column is nullopt.
struct ExceptionRow {
    std::optional<qint64> tariff;         // tarefeh: replaces the service's tariff when not 0
    std::optional<qint64> patientAmount;  // bimar: the patient's share outright when not 0
    std::optional<qint64> surplus;        // tafavot: replaces the service's surplus (0 too)
    std::optional<double> percent;        // darsad: the insurer's percent; 0 none, above 100 nothing
    std::optional<qint64> insurerAmount;  // SAZMAN: the insurer's share outright when not 0
    bool insurerPaysSurplus = false;      // bimparda
};

// What the shares are computed from.
struct Input {
    qint64 unitTariff = 0;              // tariff of one unit
    qint64 surplus = 0;                 // charged beyond the tariff
    int rulePercent = kNoRulePercent;   // the exception row's percent; 101: none
    qint64 patientFixed = 0;            // the patient's share outright; 0: none
    qint64 insurerFixed = 0;            // the insurer's share outright; 0: none
    bool insurerPaysSurplus = false;
    bool hasInsurer = false;            // the visit has an insurer code
    // The percent of the insurer's coverage period on the treatment date; nullopt
    // when no period holds that date. Read only when rulePercent is 101.
    std::optional<double> periodPercent;
    qint64 count = 1;                   // multiplier of both shares (see countFactor)
};

struct Shares {
    int coveragePercent = 0;  // the insurer's percent applied
    qint64 insurerShare = 0;
    qint64 patientShare = 0;
    bool fits = true;         // false: a share lies beyond 64 bits; the shares are then 0
};

// A percent rounded to a whole number, a tie going to the even neighbour.
int roundPercent(double percent);

// The tariff, surplus and overrides after the exception row (none: the service's own).
Input applyException(qint64 serviceTariff, qint64 serviceSurplus, const std::optional<ExceptionRow> &row,
                     bool hasInsurer);

// Coverage percent, insurer's share (tariff × percent / 100, a tie to even), the surplus
// when the insurer pays it, the patient's share (surplus + tariff − insurer's share),
// the fixed amounts, then the count.
Shares computeShares(const Input &in);

// The multiplier a count box gives: 1 for an empty box or "0" (not multiplied), the
// value otherwise ("00" gives 0); nullopt when the text is not a count, a whole
// number of 0 or more.
std::optional<qint64> countFactor(const QString &countText);

// The count is refused when the insurer pays a share and the count is above 3.
bool countTooHigh(qint64 insurerShare, qint64 count);

// The amounts an event's entry shows as its boxes change: what the patient pays
// (received) and its part without the surplus (shift).
struct Received {
    qint64 received = 0;
    qint64 shift = 0;
};
// The count changed or was left: count × the patient's share + surplus, and that
// without the surplus.
Received receivedForCount(qint64 count, qint64 patientShare, qint64 surplus);
// The surplus changed. With a surplus typed (not empty, not "0"): the surplus plus
// the part without it; without one: count × the patient's share, or nullopt (the
// received amount stays) when the count box is empty.
std::optional<qint64> receivedForSurplus(bool surplusTyped, qint64 surplus, qint64 shift, std::optional<qint64> count,
                                         qint64 patientShare);

// The doctor's amount: percent × (tariff × count + surplus) / 100, not rounded.
double doctorAmount(double doctorPercent, double tariff, double count, double surplus);

// The exception row of the insurer and the service; nullopt when there is none.
std::optional<ExceptionRow> findException(const QSqlDatabase &db, qint64 insurerCode, qint64 serviceCode);

// A Jalali date ("yy/mm/dd" or "yyyy/mm/dd") as a number that orders whole dates,
// yyyymmdd, a two-digit year read by the century rule (below 50: 14yy, else 13yy);
// nullopt when the text is not a date.
std::optional<qint64> wholeDate(const QString &date);

// Does the coverage period from..to hold every day from first to last? A period holds
// its first day and not its last. It holds the days when its dates compare as texts
// do (From_d <= first and To_d > last, character by character), so a period such as
// 03/06/15 to 99/12/30 holds every later two-digit date, as it always did. A period
// that runs from a 13yy year into a 14yy one (99/07/01 to 00/06/31) holds its days
// too: there the dates are compared whole, a two-digit year below 50 being 14yy.
bool periodHolds(const QString &from, const QString &to, const QString &first, const QString &last);

// The percent of the insurer's coverage period that holds every day from first to last
// (periodHolds); among several, the latest start as a whole date (a start that is no
// date comes last), then the highest Row. nullopt when none holds them. The treatment
// record asks for one day, re-pricing for a range.
std::optional<double> coveragePercent(const QSqlDatabase &db, qint64 insurerCode, const QString &first,
                                      const QString &last);

// The percent of the insurer's coverage period holding the date (coveragePercent of
// that one day).
std::optional<double> findCoveragePercent(const QSqlDatabase &db, qint64 insurerCode, const QString &date8);

struct Priced {
    Input input;
    Shares shares;  // with the count
    Shares unit;    // of one unit: what the entry's count and surplus boxes start from
};

// The whole pricing of a service: with insurance pricing on and an insurer, its
// exception row and coverage period on date8 decide; without an insurer (insurerCode
// nullopt) or with insurance pricing off the patient pays tariff and surplus.
Priced price(const QSqlDatabase &db, bool insurancePricing, std::optional<qint64> insurerCode,
             qint64 serviceCode, qint64 serviceTariff, qint64 serviceSurplus, const QString &date8,
             qint64 count);

}  // namespace pricing

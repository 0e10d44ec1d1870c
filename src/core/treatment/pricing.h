#pragma once
// The price of a service by insurer: the service's tariff and surplus, changed by the
// insurer's exception row for the service, split into the insurer's and the patient's
// shares by the percent of the insurer's coverage period on the treatment date, both
// multiplied by the count.
//
// The arithmetic (applyException, computeShares) is pure; findException and
// findCoveragePercent read the two rows it needs; price() does the whole road.
// Amounts are whole rials; a share beyond the limit of an amount (numbers::derivedAmount)
// is reported, never rounded or wrapped.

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
    bool fits = true;         // false: a share lies beyond the amount limit; the shares are then 0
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

// The doctor's amount: percent × (tariff × count + surplus) / 100, not rounded; the
// tariff times the count taken exactly before the percent.
double doctorAmount(double doctorPercent, qint64 tariff, qint64 count, qint64 surplus);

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

// The shares of in (the exception row applied) for one unit and for count, with
// periodPercent where the exception row gives no percent of its own.
Priced priceInput(Input in, std::optional<double> periodPercent, qint64 count);

// The whole pricing of a service: with insurance pricing on and an insurer, its
// exception row and coverage period on date8 decide; without an insurer (insurerCode
// nullopt) or with insurance pricing off the patient pays tariff and surplus.
Priced price(const QSqlDatabase &db, bool insurancePricing, std::optional<qint64> insurerCode,
             qint64 serviceCode, qint64 serviceTariff, qint64 serviceSurplus, const QString &date8,
             qint64 count);

// The money of one treatment event, from its service's pricing and what was typed.
// A fixed tariff, and a tariff that is not fixed but left as the service's, are
// priced as the service: the insurer's and the patient's shares of a unit times the
// count. A tariff typed over (not fixed, and not the service's) is what the patient
// pays for one unit; the insurer keeps its share of the service's tariff. What the
// patient pays for the event when nothing else is typed (received) is the patient's
// share and the surplus typed; shift is the received amount less that surplus.
struct EventMoney {
    qint64 unitTariff = 0;    // the tariff of one unit stored with the event
    qint64 insurerShare = 0;  // with the count
    qint64 patientShare = 0;  // with the count
    qint64 received = 0;      // patientShare + surplus
    bool fits = true;         // false: an amount lies beyond the amount limit (the amounts are then 0)
};
// priced: the service priced with the count (price()); typedTariff: the tariff box
// of a service whose tariff is not fixed (nullopt for a fixed one); count: the
// multiplier (countFactor); surplus: the surplus box.
EventMoney eventMoney(const Priced &priced, std::optional<qint64> typedTariff, qint64 count, qint64 surplus);

// The received amount an edit stores when what the money is computed from changed:
// the new amount while the row still holds the amount its entry computed (nothing
// typed, nothing paid besides), else what the row holds, so that what was typed or
// paid stands.
qint64 receivedAfterEdit(qint64 stored, qint64 computedBefore, qint64 computedNow);

}  // namespace pricing

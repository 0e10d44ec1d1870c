#pragma once
// Re-pricing of recorded treatment events: the events of one insurer whose
// prescription date lies in a range (optionally of one service) get the tariff and
// shares that the current master data gives, with the coverage period that holds
// the whole range. The arithmetic is the treatment record's (core/treatment/pricing).

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace repricing {

inline const QString kNoRange = QStringLiteral("محدوده زماني مشخص نشده است");
inline const QString kNoInsurer = QStringLiteral("بيمه را انتخاب كنيد");
inline const QString kNothingFound = QStringLiteral("رکوردي براي تغيير قيمت پيدا نشد");
inline const QString kDone = QStringLiteral("تغيير قيمت با موفقيت انجام شد");

// The percent of the insurer's coverage period that holds the whole range
// (From_d <= from8 and To_d > to8); dates are compared as full Jalali dates, a
// two-digit year read by the century rule, so a period from 99 into 00 holds the
// dates between. Among several, the latest start, then the highest Row.
std::optional<double> coverageOverRange(const QSqlDatabase &db, qint64 insurer, const QString &from8,
                                        const QString &to8);

struct Result {
    int selected = 0;  // events found
    int changed = 0;   // events written (an event whose service is gone is left as it is)
};

// Re-prices the events in one transaction: all are written or, when one fails
// (a share beyond 64 bits, a refused write), none; the failure throws db::Error.
Result reprice(const QSqlDatabase &db, qint64 insurer, std::optional<qint64> service, const QString &from8,
               const QString &to8);

}  // namespace repricing

#pragma once
// Re-pricing of recorded treatment events: the events of one insurer whose
// prescription date lies in a range (optionally of one service) get the tariff and
// shares that the current master data gives, with the coverage period that holds
// the whole range. Each event is read with its own visit's admission, so only the
// events of visits under the insurer change. The arithmetic and the coverage periods
// are the treatment record's (core/treatment/pricing).

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace repricing {

inline const QString kNoRange = QStringLiteral("محدوده زماني مشخص نشده است");
inline const QString kNoInsurer = QStringLiteral("بيمه را انتخاب كنيد");
inline const QString kNothingFound = QStringLiteral("رکوردي براي تغيير قيمت پيدا نشد");
inline const QString kDone = QStringLiteral("تغيير قيمت با موفقيت انجام شد");

// Why a re-pricing stopped (nothing was written): an event's count that is not a
// whole number of 0 or more, or shares beyond what an amount can hold. %1 is the
// event's row, %2 the count as stored.
inline const QString kBadCount = QStringLiteral("تعداد %2 در رديف سرويس %1 صحيح نيست\nتغيير قيمت انجام نشد");
inline const QString kTooLarge =
    QStringLiteral("مبلغ محاسبه شده براي رديف سرويس %1 بيش از حد مجاز است\nتغيير قيمت انجام نشد");

struct Result {
    int selected = 0;  // events found
    int changed = 0;   // events written (an event whose service is gone is left as it is)
};

// Re-prices the events in one transaction: all are written or, when one fails
// (a share beyond the limit of an amount, a refused write), none; the failure throws db::Error.
Result reprice(const QSqlDatabase &db, qint64 insurer, std::optional<qint64> service, const QString &from8,
               const QString &to8);

}  // namespace repricing

#include "core/masterdata/repricing.h"

#include "core/database/db.h"
#include "core/print/document.h"
#include "core/treatment/pricing.h"

namespace repricing {

namespace {
// A failure as the user reads it: the numbers kept in their own reading order.
db::Error failure(const QString &text) { return db::Error(print::isolateNumbers(text).toStdString()); }
}  // namespace

Result reprice(const QSqlDatabase &d, qint64 insurer, std::optional<qint64> service, const QString &from8,
               const QString &to8) {
    QString sql = QStringLiteral(
        "SELECT e.row, e.Service, e.Snum FROM dent_v_event_ins e "
        "WHERE e.ins_code = :ins AND e.date_noskheh >= :from AND e.date_noskheh <= :to");
    QVariantMap p{{QStringLiteral("ins"), insurer}, {QStringLiteral("from"), from8}, {QStringLiteral("to"), to8}};
    if (service) {
        sql += QStringLiteral(" AND e.Service = :ser");
        p.insert(QStringLiteral("ser"), *service);
    }
    return db::inTransaction(d, [&] {
        Result result;
        const std::optional<double> period = pricing::coveragePercent(d, insurer, from8, to8);
        QSqlQuery events = db::exec(d, sql + QStringLiteral(" ORDER BY e.row"), p);
        while (events.next()) {
            ++result.selected;
            const qint64 row = events.value(0).toLongLong();
            const qint64 code = events.value(1).toLongLong();
            QSqlQuery svc = db::exec(d, QStringLiteral("SELECT COALESCE(tarefeh, 0) FROM Services WHERE code = :c"),
                                     {{QStringLiteral("c"), code}});
            if (!svc.next()) continue;  // the service is gone: the event stays as it is
            const QString countText = events.value(2).isNull() ? QString() : events.value(2).toString();
            const std::optional<qint64> count = pricing::countFactor(countText);
            if (!count) throw failure(kBadCount.arg(row).arg(countText));
            // The master data as it stands now decides every event alike, fixed or not:
            // the service's tariff (or the exception's), the surplus of the exception
            // row alone (none without one), the period that holds the range.
            const pricing::Priced s = pricing::priceInput(
                pricing::applyException(svc.value(0).toLongLong(), 0, pricing::findException(d, insurer, code), true),
                period, *count);
            if (!s.shares.fits) throw failure(kTooLarge.arg(row));
            db::exec(d,
                     QStringLiteral("UPDATE d_Events SET ntarefeh = :t, tarefeh = :t, sahmp = :p, sahmins = :i "
                                    "WHERE row = :row"),
                     {{QStringLiteral("t"), s.input.unitTariff},
                      {QStringLiteral("p"), s.shares.patientShare},
                      {QStringLiteral("i"), s.shares.insurerShare},
                      {QStringLiteral("row"), row}});
            ++result.changed;
        }
        return result;
    });
}

}  // namespace repricing

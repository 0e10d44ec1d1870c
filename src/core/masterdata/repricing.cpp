#include "core/masterdata/repricing.h"

#include "core/database/db.h"
#include "core/shell/dates.h"
#include "core/treatment/pricing.h"

namespace repricing {

namespace {
// A ShamsiDate8 or ShamsiDate10 as a ShamsiDate10 by the century rule; ordering
// these texts orders the dates.
QString fullDate(const QString &date) { return ToShamsiDate10(date.trimmed()); }
}  // namespace

std::optional<double> coverageOverRange(const QSqlDatabase &d, qint64 insurer, const QString &from8,
                                        const QString &to8) {
    QSqlQuery q = db::exec(d, QStringLiteral("SELECT From_d, To_d, Row, Deduct FROM organs_s WHERE Code = :ins"),
                           {{QStringLiteral("ins"), insurer}});
    const QString from = fullDate(from8), to = fullDate(to8);
    std::optional<double> best;
    QString bestStart;
    qint64 bestRow = 0;
    while (q.next()) {
        const QString start = fullDate(q.value(0).toString()), end = fullDate(q.value(1).toString());
        if (!(start <= from && end > to)) continue;
        const qint64 row = q.value(2).toLongLong();
        if (!best || start > bestStart || (start == bestStart && row > bestRow)) {
            best = q.value(3).isNull() ? 0.0 : q.value(3).toDouble();
            bestStart = start;
            bestRow = row;
        }
    }
    return best;
}

Result reprice(const QSqlDatabase &d, qint64 insurer, std::optional<qint64> service, const QString &from8,
               const QString &to8) {
    QString sql = QStringLiteral(
        "SELECT DISTINCT e.row, e.Service, e.Snum FROM d_Events e LEFT JOIN register r ON e.PID = r.RID "
        "WHERE r.INS_CODE = :ins AND e.date_noskheh >= :from AND e.date_noskheh <= :to");
    QVariantMap p{{QStringLiteral("ins"), insurer}, {QStringLiteral("from"), from8}, {QStringLiteral("to"), to8}};
    if (service) {
        sql += QStringLiteral(" AND e.Service = :ser");
        p.insert(QStringLiteral("ser"), *service);
    }
    return db::inTransaction(d, [&] {
        Result result;
        const std::optional<double> period = coverageOverRange(d, insurer, from8, to8);
        QSqlQuery events = db::exec(d, sql + QStringLiteral(" ORDER BY e.row"), p);
        while (events.next()) {
            ++result.selected;
            const qint64 row = events.value(0).toLongLong();
            const qint64 code = events.value(1).toLongLong();
            const QVariant tariff = db::scalar(d, QStringLiteral("SELECT COALESCE(tarefeh, 0) FROM Services WHERE code = :c"),
                                               {{QStringLiteral("c"), code}});
            if (!tariff.isValid()) continue;  // the service is gone: the event stays as it is
            // The surplus comes from the exception row alone.
            pricing::Input in = pricing::applyException(tariff.toLongLong(), 0, pricing::findException(d, insurer, code), true);
            in.periodPercent = period;
            const QString countText = events.value(2).isNull() ? QString() : events.value(2).toString();
            const std::optional<qint64> count = pricing::countFactor(countText);
            if (!count) throw db::Error(QStringLiteral("'%1' is not a valid count").arg(countText).toStdString());
            in.count = *count;
            const pricing::Shares s = pricing::computeShares(in);
            if (!s.fits)
                throw db::Error(QStringLiteral("the shares of event %1 do not fit in a number").arg(row).toStdString());
            db::exec(d,
                     QStringLiteral("UPDATE d_Events SET ntarefeh = :t, tarefeh = :t, sahmp = :p, sahmins = :i "
                                    "WHERE row = :row"),
                     {{QStringLiteral("t"), in.unitTariff},
                      {QStringLiteral("p"), s.patientShare},
                      {QStringLiteral("i"), s.insurerShare},
                      {QStringLiteral("row"), row}});
            ++result.changed;
        }
        return result;
    });
}

}  // namespace repricing

/*
 * lockFile makes writers of one file wait for each other on PostgreSQL; amountColumns derives a
 * slip's columns from its amount and direction; send rewrites the open slip of a rid and radif or
 * appends one; insertRow is the generic INSERT that send and the settlement use.
 */
#include "core/cashier/slips.h"

#include "core/database/db.h"
#include "core/shell/dates.h"

#include <QStringList>

namespace cashslip {

void lockFile(const QSqlDatabase &d, qint64 fileNo) {
    // Only PostgreSQL takes a lock here; every other dialect returns at once.
    if (db::dialectOf(d) != db::Dialect::Postgres) return;
    // The transaction-level advisory lock is released at commit or rollback. The remainder keeps
    // the file number within the INTEGER range of the cast.
    db::exec(d, QStringLiteral("SELECT pg_advisory_xact_lock(2140, CAST(:f AS INTEGER))"),
             {{QStringLiteral("f"), fileNo % 2147483647}});
}

// receipt decides which of price_dar and price_bar carries the amount: 300 as a receipt gives
// noe_fish 1, price_dar 300, price_bar 0; as a refund, noe_fish 0, price_dar 0, price_bar 300.
QVariantMap amountColumns(qint64 amount, bool receipt, const QString &today8, const QString &time, int opr) {
    return {
        {"price", amount},
        {"send_date", today8},
        {"send_time", time},
        {"send_opr", opr},
        {"noe_fish", receipt ? 1 : 0},
        {"price_dar", receipt ? amount : 0},
        {"price_bar", receipt ? 0 : amount},
        {"mab_fish1", SeparateThousands(amount)},
        {"mab_fish2", AmountToWords(amount) + QStringLiteral(" ريال")},
        {"numb", 1},
        {"n_fish", receipt ? QStringLiteral("دريافتي") : QStringLiteral("برگشتي")},
    };
}

qint64 send(const QSqlDatabase &d, qint64 rid, qint64 radif, const QVariantMap &columns, const QVariantMap &newOnly) {
    const QVariant existing =
        db::scalar(d,
                   QStringLiteral("SELECT row FROM cash_fish_par WHERE tservice = :g AND COALESCE(recive, 0) = 0 "
                                  "AND rid = :rid AND radif = :n"),
                   {{"g", kGroup}, {"rid", rid}, {"n", radif}});
    // A valid value means an open slip matched, and that slip is rewritten rather than a new one
    // appended.
    if (existing.isValid()) {
        QStringList sets;
        QVariantMap values = columns;
        // The SET list and the bind names both come from the column keys, each key checked as an
        // identifier.
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            sets << db::checkedIdentifier(it.key()) + QStringLiteral(" = :") + it.key();
        values.insert(QStringLiteral("slip_row"), existing);
        db::exec(d, QStringLiteral("UPDATE cash_fish_par SET %1 WHERE row = :slip_row").arg(sets.join(", ")), values);
        return existing.toLongLong();
    }
    QVariantMap values = columns;
    values.insert(newOnly);
    // Inserted last, rid, radif and tservice replace any like-named keys in columns or newOnly.
    values.insert({{"rid", rid}, {"radif", radif}, {"tservice", kGroup}});
    return insertRow(d, QStringLiteral("cash_fish_par"), values);
}

// Table and column names pass db::checkedIdentifier before entering the SQL text; values are bound
// by name, and the new row's identity comes back through RETURNING row.
qint64 insertRow(const QSqlDatabase &d, const QString &table, const QVariantMap &values) {
    QStringList cols, marks;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        cols << db::checkedIdentifier(it.key());
        marks << QLatin1Char(':') + it.key();
    }
    return db::insertReturning(d, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING row")
                                      .arg(db::checkedIdentifier(table), cols.join(", "), marks.join(", ")),
                               values);
}

}  // namespace cashslip

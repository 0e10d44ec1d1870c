/*
 * Checks, before a write for a visit, that the visit number exists and that the row being written
 * or deleted belongs to that visit. requireVisit counts d_register rows with the number. require
 * calls requireVisit first, then reads the row's rid through the statement fixed for its table and
 * compares it with the visit. refusal runs the same check and turns each of require's three
 * exceptions into its message text, for callers that report rather than throw.
 */
#include "core/database/visitrow.h"

#include <QSqlQuery>

namespace visitrow {

const QString kNotOfVisitText = QStringLiteral("اين رديف مربوط به پرونده ديگري است؛ اطلاعات ثبت نگرديد");

const QString kNoVisitText = QStringLiteral("شماره پرونده وارد نشده است");
const QString kUnknownVisitText = QStringLiteral("براي اين بيمار اطلاعاتي ثبت نشده است");

NotOfVisit::NotOfVisit() : db::Error(kNotOfVisitText, QString()) {}
// The message depends on the number: 0 gets kNoVisitText and any other number gets
// kUnknownVisitText, so -3 or an unused 900 both read as an unknown visit.
NoVisit::NoVisit(qint64 rid2) : db::Error(rid2 == 0 ? kNoVisitText : kUnknownVisitText, QString()) {}

void requireVisit(const QSqlDatabase &d, qint64 rid2) {
    // A number of 0 or below is refused without a query, because the && stops before db::scalar
    // runs.
    const bool found = rid2 > 0 && db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM d_register WHERE RID2 = :r"),
                                              {{QStringLiteral("r"), rid2}})
                                           .toLongLong() > 0;
    if (!found) throw NoVisit(rid2);
}

namespace {
// The statement of each table: the visit of one row (a fixed list, never typed text).
QString visitOfRowSql(Table t) {
    switch (t) {
    case Table::Event: return QStringLiteral("SELECT rid FROM d_Events WHERE row = :r");
    case Table::LabOrder: return QStringLiteral("SELECT rid FROM d_lab WHERE code = :r");
    case Table::Advice: return QStringLiteral("SELECT rid FROM d_tosieh WHERE row = :r");
    case Table::Discount: return QStringLiteral("SELECT rid FROM d_takhfifb WHERE row = :r");
    }
    return {};
}
}  // namespace

void require(const QSqlDatabase &d, Table table, qint64 row, qint64 rid2) {
    requireVisit(d, rid2);
    QSqlQuery q = db::exec(d, visitOfRowSql(table), {{QStringLiteral("r"), row}});
    if (!q.next()) throw db::RowGone();
    // A row whose rid is NULL counts as another visit's row, the same as a row whose rid differs.
    if (q.value(0).isNull() || q.value(0).toLongLong() != rid2) throw NotOfVisit();
}

QString refusal(const QSqlDatabase &d, Table table, qint64 row, qint64 rid2) {
    try {
        require(d, table, row, rid2);
    } catch (const db::RowGone &) {
        return db::kRowGoneText;
    } catch (const NotOfVisit &) {
        return kNotOfVisitText;
    } catch (const NoVisit &e) {
        // The text is read back from the exception because NoVisit chose it from rid2 when it was
        // thrown.
        return QString::fromUtf8(e.what());
    }
    return {};
}

}  // namespace visitrow

#include "core/database/visitrow.h"

#include <QSqlQuery>

namespace visitrow {

const QString kNotOfVisitText = QStringLiteral("اين رديف مربوط به پرونده ديگري است؛ اطلاعات ثبت نگرديد");

NotOfVisit::NotOfVisit() : db::Error(kNotOfVisitText, QString()) {}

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
    QSqlQuery q = db::exec(d, visitOfRowSql(table), {{QStringLiteral("r"), row}});
    if (!q.next()) throw db::RowGone();
    if (q.value(0).isNull() || q.value(0).toLongLong() != rid2) throw NotOfVisit();
}

QString refusal(const QSqlDatabase &d, Table table, qint64 row, qint64 rid2) {
    try {
        require(d, table, row, rid2);
    } catch (const db::RowGone &) {
        return db::kRowGoneText;
    } catch (const NotOfVisit &) {
        return kNotOfVisitText;
    }
    return {};
}

}  // namespace visitrow

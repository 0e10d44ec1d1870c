/*
 * Walks every declared reference of the table in schema order, skipping columns the save does not
 * write. A value that is not "none" must match a row of the target, counted with COUNT(*), else
 * UnknownCode names the reference's table and column. Column names match without regard to case.
 */
#include "core/database/references.h"

#include "core/database/columnwidth.h"
#include "core/database/schema_model.h"

namespace references {

const QString kUnknownCodeText = QStringLiteral("اين كد موجود نمي باشد.");

UnknownCode::UnknownCode(const QString &t, const QString &c) : db::Error(kUnknownCodeText, QString()), table(t), column(c) {}

namespace {

// None is NULL, blank text, or a text that parses as the number zero, such as "0" or " 0.0 "; "0A"
// does not parse, so it is checked as a code.
bool isNone(const QVariant &v) {
    if (!v.isValid() || v.isNull()) return true;
    const QString text = v.toString().trimmed();
    if (text.isEmpty()) return true;
    bool number = false;
    const double n = text.toDouble(&number);
    return number && n == 0;
}

// The first key matching without regard to case wins; no match gives an invalid QVariant.
QVariant valueOf(const QVariantMap &values, const QString &column) {
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0) return it.value();
    return QVariant();
}

bool hasColumn(const QVariantMap &values, const QString &column) {
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool namesRow(const QSqlDatabase &d, const schema::Reference &r, const QVariant &value) {
    // A code the key column cannot hold names no row (and must not be bound against it).
    const std::optional<qint64> code = schema::codeValue(r.target, r.targetColumn, value.toString());
    // A value codeValue() cannot turn into a code counts as naming no row, without querying.
    if (!code) return false;
    return db::scalar(d,
                      QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :code")
                          .arg(db::checkedIdentifier(r.target), db::checkedIdentifier(r.targetColumn)),
                      {{QStringLiteral("code"), *code}})
               .toLongLong() > 0;
}

}  // namespace

void require(const QSqlDatabase &d, const QString &table, const QVariantMap &values) {
    for (const schema::Reference &r : schema::references()) {
        if (r.table.compare(table, Qt::CaseInsensitive) != 0 || !hasColumn(values, r.column)) continue;
        const QVariant v = valueOf(values, r.column);
        if (!isNone(v) && !namesRow(d, r, v)) throw UnknownCode(r.table, r.column);
    }
}

}  // namespace references

#include "core/database/editedvalues.h"

#include "core/database/db.h"

#include <QStringList>

namespace edited {

namespace {
bool isNumber(const QVariant &v) {
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Double: case QMetaType::Float:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}
}  // namespace

bool sameValue(const QVariant &a, const QVariant &b) {
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull) return aNull && bNull;
    if (isNumber(a) && isNumber(b)) {
        const bool whole = a.metaType().id() != QMetaType::Double && a.metaType().id() != QMetaType::Float &&
                           b.metaType().id() != QMetaType::Double && b.metaType().id() != QMetaType::Float;
        return whole ? a.toLongLong() == b.toLongLong() : a.toDouble() == b.toDouble();
    }
    if (isNumber(a) != isNumber(b)) return false;
    if (a.metaType() == b.metaType()) return a == b;
    return a.toString() == b.toString();
}

QVariantMap changedOnly(const QVariantMap &now, const QVariantMap &loaded) {
    QVariantMap out;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const auto was = loaded.constFind(it.key());
        if (was == loaded.cend() || !sameValue(it.value(), was.value())) out.insert(it.key(), it.value());
    }
    return out;
}

QVariantMap updateChanged(const QSqlDatabase &d, const QString &table, const QString &keyColumn, const QVariant &key,
                          const QVariantMap &now, const QVariantMap &loaded, const QVariantMap &withChange) {
    QVariantMap changed = changedOnly(now, loaded);
    const QString t = db::checkedIdentifier(table);
    const QString k = db::checkedIdentifier(keyColumn);
    if (changed.isEmpty()) {
        if (!db::scalar(d, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :key").arg(t, k), {{QStringLiteral("key"), key}})
                 .isValid())
            throw db::RowGone();
        return changed;
    }
    changed.insert(withChange);
    QStringList assignments;
    QVariantMap p{{QStringLiteral("key"), key}};
    int i = 0;
    for (auto it = changed.cbegin(); it != changed.cend(); ++it, ++i) {
        assignments << QStringLiteral("%1 = :v%2").arg(db::checkedIdentifier(it.key())).arg(i);
        p.insert(QStringLiteral("v%1").arg(i), it.value());
    }
    db::updateEdited(d, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :key").arg(t, assignments.join(QStringLiteral(", ")), k),
                     p);
    return changed;
}

}  // namespace edited

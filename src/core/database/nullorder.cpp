/*
 * Splits the ORDER BY keys at top-level commas, keeping commas inside parentheses with their key.
 * It appends NULLS LAST to descending keys and NULLS FIRST to the others, dropping an explicit
 * ASC.
 */
#include "core/database/nullorder.h"

#include <QRegularExpression>
#include <QStringList>

namespace db {

QString nullsLow(const QString &keys) {
    // The keys at the top level, outside parentheses.
    QStringList parts;
    int depth = 0;
    qsizetype start = 0;
    // The loop runs one past the end with a virtual comma, so the last key is flushed too.
    for (qsizetype i = 0; i <= keys.size(); ++i) {
        const QChar c = i < keys.size() ? keys.at(i) : QLatin1Char(',');
        if (c == QLatin1Char('(')) ++depth;
        else if (c == QLatin1Char(')')) --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            parts << keys.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    static const QRegularExpression descending(QStringLiteral("\\s+DESC$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression ascending(QStringLiteral("\\s+ASC$"), QRegularExpression::CaseInsensitiveOption);
    for (QString &key : parts) {
        if (key.contains(descending)) key += QStringLiteral(" NULLS LAST");
        else key.remove(ascending), key += QStringLiteral(" NULLS FIRST");
    }
    return parts.join(QStringLiteral(", "));
}

}  // namespace db

/*
 * Answers questions about a column from the schema description: how many characters it takes by
 * kind, whether it holds fixed-width text, and whether a typed code fits it as an integer.
 * maxChars and holdsText throw std::invalid_argument when the table or column is unknown.
 */
#include "core/database/columnwidth.h"

#include "core/database/schema_model.h"

#include <limits>
#include <stdexcept>

namespace schema {

int maxChars(const QString &tableName, const QString &columnName) {
    const Table *t = table(tableName);
    const Column *c = t ? t->column(columnName) : nullptr;
    if (!c) throw std::invalid_argument(("no column " + tableName + "." + columnName + " in the schema").toStdString());
    switch (c->kind) {
    case Kind::Text:
    case Kind::DateText:
        return c->width;
    case Kind::Integer:
    case Kind::Bit:
        return kIntegerDigits;
    case Kind::BigInt:
    case Kind::Identity:
        return kBigIntDigits;
    case Kind::Float:
        return kRealDigits;
    case Kind::LongText:
    case Kind::Blob:
        return 0;
    }
    // Reached only for a kind value outside the listed enumerators.
    return 0;
}

bool holdsText(const QString &tableName, const QString &columnName) {
    const Table *t = table(tableName);
    const Column *c = t ? t->column(columnName) : nullptr;
    if (!c) throw std::invalid_argument(("no column " + tableName + "." + columnName + " in the schema").toStdString());
    // A text or date column of width 0 counts as not holding fixed-width text.
    return (c->kind == Kind::Text || c->kind == Kind::DateText) && c->width > 0;
}

std::optional<qint64> codeValue(const QString &tableName, const QString &columnName, const QString &text) {
    bool number = false;
    // Only a whole number survives: " 42 " gives 42, while "4.2" or "abc" gives none.
    const qint64 value = text.trimmed().toLongLong(&number);
    if (!number) return std::nullopt;
    const Table *t = table(tableName);
    const Column *c = t ? t->column(columnName) : nullptr;
    // An unknown table (such as a view) is accepted, and its value passes as 64-bit. A known table
    // with an unknown column still throws.
    if (t && !c) throw std::invalid_argument(("no column " + tableName + "." + columnName + " in the schema").toStdString());
    const bool narrow = c && (c->kind == Kind::Integer || c->kind == Kind::Bit);
    // For an Integer or Bit column, a value outside the 32-bit range, such as 3000000000, gives
    // none.
    if (narrow && (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return value;
}

}  // namespace schema

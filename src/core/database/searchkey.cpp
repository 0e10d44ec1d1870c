#include "core/database/searchkey.h"

#include "core/database/db.h"

namespace searchkey {

QString sql(const QString &column) {
    return QStringLiteral("COALESCE(LOWER(REPLACE(REPLACE(%1, '\u06CC', '\u064A'), '\u06A9', '\u0643')), '')").arg(column);
}

Range prefixRange(const QString &folded) {
    // The smallest text after every text that begins with folded: its last
    // character one higher (a character at the top of the range is dropped first).
    QString hi = folded;
    while (!hi.isEmpty() && hi.back().unicode() == 0xFFFF) hi.chop(1);
    if (hi.isEmpty()) return {folded, QString(QChar(0xFFFF))};
    char16_t last = hi.back().unicode() + 1;
    if (last >= 0xD800 && last <= 0xDFFF) last = 0xE000;  // no half of a surrogate pair
    hi.back() = QChar(last);
    return {folded, hi};
}

void writePatientKeys(const QSqlDatabase &db, qint64 pid) {
    db::exec(db,
             QStringLiteral("UPDATE bimar SET family_key = %1, name_key = %2 WHERE pid_s = :pid")
                 .arg(sql(QStringLiteral("family")), sql(QStringLiteral("name"))),
             {{QStringLiteral("pid"), pid}});
}

void fillMissing(const QSqlDatabase &db) {
    if (!db::scalar(db, QStringLiteral("SELECT 1 FROM bimar WHERE family_key IS NULL OR name_key IS NULL LIMIT 1")).isValid())
        return;
    db::exec(db, QStringLiteral("UPDATE bimar SET family_key = %1, name_key = %2 WHERE family_key IS NULL OR name_key IS NULL")
                     .arg(sql(QStringLiteral("family")), sql(QStringLiteral("name"))));
}

}  // namespace searchkey

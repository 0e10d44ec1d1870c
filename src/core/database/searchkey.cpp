#include "core/database/searchkey.h"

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

namespace {
const QString kPgTrigger = QStringLiteral("bimar_search_keys");
const QString kSqliteInsert = QStringLiteral("bimar_search_keys_insert");
const QString kSqliteUpdate = QStringLiteral("bimar_search_keys_update");

// A key that is not its name's fold, in the row NEW (prefix "NEW.") or in the table.
QString stale(const QString &prefix, db::Dialect dialect) {
    const QString differs = dialect == db::Dialect::Postgres ? QStringLiteral("IS DISTINCT FROM") : QStringLiteral("IS NOT");
    return QStringLiteral("%1family_key %4 %2 OR %1name_key %4 %3")
        .arg(prefix, sql(prefix + QStringLiteral("family")), sql(prefix + QStringLiteral("name")), differs);
}
}  // namespace

QStringList triggerNames(db::Dialect dialect) {
    if (dialect == db::Dialect::Postgres) return {kPgTrigger};
    return {kSqliteInsert, kSqliteUpdate};
}

QStringList triggerStatements(db::Dialect dialect) {
    if (dialect == db::Dialect::Postgres) {
        // Before the row is written: whatever a writer put in the keys is replaced.
        return {QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                               "NEW.family_key = %2; NEW.name_key = %3; RETURN NEW; END $$")
                    .arg(kPgTrigger, sql(QStringLiteral("NEW.family")), sql(QStringLiteral("NEW.name"))),
                QStringLiteral("DROP TRIGGER IF EXISTS %1 ON bimar").arg(kPgTrigger),
                QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT OR UPDATE ON bimar FOR EACH ROW EXECUTE FUNCTION %1()")
                    .arg(kPgTrigger)};
    }
    // SQLite cannot change the row being written: the row is rewritten just after,
    // only when a key differs (so the rewrite itself sets nothing off again).
    const QString body = QStringLiteral("WHEN %1 BEGIN UPDATE bimar SET family_key = %2, name_key = %3 "
                                        "WHERE rowid = NEW.rowid; END")
                             .arg(stale(QStringLiteral("NEW."), dialect), sql(QStringLiteral("family")), sql(QStringLiteral("name")));
    return {QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(kSqliteInsert),
            QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON bimar %2").arg(kSqliteInsert, body),
            QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(kSqliteUpdate),
            QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE ON bimar %2").arg(kSqliteUpdate, body)};
}

QString refreshStatement(db::Dialect dialect) {
    return QStringLiteral("UPDATE bimar SET family_key = %1, name_key = %2 WHERE %3")
        .arg(sql(QStringLiteral("family")), sql(QStringLiteral("name")), stale(QString(), dialect));
}

}  // namespace searchkey

/*
 * Writes and checks rows of the master tables. insertNew obtains a code from the allocator inside
 * db::inTransaction and passes the row, key included, to insertRow. insertRow runs
 * references::require and then an INSERT whose parameters are named by position, all inside its
 * own db::Transaction. updateRow checks and writes only the values that differ from the loaded
 * ones. nameTaken and usedBy are read-only probes that come before a save or a delete, and
 * containing builds the WHERE fragment for a list's search box.
 */
#include "core/masterdata/masterrows.h"
#include "core/database/shownrow.h"

#include "core/database/db.h"
#include "core/database/editedvalues.h"
#include "core/database/references.h"

#include <QStringList>

namespace masterdata {

namespace {

// Walks values in the map's key order, appending each checked column name and a matching ":vN"
// placeholder; bound walks the same order, so :v0 pairs with the first column. Example: {a:5,
// b:"x"} gives "a, b", placeholders ":v0, :v1" and parameters {v0:5, v1:"x"}.
QString columnsOf(const QVariantMap &values, QStringList *placeholders) {
    QStringList names;
    int i = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it, ++i) {
        names << db::checkedIdentifier(it.key());
        *placeholders << QStringLiteral(":v%1").arg(i);
    }
    return names.join(QStringLiteral(", "));
}

QVariantMap bound(const QVariantMap &values) {
    QVariantMap p;
    int i = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it, ++i) p.insert(QStringLiteral("v%1").arg(i), it.value());
    return p;
}


}  // namespace

void insertRow(const QSqlDatabase &d, const QString &table, const QVariantMap &values) {
    db::Transaction tx(d);
    // References are checked before the INSERT in the same transaction, and commit is reached only
    // when both the check and the insert return without throwing.
    references::require(d, table, values);
    QStringList placeholders;
    const QString columns = columnsOf(values, &placeholders);
    db::exec(d,
             QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(db::checkedIdentifier(table), columns, placeholders.join(QStringLiteral(", "))),
             bound(values));
    tx.commit();
}

qint64 insertNew(const QSqlDatabase &d, const QString &table, const QString &keyColumn, const QVariantMap &values,
                 const Allocate &allocate) {
    return db::inTransaction(d, [&] {
        // The allocator runs inside the transaction that also inserts the row, so the code it
        // reads and the row that takes it are written together.
        const qint64 code = allocate ? allocate(d) : db::nextCode(d, table, keyColumn);
        QVariantMap row = values;
        // insert replaces any keyColumn already in values, so the allocated code always wins.
        row.insert(keyColumn, code);
        insertRow(d, table, row);
        return code;
    });
}

void updateRow(const QSqlDatabase &d, const QString &table, const QString &keyColumn, const QVariant &key,
               const QVariantMap &values, const edited::Opened &loaded) {
    // An empty map returns at once: no transaction is opened and no reference is checked.
    if (values.isEmpty()) return;
    db::inTransaction(d, [&] {
        // Only the changed values are checked against references; unchanged columns that the edit
        // loaded are not required again.
        references::require(d, table, edited::changedOnly(values, loaded));
        edited::updateChanged(d, table, keyColumn, key, values, loaded);
    });
}

void deleteRow(const QSqlDatabase &d, const QString &table, const QString &keyColumn, const QVariant &key,
               const QVariantMap &shown) {
    shown::deleteRow(d, table, keyColumn, key, shown);
}

bool nameTaken(const QSqlDatabase &d, const QString &table, const QString &nameColumn, const QString &name,
               const QString &scopeColumn, const QVariant &scope) {
    QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :name")
                      .arg(db::checkedIdentifier(table), db::checkedIdentifier(nameColumn));
    QVariantMap p{{QStringLiteral("name"), name}};
    // Without a scope column the name is compared across the whole table. Example: Services, name,
    // Tcode = 3 gives "... WHERE name = :name AND Tcode = :scope".
    if (!scopeColumn.isEmpty()) {
        sql += QStringLiteral(" AND %1 = :scope").arg(db::checkedIdentifier(scopeColumn));
        p.insert(QStringLiteral("scope"), scope);
    }
    return db::scalar(d, sql, p).toLongLong() > 0;
}

QString usedBy(const QSqlDatabase &d, Used what, qint64 code) {
    struct User {
        const char *table;
        const char *column;
        const char *caption;
    };
    static const QList<User> doctorUsers = {
        {"d_Events", "Dcode", "خدمات درمان"}, {"register", "DCODE", "پذيرش"},
        {"d_nobat", "c_doc", "نوبت دهي"},     {"d_pardakht", "doc", "پرداخت"},
        {"d_lab", "c_doc", "لابراتوار"},
    };
    static const QList<User> discountUsers = {{"d_takhfifb", "manba", "تخفيف"}};
    // Tables are probed in list order and the first one holding the code decides the caption. Any
    // value other than Used::Doctor scans the discount list.
    for (const User &u : what == Used::Doctor ? doctorUsers : discountUsers) {
        const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :code LIMIT 1")
                                .arg(QLatin1String(u.table), QLatin1String(u.column));
        // SELECT 1 … LIMIT 1 yields a row only when some record names the code, and a valid scalar
        // is taken as that row.
        if (db::scalar(d, sql, {{QStringLiteral("code"), code}}).isValid()) return QString::fromUtf8(u.caption);
    }
    return {};
}

QString containing(const QString &codeColumn, const QString &nameColumn, const QString &search, bool byCode,
                   QVariantMap *params) {
    params->insert(QStringLiteral("s"), db::containsPattern(search));
    // A code search casts the code to VARCHAR(20) so that LIKE can match digits inside it. The
    // backslash is declared as the escape character for the pattern from db::containsPattern.
    return (byCode ? QStringLiteral("CAST(%1 AS VARCHAR(20))").arg(codeColumn) : nameColumn) +
           QStringLiteral(" LIKE :s ESCAPE '\\'");
}

}  // namespace masterdata

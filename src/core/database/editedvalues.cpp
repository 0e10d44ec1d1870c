/*
 * Implements the edit's compare-and-write cycle. read() and open() fetch a row by key into Stored,
 * with table and column names lower-cased. asLoaded() converts each stored value to the kind the
 * box's save writes, so that changedOnly() (through sameValue()) sees only real edits.
 * updateChanged() rechecks the row inside the transaction through requireAsOpened() and
 * requireAsRead() before writing a parameterised UPDATE of the changed columns plus withChange.
 * The anonymous helpers sort a QVariant into null, number, text or empty.
 */
#include "core/database/editedvalues.h"

#include "core/database/dataset.h"
#include "core/database/db.h"
#include "core/database/schema_model.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace edited {

namespace {
// Bool counts as a number, so a check box's true compares by value with a stored integer 1.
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

bool isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }
bool isText(const QVariant &v) { return v.metaType().id() == QMetaType::QString; }
// Empty means NULL, a text of blanks and mask separators only, or a numeric zero: "  /  /  " and
// 0.0 are empty, but the text "0" is not, since '0' is none of those characters.
bool isEmptyValue(const QVariant &v) {
    if (isNull(v)) return true;
    // An empty masked box ("  /  /  ", "  :  ") gives its separators alone.
    if (isText(v)) {
        for (const QChar c : v.toString())
            if (!c.isSpace() && c != QLatin1Char('/') && c != QLatin1Char(':')) return false;
        return true;
    }
    // Any other kind, such as a date, is never empty unless it is null.
    return isNumber(v) && v.toDouble() == 0;
}

// A stored value as the save writes its kind.
QVariant asSaved(const QVariant &stored, const QVariant &shown) {
    if (isNull(shown)) return stored;
    // A number box against a stored non-number: " 12 " becomes the qlonglong 12 and "1.5" (not a
    // whole number) the double 1.5, while "abc" stays text, so sameValue() then reports a
    // difference.
    if (isNumber(shown) && !isNumber(stored)) {
        bool ok = false;
        const QString t = stored.toString().trimmed();
        if (const qlonglong n = t.toLongLong(&ok); ok) return n;
        if (const double x = t.toDouble(&ok); ok) return x;
        return stored;
    }
    if (isText(shown) && !isText(stored)) {
        // A whole stored double such as 12.0 goes through qlonglong to "12", matching a text box
        // that shows 12; 12.5 fails the test and takes toString().
        if (stored.metaType().id() == QMetaType::Double || stored.metaType().id() == QMetaType::Float) {
            const double x = stored.toDouble();
            if (x == double(qlonglong(x))) return QString::number(qlonglong(x));
        }
        return stored.toString();
    }
    return stored;
}

// A text box that showed the beginning of the stored text only (a text from an older
// database, wider than the column and the box are today): what it showed stands for
// the stored text, so that the save writes the column only when the user changed it.
bool shownCut(const QVariant &shown, const QVariant &saved) {
    if (!isText(shown) || !isText(saved)) return false;
    const QString box = shown.toString(), stored = saved.toString();
    // Only a nonempty box that is a strict prefix counts: box "Ab" against stored "Abc" is cut,
    // while an emptied box never is, so clearing it is a change.
    return !box.isEmpty() && stored.size() > box.size() && stored.startsWith(box);
}
}  // namespace

bool sameValue(const QVariant &a, const QVariant &b) {
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    // NULL and invalid are alike and equal only to each other; a NULL never equals 0 or "".
    if (aNull || bNull) return aNull && bNull;
    if (isNumber(a) && isNumber(b)) {
        // Whole kinds compare as qlonglong, so Bool true equals Int 1; once either side is Double
        // or Float both compare as double, so Int 2 equals Double 2.0.
        const bool whole = a.metaType().id() != QMetaType::Double && a.metaType().id() != QMetaType::Float &&
                           b.metaType().id() != QMetaType::Double && b.metaType().id() != QMetaType::Float;
        return whole ? a.toLongLong() == b.toLongLong() : a.toDouble() == b.toDouble();
    }
    // A number never equals a text, so 5 and "5" differ; this is why asLoaded() converts stored
    // values first.
    if (isNumber(a) != isNumber(b)) return false;
    if (a.metaType() == b.metaType()) return a == b;
    return a.toString() == b.toString();
}

// Keys are matched exactly, case included; a key of now missing from loaded is changed, and a key
// only in loaded is ignored.
QVariantMap changedOnly(const QVariantMap &now, const QVariantMap &loaded) {
    QVariantMap out;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const auto was = loaded.constFind(it.key());
        if (was == loaded.cend() || !sameValue(it.value(), was.value())) out.insert(it.key(), it.value());
    }
    return out;
}

void requireAsOpened(const QSqlDatabase &d, const QString &table, const QString &keyColumn, const QVariant &key,
                     const QStringList &written, const QVariantMap &read) {
    QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2 = :key")
                      .arg(db::checkedIdentifier(table), db::checkedIdentifier(keyColumn));
    // Only PostgreSQL gets a row lock clause; other dialects read the row plainly inside the
    // caller's transaction.
    if (db::dialectOf(d) == db::Dialect::Postgres) sql += QStringLiteral(" FOR UPDATE");
    QSqlQuery q = db::exec(d, sql, {{QStringLiteral("key"), key}});
    // A missing row throws even when read is empty, which is why updateChanged() calls this before
    // returning on no change.
    if (!q.next()) throw db::RowGone(table);
    requireAsRead(q, table, keyColumn, written, read);
}

void requireAsRead(const QSqlQuery &q, const QString &table, const QString &keyColumn, const QStringList &written,
                   const QVariantMap &read) {
    // With nothing read, as for a new entry, no column is compared.
    if (read.isEmpty()) return;
    const QSqlRecord r = q.record();
    const auto now = [&](const QString &column) {
        const int i = r.indexOf(column);
        // A column absent from the result gives an invalid QVariant, which sameValue() treats as
        // NULL.
        return i < 0 ? QVariant() : q.value(i);
    };
    if (const schema::Table *t = schema::table(table))
        for (const schema::Column &c : t->columns) {
            const QString name = c.name.toLower();
            // The identity check runs before the written columns, so a row deleted and re-added
            // under the same key reports RowGone rather than RowChanged; a table unknown to
            // schema::table() skips it.
            if (c.kind == schema::Kind::Identity && name != keyColumn.toLower() && read.contains(name) &&
                !sameValue(now(c.name), read.value(name)))
                throw db::RowGone(table);
        }
    for (const QString &column : written) {
        const auto was = read.constFind(column.toLower());
        // written names are lower-cased to find them in read; columns not read, or not in the
        // result, are not compared.
        if (was != read.cend() && r.indexOf(column) >= 0 && !sameValue(now(column), was.value())) throw db::RowChanged(table);
    }
}

QVariantMap updateChanged(const QSqlDatabase &d, const QString &table, const QString &keyColumn, const QVariant &key,
                          const QVariantMap &now, const Opened &loaded, const QVariantMap &withChange) {
    QVariantMap changed = changedOnly(now, loaded);
    // Who saved and when go along with a change, each as read too.
    QStringList written = changed.keys();
    // withChange columns are compared only when something is written, so a save that changes
    // nothing does not check who saved last.
    if (!changed.isEmpty()) written << withChange.keys();
    // The check comes before the early return, so a deleted row still throws on a no-change save.
    requireAsOpened(d, table, keyColumn, key, written, loaded.read);
    if (changed.isEmpty()) return changed;
    const QString t = db::checkedIdentifier(table);
    const QString k = db::checkedIdentifier(keyColumn);
    // withChange goes in after the check and overrides a same-named column of changed; the
    // returned map includes it.
    changed.insert(withChange);
    QStringList assignments;
    QVariantMap p{{QStringLiteral("key"), key}};
    int i = 0;
    // Placeholders follow the map's key order: {name:"A", phone:"1"} gives "name = :v0, phone =
    // :v1" with v0="A" and v1="1", the key bound as :key.
    for (auto it = changed.cbegin(); it != changed.cend(); ++it, ++i) {
        assignments << QStringLiteral("%1 = :v%2").arg(db::checkedIdentifier(it.key())).arg(i);
        p.insert(QStringLiteral("v%1").arg(i), it.value());
    }
    db::updateEdited(d, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :key").arg(t, assignments.join(QStringLiteral(", ")), k),
                     p);
    return changed;
}

void Stored::add(const QString &table, const QVariantMap &row) {
    QVariantMap lower;
    for (auto it = row.cbegin(); it != row.cend(); ++it) lower.insert(it.key().toLower(), it.value());
    // A second add() for the same table replaces its row.
    m_rows.insert(table.toLower(), lower);
}

Stored &Stored::operator<<(const Stored &other) {
    // other's rows replace rows held under the same table name.
    for (auto it = other.m_rows.cbegin(); it != other.m_rows.cend(); ++it) m_rows.insert(it.key(), it.value());
    return *this;
}

Stored read(const QSqlDatabase &d, const QString &table, const QString &keyColumn, const QVariant &key) {
    // An empty keyColumn reads without a WHERE, taking the first row returned.
    return keyColumn.isEmpty() ? read(d, table, QVariantMap()) : read(d, table, QVariantMap{{keyColumn, key}});
}

Stored read(const QSqlDatabase &d, const QString &table, const QVariantMap &keys) {
    QStringList where;
    QVariantMap p;
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        // The marks are numbered by p.size() before each insert: k0, k1, and so on.
        const QString mark = QStringLiteral("k%1").arg(p.size());
        where << QStringLiteral("%1 = :%2").arg(db::checkedIdentifier(it.key()), mark);
        p.insert(mark, it.value());
    }
    QString sql = QStringLiteral("SELECT * FROM %1").arg(db::checkedIdentifier(table));
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    QSqlQuery q = db::exec(d, sql, p);
    QVariantMap row;
    // Only the first row is kept; with none, an empty map is still stored under the table, so
    // holds() is true and row() is empty.
    if (q.next()) {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i) row.insert(r.fieldName(i), q.value(i));
    }
    Stored s;
    s.add(table, row);
    return s;
}

Stored open(const QSqlDatabase &d, const QString &table, const QString &keyColumn, const QVariant &key) {
    Stored s = read(d, table, keyColumn, key);
    // Unlike read(), an empty row here stops the edit from opening.
    if (s.row(table).isEmpty()) throw db::RowGone(table, db::kRowDeletedText);
    return s;
}

Stored open(const QSqlDatabase &d, DataSet &list, const QString &table, const QString &keyColumn) {
    const Stored s = open(d, table, keyColumn, list.field(keyColumn));
    // The list's current row is amended with the lower-case column names read.
    list.amendRow(list.recNo(), s.row(table));
    return s;
}

QVariantMap asLoaded(const QVariantMap &shown, const QVariantMap &stored, const QVariantMap &empty) {
    QVariantMap out;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        // Shown keys keep their case in out but are lower-cased to find the stored value.
        const auto held = stored.constFind(it.key().toLower());
        if (held == stored.cend()) {
            out.insert(it.key(), it.value());
            continue;
        }
        if (!isNull(held.value())) {
            const QVariant saved = asSaved(held.value(), it.value());
            // A cut box keeps its shown text, so an untouched box compares equal and does not
            // write the shorter text back.
            out.insert(it.key(), shownCut(it.value(), saved) ? it.value() : saved);
            continue;
        }
        const auto blank = empty.constFind(it.key());
        // Stored NULL: an empty-like box, or one equal to empty's value, keeps its value, so it is
        // not written; a box showing a default 5 gets NULL instead, so the 5 differs and is
        // written.
        const bool leftEmpty = isEmptyValue(it.value()) || (blank != empty.cend() && sameValue(it.value(), blank.value()));
        out.insert(it.key(), leftEmpty ? it.value() : QVariant());
    }
    return out;
}

}  // namespace edited

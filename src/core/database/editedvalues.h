#pragma once
// An edit shows the row as stored, writes what the user changed and never lands on
// another row.
//  - When the edit opens, the form reads the row with its key (open()): its boxes are
//    filled from that read (the list's row takes the values read, so the grid shows
//    the same), and its save compares with it. A row no longer there does not open
//    (db::RowGone with kRowDeletedText).
//  - The save hands the core the boxes and the rows read (Loaded); the core compares
//    what it writes with the STORED ROW AS READ, each stored value converted to what
//    the box's save would write for it (asLoaded()), and writes only what differs:
//    a box that shows a value the row does not hold (a default, a value copied from
//    another table) is written when the user confirms; a column the user left as it
//    was is not written, so what another workstation wrote to it stands.
//  - Inside the save's transaction every column the save writes must still hold what
//    was read when the edit opened, and the row its identity (requireAsOpened): else
//    nothing is written (db::RowChanged, or db::RowGone for a row deleted and one
//    added under its key).
//
//   const edited::Stored read = edited::open(db, *List, "doctors", "code");  // as the edit opens
//   … fill the boxes from List …; m_loaded = {typed(), read};
//   edited::updateChanged(db, "doctors", "code", code, valuesOf(now),
//                         edited::loadedValues(loaded, valuesOf, "doctors"));  // the save

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

class DataSet;

namespace edited {

// Two values of one column are the same when both are NULL (or invalid), or when
// neither is and they compare equal (numbers by value, texts by their characters).
bool sameValue(const QVariant &a, const QVariant &b);

// The columns of now whose values differ from loaded's; a column loaded does not
// hold counts as changed.
QVariantMap changedOnly(const QVariantMap &now, const QVariantMap &loaded);

// What a save compares with (loadedValues()): the values the save would write for the
// row as read when its edit opened, by the save's names; and that row itself, as read
// (column names lower case; empty where the edit read none, a new entry above all).
class Opened : public QVariantMap {
public:
    Opened() = default;
    Opened(const QVariantMap &values, const QVariantMap &read = {}) : QVariantMap(values), read(read) {}
    QVariantMap read;
};

// Inside the save's transaction: the row of table whose keyColumn holds key is there
// (else db::RowGone), still the row read (its identity column, where the table has one
// besides the key, as read; else db::RowGone: deleted, another added under its key),
// and each of the columns written still holds the value read (else db::RowChanged).
// With no row read (read empty) only the first holds. On PostgreSQL the row is locked
// until the transaction ends. Table and column names come from the code's fixed lists.
void requireAsOpened(const QSqlDatabase &db, const QString &table, const QString &keyColumn, const QVariant &key,
                     const QStringList &written, const QVariantMap &read);
// The same for the row a statement of the caller's read (q on that row, locked where
// the dialect locks), for a table whose rows are not told apart by one key column.
void requireAsRead(const QSqlQuery &row, const QString &table, const QString &keyColumn, const QStringList &written,
                   const QVariantMap &read);

// Updates the row of table whose keyColumn holds key with the columns of now that
// differ from loaded, after requireAsOpened for them; withChange (who saved and when)
// is written along only when some column of now is, checked as read with them. With nothing changed nothing is
// written, but a row deleted meanwhile still gives db::RowGone. Table and column
// names come from the code's fixed lists. Run it inside the save's transaction.
// Returns the columns written.
QVariantMap updateChanged(const QSqlDatabase &db, const QString &table, const QString &keyColumn,
                          const QVariant &key, const QVariantMap &now, const Opened &loaded,
                          const QVariantMap &withChange = {});

// The stored rows an edit read when it opened, by table (names without regard to case;
// column names lower case).
class Stored {
public:
    void add(const QString &table, const QVariantMap &row);
    bool holds(const QString &table) const { return m_rows.contains(table.toLower()); }
    QVariantMap row(const QString &table) const { return m_rows.value(table.toLower()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // Another stored row added to these (an edit whose save writes several tables).
    Stored &operator<<(const Stored &other);

private:
    QHash<QString, QVariantMap> m_rows;
};

// The row of table whose keyColumn holds key, every column; with no key column the
// table's one row (the settings and the clinic row). A row not found is held as
// empty: every column of the save then counts as changed. Table and column names
// come from the code's fixed lists.
Stored read(const QSqlDatabase &db, const QString &table, const QString &keyColumn = {}, const QVariant &key = {});
// The same for a row keyed by several columns (column -> value).
Stored read(const QSqlDatabase &db, const QString &table, const QVariantMap &keys);

// The row an edit opens, read with its key as it opens (read()); a row no longer there
// throws db::RowGone with kRowDeletedText, and the edit must not open.
Stored open(const QSqlDatabase &db, const QString &table, const QString &keyColumn, const QVariant &key);
// The same for the row list shows as its current row (its keyColumn the key); the
// list's row takes the values read, so that the grid and every box filled from the
// list show the row as stored.
Stored open(const QSqlDatabase &db, DataSet &list, const QString &table, const QString &keyColumn);

// What the save would write for the stored row, column by column of shown (the
// values the boxes gave when the edit opened, as the save reads them):
//  - a column the stored row does not hold: as shown;
//  - a stored value: converted to the kind the save writes (a number stored as text
//    and written as a number is that number, a number written as text its digits);
//    a stored text of which the box showed the beginning only (wider than the box,
//    from an older database) as shown: an unchanged box does not write it back cut;
//  - a stored NULL: shown as an empty box, so the value shown when the box was empty
//    (NULL, 0, or a text of blanks and a mask's separators) or gave what the save
//    makes of an empty box (empty's value of the column), else NULL: a box that shows
//    a value for a NULL (a default, a copy from another table) differs. A number box
//    shows none as empty or as 0, and the save writes 0 for either: 0 and NULL both
//    stand for none, and a NULL stays as it is stored.
QVariantMap asLoaded(const QVariantMap &shown, const QVariantMap &stored, const QVariantMap &empty = {});

// The entry an edit loaded: the values its boxes gave when the edit opened, and the
// stored rows read then. Converts from what the boxes gave alone (std::optional<T>),
// which then stands for the stored row.
template <class T>
class Loaded : public std::optional<T> {
public:
    Loaded() = default;
    Loaded(std::nullopt_t) {}
    Loaded(const std::optional<T> &shown) : std::optional<T>(shown) {}
    Loaded(const T &shown) : std::optional<T>(shown) {}
    Loaded(const T &shown, const Stored &rows) : std::optional<T>(shown), stored(rows) {}
    Stored stored;
};

// The values an edit loaded, for a save that is given them only when it edits:
// nothing (every column counts as changed) without them; with the stored row of
// table, that row as the save would write it (asLoaded); else valuesOf(*loaded).
template <class T, class F>
Opened loadedValues(const std::optional<T> &loaded, F valuesOf) {
    return loaded ? Opened(valuesOf(*loaded)) : Opened();
}
// empty: what the save makes of the boxes left empty, where that is a value.
template <class T, class F>
Opened loadedValues(const Loaded<T> &loaded, F valuesOf, const QString &table, const QVariantMap &empty = {}) {
    if (!loaded) return {};
    const QVariantMap shown = valuesOf(*loaded);
    if (!loaded.stored.holds(table)) return Opened(shown);
    const QVariantMap row = loaded.stored.row(table);
    return Opened(asLoaded(shown, row, empty), row);
}

}  // namespace edited

#pragma once
// An edit writes what differs from the row it opened. When the edit opens, the form
// reads the stored row(s) its save writes, with the edit's key (read()), and keeps
// them with the boxes as it filled them (Loaded). The save hands both to the core,
// which compares what it writes with the STORED ROW AS READ, each stored value
// converted to what the box's save would write for it (asLoaded()):
//  - a box that shows a value the row does not hold (a default, a value copied from
//    another table, a NULL shown as a value) is written when the user confirms;
//  - a column whose value at the save equals the stored one is not written, so what
//    another workstation or another form wrote to it meanwhile stands.
//
//   Opened->keep(typed(), edited::read(db, "doctors", "code", Opened->key()));   // when the edit opens
//   edited::updateChanged(db, "doctors", "code", code, valuesOf(now),
//                         edited::loadedValues(loaded, valuesOf, "doctors"));  // the save

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace edited {

// Two values of one column are the same when both are NULL (or invalid), or when
// neither is and they compare equal (numbers by value, texts by their characters).
bool sameValue(const QVariant &a, const QVariant &b);

// The columns of now whose values differ from loaded's; a column loaded does not
// hold counts as changed.
QVariantMap changedOnly(const QVariantMap &now, const QVariantMap &loaded);

// Updates the row of table whose keyColumn holds key with the columns of now that
// differ from loaded; withChange (who saved and when) is written along only when some
// column of now is. With nothing changed nothing is written, but a row deleted
// meanwhile still gives db::RowGone, as an edit that writes does. Table and column
// names come from the code's fixed lists. Run it inside the save's transaction.
// Returns the columns written.
QVariantMap updateChanged(const QSqlDatabase &db, const QString &table, const QString &keyColumn,
                          const QVariant &key, const QVariantMap &now, const QVariantMap &loaded,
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

// What the save would write for the stored row, column by column of shown (the
// values the boxes gave when the edit opened, as the save reads them):
//  - a column the stored row does not hold: as shown;
//  - a stored value: converted to the kind the save writes (a number stored as text
//    and written as a number is that number, a number written as text its digits);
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
QVariantMap loadedValues(const std::optional<T> &loaded, F valuesOf) {
    return loaded ? QVariantMap(valuesOf(*loaded)) : QVariantMap();
}
// empty: what the save makes of the boxes left empty, where that is a value.
template <class T, class F>
QVariantMap loadedValues(const Loaded<T> &loaded, F valuesOf, const QString &table, const QVariantMap &empty = {}) {
    if (!loaded) return {};
    const QVariantMap shown = valuesOf(*loaded);
    if (!loaded.stored.holds(table)) return shown;
    return asLoaded(shown, loaded.stored.row(table), empty);
}

}  // namespace edited

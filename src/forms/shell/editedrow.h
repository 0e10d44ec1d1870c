#pragma once
// The row an edit opened. An editor over a grid opens its edit through open(),
// which takes the key of the data set's current row and holds the grid (disabled:
// neither a click nor a key moves its current row) until the edit is saved or
// cancelled (close()). The save writes the row of key() and no other, wherever the
// set's current row may stand by then. It also keeps, when the edit opens, the boxes
// as the edit filled them (read with the function the save reads them with) and the
// stored row(s) the save writes, read with the edit's key (keep()); the save hands
// both to the core, which writes what differs from the stored row as read
// (core/database/editedvalues.h).
//
//   Opened = new EditedRow(DBGrid1, Advice, "row");   // a child of the grid
//   void editClick() { if (!Opened->open()) return; … fill the boxes … ;
//                      Opened->keep(typed(), edited::read(db, "d_tosieh", "row", Opened->key())); }
//   void saveClick() { save(db, typed(), Opened->loaded<Typed>(), Opened->id()); Opened->close(); }
//   void cancelClick() { Opened->close(); }

#include "core/database/editedvalues.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <any>
#include <optional>

class DataSet;
class QAbstractItemView;
class QWidget;

class EditedRow : public QObject {
    Q_OBJECT
public:
    EditedRow(QAbstractItemView *grid, DataSet *set, const QString &keyColumn);
    // A list whose rows the form keys itself (open(key) only).
    explicit EditedRow(QAbstractItemView *list);

    // Takes the key of the set's current row and holds the grid on it; false (and
    // nothing opened) when the set has no current row.
    bool open();
    // The same for the row a form shows already (a row clicked into its panel): its key
    // given, the grid held.
    void open(const QVariant &key);
    // The edit ended (saved or cancelled): the key forgotten, the grid released.
    void close();
    // A new entry begun on form (its ActionTable's entries marked startsNew): every
    // edit open on the form's grids ends, so that nothing later acts on its row.
    static void closeAll(QWidget *form);
    bool isOpen() const { return m_open; }
    // The key of the row opened: invalid while no edit is open.
    QVariant key() const { return m_key; }
    qint64 id() const { return m_key.toLongLong(); }
    // The row opened as its list showed it (every column of the set's current row at
    // open(); empty for open(key)): what a delete of it hands the core (shownrow.h).
    QVariantMap shownRow() const { return m_shown; }

    // The boxes as the edit loaded them with the stored rows read then; none while no
    // edit is open (a new entry) or when another type was kept.
    template <class T>
    void keep(const T &values, const edited::Stored &stored) {
        m_loaded = edited::Loaded<T>(values, stored);
    }
    template <class T>
    edited::Loaded<T> loaded() const {
        if (!m_open) return std::nullopt;
        if (const auto *v = std::any_cast<edited::Loaded<T>>(&m_loaded)) return *v;
        return std::nullopt;
    }

private:
    QAbstractItemView *m_grid;
    DataSet *m_set = nullptr;
    QString m_keyColumn;
    QVariant m_key;
    QVariantMap m_shown;
    std::any m_loaded;
    bool m_open = false;
};

#pragma once
// The row an edit opened. An editor over a grid opens its edit through open(),
// which takes the key of the data set's current row, reads that row from the
// database (edited::open: the set's row takes the values read, so the boxes filled
// from the set show the row as stored; a row gone refuses to open) and holds the grid
// (disabled: neither a click nor a key moves its current row) until the edit is saved
// or cancelled (close()). The save writes the row of key() and no other, wherever the
// set's current row may stand by then. keep() keeps the boxes as the edit filled them
// (read with the function the save reads them with) with the row read as it opened;
// the save hands both to the core, which writes what differs from that row
// (core/database/editedvalues.h).
//
//   Opened = new EditedRow(DBGrid1, Advice, "row", "d_tosieh");   // a child of the grid
//   void editClick() { if (!Opened->open()) return; … fill the boxes from Advice … ;
//                      Opened->keep(typed()); }
//   void saveClick() { save(db, typed(), Opened->loaded<Typed>(), Opened->id()); Opened->close(); }
//   void cancelClick() { Opened->close(); }
//   Opened->afterRefusal([this] { editClick(); }, [this] { cancelClick(); });   // once, when made
//
// A save refused because another workstation changed the row opened (db::RowChanged,
// shown by platform::guarded) leaves the edit open on the row as now stored: the set
// is moved back to the row's key and the form's own opening runs again (the row read
// anew, its boxes filled from that read, kept), so what the user types next is
// compared with that read and stored. A row gone (db::RowGone) ends the edit.

#include "core/database/db.h"
#include "core/database/editedvalues.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <any>
#include <functional>
#include <optional>

class DataSet;
class QAbstractItemView;
class QWidget;

class EditedRow : public QObject {
    Q_OBJECT
public:
    // The grid's rows are rows of table (the one its save writes), keyed by keyColumn.
    EditedRow(QAbstractItemView *grid, DataSet *set, const QString &keyColumn, const QString &table);
    // A list whose rows the form keys itself (open(key) only), rows of table keyed by keyColumn.
    EditedRow(QAbstractItemView *list, const QString &keyColumn, const QString &table);
    // A grid that shows the rows of one table or another, as the form opened it.
    void setTable(const QString &table) { m_table = table; }

    // Takes the key of the set's current row, reads the row (the set's row takes the
    // values read) and holds the grid on it; false (and nothing opened) when the set
    // has no current row. A row no longer stored throws db::RowGone (kRowDeletedText)
    // and opens nothing: the guard shows it and reads the list again.
    bool open();
    // The same for the row a form shows already (a row clicked into its panel): its key
    // given, the row read, the grid held.
    void open(const QVariant &key);
    // The same with the row read already, as the form filled its boxes from it.
    void open(const QVariant &key, const edited::Stored &read) { hold(key, read); }
    // The edit ended (saved or cancelled): the key forgotten, the grid released.
    void close();
    // A new entry begun on form (its ActionTable's entries marked startsNew): every
    // edit open on the form's grids ends, so that nothing later acts on its row.
    static void closeAll(QWidget *form);
    // What the form does to open this edit (its edit key's handler: open(), the boxes
    // filled, keep()) and to end it (its cancel), run after a refused save.
    void afterRefusal(std::function<void()> reopen, std::function<void()> end);
    // After a save refused for a row of e.table: each edit open on a row of that table,
    // on a window shown, opens again on the row as now stored (RowChanged) or ends
    // (RowGone). platform::guarded calls it when it shows the refusal.
    static void refused(const db::StaleRow &e);
    // The same for an edit a form holds without an EditedRow (rows of several tables,
    // no list): while form lives, a refusal for a row of a table holds() names, with
    // form shown, runs reopen or end as above.
    static void onRefused(QWidget *form, std::function<bool(const QString &table)> holds, std::function<void()> reopen,
                          std::function<void()> end);
    bool isOpen() const { return m_open; }
    // The key of the row opened: invalid while no edit is open.
    QVariant key() const { return m_key; }
    qint64 id() const { return m_key.toLongLong(); }
    // The row opened as its list showed it (every column of the set's current row at
    // open(); empty for open(key)): what a delete of it hands the core (shownrow.h).
    QVariantMap shownRow() const { return m_shown; }

    // The row as read when the edit opened.
    const edited::Stored &read() const { return m_read; }

    // The boxes as the edit loaded them with the row read as it opened (and other
    // stored rows its save writes); none while no edit is open (a new entry) or when
    // another type was kept.
    template <class T>
    void keep(const T &values) {
        m_loaded = edited::Loaded<T>(values, m_read);
    }
    template <class T>
    void keep(const T &values, const edited::Stored &others) {
        edited::Stored all = m_read;
        m_loaded = edited::Loaded<T>(values, all << others);
    }
    template <class T>
    edited::Loaded<T> loaded() const {
        if (!m_open) return std::nullopt;
        if (const auto *v = std::any_cast<edited::Loaded<T>>(&m_loaded)) return *v;
        return std::nullopt;
    }

private:
    void listen();
    void reopenAfterRefusal(bool gone);
    void hold(const QVariant &key, const edited::Stored &read);

    QAbstractItemView *m_grid;
    DataSet *m_set = nullptr;
    QString m_keyColumn;
    QString m_table;
    QVariant m_key;
    QVariantMap m_shown;
    edited::Stored m_read;
    std::any m_loaded;
    bool m_open = false;
    std::function<void()> m_reopen, m_end;
};

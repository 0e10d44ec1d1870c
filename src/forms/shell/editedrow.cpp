/*
 * Holds one edit's key, the row read as it opened and the boxes kept, and disables the grid while
 * the edit is open. A file-wide list of reopenings ties each EditedRow, and each form given
 * through onRefused, to later refusals: refused() walks a copy of it, and every entry whose
 * holds() names the refused table runs its act, which reruns the form's opening or ends the edit
 * when the row is gone.
 */
#include "forms/shell/editedrow.h"

#include "core/database/dataset.h"
#include "core/database/shownrow.h"
#include "core/shell/mastdata.h"
#include "forms/shell/platformbox.h"

#include <QAbstractItemView>
#include <QPointer>
#include <QWidget>

namespace {
// The edits a refusal reopens or ends: each EditedRow, and the edits forms hold themselves.
struct Reopening {
    QPointer<QObject> owner;
    std::function<bool(const QString &table)> holds;  // open on a row of table, its window shown
    std::function<void(bool gone)> act;
};
QList<Reopening> &reopenings() {
    static QList<Reopening> list;
    return list;
}
void addReopening(QObject *owner, std::function<bool(const QString &)> holds, std::function<void(bool gone)> act) {
    QList<Reopening> &list = reopenings();
    // Entries of destroyed owners are dropped only here, as another is added; until then refused()
    // passes over them by their null owner.
    list.removeIf([](const Reopening &r) { return r.owner.isNull(); });
    list << Reopening{owner, std::move(holds), std::move(act)};
}
// An empty refused table matches every table, so such a refusal reaches each open edit.
bool sameTable(const QString &a, const QString &b) { return a.isEmpty() || a.compare(b, Qt::CaseInsensitive) == 0; }

// Runs a form's opening again; a row gone meanwhile ends the edit instead.
void reopenOrEnd(const std::function<void()> &reopen, const std::function<void()> &end) {
    try {
        if (reopen) reopen();
    } catch (const db::RowGone &) {
        if (end) end();
    } catch (const std::exception &failure) {
        // Any other failure is only shown, and the edit stays as it was.
        platform::errorBox(db::userText(failure));
    }
}
}  // namespace

EditedRow::EditedRow(QAbstractItemView *grid, DataSet *set, const QString &keyColumn, const QString &table)
    : QObject(grid), m_grid(grid), m_set(set), m_keyColumn(keyColumn), m_table(table) { listen(); }

EditedRow::EditedRow(QAbstractItemView *list, const QString &keyColumn, const QString &table)
    : QObject(list), m_grid(list), m_keyColumn(keyColumn), m_table(table) { listen(); }

bool EditedRow::open() {
    // A closed set, or recNo() below zero (no current row), opens nothing and leaves the grid
    // enabled.
    if (!m_set || !m_set->isOpen() || m_set->recNo() < 0) return false;
    const edited::Stored read = edited::open(m_set->database(), *m_set, m_table, m_keyColumn);
    hold(m_set->field(m_keyColumn), read);
    // Set after hold(), which clears it.
    m_shown = shown::currentRow(*m_set);
    return true;
}

void EditedRow::open(const QVariant &key) { hold(key, edited::open(mastdata().Dent, m_table, m_keyColumn, key)); }

void EditedRow::hold(const QVariant &key, const edited::Stored &read) {
    m_key = key;
    m_shown.clear();
    m_read = read;
    m_loaded.reset();
    m_open = true;
    m_grid->setEnabled(false);
}

void EditedRow::close() {
    m_key = QVariant();
    m_shown.clear();
    m_read = {};
    m_loaded.reset();
    m_open = false;
    m_grid->setEnabled(true);
}

void EditedRow::closeAll(QWidget *form) {
    for (EditedRow *edit : form->findChildren<EditedRow *>())
        if (edit->m_open) edit->close();
}

void EditedRow::afterRefusal(std::function<void()> reopen, std::function<void()> end) {
    m_reopen = std::move(reopen);
    m_end = std::move(end);
}

void EditedRow::listen() {
    addReopening(
        this, [this](const QString &table) { return m_open && m_grid->window()->isVisible() && sameTable(table, m_table); },
        [this](bool gone) { reopenAfterRefusal(gone); });
}

void EditedRow::refused(const db::StaleRow &e) {
    const bool gone = dynamic_cast<const db::RowGone *>(&e) != nullptr;
    // A copy, since an act that reopens may add entries to the list being walked.
    const QList<Reopening> now = reopenings();
    for (const Reopening &r : now)
        if (r.owner && r.holds(e.table)) r.act(gone);
}

void EditedRow::onRefused(QWidget *form, std::function<bool(const QString &table)> holds, std::function<void()> reopen,
                          std::function<void()> end) {
    addReopening(
        form,
        [form, holds = std::move(holds)](const QString &table) { return form->isVisible() && holds(table); },
        [reopen = std::move(reopen), end = std::move(end)](bool gone) {
            if (gone) {
                if (end) end();
            } else {
                reopenOrEnd(reopen, end);
            }
        });
}

void EditedRow::reopenAfterRefusal(bool gone) {
    // The form's end runs first; close() follows only if that end left the edit open.
    const auto end = [this] {
        if (m_end) m_end();
        if (m_open) close();
    };
    // The set was read again as the refusal was shown: its row of the key, wherever it
    // stands now; none when the row is gone.
    if (!gone && m_set && (!m_set->isOpen() || !m_set->locate(m_keyColumn, m_key))) gone = true;
    if (gone) return end();
    if (m_reopen) reopenOrEnd(m_reopen, end);
}

#include "forms/shell/editedrow.h"

#include "core/database/dataset.h"
#include "core/database/shownrow.h"
#include "core/shell/mastdata.h"

#include <QAbstractItemView>
#include <QWidget>

EditedRow::EditedRow(QAbstractItemView *grid, DataSet *set, const QString &keyColumn, const QString &table)
    : QObject(grid), m_grid(grid), m_set(set), m_keyColumn(keyColumn), m_table(table) {}

EditedRow::EditedRow(QAbstractItemView *list, const QString &keyColumn, const QString &table)
    : QObject(list), m_grid(list), m_keyColumn(keyColumn), m_table(table) {}

bool EditedRow::open() {
    if (!m_set || !m_set->isOpen() || m_set->recNo() < 0) return false;
    const edited::Stored read = edited::open(m_set->database(), *m_set, m_table, m_keyColumn);
    hold(m_set->field(m_keyColumn), read);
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

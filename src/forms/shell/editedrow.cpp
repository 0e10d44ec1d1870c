#include "forms/shell/editedrow.h"

#include "core/database/dataset.h"
#include "core/database/shownrow.h"

#include <QAbstractItemView>
#include <QWidget>

EditedRow::EditedRow(QAbstractItemView *grid, DataSet *set, const QString &keyColumn)
    : QObject(grid), m_grid(grid), m_set(set), m_keyColumn(keyColumn) {}

EditedRow::EditedRow(QAbstractItemView *list) : QObject(list), m_grid(list) {}

bool EditedRow::open() {
    if (!m_set || !m_set->isOpen() || m_set->recNo() < 0) return false;
    open(m_set->field(m_keyColumn));
    m_shown = shown::currentRow(*m_set);
    return true;
}

void EditedRow::open(const QVariant &key) {
    m_key = key;
    m_shown.clear();
    m_loaded.reset();
    m_open = true;
    m_grid->setEnabled(false);
}

void EditedRow::close() {
    m_key = QVariant();
    m_shown.clear();
    m_loaded.reset();
    m_open = false;
    m_grid->setEnabled(true);
}

void EditedRow::closeAll(QWidget *form) {
    for (EditedRow *edit : form->findChildren<EditedRow *>())
        if (edit->m_open) edit->close();
}

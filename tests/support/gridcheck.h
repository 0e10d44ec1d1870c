#pragma once
// What a grid shows: the titles of its shown columns in their order on screen,
// and the text of a cell as the grid draws it (its delegate with its locale).
#include <QAbstractItemModel>
#include <QHeaderView>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>

inline QString shownText(const QTableView *grid, const QModelIndex &index) {
    auto *delegate = qobject_cast<QStyledItemDelegate *>(grid->itemDelegateForIndex(index));
    const QVariant v = index.data(Qt::DisplayRole);
    if (!delegate || !v.isValid()) return v.toString();
    return delegate->displayText(v, grid->locale());
}

inline QStringList shownTitles(const QTableView *grid) {
    QStringList out;
    const QHeaderView *h = grid->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (!grid->isColumnHidden(c)) out << grid->model()->headerData(c, Qt::Horizontal).toString();
    }
    return out;
}

// The texts of one row's shown columns, in their order on screen.
inline QStringList shownRow(const QTableView *grid, int row) {
    QStringList out;
    const QHeaderView *h = grid->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (!grid->isColumnHidden(c)) out << shownText(grid, grid->model()->index(row, c));
    }
    return out;
}

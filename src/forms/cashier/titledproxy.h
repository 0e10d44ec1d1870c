#pragma once
// A grid's own column titles over a shared data set, so that the set itself keeps
// none of them for its other users; the grid sorts by a clicked column.

#include "core/database/dataset.h"

#include <QHash>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QTableView>

class TitledProxy : public QSortFilterProxyModel {
public:
    explicit TitledProxy(DataSet *set, QObject *parent = nullptr) : QSortFilterProxyModel(parent), m_set(set) {
        setSourceModel(set);
    }
    QHash<QString, QString> titles;  // column name in lower case -> title

    // The grid (over this proxy) shows exactly these columns (name, title), in this
    // order, whatever the order of the data set's columns; the set's other columns
    // stay in it, hidden. Kept each time the set is opened or read again.
    void showColumns(QTableView *grid, const QList<std::pair<QString, QString>> &columns) {
        m_columns = columns;
        titles.clear();
        for (const auto &[field, title] : columns) titles.insert(field.toLower(), title);
        if (m_grid != grid) {
            m_grid = grid;
            connect(this, &QAbstractItemModel::modelReset, grid, [this] { arrange(); });
        }
        arrange();
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::DisplayRole) {
            const QString field = m_set->fieldName(section).toLower();
            if (titles.contains(field)) return titles.value(field);
        }
        return QSortFilterProxyModel::headerData(section, o, role);
    }

private:
    void arrange() {
        QHeaderView *h = m_grid->horizontalHeader();
        int visual = 0;
        for (const auto &column : m_columns)
            for (int c = 0; c < columnCount(); ++c)
                if (m_set->fieldName(c).compare(column.first, Qt::CaseInsensitive) == 0) {
                    h->moveSection(h->visualIndex(c), visual++);
                    break;
                }
        for (int c = 0; c < columnCount(); ++c) m_grid->setColumnHidden(c, !titles.contains(m_set->fieldName(c).toLower()));
    }

    DataSet *m_set;
    QTableView *m_grid = nullptr;
    QList<std::pair<QString, QString>> m_columns;
};

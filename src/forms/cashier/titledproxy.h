#pragma once
// A grid's own column titles over a shared data set, so that the set itself keeps
// none of them for its other users; the grid sorts by a clicked column.

#include "core/database/dataset.h"

#include <QHash>
#include <QSortFilterProxyModel>

class TitledProxy : public QSortFilterProxyModel {
public:
    explicit TitledProxy(DataSet *set, QObject *parent = nullptr) : QSortFilterProxyModel(parent), m_set(set) {
        setSourceModel(set);
    }
    QHash<QString, QString> titles;  // column name in lower case -> title

    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::DisplayRole) {
            const QString field = m_set->fieldName(section).toLower();
            if (titles.contains(field)) return titles.value(field);
        }
        return QSortFilterProxyModel::headerData(section, o, role);
    }

private:
    DataSet *m_set;
};

/*
 * Filters a list's view by its name column: setFilterText stores the typed text and re-runs the
 * row filter, and filterAcceptsRow looks up the name column on each call and keeps the rows whose
 * folded name contains the folded text.
 */
#include "core/shell/namefilter.h"

#include "core/database/dataset.h"

#include "core/shell/textfold.h"

NameFilterProxy::NameFilterProxy(QObject *parent) : QSortFilterProxyModel(parent) {}

void NameFilterProxy::setFilterText(const QString &text) {
    if (text == m_text) return;
    m_text = text;
    invalidateRowsFilter();
}

int NameFilterProxy::sourceColumn(const QString &name) const {
    const QAbstractItemModel *src = sourceModel();
    if (!src) return -1;
    // A DataSet source answers through its own column lookup; any other model is searched by
    // horizontal header text, case ignored.
    if (auto *set = qobject_cast<const DataSet *>(src)) return set->columnIndex(name);
    for (int c = 0; c < src->columnCount(); ++c)
        if (src->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

bool NameFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const {
    if (m_text.isEmpty()) return true;
    const int c = sourceColumn(QStringLiteral("name"));
    // With text typed but no name column, every row is hidden.
    if (c < 0) return false;
    const QString name = sourceModel()->index(sourceRow, c, sourceParent).data(Qt::DisplayRole).toString();
    return textfold::contains(name, m_text);
}

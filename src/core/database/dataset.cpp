#include "core/database/dataset.h"

#include "core/database/db.h"
#include "core/print/document.h"

#include <QSqlRecord>
#include <climits>

DataSet::DataSet(QObject *parent) : QSqlQueryModel(parent) {}

void DataSet::open(const QString &sql, const QVariantMap &params, Fetch fetch) {
    close();
    QSqlQuery q = db::exec(m_db, sql, params);
    m_sql = sql;
    m_params = params;
    m_fetch = fetch;
    setQuery(std::move(q));
    if (fetch == Fetch::All)
        while (canFetchMore()) fetchMore();
    m_open = true;
    m_row = -1;
    m_eof = rowCount() == 0;
    emit afterOpen();
    if (rowCount() > 0) setRecNo(0);
}

bool DataSet::readTo(int row) const {
    auto *self = const_cast<DataSet *>(this);
    while (row >= rowCount() && self->canFetchMore()) self->fetchMore();
    return row >= 0 && row < rowCount();
}

int DataSet::recordCount() const {
    readTo(INT_MAX);
    return rowCount();
}

void DataSet::refresh() {
    const int keep = m_row;
    open(m_sql, m_params, m_fetch);
    if (keep >= 0 && readTo(keep)) setRecNo(keep);
}

void DataSet::close() {
    if (!m_open && rowCount() == 0) return;
    clear();
    m_open = false;
    m_row = -1;
    m_eof = true;
}

void DataSet::setRecNo(int row) {
    readTo(row);
    if (rowCount() == 0 || row < 0) {
        m_row = -1;
        m_eof = true;
        return;
    }
    row = qBound(0, row, rowCount() - 1);
    m_eof = false;
    if (row == m_row) return;
    m_row = row;
    emit afterScroll();
}

void DataSet::next() {
    if (!readTo(m_row + 1)) {
        m_eof = true;
        return;
    }
    setRecNo(m_row + 1);
}

void DataSet::prior() {
    if (m_row > 0) setRecNo(m_row - 1);
}

int DataSet::columnIndex(const QString &name) const {
    const int i = record().indexOf(name);
    if (i >= 0) return i;
    for (int c = 0; c < m_calcNames.size(); ++c)
        if (m_calcNames[c].compare(name, Qt::CaseInsensitive) == 0) return QSqlQueryModel::columnCount() + c;
    return -1;
}

QVariant DataSet::value(int row, const QString &name) const {
    if (!readTo(row)) return {};
    const int c = columnIndex(name);
    if (c < 0) return {};
    return data(index(row, c), Qt::EditRole);
}

bool DataSet::locate(const QString &name, const QVariant &v) {
    const int c = columnIndex(name);
    if (c < 0) return false;
    for (int r = 0; readTo(r); ++r) {
        const QVariant x = data(index(r, c), Qt::EditRole);
        if (x == v || (!x.isNull() && x.toString() == v.toString())) {
            setRecNo(r);
            return true;
        }
    }
    return false;
}

void DataSet::addCalculated(const QString &name, Calculated fn) {
    beginResetModel();
    m_calcNames << name;
    m_calcFns << std::move(fn);
    endResetModel();
}

int DataSet::columnCount(const QModelIndex &parent) const {
    if (parent.isValid()) return 0;
    // The calculated columns follow the statement's own whenever those are there,
    // also while a new result is being set (the grid reads the columns then).
    const int base = QSqlQueryModel::columnCount(parent);
    return base + (base > 0 ? int(m_calcNames.size()) : 0);
}

namespace {
// A number as a grid shows it: a real column's whole value (an amount in a REAL
// column, 1050000.0) as the whole number, never in exponent form; other real
// values as printed. Whole numbers stay numbers, so that grids sort them as such.
QVariant shown(const QVariant &v) {
    if (v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float) return v;
    const QString text = print::displayText(v);
    bool whole = false;
    const qlonglong n = text.toLongLong(&whole);
    return whole ? QVariant(n) : QVariant(text);
}
}  // namespace

QVariant DataSet::data(const QModelIndex &index, int role) const {
    const int base = QSqlQueryModel::columnCount();
    if (index.isValid() && index.column() >= base) {
        if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
        const int c = index.column() - base;
        const QVariant v = c < m_calcFns.size() ? m_calcFns[c](*this, index.row()) : QVariant();
        return role == Qt::DisplayRole ? shown(v) : v;
    }
    const QVariant v = QSqlQueryModel::data(index, role);
    return role == Qt::DisplayRole ? shown(v) : v;
}

QString DataSet::fieldName(int column) const {
    const int base = QSqlQueryModel::columnCount();
    return column >= base ? m_calcNames.value(column - base) : record().fieldName(column);
}

QVariant DataSet::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        const QString name = fieldName(section);
        return m_titles.value(name.toLower(), name);
    }
    return QSqlQueryModel::headerData(section, orientation, role);
}

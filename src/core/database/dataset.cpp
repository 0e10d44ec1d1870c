#include "core/database/dataset.h"

#include "core/database/db.h"
#include "core/print/document.h"

#include <QCoreApplication>
#include <QList>
#include <QMetaObject>
#include <climits>

namespace {

// Rows read at once: the first screen of a set read as needed, and each further read.
constexpr int kChunk = 256;

// The sets whose statement is unfinished.
QList<DataSet *> &reading() {
    static QList<DataSet *> sets;
    return sets;
}

// Per connection, the set that started the latest unfinished read: on PostgreSQL
// only that one still has the driver's statement (a later one discarded it).
QHash<QString, const DataSet *> &latestReader() {
    static QHash<QString, const DataSet *> sets;
    return sets;
}

}  // namespace

namespace db {
void finishOpenReads(const QSqlDatabase &d) {
    const QList<DataSet *> sets = reading();
    for (DataSet *set : sets)
        if (set->database().connectionName() == d.connectionName()) set->finishReading();
}
}  // namespace db

DataSet::DataSet(QObject *parent) : QAbstractTableModel(parent) {}

DataSet::~DataSet() { stopReading(); }

void DataSet::open(const QString &sql, const QVariantMap &params, Fetch fetch) {
    close();
    m_sql = sql;
    m_params = params;
    m_fetch = fetch;
    beginResetModel();
    try {
        if (db::dialectOf(m_db) == db::Dialect::Postgres) {
            // The driver receives the whole result at once (its single-row mode costs
            // more to finish early than it saves); the rows are read from it as asked.
            QSqlQuery q = db::exec(m_db, sql, params);
            m_record = q.record();
            m_wholeRows = q.size() >= 0 ? q.size() : 0;
            if (q.size() < 0)
                while (q.next()) ++m_wholeRows;
            m_whole = std::move(q);
        } else {
            m_complete = false;
            startReading();
            readMore(fetch == Fetch::All ? -1 : kChunk);
        }
    } catch (...) {
        stopReading();
        m_whole.reset();
        m_rows.clear();
        m_record = QSqlRecord();
        m_complete = true;
        endResetModel();
        throw;
    }
    m_open = true;
    endResetModel();
    m_row = -1;
    m_eof = rowCount() == 0;
    emit afterOpen();
    if (rowCount() > 0) setRecNo(0);
}

void DataSet::startReading() {
    stopReading();
    // Forward only: SQLite steps its statement as rows are asked for, PostgreSQL's
    // driver hands them over one by one.
    m_query = db::execForwardOnly(m_db, m_sql, m_params);
    if (m_record.isEmpty()) m_record = m_query->record();
    reading().append(this);
    latestReader().insert(m_db.connectionName(), this);
    // Reading on after the statement was finished: past the rows kept.
    for (qsizetype skip = m_rows.size(); skip > 0; --skip)
        if (!m_query->next()) {
            m_complete = true;
            stopReading();
            return;
        }
}

void DataSet::stopReading() {
    if (!m_query) return;
    if (latestReader().value(m_db.connectionName()) == this) latestReader().remove(m_db.connectionName());
    m_query->finish();
    m_query.reset();
    reading().removeOne(this);
}

void DataSet::finishReading() { stopReading(); }

void DataSet::readMore(int count) {
    if (m_complete) return;
    if (!m_query) startReading();
    QList<QVariantList> rows;
    // The rows read become rows of the model (announced to a grid once the set is open).
    const auto keep = [&] {
        if (rows.isEmpty()) return;
        if (m_open) beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
        m_rows.append(std::move(rows));
        rows.clear();
        if (m_open) endInsertRows();
    };
    const int columns = m_record.count();
    bool retried = false;
    while (m_query && (count < 0 || rows.size() < count)) {
        if (m_query->next()) {
            QVariantList row;
            row.reserve(columns);
            for (int c = 0; c < columns; ++c) row.append(m_query->value(c));
            rows.append(std::move(row));
            continue;
        }
        if (m_query->lastError().isValid() && !retried) {
            // Another statement on the connection took the driver from this one
            // (PostgreSQL): run it again, past the rows kept.
            retried = true;
            count -= count < 0 ? 0 : int(rows.size());
            keep();
            if (latestReader().value(m_db.connectionName()) == this) latestReader().remove(m_db.connectionName());
            startReading();
            continue;
        }
        m_complete = true;
        stopReading();
    }
    keep();
    // Unfinished: finished when the program next waits for the user.
    if (m_query && !m_finishQueued && QCoreApplication::instance()) {
        m_finishQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_finishQueued = false;
                finishReading();
            },
            Qt::QueuedConnection);
    }
}

bool DataSet::readTo(int row) const {
    auto *self = const_cast<DataSet *>(this);
    while (row >= rowCount() && !m_complete) {
        const qsizetype before = m_rows.size();
        self->readMore(row == INT_MAX ? -1 : std::max(kChunk, row + 1 - rowCount()));
        if (m_rows.size() == before) break;
    }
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
    if (!m_open && rowCount() == 0 && !m_query) return;
    beginResetModel();
    stopReading();
    m_whole.reset();
    m_wholeRows = 0;
    m_rows.clear();
    m_record = QSqlRecord();
    m_complete = true;
    m_open = false;
    endResetModel();
    m_row = -1;
    m_eof = true;
}

int DataSet::rowCount(const QModelIndex &parent) const {
    if (parent.isValid()) return 0;
    return m_whole ? m_wholeRows : int(m_rows.size());
}

bool DataSet::canFetchMore(const QModelIndex &parent) const { return !parent.isValid() && m_open && !m_complete; }

void DataSet::fetchMore(const QModelIndex &parent) {
    if (!parent.isValid()) readMore(kChunk);
}

QVariant DataSet::cell(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_record.count()) return {};
    if (m_whole) {
        auto &q = const_cast<QSqlQuery &>(*m_whole);
        return q.seek(row) ? q.value(column) : QVariant();
    }
    return m_rows[row].value(column);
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
    const int i = m_record.indexOf(name);
    if (i >= 0) return i;
    for (int c = 0; c < m_calcNames.size(); ++c)
        if (m_calcNames[c].compare(name, Qt::CaseInsensitive) == 0) return m_record.count() + c;
    return -1;
}

QVariant DataSet::value(int row, const QString &name) const {
    if (!readTo(row)) return {};
    const int c = columnIndex(name);
    if (c < 0) return {};
    return c < m_record.count() ? cell(row, c) : data(index(row, c), Qt::EditRole);
}

bool DataSet::locate(const QString &name, const QVariant &v) {
    const int c = columnIndex(name);
    if (c < 0) return false;
    for (int r = 0; readTo(r); ++r) {
        const QVariant x = c < m_record.count() ? cell(r, c) : data(index(r, c), Qt::EditRole);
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
    const int base = m_record.count();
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
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    const int base = m_record.count();
    if (index.column() >= base) {
        const int c = index.column() - base;
        const QVariant v = c < m_calcFns.size() ? m_calcFns[c](*this, index.row()) : QVariant();
        return role == Qt::DisplayRole ? shown(v) : v;
    }
    const QVariant v = cell(index.row(), index.column());
    return role == Qt::DisplayRole ? shown(v) : v;
}

QString DataSet::fieldName(int column) const {
    const int base = m_record.count();
    return column >= base ? m_calcNames.value(column - base) : m_record.fieldName(column);
}

QVariant DataSet::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        const QString name = fieldName(section);
        return m_titles.value(name.toLower(), name);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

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

// A statement read in pages on PostgreSQL: a SELECT (or a WITH … SELECT that writes
// nothing) with an ORDER BY of its own, so that every page is cut from the same
// order, and no FOR UPDATE / FOR SHARE. Anything else is read whole.
bool readableInPages(const QString &sql) {
    QStringList topWords;  // the words outside parentheses, quotes and comments
    bool writes = false;
    int depth = 0;
    QString word;
    const auto endWord = [&] {
        if (word.isEmpty()) return;
        const QString w = word.toLower();
        if (depth == 0) topWords << w;
        writes |= w == QLatin1String("insert") || w == QLatin1String("update") || w == QLatin1String("delete") ||
                  w == QLatin1String("merge");
        word.clear();
    };
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c.isLetterOrNumber() || c == QLatin1Char('_')) {
            word += c;
            continue;
        }
        endWord();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype close = sql.indexOf(c, i + 1);
            if (close < 0) return false;
            i = close;
        } else if (c == QLatin1Char('-') && sql.mid(i, 2) == QLatin1String("--")) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? sql.size() : end;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (c == QLatin1Char(';') || c == QLatin1Char('$')) {
            if (c == QLatin1Char('$') || !sql.mid(i + 1).trimmed().isEmpty()) return false;  // quoting or a second statement
        }
    }
    endWord();
    if (topWords.isEmpty() || (topWords.first() != QLatin1String("select") && topWords.first() != QLatin1String("with")))
        return false;
    if (topWords.first() == QLatin1String("with") && writes) return false;
    if (topWords.contains(QLatin1String("for"))) return false;
    for (qsizetype i = 0; i + 1 < topWords.size(); ++i)
        if (topWords[i] == QLatin1String("order") && topWords[i + 1] == QLatin1String("by")) return true;
    return false;
}

// A placeholder name for the page's own values that no name of the statement's is.
QString freeName(QString name, const QString &sql, const QVariantMap &params) {
    while (params.contains(name) || sql.contains(QLatin1Char(':') + name, Qt::CaseInsensitive)) name += QLatin1Char('_');
    return name;
}

QVariantList rowOf(const QSqlQuery &q, int columns) {
    QVariantList row;
    row.reserve(columns);
    for (int c = 0; c < columns; ++c) row.append(q.value(c));
    return row;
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
        const bool postgres = db::dialectOf(m_db) == db::Dialect::Postgres;
        if (postgres && fetch == Fetch::AsNeeded && readableInPages(sql)) {
            // The first page only: the server computes no row past it.
            QString body = sql.trimmed();
            if (body.endsWith(QLatin1Char(';'))) body.chop(1);
            m_pageRows = freeName(QStringLiteral("page_rows"), body, params);
            m_pageStart = freeName(QStringLiteral("page_start"), body, params);
            m_pageSql = QStringLiteral("SELECT * FROM (\n") + body + QStringLiteral("\n) AS page OFFSET :") + m_pageStart;
            m_complete = false;
            readMore(kChunk);
        } else if (postgres) {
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
        m_pageSql.clear();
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

void DataSet::keep(QList<QVariantList> &rows) {
    // The rows read become rows of the model (announced to a grid once the set is open).
    if (rows.isEmpty()) return;
    if (m_open) beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
    m_rows.append(std::move(rows));
    rows.clear();
    if (m_open) endInsertRows();
}

void DataSet::readPage(int count) {
    // A page at least as long as the rows kept, so that reading a long list to its
    // end runs the statement a few times, not once per screen.
    const qsizetype start = m_rows.size();
    const qsizetype length = count < 0 ? -1 : std::max<qsizetype>(count, start);
    QVariantMap params = m_params;
    params.insert(m_pageStart, start);
    QString sql = m_pageSql;
    if (length >= 0) {
        sql += QStringLiteral(" LIMIT :") + m_pageRows;
        params.insert(m_pageRows, length);
    }
    QSqlQuery q = db::exec(m_db, sql, params);
    if (m_record.isEmpty()) m_record = q.record();
    QList<QVariantList> rows;
    while (q.next()) rows.append(rowOf(q, m_record.count()));
    if (length < 0 || rows.size() < length) m_complete = true;
    keep(rows);
}

void DataSet::readMore(int count) {
    if (m_complete) return;
    if (!m_pageSql.isEmpty()) {
        readPage(count);
        return;
    }
    if (!m_query) startReading();
    QList<QVariantList> rows;
    const int columns = m_record.count();
    bool retried = false;
    while (m_query && (count < 0 || rows.size() < count)) {
        if (m_query->next()) {
            rows.append(rowOf(*m_query, columns));
            continue;
        }
        if (m_query->lastError().isValid() && !retried) {
            // Another statement on the connection took the driver from this one
            // (PostgreSQL): run it again, past the rows kept.
            retried = true;
            count -= count < 0 ? 0 : int(rows.size());
            keep(rows);
            if (latestReader().value(m_db.connectionName()) == this) latestReader().remove(m_db.connectionName());
            startReading();
            continue;
        }
        m_complete = true;
        stopReading();
    }
    keep(rows);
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
    m_pageSql.clear();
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
    if (parent.isValid()) return;
    try {
        readMore(kChunk);
    } catch (const db::Error &) {
        // A grid scrolling on has no one to tell: the list ends at the rows read.
        m_complete = true;
    }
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

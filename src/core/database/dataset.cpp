#include "core/database/dataset.h"

#include "core/database/db.h"
#include "core/print/document.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlError>
#include <climits>

namespace {

// Rows read at once: the first screen of a set read as needed, and each further read.
constexpr int kChunk = 256;

std::function<void(std::exception_ptr)> &failureHandler() {
    static std::function<void(std::exception_ptr)> handler;
    return handler;
}

// The user's actions (keys, clicks, wheel turns) counted for the whole program. A
// grid also asks for more rows on its own as it lays itself out: after a failed
// page has been shown, the set answers the grid again only once the user has acted
// since, so that one failure shows one box, not box after box.
class UserActions : public QObject {
public:
    quint64 count = 0;
    bool eventFilter(QObject *, QEvent *event) override {
        const QEvent::Type t = event->type();
        if (t == QEvent::KeyPress || t == QEvent::MouseButtonPress || t == QEvent::Wheel) ++count;
        return false;
    }
};
UserActions *userActions() {
    static QPointer<UserActions> actions;
    if (!actions && QCoreApplication::instance()) {
        actions = new UserActions;
        actions->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(actions);
    }
    return actions;
}
// The sets whose failed page was shown, with the count of the user's actions then.
QHash<const DataSet *, quint64> &quietSets() {
    static QHash<const DataSet *, quint64> sets;
    return sets;
}

// A word of a statement: where it stands and how deep in parentheses.
struct Word {
    QString lower;
    qsizetype begin = 0;
    qsizetype end = 0;
    int depth = 0;
};

// Reads a statement as far as paging needs: clean is the statement with its
// comments and a closing semicolon blanked out (same length, so positions hold),
// words its words outside quotes. False for what this reader does not follow
// (dollar quoting, an open quote or parenthesis, a second statement).
bool scan(const QString &sql, QString &clean, QList<Word> &words) {
    clean = sql;
    const auto blank = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k) clean[k] = QLatin1Char(' ');
    };
    int depth = 0;
    for (qsizetype i = 0; i < clean.size(); ++i) {
        const QChar c = clean[i];
        if (c.isLetterOrNumber() || c == QLatin1Char('_')) {
            qsizetype j = i;
            while (j < clean.size() && (clean[j].isLetterOrNumber() || clean[j] == QLatin1Char('_'))) ++j;
            words.append({clean.mid(i, j - i).toLower(), i, j, depth});
            i = j - 1;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype close = clean.indexOf(c, i + 1);
            if (close < 0) return false;
            i = close;
        } else if (c == QLatin1Char('-') && clean.mid(i, 2) == QLatin1String("--")) {
            qsizetype end = clean.indexOf(QLatin1Char('\n'), i);
            if (end < 0) end = clean.size();
            blank(i, end);
            i = end - 1;
        } else if (c == QLatin1Char('/') && clean.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = clean.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0) return false;
            blank(i, end + 2);
            i = end + 1;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            if (--depth < 0) return false;
        } else if (c == QLatin1Char('$')) {
            return false;
        } else if (c == QLatin1Char(';')) {
            if (!clean.mid(i + 1).trimmed().isEmpty()) return false;
            blank(i, i + 1);
        }
    }
    return depth == 0;
}

// Splits text at the commas outside parentheses and quotes.
QStringList splitTopLevel(const QString &text) {
    QStringList parts;
    int depth = 0;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype close = text.indexOf(c, i + 1);
            i = close < 0 ? text.size() : close;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            parts << text.mid(from, i - from).trimmed();
            from = i + 1;
        }
    }
    parts << text.mid(from).trimmed();
    return parts;
}

// A prefix for the names a page adds (its columns and values) that nothing of the
// statement's begins with.
QString freePrefix(const QString &sql, const QVariantMap &params) {
    QString prefix = QStringLiteral("page_");
    const auto used = [&] {
        if (sql.contains(prefix, Qt::CaseInsensitive)) return true;
        for (auto it = params.begin(); it != params.end(); ++it)
            if (it.key().startsWith(prefix, Qt::CaseInsensitive)) return true;
        return false;
    };
    while (used()) prefix += QLatin1Char('_');
    return prefix;
}

QVariantList rowOf(const QSqlQuery &q, int columns) {
    QVariantList row;
    row.reserve(columns);
    for (int c = 0; c < columns; ++c) row.append(q.value(c));
    return row;
}

QString keyText(const QVariant &v) { return v.isNull() ? QStringLiteral("\x01") : v.toString(); }

// How a statement is read in pages: the statement with its order keys added as
// columns after its own (named prefix + "k1", …) and its ORDER BY cut off as the
// tail, so that a page is head + a condition on the keys + tail + LIMIT.
struct Pages {
    QString head;
    QString tail;
    bool hasWhere = false;
    QList<DataSet::Key> keys;
};

// The statement read in pages, or nothing when it is to be read whole.
std::optional<Pages> pagesOf(const QString &sql, bool postgres, const QString &prefix) {
    QString clean;
    QList<Word> words;
    if (!scan(sql, clean, words) || words.isEmpty()) return {};
    QList<Word> top;
    for (const Word &w : words) {
        static const QStringList writes{QStringLiteral("insert"), QStringLiteral("update"), QStringLiteral("delete"),
                                        QStringLiteral("merge")};
        if (writes.contains(w.lower)) return {};
        if (w.depth == 0) top << w;
    }
    if (top.first().lower != QLatin1String("select") && top.first().lower != QLatin1String("with")) return {};
    qsizetype select = 0;
    while (select < top.size() && top[select].lower != QLatin1String("select")) ++select;
    if (select + 1 >= top.size()) return {};
    // One SELECT whose every row is one row of its FROM in its own order.
    static const QStringList whole{QStringLiteral("distinct"), QStringLiteral("union"), QStringLiteral("intersect"),
                                   QStringLiteral("except"), QStringLiteral("group"), QStringLiteral("having"),
                                   QStringLiteral("window"), QStringLiteral("limit"), QStringLiteral("offset"),
                                   QStringLiteral("fetch"), QStringLiteral("for"), QStringLiteral("into"),
                                   QStringLiteral("select")};
    qsizetype from = -1, where = -1, order = -1;
    for (qsizetype i = select + 1; i < top.size(); ++i) {
        const QString &w = top[i].lower;
        if (whole.contains(w)) return {};
        if (w == QLatin1String("from") && from < 0) from = i;
        else if (w == QLatin1String("where") && from >= 0 && where < 0) where = i;
        else if (w == QLatin1String("order") && i + 1 < top.size() && top[i + 1].lower == QLatin1String("by")) order = i;
    }
    if (from < 0 || order < from) return {};
    const qsizetype listStart = top[select + 1].lower == QLatin1String("all") ? top[select + 1].end : top[select].end;
    const QStringList items = splitTopLevel(clean.mid(listStart, top[from].begin - listStart));

    static const QRegularExpression term(QStringLiteral("^(.*?)(?:\\s+(asc|desc))?(?:\\s+nulls\\s+(first|last))?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression aliased(QStringLiteral("^(.*\\S)\\s+as\\s+(\"?)([a-z_][a-z0-9_]*)\\2$"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression ordinal(QStringLiteral("^[0-9]+$"));
    static const QRegularExpression bare(QStringLiteral("^[a-z_][a-z0-9_]*$"), QRegularExpression::CaseInsensitiveOption);
    Pages pages;
    QString added;
    for (const QString &t : splitTopLevel(clean.mid(top[order + 1].end))) {
        const QRegularExpressionMatch m = term.match(t);
        QString expression = m.captured(1).trimmed();
        if (expression.isEmpty()) return {};
        // A position or a name the SELECT gives a column orders by that column's expression.
        if (ordinal.match(expression).hasMatch()) {
            const int n = expression.toInt();
            if (n < 1 || n > items.size()) return {};
            const QString item = items[n - 1];
            if (item == QLatin1String("*") || item.endsWith(QLatin1String(".*"))) return {};
            const QRegularExpressionMatch a = aliased.match(item);
            expression = a.hasMatch() ? a.captured(1).trimmed() : item;
        } else if (bare.match(expression).hasMatch()) {
            for (const QString &item : items) {
                const QRegularExpressionMatch a = aliased.match(item);
                if (a.hasMatch() && a.captured(3).compare(expression, Qt::CaseInsensitive) == 0) {
                    expression = a.captured(1).trimmed();
                    break;
                }
            }
        }
        DataSet::Key key;
        key.expression = expression;
        key.descending = m.captured(2).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
        // Where the statement does not say, SQLite sorts NULL as the smallest value,
        // PostgreSQL as the largest.
        key.nullsFirst = m.captured(3).isEmpty() ? key.descending == postgres
                                                 : m.captured(3).compare(QLatin1String("first"), Qt::CaseInsensitive) == 0;
        pages.keys << key;
        added += QStringLiteral(", ") + expression + QStringLiteral(" AS ") + prefix + QLatin1Char('k') +
                 QString::number(pages.keys.size());
    }
    const qsizetype fromAt = top[from].begin, orderAt = top[order].begin;
    pages.head = clean.left(fromAt) + added + QLatin1Char(' ');
    if (where >= 0) {
        const qsizetype whereEnd = top[where].end;
        pages.head += clean.mid(fromAt, whereEnd - fromAt) + QStringLiteral(" (") +
                      clean.mid(whereEnd, orderAt - whereEnd) + QLatin1Char(')');
        pages.hasWhere = true;
    } else {
        pages.head += clean.mid(fromAt, orderAt - fromAt);
    }
    pages.tail = QLatin1Char('\n') + clean.mid(orderAt).trimmed();
    return pages;
}

}  // namespace

void DataSet::setReadFailureHandler(std::function<void(std::exception_ptr)> handler) {
    failureHandler() = std::move(handler);
}

DataSet::DataSet(QObject *parent) : QAbstractTableModel(parent) {}

DataSet::~DataSet() { quietSets().remove(this); }

void DataSet::open(const QString &sql, const QVariantMap &params, Fetch fetch) {
    close();
    m_sql = sql;
    m_params = params;
    m_fetch = fetch;
    beginResetModel();
    try {
        const bool postgres = db::dialectOf(m_db) == db::Dialect::Postgres;
        const QString prefix = freePrefix(sql, params);
        const std::optional<Pages> pages =
            fetch == Fetch::AsNeeded ? pagesOf(sql, postgres, prefix) : std::optional<Pages>();
        if (pages) {
            // The first page only: the database computes no row past it.
            m_pageHead = pages->head;
            m_pageTail = pages->tail;
            m_pageHasWhere = pages->hasWhere;
            m_pageName = prefix;
            m_keys = pages->keys;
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
            readWhole();
        }
    } catch (...) {
        m_whole.reset();
        m_pageHead.clear();
        m_keys.clear();
        m_lastKeys.clear();
        m_nextRange = Range::None;
        m_keptKeys.clear();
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

void DataSet::keep(QList<QVariantList> &rows) {
    // The rows read become rows of the model (announced to a grid once the set is open).
    if (rows.isEmpty()) return;
    if (m_open) beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
    m_rows.append(std::move(rows));
    rows.clear();
    if (m_open) endInsertRows();
}

void DataSet::readWhole() {
    QSqlQuery q = db::execForwardOnly(m_db, m_sql, m_params);
    m_record = q.record();
    QList<QVariantList> rows;
    while (q.next()) rows.append(rowOf(q, m_record.count()));
    if (q.lastError().isValid()) db::raise(m_db, q.lastError(), m_sql);
    m_complete = true;
    keep(rows);
}

QString DataSet::pageCondition(const std::function<QString(const QVariant &)> &bind, bool *rangeDone) const {
    *rangeDone = false;
    const auto expression = [&](const Key &k) {
        static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.]*$"));
        return name.match(k.expression).hasMatch() ? k.expression : QLatin1Char('(') + k.expression + QLatin1Char(')');
    };
    const QString first = expression(m_keys.first());
    if (m_nextRange != Range::None) return first + (m_nextRange == Range::Nulls ? QStringLiteral(" IS NULL") : QStringLiteral(" IS NOT NULL"));
    if (m_lastKeys.isEmpty()) return QString();
    // The rows after the last one read within the first key's range: after it by the
    // second key, or equal there and after it by the rest, and so on.
    QString after;
    for (qsizetype i = m_keys.size() - 1; i >= 1; --i) {
        const Key &k = m_keys[i];
        const QVariant &v = m_lastKeys[i];
        const QString e = expression(k);
        QString beyond, same;
        if (v.isNull()) {
            if (k.nullsFirst) beyond = e + QStringLiteral(" IS NOT NULL");
            same = e + QStringLiteral(" IS NULL");
        } else {
            beyond = e + (k.descending ? QStringLiteral(" < ") : QStringLiteral(" > ")) + bind(v);
            if (!k.nullsFirst) beyond = QLatin1Char('(') + beyond + QStringLiteral(" OR ") + e + QStringLiteral(" IS NULL)");
            same = e + QStringLiteral(" = ") + bind(v);
        }
        if (i < m_keys.size() - 1) {
            const QString rest = after.isEmpty() ? QString() : same + QStringLiteral(" AND (") + after + QLatin1Char(')');
            after = beyond.isEmpty() ? rest : rest.isEmpty() ? beyond : beyond + QStringLiteral(" OR (") + rest + QLatin1Char(')');
        } else {
            after = beyond;
        }
    }
    // The first key: its NULLs are a range of their own, read before or after its
    // values as the database sorts them, so that a page of values starts at the last
    // value read in an index on the key instead of filtering every row after it.
    const Key &k = m_keys.first();
    const QVariant &v = m_lastKeys.first();
    if (v.isNull()) {
        if (after.isEmpty()) {
            *rangeDone = true;
            return QString();
        }
        return first + QStringLiteral(" IS NULL AND (") + after + QLatin1Char(')');
    }
    const QString value = bind(v);
    QString condition = first + (k.descending ? QStringLiteral(" < ") : QStringLiteral(" > ")) + value;
    if (!after.isEmpty()) condition += QStringLiteral(" OR (") + first + QStringLiteral(" = ") + value + QStringLiteral(" AND (") + after + QStringLiteral("))");
    return first + (k.descending ? QStringLiteral(" <= ") : QStringLiteral(" >= ")) + value + QStringLiteral(" AND (") + condition + QLatin1Char(')');
}

void DataSet::readPage(int count) {
    // Each page asks for the rows the grid (or the code) wants, so that a page costs
    // what the first did however far the list has been read.
    qsizetype wanted = count;
    QList<QVariantList> rows;
    const int keys = int(m_keys.size());
    while (!m_complete) {
        QVariantMap params = m_params;
        int values = 0;
        const auto bind = [&](const QVariant &v) {
            const QString name = m_pageName + QStringLiteral("v") + QString::number(++values);
            params.insert(name, v);
            return QLatin1Char(':') + name;
        };
        // The first page reads the statement as it is; a later one reads within one
        // range of the first key (its values or its NULLs), after the last row read
        // there, and the other range follows when it comes later in the order.
        const bool firstPage = m_nextRange == Range::None && m_lastKeys.isEmpty();
        const bool inNulls = m_nextRange != Range::None ? m_nextRange == Range::Nulls
                                                        : !firstPage && m_lastKeys.first().isNull();
        const bool otherFollows = !firstPage && inNulls == m_keys.first().nullsFirst;
        bool rangeDone = false;
        const QString after = pageCondition(bind, &rangeDone);
        qsizetype read = 0;
        if (!rangeDone) {
            QString sql = m_pageHead;
            if (!after.isEmpty())
                sql += m_pageHasWhere ? QStringLiteral(" AND (") + after + QLatin1Char(')') : QStringLiteral("\nWHERE ") + after;
            sql += m_pageTail;
            if (wanted >= 0) {
                sql += QStringLiteral("\nLIMIT :") + m_pageName + QStringLiteral("rows");
                params.insert(m_pageName + QStringLiteral("rows"), wanted);
            }
            QSqlQuery q = db::execForwardOnly(m_db, sql, params);
            if (m_record.isEmpty()) {
                QSqlRecord r = q.record();
                for (int i = 0; i < keys; ++i) r.remove(r.count() - 1);
                m_record = r;
            }
            const int columns = m_record.count();
            QVariantList last;
            while (q.next()) {
                ++read;
                last.clear();
                for (int i = 0; i < keys; ++i) last << q.value(columns + i);
                // A row kept before (an edit moved it past the rows read) stays where it was.
                const QString unique = keyText(last.last());
                if (m_keptKeys.contains(unique)) continue;
                m_keptKeys.insert(unique);
                rows.append(rowOf(q, columns));
            }
            if (q.lastError().isValid()) {
                keep(rows);
                db::raise(m_db, q.lastError(), sql);
            }
            if (read > 0) {
                m_lastKeys = last;
                m_nextRange = Range::None;
            }
            if (wanted >= 0 && read >= wanted) break;
        }
        // The range has no more rows: the rest of the page comes from the next range.
        if (otherFollows) {
            m_nextRange = inNulls ? Range::Values : Range::Nulls;
            m_lastKeys.clear();
            if (wanted >= 0) wanted -= read;
        } else {
            m_complete = true;
        }
    }
    keep(rows);
}

void DataSet::readMore(int count) {
    if (m_complete) return;
    if (isPaged()) readPage(count);
    else readWhole();
}

bool DataSet::readTo(int row) const {
    auto *self = const_cast<DataSet *>(this);
    while (row >= rowCount() && !m_complete) {
        self->readMore(row == INT_MAX ? -1 : std::max(kChunk, row + 1 - rowCount()));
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
    quietSets().remove(this);
    if (!m_open && rowCount() == 0 && m_pageHead.isEmpty()) return;
    beginResetModel();
    m_whole.reset();
    m_wholeRows = 0;
    m_pageHead.clear();
    m_pageTail.clear();
    m_keys.clear();
    m_lastKeys.clear();
    m_nextRange = Range::None;
    m_keptKeys.clear();
    m_rows.clear();
    m_amended.clear();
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
    if (parent.isValid() || m_reporting) return;
    const auto quiet = quietSets().constFind(this);
    if (quiet != quietSets().cend()) {
        if (userActions() && userActions()->count == quiet.value()) return;  // the user has not acted since
        quietSets().remove(this);
    }
    try {
        readMore(kChunk);
    } catch (const std::exception &e) {
        // The rows read stay and the list can read on; the one who shows errors is told.
        const QPointer<DataSet> self(this);
        m_reporting = true;
        if (failureHandler()) failureHandler()(std::current_exception());
        else qWarning("A page of a list could not be read: %s", e.what());
        if (!self) return;
        m_reporting = false;
        if (UserActions *actions = userActions()) quietSets().insert(this, actions->count);
    }
}

QVariant DataSet::cell(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_record.count()) return {};
    if (const auto amended = m_amended.constFind(row); amended != m_amended.cend())
        if (const auto v = amended->constFind(column); v != amended->cend()) return *v;
    if (m_whole) {
        auto &q = const_cast<QSqlQuery &>(*m_whole);
        return q.seek(row) ? q.value(column) : QVariant();
    }
    return m_rows[row].value(column);
}

void DataSet::amendRow(int row, const QVariantMap &values) {
    if (!readTo(row)) return;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int c = columnIndex(it.key());
        if (c >= 0 && c < m_record.count()) m_amended[row].insert(c, it.value());
    }
    if (columnCount() > 0) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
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

#include "core/reception/patientsearch.h"

#include "core/database/db.h"
#include "core/database/searchkey.h"
#include "core/shell/textfold.h"

#include <QRegularExpression>
#include <QStringList>

namespace patientsearch {

namespace {

// A name column folded as textfold::fold folds the typed text (ی as ي, ک as ك,
// Latin in lower case), in SQL both databases run.
QString foldedColumn(const QString &column) {
    return QStringLiteral("LOWER(REPLACE(REPLACE(%1, '\u06CC', '\u064A'), '\u06A9', '\u0643'))").arg(column);
}

const QString kEscape = QStringLiteral(" ESCAPE '\\'");

class Builder {
public:
    void add(const QString &condition) { m_where << condition; }
    void beginsWith(const QString &expr, const QString &param, const QString &typed) {
        add(expr + QStringLiteral(" LIKE :") + param + kEscape);
        m_params.insert(param, db::beginsWithPattern(typed));
    }
    // The file numbers whose digits begin with the typed ones: the number itself and
    // the ranges of the longer numbers that begin with it, each an index range.
    void pid(const QString &typed) {
        if (typed.isEmpty()) return;  // every file number begins with nothing
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
        if (!digits.match(typed).hasMatch() || (typed.size() > 1 && typed.startsWith(QLatin1Char('0')))) {
            add(QStringLiteral("1 = 0"));  // no file number is written that way
            return;
        }
        const qint64 n = typed.toLongLong();
        QStringList ranges{QStringLiteral("pid_s = :pid")};
        bind(QStringLiteral("pid"), n);
        qint64 lo = n, width = 1;
        for (int extra = 1; n > 0 && typed.size() + extra <= 18; ++extra) {
            lo *= 10;
            width *= 10;
            ranges << QStringLiteral("pid_s BETWEEN :pid%1a AND :pid%1b").arg(extra);
            bind(QStringLiteral("pid%1a").arg(extra), lo);
            bind(QStringLiteral("pid%1b").arg(extra), lo + width - 1);
        }
        add(QLatin1Char('(') + ranges.join(QStringLiteral(" OR ")) + QLatin1Char(')'));
        // One or two digits may list most patients: in file-number order, read from
        // the index as the list is shown. A longer number lists few, and an order
        // would only lead SQLite to walk the index past all the higher numbers.
        if (typed.size() <= 2) orderBy(QStringLiteral("pid_s"));
    }
    // A name of the patients' table: its search key in the range of the typed text.
    void nameKey(const QString &column, const QString &typed) {
        const auto r = searchkey::prefixRange(textfold::fold(typed));
        add(QStringLiteral("%1_key >= :%1_lo AND %1_key < :%1_hi").arg(column));
        bind(column + QStringLiteral("_lo"), r.lo);
        bind(column + QStringLiteral("_hi"), r.hi);
        orderBy(column + QStringLiteral("_key, row"));
    }
    // A name of the view of admissions: compared folded, as the keys are made.
    void name(const QString &column, const QString &typed) { beginsWith(foldedColumn(column), column, textfold::fold(typed)); }
    void bind(const QString &param, const QVariant &value) { m_params.insert(param, value); }
    // A long patients' list comes in the order of the index its first key condition
    // reads (a name key: equal keys in the order the rows were written), so that its
    // first rows need no sort and every row has one place.
    void orderBy(const QString &keys) {
        if (m_order.isEmpty()) m_order = keys;
    }

    Statement select(const QString &columns, const QString &from) const {
        return {QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + from + QStringLiteral(" WHERE ") +
                    m_where.join(QStringLiteral(" AND ")),
                m_params};
    }
    Statement selectPatients(const QString &columns) const {
        Statement s = select(columns, QStringLiteral("bimar"));
        if (!m_order.isEmpty()) s.sql += QStringLiteral(" ORDER BY ") + m_order;
        return s;
    }

private:
    QString m_order;
    QStringList m_where;
    QVariantMap m_params;
};

const QString kViewColumns = QStringLiteral("pid_s, family, name, Father, Paznum, pid, TARKHIS, FROM_DATE, l_date");
const QString kPatientColumns = QStringLiteral("pid_s, family, name, father, paznum");

}  // namespace

Statement statementFor(Trigger trigger, State state, const Boxes &b, const QString &dateSearch) {
    // The date search over all patients lists those under treatment, by date alone.
    const bool dateOnly = trigger == Trigger::ExamDate && state == State::All;
    if (dateOnly) state = State::UnderTreatment;

    Builder q;
    if (state != State::All) {
        q.add(QStringLiteral("TARKHIS = :tarkhis"));
        q.bind(QStringLiteral("tarkhis"), state == State::Ended ? 1 : 0);
        q.add(QStringLiteral("FROM_DATE > :date_search"));
        q.bind(QStringLiteral("date_search"), dateSearch);
    }
    q.add(QStringLiteral("pid_s IS NOT NULL"));

    // The patients' table has search keys; the view of admissions compares folded names.
    const auto name = [&](const QString &column, const QString &typed) {
        if (typed.isEmpty()) return;  // every name begins with nothing
        if (state == State::All)
            q.nameKey(column, typed);
        else
            q.name(column, typed);
    };
    switch (trigger) {
    case Trigger::FileNumber:
        q.pid(b.pid);
        break;
    case Trigger::Family:
        name(QStringLiteral("family"), b.family);
        if (!b.pid.isEmpty()) q.pid(b.pid);
        break;
    case Trigger::Name:
        name(QStringLiteral("name"), b.name);
        if (!b.family.isEmpty()) name(QStringLiteral("family"), b.family);
        if (!b.pid.isEmpty()) q.pid(b.pid);
        break;
    case Trigger::ExamDate:
        q.add(QStringLiteral("l_date = :l_date"));
        q.bind(QStringLiteral("l_date"), b.date);
        if (!dateOnly && !b.family.isEmpty()) name(QStringLiteral("family"), b.family);
        if (!dateOnly && !b.name.isEmpty()) name(QStringLiteral("name"), b.name);
        break;
    }
    return state == State::All ? q.selectPatients(kPatientColumns)
                               : q.select(kViewColumns, QStringLiteral("dent_searchb_v"));
}

bool clearsLists(Trigger trigger, const Boxes &b) {
    const bool allEmpty = b.pid.isEmpty() && b.family.isEmpty() && b.name.isEmpty();
    switch (trigger) {
    case Trigger::FileNumber:
    case Trigger::Family:
    case Trigger::Name:
        return allEmpty;
    case Trigger::ExamDate:
        return false;
    }
    return false;
}

GridKey classifyGridKey(QChar c) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return GridKey::Digit;
    return textfold::isFilterChar(c) ? GridKey::Letter : GridKey::Other;
}

}  // namespace patientsearch

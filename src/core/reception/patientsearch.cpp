#include "core/reception/patientsearch.h"

#include "core/database/db.h"

#include <QStringList>

namespace patientsearch {

namespace {

// The typed text folded as foldedColumn folds the column.
QString fold(const QString &text) {
    QString out = text;
    for (QChar &c : out) {
        if (c == QChar(0x06CC)) c = QChar(0x064A);       // Persian yeh
        else if (c == QChar(0x06A9)) c = QChar(0x0643);  // Persian kaf
        else if (c.unicode() < 0x80) c = c.toLower();
    }
    return out;
}

// A name column with ی as ي, ک as ك and Latin in lower case, in SQL both databases run.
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
    void pid(const QString &typed) {
        beginsWith(QStringLiteral("CAST(pid_s AS VARCHAR(20))"), QStringLiteral("pid"), typed);
    }
    void name(const QString &column, const QString &typed) { beginsWith(foldedColumn(column), column, fold(typed)); }
    void bind(const QString &param, const QVariant &value) { m_params.insert(param, value); }

    Statement select(const QString &columns, const QString &from) const {
        return {QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + from + QStringLiteral(" WHERE ") +
                    m_where.join(QStringLiteral(" AND ")),
                m_params};
    }

private:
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

    switch (trigger) {
    case Trigger::FileNumber:
        q.pid(b.pid);
        break;
    case Trigger::Family:
        q.name(QStringLiteral("family"), b.family);
        if (!b.pid.isEmpty()) q.pid(b.pid);
        break;
    case Trigger::Name:
        q.name(QStringLiteral("name"), b.name);
        if (!b.family.isEmpty()) q.name(QStringLiteral("family"), b.family);
        if (!b.pid.isEmpty()) q.pid(b.pid);
        break;
    case Trigger::ExamDate:
        q.add(QStringLiteral("l_date = :l_date"));
        q.bind(QStringLiteral("l_date"), b.date);
        if (!dateOnly && !b.family.isEmpty()) q.name(QStringLiteral("family"), b.family);
        if (!dateOnly && !b.name.isEmpty()) q.name(QStringLiteral("name"), b.name);
        break;
    }
    return state == State::All ? q.select(kPatientColumns, QStringLiteral("bimar"))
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
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return GridKey::Digit;
    if (u == u' ' || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')) return GridKey::Letter;
    // Code page 1256 bytes 199..237 in byte order, then 129, 141, 142, 144, 194, 196,
    // and the Persian ک and ی that today's keyboards type.
    static constexpr char16_t letters[] = {
        0x0627, 0x0628, 0x0629, 0x062A, 0x062B, 0x062C, 0x062D, 0x062E, 0x062F, 0x0630, 0x0631, 0x0632, 0x0633,
        0x0634, 0x0635, 0x0636, 0x00D7, 0x0637, 0x0638, 0x0639, 0x063A, 0x0640, 0x0641, 0x0642, 0x0643, 0x00E0,
        0x0644, 0x00E2, 0x0645, 0x0646, 0x0647, 0x0648, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x0649, 0x064A,
        0x067E, 0x0686, 0x0698, 0x06AF, 0x0622, 0x0624, 0x06A9, 0x06CC};
    for (char16_t l : letters)
        if (l == u) return GridKey::Letter;
    return GridKey::Other;
}

}  // namespace patientsearch

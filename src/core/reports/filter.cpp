/*
 * Implements the window checks, the fixed column list and the Where builder for report conditions.
 * Each Where method first passes its column through col, which throws for a name outside
 * knownColumns. It then binds each value through bind, which names the values w0, w1, … in call
 * order, and appends one condition text to m_parts, which sql joins. rowBounds stands apart: it
 * copies a caller's condition twice, renaming its parameters, to bound a row column by MIN and MAX
 * subqueries.
 */
#include "core/reports/filter.h"

#include "core/database/db.h"

#include <QRegularExpression>
#include <QSet>
#include <stdexcept>

namespace reports {

namespace {

// Unset means only whitespace or exactly the mask text; the mask "  /  /  " trims to "/  /", not
// to empty, so the second test is needed.
bool isSet(const QString &text, const QString &empty) { return !text.trimmed().isEmpty() && text != empty; }

// The columns reports filter on: dates, times and codes of the clinic's tables.
const QSet<QString> &knownColumns() {
    // Built once on first use; entries are lower case because isKnownColumn lowers the name before
    // looking it up.
    static const QSet<QString> set{
        // dates and times
        "date_moalejeh", "sdate", "stime", "s_date", "s_time", "pardate", "par_time", "date_noskheh",
        "date_print", "date_kasr", "tdate", "ttime", "d_nobat", "fdate", "ftime", "date_cash", "send_date",
        "send_time", "fish_date", "fish_time", "from_date", "l_date",
        // codes
        "dcode", "service", "tservice", "ins_code", "opr", "code_opr", "c_doc", "doc", "c_kasr", "shift", "manba",
        "c_takhfif", "pid", "rid", "rid2", "radif", "pageno", "helptypeid", "code", "orggroup", "c_kind", "cash",
        "recive", "tcode", "c_service", "send_opr", "fish_opr", "bimar_kind",
    };
    return set;
}

}  // namespace

bool Window::hasStartDate() const { return isSet(startDate, kEmptyDate); }
bool Window::hasEndDate() const { return isSet(endDate, kEmptyDate); }
bool Window::hasStartTime() const { return isSet(startTime, kEmptyTime); }
bool Window::hasEndTime() const { return isSet(endTime, kEmptyTime); }

// Dates are checked first, so a window lacking both a date and a time reports NoDates; after that
// the times only need to be both set or both unset.
WindowProblem checkWindow(const Window &w) {
    if (!w.hasStartDate() || !w.hasEndDate()) return WindowProblem::NoDates;
    if (w.hasStartTime() && !w.hasEndTime()) return WindowProblem::NoEndTime;
    if (w.hasEndTime() && !w.hasStartTime()) return WindowProblem::NoStartTime;
    return WindowProblem::None;
}

QString message(WindowProblem problem) {
    switch (problem) {
    case WindowProblem::NoDates: return kMsgNoWindow;
    case WindowProblem::NoEndTime: return kMsgNoEndTime;
    case WindowProblem::NoStartTime: return kMsgNoStartTime;
    case WindowProblem::None: break;
    }
    return {};
}

// Example: "e.date_moalejeh" splits into alias "e" and "date_moalejeh", while "a.b.c" and "e." are
// refused. An alias passes when db::checkedIdentifier does not throw, and "r.INS_CODE" matches
// through its lower-cased last part "ins_code".
bool isKnownColumn(const QString &column) {
    const QStringList parts = column.split(QLatin1Char('.'));
    if (parts.size() > 2 || parts.last().isEmpty()) return false;
    if (parts.size() == 2) {
        try {
            db::checkedIdentifier(parts.first());
        } catch (const std::exception &) {
            return false;
        }
    }
    return knownColumns().contains(parts.last().toLower());
}

const QString &Where::col(const QString &column) {
    if (!isKnownColumn(column))
        throw std::invalid_argument("a report column outside the fixed list: " + column.toStdString());
    return column;
}

// Example: on a fresh Where the first call stores the value as "w0" and returns ":w0", and the
// next returns ":w1"; numbering restarts at w0 in every Where object.
QString Where::bind(const QVariant &value) {
    const QString name = QStringLiteral("w%1").arg(m_next++);
    m_params.insert(name, value);
    return QLatin1Char(':') + name;
}

// The window is checked before any column or value is handled, so a failed check adds nothing.
Where &Where::window(const Window &w, const QString &d, const QString &t) {
    if (checkWindow(w) != WindowProblem::None)
        throw std::invalid_argument("a report window without its dates or one of its times");
    const QString &D = col(d);
    const QString s = bind(w.startDate), e = bind(w.endDate);
    if (!w.hasStartTime()) {
        // Dates compare as text: start "02/01/10" with end "02/01/05" gives only D >= :w0, open
        // towards later dates.
        m_parts << (w.endDate >= w.startDate ? QStringLiteral("%1 >= %2 AND %1 <= %3").arg(D, s, e)
                                             : QStringLiteral("%1 >= %2").arg(D, s));
        return *this;
    }
    // The time column is checked only here, so an empty t is accepted for a window without times.
    const QString &T = col(t);
    const QString t1 = bind(w.startTime), t2 = bind(w.endTime);
    if (w.startDate == w.endDate)
        m_parts << QStringLiteral("%1 = %2 AND %3 >= %4 AND %3 <= %5").arg(D, s, T, t1, t2);
    else if (w.startDate < w.endDate)
        m_parts << QStringLiteral("%1 >= %2 AND %1 <= %3 AND (%1 <> %2 OR %4 >= %5) AND (%1 <> %3 OR %4 <= %6)")
                       .arg(D, s, e, T, t1, t2);
    else
        m_parts << QStringLiteral("(%1 = %2 AND %4 >= %5) OR (%1 = %3 AND %4 <= %6)").arg(D, s, e, T, t1, t2);
    return *this;
}

Where &Where::between(const QString &column, const QVariant &from, const QVariant &to) {
    const QString &c = col(column);
    const QString a = bind(from), b = bind(to);
    m_parts << QStringLiteral("%1 >= %2 AND %1 <= %3").arg(c, a, b);
    return *this;
}

// col runs before the null test, so an unknown column throws even when the value is null and
// nothing would be added.
Where &Where::equals(const QString &column, const QVariant &value) {
    const QString &c = col(column);
    if (value.isNull()) return *this;
    m_parts << QStringLiteral("%1 = %2").arg(c, bind(value));
    return *this;
}

Where &Where::inList(const QString &column, const QVariantList &codes) {
    const QString &c = col(column);
    if (codes.isEmpty()) return *this;
    QStringList marks;
    for (const QVariant &code : codes) marks << bind(code);
    m_parts << QStringLiteral("%1 IN (%2)").arg(c, marks.join(QStringLiteral(", ")));
    return *this;
}

// A code that trims to a whole number is bound as a qlonglong (" 12 " becomes 12), and any other
// code as its untrimmed string, so numeric code columns are compared with numbers.
Where &Where::inList(const QString &column, const QStringList &codes) {
    QVariantList values;
    for (const QString &code : codes) {
        bool number = false;
        const qlonglong n = code.trimmed().toLongLong(&number);
        values << (number ? QVariant(n) : QVariant(code));
    }
    return inList(column, values);
}

QString Where::sql() const {
    if (m_parts.isEmpty()) return QStringLiteral("1 = 1");
    QStringList wrapped;
    for (const QString &p : m_parts) wrapped << QLatin1Char('(') + p + QLatin1Char(')');
    return wrapped.join(QStringLiteral(" AND "));
}

// Example: cond "Sdate >= :g_from" with values {g_from} yields "rowColumn >= (SELECT MIN(row) FROM
// table WHERE Sdate >= :lo_g_from) AND rowColumn <= (SELECT MAX(row) FROM table WHERE Sdate >=
// :hi_g_from)". Each bound starts from a fresh copy of cond, and every key of values is added to
// params under both new names.
QString rowBounds(const QString &rowColumn, const QString &table, const QString &cond, const QVariantMap &values,
                  QVariantMap &params) {
    QStringList out;
    for (const auto &[op, first, prefix] : {std::tuple{">=", "MIN", "lo_"}, std::tuple{"<=", "MAX", "hi_"}}) {
        QString c = cond;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            const QString name = QLatin1String(prefix) + it.key();
            // The \b stops a key from matching the start of a longer name: key "g" leaves
            // ":g_from" alone, since "_" continues the word.
            c.replace(QRegularExpression(QLatin1Char(':') + QRegularExpression::escape(it.key()) + QStringLiteral("\\b")),
                      QLatin1Char(':') + name);
            params.insert(name, it.value());
        }
        out << QStringLiteral("%1 %2 (SELECT %3(row) FROM %4 WHERE %5)")
                   .arg(rowColumn, QLatin1String(op), QLatin1String(first), table, c);
    }
    return out.join(QStringLiteral(" AND "));
}

}  // namespace reports

#pragma once
// The conditions of a report, built from what its filter boxes hold. Pure: no
// database, no widgets. Every value reaches SQL as a bound parameter; every column
// name comes from the fixed list below (reports::isKnownColumn), so no typed text
// is ever pasted into a statement.
//
//   reports::Where where;
//   where.window(win, "e.date_moalejeh", "e.stime");   // the date window (rules below)
//   where.inList("r.INS_CODE", insurerCodes);          // nothing when the list is empty
//   where.equals("e.Dcode", doctor);                    // nothing when doctor is null
//   mastdata().OpenQuery1("select ... from ... where " + where.sql(), where.params());
//
// The date window (dates ShamsiDate8, times "hh:mm", compared as text):
//   - both dates are required, times both or none (checkWindow says which is missing);
//   - without times: D >= start, and D <= end only when end >= start (an end date
//     before the start date leaves the window open towards the future);
//   - with times, equal dates: D = date, T >= start time, T <= end time;
//   - with times, start < end: the first day from the start time, the days between
//     whole, the last day up to the end time, written as the index-friendly
//     D >= s AND D <= e AND (D <> s OR T >= t1) AND (D <> e OR T <= t2);
//   - with times, start > end: (D = s AND T >= t1) OR (D = e AND T <= t2).
//   A row whose D is NULL is never in a window; a NULL T only on a day between.
//   An end time earlier than the start time is taken as it stands (on one day the
//   window is then empty).

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace reports {

inline const QString kEmptyDate = QStringLiteral("  /  /  ");
inline const QString kEmptyTime = QStringLiteral("  :  ");

// The window's four boxes as typed. A box holding its empty text (or nothing) is unset.
struct Window {
    QString startDate = kEmptyDate;
    QString endDate = kEmptyDate;
    QString startTime = kEmptyTime;
    QString endTime = kEmptyTime;

    bool hasStartDate() const;
    bool hasEndDate() const;
    bool hasStartTime() const;
    bool hasEndTime() const;
};

// What is missing before a window can be built; each names the box the focus goes to.
enum class WindowProblem {
    None,
    NoDates,      // "محدوده زماني مشخص نشده است", focus on the start date
    NoEndTime,    // "ساعت انتها مشخص نشده است", focus on the end time
    NoStartTime,  // "ساعت ابتدايي مشخص نشده است", focus on the start time
};
WindowProblem checkWindow(const Window &w);
QString message(WindowProblem problem);

inline const QString kMsgNoWindow = QStringLiteral("محدوده زماني مشخص نشده است");
inline const QString kMsgNoEndTime = QStringLiteral("ساعت انتها مشخص نشده است");
inline const QString kMsgNoStartTime = QStringLiteral("ساعت ابتدايي مشخص نشده است");
inline const QString kMsgIncomplete = QStringLiteral("اطلاعات ورودي شما ناقص مي باشند");

// True for a column name of the fixed list, with or without a table alias in front
// ("e.date_moalejeh", "sdate"), without regard to case.
bool isKnownColumn(const QString &column);

// The conditions of one statement, joined with AND, and their bound values.
class Where {
public:
    // The date window over date column d and time column t (t may be empty when the
    // window has no times). Throws std::invalid_argument when checkWindow fails or a
    // column is not in the fixed list.
    Where &window(const Window &w, const QString &d, const QString &t = QString());
    // from <= column <= to, both included (text comparison for dates).
    Where &between(const QString &column, const QVariant &from, const QVariant &to);
    // column = value; nothing when value is null.
    Where &equals(const QString &column, const QVariant &value);
    // column IN (one bound value per code); nothing when codes is empty. A code given
    // twice is bound twice, which changes nothing.
    Where &inList(const QString &column, const QVariantList &codes);
    Where &inList(const QString &column, const QStringList &codes);

    bool isEmpty() const { return m_parts.isEmpty(); }
    // The conditions joined with AND, each in parentheses; "1 = 1" when there are none.
    QString sql() const;
    const QVariantMap &params() const { return m_params; }

private:
    QString bind(const QVariant &value);
    static const QString &col(const QString &column);

    QStringList m_parts;
    QVariantMap m_params;
    int m_next = 0;
};

// For a statement listing a table's rows in the order of its identity `row` (seen by
// the statement as rowColumn): that order bounded by the first and last row of table
// meeting cond (on the table's own columns, with its values). The rows stay the same;
// both databases then read them in order and give the first ones at once instead of
// sorting the whole window, and rows recorded day by day keep the bounds tight. The
// values are bound again under names of their own, added to params.
QString rowBounds(const QString &rowColumn, const QString &table, const QString &cond, const QVariantMap &values,
                  QVariantMap &params);

}  // namespace reports

#pragma once
// The totals of a report and the head of its printouts.
//
// Totals: a total adds the values of one column row by row, each value first
// rounded to a whole number with a half going to the even neighbour, and is shown
// as a plain number (no separators, ASCII digits). NULLs add nothing.
//
// Print head: every report layout starts its page header with the invocation line,
// the clinic's name (label "titr"), the period and the report date, and a line that
// names the report (label "report"):
//
//   static print::Layout layout = [] {
//       print::Layout l;
//       reports::addPageHead(l, QStringLiteral("گزارش ..."));        // height kPageHeadHeight
//       ...column header, detail, summary bands...
//       return l;
//   }();
//   reports::fillPageHead(layout, mastdata().Dent, {from, to, mastdata().ServerDate()});
//
// Labels that a print does not fill keep their design text "--".

#include "core/print/layout.h"
#include "core/shell/numbers.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

class DataSet;

namespace reports {

// value rounded to a whole number, a half to the even neighbour (2.5 -> 2, 3.5 -> 4).
using numbers::roundHalfEven;
// The rounded sum of column over every row of set; 0 for a closed or empty set.
qint64 columnTotal(const DataSet &set, const QString &column);
// The text a total box shows.
inline QString totalText(qint64 total) { return QString::number(total); }
// A printed amount in whole rials, rounded as a total rounds it, so that the printed
// sums are the sums of the printed values: of a value computed from the row, and of
// the row's column (NULL stays empty).
print::Expr wholeOf(std::function<double(const print::Context &)> f);
print::Expr wholeRials(const QString &column);

// A title over a date range: prefix, the start date, "   لغايت  :  ", the end date.
inline QString rangeTitle(const QString &prefix, const QString &from, const QString &to) {
    return prefix + from + QStringLiteral("   لغايت  :  ") + to;
}

// The labels of the page head.
inline const QString kLabelTitle = QStringLiteral("titr");
inline const QString kLabelFrom = QStringLiteral("az_date");
inline const QString kLabelTo = QStringLiteral("ta_date");
inline const QString kLabelDate = QStringLiteral("date_rep");
inline const QString kLabelReport = QStringLiteral("report");

inline const QString kInvocation = QStringLiteral("بسمه تعالي ");
inline const QString kInvocationHealer = QStringLiteral("هوالشافي");
constexpr double kPageHeadHeight = 30;  // mm

// Adds the page header band (kPageHeadHeight high) with the invocation line, the title
// label, " از تاريخ  :", " تا تاريخ :", " تاريخ گزارش :" with their value labels, and the
// report's name line (the "report" label, design text reportName).
print::Band &addPageHead(print::Layout &layout, const QString &reportName, const QString &invocation = kInvocation);

struct HeadValues {
    QString startDate;  // as typed
    QString endDate;    // as typed
    QString today;      // ServerDate(), ten characters
};

// Fills the page head: the dates, the report date, and the title from the clinic
// row (clinicrow::name; the layout's own title text stays when that is NULL).
void fillPageHead(print::Layout &layout, const QSqlDatabase &db, const HeadValues &values);

}  // namespace reports

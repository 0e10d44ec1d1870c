#pragma once
// The tabular body most report printouts share: a column header band with the
// captions, a detail band whose first column is the running row number "رديف",
// and a summary band with sums under chosen columns.
//
//   print::Layout l;
//   l.orientation = QPageLayout::Landscape;
//   reports::addPageHead(l, "گزارش ...");
//   reports::addTable(l, {{"پزشك", "name", 40}, {"سهم پزشك", "mab", 25, /*sum*/ true}},
//                     "جمع كل :");
//
// A statement with its bound values, as the report units hand them to a data set.

#include "core/print/layout.h"
#include "core/reports/totals.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace reports {

struct Statement {
    QString sql;
    QVariantMap params;
};

struct TableColumn {
    QString caption;
    QString field;       // the row's column printed (ignored when value is set)
    double width = 20;   // mm
    bool summed = false; // the summary band shows the column's sum (over every printed row)
    print::Expr value{}; // a value computed from the row instead of field
};

// Adds the column header, the detail band (row number first) and, when a caption is
// given or a column is summed, the summary band with caption and sums. The sums are
// named "sum_" + field (or "sum_<index>" for computed columns).
void addTable(print::Layout &layout, const QList<TableColumn> &columns, const QString &summaryCaption = QString());

// The name of the sum addTable defines for columns[index].
QString sumName(const QList<TableColumn> &columns, int index);

// A bold caption at (x, y), captionWidth wide, and right after it the bold label
// named label (empty until the form sets it), labelWidth wide.
void addCaptionedLabel(print::Band &band, const QString &caption, const QString &label, double x, double y,
                       double captionWidth, double labelWidth, double height = 6);

// A whole-rial text of a value: rounded half to even, plain digits; empty for null.
QString amountText(const QVariant &value);

}  // namespace reports

namespace reports {
// Said when a print or an export finds no row.
inline const QString kMsgNothingToShow = QStringLiteral("اطلاعاتي براي نمايش وجود ندارد");
}  // namespace reports

/*
 * Rounds report amounts to whole rials and builds the page head that the printouts share.
 * addPageHead lays out labels that stay empty until fillPageHead sets them from the report's dates
 * and the clinic row.
 */
#include "core/database/clinicrow.h"
#include "core/reports/totals.h"

#include "core/database/dataset.h"
#include "core/database/db.h"


namespace reports {

qint64 columnTotal(const DataSet &set, const QString &column) {
    // A closed set or an unknown column totals 0, and null cells are skipped.
    if (!set.isOpen()) return 0;
    const int c = set.columnIndex(column);
    if (c < 0) return 0;
    qint64 sum = 0;
    for (int row = 0; row < set.recordCount(); ++row) {
        const QVariant v = set.value(row, column);
        // Each cell is rounded before it is added, so 0.5 + 1.5 gives 0 + 2 = 2.
        if (!v.isNull()) sum += roundHalfEven(v.toDouble());
    }
    return sum;
}

print::Expr wholeOf(std::function<double(const print::Context &)> f) {
    return [f = std::move(f)](const print::Context &c) -> QVariant { return roundHalfEven(f(c)); };
}

print::Expr wholeRials(const QString &column) {
    return [column](const print::Context &c) -> QVariant {
        const QVariant v = c.value(column);
        // A null cell stays null, so it does not print as 0.
        return v.isNull() ? QVariant() : QVariant(roundHalfEven(v.toDouble()));
    };
}

print::Band &addPageHead(print::Layout &layout, const QString &reportName, const QString &invocation) {
    using namespace print;
    const double w = layout.printableWidth();
    Band &head = layout.band(BandKind::PageHeader, kPageHeadHeight);
    head.text(invocation, 0, 0, w, 5).center();
    head.label(kLabelTitle, 0, 5, w, 7, unsetText).center().size(12).bold();
    head.text(QStringLiteral(" از تاريخ  :"), 0, 13, 20, 5);
    head.label(kLabelFrom, 20, 13, 22, 5, unsetText);
    head.text(QStringLiteral(" تا تاريخ :"), 45, 13, 20, 5);
    head.label(kLabelTo, 65, 13, 22, 5, unsetText);
    head.text(QStringLiteral(" تاريخ گزارش :"), w - 50, 13, 25, 5);
    head.label(kLabelDate, w - 25, 13, 25, 5, unsetText);
    head.label(kLabelReport, 0, 20, w, 6, reportName).center().bold();
    return head;
}

void fillPageHead(print::Layout &layout, const QSqlDatabase &db, const HeadValues &values) {
    layout.setLabel(kLabelFrom, values.startDate);
    layout.setLabel(kLabelTo, values.endDate);
    layout.setLabel(kLabelDate, values.today);
    // The title label is set only when the clinic row gives a name; otherwise it keeps what it
    // held.
    if (const auto title = clinicrow::name(db)) layout.setLabel(kLabelTitle, *title);
}

}  // namespace reports

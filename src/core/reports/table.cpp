#include "core/reports/table.h"

#include "core/print/document.h"
#include "core/reports/totals.h"

namespace reports {

namespace {
constexpr double kRowNumberWidth = 10;
constexpr double kRowHeight = 6;
}  // namespace

QString sumName(const QList<TableColumn> &columns, int index) {
    const TableColumn &c = columns[index];
    return c.value ? QStringLiteral("sum_%1").arg(index) : QStringLiteral("sum_") + c.field;
}

void addTable(print::Layout &layout, const QList<TableColumn> &columns, const QString &summaryCaption) {
    using namespace print;
    Band &head = layout.band(BandKind::ColumnHeader, kRowHeight + 1);
    Band &detail = layout.band(BandKind::Detail, kRowHeight);
    head.text(QStringLiteral("رديف"), 0, 0, kRowNumberWidth, kRowHeight).center().bold().frame();
    detail.rowNumber(0, 0, kRowNumberWidth, kRowHeight).center().frame();
    double x = kRowNumberWidth;
    QList<double> places;
    bool anySum = false;
    for (int i = 0; i < columns.size(); ++i) {
        const TableColumn &c = columns[i];
        places << x;
        head.text(c.caption, x, 0, c.width, kRowHeight).center().bold().frame();
        if (c.value)
            detail.computed(c.value, x, 0, c.width, kRowHeight).frame();
        else
            detail.field(c.field, x, 0, c.width, kRowHeight).frame();
        if (c.summed) {
            anySum = true;
            layout.defineSum(sumName(columns, i), c.value ? c.value : print::column(c.field));
        }
        x += c.width;
    }
    if (!anySum && summaryCaption.isEmpty()) return;
    Band &summary = layout.band(BandKind::Summary, kRowHeight + 2);
    double firstSum = x;
    for (int i = 0; i < columns.size(); ++i) {
        if (!columns[i].summed) continue;
        firstSum = qMin(firstSum, places[i]);
        summary.sum(sumName(columns, i), Scope::All, places[i], 1, columns[i].width, kRowHeight).bold().frame();
    }
    if (!summaryCaption.isEmpty()) {
        const double w = anySum ? qMax(firstSum, 20.0) : 60.0;
        summary.text(summaryCaption, 0, 1, w, kRowHeight).bold();
    }
}

void addCaptionedLabel(print::Band &band, const QString &caption, const QString &label, double x, double y,
                       double captionWidth, double labelWidth, double height) {
    band.text(caption, x, y, captionWidth, height).bold();
    band.label(label, x + captionWidth, y, labelWidth, height, print::unsetText).bold();
}

QString amountText(const QVariant &value) {
    if (!value.isValid() || value.isNull()) return QString();
    return QString::number(roundHalfEven(value.toDouble()));
}

}  // namespace reports

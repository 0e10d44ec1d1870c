/*
 * Builds a report's printed table and its grid and sheet column lists, all from one TableColumn
 * list. addTable places the printed columns after an optional row-number column, defines a sum for
 * each summed column and adds a summary band holding those sums and the caption. gridColumns and
 * sheetColumns choose columns by their shown flags and fall back from one caption to the next.
 */
#include "core/reports/table.h"

#include "core/database/columnwidth.h"
#include "core/print/document.h"
#include "core/reports/totals.h"

namespace reports {

namespace {
constexpr double kRowNumberWidth = 10;
}  // namespace

TableStyle TableStyle::list(double header, double detail, double field, bool centred) {
    TableStyle s;
    s.rowNumber = false;
    s.header = header;
    // headerText equals header, so the captions fill their band.
    s.headerText = header;
    s.detail = detail;
    s.field = field;
    s.framed = false;
    s.centred = centred;
    return s;
}

QString sumName(const QString &field) { return QStringLiteral("sum_") + field; }

QHash<QString, double> addTable(print::Layout &layout, const QList<TableColumn> &columns, const TableStyle &style) {
    using namespace print;
    Band &head = layout.band(BandKind::ColumnHeader, style.header);
    Band &detail = layout.band(BandKind::Detail, style.detail);
    auto look = [&](Item &i) {
        if (style.centred) i.center();
        if (style.framed) i.frame();
    };
    double x = 0;
    if (style.rowNumber) {
        head.text(QStringLiteral("رديف"), 0, 0, kRowNumberWidth, style.headerText).center().bold().frame();
        detail.rowNumber(0, 0, kRowNumberWidth, style.field).center().frame();
        x = kRowNumberWidth;
    }
    QHash<QString, double> at;
    QList<const TableColumn *> summed;
    for (const TableColumn &c : columns) {
        // A column that is not printed takes no x and no width; the next printed column starts
        // where it would have.
        if (!(c.shown & InPrint)) continue;
        at.insert(c.field, x);
        head.text(c.caption, x, 0, c.width, style.headerText).center().bold().frame();
        if (c.value) {
            look(detail.computed(c.value, x, 0, c.width, style.field));
        } else if (c.field.isEmpty()) {
            Item &i = detail.rowNumber(x, 0, c.width, style.field).center();
            if (style.framed) i.frame();
        } else {
            look(detail.field(c.field, x, 0, c.width, style.field));
        }
        if (c.summed) {
            Q_ASSERT(!c.field.isEmpty());
            summed << &c;
            // The sum runs over the computed value when there is one, otherwise over the field.
            layout.defineSum(sumName(c.field), c.value ? c.value : print::column(c.field));
        }
        x += c.width;
    }
    if (summed.isEmpty() && style.summaryCaption.isEmpty()) return at;
    // Two mm higher than the detail band; the sums sit at y 1.
    Band &summary = layout.band(BandKind::Summary, style.detail + 2);
    double firstSum = x;
    for (const TableColumn *c : std::as_const(summed)) {
        firstSum = qMin(firstSum, at.value(c->field));
        summary.sum(sumName(c->field), Scope::All, at.value(c->field), 1, c->width, style.field).bold().frame();
    }
    if (!style.summaryCaption.isEmpty()) {
        // The caption fills the width before the leftmost sum, at least 20 mm. In the per-case
        // payment list, the 10 mm row number and 225 mm of columns put its only sum at x 235, so
        // the caption is 235 wide. Without a sum the caption is 60 mm wide.
        const double w = summed.isEmpty() ? 60.0 : qMax(firstSum, 20.0);
        summary.text(style.summaryCaption, 0, 1, w, style.field).bold();
    }
    return at;
}

QList<QPair<QString, QString>> gridColumns(const QList<TableColumn> &columns) {
    QList<QPair<QString, QString>> out;
    for (const TableColumn &c : columns)
        if (c.shown & InGrid) out.append({c.field, c.gridCaption.isEmpty() ? c.caption : c.gridCaption});
    return out;
}

QList<QPair<QString, QString>> gridColumns(const QList<TableColumn> &columns, const QStringList &fields) {
    QList<QPair<QString, QString>> out = gridColumns(columns);
    const auto rank = [&fields](const QPair<QString, QString> &c) {
        const qsizetype at = fields.indexOf(c.first);
        // Fields that the list does not name rank after every named one, and the stable sort keeps
        // them, and any ties, in list order.
        return at < 0 ? fields.size() : at;
    };
    std::stable_sort(out.begin(), out.end(), [&rank](const auto &a, const auto &b) { return rank(a) < rank(b); });
    return out;
}

ExcelSheet sheetColumns(const QList<TableColumn> &columns) {
    ExcelSheet sheet;
    for (const TableColumn &c : columns) {
        if (!(c.shown & InSheet)) continue;
        const QString caption =
            !c.sheetCaption.isEmpty() ? c.sheetCaption : !c.gridCaption.isEmpty() ? c.gridCaption : c.caption;
        sheet.columns.append({c.field, caption});
        // Numeric field names are stored lower-cased.
        if (c.number) sheet.numbers.insert(c.field.toLower());
    }
    return sheet;
}

void addCaptionedLabel(print::Band &band, const QString &caption, const QString &label, double x, double y,
                       double captionWidth, double labelWidth, double height) {
    band.text(caption, x, y, captionWidth, height).bold();
    band.label(label, x + captionWidth, y, labelWidth, height, print::unsetText).bold();
}

QString amountText(const QVariant &value) {
    if (!value.isValid() || value.isNull()) return QString();
    // Half to even: 2.5 gives "2" and 3.5 gives "4".
    return QString::number(roundHalfEven(value.toDouble()));
}

std::optional<qlonglong> typedCode(const QString &text, const QString &table, const QString &column) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    return schema::codeValue(table, column, text).value_or(-1);
}

}  // namespace reports

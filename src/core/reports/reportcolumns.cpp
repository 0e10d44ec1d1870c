#include "core/reports/reportcolumns.h"

namespace reports {

QHash<QString, double> addListColumns(print::Layout &l, const QList<ListColumn> &cols) {
    using namespace print;
    Band &ch = l.band(BandKind::ColumnHeader, 7);
    Band &detail = l.band(BandKind::Detail, 6);
    QHash<QString, double> at;
    double x = 0;
    for (const ListColumn &c : cols) {
        ch.text(c.caption, x, 0, c.width, 7).center().bold().frame();
        if (c.expr) detail.computed(c.expr, x, 0, c.width, 6).center();
        else if (c.column.isEmpty()) detail.rowNumber(x, 0, c.width, 6).center();
        else detail.field(c.column, x, 0, c.width, 6).center();
        at.insert(c.column, x);
        x += c.width;
    }
    return at;
}

std::optional<qlonglong> typedCode(const QString &text) {
    const QString c = text.trimmed();
    if (c.isEmpty()) return std::nullopt;
    bool number = false;
    const qlonglong n = c.toLongLong(&number);
    return number ? n : -1;
}

}  // namespace reports

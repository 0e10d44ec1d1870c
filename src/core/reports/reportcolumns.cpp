/*
 * Places a list's columns one after another in a framed header band and a detail band, and turns
 * the text of a code box into a code for a query condition.
 */
#include "core/reports/reportcolumns.h"

#include "core/database/columnwidth.h"

namespace reports {

QHash<QString, double> addListColumns(print::Layout &l, const QList<ListColumn> &cols, const ListBands &bands) {
    using namespace print;
    Band &ch = l.band(BandKind::ColumnHeader, bands.header);
    Band &detail = l.band(BandKind::Detail, bands.detail);
    QHash<QString, double> at;
    double x = 0;
    for (const ListColumn &c : cols) {
        ch.text(c.caption, x, 0, c.width, bands.header).center().bold().frame();
        if (c.expr) {
            Item &i = detail.computed(c.expr, x, 0, c.width, bands.field);
            if (bands.centred) i.center();
        } else if (c.column.isEmpty()) {
            detail.rowNumber(x, 0, c.width, bands.field).center();
        } else {
            Item &i = detail.field(c.column, x, 0, c.width, bands.field);
            if (bands.centred) i.center();
        }
        // Columns with an empty name share one key, so only the last such column's x is kept.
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
    // Text that is no whole number, such as "12a" or "1.5", gives -1.
    return number ? n : -1;
}

std::optional<qlonglong> typedCode(const QString &text, const QString &table, const QString &column) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    return schema::codeValue(table, column, text).value_or(-1);
}

}  // namespace reports

/*
 * Adds the heading and column bands that the master-data printed lists share to a print::Layout.
 * Positions and sizes are given as x, y, width and height inside each band.
 */
#include "core/masterdata/listprint.h"

namespace masterdata {

using namespace print;

void addListHead(Layout &layout, const QString &title, double width) {
    Band &head = layout.band(BandKind::PageHeader, 26);
    head.text(QStringLiteral("بسمه تعالي "), 0, 0, width, 6).center();
    // The clinic and date labels start as unsetText until the caller's setLabel fills them.
    head.label(QStringLiteral("clinic"), 0, 6, width, 7, unsetText).center().size(12).bold();
    head.text(title, 0, 13, width, 6).center().bold();
    head.text(QStringLiteral(" تاريخ گزارش :"), 0, 20, 25, 5);
    head.label(QStringLiteral("date"), 25, 20, 30, 5, unsetText);
}

void addListColumns(Layout &layout, std::initializer_list<ListColumn> columns) {
    Band &cols = layout.band(BandKind::ColumnHeader, 6);
    Band &detail = layout.band(BandKind::Detail, 5);
    for (const ListColumn &c : columns) {
        cols.text(QString::fromUtf8(c.caption), c.x, 0, c.w, 6).center().bold().frame();
        // A column with an empty name gets a running row number instead of a field, which is how
        // each list's first column is numbered.
        if (*c.column)
            detail.field(QLatin1String(c.column), c.x, 0, c.w, 5);
        else
            detail.rowNumber(c.x, 0, c.w, 5).center();
    }
}

}  // namespace masterdata

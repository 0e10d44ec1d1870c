#pragma once
// The printed lists of the master tables: one page head and one way of laying out columns.

#include "core/print/layout.h"

#include <initializer_list>

namespace masterdata {

// Adds the page header band: the invocation, the clinic's name (label "clinic"), the
// list's title, then " تاريخ گزارش :" and its label "date"; width is the page's width in mm.
void addListHead(print::Layout &layout, const QString &title, double width);

// A column of a list: its caption over a field of the row, or over the running row
// number when column is empty; x and w in mm from the right.
struct ListColumn {
    const char *caption, *column;
    double x, w;
};
// Adds the column header band (framed, centred, bold captions) and the one-line detail band.
void addListColumns(print::Layout &layout, std::initializer_list<ListColumn> columns);

}  // namespace masterdata

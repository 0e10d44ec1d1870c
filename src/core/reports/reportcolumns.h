#pragma once
// The columns of a list print: a framed column header and the detail band, laid
// from right to left; a column without a name prints the running row number, one
// with an expression prints what it computes.

#include "core/print/layout.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace reports {

struct ListColumn {
    QString caption;
    QString column;      // empty: the running number
    double width = 0;    // mm
    print::Expr expr{};  // a computed column
};

// The heights of the two bands and how the detail fields stand in them.
struct ListBands {
    double header = 7;      // mm; the captions are framed, bold and centred
    double detail = 6;      // mm
    double field = 6;       // mm; the height of each detail field
    bool centred = true;    // named columns centred (the running number always is)
};

// Adds both bands; gives each column's x by its name.
QHash<QString, double> addListColumns(print::Layout &layout, const QList<ListColumn> &columns,
                                      const ListBands &bands = {});

// A code box's text as a code: empty text gives none (no condition); a text that is
// no number gives -1, which names no row.
std::optional<qlonglong> typedCode(const QString &text);
// The same for a code of the integer column table.column: a number the column cannot
// hold gives -1 too (bound as it stands, PostgreSQL would refuse the statement).
std::optional<qlonglong> typedCode(const QString &text, const QString &table, const QString &column);

}  // namespace reports

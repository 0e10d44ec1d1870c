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

// Adds both bands (header 7 mm, detail 6 mm); gives each column's x by its name.
QHash<QString, double> addListColumns(print::Layout &layout, const QList<ListColumn> &columns);

// A code box's text as a code: empty text gives none (no condition); a text that is
// no number gives -1, which names no row.
std::optional<qlonglong> typedCode(const QString &text);

}  // namespace reports

#pragma once
// The column list of a report and the one table builder of the printouts.
//
// A report keeps one list of TableColumn per result page: each entry names a field
// once with its caption, its printed width, whether its sum is printed, and where it
// shows (the printout, the form's grid, the Excel sheet). The printout lays the
// printed columns in the list's order; the grid and the sheet show theirs in the
// list's order too unless the screen gives its own, titled from the list.
//
//   print::Layout l;
//   reports::addPageHead(l, "گزارش ...");
//   reports::addTable(l, {{"پزشك", "name", 40}, {"سهم پزشك", "mab", 25, /*summed*/ true}},
//                     "جمع كل :");
//   l.band(print::BandKind::Summary).sum(reports::sumName("mab"), print::Scope::All, ...);
//
// A statement with its bound values, as the report units hand them to a data set.

#include "core/print/layout.h"
#include "core/reports/excel.h"
#include "core/reports/totals.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace reports {

struct Statement {
    QString sql;
    QVariantMap params;
};

// Where a column shows; a combination of these.
enum Shown : unsigned { InPrint = 1, InGrid = 2, InSheet = 4, Everywhere = InPrint | InGrid | InSheet };

struct TableColumn {
    QString caption;
    // The row's column. With value set, the name the computed column goes by (its
    // sum's name); empty without a value: the running row number.
    QString field;
    double width = 20;   // mm in the printout
    bool summed = false; // the printout's summary shows the column's sum, named sumName(field)
    print::Expr value{}; // a value computed from the row instead of field
    unsigned shown = InPrint;
    QString gridCaption{};  // the grid's title when it is not caption
    QString sheetCaption{}; // the sheet's caption when it is not the grid's
    bool number = false;  // written to the sheet as a number
};

// How the table stands on the page.
struct TableStyle {
    bool rowNumber = true;   // a framed "رديف" column first
    double header = 7;       // mm; the column header band (the captions are framed, bold and centred)
    double headerText = 6;   // mm; the captions' height in it
    double detail = 6;       // mm; the detail band
    double field = 6;        // mm; each detail field's height
    bool framed = true;      // the detail fields framed
    bool centred = false;    // the detail fields centred (the running number always is)
    QString summaryCaption{};  // the summary band's caption

    // The look of a plain list: no automatic row number (a column without field or
    // value prints it), captions as high as their band, fields unframed and centred.
    static TableStyle list(double header = 7, double detail = 6, double field = 6, bool centred = true);
};

// Adds the column header, the detail band and, when a caption is given or a column
// is summed, the summary band with the caption and the sums (over every printed
// row), for the printed columns of the list. Gives each column's x by its field.
QHash<QString, double> addTable(print::Layout &layout, const QList<TableColumn> &columns, const TableStyle &style = {});
inline QHash<QString, double> addTable(print::Layout &layout, const QList<TableColumn> &columns,
                                       const QString &summaryCaption) {
    TableStyle s;
    s.summaryCaption = summaryCaption;
    return addTable(layout, columns, s);
}

// The name of the sum addTable defines for the summed column of field.
QString sumName(const QString &field);

// The grid's columns of a list: field and title.
QList<QPair<QString, QString>> gridColumns(const QList<TableColumn> &columns);
// The same in the order of fields, for a grid whose screen orders its columns
// otherwise than the printout does; a column fields does not name comes after.
QList<QPair<QString, QString>> gridColumns(const QList<TableColumn> &columns, const QStringList &fields);
// The sheet's columns of a list: field and caption, and the fields written as numbers.
ExcelSheet sheetColumns(const QList<TableColumn> &columns);

// A bold caption at (x, y), captionWidth wide, and right after it the bold label
// named label (empty until the form sets it), labelWidth wide.
void addCaptionedLabel(print::Band &band, const QString &caption, const QString &label, double x, double y,
                       double captionWidth, double labelWidth, double height = 6);

// A whole-rial text of a value: rounded half to even, plain digits; empty for null.
QString amountText(const QVariant &value);

// A code box's text as a code of the integer column table.column: empty text gives
// none (no condition); a text that is no number, or a number the column cannot hold,
// gives -1, which names no row (bound as it stands, PostgreSQL would refuse the
// statement). The rule is schema::codeValue's.
std::optional<qlonglong> typedCode(const QString &text, const QString &table, const QString &column);

// Said when a print or an export finds no row.
inline const QString kMsgNothingToShow = QStringLiteral("اطلاعاتي براي نمايش وجود ندارد");

}  // namespace reports

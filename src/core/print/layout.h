#pragma once
// A banded print layout: paper, margins and bands of items, described in code.
//
// Geometry is in millimetres. Inside a band, x is measured from the RIGHT edge of
// the printable area (page minus margins) to the item's right edge, y from the
// band's top; the layout reads right to left as the printout does.
//
// Bands print in this order: title (first page only), page header (on page 1 only
// when pageHeaderOnFirstPage), column header (every page), then per row: group
// header (when the group key changes), detail, group footer (after a group's last
// row); the summary after the last row; the page footer at the bottom of every
// page (not on the last page unless pageFooterOnLastPage).
//
// A layout object lives as long as the form that prints it: labels set by the form
// and fields bound at run time keep their texts between prints.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <map>
#include <vector>

namespace print {

class RowSource;
class Context;

enum class Paper { A4, A5 };

enum class BandKind { Title, PageHeader, ColumnHeader, GroupHeader, Detail, GroupFooter, PageFooter, Summary };

// Which rows a sum or count covers, seen from the band that prints it.
enum class Scope {
    Page,            // the detail rows printed on this page so far
    BroughtForward,  // the rows printed on the pages before this one
    Running,         // every row printed so far, this page included
    Group,           // the rows of the current group printed so far
    All,             // every row of the print, known from the first page on
};

// A value computed from the print's state: the current row, counts, sums.
using Expr = std::function<QVariant(const Context &)>;
Expr column(const QString &name);  // the current row's column
Expr fixed(const QVariant &value);  // always the same value

// What a label shows until the form sets it, in the print headers that show "--".
inline const QString unsetText = QStringLiteral("--");

struct Item {
    enum class Kind { Text, Label, Field, Computed, RowNumber, GroupNumber, PageNumber, PrintDate, PrintTime, Sum, Count, Grid, Picture, Line };

    Kind kind = Kind::Text;
    QString name;  // label, field or sum name
    QString text;  // fixed text, a label's design text, a field's design column
    Scope scope = Scope::Running;
    Expr expr;                  // computed fields
    std::array<Expr, 4> cells;  // grid cells: 1 upper left, 2 upper right, 3 lower left, 4 lower right
    QImage image;
    double x = 0, y = 0, w = 0, h = 0;  // mm; x from the right edge (see above)
    double fontSize = 0;                // points; 0 = the layout's size
    bool isBold = false;
    QString fontFamily;                 // empty = the layout's family
    bool isItalic = false;
    Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter;  // absolute: right is the page's right
    bool wraps = false;   // long text wraps inside the cell and the band grows to hold it
    bool framed = false;  // a rectangle around the cell

    Item &size(double points) { fontSize = points; return *this; }
    Item &bold() { isBold = true; return *this; }
    Item &align(Qt::Alignment a) { alignment = a; return *this; }
    Item &center() { alignment = Qt::AlignCenter; return *this; }
    Item &left() { alignment = Qt::AlignLeft | Qt::AlignVCenter; return *this; }
    Item &wrap() { wraps = true; alignment = Qt::AlignRight | Qt::AlignTop; return *this; }
    Item &frame() { framed = true; return *this; }
};

// The adders return the new item for setting its look at once
// (band.field(...).left().bold()); the reference holds until the next item is added.
struct Band {
    BandKind kind = BandKind::Detail;
    double height = 0;  // mm
    // Optional: the band's height for the print's state at that moment; 0 leaves the band out.
    std::function<double(const Context &)> heightFor;
    std::vector<Item> items;

    // Plain text of the layout.
    Item &text(const QString &text, double x, double y, double w, double h);
    // A label addressed by name: shows designText until the form sets it (Layout::setLabel).
    Item &label(const QString &name, double x, double y, double w, double h, const QString &designText = QString());
    // A data field bound to a column of the rows (by default the column of its own name);
    // Layout::bindField rebinds it at run time, or binds it to nothing (then it prints empty).
    Item &field(const QString &name, double x, double y, double w, double h, const QString &column = QString());
    Item &computed(Expr expr, double x, double y, double w, double h);
    Item &rowNumber(double x, double y, double w, double h);    // detail rows printed so far, from 1
    Item &groupNumber(double x, double y, double w, double h);  // groups begun so far, from 1
    Item &pageNumber(double x, double y, double w, double h);
    Item &printDate(double x, double y, double w, double h);
    Item &printTime(double x, double y, double w, double h);
    // The sum of a sum definition (Layout::defineSum; by default the column of that name).
    Item &sum(const QString &name, Scope scope, double x, double y, double w, double h);
    Item &count(Scope scope, double x, double y, double w, double h);  // detail rows in scope
    // A two-by-two grid of framed cells.
    Item &grid(const std::array<Expr, 4> &cells, double x, double y, double w, double h);
    Item &picture(const QImage &image, double x, double y, double w, double h);
    Item &hline(double x, double y, double w);
    Item &vline(double x, double y, double h);

private:
    Item &add(Item::Kind kind, double x, double y, double w, double h);
};

class Layout {
public:
    QString title;  // the document's name (PDF title, preview caption)
    Paper paper = Paper::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10};  // mm
    int zoom = 100;                     // preview zoom, percent
    QString fontFamily = QStringLiteral("Noto Naskh Arabic");
    double fontSize = 9;  // points
    bool pageHeaderOnFirstPage = true;
    bool pageFooterOnLastPage = true;
    Expr groupKey;  // rows with equal consecutive keys form a group; empty: no groups

    Band &band(BandKind kind, double height);  // made on first use; later calls set the height
    Band &band(BandKind kind);
    const Band *find(BandKind kind) const;

    // A sum over the detail rows of a value of each row.
    void defineSum(const QString &name, Expr value);
    Expr sumValue(const QString &name) const;

    // Run-time texts, kept until changed.
    void setLabel(const QString &name, const QString &text);
    QString label(const QString &name) const;  // set text, or the design text
    QString label(const Item &item) const;
    void resetLabels();                        // back to the design texts
    void bindField(const QString &name, const QString &column);  // empty column: bound to nothing
    QString fieldColumn(const QString &name) const;
    QString fieldColumn(const Item &item) const;

    QSizeF paperSize() const;  // mm, in the layout's orientation
    QPageLayout pageLayout() const;
    double printableWidth() const { return paperSize().width() - margins.left() - margins.right(); }

private:
    const Item *findItem(Item::Kind kind, const QString &name) const;

    std::map<BandKind, Band> m_bands;
    QHash<QString, Expr> m_sums;
    QHash<QString, QString> m_labels;  // name -> set text
    QHash<QString, QString> m_fields;  // name -> bound column
};

// The state a band is printed in, as computed fields and band heights see it.
class Context {
public:
    // A column of the current row: in the detail band the row printed; in headers
    // the next row to print; in footers and the summary the last row printed.
    QVariant value(const QString &column) const;
    int row() const { return m_row; }  // index into the rows, -1 without a row
    const RowSource &rows() const { return *m_rows; }
    int rowNumber() const { return m_rowNumber; }
    int groupNumber() const { return m_groupNumber; }
    int groupRows() const { return m_groupRows; }  // rows of the current group, all of them
    int page() const { return m_page; }
    double sum(const QString &name, Scope scope) const;
    int count(Scope scope) const;

private:
    friend class Paginator;
    const RowSource *m_rows = nullptr;
    int m_row = -1, m_rowNumber = 0, m_groupNumber = 0, m_groupRows = 0, m_page = 0;
    const QHash<QString, int> *m_sumIndex = nullptr;
    const std::vector<double> *m_running = nullptr, *m_pageStart = nullptr, *m_group = nullptr, *m_all = nullptr;
    int m_countRunning = 0, m_countPageStart = 0, m_countGroup = 0, m_countAll = 0;
};

}  // namespace print

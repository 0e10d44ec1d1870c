#pragma once
// A paginated printout: pages of placed items. The PDF writer, the print preview,
// the printer and the plain-text rendering all draw this one model.

#include "core/print/layout.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <memory>

class QPagedPaintDevice;
class QPainter;

namespace print {

// Room (mm) kept free inside each side of a text's cell, so that the texts of two
// cells side by side never come closer than twice this: a text is measured, broken
// into lines and drawn within its cell narrowed by it.
inline constexpr double kTextInset = 0.5;

struct Placed {
    enum class Kind { Text, Line, Picture };
    Kind kind = Kind::Text;
    QRectF rect;  // mm from the page's top-left corner; a line runs from topLeft to bottomRight
    QString text;
    QFont font;
    Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter;  // absolute
    bool wraps = false;  // text broken into lines at '\n', drawn top down
    bool framed = false;
    std::shared_ptr<const QImage> image;  // pictures only
};

struct Page {
    QList<Placed> items;
};

struct Document {
    QString title;
    QPageLayout pageLayout;  // paper and orientation; no margins (they are in the items' places)
    int zoom = 100;
    QList<Page> pages;

    int pageCount() const { return int(pages.size()); }
};

// The print date (Jalali, "yyyy/mm/dd") and time ("hh:mm") the printout shows.
struct Stamp {
    QString date;
    QString time;
    static Stamp now();  // the workstation's clock
};

// Lays the rows out on pages.
Document paginate(const Layout &layout, const RowSource &rows, const Stamp &stamp = Stamp::now());

// The text of a value as printed: nothing for null, whole numbers without decimals
// or separators, other numbers with the decimals they need.
QString displayText(const QVariant &value);

// Wraps each number in text ("1500", "000123-01", "1403/05/07", "-20") in the
// Unicode isolates U+2066 ... U+2069, so it keeps its own reading order inside
// right-to-left text. A text that already holds isolates is returned unchanged.
QString isolateNumbers(const QString &text);

// The plain-text rendering, page by page:
//   "--- page N ---" before each page; then one line per line of text on the page,
//   top to bottom (items whose tops lie at the same height form one line), its items
//   ordered right to left and joined by " | ". Each item's text has its whitespace
//   simplified and the isolate marks removed; an empty item shows as nothing
//   between its separators. Lines, frames and pictures are not shown.
QString toText(const Document &doc);

// How text reaches the painter: as text (printers, PDF files, screens), or as the
// outlines of its laid-out glyphs, for devices that record text and lay it out
// again later without its right-to-left direction (the print preview's pages).
enum class TextAs { Text, Outlines };

// Draws one page; pxPerMm is the device's pixels per millimetre.
void paintPage(QPainter &painter, const Page &page, double pxPerMm, TextAs textAs = TextAs::Text);
// Draws every page on a paged device (a PDF writer or a printer set to full page),
// after setting its page layout. False when painting could not begin.
bool paint(const Document &doc, QPagedPaintDevice &device, TextAs textAs = TextAs::Text);
// Writes a PDF file. False when the file cannot be written.
bool writePdf(const Document &doc, const QString &fileName);

}  // namespace print

// Drawing the page model: as plain text, on a painter, into a PDF.

#include "core/print/document.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>
#include <algorithm>
#include <map>

namespace print {

namespace {
QString plain(const QString &text) {
    QString s = text;
    s.removeIf([](QChar c) { return c.unicode() >= 0x2066 && c.unicode() <= 0x2069; });
    return s.simplified();
}
}  // namespace

// Writes the pages in order, each under a "--- page N ---" heading numbered from 1. Only Text
// items are listed; they are grouped into lines by their top edge, and each line's cells are
// joined with " | ".
QString toText(const Document &doc) {
    QString out;
    for (int p = 0; p < doc.pages.size(); ++p) {
        out += QStringLiteral("--- page %1 ---\n").arg(p + 1);
        // Lines keyed by their top in tenths of a millimetre.
        std::map<qint64, std::vector<const Placed *>> lines;
        for (const Placed &i : doc.pages[p].items)
            if (i.kind == Placed::Kind::Text) lines[qRound64(i.rect.top() * 10)].push_back(&i);
        // std::map walks its keys in ascending order, so lines come out from the top of the page
        // to the bottom.
        for (auto &[top, items] : lines) {
            // Cells are ordered rightmost first, the right-to-left reading order. The stable sort
            // keeps page order among cells with the same right edge.
            std::stable_sort(items.begin(), items.end(),
                             [](const Placed *a, const Placed *b) { return a->rect.right() > b->rect.right(); });
            QStringList parts;
            for (const Placed *i : items) parts.append(plain(i->text));
            out += parts.join(QStringLiteral(" | ")) + QLatin1Char('\n');
        }
    }
    return out;
}

namespace {
// Draws text in rect as drawText(rect, text, opt) does, but as the outlines of the
// glyphs laid out here, so the device keeps exactly this shaping and order.
void drawOutlines(QPainter &painter, const QRectF &rect, const QString &text, const QTextOption &opt) {
    // The text is laid out with the painter's font against the painter's device, so its metrics
    // are those drawText would use on that device.
    QTextLayout layout(text, painter.font(), painter.device());
    QTextOption lineOpt = opt;
    // Only the horizontal part of the alignment goes to the layout, and vertical placement is done
    // by hand below. AlignAbsolute stops left and right from being mirrored under a right-to-left
    // direction.
    lineOpt.setAlignment((opt.alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignAbsolute);
    layout.setTextOption(lineOpt);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // When the layout yields no line, nothing is drawn.
    if (!line.isValid()) {
        layout.endLayout();
        return;
    }
    // Setting the line width to the rect's width lets the horizontal alignment place the glyphs
    // inside the rect.
    line.setLineWidth(rect.width());
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    double top = rect.top();
    if (opt.alignment() & Qt::AlignVCenter) top += (rect.height() - line.height()) / 2;
    else if (opt.alignment() & Qt::AlignBottom) top += rect.height() - line.height();
    QPainterPath path;
    for (const QGlyphRun &run : line.glyphRuns()) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (int g = 0; g < glyphs.size(); ++g)
            path.addPath(font.pathForGlyph(glyphs[g]).translated(positions[g] + QPointF(rect.left(), top)));
    }
    // The outlines are filled with the pen's colour and not stroked, so the glyphs come out as
    // solid shapes.
    painter.fillPath(path, painter.pen().color());
}
}  // namespace

void paintPage(QPainter &painter, const Page &page, double pxPerMm, TextAs textAs) {
    // Chooses glyph outlines or ordinary text drawing for every text item on the page, according
    // to textAs.
    auto text = [&painter, textAs](const QRectF &rect, const QString &t, const QTextOption &opt) {
        if (textAs == TextAs::Outlines) drawOutlines(painter, rect, t, opt);
        else painter.drawText(rect, t, opt);
    };
    // Converts a rect given in millimetres into device units.
    auto px = [pxPerMm](const QRectF &r) {
        return QRectF(r.left() * pxPerMm, r.top() * pxPerMm, r.width() * pxPerMm, r.height() * pxPerMm);
    };
    QPen pen(Qt::black);
    // The pen is 0.2 mm wide but never thinner than 1 unit; at 300 dpi (about 11.81 per mm) it is
    // about 2.36 wide.
    pen.setWidthF(std::max(1.0, 0.2 * pxPerMm));
    painter.setPen(pen);
    for (const Placed &i : page.items) {
        const QRectF r = px(i.rect);
        switch (i.kind) {
        // A Line item runs from its rect's top-left corner to its bottom-right corner, so a rect
        // of zero height gives a horizontal line.
        case Placed::Kind::Line: painter.drawLine(r.topLeft(), r.bottomRight()); break;
        case Placed::Kind::Picture:
            if (i.image && !i.image->isNull()) painter.drawImage(r, *i.image);
            break;
        case Placed::Kind::Text: {
            // The frame is drawn even when the cell holds no text.
            if (i.framed) painter.drawRect(r);
            if (i.text.isEmpty()) break;
            QTextOption opt(i.alignment | Qt::AlignAbsolute);
            opt.setTextDirection(Qt::RightToLeft);
            opt.setWrapMode(QTextOption::NoWrap);
            painter.setFont(i.font);
            // The room kept inside every cell.
            const double pad = kTextInset * pxPerMm;
            // The inset applies only to the left and right sides; the cell's top and bottom stay
            // as placed.
            const QRectF cell = r.adjusted(pad, 0, -pad, 0);
            if (!i.wraps) {
                text(cell, i.text, opt);
                break;
            }
            // Wrapped texts come broken into lines; each line is drawn on its own.
            opt.setAlignment((i.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::AlignAbsolute);
            const double step = QFontMetricsF(i.font, painter.device()).lineSpacing();
            double top = cell.top();
            for (const QString &line : i.text.split(QLatin1Char('\n'))) {
                text(QRectF(cell.left(), top, cell.width(), step), line, opt);
                top += step;
            }
            break;
        }
        }
    }
}

bool paint(const Document &doc, QPagedPaintDevice &device, TextAs textAs) {
    // The page layout is set before the painter begins, so the first page already has the
    // document's size and margins.
    device.setPageLayout(doc.pageLayout);
    QPainter painter;
    if (!painter.begin(&device)) return false;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setLayoutDirection(Qt::RightToLeft);
    // Device units per millimetre come from the horizontal logical DPI; for example, 1200 dpi
    // gives about 47.24.
    const double pxPerMm = device.logicalDpiX() / 25.4;
    for (int p = 0; p < doc.pages.size(); ++p) {
        // A new page is started between pages only; the first page is the one the painter began
        // on.
        if (p > 0) device.newPage();
        paintPage(painter, doc.pages[p], pxPerMm, textAs);
    }
    // The result of ending the painter is the result of the whole print.
    return painter.end();
}

bool writePdf(const Document &doc, const QString &fileName) {
    // The PDF takes the document's title and a fixed creator. The call to paint leaves out the
    // text mode, so the default from paint's declaration is used.
    QPdfWriter writer(fileName);
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("clinic"));
    return paint(doc, writer);
}

}  // namespace print

#pragma once
// Checks of a paginated printout that hold for every layout: no text lies over
// another text on its page, and none runs past the bottom margin; and, measured on
// the printout as drawn, no two texts come closer than a millimetre, each keeps a gap
// from its cell's edges and the rules beside it and stays inside its frame.

#include "core/print/document.h"

#include <QString>
#include <QStringList>
#include <algorithm>

namespace printcheck {

// The first fault found, or an empty string.
inline QString overlapsOrOverruns(const print::Document &doc, double bottomMargin) {
    const double bottom = doc.pageLayout.fullRect(QPageLayout::Millimeter).height() - bottomMargin;
    for (int p = 0; p < doc.pages.size(); ++p) {
        QList<const print::Placed *> texts;
        for (const print::Placed &i : doc.pages[p].items)
            if (i.kind == print::Placed::Kind::Text && !i.text.trimmed().isEmpty()) texts << &i;
        for (int a = 0; a < texts.size(); ++a) {
            if (texts[a]->rect.bottom() > bottom + 0.01)
                return QStringLiteral("page %1: \"%2\" ends at %3 mm, below %4 mm")
                    .arg(p + 1)
                    .arg(texts[a]->text.left(40))
                    .arg(texts[a]->rect.bottom())
                    .arg(bottom);
            for (int b = a + 1; b < texts.size(); ++b) {
                const QRectF common = texts[a]->rect.intersected(texts[b]->rect);
                if (common.height() > 0.01 && common.width() > 0.01)
                    return QStringLiteral("page %1: \"%2\" lies over \"%3\"")
                        .arg(p + 1)
                        .arg(texts[a]->text.left(40), texts[b]->text.left(40));
            }
        }
    }
    return {};
}

// The printout as printed: every page drawn through the painter path the PDF writer
// uses (print::paintPage at the PDF's 1200 dots per inch), item by item, on a device
// that records what reaches its paint engine: each run of text drawn (where its
// letters stand: from its pen position as wide as it advances, as high as its glyphs'
// ink) and each rule (a line, a frame's sides). The first fault found, or an empty
// string:
//  - two texts of different items whose ink shares a height come closer than gap mm
//    (or touch, or lie over each other);
//  - a text comes closer than ruleGap mm to a rule that passes beside it, above or
//    below it (a rule through the text, as a heading that fills its frame, included);
//  - a framed text's ink leaves its frame;
//  - a line of a wrapped text below its first reaches the height of a text of another
//    item that begins lower (a name that wraps onto the next line's band);
//  - a row of frames side by side whose frames end at different heights (a frame that
//    a heading grew past its neighbours).
QString crowded(const print::Document &doc, double gap = 1.0, double ruleGap = 0.4);

// The texts of the items that hold marker, page after page and top down, as printed
// (isolate marks removed, blanks and line breaks simplified), joined by blanks.
inline QString textsHolding(const print::Document &doc, const QString &marker) {
    QStringList out;
    for (const print::Page &page : doc.pages) {
        QList<const print::Placed *> found;
        for (const print::Placed &i : page.items)
            if (i.kind == print::Placed::Kind::Text && i.text.contains(marker)) found << &i;
        std::stable_sort(found.begin(), found.end(),
                         [](const print::Placed *a, const print::Placed *b) { return a->rect.top() < b->rect.top(); });
        for (const print::Placed *i : found) {
            QString t = i->text;
            t.removeIf([](QChar c) { return c.unicode() >= 0x2066 && c.unicode() <= 0x2069; });
            out << t.simplified();
        }
    }
    return out.join(QLatin1Char(' '));
}

}  // namespace printcheck

#pragma once
// Checks of a paginated printout that hold for every layout: no text lies over
// another text on its page, and none runs past the bottom margin; no two texts come
// closer than a millimetre and each stays inside its cell and its frame.

#include "core/print/document.h"

#include <QFontMetricsF>
#include <QImage>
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

// Where a placed text's letters stand on its page (mm): as wide as its widest line
// and as high as its lines, measured as the printout is laid out, and aligned in its
// cell narrowed by the room kept inside each side, as the text is drawn.
inline QRectF inkOf(const print::Placed &i) {
    static QImage device = [] {
        QImage d(1, 1, QImage::Format_Mono);
        d.setDotsPerMeterX(int(1200 / 0.0254 + 0.5));
        d.setDotsPerMeterY(int(1200 / 0.0254 + 0.5));
        return d;
    }();
    const double px = 1200 / 25.4;
    const QFontMetricsF fm(i.font, &device);
    const QStringList lines = i.text.split(QLatin1Char('\n'));
    double w = 0;
    for (const QString &line : lines) w = std::max(w, fm.horizontalAdvance(line) / px);
    const double h = (i.wraps ? lines.size() * fm.lineSpacing() : fm.height()) / px;
    const QRectF box = i.rect.adjusted(print::kTextInset, 0, -print::kTextInset, 0);
    double left = box.right() - w;
    if (i.alignment & Qt::AlignLeft) left = box.left();
    else if (i.alignment & Qt::AlignHCenter) left = box.center().x() - w / 2;
    double top = box.top();
    if (!i.wraps && (i.alignment & Qt::AlignVCenter)) top = box.center().y() - h / 2;
    else if (!i.wraps && (i.alignment & Qt::AlignBottom)) top = box.bottom() - h;
    return QRectF(left, top, w, h);
}

// The first text that leaves its cell (wider than the cell less its inner room, or
// its lines lower than the cell), the first row of frames side by side whose frames end at
// different heights (a frame that a heading grew past its neighbours), or the first
// two texts whose cells share a line closer than gap mm; an empty string when none.
inline QString crowded(const print::Document &doc, double gap = 1.0) {
    const double eps = 0.01;
    auto quote = [](const print::Placed *i) {
        QString t = i->text;
        t.removeIf([](QChar c) { return c.unicode() >= 0x2066 && c.unicode() <= 0x2069; });
        return QLatin1Char('"') + t.simplified().left(40) + QLatin1Char('"');
    };
    for (int p = 0; p < doc.pages.size(); ++p) {
        QList<const print::Placed *> texts;
        QList<QRectF> ink;
        for (const print::Placed &i : doc.pages[p].items) {
            if (i.kind != print::Placed::Kind::Text) continue;
            if (i.framed)
                for (const print::Placed &j : doc.pages[p].items)
                    if (&j != &i && j.kind == print::Placed::Kind::Text && j.framed &&
                        std::abs(j.rect.top() - i.rect.top()) < eps &&
                        (std::abs(j.rect.left() - i.rect.right()) < eps || std::abs(j.rect.right() - i.rect.left()) < eps) &&
                        std::abs(j.rect.bottom() - i.rect.bottom()) > eps)
                        return QStringLiteral("page %1: the frame of %2 ends at %3 mm, that of %4 beside it at %5 mm")
                            .arg(p + 1)
                            .arg(quote(&i))
                            .arg(i.rect.bottom(), 0, 'f', 1)
                            .arg(quote(&j))
                            .arg(j.rect.bottom(), 0, 'f', 1);
            if (i.text.trimmed().isEmpty()) continue;
            const QRectF r = inkOf(i);
            if (r.width() > i.rect.width() - 2 * print::kTextInset + eps)
                return QStringLiteral("page %1: %2 is %3 mm wide in a cell of %4 mm")
                    .arg(p + 1)
                    .arg(quote(&i))
                    .arg(r.width(), 0, 'f', 1)
                    .arg(i.rect.width(), 0, 'f', 1);
            if (i.wraps && r.bottom() > i.rect.bottom() + eps)
                return QStringLiteral("page %1: %2 (%3 mm high) leaves its cell of %4 mm")
                    .arg(p + 1)
                    .arg(quote(&i))
                    .arg(r.height(), 0, 'f', 1)
                    .arg(i.rect.height(), 0, 'f', 1);
            texts << &i;
            ink << r;
        }
        for (int a = 0; a < texts.size(); ++a)
            for (int b = a + 1; b < texts.size(); ++b) {
                const QRectF &x = ink[a], &y = ink[b];
                const QRectF &cx = texts[a]->rect, &cy = texts[b]->rect;
                if (std::min(cx.bottom(), cy.bottom()) - std::max(cx.top(), cy.top()) <= eps) continue;  // not on one line
                const double apart = std::max(x.left(), y.left()) - std::min(x.right(), y.right());
                if (apart < gap - eps)
                    return QStringLiteral("page %1: %2 and %3 are %4 mm apart")
                        .arg(p + 1)
                        .arg(quote(texts[a]), quote(texts[b]))
                        .arg(apart, 0, 'f', 2);
            }
    }
    return {};
}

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

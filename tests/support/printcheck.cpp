/*
 * Measures a paged printout for crowding by drawing it. unevenFrames and stackBottom work on the
 * placed items alone; crowded then paints each page, one item at a time, through print::paintPage
 * onto a RecordingPage. That page's Recorder engine keeps each text run and each rule in
 * millimetres, tagged with the item being drawn. crowded numbers the lines of each item, then
 * tests each run against its cell, the rules and the other items' runs, and returns the first
 * fault as text. Recorder::item must be set before each item is painted, or its runs carry the
 * wrong item.
 */
#include "printcheck.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>
#include <climits>
#include <cmath>
#include <vector>

namespace printcheck {

namespace {

// Device dots per inch; every recorded position is divided by kDpi / 25.4 (about 47.24 dots per
// mm) to give millimetres.
constexpr double kDpi = 1200;  // the PDF writer's resolution
// Tolerance in mm for every comparison, so rounding in layout does not count as touching or
// crossing.
constexpr double kEps = 0.01;

// A run of text as drawn, in mm on its page: from its pen position as wide as it
// advances, as high as its glyphs' ink.
struct Run {
    // Index into the page's items of the item that was being painted when this run was recorded.
    int item = 0;
    QString text;
    // left and right come from the pen position and advance; top and bottom come from the ink, so
    // a run's height is that of its glyphs, not of the font.
    double left = 0, right = 0, top = 0, bottom = 0, baseline = 0;
    // Filled in crowded after painting; 0 is the item's topmost baseline.
    int line = 0;  // which line of its item, top down
};

struct Rule {
    // Both ends are in mm; a rectangle is stored as its four sides.
    QLineF line;  // mm
};

// A paint engine that draws nothing and only records text runs and straight lines; images, paths
// and polygons are dropped, so only lines and rectangles count as rules.
class Recorder : public QPaintEngine {
public:
    Recorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    Type type() const override { return QPaintEngine::User; }

    // Positions reach the engine in device dots; for example x = 4724 dots becomes 4724 / 47.24 =
    // 100 mm.
    void drawTextItem(const QPointF &p, const QTextItem &ti) override {
        const QRectF ink = QFontMetricsF(ti.font(), paintDevice()).tightBoundingRect(ti.text());
        // Runs with no ink or no advance (spaces) are not recorded, so they never count as
        // crowding.
        if (ink.isEmpty() || ti.width() <= 0) return;  // blanks
        const double mm = kDpi / 25.4;
        runs.push_back({item, ti.text(), p.x() / mm, (p.x() + ti.width()) / mm, (p.y() + ink.top()) / mm,
                        (p.y() + ink.bottom()) / mm, p.y() / mm, 0});
    }
    void drawLines(const QLineF *lines, int count) override {
        const double mm = kDpi / 25.4;
        // Each line is converted end by end into mm.
        for (int k = 0; k < count; ++k) rules.push_back({QLineF(lines[k].p1() / mm, lines[k].p2() / mm)});
    }
    // A rectangle becomes its top, bottom, left and right sides, so the rule checks see a frame as
    // four separate lines.
    void drawRects(const QRectF *rects, int count) override {
        const double mm = kDpi / 25.4;
        for (int k = 0; k < count; ++k) {
            const QRectF r(rects[k].topLeft() / mm, rects[k].bottomRight() / mm);
            rules.push_back({QLineF(r.topLeft(), r.topRight())});
            rules.push_back({QLineF(r.bottomLeft(), r.bottomRight())});
            rules.push_back({QLineF(r.topLeft(), r.bottomLeft())});
            rules.push_back({QLineF(r.topRight(), r.bottomRight())});
        }
    }

    // Set by crowded before each item is painted and copied into every run recorded while that
    // item is drawn.
    int item = 0;
    std::vector<Run> runs;
    std::vector<Rule> rules;
};

// A page of the paper's size at the PDF's resolution whose engine records.
class RecordingPage : public QPaintDevice {
public:
    explicit RecordingPage(QSizeF mm) : m_mm(mm) {}
    // paintEngine is const but hands out the mutable engine, so painting through it can still
    // record.
    QPaintEngine *paintEngine() const override { return &m_engine; }
    Recorder &recorder() { return m_engine; }

protected:
    // Reports a page of the paper's size in mm at kDpi; for a 210 mm wide page PdmWidth is int(210
    // * 1200 / 25.4) = 9921 dots.
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth: return int(m_mm.width() * kDpi / 25.4);
        case PdmHeight: return int(m_mm.height() * kDpi / 25.4);
        case PdmWidthMM: return int(m_mm.width());
        case PdmHeightMM: return int(m_mm.height());
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return int(kDpi);
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    QSizeF m_mm;
    mutable Recorder m_engine;
};

// Labels a text in messages: isolate marks are stripped, whitespace is simplified and the text is
// cut to 40 characters inside quotes.
QString quote(const QString &text) {
    QString t = text;
    t.removeIf([](QChar c) { return c.unicode() >= 0x2066 && c.unicode() <= 0x2069; });
    return QLatin1Char('"') + t.simplified().left(40) + QLatin1Char('"');
}

// The bottom of a framed text with the framed texts of its width stacked under it.
double stackBottom(const print::Page &page, const print::Placed &top) {
    // Repeats passes until one adds nothing. Each pass extends the bottom by any framed text of
    // exactly this left and right whose top meets the current bottom, so stacks of any depth are
    // followed whatever the item order.
    double bottom = top.rect.bottom();
    for (bool grew = true; grew;) {
        grew = false;
        for (const print::Placed &k : page.items)
            if (k.kind == print::Placed::Kind::Text && k.framed && std::abs(k.rect.top() - bottom) < kEps &&
                std::abs(k.rect.left() - top.rect.left()) < kEps && std::abs(k.rect.right() - top.rect.right()) < kEps) {
                bottom = k.rect.bottom();
                grew = true;
            }
    }
    return bottom;
}

// The frames of a row side by side that end at different heights (a cell split into
// rows of frames stacked under it ends where its last row does).
QString unevenFrames(const print::Page &page, int p) {
    // Compares every framed text with each framed text that shares its top and touches its left or
    // right edge. A pair whose stacked bottoms differ by more than kEps is the fault.
    for (const print::Placed &i : page.items) {
        if (i.kind != print::Placed::Kind::Text || !i.framed) continue;
        for (const print::Placed &j : page.items)
            if (&j != &i && j.kind == print::Placed::Kind::Text && j.framed && std::abs(j.rect.top() - i.rect.top()) < kEps &&
                (std::abs(j.rect.left() - i.rect.right()) < kEps || std::abs(j.rect.right() - i.rect.left()) < kEps) &&
                std::abs(stackBottom(page, j) - stackBottom(page, i)) > kEps)
                return QStringLiteral("page %1: the frame of %2 ends at %3 mm, that of %4 beside it at %5 mm")
                    .arg(p + 1)
                    .arg(quote(i.text))
                    .arg(i.rect.bottom(), 0, 'f', 1)
                    .arg(quote(j.text))
                    .arg(j.rect.bottom(), 0, 'f', 1);
    }
    // Empty means no neighbouring frames differ in height.
    return {};
}

// Length the two intervals share: for example, (0, 5) and (3, 8) give 2, while (0, 2) and (3, 8)
// give -1. So a result of kEps or less means the intervals do not overlap.
double overlap(double a1, double a2, double b1, double b2) { return std::min(a2, b2) - std::max(a1, b1); }

}  // namespace

// Pages are checked in order. On each page the frame check runs before any drawing, and the first
// message found on any page is returned.
QString crowded(const print::Document &doc, double gap, double ruleGap) {
    // Page size in mm, including margins, so recorded positions are measured from the paper's
    // corner.
    const QSizeF paper = doc.pageLayout.fullRect(QPageLayout::Millimeter).size();
    for (int p = 0; p < doc.pages.size(); ++p) {
        const print::Page &page = doc.pages[p];
        if (const QString uneven = unevenFrames(page, p); !uneven.isEmpty()) return uneven;
        RecordingPage device(paper);
        Recorder &rec = device.recorder();
        QPainter painter(&device);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // Runs are recorded as they lay out right to left.
        painter.setLayoutDirection(Qt::RightToLeft);
        // Each item is painted on a page of its own, after rec.item is set, so that every recorded
        // run can be traced back to exactly one item.
        for (int k = 0; k < page.items.size(); ++k) {
            rec.item = k;
            print::Page one;
            one.items = {page.items[k]};
            print::paintPage(painter, one, kDpi / 25.4);
        }
        painter.end();
        std::vector<Run> &runs = rec.runs;
        // The lines of each item, top down by their baselines.
        for (Run &r : runs) {
            QList<double> baselines;
            for (const Run &o : runs)
                if (o.item == r.item && !baselines.contains(std::round(o.baseline * 100))) baselines << std::round(o.baseline * 100);
            std::sort(baselines.begin(), baselines.end());
            r.line = int(baselines.indexOf(std::round(r.baseline * 100)));
        }
        for (const Run &r : runs) {
            const print::Placed &cell = page.items[r.item];
            // The left and right gap is checked for every cell, framed or not; the top and bottom
            // check below applies only to framed cells.
            if (r.left < cell.rect.left() + ruleGap - kEps || r.right > cell.rect.right() - ruleGap + kEps)
                return QStringLiteral("page %1: %2 of %3 runs from %4 to %5 mm in a cell from %6 to %7 mm")
                    .arg(p + 1)
                    .arg(quote(r.text), quote(cell.text))
                    .arg(r.left, 0, 'f', 2)
                    .arg(r.right, 0, 'f', 2)
                    .arg(cell.rect.left(), 0, 'f', 2)
                    .arg(cell.rect.right(), 0, 'f', 2);
            if (cell.framed && (r.top < cell.rect.top() - kEps || r.bottom > cell.rect.bottom() + kEps))
                return QStringLiteral("page %1: %2 leaves its frame (%3 to %4 mm in %5 to %6 mm)")
                    .arg(p + 1)
                    .arg(quote(cell.text))
                    .arg(r.top, 0, 'f', 2)
                    .arg(r.bottom, 0, 'f', 2)
                    .arg(cell.rect.top(), 0, 'f', 2)
                    .arg(cell.rect.bottom(), 0, 'f', 2);
            for (const Rule &rule : rec.rules) {
                const QLineF &l = rule.line;
                double apart = 1e9;
                // An upright rule counts only where its height overlaps the run's ink. apart is -1
                // when the rule passes between the run's left and right, otherwise its distance to
                // the nearer side.
                if (std::abs(l.dx()) < kEps) {  // upright
                    if (overlap(std::min(l.y1(), l.y2()), std::max(l.y1(), l.y2()), r.top, r.bottom) <= kEps) continue;
                    apart = l.x1() >= r.left && l.x1() <= r.right ? -1 : std::min(std::abs(l.x1() - r.left), std::abs(l.x1() - r.right));
                } else if (std::abs(l.dy()) < kEps) {  // across
                    if (overlap(std::min(l.x1(), l.x2()), std::max(l.x1(), l.x2()), r.left, r.right) <= kEps) continue;
                    apart = l.y1() >= r.top && l.y1() <= r.bottom ? -1 : std::min(std::abs(l.y1() - r.top), std::abs(l.y1() - r.bottom));
                }
                // Slanted rules keep apart at 1e9 and never fail. The run's own frame sides are
                // among the rules, so this also keeps text off its frame.
                if (apart < ruleGap - kEps)
                    return QStringLiteral("page %1: %2 is %3 mm from a rule at (%4, %5)-(%6, %7) mm")
                        .arg(p + 1)
                        .arg(quote(r.text))
                        .arg(apart, 0, 'f', 2)
                        .arg(l.x1(), 0, 'f', 1)
                        .arg(l.y1(), 0, 'f', 1)
                        .arg(l.x2(), 0, 'f', 1)
                        .arg(l.y2(), 0, 'f', 1);
            }
        }
        // Both orders of each pair are visited. The gap test runs only for a < b so a pair is
        // reported once, while the wrap test needs both orders because either run can be the
        // wrapped line.
        for (size_t a = 0; a < runs.size(); ++a)
            for (size_t b = 0; b < runs.size(); ++b) {
                const Run &x = runs[a], &y = runs[b];
                if (x.item == y.item || overlap(x.top, x.bottom, y.top, y.bottom) <= kEps) continue;
                if (a < b) {
                    // Negative when the runs overlap across: for example, x spanning 40 to 50 and
                    // y spanning 48 to 60 give -2, which fails any gap.
                    const double apart = std::max(x.left, y.left) - std::min(x.right, y.right);
                    if (apart < gap - kEps)
                        return QStringLiteral("page %1: %2 and %3 are %4 mm apart")
                            .arg(p + 1)
                            .arg(quote(x.text), quote(y.text))
                            .arg(apart, 0, 'f', 2);
                }
                // A wrapped text's later line at the height of a text that begins lower.
                if (x.line > 0 && page.items[y.item].rect.top() > page.items[x.item].rect.top() + kEps)
                    return QStringLiteral("page %1: %2 wraps onto the line of %3")
                        .arg(p + 1)
                        .arg(quote(page.items[x.item].text), quote(y.text));
            }
    }
    // Empty means every page passed every check.
    return {};
}

}  // namespace printcheck

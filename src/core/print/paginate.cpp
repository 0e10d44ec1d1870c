// Pagination: runs through the rows once, placing bands on pages and keeping the
// counts and sums that the bands print.

#include "core/print/document.h"
#include "core/print/rows.h"
#include "core/shell/dates.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <algorithm>
#include <map>

namespace print {

Stamp Stamp::now() {
    const QDateTime t = QDateTime::currentDateTime();
    return {MiladiToShamsi(t.date()), t.time().toString(QStringLiteral("hh:mm"))};
}

QString displayText(const QVariant &value) {
    if (value.isNull() || !value.isValid()) return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (d == std::floor(d) && std::abs(d) < 1e15) return QString::number(qint64(d));
        QString s = QString::number(d, 'f', 6);
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
        return s;
    }
    default: return value.toString();
    }
}

namespace {
constexpr QChar LRI(0x2066);
constexpr QChar PDI(0x2069);

bool isNumberSeparator(QChar c) {
    return c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char(':') || c == QLatin1Char('.') ||
           c == QLatin1Char(',');
}
}  // namespace

QString isolateNumbers(const QString &text) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && !text[i].isDigit()) ++i;
    if (i == n || text.contains(LRI)) return text;
    QString out;
    out.reserve(n + 8);
    qsizetype done = 0;
    while (i < n) {
        if (!text[i].isDigit()) {
            ++i;
            continue;
        }
        qsizetype start = i;
        // A sign belongs to the number when it starts the text or follows a blank.
        if (start > 0 && (text[start - 1] == QLatin1Char('-') || text[start - 1] == QLatin1Char('+')) &&
            (start == 1 || text[start - 2].isSpace()))
            --start;
        qsizetype end = i;
        while (end < n && (text[end].isDigit() || (isNumberSeparator(text[end]) && end + 1 < n && text[end + 1].isDigit())))
            ++end;
        out += QStringView(text).mid(done, start - done);
        out += LRI;
        out += QStringView(text).mid(start, end - start);
        out += PDI;
        done = i = end;
    }
    out += QStringView(text).mid(done);
    return out;
}

class Paginator {
public:
    Paginator(const Layout &layout, const RowSource &rows, const Stamp &stamp)
        : L(layout), R(rows), m_stamp(stamp), m_paper(layout.paperSize()) {
        m_doc.title = layout.title;
        m_doc.pageLayout = layout.pageLayout();
        m_doc.zoom = layout.zoom;
        m_rightEdge = m_paper.width() - L.margins.right();
        m_pageBottom = m_paper.height() - L.margins.bottom();
        const Band *footer = L.find(BandKind::PageFooter);
        m_bodyBottom = m_pageBottom - (footer ? footer->height : 0);
        m_measure = QImage(1, 1, QImage::Format_Mono);
        m_measure.setDotsPerMeterX(int(kMeasureDpi / 0.0254 + 0.5));
        m_measure.setDotsPerMeterY(int(kMeasureDpi / 0.0254 + 0.5));
        collectSums();
        m_ctx.m_rows = &R;
        m_ctx.m_sumIndex = &m_sumIndex;
        m_ctx.m_running = &m_running;
        m_ctx.m_pageStart = &m_pageStart;
        m_ctx.m_group = &m_group;
        m_ctx.m_all = &m_all;
    }

    Document run() {
        const int n = R.count();
        std::vector<QVariant> keys;
        if (L.groupKey) {
            keys.reserve(n);
            for (int r = 0; r < n; ++r) {
                m_ctx.m_row = r;
                keys.push_back(L.groupKey(m_ctx));
            }
        }
        if (m_needAll) {
            for (int r = 0; r < n; ++r) {
                m_ctx.m_row = r;
                addRow(m_all);
            }
            m_ctx.m_countAll = n;
        }

        m_ctx.m_row = n > 0 ? 0 : -1;
        newPage();
        const Band *detail = L.find(BandKind::Detail);
        const Band *groupHeader = L.find(BandKind::GroupHeader);
        const Band *groupFooter = L.find(BandKind::GroupFooter);
        for (int r = 0; r < n; ++r) {
            const bool groupStarts = L.groupKey && (r == 0 || keys[r] != keys[r - 1]);
            if (groupStarts) {
                if (r > 0) {
                    m_ctx.m_row = r - 1;
                    placeBand(groupFooter);
                }
                int end = r + 1;
                while (end < n && keys[end] == keys[r]) ++end;
                m_ctx.m_groupNumber++;
                m_ctx.m_groupRows = end - r;
                m_ctx.m_countGroup = 0;
                std::fill(m_group.begin(), m_group.end(), 0.0);
                m_ctx.m_row = r;
                // A group header stays with its first row.
                placeBand(groupHeader, detail ? bandHeight(*detail) : 0);
            }
            m_ctx.m_row = r;
            const double h = detail ? bandHeight(*detail) : 0;
            if (h > 0) fit(h);
            m_ctx.m_rowNumber++;
            m_ctx.m_countRunning++;
            m_ctx.m_countGroup++;
            addRow(m_running, &m_group);
            m_lastPrinted = r;
            if (h > 0) place(*detail, h);
        }
        m_ctx.m_row = n > 0 ? n - 1 : -1;
        if (L.groupKey && n > 0) placeBand(groupFooter);
        placeBand(L.find(BandKind::Summary));
        closePage(true);
        // A page footer's text that did not fit at the foot of the last page goes on
        // at the foot of pages of its own.
        while (m_footerFrom > 0) {
            startPage();
            closePage(true);
        }
        return std::move(m_doc);
    }

private:
    static constexpr double kMeasureDpi = 1200;

    void collectSums() {
        QStringList names;
        for (BandKind k : {BandKind::Title, BandKind::PageHeader, BandKind::ColumnHeader, BandKind::GroupHeader,
                           BandKind::Detail, BandKind::GroupFooter, BandKind::PageFooter, BandKind::Summary}) {
            const Band *b = L.find(k);
            if (!b) continue;
            for (const Item &i : b->items) {
                if (i.kind == Item::Kind::Sum && !names.contains(i.name)) names.append(i.name);
                if ((i.kind == Item::Kind::Sum || i.kind == Item::Kind::Count) && i.scope == Scope::All) m_needAll = true;
            }
        }
        for (const QString &name : names) {
            m_sumIndex.insert(name, int(m_sumValues.size()));
            m_sumValues.push_back(L.sumValue(name));
        }
        m_running.assign(m_sumValues.size(), 0.0);
        m_pageStart = m_group = m_all = m_running;
    }

    void addRow(std::vector<double> &a, std::vector<double> *b = nullptr) {
        for (size_t i = 0; i < m_sumValues.size(); ++i) {
            const double v = m_sumValues[i](m_ctx).toDouble();
            a[i] += v;
            if (b) (*b)[i] += v;
        }
    }

    QFont font(const Item &i) {
        auto it = m_fonts.constFind(&i);
        if (it == m_fonts.constEnd()) {
            QFont f(i.fontFamily.isEmpty() ? L.fontFamily : i.fontFamily);
            f.setPointSizeF(i.fontSize > 0 ? i.fontSize : L.fontSize);
            f.setBold(i.isBold);
            f.setItalic(i.isItalic);
            it = m_fonts.insert(&i, f);
        }
        return *it;
    }

    QString itemText(const Item &i) {
        switch (i.kind) {
        case Item::Kind::Text: return i.text;
        case Item::Kind::Label: return L.label(i);
        case Item::Kind::Field: {
            const QString col = L.fieldColumn(i);
            return col.isEmpty() ? QString() : displayText(m_ctx.value(col));
        }
        case Item::Kind::Computed: return i.expr ? displayText(i.expr(m_ctx)) : QString();
        case Item::Kind::RowNumber: return QString::number(m_ctx.m_rowNumber);
        case Item::Kind::GroupNumber: return QString::number(m_ctx.m_groupNumber);
        case Item::Kind::PageNumber: return QString::number(m_ctx.m_page);
        case Item::Kind::PrintDate: return m_stamp.date;
        case Item::Kind::PrintTime: return m_stamp.time;
        case Item::Kind::Sum: return displayText(m_ctx.sum(i.name, i.scope));
        case Item::Kind::Count: return QString::number(m_ctx.count(i.scope));
        default: return {};
        }
    }

    // Breaks a text into lines that fit a cell of width w (mm), at blanks, and
    // gives the broken text (lines joined by '\n') and its height. Words are
    // measured once per font: Persian letters do not join across a blank, so a
    // line is as wide as its words and the blanks between them.
    struct Broken {
        QString text;
        double height = 0;
    };
    struct FontMeasure {
        QFontMetricsF metrics;
        QHash<QString, double> words;
        double width(const QString &word) {
            auto it = words.constFind(word);
            if (it == words.constEnd()) it = words.insert(word, metrics.horizontalAdvance(word));
            return *it;
        }
    };
    FontMeasure &measure(const QFont &f) {
        auto it = m_metrics.find(f.key());
        if (it == m_metrics.end()) it = m_metrics.emplace(f.key(), FontMeasure{QFontMetricsF(f, &m_measure), {}}).first;
        return it->second;
    }
    Broken breakText(const QString &text, const QFont &f, double w) {
        const double px = kMeasureDpi / 25.4;
        FontMeasure &fm = measure(f);
        const double lineHeight = fm.metrics.lineSpacing() / px;
        // A text that fits at its widest cannot wrap.
        if (text.size() * fm.metrics.maxWidth() <= w * px && !text.contains(QLatin1Char('\n'))) return {text, lineHeight};
        const double room = w * px, blank = fm.width(QStringLiteral(" "));
        QString out;
        int lines = 0;
        for (const QString &para : text.split(QLatin1Char('\n'))) {
            double used = -1;  // width of the line so far; -1: no word on it yet
            for (const QString &word : para.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                const double ww = fm.width(word);
                if (used >= 0 && used + blank + ww <= room) {
                    out += QLatin1Char(' ');
                    used += blank + ww;
                } else {
                    if (used >= 0 || lines > 0) out += QLatin1Char('\n');
                    ++lines;
                    used = ww;  // a word wider than the cell stands alone on its line
                }
                out += word;
            }
            if (used < 0) {  // an empty paragraph is an empty line
                if (lines > 0) out += QLatin1Char('\n');
                ++lines;
            }
        }
        return {out, std::max(1, lines) * lineHeight};
    }

    // The width an item's text has: its cell less the room kept inside each side.
    static double textWidth(const Item &i) { return std::max(0.0, i.w - 2 * kTextInset); }

    // How a text prints within a room of w mm: in the font f, or where a word of the
    // text (a long number, a long name) is wider than the room and could not be broken
    // to fit, in f made smaller until its widest word fits; and whether the text, in
    // that font, runs past the room (it then wraps there).
    struct Fit {
        QFont font;
        bool overflows = false;
    };
    Fit fitText(FontMeasure &fm, const QFont &f, const QString &text, double w) {
        if (text.isEmpty()) return {f, false};
        const double room = w * kMeasureDpi / 25.4;
        if (text.size() * fm.metrics.maxWidth() <= room) return {f, false};  // fits at its widest
        // The text is measured once; a line that fits holds no word wider than the room.
        const double whole = fm.metrics.horizontalAdvance(text);
        const bool oneLine = !text.contains(QLatin1Char('\n'));
        if (oneLine && whole <= room) return {f, false};
        const double widest = widestWord(fm, text);
        if (widest <= room) return {f, whole > room + 0.5};
        QFont smaller = f;
        smaller.setPointSizeF(std::floor(f.pointSizeF() * room / widest * 10) / 10);
        // Glyphs do not scale exactly with the size: a tenth of a point less until it fits.
        for (int k = 0; k < 20 && smaller.pointSizeF() > 1; ++k) {
            if (widestWord(measure(smaller), text) <= room) break;
            smaller.setPointSizeF(smaller.pointSizeF() - 0.1);
        }
        FontMeasure &sm = measure(smaller);
        const bool over = text.size() * sm.metrics.maxWidth() > room && sm.metrics.horizontalAdvance(text) > room + 0.5;
        return {smaller, over};
    }
    static double widestWord(FontMeasure &fm, const QString &text) {
        double widest = 0;
        for (const QString &line : text.split(QLatin1Char('\n')))
            for (const QString &word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) widest = std::max(widest, fm.width(word));
        return widest;
    }
    // The measure of an item's own font, looked up once per item.
    FontMeasure &itemMeasure(const Item &i) {
        auto it = m_itemMeasures.constFind(&i);
        if (it == m_itemMeasures.constEnd()) it = m_itemMeasures.insert(&i, &measure(font(i)));
        return **it;
    }

    // An item's text as it prints in its cell, measured once for each text it shows
    // (a band is measured before it is placed, and placed with what was measured).
    Fit itemFit(const Item &i, const QString &text) {
        auto it = m_fitted.find(&i);
        if (it != m_fitted.end() && it->first == text) return it->second;
        Fit f = fitText(itemMeasure(i), font(i), text, textWidth(i));
        if (it == m_fitted.end()) m_fitted.insert(&i, {text, f});
        else *it = {text, f};
        return f;
    }
    QFont textFont(const Item &i, const QString &text) { return itemFit(i, text).font; }

    // Whether an item's text is laid out in lines inside its cell: a wrapping item,
    // or a text wider than its cell, which wraps there rather than run over its
    // neighbours or be cut.
    bool wrapsHere(const Item &i) { return i.wraps || overflows(i, isolateNumbers(itemText(i))); }
    bool overflows(const Item &i, const QString &text) {
        switch (i.kind) {
        case Item::Kind::Grid:
        case Item::Kind::Picture:
        case Item::Kind::Line: return false;
        default: break;
        }
        return itemFit(i, text).overflows;
    }

    // The band's height in the present state; the texts of its wrapped items are
    // kept, broken into lines, for placing the band right after.
    double bandHeight(const Band &b) {
        m_measured.clear();
        m_shifts.clear();
        double h = b.heightFor ? b.heightFor(m_ctx) : b.height;
        m_designHeight = m_grownHeight = h;
        if (h <= 0) return 0;
        for (const Item &i : b.items) {
            if (!i.wraps && !textual(i)) continue;
            const QString text = isolateNumbers(itemText(i));
            if (!i.wraps && !overflows(i, text)) continue;
            Broken broken = breakText(text, textFont(i, text), textWidth(i));
            m_measured.push_back({&i, text, std::move(broken)});
        }
        // A text that grew past its cell pushes the band's lines below its cell down by
        // as much, so that it never runs onto their band; a grown text that was itself
        // pushed down pushes the lines below it by its own push and growth together.
        // The grown texts are taken top down, so each knows its push before it pushes.
        std::sort(m_measured.begin(), m_measured.end(),
                  [](const Measured &a, const Measured &c) { return a.item->y < c.item->y; });
        const auto pushOn = [this](const Item &j) {
            double shift = 0;
            for (const Measured &m : m_measured)
                if (m.item->y + m.item->h <= j.y + 1e-6)
                    shift = std::max(shift, shiftOf(*m.item) + m.broken.height - m.item->h);
            return shift;
        };
        for (const Measured &m : m_measured)
            if (const double shift = pushOn(*m.item); shift > 1e-6) m_shifts.insert(m.item, shift);
        double pushed = 0;
        for (const Item &j : b.items) {
            const double shift = pushOn(j);
            if (shift > 1e-6) m_shifts.insert(&j, shift);
            pushed = std::max(pushed, shift);
        }
        h += pushed;
        for (const Measured &m : m_measured) h = std::max(h, m.item->y + shiftOf(*m.item) + m.broken.height);
        m_grownHeight = h;
        return h;
    }

    // How far the last measured band's wrapped texts pushed an item of it down.
    double shiftOf(const Item &i) const { return m_shifts.value(&i, 0.0); }

    // A wrapped item's text broken into lines, broken again only when it changed.
    Broken wrappedItem(const Item &i, const QString &text, const QFont &f) {
        for (const Measured &m : m_measured)
            if (m.item == &i && m.text == text) return m.broken;
        return breakText(text, f, textWidth(i));
    }

    // Whether the item wraps, as the last measure of its band found: each band is
    // measured (bandHeight) before it is placed.
    bool wrapsMeasured(const Item &i) const {
        if (i.wraps) return true;
        for (const Measured &m : m_measured)
            if (m.item == &i) return true;
        return false;
    }
    // Items whose text could run past their cell.
    static bool textual(const Item &i) {
        switch (i.kind) {
        case Item::Kind::Field:
        case Item::Kind::Label:
        case Item::Kind::Text:
        case Item::Kind::Computed:
        case Item::Kind::Sum: return true;
        default: return false;
        }
    }

    // Whether nothing but what every page repeats (its headers) is on this page yet:
    // what does not fit on such a page would not fit on the next one either. The
    // first page is empty only without a title and headers that ran on.
    bool pageEmpty() const { return m_y <= m_emptyTop + 1e-6; }

    // Starts a new page when a band of height h does not fit on this one but would
    // on an empty page (a taller band breaks from here on; a page holding nothing
    // but its headers yet takes whatever comes).
    bool fit(double h) {
        if (m_y + h <= m_bodyBottom + 1e-6 || pageEmpty()) return false;
        if (h > m_bodyBottom - m_bodyTop + 1e-6) return false;
        newPage();
        return true;
    }

    void placeBand(const Band *b, double keepWith = 0) {
        if (!b) return;
        const double h = bandHeight(*b);
        if (h <= 0) return;
        fit(h + keepWith);
        place(*b, h);
    }

    // The title and the headers at the top of the page, whole where they fit. On
    // the first page a header taller than the room left breaks between the lines
    // of its wrapped texts and runs on over the next pages, which show nothing
    // else above it. A header that takes more than half of a page's room is printed
    // on the first page only (m_firstPageOnly); on later pages a header is left out
    // where it does not fit whole. Gives whether the header ran on.
    bool placeHeader(const Band *b, bool firstPage) {
        if (!b) return false;
        const double h = bandHeight(*b);
        if (h <= 0) return false;
        const bool firstPageOnly = h > (m_bodyBottom - L.margins.top()) / 2;
        if (!firstPage && (firstPageOnly || m_y + h > m_bodyBottom + 1e-6)) return false;
        if (firstPage && firstPageOnly) m_firstPageOnly = true;
        if (m_y + h <= m_bodyBottom + 1e-6) {
            placeAt(*b, m_y);
            m_y += h;
            return false;
        }
        m_runningOn = true;
        m_emptyTop = L.margins.top();
        place(*b, h);
        m_runningOn = false;
        return true;
    }

    // A measured band (height h) at m_y: whole when it fits above the body's
    // bottom, otherwise broken between the lines of its wrapped texts onto as many
    // pages as it needs.
    void place(const Band &b, double h) {
        if (m_y + h <= m_bodyBottom + 1e-6) {
            placeAt(b, m_y);
            m_y += h;
            return;
        }
        Pieces pieces = piecesOf(b);
        if (pieces.lines.empty()) {  // nothing to break: whole, as it is
            placeAt(b, m_y);
            m_y += h;
            return;
        }
        double from = 0;  // the band's offset at the top of this page's part
        for (;;) {
            from = placePieces(pieces, from, m_bodyBottom - m_y, m_y, pageEmpty());
            if (from < 0) break;
            newPage();
        }
        m_y = std::min(m_y + h - pieces.lastFrom, m_bodyBottom);
    }

    // A band taken apart for breaking: its wrapped texts as lines, every other
    // item whole. Each piece has its top and bottom in the band (mm).
    struct Piece {
        const Item *item = nullptr;
        double top = 0, bottom = 0;
        QString line;     // a line of a wrapped text; empty for a whole item
        bool done = false;
    };
    struct Pieces {
        std::vector<Piece> whole, lines;
        std::vector<QFont> fonts;  // of the lines, in their order
        double lastFrom = 0;
    };
    Pieces piecesOf(const Band &b) {
        Pieces out;
        for (const Item &i : b.items) {
            const double y = i.y + shiftOf(i);
            if (!wrapsMeasured(i)) {
                out.whole.push_back({&i, y, y + i.h, QString()});
                continue;
            }
            const QString text = isolateNumbers(itemText(i));
            const QFont f = textFont(i, text);
            const Broken broken = wrappedItem(i, text, f);
            const QStringList lines = broken.text.split(QLatin1Char('\n'));
            const double step = broken.height / std::max<qsizetype>(1, lines.size());
            for (qsizetype k = 0; k < lines.size(); ++k) {
                out.lines.push_back({&i, y + k * step, y + (k + 1) * step, lines[k]});
                out.fonts.push_back(f);
            }
        }
        return out;
    }

    // Places the pieces not yet placed that lie wholly between from and from + room
    // of the band, the band's offset from shown at page height top; on an empty
    // page at least the first piece left, whatever its height. Gives the offset of
    // the first piece left for the next page, or -1 when all are placed.
    double placePieces(Pieces &pieces, double from, double room, double top, bool emptyPage) {
        pieces.lastFrom = from;
        const double end = from + room + 1e-6;
        QList<Placed> &out = m_doc.pages.last().items;
        auto first = [&]() -> Piece * {
            Piece *f = nullptr;
            for (auto *list : {&pieces.whole, &pieces.lines})
                for (Piece &p : *list)
                    if (!p.done && (!f || p.top < f->top)) f = &p;
            return f;
        };
        Piece *forced = nullptr;
        if (emptyPage) {
            Piece *f = first();
            if (f && f->bottom > end) forced = f;
        }
        for (Piece &p : pieces.whole) {
            if (p.done || (p.bottom > end && &p != forced)) continue;
            placeItem(*p.item, top - from, out);
            p.done = true;
        }
        // The lines of one wrapped text that land on this page form one item.
        Placed *open = nullptr;
        const Item *openItem = nullptr;
        for (size_t k = 0; k < pieces.lines.size(); ++k) {
            Piece &p = pieces.lines[k];
            if (p.done || (p.bottom > end && &p != forced)) {
                open = nullptr;
                continue;
            }
            p.done = true;
            if (open && openItem == p.item) {
                open->text += QLatin1Char('\n') + p.line;
                open->rect.setBottom(top + p.bottom - from);
                continue;
            }
            Placed l;
            l.rect = QRectF(m_rightEdge - p.item->x - p.item->w, top + p.top - from, p.item->w, p.bottom - p.top);
            l.text = p.line;
            l.font = pieces.fonts[k];
            l.alignment = p.item->alignment;
            l.wraps = true;
            l.framed = p.item->framed;
            out.append(l);
            open = &out.last();
            openItem = p.item;
        }
        const Piece *left = first();
        return left ? left->top : -1;
    }

    // A measured band whole at page height top. A frame that reaches the foot of the
    // band as designed grows with the band, so that a row of frames stays even and
    // holds the text that made the band taller; a frame above the foot that a grown
    // text pushed down keeps its height.
    void placeAt(const Band &b, double top) {
        QList<Placed> &out = m_doc.pages.last().items;
        const bool grown = m_grownHeight > m_designHeight + 1e-6;
        for (const Item &i : b.items) {
            const qsizetype first = out.size();
            placeItem(i, top, out);
            if (!grown) continue;
            const double foot = top + shiftOf(i) + m_designHeight;  // the foot as designed, where i stands
            for (qsizetype k = first; k < out.size(); ++k)
                if (out[k].framed && out[k].rect.bottom() >= foot - 1e-6)
                    out[k].rect.setBottom(std::max(out[k].rect.bottom(), top + m_grownHeight));
        }
    }

    // An item of a band whose top is at page height top.
    void placeItem(const Item &i, double top, QList<Placed> &out) {
        {
            const QRectF rect(m_rightEdge - i.x - i.w, top + i.y + shiftOf(i), i.w, i.h);
            Placed p;
            p.rect = rect;
            switch (i.kind) {
            case Item::Kind::Line:
                p.kind = Placed::Kind::Line;
                out.append(p);
                break;
            case Item::Kind::Picture:
                p.kind = Placed::Kind::Picture;
                p.image = std::make_shared<const QImage>(i.image);
                out.append(p);
                break;
            case Item::Kind::Grid: {
                p.font = font(i);
                p.alignment = i.alignment;
                p.framed = true;
                const double cw = i.w / 2, ch = i.h / 2;
                // Cells 1 to 4: upper left, upper right, lower left, lower right.
                const QPointF corners[4] = {rect.topLeft(), {rect.left() + cw, rect.top()},
                                            {rect.left(), rect.top() + ch}, {rect.left() + cw, rect.top() + ch}};
                for (int c = 0; c < 4; ++c) {
                    p.rect = QRectF(corners[c], QSizeF(cw, ch));
                    p.text = i.cells[c] ? isolateNumbers(displayText(i.cells[c](m_ctx))) : QString();
                    p.font = fitText(itemMeasure(i), font(i), p.text, std::max(0.0, cw - 2 * kTextInset)).font;
                    out.append(p);
                }
                break;
            }
            default:
                p.text = isolateNumbers(itemText(i));
                p.font = textFont(i, p.text);
                p.alignment = i.alignment;
                p.wraps = wrapsMeasured(i);
                p.framed = i.framed;
                if (p.wraps) {
                    const Broken broken = wrappedItem(i, p.text, p.font);
                    p.text = broken.text;
                    p.rect.setHeight(std::max(i.h, broken.height));
                }
                out.append(p);
            }
        }
    }

    // Headers show the next row to print, footers the last row printed.
    int nextRow() const { return std::min(m_lastPrinted + 1, R.count() - 1); }
    int lastRow() const { return m_lastPrinted >= 0 ? m_lastPrinted : std::min(0, R.count() - 1); }

    void newPage() {
        if (!m_doc.pages.isEmpty()) closePage(false);
        startPage();
    }

    // A new page with its headers (none on the pages a running-on header fills).
    void startPage() {
        const int keep = m_ctx.m_row;
        m_ctx.m_row = nextRow();
        const qsizetype expected = m_doc.pages.isEmpty() ? 0 : m_doc.pages.last().items.size();
        m_doc.pages.append(Page());
        m_doc.pages.last().items.reserve(expected + 16);
        m_ctx.m_page++;
        m_pageStart = m_running;
        m_ctx.m_countPageStart = m_ctx.m_countRunning;
        m_y = L.margins.top();
        m_bodyTop = m_emptyTop = m_y;
        m_bodyBottom = m_pageBottom - footerRoom();
        if (!m_runningOn) {
            const bool first = m_ctx.m_page == 1;
            bool ranOn = false;
            m_firstPageOnly = false;
            if (first) ranOn = placeHeader(L.find(BandKind::Title), first);
            if (!first || L.pageHeaderOnFirstPage) ranOn = placeHeader(L.find(BandKind::PageHeader), first) || ranOn;
            ranOn = placeHeader(L.find(BandKind::ColumnHeader), first) || ranOn;
            m_bodyTop = m_y;
            // A first page holding what later pages leave out (the title, a header that
            // ran on or takes more than half a page) is never empty: a band that does
            // not fit below them finds more room on the next page.
            m_emptyTop = first && (ranOn || L.find(BandKind::Title) || m_firstPageOnly) ? -1 : m_y;
            m_bodyBottom = m_pageBottom - footerRoom();
        }
        m_ctx.m_row = keep;
    }

    // The room the page footer keeps at the bottom of this page: its design height,
    // or more as its wrapped texts (what is left of them after the last page's
    // footer) need, but never more than half the room below the headers.
    double footerRoom() {
        const Band *f = L.find(BandKind::PageFooter);
        if (!f) return 0;
        double h = f->height;
        for (const Item &i : f->items)
            if (wrapsHere(i)) {
                const QString text = isolateNumbers(itemText(i));
                h = std::max(h, i.y + wrappedItem(i, text, textFont(i, text)).height);
            }
        h = std::max(f->height, h - m_footerFrom);
        return std::max(f->height, std::min(h, (m_pageBottom - m_bodyTop) / 2));
    }

    // The page footer at the foot of the page. Its wrapped texts that do not fit in
    // its room go on at the foot of the next page (m_footerFrom: where in the band);
    // a footer left to go on prints even where the last page has none.
    void closePage(bool last) {
        const Band *f = L.find(BandKind::PageFooter);
        if (!f || (last && !L.pageFooterOnLastPage && m_footerFrom <= 0)) return;
        const int keep = m_ctx.m_row;
        m_ctx.m_row = lastRow();
        const double h = f->heightFor ? f->heightFor(m_ctx) : f->height;
        if (h > 0) {
            const double room = m_pageBottom - m_bodyBottom;
            if (m_footerFrom <= 0 && bandHeight(*f) <= room + 1e-6) {
                placeAt(*f, m_bodyBottom);
            } else {  // its items as designed, its wrapped texts from where they stopped, to the room
                bandHeight(*f);  // measured for its pieces
                Pieces pieces = piecesOf(*f);
                for (Piece &p : pieces.whole) placeItem(*p.item, m_bodyBottom, m_doc.pages.last().items);
                pieces.whole.clear();
                for (Piece &p : pieces.lines) p.done = p.bottom <= m_footerFrom + 1e-6;
                double next = placePieces(pieces, m_footerFrom, room, m_bodyBottom, false);
                if (next >= 0 && next <= m_footerFrom + 1e-6)  // a line taller than the room: it goes all the same
                    next = placePieces(pieces, m_footerFrom, room, m_bodyBottom, true);
                m_footerFrom = next > 0 ? next : 0;
            }
        }
        m_ctx.m_row = keep;
    }

    const Layout &L;
    const RowSource &R;
    Stamp m_stamp;
    QSizeF m_paper;
    Document m_doc;
    Context m_ctx;
    double m_rightEdge = 0, m_pageBottom = 0, m_bodyBottom = 0, m_bodyTop = 0, m_y = 0;
    double m_emptyTop = 0;    // the body's top on a page holding only its headers; -1: never empty
    double m_footerFrom = 0;  // where the page footer goes on (mm into the band); 0: from its top
    bool m_runningOn = false;  // a first page's header is running on over the next pages
    bool m_firstPageOnly = false;  // the first page holds a header later pages leave out
    QImage m_measure;
    QHash<const Item *, QFont> m_fonts;  // the layout is not changed while it is paginated
    QHash<const Item *, std::pair<QString, Fit>> m_fitted;  // the last text of each item, as it prints
    std::map<QString, FontMeasure> m_metrics;
    QHash<const Item *, FontMeasure *> m_itemMeasures;  // into m_metrics, whose entries stay put
    struct Measured {
        const Item *item;
        QString text;
        Broken broken;
    };
    std::vector<Measured> m_measured;
    QHash<const Item *, double> m_shifts;  // items of the last measured band pushed down (mm)
    // The last measured band's height as designed and as its wrapped texts made it.
    double m_designHeight = 0, m_grownHeight = 0;
    bool m_needAll = false;
    int m_lastPrinted = -1;
    QHash<QString, int> m_sumIndex;
    std::vector<Expr> m_sumValues;
    std::vector<double> m_running, m_pageStart, m_group, m_all;
};

Document paginate(const Layout &layout, const RowSource &rows, const Stamp &stamp) {
    return Paginator(layout, rows, stamp).run();
}

}  // namespace print

/*
 * Reads a report designer's XML receipt template into a Template, writes it back, and turns it
 * into a one-page print::Document. parseTemplate walks the stream once: the root element must come
 * first, a page element sets paper and margins, and each memo or line element after it becomes an
 * item. templateXml writes the same element and attribute names, with numbers in a form
 * templateNumber reads back. render places every item inside the top-left margins, replacing
 * "[Name]" marks in memo text with values from receiptVariables or any other Variables list.
 */
#include "core/print/fishtemplate.h"

#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>

#include <algorithm>
#include <cmath>

namespace receipt {

namespace {

// Element names are compared exactly, case included, by the reader and used as-is by the writer.
const QString kRoot = QStringLiteral("TfrxReport");
const QString kPage = QStringLiteral("TfrxReportPage");
const QString kMemo = QStringLiteral("TfrxMemoView");
const QString kLine = QStringLiteral("TfrxLineView");
constexpr double kDot = 0.5;  // mm: a dotted line's strokes and gaps

// Every parse failure goes through here, so callers only ever see TemplateError, with the file
// name and the offending element, attribute or reader message.
[[noreturn]] void fail(const QString &fileName, const QString &what) {
    throw TemplateError(QStringLiteral("قالب رسيد \"%1\" خوانده نشد: %2").arg(fileName, what).toStdString());
}

// A missing attribute keeps the fallback. A present one must pass templateNumber or the parse
// throws: Width="12.5" gives 12.5, while Width="-3" or Width="abc" fails.
double number(const QXmlStreamAttributes &a, const QString &name, double fallback, const QString &fileName) {
    if (!a.hasAttribute(name)) return fallback;
    const auto v = templateNumber(a.value(name).toString());
    if (!v) fail(fileName, QStringLiteral("%1=\"%2\"").arg(name, a.value(name).toString()));
    return *v;
}

// Anything but the two names, including an absent HAlign (an empty string), reads as right.
Qt::Alignment alignmentOf(const QString &h) {
    if (h == QLatin1String("haLeft")) return Qt::AlignLeft;
    if (h == QLatin1String("haCenter")) return Qt::AlignHCenter;
    return Qt::AlignRight;
}

// Left is tested before HCenter, so an alignment carrying both bits writes haLeft. The values
// alignmentOf makes round-trip exactly.
QString alignmentName(Qt::Alignment a) {
    if (a & Qt::AlignLeft) return QStringLiteral("haLeft");
    if (a & Qt::AlignHCenter) return QStringLiteral("haCenter");
    return QStringLiteral("haRight");
}

// Up to ten significant digits with no trailing zeros: 80 writes "80" and 12.5 writes "12.5". The
// dot decimal matches what templateNumber parses.
QString mm(double v) { return QString::number(v, 'g', 10); }

}  // namespace

// Surrounding whitespace is trimmed and the dot is the decimal sign. NaN, infinities, negatives
// and values above kMaxNumber give nullopt: " 12.5 " gives 12.5, but "1e5" (100000) is rejected.
// Zero is accepted.
std::optional<double> templateNumber(const QString &text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < 0 || v > kMaxNumber) return std::nullopt;
    return v;
}

// A missing file gives the default Template: an 80 by 80 mm page with no items. A file that exists
// but cannot be opened throws.
Template readTemplate(const QString &fileName) {
    QFile f(fileName);
    if (!f.exists()) return Template{};
    if (!f.open(QIODevice::ReadOnly)) fail(fileName, f.errorString());
    return parseTemplate(f.readAll(), fileName);
}

// A second page element overrides the paper values again, and its items join the same single list.
// Page attributes that are absent keep their current values.
Template parseTemplate(const QByteArray &xml, const QString &fileName) {
    Template t;
    QXmlStreamReader r(xml);
    bool root = false, page = false;
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement) continue;
        const QString el = r.name().toString();
        const QXmlStreamAttributes a = r.attributes();
        if (!root) {
            if (el != kRoot) fail(fileName, QStringLiteral("<%1>").arg(el));
            root = true;
            continue;
        }
        if (el == kPage) {
            page = true;
            t.paperWidth = number(a, QStringLiteral("PaperWidth"), t.paperWidth, fileName);
            t.paperHeight = number(a, QStringLiteral("PaperHeight"), t.paperHeight, fileName);
            t.leftMargin = number(a, QStringLiteral("LeftMargin"), t.leftMargin, fileName);
            t.rightMargin = number(a, QStringLiteral("RightMargin"), t.rightMargin, fileName);
            t.topMargin = number(a, QStringLiteral("TopMargin"), t.topMargin, fileName);
            t.bottomMargin = number(a, QStringLiteral("BottomMargin"), t.bottomMargin, fileName);
            // Zero passes templateNumber, so a zero-sized paper is rejected here.
            if (t.paperWidth <= 0 || t.paperHeight <= 0) fail(fileName, QStringLiteral("PaperWidth/PaperHeight"));
            continue;  // its items are read as the next elements
        }
        if (el == kMemo || el == kLine) {
            // Items are accepted only after a page element has been seen.
            if (!page) fail(fileName, QStringLiteral("<%1>").arg(el));
            TemplateItem i;
            i.kind = el == kMemo ? TemplateItem::Kind::Text : TemplateItem::Kind::Line;
            i.name = a.value(QStringLiteral("Name")).toString();
            i.left = number(a, QStringLiteral("Left"), 0, fileName);
            i.top = number(a, QStringLiteral("Top"), 0, fileName);
            i.width = number(a, QStringLiteral("Width"), 0, fileName);
            i.height = number(a, QStringLiteral("Height"), 0, fileName);
            if (i.kind == TemplateItem::Kind::Text) {
                if (a.hasAttribute(QStringLiteral("Font.Name"))) i.fontName = a.value(QStringLiteral("Font.Name")).toString();
                // The height is read as a double and truncated, so "12.7" becomes 12.
                i.fontHeight = int(number(a, QStringLiteral("Font.Height"), i.fontHeight, fileName));
                // Only the exact value "1" counts as bold. Any other style number reads as not
                // bold.
                i.bold = a.value(QStringLiteral("Font.Style")).toString().trimmed() == QLatin1String("1");
                i.alignment = alignmentOf(a.value(QStringLiteral("HAlign")).toString());
                i.text = a.value(QStringLiteral("Text")).toString();
            } else {
                i.dotted = a.value(QStringLiteral("Frame.Style")).toString() == QLatin1String("fsDot");
            }
            t.items << i;
            // Child elements of an item are skipped so they are not taken as further items.
            r.skipCurrentElement();
            continue;
        }
        // An unknown element is skipped with its whole subtree, items nested inside it included.
        // Such elements are not kept, so saving drops them.
        r.skipCurrentElement();  // anything else of the designer's is not printed
    }
    // readNext stops at the first malformed token, which ends the loop; the error is reported only
    // after it.
    if (r.hasError()) fail(fileName, r.errorString());
    // Input with no start element at all reaches this point without a root.
    if (!root) fail(fileName, QStringLiteral("<%1>").arg(kRoot));
    return t;
}

// Always writes one page named Page1 and every font attribute of a text item. Frame.Style is
// written only for dotted lines, which matches the reader's default of a solid line.
QByteArray templateXml(const Template &t) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(kRoot);
    w.writeAttribute(QStringLiteral("Version"), QStringLiteral("1"));
    w.writeStartElement(kPage);
    w.writeAttribute(QStringLiteral("Name"), QStringLiteral("Page1"));
    w.writeAttribute(QStringLiteral("PaperWidth"), mm(t.paperWidth));
    w.writeAttribute(QStringLiteral("PaperHeight"), mm(t.paperHeight));
    w.writeAttribute(QStringLiteral("LeftMargin"), mm(t.leftMargin));
    w.writeAttribute(QStringLiteral("RightMargin"), mm(t.rightMargin));
    w.writeAttribute(QStringLiteral("TopMargin"), mm(t.topMargin));
    w.writeAttribute(QStringLiteral("BottomMargin"), mm(t.bottomMargin));
    for (const TemplateItem &i : t.items) {
        const bool text = i.kind == TemplateItem::Kind::Text;
        w.writeStartElement(text ? kMemo : kLine);
        w.writeAttribute(QStringLiteral("Name"), i.name);
        w.writeAttribute(QStringLiteral("Left"), mm(i.left));
        w.writeAttribute(QStringLiteral("Top"), mm(i.top));
        w.writeAttribute(QStringLiteral("Width"), mm(i.width));
        w.writeAttribute(QStringLiteral("Height"), mm(i.height));
        if (text) {
            w.writeAttribute(QStringLiteral("Font.Name"), i.fontName);
            w.writeAttribute(QStringLiteral("Font.Height"), QString::number(i.fontHeight));
            w.writeAttribute(QStringLiteral("Font.Style"), i.bold ? QStringLiteral("1") : QStringLiteral("0"));
            w.writeAttribute(QStringLiteral("HAlign"), alignmentName(i.alignment));
            w.writeAttribute(QStringLiteral("Text"), i.text);
        } else if (i.dotted) {
            w.writeAttribute(QStringLiteral("Frame.Style"), QStringLiteral("fsDot"));
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// QSaveFile writes to a temporary file and replaces the target only when commit succeeds. A write
// error makes commit return false and leaves the old file as it was.
bool saveTemplate(const Template &t, const QString &fileName) {
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(templateXml(t));
    return f.commit();
}

// Marks are identifiers in brackets, so "[1a]" is not a mark. Lookup ignores case, and the first
// matching variable wins. Replaced values are not scanned again. Example: "No [Vradif] [x]" with
// Vradif=12 gives "No 12 [x]".
QString substitute(const QString &text, const Variables &vars) {
    static const QRegularExpression mark(QStringLiteral("\\[([A-Za-z_][A-Za-z0-9_]*)\\]"));
    QString out;
    qsizetype at = 0;
    auto it = mark.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += text.mid(at, m.capturedStart() - at);
        const QString name = m.captured(1);
        const auto var = std::find_if(vars.cbegin(), vars.cend(),
                                      [&](const auto &v) { return v.first.compare(name, Qt::CaseInsensitive) == 0; });
        out += var != vars.cend() ? var->second : m.captured(0);
        at = m.capturedEnd();
    }
    return out + text.mid(at);
}

print::Document render(const Template &t, const Variables &vars) {
    print::Document doc;
    doc.title = QStringLiteral("فيش");
    // The page itself has no margins. The template's left and top margins are applied by
    // offsetting each item instead, and the right and bottom margins are not used for placement.
    doc.pageLayout = QPageLayout(QPageSize(QSizeF(t.paperWidth, t.paperHeight), QPageSize::Millimeter),
                                 QPageLayout::Portrait, QMarginsF());
    print::Page page;
    for (const TemplateItem &i : t.items) {
        print::Placed p;
        const QPointF at(t.leftMargin + i.left, t.topMargin + i.top);
        if (i.kind == TemplateItem::Kind::Line) {
            p.kind = print::Placed::Kind::Line;
            p.rect = QRectF(at, QSizeF(i.width, i.height));
            if (i.dotted) {
                // A dotted line: strokes of kDot mm with gaps as long, along the line.
                const QPointF step(i.width, i.height);
                const double length = std::hypot(i.width, i.height);
                for (double from = 0; from < length; from += 2 * kDot) {
                    // The last stroke is clipped at the line's end.
                    const double to = std::min(from + kDot, length);
                    print::Placed dot = p;
                    dot.rect = QRectF(at + step * (from / length), at + step * (to / length));
                    page.items << dot;
                }
                // Only the strokes are added, never the whole line.
                continue;
            }
        } else {
            p.rect = QRectF(at, QSizeF(i.width, i.height));
            p.text = substitute(i.text, vars);
            p.font = QFont(i.fontName);
            // Converts 96-per-inch pixels to points (72/96): 12 px becomes 9 pt.
            p.font.setPointSizeF(i.fontHeight * 0.75);  // pixels at 96 per inch
            p.font.setBold(i.bold);
            p.alignment = i.alignment | Qt::AlignVCenter;
        }
        page.items << p;
    }
    doc.pages << page;
    return doc;
}

Variables receiptVariables(const ReceiptData &r) {
    // A nonzero received amount selects that amount and the first type text. Otherwise VPar is the
    // refund: received 0 and refund 5000 give "5000".
    const bool received = r.received != 0;
    return {
        {QStringLiteral("VMarkazName"), r.clinic},
        {QStringLiteral("Vradif"), QString::number(r.receiptNo)},
        {QStringLiteral("Vdate"), r.date},
        {QStringLiteral("Vtime"), r.time},
        {QStringLiteral("Vname"), r.patient},
        {QStringLiteral("VRid"), r.visit},
        {QStringLiteral("VPar"), QString::number(received ? r.received : r.refund)},
        {QStringLiteral("VParType"), received ? QStringLiteral("دريافتي") : QStringLiteral("برگشتي")},
        {QStringLiteral("VOpr"), r.operatorName},
    };
}

}  // namespace receipt

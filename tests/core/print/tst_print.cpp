#include "core/database/dataset.h"
#include "core/print/document.h"
#include "core/print/rows.h"
#include "examplelayout.h"
#include "testdb.h"
#include "expectedfile.h"
#include "printcheck.h"
#include "testmain.h"

#include <QFile>
#include <QFontMetricsF>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace print;

namespace {
const Stamp kStamp{QStringLiteral("1403/05/07"), QStringLiteral("10:30")};

QList<QStringList> pagesOf(const QString &text) {
    QList<QStringList> pages;
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("--- page "))) pages.append(QStringList());
        else pages.last().append(line);
    }
    return pages;
}

// A small layout with Latin captions whose printed sums a test can read back:
// the column header carries the brought-forward sum, the footer the page and running sums.
Layout sumsLayout(bool footerOnLastPage) {
    Layout l;
    l.paper = Paper::A5;
    l.margins = QMarginsF(10, 10, 10, 10);
    l.pageFooterOnLastPage = footerOnLastPage;
    Band &h = l.band(BandKind::PageHeader, 8);
    h.text(QStringLiteral("header"), 0, 0, 40, 8);
    h.pageNumber(40, 0, 20, 8);
    Band &c = l.band(BandKind::ColumnHeader, 8);
    c.text(QStringLiteral("bf"), 0, 0, 20, 8);
    c.sum(QStringLiteral("amount"), Scope::BroughtForward, 20, 0, 30, 8);
    Band &d = l.band(BandKind::Detail, 30);
    d.text(QStringLiteral("row"), 0, 0, 20, 8);
    d.rowNumber(20, 0, 20, 8);
    d.field(QStringLiteral("amount"), 40, 0, 30, 8);
    Band &f = l.band(BandKind::PageFooter, 8);
    f.text(QStringLiteral("run"), 0, 0, 20, 8);
    f.sum(QStringLiteral("amount"), Scope::Running, 20, 0, 30, 8);
    f.text(QStringLiteral("page"), 50, 0, 20, 8);
    f.sum(QStringLiteral("amount"), Scope::Page, 70, 0, 30, 8);
    Band &s = l.band(BandKind::Summary, 8);
    s.text(QStringLiteral("total"), 0, 0, 20, 8);
    s.sum(QStringLiteral("amount"), Scope::Running, 20, 0, 30, 8);
    s.count(Scope::Running, 50, 0, 20, 8);
    return l;
}

MapRows amounts(int n) {
    MapRows rows;
    for (int i = 1; i <= n; ++i) rows.append({{QStringLiteral("amount"), i * 10}});
    return rows;
}

const Placed *findText(const Page &page, const QString &text) {
    for (const Placed &p : page.items)
        if (p.kind == Placed::Kind::Text && p.text == text) return &p;
    return nullptr;
}
}  // namespace

class TestPrint : public QObject {
    Q_OBJECT
private slots:
    // Cells side by side whose texts fill them to their touching edges (an amount on
    // its cell's left, its caption on the right of the cell beside it; a long number
    // beside a wrapping name), and a framed heading of two lines among framed headings
    // of one: the texts stay a millimetre apart and inside their cells, and the row of
    // frames grows evenly around the taller heading.
    void textsKeepApart_data() {
        QTest::addColumn<QString>("inner");  // the right-hand cell's text, drawn on its left
        QTest::addColumn<QString>("outer");  // the left-hand cell's text, drawn on its right
        QTest::newRow("amount beside its caption") << "1500000" << "جمع كل   :";
        QTest::newRow("number beside a number") << "0012345678-1234-01-02" << "1500000";
        QTest::newRow("amount beside a name") << "1050000" << "عبدالرحمن محمدحسيني نژاد";
    }
    void textsKeepApart() {
        QFETCH(QString, inner);
        QFETCH(QString, outer);
        Layout l;
        Band &head = l.band(BandKind::ColumnHeader, 6);
        head.text(QStringLiteral("تاريخ نسخه"), 0, 0, 16, 6).center().bold().frame();
        head.text(QStringLiteral(" پزشك معالج"), 16, 0, 14, 6).center().bold().frame();
        head.text(QStringLiteral("صفحه"), 30, 0, 10, 6).center().bold().frame();
        // Each cell 1.2 mm wider than its text in the layout's font.
        QImage device(1, 1, QImage::Format_Mono);
        device.setDotsPerMeterX(int(1200 / 0.0254 + 0.5));
        device.setDotsPerMeterY(int(1200 / 0.0254 + 0.5));
        QFont f(l.fontFamily);
        f.setPointSizeF(l.fontSize);
        const QFontMetricsF fm(f, &device);
        const double wi = fm.horizontalAdvance(inner) / (1200 / 25.4) + 1.2;
        const double wo = fm.horizontalAdvance(outer) / (1200 / 25.4) + 1.2;
        Band &detail = l.band(BandKind::Detail, 6);
        detail.field(QStringLiteral("inner"), 0, 0, wi, 6).left();
        detail.field(QStringLiteral("outer"), wi, 0, wo, 6);
        const Document doc =
            paginate(l, MapRows(QList<QVariantMap>{QVariantMap{{"inner", inner}, {"outer", outer}}}), kStamp);
        QCOMPARE(printcheck::crowded(doc), QString());
    }

    // A word no blank breaks (an amount of twelve digits, an insurance number, a long
    // name) wider than its ruled cell: printed whole, in a smaller font, within its
    // rules and apart from the text beside it, as drawn.
    void wordWiderThanItsCell_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");  // of its cell, mm
        QTest::newRow("amount of 12 digits") << "999999999999" << 16.0;
        QTest::newRow("insurance number") << "9876543210-1234-01-02" << 20.0;
        QTest::newRow("name") << "عبدالرحمن محمدحسيني" << 9.0;
    }
    void wordWiderThanItsCell() {
        QFETCH(QString, text);
        QFETCH(double, width);
        Layout l;
        Band &detail = l.band(BandKind::Detail, 6);
        detail.field(QStringLiteral("t"), 0, 0, width, 6).frame();
        detail.field(QStringLiteral("u"), width, 0, 20, 6).left().frame();
        const Document doc = paginate(
            l, MapRows(QList<QVariantMap>{QVariantMap{{"t", text}, {"u", QStringLiteral("480000")}}}), kStamp);
        QCOMPARE(printcheck::crowded(doc), QString());
        QCOMPARE(toText(doc), QStringLiteral("--- page 1 ---\n") + text + QStringLiteral(" | 480000\n"));
    }

    // The example layout, whole, against its expected text.
    void exampleLayoutText() {
        Layout l = insuranceListLayout();
        l.setLabel(QStringLiteral("hospital"), QStringLiteral("درمانگاه دندانپزشكي نمونه"));
        l.setLabel(QStringLiteral("titr"), QStringLiteral("ليست بيمه از تاريخ: 1403/05/01 لغايت : 1403/05/31"));
        const Document doc = paginate(l, MapRows(exampleRows(30)), kStamp);
        QCOMPARE(doc.pageCount(), 2);
        compareWithFile(toText(doc), QStringLiteral("expected_insurance_list.txt"));
    }

    void headersOnEveryPage_data() {
        QTest::addColumn<bool>("onFirstPage");
        QTest::newRow("page header on page 1") << true;
        QTest::newRow("page header from page 2") << false;
    }
    void headersOnEveryPage() {
        QFETCH(bool, onFirstPage);
        Layout l = insuranceListLayout();
        l.pageHeaderOnFirstPage = onFirstPage;
        const auto pages = pagesOf(toText(paginate(l, MapRows(exampleRows(80)), kStamp)));
        QVERIFY(pages.size() >= 3);
        const QString columnHeads = QStringLiteral("رديف | نام | نام خانوادگي | تاريخ نسخه | شماره بيمه | مبلغ | سهم بيمه");
        for (int p = 0; p < pages.size(); ++p) {
            QCOMPARE(pages[p].count(columnHeads), 1);
            QCOMPARE(pages[p].count(QStringLiteral("بسمه تعالي")), p == 0 && !onFirstPage ? 0 : 1);
            if (p > 0 || onFirstPage) {
                // The page header comes first, the column heads right below it.
                QCOMPARE(pages[p].first(), QStringLiteral("بسمه تعالي"));
                QCOMPARE(pages[p].indexOf(columnHeads), 4);
            } else {
                QCOMPARE(pages[p].first(), columnHeads);
            }
            const QString headerLine = QStringLiteral("بيمه : | -- | تاريخ : | 1403/05/07 | صفحه : | %1").arg(p + 1);
            QCOMPARE(pages[p].contains(headerLine), p > 0 || onFirstPage);
        }
    }

    // Sums per page, running sums, brought-forward values and the footer left off
    // the last page, checked against the rows each page shows.
    void runningSums_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("footerOnLastPage");
        QTest::newRow("several pages, no footer on the last") << 13 << false;
        QTest::newRow("several pages, footer on the last") << 13 << true;
        QTest::newRow("rows filling the pages exactly") << 8 << false;
        QTest::newRow("one page") << 2 << false;
        QTest::newRow("no rows") << 0 << true;
    }
    void runningSums() {
        QFETCH(int, rows);
        QFETCH(bool, footerOnLastPage);
        const Document doc = paginate(sumsLayout(footerOnLastPage), amounts(rows), kStamp);
        const auto pages = pagesOf(toText(doc));
        QCOMPARE(pages.size(), doc.pageCount());
        QVERIFY(pages.size() > 1 || rows < 5);
        static const QRegularExpression rowLine(QStringLiteral("^row \\| (\\d+) \\| (\\d+)$"));
        int running = 0, printed = 0;
        for (int p = 0; p < pages.size(); ++p) {
            const QStringList &lines = pages[p];
            const bool last = p == pages.size() - 1;
            QCOMPARE(lines.value(0), QStringLiteral("header | %1").arg(p + 1));
            QCOMPARE(lines.value(1), QStringLiteral("bf | %1").arg(running));
            int pageSum = 0;
            for (const QString &line : lines) {
                const auto m = rowLine.match(line);
                if (!m.hasMatch()) continue;
                QCOMPARE(m.captured(1).toInt(), ++printed);
                QCOMPARE(m.captured(2).toInt(), printed * 10);
                pageSum += printed * 10;
            }
            running += pageSum;
            const QString footer = QStringLiteral("run | %1 | page | %2").arg(running).arg(pageSum);
            QCOMPARE(lines.contains(footer), !last || footerOnLastPage);
            if (!last || footerOnLastPage) QCOMPARE(lines.last(), footer);
            if (last) QVERIFY(lines.contains(QStringLiteral("total | %1 | %2").arg(running).arg(rows)));
        }
        QCOMPARE(printed, rows);
    }

    // A label keeps its design text until set, keeps the set text between prints,
    // and returns to the design text when the labels are reset.
    void labelKeepsItsText() {
        Layout l;
        Band &t = l.band(BandKind::Title, 8);
        t.label(QStringLiteral("titr"), 0, 0, 60, 8, QStringLiteral("گزارش"));
        t.label(QStringLiteral("doctor"), 60, 0, 60, 8, unsetText);
        const MapRows none;
        QCOMPARE(toText(paginate(l, none, kStamp)), QStringLiteral("--- page 1 ---\nگزارش | --\n"));
        l.setLabel(QStringLiteral("doctor"), QStringLiteral("دكتر احمدي"));
        QCOMPARE(toText(paginate(l, none, kStamp)), QStringLiteral("--- page 1 ---\nگزارش | دكتر احمدي\n"));
        QCOMPARE(toText(paginate(l, none, kStamp)), QStringLiteral("--- page 1 ---\nگزارش | دكتر احمدي\n"));
        QCOMPARE(l.label(QStringLiteral("titr")), QStringLiteral("گزارش"));
        l.resetLabels();
        QCOMPARE(l.label(QStringLiteral("doctor")), unsetText);
    }

    // A field bound at run time to a column, to nothing, and back.
    void fieldBoundToNothing() {
        Layout l;
        Band &d = l.band(BandKind::Detail, 6);
        d.field(QStringLiteral("s_name"), 0, 0, 50, 6);
        d.field(QStringLiteral("amount"), 50, 0, 30, 6, QStringLiteral("sahmp"));
        const MapRows rows({{{QStringLiteral("s_name"), QStringLiteral("جرمگيري")}, {QStringLiteral("sahmp"), 25000}},
                            {{QStringLiteral("s_name"), QStringLiteral("كشيدن")}, {QStringLiteral("SAHMP"), 4000}}});
        QCOMPARE(toText(paginate(l, rows, kStamp)), QStringLiteral("--- page 1 ---\nجرمگيري | 25000\nكشيدن | 4000\n"));
        l.bindField(QStringLiteral("amount"), QString());
        QCOMPARE(toText(paginate(l, rows, kStamp)), QStringLiteral("--- page 1 ---\nجرمگيري | \nكشيدن | \n"));
        l.bindField(QStringLiteral("amount"), QStringLiteral("sahmp"));
        QCOMPARE(toText(paginate(l, rows, kStamp)), QStringLiteral("--- page 1 ---\nجرمگيري | 25000\nكشيدن | 4000\n"));
    }

    // x is measured from the right edge; the text lists items right to left.
    void rightToLeftOrder() {
        Layout l;
        Band &t = l.band(BandKind::Title, 10);
        t.text(QStringLiteral("سوم"), 100, 0, 30, 6);
        t.text(QStringLiteral("اول"), 0, 0, 30, 6);
        t.text(QStringLiteral("دوم"), 40, 0, 30, 6);
        t.text(QStringLiteral("زير"), 0, 6, 30, 4);
        const Document doc = paginate(l, MapRows(), kStamp);
        QCOMPARE(toText(doc), QStringLiteral("--- page 1 ---\nاول | دوم | سوم\nزير\n"));
        const Placed *first = findText(doc.pages[0], QStringLiteral("اول"));
        QVERIFY(first);
        QCOMPARE(first->rect, QRectF(210 - 10 - 30, 10, 30, 6));  // A4: right margin 10 mm
    }

    void paper_data() {
        QTest::addColumn<int>("paper");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("A4 portrait") << int(Paper::A4) << int(QPageLayout::Portrait) << QSizeF(210, 297);
        QTest::newRow("A4 landscape") << int(Paper::A4) << int(QPageLayout::Landscape) << QSizeF(297, 210);
        QTest::newRow("A5 portrait") << int(Paper::A5) << int(QPageLayout::Portrait) << QSizeF(148, 210);
        QTest::newRow("A5 landscape") << int(Paper::A5) << int(QPageLayout::Landscape) << QSizeF(210, 148);
    }
    // Each paper holds as many rows as its height allows, every item inside the page.
    void paper() {
        QFETCH(int, paper);
        QFETCH(int, orientation);
        QFETCH(QSizeF, size);
        Layout l = sumsLayout(false);
        l.paper = Paper(paper);
        l.orientation = QPageLayout::Orientation(orientation);
        QCOMPARE(l.paperSize(), size);
        const Document doc = paginate(l, amounts(40), kStamp);
        QCOMPARE(doc.pageLayout.fullRectPoints().size(), (size * 72 / 25.4).toSize());
        QCOMPARE(doc.pageLayout.orientation(), QPageLayout::Orientation(orientation));
        // Body: paper height less margins, page header, column header and footer; 30 mm rows.
        const int perPage = int((size.height() - 20 - 8 - 8 - 8) / 30);
        QCOMPARE(doc.pageCount(), (40 + perPage - 1) / perPage);
        for (const Page &p : doc.pages)
            for (const Placed &i : p.items) {
                QVERIFY(i.rect.left() >= 10 - 1e-9 && i.rect.right() <= size.width() - 10 + 1e-9);
                QVERIFY(i.rect.top() >= 10 - 1e-9 && i.rect.bottom() <= size.height() - 10 + 1e-9);
            }
    }

    void isolates_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("isolated");
        const QString L(QChar(0x2066)), P(QChar(0x2069));
        QTest::newRow("visit number") << "000123-01" << L + "000123-01" + P;
        QTest::newRow("date") << "1403/05/07" << L + "1403/05/07" + P;
        QTest::newRow("amount") << "25000" << L + "25000" + P;
        QTest::newRow("negative") << "-1500" << L + "-1500" + P;
        QTest::newRow("dates in text") << "از تاريخ: 85/01/02 تا 85/02/01" << "از تاريخ: " + L + "85/01/02" + P + " تا " + L + "85/02/01" + P;
        QTest::newRow("trailing separator stays out") << "صفحه 12:" << "صفحه " + L + "12" + P + ":";
        QTest::newRow("dash between words is no sign") << "الف-12" << "الف-" + L + "12" + P;
        QTest::newRow("no digits") << "هوالشافي" << "هوالشافي";
        QTest::newRow("already isolated") << L + "12" + P << L + "12" + P;
        QTest::newRow("empty") << "" << "";
    }
    void isolates() {
        QFETCH(QString, text);
        QFETCH(QString, isolated);
        QCOMPARE(isolateNumbers(text), isolated);
    }

    void displayedValues_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("null") << QVariant() << "";
        QTest::newRow("whole double") << QVariant(2500000.0) << "2500000";
        QTest::newRow("fraction") << QVariant(210.7) << "210.7";
        QTest::newRow("integer") << QVariant(qlonglong(123456789012)) << "123456789012";
        QTest::newRow("text") << QVariant(QStringLiteral("0012")) << "0012";
    }
    void displayedValues() {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(displayText(value), text);
    }

    // Numbers reach the page model isolated; the text rendering shows them plain.
    void numbersIsolatedOnThePage() {
        Layout l = insuranceListLayout();
        const Document doc = paginate(l, MapRows(exampleRows(1)), kStamp);
        const QString L(QChar(0x2066)), P(QChar(0x2069));
        QVERIFY(findText(doc.pages[0], L + "000123-01" + P));
        QVERIFY(findText(doc.pages[0], L + "1403/05/07" + P));
        QVERIFY(toText(doc).contains(QStringLiteral("000123-01 | 1000 | 700")));
    }

    // A long text wraps in its cell at blanks, every line within the cell's width;
    // the band grows and the next row moves down.
    void longTextWraps() {
        Layout l;
        Band &d = l.band(BandKind::Detail, 6);
        d.field(QStringLiteral("n"), 0, 0, 10, 6);
        d.field(QStringLiteral("t"), 10, 0, 40, 6).wrap();
        const QString longText = QStringLiteral("سرويس دندانپزشكي ترميم 1250 ").repeated(8).trimmed();
        const MapRows rows({{{QStringLiteral("n"), 1}, {QStringLiteral("t"), longText}},
                            {{QStringLiteral("n"), 2}, {QStringLiteral("t"), QStringLiteral("كوتاه")}}});
        const Document doc = paginate(l, rows, kStamp);
        const Page &p = doc.pages[0];
        const Placed *wrapped = nullptr;
        for (const Placed &i : p.items)
            if (i.text.contains(QStringLiteral("سرويس"))) wrapped = &i;
        QVERIFY(wrapped);
        QVERIFY(wrapped->wraps);
        QCOMPARE(QString(wrapped->text).replace(QLatin1Char('\n'), QLatin1Char(' ')), isolateNumbers(longText));
        const QStringList lines = wrapped->text.split(QLatin1Char('\n'));
        QVERIFY2(lines.size() >= 3, qPrintable(wrapped->text));
        const QFontMetricsF fm(wrapped->font);  // at the screen's resolution
        const double cellPx = 40 / 25.4 * fm.fontDpi();
        for (const QString &line : lines) {
            QVERIFY2(fm.horizontalAdvance(line) <= cellPx * 1.02, qPrintable(line));
            // No line could have taken the next line's first word as well.
        }
        for (int k = 0; k + 1 < lines.size(); ++k)
            QVERIFY(fm.horizontalAdvance(lines[k] + QLatin1Char(' ') + lines[k + 1].section(QLatin1Char(' '), 0, 0)) > cellPx * 0.98);
        QCOMPARE(wrapped->rect.width(), 40.0);
        QVERIFY(wrapped->rect.height() >= lines.size() * 4.0);  // 9 point lines are over 4 mm apart
        const Placed *second = findText(p, QStringLiteral("كوتاه"));
        QVERIFY(second);
        QCOMPARE(second->rect.top(), wrapped->rect.bottom());
        QCOMPARE(second->rect.height(), 6.0);  // a short text keeps the design height
        // The text rendering shows the wrapped text on one line.
        QVERIFY(toText(doc).contains(QStringLiteral("1 | ") + longText + QLatin1Char('\n')));
    }

    // Texts that grow past their cells one under another in a band, as a record
    // card's findings do (a radiograph's name of three lines, an emergency's of two
    // below it, a framed tooth grid below both): each is pushed below the one above
    // as grown, so none runs onto the rules or texts under it.
    void grownTextsOneUnderAnother_data() {
        QTest::addColumn<int>("upperWords");
        QTest::addColumn<int>("lowerWords");
        QTest::newRow("both grow") << 9 << 5;
        QTest::newRow("only the upper grows") << 9 << 1;
        QTest::newRow("only the lower grows") << 1 << 5;
    }
    void grownTextsOneUnderAnother() {
        QFETCH(int, upperWords);
        QFETCH(int, lowerWords);
        Layout l;
        Band &t = l.band(BandKind::Title, 60);
        t.label(QStringLiteral("upper"), 0, 0, 38, 6);
        t.label(QStringLiteral("lower"), 0, 16, 60, 6);
        t.text(QStringLiteral("كنار"), 70, 16, 20, 6);
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 2; ++col) t.text(QStringLiteral("خانه"), col * 25, 26 + row * 6, 25, 6).frame();
        const QString name = QStringLiteral("عبدالرحمن محمدحسيني نژاد");
        l.setLabel(QStringLiteral("upper"), QStringList(upperWords, name).join(QLatin1Char(' ')));
        l.setLabel(QStringLiteral("lower"), QStringList(lowerWords, name).join(QLatin1Char(' ')));
        l.band(BandKind::Detail, 6).field(QStringLiteral("amount"), 0, 0, 30, 6);
        const Document doc = paginate(l, amounts(1), kStamp);
        const QString fault = printcheck::overlapsOrOverruns(doc, 0);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(printcheck::crowded(doc), QString());
    }

    // A band taller than the room left and than a whole page breaks between its
    // lines onto as many pages as it needs; a page footer whose text wraps keeps
    // its room at the bottom of every page. Nothing lies over anything and nothing
    // runs past the bottom margin; every sentence prints once, in order.
    void tallBandBreaksAcrossPages_data() {
        QTest::addColumn<int>("sentences");
        QTest::addColumn<int>("footerWords");
        QTest::newRow("one page") << 20 << 1;
        QTest::newRow("several pages") << 250 << 1;
        QTest::newRow("several pages, long footer") << 250 << 60;
    }
    void tallBandBreaksAcrossPages() {
        QFETCH(int, sentences);
        QFETCH(int, footerWords);
        Layout l;
        l.paper = Paper::A5;
        Band &h = l.band(BandKind::PageHeader, 8);
        h.text(QStringLiteral("header"), 0, 0, 40, 8);
        h.pageNumber(40, 0, 20, 8);
        l.band(BandKind::ColumnHeader, 6).text(QStringLiteral("columns"), 0, 0, 60, 6);
        Band &d = l.band(BandKind::Detail, 8);
        d.rowNumber(0, 0, 10, 8);
        d.field(QStringLiteral("t"), 10, 0, 100, 8).wrap();
        l.band(BandKind::Summary, 10).text(QStringLiteral("end"), 0, 2, 40, 8);
        l.band(BandKind::PageFooter, 8).label(QStringLiteral("foot"), 0, 0, 120, 8).wrap();
        l.setLabel(QStringLiteral("foot"), QStringList(footerWords, QStringLiteral("پيوست")).join(QLatin1Char(' ')));
        QStringList body;
        for (int k = 1; k <= sentences; ++k) body << QStringLiteral("جمله شماره %1 از متن بلند.").arg(k);
        const MapRows rows({{{QStringLiteral("t"), QStringLiteral("اول")}},
                            {{QStringLiteral("t"), body.join(QLatin1Char(' '))}},
                            {{QStringLiteral("t"), QStringLiteral("آخر")}}});
        const Document doc = paginate(l, rows, kStamp);

        const QString fault = printcheck::overlapsOrOverruns(doc, l.margins.bottom());
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(printcheck::textsHolding(doc, QStringLiteral("جمله")), body.join(QLatin1Char(' ')));
        QCOMPARE(doc.pageCount() > 1, sentences > 100);
        // The footer, whole, and the header on every page.
        QCOMPARE(printcheck::textsHolding(doc, QStringLiteral("پيوست")).count(QStringLiteral("پيوست")),
                 footerWords * doc.pageCount());
        for (const Page &p : doc.pages) QVERIFY(findText(p, QStringLiteral("header")));
        // The rows around the long one and the summary keep their order.
        const QString text = toText(doc);
        QVERIFY(text.indexOf(QStringLiteral("اول")) < text.indexOf(QStringLiteral("جمله شماره 1 ")));
        QVERIFY(text.indexOf(QStringLiteral("آخر")) > text.indexOf(QStringLiteral("جمله شماره %1 ").arg(sentences)));
        QVERIFY(text.indexOf(QStringLiteral("end")) > text.indexOf(QStringLiteral("آخر")));
        QVERIFY(findText(doc.pages.last(), QStringLiteral("end")));
    }

    // The title prints once, above the page header of page 1; a two-by-two grid
    // prints its four cells (1 upper left ... 4 lower right) framed; pictures and
    // lines are placed but have no text; the print time shows.
    void titleGridPictureAndLines() {
        Layout l;
        l.paper = Paper::A5;
        Band &title = l.band(BandKind::Title, 30);
        title.text(QStringLiteral("هوالشافي"), 0, 0, 128, 6).center();
        title.text(QStringLiteral("P.A"), 0, 8, 20, 6);
        title.grid({column(QStringLiteral("RADIO1")), column(QStringLiteral("RADIO2")), column(QStringLiteral("RADIO3")),
                    column(QStringLiteral("RADIO4"))},
                   20, 8, 40, 12);
        title.text(QStringLiteral("ساعت :"), 70, 8, 15, 6);
        title.printTime(85, 8, 15, 6);
        QImage check(8, 8, QImage::Format_RGB32);
        check.fill(Qt::black);
        title.picture(check, 100, 8, 5, 5);
        title.hline(0, 28, 128);
        l.band(BandKind::PageHeader, 6).text(QStringLiteral("سربرگ"), 0, 0, 40, 6);
        l.band(BandKind::Detail, 100).field(QStringLiteral("n"), 0, 0, 20, 6);
        const MapRows rows({{{QStringLiteral("RADIO1"), QStringLiteral("1 2")}, {QStringLiteral("RADIO2"), 3},
                             {QStringLiteral("RADIO3"), QString()}, {QStringLiteral("RADIO4"), QStringLiteral("8")},
                             {QStringLiteral("n"), 1}},
                            {{QStringLiteral("n"), 2}}});
        const Document doc = paginate(l, rows, kStamp);
        QCOMPARE(toText(doc), QStringLiteral("--- page 1 ---\n"
                                             "هوالشافي\n"
                                             "P.A | 3 | 1 2 | ساعت : | 10:30\n"
                                             "8 | \n"
                                             "سربرگ\n"
                                             "1\n"
                                             "--- page 2 ---\n"
                                             "سربرگ\n"
                                             "2\n"));
        const Page &p = doc.pages[0];
        const Placed *upperLeft = findText(p, isolateNumbers(QStringLiteral("1 2")));
        const Placed *lowerRight = findText(p, isolateNumbers(QStringLiteral("8")));
        QVERIFY(upperLeft && lowerRight);
        QVERIFY(upperLeft->framed && lowerRight->framed);
        QCOMPARE(upperLeft->rect, QRectF(148 - 10 - 60, 18, 20, 6));
        QCOMPARE(lowerRight->rect, QRectF(148 - 10 - 40, 24, 20, 6));
        int pictures = 0, lines = 0;
        for (const Placed &i : p.items) {
            pictures += i.kind == Placed::Kind::Picture;
            lines += i.kind == Placed::Kind::Line;
        }
        QCOMPARE(pictures, 1);
        QCOMPARE(lines, 1);
    }

    // Groups: a header per group with its number, a footer with the group's count
    // and sum whose visibility depends on the group's rows.
    void groups() {
        Layout l;
        l.groupKey = column(QStringLiteral("rid"));
        Band &gh = l.band(BandKind::GroupHeader, 6);
        gh.groupNumber(0, 0, 10, 6);
        gh.field(QStringLiteral("name"), 10, 0, 40, 6);
        Band &d = l.band(BandKind::Detail, 6);
        d.field(QStringLiteral("service"), 10, 0, 40, 6);
        d.computed([](const Context &c) { return c.value(QStringLiteral("tarefeh")).toInt() * std::min(c.value(QStringLiteral("snum")).toInt(), 3); },
                   50, 0, 20, 6);
        l.defineSum(QStringLiteral("amount"), [](const Context &c) {
            return c.value(QStringLiteral("tarefeh")).toInt() * std::min(c.value(QStringLiteral("snum")).toInt(), 3);
        });
        Band &gf = l.band(BandKind::GroupFooter);
        gf.heightFor = [](const Context &c) { return c.groupRows() > 1 ? 6.0 : 0.0; };
        gf.text(QStringLiteral("مجموع:"), 10, 0, 20, 6);
        gf.count(Scope::Group, 30, 0, 10, 6);
        gf.sum(QStringLiteral("amount"), Scope::Group, 50, 0, 20, 6);
        Band &s = l.band(BandKind::Summary, 6);
        s.sum(QStringLiteral("amount"), Scope::Running, 50, 0, 20, 6);
        s.computed([](const Context &c) { return c.sum(QStringLiteral("amount"), Scope::Running) * 70 / 100; }, 70, 0, 20, 6);

        auto row = [](int rid, const char *name, const char *service, int tarefeh, int snum) {
            return QVariantMap{{QStringLiteral("rid"), rid}, {QStringLiteral("name"), QString::fromUtf8(name)},
                               {QStringLiteral("service"), QString::fromUtf8(service)},
                               {QStringLiteral("tarefeh"), tarefeh}, {QStringLiteral("snum"), snum}};
        };
        const MapRows rows({row(7, "مريم", "ترميم", 100, 5), row(8, "رضا", "جرمگيري", 50, 1),
                            row(8, "رضا", "كشيدن", 30, 2), row(9, "سارا", "عصب كشي", 201, 1)});
        QCOMPARE(toText(paginate(l, rows, kStamp)),
                 QStringLiteral("--- page 1 ---\n"
                                "1 | مريم\n"
                                "ترميم | 300\n"
                                "2 | رضا\n"
                                "جرمگيري | 50\n"
                                "كشيدن | 60\n"
                                "مجموع: | 2 | 110\n"
                                "3 | سارا\n"
                                "عصب كشي | 201\n"
                                "611 | 427.7\n"));
    }

    // A data set prints as the same rows held in maps do.
    void dataSetRows() {
        TestDatabase tdb;
        QSqlDatabase con = tdb.connect(QStringLiteral("print"));
        db::exec(con, QStringLiteral("CREATE TABLE pr (rowno INTEGER, name VARCHAR(40), family VARCHAR(40), "
                                     "date_noskheh VARCHAR(10), ins_no VARCHAR(20), amount BIGINT, sahmins BIGINT, services VARCHAR(2000))"));
        const QList<QVariantMap> maps = exampleRows(25);
        int n = 0;
        for (QVariantMap m : maps) {
            m.insert(QStringLiteral("rowno"), ++n);
            db::exec(con, QStringLiteral("INSERT INTO pr VALUES (:rowno, :name, :family, :date_noskheh, :ins_no, :amount, :sahmins, :services)"), m);
        }
        DataSet set;
        set.setDatabase(con);
        set.open(QStringLiteral("SELECT name, family, date_noskheh, ins_no, amount, sahmins AS SAHMINS, services FROM pr ORDER BY rowno"));
        set.setRecNo(3);
        const Layout l = insuranceListLayout();
        const Document fromSet = paginate(l, DataSetRows(set), kStamp);
        QCOMPARE(toText(fromSet), toText(paginate(l, MapRows(maps), kStamp)));
        QCOMPARE(set.recNo(), 3);
    }

    // The PDF holds the page's words, readable by a PDF reader.
    void pdf() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) QSKIP("pdftotext is not installed");
        Layout l = insuranceListLayout();
        l.setLabel(QStringLiteral("hospital"), QStringLiteral("درمانگاه دندانپزشكي نمونه"));
        const Document doc = paginate(l, MapRows(exampleRows(30)), kStamp);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("list.pdf"));
        QVERIFY(writePdf(doc, file));
        if (qEnvironmentVariableIsSet("CLINIC_KEEP_PDF")) QFile::copy(file, qEnvironmentVariable("CLINIC_KEEP_PDF"));
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
        QCOMPARE(text.count(QChar(0x0C)), 2);  // one form feed after each page
        for (const char *word : {"درمانگاه", "دندانپزشكي", "بيمه", "رديف", "خانوادگي", "جرمگيري", "000123-01", "000123-30",
                                 "1403/05/07", "465000", "325500"}) {
            const QString w = QString::fromUtf8(word).normalized(QString::NormalizationForm_KC);
            QVERIFY2(text.contains(w), qPrintable(QStringLiteral("%1 not in:\n%2").arg(w, text.left(3000))));
        }
    }

    void pdfToUnwritableFile() {
        const Document doc = paginate(sumsLayout(false), amounts(1), kStamp);
        QVERIFY(!writePdf(doc, QStringLiteral("/nonexistent-folder/x.pdf")));
    }

    // The work of a long list grows with its rows: each row is read as often in a list
    // of 10,000 rows as in one of 1,000, and the pages grow in step (its time is
    // measured by bench/run).
    void tenThousandRows() {
        // The rows, counting every value the printout reads.
        class CountedRows : public print::RowSource {
        public:
            explicit CountedRows(int n) : m_rows(exampleRows(n)) {}
            int count() const override { return m_rows.count(); }
            QVariant value(int row, const QString &column) const override {
                ++reads;
                return m_rows.value(row, column);
            }
            mutable qint64 reads = 0;

        private:
            MapRows m_rows;
        };
        const Layout l = insuranceListLayout();
        CountedRows thousand(1000), tenThousand(10000);
        const Document small = paginate(l, thousand, kStamp);
        const Document large = paginate(l, tenThousand, kStamp);
        QVERIFY(large.pageCount() > 400);
        QVERIFY2(large.pageCount() <= 10 * small.pageCount() + 1,
                 qPrintable(QStringLiteral("%1 and %2 pages").arg(small.pageCount()).arg(large.pageCount())));
        QVERIFY(thousand.reads >= 1000);
        QVERIFY2(tenThousand.reads <= 10 * thousand.reads + 100,
                 qPrintable(QStringLiteral("%1 and %2 values read").arg(thousand.reads).arg(tenThousand.reads)));
    }
};

CLINIC_TEST_MAIN(TestPrint)
#include "tst_print.moc"

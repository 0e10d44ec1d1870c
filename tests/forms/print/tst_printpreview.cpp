/*
 * Tests the print preview dialog and the printing:: entry points by reading back what they
 * produce. Helpers build documents: a paginated example insurance list, or a single landscape page
 * of right-to-left text placed by hand. They also call the poppler tools pdfinfo, pdftotext and
 * pdftoppm to read the PDFs the code writes, and the tests that need these tools skip when they
 * are absent. No dialog really runs: each test installs a modal::setHandler callback that receives
 * the dialog, drives it and returns its result. Two image helpers compare a grabbed preview with
 * the rasterised PDF by finding the white paper and measuring ink that has no counterpart nearby.
 */
#include "../../core/print/examplelayout.h"
#include "core/print/rows.h"
#include "forms/print/printpreview.h"
#include "forms/shell/modal.h"
#include "formtest.h"
#include "testmain.h"

#include <QAction>
#include <QGraphicsView>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
// Builds a document from the example insurance list layout with the given number of rows. zoom is
// a percentage stored on the layout, so the default 110 must reach the preview as a zoom factor of
// 1.1 (previewShowsEveryPage checks this). The hospital label and the date and time pair are
// fixed, so every run paginates the same rows the same way.
print::Document exampleDocument(int rows, int zoom = 110) {
    print::Layout l = insuranceListLayout();
    l.zoom = zoom;
    l.setLabel(QStringLiteral("hospital"), QStringLiteral("درمانگاه دندانپزشكي نمونه"));
    return print::paginate(l, print::MapRows(exampleRows(rows)), {QStringLiteral("1403/05/07"), QStringLiteral("10:30")});
}

// Runs an external program, waits up to 30 seconds, and returns whatever it wrote to standard
// output, decoded as UTF-8. On a timeout the partial output is returned. A program that fails to
// start gives an empty string, which the callers' checks then fail to match.
QString run(const QString &program, const QStringList &args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The page count of a PDF, as a PDF reader sees it; -1 when it cannot be read.
int pdfPages(const QString &file) {
    // pdfinfo prints a line such as "Pages:          3", and the capture takes the digits, giving
    // 3. No match, because the tool is missing or the file is unreadable, falls to -1, which never
    // equals a real page count.
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(run(QStringLiteral("pdfinfo"), {file}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Searches PATH for pdfinfo only. The tests use its presence as the sign that the poppler
// command-line tools are installed.
bool havePoppler() { return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty(); }

// A landscape page of right-to-left texts with brackets, a colon and numbers.
print::Document bracketsDocument(int zoom) {
    // The page is assembled by hand rather than paginated, so it holds exactly four texts and
    // nothing else.
    print::Document doc;
    doc.title = QStringLiteral("brackets");
    doc.zoom = zoom;
    // A5 landscape with zero margins, so the edges of the page are the edges of the paper in both
    // the preview and the PDF raster.
    doc.pageLayout = QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF());
    QFont font(QStringLiteral("Noto Sans Arabic"));
    font.setPointSize(22);
    print::Page page;
    const QStringList texts{QStringLiteral("(دريافتي):"), QStringLiteral("(1500000)"), QStringLiteral(" نظام پزشكي"),
                            QStringLiteral("جمع (ريال): 1050000")};
    for (int i = 0; i < texts.size(); ++i) {
        print::Placed t;
        // Each row sits 30 units below the one before (y = 15, 45, 75, 105), and each is 170 wide
        // and 20 tall.
        t.rect = QRectF(20, 15 + 30 * i, 170, 20);
        // The texts mix right-to-left words with digits, parentheses and a colon: the mix whose
        // visual order can differ between the screen and the PDF renderer. The numbers pass
        // through print::isolateNumbers before they are placed.
        t.text = print::isolateNumbers(texts[i]);
        t.font = font;
        // The alignment alternates with i (right, left, right, left), so mixed-direction text is
        // checked under both alignments.
        t.alignment = (i % 2 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
        page.items << t;
    }
    doc.pages << page;
    return doc;
}

// The bounding box of the pure white pixels: the paper in a preview's picture.
QRect paperOf(const QImage &image) {
    // Grows r by a one-pixel rect for every pixel whose RGB is exactly white, with alpha masked
    // off. Off-white pixels, such as a grey view background or antialiased edges, are left out. An
    // image with no white pixel gives a null QRect. The scan calls pixel() width × height times.
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) r |= QRect(x, y, 1, 1);
    return r;
}

// The share of ink (dark pixels) of each image that has no ink of the other within
// two pixels: 0 for the same drawing, large for a drawing with its parts moved.
double inkMismatch(const QImage &a, const QImage &b) {
    // Both images are converted to 8-bit greyscale so that one threshold serves any input format.
    // The images must be the same size for coordinates to line up, which is why the caller scales
    // one to the other first.
    const QImage ga = a.convertToFormat(QImage::Format_Grayscale8), gb = b.convertToFormat(QImage::Format_Grayscale8);
    // A pixel counts as ink when its grey value is below 140, that is, darker than a mid grey.
    auto ink = [](const QImage &g, int x, int y) { return qGray(g.pixel(x, y)) < 140; };
    // Looks at the 5×5 window centred on (x, y), clipped at the image border, for any ink of the
    // other image.
    auto near = [&](const QImage &g, int x, int y) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int px = x + dx, py = y + dy;
                if (px >= 0 && py >= 0 && px < g.width() && py < g.height() && ink(g, px, py)) return true;
            }
        return false;
    };
    int total = 0, missed = 0;
    // The scan runs in both directions, a against b and then b against a, so ink present in only
    // one picture is counted whichever side it is on. Example: 1000 ink pixels in total across
    // both passes, 30 of them with no ink of the other image within two pixels, gives 0.03.
    for (const auto &[from, to] : {std::pair{&ga, &gb}, std::pair{&gb, &ga}})
        for (int y = 0; y < from->height(); ++y)
            for (int x = 0; x < from->width(); ++x)
                if (ink(*from, x, y)) {
                    ++total;
                    if (!near(*to, x, y)) ++missed;
                }
    // When neither image has any ink the result is 1.0, so two blank pictures fail the "< 0.05"
    // check instead of passing as a perfect match.
    return total ? double(missed) / total : 1.0;
}
}  // namespace

// Each test replaces the modal seam with a lambda that drives the dialog it is handed, so preview,
// print dialog and message boxes open without blocking and without a user.
class TestPrintPreview : public FormTest {
    Q_OBJECT
private slots:
    // Runs after every test function. An empty handler drops the lambda that captured the finished
    // test's locals by reference, so a later dialog cannot reach freed stack data.
    void cleanup() { modal::setHandler({}); }

    // Zero rows checks that an empty list still paginates to at least one page; 5 and 60 rows give
    // a single page and several pages.
    void previewShowsEveryPage_data() {
        QTest::addColumn<int>("rows");
        QTest::newRow("no rows") << 0;
        QTest::newRow("one page") << 5;
        QTest::newRow("three pages") << 60;
    }
    // The preview opens through the modal seam with all of the document's pages,
    // at the layout's zoom, and pages through them.
    void previewShowsEveryPage() {
        QFETCH(int, rows);
        const print::Document doc = exampleDocument(rows);
        QVERIFY(doc.pageCount() >= 1);
        int shown = 0, pageCount = -1, lastPage = -1;
        qreal zoom = 0;
        // The handler stands in for exec(). It reads the preview's page count and zoom factor,
        // triggers the action named "actLast", reads the current page, and returns Accepted, which
        // printing::preview must pass back as its own result. Any dialog that is not a
        // PrintPreview is rejected.
        modal::setHandler([&](QDialog &d) {
            ++shown;
            auto *preview = qobject_cast<PrintPreview *>(&d);
            if (!preview) return int(QDialog::Rejected);
            pageCount = preview->pageCount();
            zoom = preview->view()->zoomFactor();
            preview->findChild<QAction *>(QStringLiteral("actLast"))->trigger();
            // currentPage() is one-based here: after "actLast" it must equal the page count, 1 for
            // the empty and five-row documents.
            lastPage = preview->currentPage();
            return int(QDialog::Accepted);
        });
        QCOMPARE(printing::preview(doc), int(QDialog::Accepted));
        QCOMPARE(shown, 1);
        QCOMPARE(pageCount, doc.pageCount());
        QCOMPARE(lastPage, doc.pageCount());
        // 1.1 comes from the default zoom of 110 in exampleDocument divided by 100. QCOMPARE on
        // qreal compares with a fuzzy tolerance, so the division leaves no rounding trouble.
        QCOMPARE(zoom, 1.1);
    }

    void printFromPreview_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("printer chosen") << int(QDialog::Accepted);
        QTest::newRow("print dialog cancelled") << int(QDialog::Rejected);
    }
    // The preview's print button asks for a printer through the seam and prints there.
    void printFromPreview() {
        QFETCH(int, answer);
        // Both rows need pdfinfo. The accepted row reads the page count with it, and the cancelled
        // row would otherwise pass without the tool ever being checked.
        if (!havePoppler()) QSKIP("pdfinfo is not installed");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("from-preview.pdf"));
        const print::Document doc = exampleDocument(40);
        QStringList seen;
        // Records each dialog's objectName in the order shown. The preview's branch triggers the
        // print action while the preview is still being handled, so the print dialog arrives
        // through the same seam, nested inside this call. Before returning the scripted answer,
        // that dialog's printer is switched to PDF output in the temporary directory, so an
        // accepted dialog prints there and a rejected one must leave no file.
        modal::setHandler([&](QDialog &d) {
            seen.append(d.objectName());
            if (auto *ask = qobject_cast<QPrintDialog *>(&d)) {
                ask->printer()->setOutputFormat(QPrinter::PdfFormat);
                ask->printer()->setOutputFileName(file);
                return answer;
            }
            if (auto *preview = qobject_cast<PrintPreview *>(&d)) preview->printAction()->trigger();
            return int(QDialog::Rejected);
        });
        printing::preview(doc);
        // The order proves the print dialog was raised from inside the preview, exactly once.
        QCOMPARE(seen, (QStringList{QStringLiteral("PrintPreview"), QStringLiteral("printDialog")}));
        if (answer == QDialog::Accepted) QCOMPARE(pdfPages(file), doc.pageCount());
        else QVERIFY(!QFile::exists(file));
    }

    // Printing on a PDF-backed printer, offscreen: every page, with its words.
    void printToPdfPrinter() {
        if (!havePoppler()) QSKIP("poppler-utils are not installed");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("printer.pdf"));
        const print::Document doc = exampleDocument(60);
        // A HighResolution printer in PdfFormat with a file name writes a PDF rather than a device
        // job, so the test runs without any installed printer.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        QVERIFY(printing::printTo(doc, printer));
        QCOMPARE(pdfPages(file), doc.pageCount());
        // The extracted text and each expected word are NFKC-normalised before matching. Arabic
        // presentation forms that a PDF text layer may hold then compare equal to the plain
        // letters typed in the test.
        const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")})
                                 .normalized(QString::NormalizationForm_KC);
        for (const QString &word : {QStringLiteral("درمانگاه"), QStringLiteral("رديف"), QStringLiteral("000123-60")})
            QVERIFY2(text.contains(word.normalized(QString::NormalizationForm_KC)), qPrintable(word));
        // The paper is the layout's: A4 portrait.
        QVERIFY(run(QStringLiteral("pdfinfo"), {file}).contains(QStringLiteral("(A4)")));
    }

    // The preview draws a page as the printer does: the page in the preview and the
    // same page of the PDF match, right-to-left brackets and colons included.
    void previewPageMatchesThePdfPage() {
        // The PDF is rasterised at 100 dpi into page.png (-singlefile drops the page-number suffix
        // pdftoppm would add). The preview's own drawing is then grabbed and compared with that
        // raster.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) QSKIP("pdftoppm is not installed");
        const print::Document doc = bracketsDocument(100);
        QTemporaryDir dir;
        QVERIFY(print::writePdf(doc, dir.filePath(QStringLiteral("page.pdf"))));
        run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                         dir.filePath(QStringLiteral("page.pdf")), dir.filePath(QStringLiteral("page"))});
        const QImage pdf(dir.filePath(QStringLiteral("page.png")));
        QVERIFY(!pdf.isNull());

        // The preview is really shown here, not run through the seam, so the widget paints and can
        // be grabbed. fitInView brings the whole page into view, and processEvents lets the view
        // lay out again before the grab.
        PrintPreview preview(doc);
        preview.resize(1000, 800);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        preview.view()->fitInView();
        QCoreApplication::processEvents();
        // The QGraphicsView inside the preview widget is found by type; its viewport holds the
        // painted pages.
        auto *scene = preview.view()->findChild<QGraphicsView *>();
        QVERIFY(scene);
        const QImage shot = scene->viewport()->grab().toImage();
        // The paper is located as the white rectangle in the grab. Requiring more than 300 pixels
        // of width makes sure a real page was drawn, large enough for a meaningful comparison.
        const QRect paper = paperOf(shot);
        QVERIFY2(paper.width() > 300, qPrintable(QString::number(paper.width())));
        const QImage shown = shot.copy(paper);
        // The PDF raster is stretched to the paper's pixel size, ignoring aspect ratio, so both
        // images share coordinates before inkMismatch runs.
        const QImage printed = pdf.scaled(paper.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const double mismatch = inkMismatch(shown, printed);
        // On failure the grab is saved next to page.png and the temporary directory is kept. Its
        // path goes into the failure message so both pictures can be inspected.
        if (mismatch >= 0.05) {
            shown.save(dir.filePath(QStringLiteral("preview.png")));
            dir.setAutoRemove(false);
        }
        // At most 5% of either image's ink may lack ink of the other within two pixels; moved
        // brackets or a reordered colon push the share above that.
        QVERIFY2(mismatch < 0.05, qPrintable(QStringLiteral("%1 of the ink differs; see %2").arg(mismatch).arg(dir.path())));
    }

    // A page wider than the preview opens at its right edge, where a right-to-left
    // page begins.
    void previewOpensAtThePagesRightEdge() {
        // At zoom 300 the A5 landscape page is several times wider than a 900-pixel window, so the
        // view has to scroll and its starting position can be observed.
        PrintPreview preview(bracketsDocument(300));
        preview.resize(900, 700);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QCoreApplication::processEvents();
        auto *view = preview.view()->findChild<QGraphicsView *>();
        QVERIFY(view);
        // pages is the scene rectangle of all page items; seen is the viewport mapped into scene
        // coordinates.
        const QRectF pages = view->scene()->itemsBoundingRect();
        const QRectF seen = view->mapToScene(view->viewport()->rect()).boundingRect();
        // The first check makes sure scrolling is possible at all; if the page fitted, both edges
        // would be visible and the position check would prove nothing.
        QVERIFY2(seen.width() < pages.width() / 2, "the page fits: nothing to scroll");
        // The visible right edge must be within 2 scene units of the page's right edge, while the
        // visible left edge lies strictly inside the page. Together these mean the view opened
        // scrolled to the right end.
        QVERIFY2(seen.right() >= pages.right() - 2 && seen.left() > pages.left(),
                 qPrintable(QStringLiteral("seen %1..%2 of %3..%4").arg(seen.left()).arg(seen.right()).arg(pages.left()).arg(pages.right())));
    }

    // Without a default printer the direct print says so in an error box.
    void printDirectWithoutPrinter() {
        // Skips wherever a default printer exists, so the test never sends a real job. Without
        // one, printDirect must return false and report it in a message box.
        if (!QPrinterInfo::defaultPrinter().isNull()) QSKIP("a default printer is installed here; not printing on it");
        QString message;
        modal::setHandler([&](QDialog &d) {
            // Only a QMessageBox's text is kept; any dialog is answered Accepted.
            if (auto *box = qobject_cast<QMessageBox *>(&d)) message = box->text();
            return int(QDialog::Accepted);
        });
        QVERIFY(!printing::printDirect(exampleDocument(3)));
        QCOMPARE(message, QStringLiteral("چاپگر پيش فرض تعريف نشده است"));
    }
};

// The moc output is included after the test main because TestPrintPreview declares Q_OBJECT inside
// this .cpp file.
CLINIC_TEST_MAIN(TestPrintPreview)
#include "tst_printpreview.moc"

// The receipt template: reading the designer's XML, filling the variables as plain
// text, the default template's printout, missing and malformed files, and saving.
#include "core/print/fishtemplate.h"
#include "expectedfile.h"
#include "testmain.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

using namespace receipt;

namespace {
// The shipped default template, reached from the test data folder. Several tests below read it and
// rely on what it holds: an 80 mm paper width, left and top margins of 5 and 4 mm, and a dotted
// line as its second item.
const QString kDefault = QStringLiteral(TEST_DATA_DIR "/../../../resources/fish.fr3");

// Fixed receipt values that the expected strings below depend on. For example, receipt number 41
// prints for Vradif, visit 12301 for VRid, and the operator's name for VOpr.
ReceiptData sample() {
    return {.clinic = QStringLiteral("كلينيك دندانپزشكي"), .receiptNo = 41, .date = "1403/05/07", .time = "10:30",
            .patient = QStringLiteral("علي رضايي"), .visit = "12301", .received = 1250000, .refund = 0,
            .operatorName = QStringLiteral("مريم كريمي")};
}

// Builds one memo element, placed at the left edge with the given top. The text is HTML-escaped so
// that quotes, ampersands and angle brackets stay inside the Text attribute.
QByteArray memo(const QString &text, double top = 0) {
    return QStringLiteral("<TfrxMemoView Name=\"m\" Left=\"0\" Top=\"%1\" Width=\"70\" Height=\"5\" Text=\"%2\"/>")
        .arg(top)
        .arg(text.toHtmlEscaped())
        .toUtf8();
}
// Wraps items in a report root holding one 80 by 60 mm page, the smallest shape these tests parse.
QByteArray page(const QByteArray &items) {
    return "<TfrxReport><TfrxReportPage PaperWidth=\"80\" PaperHeight=\"60\">" + items + "</TfrxReportPage></TfrxReport>";
}
}  // namespace

class TestFishTemplate : public QObject {
    Q_OBJECT
private slots:
    void defaultTemplatePrintsTheReceipt() {
        const Template t = readTemplate(kDefault);
        QCOMPARE(t.paperWidth, 80.0);
        QCOMPARE(t.leftMargin, 5.0);
        QCOMPARE(t.topMargin, 4.0);
        const print::Document doc = render(t, receiptVariables(sample()));
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(doc.pageLayout.pageSize().size(QPageSize::Millimeter), QSizeF(80, 80));
        // Its preview's window and the printer's queue name it in Persian.
        QCOMPARE(doc.title, QStringLiteral("فيش"));
        compareWithExpectedFile(print::toText(doc), QStringLiteral(TEST_DATA_DIR "/expected_fish.txt"));
    }

    // The line under the clinic's name is dotted in the template and on paper.
    void dottedLinePrintsDotted() {
        const print::Document doc = render(readTemplate(kDefault), receiptVariables(sample()));
        // At 10 pixels per millimetre, the 800 by 800 image covers the 80 mm square page.
        const double pxPerMm = 10;
        QImage image(800, 800, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            print::paintPage(painter, doc.pages[0], pxPerMm);
        }
        // The line lies 9 mm below the top margin of 4 mm, from 5 mm to 75 mm.
        int darkest = 0, runs = 0;
        // Rows 125 to 135 px span 12.5 to 13.5 mm, around the line's 4 + 9 = 13 mm. Columns 60 to
        // 740 px span 6 to 74 mm, inside the line's 5 to 75 mm, so its ends never start or stop a
        // run.
        for (int y = 125; y <= 135; ++y) {
            int dark = 0, r = 0;
            bool inRun = false;
            for (int x = 60; x < 740; ++x) {
                const bool ink = qGray(image.pixel(x, y)) < 128;
                dark += ink;
                if (ink && !inRun) ++r;
                inRun = ink;
            }
            // Keeps the run count of the darkest scanned row, the one crossing the line. A solid
            // line gives one run there; a dotted one gives many.
            if (dark > darkest) darkest = dark, runs = r;
        }
        QVERIFY2(darkest > 100, "no line drawn where the template puts it");
        QVERIFY2(runs > 20, qPrintable(QString("the line is drawn in %1 pieces").arg(runs)));
    }

    void variables_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("refund");
        QTest::addColumn<QString>("printed");
        // The same text prints a different word for VParType depending on whether the amount was
        // received or refunded; VPar shows that amount (500 in both rows).
        QTest::newRow("payment") << "[VParType] [VPar]" << qint64(500) << qint64(0) << "دريافتي 500";
        QTest::newRow("refund") << "[VParType] [VPar]" << qint64(0) << qint64(500) << "برگشتي 500";
        // Variable names match in any letter case: vradif, VRID and vOpR all resolve.
        QTest::newRow("names without regard to case") << "[vradif]/[VRID]/[vOpR]" << qint64(1) << qint64(0)
                                                      << "41/12301/مريم كريمي";
        // Only whole known names in brackets are replaced. An unknown name, or a name followed by
        // an expression, stays exactly as written.
        QTest::newRow("unknown mark stays") << "[Vother] [Vdate]" << qint64(1) << qint64(0) << "[Vother] 1403/05/07";
        QTest::newRow("expressions are not run") << "[VPar + 1] [Vtime]" << qint64(1) << qint64(0) << "[VPar + 1] 10:30";
    }
    void variables() {
        QFETCH(QString, text);
        QFETCH(qint64, received);
        QFETCH(qint64, refund);
        QFETCH(QString, printed);
        ReceiptData r = sample();
        r.received = received;
        r.refund = refund;
        QCOMPARE(substitute(text, receiptVariables(r)), printed);
    }

    void valuesArePlainText() {
        // A clinic name with an apostrophe or a mark of its own prints as typed.
        ReceiptData r = sample();
        // The clinic name carries an apostrophe and a mark of its own. Substituted values are not
        // scanned again, so [Vname] inside it prints literally.
        r.clinic = QStringLiteral("Dr. O'Neil [Vname] clinic");
        const Template t = parseTemplate(page(memo("[VMarkazName]")), "x.fr3");
        const print::Document doc = render(t, receiptVariables(r));
        QCOMPARE(doc.pages[0].items[0].text, r.clinic);
    }

    void variableOrder() {
        QStringList names;
        for (const auto &v : receiptVariables(sample())) names << v.first;
        QCOMPARE(names, (QStringList{"VMarkazName", "Vradif", "Vdate", "Vtime", "Vname", "VRid", "VPar", "VParType", "VOpr"}));
    }

    void missingFilePrintsEmptyPage() {
        QTemporaryDir dir;
        // The temporary folder is empty, so the file is missing. Reading gives an empty template
        // rather than an error, and rendering still yields one blank page.
        const Template t = readTemplate(dir.filePath("fish.fr3"));
        QVERIFY(t.items.isEmpty());
        const print::Document doc = render(t, receiptVariables(sample()));
        QCOMPARE(doc.pageCount(), 1);
        QVERIFY(doc.pages[0].items.isEmpty());
    }

    void malformedFileIsRefused_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("not xml") << QByteArray("object frxReport1: TfrxReport");
        QTest::newRow("cut short") << QByteArray("<TfrxReport><TfrxReportPage PaperWidth=\"80\">");
        QTest::newRow("another root") << QByteArray("<html><body/></html>");
        // The layout numbers that are refused: text that does not parse, NaN, infinity, and a
        // value too large for a page.
        QTest::newRow("bad number") << page("<TfrxMemoView Left=\"abc\" Text=\"x\"/>");
        QTest::newRow("not a number") << page("<TfrxMemoView Top=\"nan\" Text=\"x\"/>");
        QTest::newRow("infinite") << page("<TfrxMemoView Width=\"inf\" Text=\"x\"/>");
        QTest::newRow("too large") << page("<TfrxMemoView Width=\"1e5\" Text=\"x\"/>");
        QTest::newRow("item outside a page") << QByteArray("<TfrxReport><TfrxMemoView Text=\"x\"/></TfrxReport>");
    }
    void malformedFileIsRefused() {
        QFETCH(QByteArray, xml);
        QTemporaryDir dir;
        const QString path = dir.filePath("fish.fr3");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(xml);
        f.close();
        try {
            readTemplate(path);
            QFAIL("read a malformed template");
        } catch (const TemplateError &e) {
            // The error's message has to name the file it came from.
            QVERIFY2(QString::fromUtf8(e.what()).contains(path), e.what());
        }
    }

    void savedTemplateReadsBack() {
        QTemporaryDir dir;
        Template t = readTemplate(kDefault);
        // The new text holds markup characters, quotes and an ampersand, so saving must escape
        // them for the text to read back unchanged.
        t.items[0].text = QStringLiteral("<b>\"[VMarkazName]\" & co</b>");
        t.items[0].alignment = Qt::AlignLeft;
        t.items[0].top = 1.5;
        t.paperHeight = 100;
        const QString path = dir.filePath("fish.fr3");
        QVERIFY(saveTemplate(t, path));
        const Template back = readTemplate(path);
        QCOMPARE(back.paperHeight, 100.0);
        QCOMPARE(back.items.size(), t.items.size());
        QCOMPARE(back.items[0].text, t.items[0].text);
        QCOMPARE(back.items[0].top, 1.5);
        QCOMPARE(back.items[0].alignment, Qt::Alignment(Qt::AlignLeft));
        QCOMPARE(back.items[1].kind, TemplateItem::Kind::Line);
        QVERIFY(back.items[1].dotted);
        // Rendered with no variables, the saved copy and the edited template must print the same
        // text.
        QCOMPARE(print::toText(render(back, {})), print::toText(render(t, {})));
    }
};

CLINIC_TEST_MAIN(TestFishTemplate)
#include "tst_fishtemplate.moc"

#include "../../core/print/examplelayout.h"
#include "core/print/rows.h"
#include "forms/print/printpreview.h"
#include "forms/shell/modal.h"
#include "testmain.h"

#include <QAction>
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
print::Document exampleDocument(int rows, int zoom = 110) {
    print::Layout l = insuranceListLayout();
    l.zoom = zoom;
    l.setLabel(QStringLiteral("hospital"), QStringLiteral("درمانگاه دندانپزشكي نمونه"));
    return print::paginate(l, print::MapRows(exampleRows(rows)), {QStringLiteral("1403/05/07"), QStringLiteral("10:30")});
}

QString run(const QString &program, const QStringList &args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The page count of a PDF, as a PDF reader sees it; -1 when it cannot be read.
int pdfPages(const QString &file) {
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(run(QStringLiteral("pdfinfo"), {file}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

bool havePoppler() { return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty(); }
}  // namespace

class TestPrintPreview : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { modal::setHandler({}); }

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
        modal::setHandler([&](QDialog &d) {
            ++shown;
            auto *preview = qobject_cast<PrintPreview *>(&d);
            if (!preview) return int(QDialog::Rejected);
            pageCount = preview->pageCount();
            zoom = preview->view()->zoomFactor();
            preview->findChild<QAction *>(QStringLiteral("actLast"))->trigger();
            lastPage = preview->currentPage();
            return int(QDialog::Accepted);
        });
        QCOMPARE(printing::preview(doc), int(QDialog::Accepted));
        QCOMPARE(shown, 1);
        QCOMPARE(pageCount, doc.pageCount());
        QCOMPARE(lastPage, doc.pageCount());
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
        if (!havePoppler()) QSKIP("pdfinfo is not installed");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("from-preview.pdf"));
        const print::Document doc = exampleDocument(40);
        QStringList seen;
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
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        QVERIFY(printing::printTo(doc, printer));
        QCOMPARE(pdfPages(file), doc.pageCount());
        const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")})
                                 .normalized(QString::NormalizationForm_KC);
        for (const QString &word : {QStringLiteral("درمانگاه"), QStringLiteral("رديف"), QStringLiteral("000123-60")})
            QVERIFY2(text.contains(word.normalized(QString::NormalizationForm_KC)), qPrintable(word));
        // The paper is the layout's: A4 portrait.
        QVERIFY(run(QStringLiteral("pdfinfo"), {file}).contains(QStringLiteral("(A4)")));
    }

    // Without a default printer the direct print says so in an error box.
    void printDirectWithoutPrinter() {
        if (!QPrinterInfo::defaultPrinter().isNull()) QSKIP("a default printer is installed here; not printing on it");
        QString message;
        modal::setHandler([&](QDialog &d) {
            if (auto *box = qobject_cast<QMessageBox *>(&d)) message = box->text();
            return int(QDialog::Accepted);
        });
        QVERIFY(!printing::printDirect(exampleDocument(3)));
        QCOMPARE(message, QStringLiteral("چاپگر پيش فرض تعريف نشده است"));
    }
};

CLINIC_TEST_MAIN(TestPrintPreview)
#include "tst_printpreview.moc"

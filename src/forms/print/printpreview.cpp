/*
 * Shows a paginated print::Document in a modal, right-to-left preview with a toolbar of print,
 * zoom, page and close actions. It prints either through the rewired print dialog or straight to
 * the default printer. The preview widget asks for its pages through paintRequested, which paints
 * the document with text as glyph outlines. printTo paints on a real printer, in full-page mode.
 * printDirect goes first to a static handler when one is set, so a test can take each document in
 * place of a printer.
 */
#include "forms/print/printpreview.h"

#include "forms/print/printdialog.h"
#include "forms/shell/modal.h"

#include <QAction>
#include <QGraphicsView>
#include <QScrollBar>
#include <QTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QToolBar>
#include <QVBoxLayout>

// The dialog's own high-resolution printer lives as long as the dialog and feeds the preview
// widget. It is set to full page with the document's layout, so preview pages match printed ones.
PrintPreview::PrintPreview(const print::Document &doc, QWidget *parent)
    : QDialog(parent), m_doc(doc), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    setObjectName(QStringLiteral("PrintPreview"));
    setWindowTitle(doc.title);
    setLayoutDirection(Qt::RightToLeft);
    resize(900, 700);
    m_printer->setFullPage(true);
    m_printer->setPageLayout(doc.pageLayout);
    m_printer->setDocName(doc.title);

    m_view = new QPrintPreviewWidget(m_printer.get(), this);
    m_view->setObjectName(QStringLiteral("view"));
    m_view->setLayoutDirection(Qt::LeftToRight);  // pages run top to bottom; no mirroring of the paper
    // The preview's pages record what is drawn and lay text out again when shown,
    // without its direction; glyph outlines keep the page exactly as printed.
    connect(m_view, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter *p) { print::paint(m_doc, *p, print::TextAs::Outlines); });
    // Each previewChanged refreshes the page label.
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &PrintPreview::updatePageLabel);

    auto *bar = new QToolBar(this);
    // Adds a named toolbar action with its shortcut and connects it to fn, a lambda without
    // arguments, with the dialog as the connection's context.
    auto action = [this, bar](const QString &name, const QString &text, QKeySequence key, auto fn) {
        QAction *a = bar->addAction(text);
        a->setObjectName(name);
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, fn);
        return a;
    };
    m_print = action(QStringLiteral("actPrint"), QStringLiteral("چاپ"), QKeySequence(Qt::CTRL | Qt::Key_P),
                     [this] { printDocument(); });
    bar->addSeparator();
    action(QStringLiteral("actZoomIn"), QStringLiteral("بزرگ نمايي"), QKeySequence(Qt::Key_Plus), [this] { m_view->zoomIn(); });
    action(QStringLiteral("actZoomOut"), QStringLiteral("كوچك نمايي"), QKeySequence(Qt::Key_Minus), [this] { m_view->zoomOut(); });
    action(QStringLiteral("actFitWidth"), QStringLiteral("عرض صفحه"), QKeySequence(), [this] { m_view->fitToWidth(); });
    action(QStringLiteral("actWholePage"), QStringLiteral("تمام صفحه"), QKeySequence(), [this] { m_view->fitInView(); });
    bar->addSeparator();
    action(QStringLiteral("actFirst"), QStringLiteral("صفحه اول"), QKeySequence(Qt::Key_Home), [this] { m_view->setCurrentPage(1); });
    action(QStringLiteral("actPrior"), QStringLiteral("صفحه قبل"), QKeySequence(Qt::Key_PageUp),
           [this] { m_view->setCurrentPage(std::max(1, m_view->currentPage() - 1)); });
    action(QStringLiteral("actNext"), QStringLiteral("صفحه بعد"), QKeySequence(Qt::Key_PageDown),
           [this] { m_view->setCurrentPage(std::min(m_view->pageCount(), m_view->currentPage() + 1)); });
    action(QStringLiteral("actLast"), QStringLiteral("صفحه آخر"), QKeySequence(Qt::Key_End),
           [this] { m_view->setCurrentPage(m_view->pageCount()); });
    bar->addSeparator();
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    bar->addWidget(m_pageLabel);
    bar->addSeparator();
    action(QStringLiteral("actClose"), QStringLiteral("بستن"), QKeySequence(Qt::Key_Escape), [this] { accept(); });

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(bar);
    box->addWidget(m_view);

    // CustomZoom is set before the factor so that no fit mode overrides it. doc.zoom is a
    // percentage, so 125 gives a factor of 1.25.
    m_view->setZoomMode(QPrintPreviewWidget::CustomZoom);
    m_view->setZoomFactor(doc.zoom / 100.0);
    // Pages are laid out now, so that whoever receives the dialog sees them all.
    m_view->updatePreview();
    updatePageLabel();
}

PrintPreview::~PrintPreview() = default;

void PrintPreview::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // A right-to-left page begins at its right edge: a page wider than the view opens there.
    QTimer::singleShot(0, this, [this] {
        if (auto *pages = m_view->findChild<QGraphicsView *>())
            pages->horizontalScrollBar()->setValue(pages->horizontalScrollBar()->maximum());
    });
}

int PrintPreview::pageCount() const { return m_view->pageCount(); }
int PrintPreview::currentPage() const { return m_view->currentPage(); }

void PrintPreview::updatePageLabel() {
    // Fills the current page and then the page count into the label text.
    m_pageLabel->setText(QStringLiteral("صفحه %1 از %2").arg(m_view->currentPage()).arg(m_view->pageCount()));
}

void PrintPreview::printDocument() {
    // Each print uses a fresh printer, apart from the preview's, carrying the document's title and
    // layout. The dialog limits the page range to 1 through pageCount.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_doc.title);
    printer.setPageLayout(m_doc.pageLayout);
    const std::unique_ptr<QPrintDialog> dialog = printing::makePrintDialog(&printer, m_doc.title, this);
    dialog->setMinMax(1, pageCount());
    // A cancelled dialog prints nothing.
    if (modal::exec(*dialog) != QDialog::Accepted) return;
    printing::printTo(m_doc, printer);
}

namespace printing {

namespace {
void printerError(QWidget *parent, const QString &text) {
    // The error box gets an objectName so that it can be found while it runs modally.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("خطا"), text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("printError"));
    modal::exec(box);
}
}  // namespace

int preview(const print::Document &doc, QWidget *parent) {
    PrintPreview dialog(doc, parent);
    return modal::exec(dialog);
}

bool printTo(const print::Document &doc, QPrinter &printer) {
    printer.setFullPage(true);
    // A document name the caller already set on the printer is kept.
    if (printer.docName().isEmpty()) printer.setDocName(doc.title);
    return print::paint(doc, printer);
}

namespace {
// A function-local static, made on first use, holds the one handler shared by setDirectHandler and
// printDirect.
std::function<bool(const print::Document &)> &directHandler() {
    static std::function<bool(const print::Document &)> handler;
    return handler;
}
}  // namespace

void setDirectHandler(std::function<bool(const print::Document &doc)> handler) { directHandler() = std::move(handler); }

bool printDirect(const print::Document &doc, QWidget *parent) {
    // When a handler is set, its result replaces all printer work, including the error boxes.
    if (directHandler()) return directHandler()(doc);
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // A null QPrinterInfo means no default printer is defined, so nothing is printed.
    if (info.isNull()) {
        printerError(parent, QStringLiteral("چاپگر پيش فرض تعريف نشده است"));
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(doc.title);
    if (!printTo(doc, printer)) {
        printerError(parent, QStringLiteral("چاپ انجام نشد"));
        return false;
    }
    return true;
}

}  // namespace printing

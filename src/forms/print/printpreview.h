#pragma once
// The print preview of a paginated printout, and printing it on a printer.
//
//   print::Document doc = print::paginate(layout, rows);
//   printing::preview(doc, this);     // modal preview: zoom, pages, print
//   printing::printDirect(doc);       // the default printer, no dialog

#include "core/print/document.h"

#include <QDialog>
#include <functional>

class QAction;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;

class PrintPreview : public QDialog {
    Q_OBJECT
public:
    explicit PrintPreview(const print::Document &doc, QWidget *parent = nullptr);
    ~PrintPreview() override;

    QPrintPreviewWidget *view() const { return m_view; }
    const print::Document &document() const { return m_doc; }
    int pageCount() const;
    int currentPage() const;
    QPrinter &printer() { return *m_printer; }

    // The toolbar's actions, also reachable by their objectNames.
    QAction *printAction() const { return m_print; }

public slots:
    // Asks for a printer (through the modal seam) and prints the document there.
    void printDocument();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updatePageLabel();

    print::Document m_doc;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget *m_view = nullptr;
    QLabel *m_pageLabel = nullptr;
    QAction *m_print = nullptr;
};

namespace printing {

// Shows the preview modally (through modal::exec) and returns its result.
int preview(const print::Document &doc, QWidget *parent = nullptr);

// Prints on the given printer (its page layout is set from the document). False
// when the printer could not be opened.
bool printTo(const print::Document &doc, QPrinter &printer);

// Prints on the default printer without a dialog. When there is no printer or
// printing fails, says so in an error box (through the modal seam) and returns false.
bool printDirect(const print::Document &doc, QWidget *parent = nullptr);

// A test's handler that receives each document printed without a dialog instead of
// the default printer, and gives printDirect's result; {} restores the printer.
void setDirectHandler(std::function<bool(const print::Document &doc)> handler);

}  // namespace printing

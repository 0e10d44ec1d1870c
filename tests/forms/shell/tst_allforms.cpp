// Every form of the program over a clinic whose every table holds a wide row (long
// names, amounts of a million rials or more, also in real columns), run as a user
// runs it: every code box names the wide row, the visit of the treatment record
// is loaded, and the form's F2 (a report's run, an editor's new entry) pressed.
// Each grid shows its numbers in ASCII digits as whole numbers, never in Persian
// or Arabic-Indic digits nor in exponent form; each form's frame (its client area
// and a window manager's title bar) stays within a 1366x768 screen, the form never
// grows past its size, and every toolbar button is in view.
#include "core/database/db.h"
#include "core/database/schema_model.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/print/printpreview.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/codepair.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/screenfit.h"
#include "forms/shell/startup.h"
#include "formtest.h"
#include "gridcheck.h"
#include "printcheck.h"
#include "programwalk.h"
#include "testmain.h"
#include "toolbarcheck.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolBar>

namespace {

// A cell text that is not as the program shows numbers: a Persian or Arabic-Indic
// digit or separator, or a number in exponent form.
bool badNumber(const QString &text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x06F0 && u <= 0x06F9) || (u >= 0x0660 && u <= 0x066C) || u == 0x00D7) return true;
    }
    static const QRegularExpression exponent(QStringLiteral("\\d[eE][+-]?\\d"));
    return exponent.match(text).hasMatch();
}
// The first text of a printout that is wider than its cell (a line of it, when it
// wraps), as measured where the printout is laid out; empty when none.
QString textBeyondItsCell(const print::Document &doc) {
    QImage device(1, 1, QImage::Format_Mono);
    device.setDotsPerMeterX(int(1200 / 0.0254 + 0.5));
    device.setDotsPerMeterY(int(1200 / 0.0254 + 0.5));
    const double px = 1200 / 25.4;
    for (int p = 0; p < doc.pages.size(); ++p)
        for (const print::Placed &i : doc.pages[p].items) {
            if (i.kind != print::Placed::Kind::Text) continue;
            const QFontMetricsF fm(i.font, &device);
            for (const QString &line : i.text.split(QLatin1Char('\n')))
                if (fm.horizontalAdvance(line) > i.rect.width() * px + 1)
                    return QStringLiteral("page %1: \"%2\" is %3 mm wide in a cell of %4 mm")
                        .arg(p + 1)
                        .arg(line)
                        .arg(fm.horizontalAdvance(line) / px, 0, 'f', 1)
                        .arg(i.rect.width(), 0, 'f', 1);
        }
    return {};
}

}  // namespace

class TestAllForms : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;
    int gridsFilled = 0;
    int printouts = 0;

    static QWidget *form(const QString &name) {
        for (QWidget *w : programForms())
            if (w->objectName() == name) return w;
        return nullptr;
    }

    // The form run as a user runs it: the treatment record's visit loaded, every
    // code box naming the wide row's code, F2 pressed (a report's run, an editor's
    // new entry; "جديد" where no key is F2); then every grid with what its data
    // set reads now.
    static void run(QWidget *f) { runForm(f); }

private slots:
    void initTestCase() {
        base = openWalkClinic();  // its forms named by everyForm_data, made anew for each function by init
        mastdata().OprName = wideText(25);
    }
    void cleanupTestCase() {
        // Enough grids and printouts were seen for the checks to mean something.
        QVERIFY2(gridsFilled >= 10, qPrintable(QString::number(gridsFilled)));
        QVERIFY2(printouts >= 10, qPrintable(QString::number(printouts)));
    }
    void init() {
        FormTest::init();
        createForms();
    }

    void everyForm_data() {
        addProgramFormRows();
    }
    void everyForm() {
        QFETCH(QString, name);
        QWidget *f = form(name);
        QVERIFY(f);
        DialogRecorder dialogs;  // whatever a form asks on showing is closed
        // The form's default size: the one it was given, else the one it takes on showing.
        const bool sized = f->testAttribute(Qt::WA_Resized);
        QSize size = f->size();
        f->show();
        QCoreApplication::processEvents();
        if (!sized) size = f->size();
        QVERIFY2(size.width() <= screenfit::kScreen.width() &&
                     size.height() + screenfit::kTitleBar <= screenfit::kScreen.height(),
                 qPrintable(QStringLiteral("frame of %1x%2 with its title bar").arg(size.width()).arg(size.height())));
        run(f);
        if (QTest::currentTestFailed()) return;
        for (QTableView *g : f->findChildren<QTableView *>()) {
            if (!g->model() || g->model()->rowCount() == 0) continue;
            ++gridsFilled;
            for (int r = 0; r < qMin(g->model()->rowCount(), 20); ++r)
                for (const QString &text : shownRow(g, r))
                    QVERIFY2(!badNumber(text), qPrintable(QStringLiteral("%1: \"%2\"").arg(g->objectName(), text)));
        }
        if (f->layout()) f->layout()->activate();
        QCoreApplication::processEvents();
        if (f->isVisible()) {
            QVERIFY2(f->width() <= size.width() && f->height() <= size.height(),
                     qPrintable(QStringLiteral("grew from %1x%2 to %3x%4")
                                    .arg(size.width()).arg(size.height()).arg(f->width()).arg(f->height())));
            for (QToolBar *bar : f->findChildren<QToolBar *>())
                if (bar->isVisibleTo(f)) QVERIFY(toolbarFits(f, bar));
        }
        f->hide();
    }

    // Every printout a form previews, run as above over the wide rows: each text
    // fits its cell (a long one wraps inside it) and its frame, nothing lies over
    // anything, no two texts of a line come closer than 1 mm and nothing runs past
    // the bottom margin.
    void everyPrintout_data() { everyForm_data(); }
    void everyPrintout() {
        QFETCH(QString, name);
        QWidget *f = form(name);
        QVERIFY(f);
        DialogRecorder dialogs;
        QList<print::Document> docs;
        dialogs.onShow = [&docs](QDialog &d) {
            if (auto *preview = qobject_cast<PrintPreview *>(&d)) docs << preview->document();
        };
        f->show();
        QCoreApplication::processEvents();
        run(f);
        if (QTest::currentTestFailed()) return;
        for (QAction *a : f->findChildren<QAction *>())
            if (a->objectName().contains(QLatin1String("print"), Qt::CaseInsensitive) && a->isEnabled()) {
                if (!f->isVisible()) f->show();
                a->trigger();
            }
        for (const print::Document &doc : std::as_const(docs)) {
            ++printouts;
            const QString beyond = textBeyondItsCell(doc);
            QVERIFY2(beyond.isEmpty(), qPrintable(doc.title + QStringLiteral(": ") + beyond));
            const QString fault = printcheck::overlapsOrOverruns(doc, 0);
            QVERIFY2(fault.isEmpty(), qPrintable(doc.title + QStringLiteral(": ") + fault));
            const QString tight = printcheck::crowded(doc);
            QVERIFY2(tight.isEmpty(), qPrintable(doc.title + QStringLiteral(": ") + tight));
        }
        f->hide();
    }
};

CLINIC_TEST_MAIN(TestAllForms)
#include "tst_allforms.moc"

// Every form of the program over a clinic whose every table holds a wide row (long
// names, amounts of a million rials or more, also in real columns): each grid shows
// its numbers in ASCII digits as whole numbers, never in Persian or Arabic-Indic
// digits nor in exponent form; each form stays within its own size and a
// 1366x768 screen, with every toolbar button in view.
#include "core/database/db.h"
#include "core/database/schema_model.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/startup.h"
#include "formtest.h"
#include "gridcheck.h"
#include "programwalk.h"
#include "testmain.h"
#include "toolbarcheck.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolBar>

namespace {
const QSize kScreen(1366, 768);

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
}  // namespace

class TestAllForms : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;
    int gridsFilled = 0;

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
        QApplication::setLayoutDirection(Qt::RightToLeft);
        base = std::make_unique<FormTestDatabase>();
        fillEveryTable(mastdata().Dent, mastdata().ServerDate());
        mastdata().OprCode = 1050000;
        mastdata().OprName = wideText(25);
        MAINFORM().ApplyRights(login::Rights::all());
        createForms();  // named by everyForm_data, made anew for each function by init
    }
    void cleanupTestCase() {
        // Enough grids were filled for the check to mean something.
        QVERIFY2(gridsFilled >= 10, qPrintable(QString::number(gridsFilled)));
    }
    void init() {
        FormTest::init();
        createForms();
    }

    void everyForm_data() {
        QTest::addColumn<QString>("name");
        for (QWidget *f : programForms()) QTest::newRow(qPrintable(f->objectName())) << f->objectName();
    }
    void everyForm() {
        QFETCH(QString, name);
        QWidget *f = nullptr;
        for (QWidget *w : programForms())
            if (w->objectName() == name) f = w;
        QVERIFY(f);
        DialogRecorder dialogs;  // whatever a form asks on showing is closed
        // The form's default size: the one it was given, else the one it takes on showing.
        const bool sized = f->testAttribute(Qt::WA_Resized);
        QSize size = f->size();
        f->show();
        QCoreApplication::processEvents();
        if (!sized) size = f->size();
        QVERIFY2(size.width() <= kScreen.width() && size.height() <= kScreen.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
        // What opens a form's lists beyond its showing: the visit of the treatment
        // record, the run of a report.
        if (auto *visit = f->findChild<QLineEdit *>(QStringLiteral("sh_p")); visit && name == QLatin1String("Tdarman")) {
            QVERIFY(showActive(f));
            focusOn(visit);
            visit->setText(QStringLiteral("1050000"));
            leave(visit);
        }
        for (ActionTable *actions : f->findChildren<ActionTable *>()) actions->trigger(QStringLiteral("But_runClick"));
        QCoreApplication::processEvents();
        // Every grid with what its data set reads now, over the wide rows.
        for (QTableView *g : f->findChildren<QTableView *>()) {
            QAbstractItemModel *m = g->model();
            while (auto *proxy = qobject_cast<QAbstractProxyModel *>(m)) m = proxy->sourceModel();
            if (auto *set = qobject_cast<DataSet *>(m); set && set->isOpen()) set->refresh();
        }
        QCoreApplication::processEvents();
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
};

CLINIC_TEST_MAIN(TestAllForms)
#include "tst_allforms.moc"

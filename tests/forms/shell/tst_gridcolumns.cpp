// Every grid of the program keeps its columns through every re-read its form does:
// on a clinic whose every table holds rows, each form is shown (its visit loaded, its
// code boxes naming the rows, its date boxes on their day) and each key of its action
// tables pressed in turn, the boxes of an entry filled where a key left them empty;
// a dialog a key opens that holds a grid (the discounts of a case bill) is walked the
// same way inside. After each step every grid's shown columns (their titles, in their
// order on screen) are those it showed when its model first gave these columns; a
// grid whose model was reset meanwhile (a save, a refresh, a filter read its set
// anew) is one compared after a re-read. The grids are found on the forms.
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/reports/Tdoctorkarkerd.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/loadedvisit.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/startup.h"
#include "formtest.h"
#include "gridcheck.h"
#include "programwalk.h"
#include "testmain.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTableView>

namespace {

// The titles of every column of the grid's model, shown or not, in the model's order.
QStringList modelTitles(const QTableView *g) {
    QStringList out;
    for (int c = 0; c < g->model()->columnCount(); ++c) out << g->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

}  // namespace

class TestGridColumns : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;

    // A grid's columns as first shown for one set of model columns.
    struct First {
        QStringList titles;  // every column of the model
        QStringList shown;   // the shown ones, in their order on screen
        QString when;
        int resetsBefore = 0;  // the grid's model resets before it was seen
    };
    QHash<QTableView *, QList<First>> firsts;
    QHash<QTableView *, int> resets;  // model resets of each grid, counted from its first showing
    QList<QMetaObject::Connection> counting;
    QStringList faults;
    int rereadsCompared = 0;
    int depth = 0;

    void observe(QWidget *form, const QString &when) {
        for (QTableView *g : form->findChildren<QTableView *>()) {
            if (!g->model() || g->model()->columnCount() == 0) continue;
            const QString key = form->objectName() + QLatin1Char('/') + g->objectName();
            const QStringList titles = modelTitles(g), shown = shownTitles(g);
            if (!resets.contains(g)) {
                resets.insert(g, 0);
                counting << connect(g->model(), &QAbstractItemModel::modelReset, this, [this, g] { ++resets[g]; });
            }
            QList<First> &seen = firsts[g];
            const First *first = nullptr;
            for (const First &f : std::as_const(seen))
                if (f.titles == titles) first = &f;
            if (!first) {
                seen << First{titles, shown, when, resets.value(g)};
                continue;
            }
            if (resets.value(g) > first->resetsBefore) ++rereadsCompared;
            if (shown != first->shown)
                faults << QStringLiteral("%1 %2 shows: %3\n    %4 it showed: %5")
                              .arg(key, when, shown.join(QStringLiteral(" | ")), first->when,
                                   first->shown.join(QStringLiteral(" | ")));
        }
    }

    // The form walked: shown as a user shows it, then each key of its action tables.
    void walk(QWidget *form) {
        observe(form, QStringLiteral("shown"));
        pressEveryKey(form, [&](const QString &step) { observe(form, QStringLiteral("after ") + step); });
    }

private slots:
    void initTestCase() {
        base = openWalkClinic();
        base->exec(QStringLiteral("UPDATE register SET bimar_kind = 1"));  // a dentistry admission: its visit loads
        Tdoctorkarkerd::openWorkbook = [](const QString &) { return true; };
    }
    void cleanupTestCase() {
        // The walk read grids anew often enough for the check to mean something.
        QVERIFY2(rereadsCompared >= 40, qPrintable(QString::number(rereadsCompared)));
    }
    void init() {
        FormTest::init();
        createForms();
        firsts.clear();
        resets.clear();
        for (const auto &c : std::as_const(counting)) disconnect(c);
        counting.clear();
        faults.clear();
    }

    void everyGrid_data() {
        addProgramFormRows();
    }
    void everyGrid() {
        QFETCH(QString, name);
        QWidget *f = programForm(name);
        QVERIFY(f);
        DialogRecorder dialogs;  // every dialog closed as by its close box, once walked
        dialogs.onShow = [this](QDialog &d) {
            if (depth > 0 || d.findChildren<QTableView *>().isEmpty()) return;
            ++depth;
            walk(&d);
            --depth;
        };
        QVERIFY(showActive(f));
        walk(f);
        f->hide();
        // The box left while the recorder still answers what its leaving shows.
        if (QWidget *w = QApplication::focusWidget()) w->clearFocus();
        QCoreApplication::processEvents();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 5).join(QLatin1Char('\n'))));
    }
};

CLINIC_TEST_MAIN(TestGridColumns)
#include "tst_gridcolumns.moc"

#include "forms/shell/grid.h"

#include "core/database/dataset.h"
#include "forms/shell/platformbox.h"

#include <QHeaderView>
#include <QLayout>
#include <QLocale>
#include <QStyle>
#include <QTableView>

namespace {
// Lays the form out anew from the grid up: every widget between them gives its
// size again (a grid on a hidden page of a tab widget counts too: the tab widget
// is as wide as its widest page) and the form's layout is run at once, setting
// the form's minimum size.
void relayout(QWidget *grid, QWidget *form) {
    for (QWidget *w = grid; w && w != form; w = w->parentWidget()) {
        w->updateGeometry();
        if (w->layout()) w->layout()->invalidate();
    }
    if (form->layout()) {
        form->layout()->invalidate();
        form->layout()->activate();
    }
}
}  // namespace

void setUpGrid(QTableView *grid) {
    // A grid reads the next page of its data set as it scrolls, where no handler of its
    // form runs: a page that fails is shown in the error box as a handler's failure is.
    static const bool failuresShown = [] {
        DataSet::setReadFailureHandler(
            [](std::exception_ptr failure) { platform::guarded([&] { std::rethrow_exception(failure); }); });
        return true;
    }();
    Q_UNUSED(failuresShown);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    // The item texts follow the grid's locale: C gives ASCII digits, no grouping.
    grid->setLocale(QLocale::c());
}

void fitColumns(QTableView *grid) {
    grid->resizeColumnsToContents();
    // Room for every shown column as far as the form's size allows; beyond that the
    // columns scroll inside the grid: the form never grows past its size.
    QHeaderView *header = grid->horizontalHeader();
    int width = 2 * grid->frameWidth() + grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    for (int c = 0; c < header->count(); ++c)
        if (!header->isSectionHidden(c)) width += header->sectionSize(c);
    QWidget *form = grid->window();
    const QSize size = form->size();
    const bool sized = form->testAttribute(Qt::WA_Resized) || form->isVisible();
    grid->setMinimumWidth(width);
    if (form == grid) return;
    // The form laid out anew says whether the room is there; without it the grid
    // lets go, and a form the new layout widened gets its size back.
    relayout(grid, form);
    if (form->minimumWidth() > size.width() || form->width() > size.width()) {
        grid->setMinimumWidth(0);
        relayout(grid, form);
        if (sized && form->size() != size) form->resize(size);
    }
}

void showColumns(QTableView *grid, const DataSet &set, const QStringList &fields) {
    QHeaderView *h = grid->horizontalHeader();
    const int count = h->count();
    QList<int> order;  // logical indexes, in the order asked
    for (const QString &f : fields) {
        const int c = set.columnIndex(f);
        if (c >= 0 && c < count && !order.contains(c)) order << c;
    }
    for (int c = 0; c < count; ++c) grid->setColumnHidden(c, !order.contains(c));
    // Placed from the first position on: a move shifts only the sections after the
    // place it fills, none placed before.
    for (int i = 0; i < order.size(); ++i) h->moveSection(h->visualIndex(order[i]), i);
}

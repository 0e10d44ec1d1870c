#include "forms/shell/grid.h"

#include "core/database/dataset.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLayout>
#include <QLocale>
#include <QStyle>
#include <QTableView>

namespace {
// Runs the layout requests posted so far, and those they post in turn.
void settleLayouts() {
    for (int round = 0; round < 8; ++round) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}
}  // namespace

void setUpGrid(QTableView *grid) {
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
    // The layouts between the grid and its form settle first (a grid on a page of a
    // tab widget widens every page): only then does the form's minimum say whether
    // the room is there. Without it the grid lets go, and a form the settling
    // widened gets its size back.
    settleLayouts();
    if (form->minimumSizeHint().width() > size.width() || form->width() > size.width()) {
        grid->setMinimumWidth(0);
        settleLayouts();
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

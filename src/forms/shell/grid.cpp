#include "forms/shell/grid.h"

#include "core/database/dataset.h"
#include "forms/shell/platformbox.h"

#include <QHeaderView>
#include <QLayout>
#include <QLocale>
#include <QStyle>
#include <QTableView>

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
    grid->setMinimumWidth(width);
    const QWidget *form = grid->window();
    if (form != grid && form->layout() && form->layout()->totalMinimumSize().width() > form->width())
        grid->setMinimumWidth(0);
}

#include "forms/shell/grid.h"

#include <QHeaderView>
#include <QLocale>
#include <QStyle>
#include <QTableView>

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
    // Room for every shown column, so that the layout never cuts one off.
    QHeaderView *header = grid->horizontalHeader();
    int width = 2 * grid->frameWidth() + grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    for (int c = 0; c < header->count(); ++c)
        if (!header->isSectionHidden(c)) width += header->sectionSize(c);
    grid->setMinimumWidth(width);
}

#include "forms/shell/grid.h"

#include <QHeaderView>
#include <QLayout>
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

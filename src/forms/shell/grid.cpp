#include "forms/shell/grid.h"

#include <QHeaderView>
#include <QLocale>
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
    // The grid keeps its size: columns wider than it scroll inside it, and the
    // form never grows past its size or the screen.
    grid->resizeColumnsToContents();
}

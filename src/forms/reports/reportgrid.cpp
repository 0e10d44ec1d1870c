/*
 * Helpers for report grids and their result pages. bindGrid attaches a data set and picks the
 * shown columns and their titles, and inSetOrder sorts a column list into the set's order.
 * addCaptioned and addResultPage lay caption-and-box pairs into grid layouts.
 */
#include "forms/reports/reportgrid.h"

#include "core/database/dataset.h"
#include "forms/shell/grid.h"

#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

QTableView *reportGrid(QWidget *parent, const QString &name) {
    auto *grid = new QTableView(parent);
    grid->setObjectName(name);
    setUpGrid(grid);
    return grid;
}

void bindGrid(QTableView *grid, DataSet *set, const QList<QPair<QString, QString>> &columns) {
    // The model is set before the null test, so passing null detaches the grid from its previous
    // set.
    grid->setModel(set);
    if (!set) return;
    if (!columns.isEmpty()) {
        QStringList fields;
        for (const auto &[column, title] : columns) {
            set->setTitle(column, title);
            fields << column;
        }
        showColumns(grid, *set, fields);
    } else {
        // With no column list every column is unhidden, undoing what a previous bind hid.
        for (int c = 0; c < set->columnCount(); ++c) grid->setColumnHidden(c, false);
    }
    fitColumns(grid);
}

QList<QPair<QString, QString>> inSetOrder(QList<QPair<QString, QString>> columns, const DataSet &set) {
    std::stable_sort(columns.begin(), columns.end(), [&set](const auto &a, const auto &b) {
        return set.columnIndex(a.first) < set.columnIndex(b.first);
    });
    return columns;
}

void addCaptioned(QGridLayout *layout, const QList<QPair<QString, QWidget *>> &pairs, int perRow) {
    int start = layout->rowCount();
    // An empty layout starts at row 0 whatever rowCount reports; otherwise the pairs go below the
    // rows already there.
    if (layout->count() == 0) start = 0;
    for (int i = 0; i < pairs.size(); ++i) {
        // Each pair takes two columns. With perRow 2, the pair at i = 3 goes to row start + 1,
        // with its label in column 2 and its box in column 3.
        const int row = start + i / perRow, col = (i % perRow) * 2;
        if (!pairs[i].first.isEmpty()) layout->addWidget(new QLabel(pairs[i].first), row, col);
        layout->addWidget(pairs[i].second, row, col + 1);
    }
}

void addResultPage(QTabWidget *tabs, const QString &title, QTableView *grid,
                   const QList<QPair<QString, QWidget *>> &boxes, int perRow) {
    auto *page = new QWidget;
    tabs->addTab(page, title);
    auto *l = new QVBoxLayout(page);
    l->addWidget(grid);
    auto *g = new QGridLayout;
    addCaptioned(g, boxes, perRow);
    l->addLayout(g);
}

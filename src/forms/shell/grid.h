#pragma once
// The program's grids over data sets. A form calls setUpGrid on each grid it makes:
// read-only, whole rows selected one at a time, no row numbers, the last column
// taking the rest of the width, and numbers shown with ASCII digits as they are
// stored, typed and printed (the Persian locale would draw them in Persian digits
// and group them), so that a number reads the same in a grid, a box and on paper.
// fitColumns widens every shown column to its heading and its values and keeps the
// grid that wide where its form has the room at its size; otherwise the columns
// scroll inside the grid. A form calls it after a data set behind the grid was opened.
// A page of a long list that fails to read as a grid scrolls shows in the error box.
// A grid keeps its columns when its model is read anew (a save, a refresh, a filter):
// the columns shown, their order on screen and their widths as they stood before are
// placed again whenever the model comes back with the same columns.

//
// showColumns shows the grid's columns named by fields (column names of the data
// set, without regard to case), in that order from the grid's start, and hides
// every other column; a name the set does not have is passed over. The grid's
// columns are the set's (the set, or a proxy that keeps its columns). The grid keeps
// them so each time its model is reset, as when the set is read anew.

#include <QStringList>

class DataSet;
class QTableView;

void setUpGrid(QTableView *grid);
void fitColumns(QTableView *grid);
void showColumns(QTableView *grid, const DataSet &set, const QStringList &fields);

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

class QTableView;

void setUpGrid(QTableView *grid);
void fitColumns(QTableView *grid);

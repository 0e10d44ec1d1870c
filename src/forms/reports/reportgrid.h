#pragma once
// Small pieces the report forms lay out with: a read-only grid over a data set
// (column titles from a list), a row of a caption with its box, and a result page
// (a grid over its total boxes) in the form's tabs.

#include <QList>
#include <QPair>
#include <QString>

class DataSet;
class QBoxLayout;
class QGridLayout;
class QTabWidget;
class QTableView;
class QWidget;

// A grid named name (setUpGrid applied), not yet bound.
QTableView *reportGrid(QWidget *parent, const QString &name);
// Binds grid to set (or unbinds it with null), showing only the listed columns with
// their titles (all columns when the list is empty), and fits the columns.
void bindGrid(QTableView *grid, DataSet *set, const QList<QPair<QString, QString>> &columns = {});
// columns in the order of the set's columns (a list that shows the query's columns as read).
QList<QPair<QString, QString>> inSetOrder(QList<QPair<QString, QString>> columns, const DataSet &set);
// Adds "caption box" pairs into a grid layout, row by row, two pairs a row.
void addCaptioned(QGridLayout *layout, const QList<QPair<QString, QWidget *>> &pairs, int perRow = 2);
// Adds a tab titled title to tabs: grid above its "caption box" pairs, perRow a row.
void addResultPage(QTabWidget *tabs, const QString &title, QTableView *grid,
                   const QList<QPair<QString, QWidget *>> &boxes, int perRow = 2);

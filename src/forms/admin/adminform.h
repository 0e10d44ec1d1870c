#pragma once
// What the administration forms share: a right-to-left dialog on which Escape does
// nothing unless the form binds it, a read-only grid over a data set, a status bar
// of three panels, and edits limited to digits.

#include "forms/shell/columnfit.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

class DataSet;

// Opens set on the data module's connection (as it stands now) with sql.
void openSet(DataSet *set, const QString &sql);

class AdminForm : public QDialog {
    Q_OBJECT
public:
    AdminForm(const QString &name, const QString &title, QWidget *parent = nullptr);

    // An edit named name, at most maxLength characters, optionally digits only.
    QLineEdit *makeEdit(const QString &name, int maxLength = 0, bool digitsOnly = false);
    // An edit named name whose text fills column: capped to the column's width.
    QLineEdit *makeEdit(const QString &name, const ColumnName &column, bool digitsOnly = false);
    // A read-only grid over set, whole rows selected, sorted by a click on a title.
    QTableView *makeGrid(const QString &name, DataSet *set);
    // The three status panels (objectNames StatusBar1_0 .. StatusBar1_2) in one row.
    QWidget *makeStatusBar(QLabel *(&panels)[3]);
    // The grid's current row follows the set's current row and back.
    static void followCurrent(QTableView *grid, DataSet *set);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

/*
 * Building blocks for the administration forms. openSet points a data set at the data module's
 * connection before opening it. AdminForm makes named edits, a status bar of three panels and
 * grids over a data set. followCurrent links each grid to its set in both directions: moving in
 * either one moves the other. Escape is swallowed here, so a form closes on it only if it binds
 * the key itself.
 */
#include "forms/admin/adminform.h"
#include "forms/shell/grid.h"
#include "forms/shell/onsignal.h"
#include "forms/shell/digits.h"
#include "forms/shell/storedtextlabel.h"

#include "core/database/dataset.h"
#include "core/shell/mastdata.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

void openSet(DataSet *set, const QString &sql) {
    // The database is set on each call, so the set reads from whatever mastdata().Dent is at that
    // moment.
    set->setDatabase(mastdata().Dent);
    set->open(sql);
}

AdminForm::AdminForm(const QString &name, const QString &title, QWidget *parent) : QDialog(parent) {
    setObjectName(name);
    setWindowTitle(title);
    setLayoutDirection(Qt::RightToLeft);
}

QLineEdit *AdminForm::makeEdit(const QString &name, int maxLength, bool digitsOnly) {
    auto *e = new QLineEdit(this);
    e->setObjectName(name);
    // A maxLength of 0 or less leaves QLineEdit's default limit in place.
    if (maxLength > 0) e->setMaxLength(maxLength);
    if (digitsOnly) acceptDigitsOnly(e);
    return e;
}

QLineEdit *AdminForm::makeEdit(const QString &name, const ColumnName &column, bool digitsOnly) {
    QLineEdit *e = makeEdit(name, 0, digitsOnly);
    fitToColumn(e, column.first, column.second);
    return e;
}

QTableView *AdminForm::makeGrid(const QString &name, DataSet *set) {
    auto *g = new QTableView(this);
    g->setObjectName(name);
    g->setModel(set);
    setUpGrid(g);
    // followCurrent must come after setModel, because a QTableView has a selection model only once
    // it has a model.
    followCurrent(g, set);
    return g;
}

void AdminForm::followCurrent(QTableView *grid, DataSet *set) {
    platform::onSignal(set, &DataSet::afterScroll, grid, [grid, set] {
        // recNo() -1 means there is no current row. The row comparison stops the two connections
        // from triggering each other in a loop. qMax(0, …) turns the column of an invalid index
        // (-1) into the first column.
        if (set->recNo() >= 0 && grid->currentIndex().row() != set->recNo())
            grid->setCurrentIndex(set->index(set->recNo(), qMax(0, grid->currentIndex().column())));
    });
    platform::onSignal(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, set,
            [set](const QModelIndex &now) {
                if (now.isValid() && now.row() != set->recNo()) set->setRecNo(now.row());
            });
}

QWidget *AdminForm::makeStatusBar(QLabel *(&panels)[3]) {
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    auto *l = new QHBoxLayout(bar);
    l->setContentsMargins(2, 2, 2, 2);
    for (int i = 0; i < 3; ++i) {
        panels[i] = new StoredTextLabel(bar);  // the operator's name among them
        panels[i]->setObjectName(QStringLiteral("StatusBar1_%1").arg(i));
        panels[i]->setFrameShape(QFrame::StyledPanel);
        l->addWidget(panels[i], 1);
    }
    return bar;
}

void AdminForm::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        // The key is accepted here so it never reaches QDialog::keyPressEvent, which would reject
        // the dialog.
        event->accept();  // Escape closes only where a form binds it
        return;
    }
    QDialog::keyPressEvent(event);
}

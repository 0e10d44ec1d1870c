/*
 * Builds the frameless, modeless wait window with a running strip above a 0 to 100 progress bar.
 * Showing resets the bar and starts the strip, and hiding stops the strip. SetPosition moves the
 * bar and repaints without handling user input.
 */
#include "forms/shell/TfrmPGBar.h"
#include "forms/shell/oneform.h"
#include "forms/shell/showing.h"

#include <QCoreApplication>
#include <QVBoxLayout>

TfrmPGBar::TfrmPGBar(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("TfrmPGBar"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(false);
    showing::declareBeside(this);

    Label1 = new QLabel(QStringLiteral("لطفا منتظر بمانيد......."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Animate1 = new QProgressBar(this);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    Animate1->setTextVisible(false);
    // A range of 0 to 1 keeps the strip still until showEvent makes it busy with 0 to 0.
    Animate1->setRange(0, 1);
    pgBar = new QProgressBar(this);
    pgBar->setObjectName(QStringLiteral("pgBar"));
    pgBar->setRange(0, 100);

    auto *l = new QVBoxLayout(this);
    l->addWidget(Animate1);
    l->addWidget(Label1);
    l->addWidget(pgBar);
    resize(360, 120);
}

void TfrmPGBar::SetPosition(int position) {
    pgBar->setValue(position);
    // Repaints during long work, while clicks and keys stay queued rather than reaching other
    // forms.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmPGBar::showEvent(QShowEvent *event) {
    // Each showing starts the bar again from 0.
    pgBar->setValue(0);
    Animate1->setRange(0, 0);  // indeterminate: the strip runs
    QDialog::showEvent(event);
}

void TfrmPGBar::hideEvent(QHideEvent *event) {
    Animate1->setRange(0, 1);
    QDialog::hideEvent(event);
}

TfrmPGBar &frmPGBar() { return oneForm<TfrmPGBar>(); }

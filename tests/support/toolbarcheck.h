#pragma once
// Whether every button of a form's toolbar is in view at the form's size: none in
// the toolbar's overflow, each wholly inside the form.
#include <QAction>
#include <QToolBar>
#include <QWidget>
#include <QtTest>

inline bool toolbarFits(QWidget *form, QToolBar *bar) {
    for (QAction *a : bar->actions()) {
        QWidget *b = bar->widgetForAction(a);
        if (!a->isVisible() || !b) continue;
        if (!b->isVisible() || !form->rect().contains(QRect(b->mapTo(form, QPoint(0, 0)), b->size()))) {
            qWarning("button %s is not wholly shown", qPrintable(b->objectName()));
            return false;
        }
    }
    return true;
}

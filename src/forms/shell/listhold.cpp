#include "forms/shell/listhold.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace {

const char *const kHeld = "clinicListHeld";

// A control the user chooses, types or picks in; buttons are keys, grids are held by
// their edit (and their headers with them).
bool takesInput(const QWidget *w) {
    if (qobject_cast<const QPushButton *>(w) || qobject_cast<const QToolButton *>(w)) return false;
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w) ||
           qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w);
}

// Inside one of entries, a toolbar, a grid or another input control (a combo box's
// own line), or on another window.
bool leftAlone(const QWidget *w, const QWidget *form, const QList<QWidget *> &entries) {
    if (w->window() != form) return true;
    for (const QWidget *p = w->parentWidget(); p && p != form; p = p->parentWidget()) {
        if (entries.contains(const_cast<QWidget *>(p))) return true;
        if (qobject_cast<const QToolBar *>(p) || qobject_cast<const QAbstractItemView *>(p) || takesInput(p)) return true;
    }
    return false;
}

}  // namespace

namespace listhold {

QList<QWidget *> listControls(QWidget *form, const QList<QWidget *> &entries) {
    QList<QWidget *> out;
    for (QWidget *w : form->findChildren<QWidget *>())
        if (takesInput(w) && !entries.contains(w) && !leftAlone(w, form, entries)) out << w;
    return out;
}

void hold(QWidget *form, const QList<QWidget *> &entries) {
    for (QWidget *w : listControls(form, entries)) {
        if (!w->isEnabled() || w->property(kHeld).toBool()) continue;
        w->setProperty(kHeld, true);
        w->setEnabled(false);
    }
}

void release(QWidget *form) {
    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (!w->property(kHeld).toBool()) continue;
        w->setProperty(kHeld, QVariant());
        w->setEnabled(true);
    }
}

}  // namespace listhold

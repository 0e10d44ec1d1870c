#pragma once
// While an entry (a new row or an edit) is open on a form, only the entry's own boxes
// and keys change what its save writes. Every other control of the form that takes
// input (a radio button or check box that chooses a list, a search or filter box, a
// combo box, a grid and its sortable header) chooses, filters, searches or sorts the
// form's lists, so it is held, disabled, until the entry is saved or cancelled; then
// each control held is enabled again (one that was disabled before stays so). The
// entry's own controls are those inside its panels; the toolbar and the buttons are
// the entry's keys and are left alone.
//
//   void openPanel(…) { …; listhold::hold(this, {P_group, P_sevice}); }
//   void closePanel(…) { …; listhold::release(this); }

#include <QList>

class QWidget;

namespace listhold {

// Disables every input control of form outside entries, the toolbars and the buttons.
void hold(QWidget *form, const QList<QWidget *> &entries);
// Enables again what hold() disabled on form.
void release(QWidget *form);
// The controls hold() would disable on form now: the list controls outside entries.
QList<QWidget *> listControls(QWidget *form, const QList<QWidget *> &entries);

}  // namespace listhold

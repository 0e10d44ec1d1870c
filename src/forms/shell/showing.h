#pragma once
// Where and how a window comes up: centred over the window it belongs to (its
// owner), in front of it, with the keyboard.
//
// - Every modal showing is placed by modal::exec (placeOver).
// - A form shown without blocking (a report that stays open beside the main form,
//   the progress panel) declares so when it is made and is shown by beside(): it
//   becomes a window of the modal form in front, so that form's modality does not
//   block it and the window manager keeps it above that form.
//
//   showing::declareBeside(this);   // in the form's constructor
//   showing::beside(form);          // each time it is shown

#include <QList>
#include <QRect>

class QWidget;

namespace showing {

// The window the user works in now, shown excepted: the active window when the
// modal form in front does not block it, else that modal form; null when neither.
QWidget *owner(const QWidget *shown = nullptr);
// The owner of window: its parent's window while that is shown, else owner(window).
QWidget *ownerOf(const QWidget &window);

// window's frame on the screen as Qt knows it; its own rectangle while Qt's idea of
// the frame does not hold it (a window manager that has not framed a window newly
// made yet leaves Qt a frame of 1x1 until the next move).
QRect frameOf(const QWidget &window);

// Centres window (not yet visible) over owner, within owner's screen, and makes
// owner the window it stays in front of. A window the program moved itself (a form
// that fills the screen from its corner) keeps its place. The place given here is
// given again at each showing: once hidden, the window is placed anew the next time.
void placeOver(QWidget &window, QWidget *owner);

// After a modal showing over owner ends: the keyboard goes back to owner when it is
// still shown and nothing else took it.
void giveBackKeyboard(QWidget *owner);

// Declares form as one shown without blocking (through beside()).
void declareBeside(QWidget *form);
// Every form so declared that still exists, in the order they were declared.
QList<QWidget *> besideForms();

// Shows form without blocking: a window of the modal form in front, centred over
// it, raised and active. Declares it when it was not.
void beside(QWidget &form);

}  // namespace showing

#pragma once
// The checks a box runs when the focus leaves it, kept with the box so that every
// save of its form runs them again before it writes anything. A save is pressed
// without leaving the box (its key, or a toolbar button, which takes no focus), so
// the box's own exit never ran; the save runs it and stops at the first refusal,
// with the message shown and the focus on that box.
//
//   exitCheck(N_TEDAD, [this] { return N_TEDADExit(); });   // a box's exit check
//   {.name = "But_saveClick", ..., .saves = true}           // an ActionTable save runs the checks itself
//   saveButton(okButton, panel, [this] { okClick(); });     // so does a push button that saves
//   if (!exitChecksPass(panel)) return;                     // or a save itself, first thing

#include <QList>
#include <functional>

class QAbstractButton;
class QObject;
class QWidget;

// A box's exit check: shows its message and takes the focus back when it refuses;
// true when the value stands.
using ExitCheckFn = std::function<bool()>;

// Runs check whenever the focus leaves box (as onLeave does) and keeps it for the saves.
void exitCheck(QWidget *box, ExitCheckFn check);

// The boxes under scope that have exit checks (found wherever the form was made).
QList<QWidget *> exitCheckedBoxes(const QWidget *scope);
// Runs box's exit checks as its leaving does; false at the first refusal.
bool runExitChecks(QWidget *box);

// What a save runs before it writes: the exit checks of every box under scope that
// the user typed into since the program last set its text (shown, enabled, not
// read-only, modified), the box with the focus first and the others in focus
// order; false at the first refusal. A stored value the user did not touch is not
// refused by the save.
bool exitChecksPass(QWidget *scope);

// A push button that saves: a click runs exitChecksPass(scope) and then save. The
// button takes the focus by Tab, not by a click, so that a click leaves the box and
// its value where they are and the save's run of the checks is the only one.
void saveButton(QAbstractButton *button, QWidget *scope, std::function<void()> save);

// A save's action or button names the widget whose boxes it checks in this
// property (ActionTable entries with saves: the form; saveButton: its scope).
extern const char *const kRunsExitChecks;
void markRunsExitChecks(QObject *saveControl, QWidget *scope);
QWidget *exitChecksScope(const QObject *saveControl);  // null: not a save

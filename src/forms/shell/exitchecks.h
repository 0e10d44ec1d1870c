#pragma once
// The checks a box runs when the focus leaves it, kept with the box so that every
// save of its form runs them again before it writes anything. A save is pressed
// without leaving the box (its key, or a toolbar button, which takes no focus), so
// the save first hands the text of an open cell editor to its cell, leaves the box
// with the focus as the user would (every handler of its leaving runs), then runs
// the checks of the boxes typed into and stops at the first refusal, with the
// message shown and the focus on that box. Every window that saves, a dialog a form
// opens included, saves this way.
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

// The first thing a save does: every editor open in a cell of an item view under
// scope hands its text to the cell and closes (a persistent one stays open); then
// the box under scope that has the focus is left as the user leaves it (the focus
// really leaves it, so every handler of its leaving runs, with its side effects)
// and takes the focus back, unless a handler moved it on. False when the leaving was refused (an exit check refused, or a handler took
// the focus back into the box). A visit box is not left: the writing keys load its
// number by their own rule.
bool leaveFocusedBox(QWidget *scope);

// What a save runs before it writes: leaveFocusedBox, then the exit checks of every
// box under scope that the user typed into since the program last set its text
// (shown, enabled, not read-only, modified) but the box just left, in focus order;
// false at the first refusal. A stored value the user did not touch is not refused
// by the save.
bool exitChecksPass(QWidget *scope);

// A whole save: exitChecksPass(scope), then, when stillOn (if given) still holds
// after the box was left (its leaving may have ended the entry), save, run with the
// focus out of the box left; the focus goes back to it afterwards when nothing took
// it. Each part runs through platform::guarded. False when the save did not run.
bool runSave(QWidget *scope, const std::function<bool()> &stillOn, const std::function<void()> &save);

// A push button that saves: a click runs exitChecksPass(scope) and then save. The
// button takes the focus by Tab, not by a click, so that a click leaves the box and
// its value where they are and the save's run of the checks is the only one.
void saveButton(QAbstractButton *button, QWidget *scope, std::function<void()> save);

// A save's action or button names the widget whose boxes it checks in this
// property (ActionTable entries with saves: the form; saveButton: its scope).
extern const char *const kRunsExitChecks;
void markRunsExitChecks(QObject *saveControl, QWidget *scope);
QWidget *exitChecksScope(const QObject *saveControl);  // null: not a save

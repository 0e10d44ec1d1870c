#pragma once
// Esc on the program's forms. A QDialog closes on Esc by default; here a form does
// nothing on Esc unless it says what Esc does. The rule is application-wide and in
// force as soon as the application object exists, so a new form gets it without
// any code of its own.
//
// A form whose keys give Esc a meaning opts in, once, in its constructor:
//
//   escape::onEscape(this, [this] { hazfClick(); });  // Esc runs the handler
//   escape::letClose(this);                           // Esc rejects, as QDialog does
//                                                     // (reject() may be overridden)
//
// A shortcut or action bound to Esc (an ActionTable entry with Qt::Key_Escape, a
// QShortcut) keeps working either way: it takes the key before the form sees it.
// Controls that use Esc themselves (a combo box's list, a menu) keep it too. Qt's
// own dialogs (message boxes, file, print, font and input dialogs) keep their own
// Esc: it cancels them.

#include <functional>

class QDialog;

namespace escape {

// Puts the rule in force (done at start-up of the application; calling it again
// does nothing).
void install();
// Esc that reaches form runs handler (through platform::guarded) instead of closing it.
void onEscape(QDialog *form, std::function<void()> handler);
// Esc that reaches form closes it through reject(), QDialog's own behaviour.
void letClose(QDialog *form);

}  // namespace escape

#pragma once
// A save the core refused for a code that names no row (references::UnknownCode),
// shown as the box's own refusal: the message, and the focus on the form's box that
// fills the refused column (the box fitToColumn named it for).
//
//   if (!savedWithKnownCodes(this, [&] { discounts::add(db, rid2, d); })) return;
//   ok().Show(kSaved);

#include <functional>

#include <QString>

class QWidget;

// Runs save; false (after showing the refusal) when the core refused a code. Every
// other failure goes on to the caller's guard.
// refused, when given, takes the refused "table.column".
bool savedWithKnownCodes(QWidget *form, const std::function<void()> &save, QString *refused = nullptr);

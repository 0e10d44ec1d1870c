#pragma once
// Showing a failed entry check on a form.

#include "core/shell/checkfailure.h"

#include <optional>

class QWidget;

// Shows the failure's message in the error notice and gives the focus to the form's
// control named by it (a frame without focus of its own passes it to its first box).
// An empty message is a silent stop: nothing shown, the focus left where it is; an
// empty focus leaves the focus where it is.
void showCheckFailure(QWidget *form, const CheckFailure &failure);

// Shows the failure when there is one; true when there was (the save stops).
bool refusedBy(QWidget *form, const std::optional<CheckFailure> &failure);

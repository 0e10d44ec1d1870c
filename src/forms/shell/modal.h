#pragma once
// Every modal showing of the program goes through here, message boxes included,
// so that a test can answer the dialogs without blocking.

#include <QDialog>
#include <functional>

namespace modal {
int exec(QDialog &dialog);                               // every modal showing, message dialogs and message boxes included
void setHandler(std::function<int(QDialog &dialog)> h);  // a test's handler gets the dialog instead of a blocking exec; {} restores
}  // namespace modal

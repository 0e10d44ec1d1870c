#include "forms/shell/modal.h"

#include "forms/shell/oneaction.h"
#include "forms/shell/showing.h"
#include "forms/shell/systemdialogs.h"

#include <QPointer>

namespace modal {
namespace {
std::function<int(QDialog &)> &handler() {
    static std::function<int(QDialog &)> h;
    return h;
}
}  // namespace

int exec(QDialog &dialog) {
    // What the user does in the dialog is no part of the action that showed it.
    const OneAction::Apart apart;
    systemdialogs::prepare(dialog);
    const QPointer<QWidget> owner = showing::ownerOf(dialog);
    showing::placeOver(dialog, owner);
    if (handler()) {
        // The handler may itself show nested dialogs through exec(); it sees the
        // dialog fully built, as the user would.
        auto h = handler();
        return h(dialog);
    }
    const int result = dialog.exec();
    // The keyboard goes back to the window the dialog came up over.
    showing::giveBackKeyboard(owner);
    return result;
}

void setHandler(std::function<int(QDialog &)> h) { handler() = std::move(h); }
}  // namespace modal

#include "forms/shell/modal.h"

#include "forms/shell/systemdialogs.h"

namespace modal {
namespace {
std::function<int(QDialog &)> &handler() {
    static std::function<int(QDialog &)> h;
    return h;
}
}  // namespace

int exec(QDialog &dialog) {
    systemdialogs::prepare(dialog);
    if (handler()) {
        // The handler may itself show nested dialogs through exec(); it sees the
        // dialog fully built, as the user would.
        auto h = handler();
        return h(dialog);
    }
    return dialog.exec();
}

void setHandler(std::function<int(QDialog &)> h) { handler() = std::move(h); }
}  // namespace modal

#include "forms/shell/platformbox.h"

#include "forms/shell/modal.h"
#include "forms/shell/oneaction.h"

#include <QApplication>

namespace platform {

const QString kNoReasonText = QStringLiteral("اين كار انجام نشد و علت آن گزارش نشد. دوباره سعي كنيد");

namespace {
int show(const QString &name, const QString &text, const QString &caption, QMessageBox::Icon icon) {
    QMessageBox box(icon, caption.isEmpty() ? QApplication::applicationDisplayName() : caption, text, QMessageBox::Ok);
    box.setObjectName(name);
    box.setLayoutDirection(Qt::RightToLeft);
    return modal::exec(box);
}
}  // namespace

void errorBox(const QString &text) {
    // An error box is never empty, even for a failure that came without words.
    const QString shown = text.trimmed().isEmpty() ? kNoReasonText : text;
    if (OneAction::alreadyShown(shown)) return;
    show(QStringLiteral("ErrorBox"), shown, QString(), QMessageBox::Critical);
}

int messageBox(const QString &text, const QString &caption, QMessageBox::Icon icon) {
    return show(QStringLiteral("MessageBox"), text, caption, icon);
}

}  // namespace platform

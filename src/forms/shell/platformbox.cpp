#include "forms/shell/platformbox.h"

#include "forms/shell/modal.h"

#include <QApplication>

namespace platform {

namespace {
int show(const QString &name, const QString &text, const QString &caption, QMessageBox::Icon icon) {
    QMessageBox box(icon, caption.isEmpty() ? QApplication::applicationDisplayName() : caption, text, QMessageBox::Ok);
    box.setObjectName(name);
    box.setLayoutDirection(Qt::RightToLeft);
    return modal::exec(box);
}
}  // namespace

void errorBox(const QString &text) { show(QStringLiteral("ErrorBox"), text, QString(), QMessageBox::Critical); }

int messageBox(const QString &text, const QString &caption, QMessageBox::Icon icon) {
    return show(QStringLiteral("MessageBox"), text, caption, icon);
}

}  // namespace platform

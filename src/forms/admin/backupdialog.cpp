/*
 * The backup save dialog and the main menu's "backup" and "repair" actions. runBackup proposes a
 * file name built from the server date, runs the dialog modally, writes the backup to the chosen
 * file and confirms with ok(). runRepair asks for confirmation, then runs repair::run with a
 * progress bar and frmTarmim's question. It reports any widened columns in a message box.
 * registerAdminActions binds both actions to the main form.
 */
#include "forms/admin/backupdialog.h"

#include "core/admin/backup.h"
#include "core/database/repair.h"
#include "core/shell/mastdata.h"
#include "forms/admin/TfrmTarmim.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/TfrmPGBar.h"
#include "forms/shell/deferreddialog.h"
#include "forms/shell/Tok.h"
#include "forms/shell/modal.h"
#include "forms/shell/platformbox.h"
#include "forms/shell/showing.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

QFileDialog *makeBackupDialog(QWidget *parent) {
    QFileDialog *d = ownFileDialog(parent, "SaveDialog1", QFileDialog::AcceptSave, QFileDialog::AnyFile);
    d->setNameFilter(QStringLiteral("*.bak"));
    return d;
}

bool runBackup(QFileDialog &dialog, const QString &databaseName) {
    bool written = false;
    // written is set only after the copy has been made. A cancelled dialog, an empty selection or
    // a failure inside the guarded body all give false.
    platform::guarded([&] {
        // The proposed name is rebuilt on every run, from the server date at that moment.
        dialog.selectFile(admin::backupFileName(mastdata().ServerDate()));
        if (modal::exec(dialog) != QDialog::Accepted) return;
        const QStringList files = dialog.selectedFiles();
        if (files.isEmpty()) return;
        admin::backupDatabase(mastdata().Dent, databaseName, files.first());
        written = true;
        ok().Show(QStringLiteral("از اطلاعات فايل پشتيبان تهيه گرديد"));
    });
    return written;
}

namespace {
void runRepair() {
    QMessageBox box(QMessageBox::Question, QStringLiteral("بازيابي ساختار جدول"),
                    QStringLiteral("آيا از بازيابي ساختار جداول اطمينان داريد؟"), QMessageBox::Yes | QMessageBox::No);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setLayoutDirection(Qt::RightToLeft);
    if (modal::exec(box) != QMessageBox::Yes) return;
    TfrmPGBar &bar = frmPGBar();
    QStringList widened;
    // done is false when the guarded repair did not finish. The bar is closed at 439 in either
    // case.
    const bool done = platform::guarded([&] {
        widened = repair::run(
            mastdata().Dent, [] { return frmTarmim().Ask(); },
            [&bar](int position) {
                // The bar is shown on the first progress report only, and only moved after that.
                if (!bar.isVisible()) showing::beside(bar);
                bar.SetPosition(position);
            });
    });
    bar.close();
    if (!done) return;
    // The columns an older database had too narrow are named under the message.
    QString text = QStringLiteral("بازيابي ساختار جداول با موفقيت انجام گرديد .");
    if (!widened.isEmpty())
        text += QStringLiteral("\n\nستونهاي پهن شده:\n") + widened.join(QLatin1Char('\n'));
    platform::messageBox(text);
}
}  // namespace

void registerAdminActions() {
    TMAINFORM &menu = MAINFORM();
    // The main form's backup dialog, made when first used; the main form lives for the whole run.
    static DeferredDialog<QFileDialog> dialog;
    dialog.setMaker([&menu] { return makeBackupDialog(&menu); });
    // mastdata().DbName is read each time the action runs, not when it is registered.
    menu.setAction(QStringLiteral("backup"), [] { runBackup(*dialog, mastdata().DbName); });
    menu.setAction(QStringLiteral("repair"), [] { runRepair(); });
}

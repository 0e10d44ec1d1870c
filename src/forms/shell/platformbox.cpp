/*
 * Shows the error box and the message box through modal::exec, and rereads the lists on screen
 * after a stale-row refusal. Grids over open data sets are refreshed once each, then the rereaders
 * that forms registered run. errorBox asks OneAction whether the text was already shown in the
 * current action.
 */
#include "forms/shell/platformbox.h"

#include "forms/shell/editedrow.h"
#include "forms/shell/modal.h"
#include "forms/shell/oneaction.h"

#include "core/database/dataset.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QPointer>
#include <QSet>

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
    // Within one action each text appears once; outside any action alreadyShown returns false, so
    // every error shows.
    if (OneAction::alreadyShown(shown)) return;
    show(QStringLiteral("ErrorBox"), shown, QString(), QMessageBox::Critical);
}

int messageBox(const QString &text, const QString &caption, QMessageBox::Icon icon) {
    return show(QStringLiteral("MessageBox"), text, caption, icon);
}

namespace {
struct Rereading {
    QPointer<QObject> context;
    std::function<void(const QString &)> reread;
};
QList<Rereading> &rereadings() {
    static QList<Rereading> list;
    return list;
}

// The data set a view shows, through its proxies; none for another model.
DataSet *setUnder(QAbstractItemModel *m) {
    while (auto *proxy = qobject_cast<QAbstractProxyModel *>(m)) m = proxy->sourceModel();
    return qobject_cast<DataSet *>(m);
}

}  // namespace

void rereadShowing(const QString &table) {
    // done keeps a data set shown by several views, directly or through proxies, from being
    // refreshed more than once.
    QSet<DataSet *> done;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        for (QAbstractItemView *view : top->findChildren<QAbstractItemView *>()) {
            DataSet *set = setUnder(view->model());
            // A list may read the table through a view: every list on screen is read again.
            if (!set || done.contains(set) || !set->isOpen() || !view->isVisibleTo(top)) continue;
            done.insert(set);
            // Each refresh runs guarded, so a failure in one list is shown and the other lists are
            // still read again.
            guarded([set] { set->refresh(); });
        }
    }
    // The loop runs over a copy, since a reread may register new rereaders through onRereading,
    // which changes the list while the loop runs.
    const QList<Rereading> now = rereadings();
    for (const Rereading &r : now) {
        auto *w = qobject_cast<QWidget *>(r.context.data());
        if (w && w->window()->isVisible()) guarded([&] { r.reread(table); });
    }
}

void afterStaleRow(const db::StaleRow &e) {
    rereadShowing(e.table);
    EditedRow::refused(e);
}

void onRereading(QObject *context, std::function<void(const QString &table)> reread) {
    QList<Rereading> &list = rereadings();
    // Registrations whose context is gone are dropped here, when a new one arrives, not at the
    // moment the context dies.
    list.removeIf([](const Rereading &r) { return r.context.isNull(); });
    list << Rereading{context, std::move(reread)};
}

}  // namespace platform

#include "forms/shell/exitchecks.h"
#include "forms/shell/onsignal.h"

#include "forms/shell/loadedvisit.h"
#include "forms/shell/navigation.h"
#include "forms/shell/oneaction.h"
#include "forms/shell/platformbox.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

const char *const kRunsExitChecks = "clinicRunsExitChecks";

namespace {
// Refusals of exit checks so far: a leave that added one was refused.
int g_refusals = 0;

// One exit check of a box, a child of the box.
class BoxExitCheck : public QObject {
public:
    BoxExitCheck(QWidget *box, ExitCheckFn check) : QObject(box), m_check(std::move(check)) {
        setObjectName(QStringLiteral("exitCheck"));
    }
    bool run() {
        if (m_running) return true;  // a check's own messages move the focus
        QPointer<BoxExitCheck> alive(this);
        m_running = true;
        const bool accepted = m_check();
        if (alive) m_running = false;
        if (!accepted) ++g_refusals;
        return accepted;
    }

private:
    ExitCheckFn m_check;
    bool m_running = false;
};

QList<BoxExitCheck *> checksOf(const QWidget *box) {
    QList<BoxExitCheck *> checks;
    for (QObject *o : box->children())
        if (auto *c = dynamic_cast<BoxExitCheck *>(o)) checks << c;
    return checks;
}

bool typedInto(const QWidget *box, const QWidget *scope) {
    if (!box->isVisibleTo(scope) || !box->isEnabled()) return false;
    // A value the program put in the box (loaded, picked, completed) is not checked
    // again: only what the user typed since.
    if (const auto *edit = qobject_cast<const QLineEdit *>(box); edit && (edit->isReadOnly() || !edit->isModified()))
        return false;
    return true;
}
}  // namespace

void exitCheck(QWidget *box, ExitCheckFn check) {
    auto *c = new BoxExitCheck(box, std::move(check));
    onLeave(box, [c] { c->run(); });
}

QList<QWidget *> exitCheckedBoxes(const QWidget *scope) {
    QList<QWidget *> boxes;
    // In the window's focus order, where the boxes are in it.
    QWidget *window = scope->window();
    QWidget *w = window;
    do {
        if ((w == scope || scope->isAncestorOf(w)) && !checksOf(w).isEmpty() && !boxes.contains(w)) boxes << w;
        w = w->nextInFocusChain();
    } while (w && w != window);
    // Boxes outside the focus chain too.
    for (QWidget *box : scope->findChildren<QWidget *>())
        if (!boxes.contains(box) && !checksOf(box).isEmpty()) boxes << box;
    return boxes;
}

bool runExitChecks(QWidget *box) {
    for (BoxExitCheck *c : checksOf(box))
        if (!c->run()) return false;
    return true;
}

namespace {
// The focus back in the box a save left, unless something took it since.
void refocus(const QPointer<QWidget> &box) {
    if (box && !QApplication::focusWidget() && box->isVisible() && box->isEnabled()) box->setFocus(Qt::OtherFocusReason);
}

// The editor open on a cell of view at index; null when none is.
QWidget *editorAt(QAbstractItemView *view, const QModelIndex &index) {
    return index.isValid() ? view->indexWidget(index) : nullptr;
}

// Every editor open in a cell of an item view under scope hands its text to its
// cell, as when the user leaves it, and closes (a persistent editor stays open).
void commitCellEditors(QWidget *scope) {
    const QList<QAbstractItemView *> views = scope->findChildren<QAbstractItemView *>();
    for (const QPointer<QAbstractItemView> &view : QList<QPointer<QAbstractItemView>>(views.cbegin(), views.cend())) {
        if (!view || !view->model() || view->editTriggers() == QAbstractItemView::NoEditTriggers) continue;
        // The cell being edited is the current one; an editor elsewhere sits on its cell.
        QList<QModelIndex> cells{view->currentIndex()};
        for (QObject *child : view->viewport()->children())
            if (auto *w = qobject_cast<QWidget *>(child)) cells << view->indexAt(w->geometry().center());
        QList<QPointer<QWidget>> done;
        for (const QModelIndex &cell : cells) {
            if (!view) break;
            QPointer<QWidget> editor = editorAt(view, cell);
            if (!editor || done.contains(editor)) continue;
            done << editor;
            const bool persistent = view->isPersistentEditorOpen(cell);
            QMetaObject::invokeMethod(view, "commitData", Qt::DirectConnection, Q_ARG(QWidget *, editor.data()));
            if (view && editor && !persistent)
                QMetaObject::invokeMethod(view, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget *, editor.data()),
                                          Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
        }
    }
}

// leaveFocusedBox, leaving the focus out of the box when it was accepted.
bool leave(QWidget *scope, QPointer<QWidget> &left) {
    left = nullptr;
    // An open cell editor first: its text belongs to the entry the save finishes.
    commitCellEditors(scope);
    QWidget *focused = QApplication::focusWidget();
    if (!focused || !(focused == scope || scope->isAncestorOf(focused)) || !hasLeaveHandler(focused)) return true;
    // A visit box's leaving loads the typed number; the writing keys do that by their
    // own rule (loadedvisit.h), which writes nothing on the press that loads.
    if (focused->findChild<LoadedVisit *>(QString(), Qt::FindDirectChildrenOnly)) return true;
    QPointer<QWidget> box(focused);
    const int refusals = g_refusals;
    // Left for real, so that every handler of the leaving runs as it does for the
    // user; a refusing one shows its message and takes the focus back.
    box->clearFocus();
    if (!box) return false;
    if (g_refusals != refusals || QApplication::focusWidget() == box) {
        refocus(box);
        return false;
    }
    left = box;
    return true;
}

bool checksPass(QWidget *scope, QPointer<QWidget> &left) {
    if (!leave(scope, left)) return false;
    QList<QWidget *> boxes = exitCheckedBoxes(scope);
    boxes.removeOne(left.data());  // its checks ran as it was left
    if (QWidget *focused = QApplication::focusWidget(); focused && boxes.removeOne(focused)) boxes.prepend(focused);
    for (const QPointer<QWidget> &box : QList<QPointer<QWidget>>(boxes.cbegin(), boxes.cend()))
        if (box && typedInto(box, scope) && !runExitChecks(box)) return false;
    return true;
}
}  // namespace

bool leaveFocusedBox(QWidget *scope) {
    QPointer<QWidget> left;
    const bool accepted = leave(scope, left);
    refocus(left);
    return accepted;
}

bool exitChecksPass(QWidget *scope) {
    QPointer<QWidget> left;
    const bool passed = checksPass(scope, left);
    refocus(left);
    return passed;
}

bool runSave(QWidget *scope, const std::function<bool()> &stillOn, const std::function<void()> &save) {
    OneAction action;
    QPointer<QWidget> left;
    bool passed = false;
    const bool ran = platform::guarded([&] { passed = checksPass(scope, left); }) && passed && (!stillOn || stillOn());
    // The save runs with the focus out of the box, as after a leave by the user.
    if (ran) platform::guarded(save);
    refocus(left);
    return ran;
}

void saveButton(QAbstractButton *button, QWidget *scope, std::function<void()> save) {
    button->setFocusPolicy(Qt::TabFocus);
    markRunsExitChecks(button, scope);
    platform::onSignal(button, &QAbstractButton::clicked, button, [button, scope, save = std::move(save)] {
        // Leaving the box may end the entry the button saves (its button turned off).
        runSave(scope, [button] { return button->isEnabled(); }, save);
    });
}

void markRunsExitChecks(QObject *saveControl, QWidget *scope) {
    saveControl->setProperty(kRunsExitChecks, QVariant::fromValue(static_cast<QObject *>(scope)));
}

QWidget *exitChecksScope(const QObject *saveControl) {
    return qobject_cast<QWidget *>(saveControl->property(kRunsExitChecks).value<QObject *>());
}

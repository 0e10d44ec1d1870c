#include "forms/shell/actiontable.h"
#include "forms/shell/oneaction.h"

#include "forms/shell/TFmDefination.h"
#include "forms/shell/editedrow.h"
#include "forms/shell/escape.h"
#include "forms/shell/exitchecks.h"
#include "forms/shell/platformbox.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

namespace {

// Every action of a table made so far (a form's key); gone ones drop out.
QList<QPointer<QAction>> &tableActions() {
    static QList<QPointer<QAction>> actions;
    return actions;
}

// Whether key is one that a table's action of a form shown in window gives (and the
// action is on, so that the window's shortcut takes it).
bool windowGives(const QWidget *window, QKeyCombination key) {
    for (const QPointer<QAction> &a : std::as_const(tableActions())) {
        if (!a || !a->isEnabled() || a->shortcut().count() != 1 || a->shortcut()[0] != key) continue;
        const auto *form = qobject_cast<const QWidget *>(a->parent());
        if (form && form->isVisible() && form->window() == window) return true;
    }
    return false;
}

// The form's keys before a box's own: a key one of the window's action tables gives is
// not claimed by the focused control (a text box takes Ctrl+E as "end of line", Ctrl+Z
// as undo, Ctrl+A as select all ...), so the window's shortcut runs. The control keeps
// every other key. Only the window the key is pressed in counts: a dialog's box keeps
// a key that only the form under the dialog gives.
class FormKeysFirst : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType()) return false;
        const QKeyCombination key = static_cast<QKeyEvent *>(event)->keyCombination();
        const QKeyCombination plain(key.keyboardModifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier), key.key());
        if (!windowGives(static_cast<QWidget *>(watched)->window(), plain)) return false;
        event->ignore();
        return true;
    }
};

void putFormKeysFirst() {
    static QPointer<FormKeysFirst> rule;
    if (rule || !QCoreApplication::instance()) return;
    rule = new FormKeysFirst;
    rule->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(rule);
}

}  // namespace

ActionTable::ActionTable(QWidget *form, std::initializer_list<Entry> entries)
    : QObject(form), m_form(form), m_toolbar(new QToolBar(form)) {
    m_toolbar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setIconSize(QSize(ImageList::kSize, ImageList::kSize));
    // Buttons side by side without gaps, so that a form's whole toolbar fits its width.
    m_toolbar->setContentsMargins(0, 0, 0, 0);
    m_toolbar->layout()->setSpacing(0);
    m_toolbar->layout()->setContentsMargins(0, 0, 0, 0);
    for (const Entry &e : entries) add(e);
    m_form->installEventFilter(this);
    escape::install();
    putFormKeysFirst();
}

void ActionTable::add(const Entry &entry) {
    Item item{entry};
    item.action = new QAction(entry.caption, m_form);
    item.action->setObjectName(entry.name);
    item.action->setShortcut(entry.key);
    item.action->setShortcutContext(Qt::WindowShortcut);
    m_form->addAction(item.action);
    tableActions().removeIf([](const QPointer<QAction> &a) { return a.isNull(); });
    tableActions() << item.action;
    if (!entry.button.isEmpty()) {
        item.button = new QToolButton(m_toolbar);
        item.button->setObjectName(entry.button);
        item.button->setText(entry.caption);
        item.button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        if (entry.image >= 0) item.button->setIcon(FmDefination().ImageList1->icon(entry.image));
        item.toolbarAction = m_toolbar->addWidget(item.button);
    }
    if (entry.saves) {
        markRunsExitChecks(item.action, m_form);
        if (item.button) markRunsExitChecks(item.button, m_form);
    }
    const int index = int(m_items.size());
    m_items << item;
    connect(item.action, &QAction::triggered, this, [this, index] { run(m_items[index], true); });
    if (item.button) connect(item.button, &QToolButton::clicked, this, [this, index] { run(m_items[index], false); });
}

void ActionTable::fitWithin(int width) {
    QFont font = m_toolbar->font();
    while (m_toolbar->sizeHint().width() > width && font.pointSizeF() > 7) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        m_toolbar->setFont(font);
        for (const Item &i : std::as_const(m_items))
            if (i.button) i.button->setFont(font);
    }
}

bool ActionTable::run(const Item &item, bool fromKey) {
    if (fromKey && item.entry.testsButton && item.button && !item.button->isEnabled()) return false;
    OneAction action;
    if (item.entry.saves) {
        // Leaving the box may end the entry the save was for (its button turned off).
        const bool buttonWasOn = item.button && item.button->isEnabled();
        QToolButton *button = item.button;
        return runSave(m_form, [buttonWasOn, button] { return !buttonWasOn || button->isEnabled(); },
                       item.entry.handler ? item.entry.handler : [] {});
    }
    if (item.entry.startsNew) EditedRow::closeAll(m_form);
    if (item.entry.handler) platform::guarded(item.entry.handler);
    return true;
}

bool ActionTable::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_form && event->type() == QEvent::Close) {
        // A close during an entry ends it as its cancel does, whichever way the form
        // is closed (its close box, Alt+F4, its own close key).
        for (const Item &i : std::as_const(m_items))
            if (i.entry.cancels && i.button && i.button->isEnabled() && i.entry.handler) platform::guarded(i.entry.handler);
    }
    return QObject::eventFilter(watched, event);
}

QToolButton *ActionTable::button(const QString &button) const {
    for (const Item &i : m_items)
        if (i.button && i.entry.button == button) return i.button;
    return nullptr;
}

QAction *ActionTable::action(const QString &name) const {
    for (const Item &i : m_items)
        if (i.entry.name == name) return i.action;
    return nullptr;
}

QStringList ActionTable::saves() const {
    QStringList out;
    for (const Item &i : m_items)
        if (i.entry.saves) out << i.entry.name;
    return out;
}

bool ActionTable::trigger(const QString &name) {
    for (const Item &i : m_items)
        if (i.entry.name == name) return run(i, true);
    return false;
}

void ActionTable::setButtonsEnabled(const QStringList &buttons, bool enabled) {
    for (const QString &b : buttons)
        if (QToolButton *w = button(b)) w->setEnabled(enabled);
}

void ActionTable::setButtonVisible(const QString &button, bool visible) {
    for (Item &i : m_items)
        if (i.toolbarAction && i.entry.button == button) i.toolbarAction->setVisible(visible);
}

bool ActionTable::buttonVisible(const QString &button) const {
    for (const Item &i : m_items)
        if (i.toolbarAction && i.entry.button == button) return i.toolbarAction->isVisible();
    return false;
}

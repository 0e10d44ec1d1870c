#pragma once
// One form's toolbar actions as data: per entry the handler, its key, the
// toolbar button that names the key in its caption, and whether the key first
// tests that button. A key runs its handler whatever the state of its button,
// unless testsButton says it must be enabled; the button itself runs the handler
// when clicked. Handlers that raise an error show it in the platform's error box.
//
//   ActionTable actions(this, {
//       {"But_newClick",   "But_new",   "F2  جديد", Qt::Key_F2,  [this] { But_newClick(); }},
//       {"But_saveClick",  "But_save",  "F3  ثبت",  Qt::Key_F3,  [this] { But_saveClick(); }, true},
//   });
//   layout->addWidget(actions.toolbar());

#include <QAction>
#include <QKeySequence>
#include <QObject>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <initializer_list>

class ActionTable : public QObject {
    Q_OBJECT
public:
    struct Entry {
        QString name{};     // the handler's name: objectName of the key's QAction
        QString button{};   // objectName of the toolbar button; empty: a key without a button
        QString caption{};  // the button's caption, naming its key
        QKeySequence key{};
        std::function<void()> handler{};
        bool testsButton = false;  // the key does nothing while the button is disabled
        int image = -1;            // picture of the shared image list; -1 none
        // The handler saves: key and button first run the exit checks of the form's
        // boxes (exitchecks.h) and a refusal stops it.
        bool saves = false;
        // The handler cancels the form's entry: while its button is on (an entry is
        // open), a close of the form runs it first.
        bool cancels = false;
        // The handler begins a new entry: an edit open on the form (EditedRow) ends
        // first, so that no later save or delete acts on the row it opened.
        bool startsNew = false;
    };

    ActionTable(QWidget *form, std::initializer_list<Entry> entries = {});

    void add(const Entry &entry);
    // The form's toolbar with the buttons in the order of the entries.
    QToolBar *toolbar() const { return m_toolbar; }
    QToolButton *button(const QString &button) const;
    QAction *action(const QString &name) const;
    // The names of the entries marked as saves, in the order of the entries.
    QStringList saves() const;
    // Runs an entry as its key does (false when its button test or, for a save, a
    // box's exit check stopped it).
    bool trigger(const QString &name);
    // Enables or disables buttons (a form's browse and edit states).
    void setButtonsEnabled(const QStringList &buttons, bool enabled);
    // Shows or hides a button for good: the toolbar keeps it hidden when the form
    // is shown again (hiding the button widget itself does not last).
    void setButtonVisible(const QString &button, bool visible);
    bool buttonVisible(const QString &button) const;
    // For a form whose size is fixed: the buttons' captions are set in a smaller
    // font, step by step, until every button fits in width (never below 7 points).
    void fitWithin(int width);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Item {
        Entry entry;
        QAction *action = nullptr;
        QToolButton *button = nullptr;
        QAction *toolbarAction = nullptr;  // the toolbar's place of the button
    };
    bool run(const Item &item, bool fromKey);

    QWidget *m_form;
    QToolBar *m_toolbar;
    QList<Item> m_items;
};

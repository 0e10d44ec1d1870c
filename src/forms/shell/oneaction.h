#pragma once
// One thing the user did: a key of a form's actions, a button that saves. A failure
// is shown once in it, however many of its handlers meet it (a box's lookup set off
// by the save and the save after it meet the same lost connection).
//
//   OneAction action;            // for as long as the key's handlers run
//   platform::guarded(handler);  // the error box shows each text once meanwhile

#include <QString>
#include <QStringList>

class OneAction {
public:
    OneAction();
    ~OneAction();
    OneAction(const OneAction &) = delete;
    OneAction &operator=(const OneAction &) = delete;

    // Whether text was shown already in the action under way; records it. False
    // outside an action.
    static bool alreadyShown(const QString &text);

    // A window shown modally by an action (a form a key opens, a dialog): for as long
    // as it is shown, its own keys begin actions of their own, so that a failure met
    // in one of them is shown even when the action that opened the window met it too.
    class Apart {
    public:
        Apart();
        ~Apart();
        Apart(const Apart &) = delete;
        Apart &operator=(const Apart &) = delete;

    private:
        int m_depth;
        QStringList m_shown;
    };
};

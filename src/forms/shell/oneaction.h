#pragma once
// One thing the user did: a key of a form's actions, a button that saves. A failure
// is shown once in it, however many of its handlers meet it (a box's lookup set off
// by the save and the save after it meet the same lost connection).
//
//   OneAction action;            // for as long as the key's handlers run
//   platform::guarded(handler);  // the error box shows each text once meanwhile

#include <QString>

class OneAction {
public:
    OneAction();
    ~OneAction();
    OneAction(const OneAction &) = delete;
    OneAction &operator=(const OneAction &) = delete;

    // Whether text was shown already in the action under way; records it. False
    // outside an action.
    static bool alreadyShown(const QString &text);
};

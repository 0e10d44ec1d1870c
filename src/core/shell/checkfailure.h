#pragma once
// The first failing check of an entry before its save: the message to show and the
// control that gets the focus. Every entry check of the core gives this one struct;
// the toolkit's showCheckFailure shows it.

#include <QString>

struct CheckFailure {
    // What the check was about, for a form that acts on it beyond the message.
    enum class Kind {
        Entry,            // an ordinary box of the entry
        InsuranceNumber,  // one of the parts of the insurance number
    };
    QString message;  // empty: stop without a message, the focus untouched
    QString focus;    // objectName of the control; empty: the focus stays where it is
    Kind kind = Kind::Entry;
};

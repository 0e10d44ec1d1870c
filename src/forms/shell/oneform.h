#pragma once
// The forms the program makes once and keeps: each form's function (paziresh(),
// darman(), …) returns oneForm<T>(), the form made on the first call. dropOneForms()
// deletes every such form made so far, so that the next call makes it anew in its
// design state; the form tests start each case from fresh forms this way. The main
// form is not one of them: it holds the routes the other forms register and lives
// for the whole run.

#include <QObject>
#include <QPointer>

namespace oneform {
// Keeps form for dropOneForms().
void remember(QObject *form);
}  // namespace oneform

template <class T>
T &oneForm() {
    static QPointer<T> form;
    if (!form) {
        form = new T;
        oneform::remember(form);
    }
    return *form;
}

// Deletes every form made by oneForm, the last made first.
void dropOneForms();

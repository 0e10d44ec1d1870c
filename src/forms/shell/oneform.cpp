#include "forms/shell/oneform.h"

#include <QList>

namespace {
QList<QPointer<QObject>> &made() {
    static QList<QPointer<QObject>> list;
    return list;
}
}  // namespace

void oneform::remember(QObject *form) { made() << form; }

void dropOneForms() {
    QList<QPointer<QObject>> forms;
    forms.swap(made());
    // A form made by another one's constructor may be its child: the QPointer of a
    // form deleted with its parent is already null.
    for (auto it = forms.crbegin(); it != forms.crend(); ++it)
        if (QObject *form = it->data()) delete form;
}

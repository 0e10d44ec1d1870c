#pragma once
// The forms of the program as the areas made them: every top-level widget whose
// name is a form's (a leading T), by name.

#include <QApplication>
#include <QList>
#include <QWidget>
#include <algorithm>

inline QList<QWidget *> programForms() {
    QList<QWidget *> forms;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName().startsWith(QLatin1Char('T'))) forms << w;
    std::sort(forms.begin(), forms.end(), [](QWidget *a, QWidget *b) { return a->objectName() < b->objectName(); });
    return forms;
}

inline QWidget *programForm(const QString &name) {
    for (QWidget *w : programForms())
        if (w->objectName() == name) return w;
    return nullptr;
}

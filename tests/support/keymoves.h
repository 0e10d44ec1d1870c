#pragma once
// A form's arrow and Enter moves, for table-driven tests: shows the form afresh,
// gives the named box the focus, presses the key there and tells where the focus
// went; no dialog may open on the way.
#include "dialogs.h"

#include <QApplication>

inline QString focusAfterKey(QWidget *form, const QString &box, int key) {
    form->hide();
    if (!showActive(form)) return QStringLiteral("(form not shown)");
    DialogRecorder dialogs;
    QWidget *from = control(form, box);
    if (!from) return QStringLiteral("(no box %1)").arg(box);
    focusOn(from);
    pressKey(from, key);
    if (dialogs.count() > 0) return QStringLiteral("(dialog %1)").arg(dialogs.names().join(QLatin1Char(',')));
    QWidget *now = QApplication::focusWidget();
    return now ? now->objectName() : QString();
}

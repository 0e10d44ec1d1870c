/*
 * Runs a save and turns the core's refusal of an unknown code into a check failure shown on the
 * form; any other exception goes on to the caller.
 */
#include "forms/shell/coderefusal.h"

#include "core/database/references.h"
#include "forms/shell/checkfailure.h"
#include "forms/shell/columnfit.h"

#include <QLineEdit>

bool savedWithKnownCodes(QWidget *form, const std::function<void()> &save, QString *refused) {
    try {
        save();
        return true;
    } catch (const references::UnknownCode &e) {
        const QString column = e.table + QLatin1Char('.') + e.column;
        if (refused) *refused = column;
        QString box;
        // The first box in findChildren order that fills the column wins; if none does, the focus
        // stays put.
        for (QLineEdit *b : form->findChildren<QLineEdit *>())
            for (const QString &filled : b->property(kFilledColumns).toStringList())
                if (box.isEmpty() && filled.compare(column, Qt::CaseInsensitive) == 0) box = b->objectName();
        showCheckFailure(form, {QString::fromUtf8(e.what()), box});
        return false;
    }
}

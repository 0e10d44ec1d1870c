/*
 * Checks every pick against its box's room before writing any of them, so one text that is too
 * long refuses the whole pick.
 */
#include "forms/shell/pickinto.h"

#include "forms/shell/Terrore.h"
#include "forms/shell/columnfit.h"

#include <QLineEdit>

#include <algorithm>

int roomOf(const QLineEdit *box) {
    const int column = columnWidthOf(box);
    // A box with no column width (zero or less) takes its own maxLength as its room.
    return column > 0 ? std::min(column, box->maxLength()) : box->maxLength();
}

bool pickInto(const QList<PickedText> &picks, const QString &refusal) {
    for (const auto &[box, text] : picks)
        if (text.size() > roomOf(box)) {
            errore().Show(refusal);
            return false;
        }
    for (const auto &[box, text] : picks) box->setText(text);
    return true;
}

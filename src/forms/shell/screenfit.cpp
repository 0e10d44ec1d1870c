/*
 * Sizes a form to a given frame less the title bar, capped at kClientArea, and places it at the
 * top left corner.
 */
#include "forms/shell/screenfit.h"

#include <QWidget>

#include <algorithm>

namespace screenfit {

void fillFrame(QWidget *form, QSize frame) {
    form->resize(std::min(frame.width(), kClientArea.width()), std::min(frame.height() - kTitleBar, kClientArea.height()));
    form->move(0, 0);
}

}  // namespace screenfit

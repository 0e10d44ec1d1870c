#pragma once
// The screen the program is laid out for and the window manager's frame around a
// form. A form's size in the program is its client area; the window manager adds
// a title bar (about 22-30 px on the desktops in use) and thin borders. Every
// form's frame fits the screen: its client area is at most the screen less the
// title bar.

#include <QSize>

class QWidget;

namespace screenfit {

constexpr QSize kScreen(1366, 768);
constexpr int kTitleBar = 30;

// The largest client area whose frame fits the screen.
constexpr QSize kClientArea(kScreen.width(), kScreen.height() - kTitleBar);

// A form that takes a whole area of the screen given as its frame (title bar
// included): its client area is that area less the title bar, at the screen's top
// left corner.
void fillFrame(QWidget *form, QSize frame);

}  // namespace screenfit

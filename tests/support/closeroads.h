#pragma once
// The ways a user closes a form, for table-driven tests: the window's close box and
// Alt+F4 (both reach the form as the window system's close event), and the form's
// own close key.
//
//   closeBy(&form, CloseRoad::CloseBox);
//   QVERIFY(!form.isVisible());
#include "dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QString>

enum class CloseRoad { CloseBox, AltF4, F10 };

inline const char *closeRoadName(CloseRoad road) {
    switch (road) {
    case CloseRoad::CloseBox: return "close box";
    case CloseRoad::AltF4: return "Alt+F4";
    case CloseRoad::F10: return "F10";
    }
    return "";
}

inline void closeBy(QWidget *form, CloseRoad road) {
    if (road == CloseRoad::F10) {
        QWidget *focused = QApplication::focusWidget();
        pressKey(focused && focused->window() == form ? focused : form, Qt::Key_F10);
        return;
    }
    QCloseEvent close;
    QApplication::sendEvent(form, &close);
}

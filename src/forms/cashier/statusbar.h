#pragma once
// The three-panel status bar of the cashier forms.

#include <QString>

class QLabel;
class QStatusBar;
class QWidget;

// A status bar "StatusBar1" without a size grip, of three equal panels "StatusPanel1".."StatusPanel3"
// that it puts in `panels`.
QStatusBar *threePanelStatusBar(QWidget *parent, QLabel *(&panels)[3]);

// Today's date, the operator and the time, in that order, in the three panels.
void showDateUserTime(QLabel *const (&panels)[3], const QString &today);

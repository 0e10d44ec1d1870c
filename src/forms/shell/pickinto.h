#pragma once
// A pick merged into list boxes (the teeth picked on the chart into a group's four
// lists) is taken whole or not at all. Each box holds as much as the column it names
// (fitToColumn); when one merged text would be longer than its box holds, the user
// is told why with the error box and every box keeps what it held, so nothing is cut
// and a save never stores a shortened list.
//
//   if (!pickInto({{list1, merged1}, {list2, merged2}}, kTooLong)) return;

#include <QList>
#include <QString>
#include <utility>

class QLineEdit;

// The most characters a box takes: its column's width where it names one, never
// more than the box itself holds.
int roomOf(const QLineEdit *box);

using PickedText = std::pair<QLineEdit *, QString>;  // a box, the text it would take

// True when every box took its text; false, with refusal shown and no box changed,
// when a text is longer than its box's column (or its box) holds.
bool pickInto(const QList<PickedText> &picks, const QString &refusal);

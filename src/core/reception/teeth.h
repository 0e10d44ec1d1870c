#pragma once
// Tooth lists of reception's findings: per quadrant a list of tooth numbers 1 to 8
// written "1,3,5", and the picks of the tooth chart (element i-1 holds i when tooth
// i is picked, 0 when not).

#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace teeth {

// The four quadrants as the chart shows them. A group's four lists take them in
// this order: list 1 upper left, 2 upper right, 3 lower left, 4 lower right.
enum Quadrant { UL = 0, UR = 1, DL = 2, DR = 3 };
inline constexpr int kQuadrants = 4;
inline constexpr int kTeeth = 8;

using Picks = std::array<int, kTeeth>;

// A typed entry of the chart's quadrant box: the tooth when the text is a whole
// number from 1 to 8 (blanks around it allowed), none otherwise.
std::optional<int> toothNumber(const QString &typed);

// Tooth i (1 to 8) picked when not, unpicked when picked; other numbers change nothing.
void toggle(Picks &picks, int tooth);

// The teeth a list text names, in its order, each once: entries separated by ","
// (or the Arabic comma "،", or blanks); entries that are not 1 to 8 are left out.
QList<int> parseList(const QString &text);
Picks picksFromText(const QString &text);

// The picked teeth as a list text, ascending: "1,3,5"; empty when none.
QString listText(const Picks &picks);

// A list box's text with the picked teeth appended, 1 to 8 in turn, each after a
// ","; a tooth the box already names is not added again. The box's own entries keep
// their order (blank and repeated entries dropped); nothing picked: the text unchanged.
QString merge(const QString &boxText, const Picks &picks);

}  // namespace teeth

/*
 * Parses and writes the tooth lists of reception's quadrant boxes. Text is split into entries,
 * each read as a tooth 1 to 8. parseList and picksFromText turn a list text into teeth or chart
 * picks, and listText and merge turn picks back into text.
 */
#include "core/reception/teeth.h"

#include <QRegularExpression>
#include <QStringList>

namespace teeth {

namespace {

QStringList entries(const QString &text) {
    // A run of commas, Arabic commas and blanks counts as one separator, and SkipEmptyParts drops
    // the empty pieces, so " 1,,3 " gives "1" and "3".
    static const QRegularExpression separators(QStringLiteral("[,\u060C\\s]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

}  // namespace

std::optional<int> toothNumber(const QString &typed) {
    // Anchored with one digit from 1 to 8, so "12", "0", "9" and "1a" all give none.
    static const QRegularExpression whole(QStringLiteral("^\\s*([1-8])\\s*$"));
    const auto m = whole.match(typed);
    if (!m.hasMatch()) return std::nullopt;
    return m.captured(1).toInt();
}

void toggle(Picks &picks, int tooth) {
    if (tooth < 1 || tooth > kTeeth) return;
    int &slot = picks[tooth - 1];
    slot = slot != 0 ? 0 : tooth;
}

QList<int> parseList(const QString &text) {
    QList<int> out;
    for (const QString &e : entries(text)) {
        const auto tooth = toothNumber(e);
        // A repeated tooth keeps its first place: "3,1,3" gives 3, 1.
        if (tooth && !out.contains(*tooth)) out.append(*tooth);
    }
    return out;
}

Picks picksFromText(const QString &text) {
    Picks picks{};
    // tooth - 1 stays in range because parseList only yields 1 to 8.
    for (int tooth : parseList(text)) picks[tooth - 1] = tooth;
    return picks;
}

QString listText(const Picks &picks) {
    QStringList out;
    for (int i = 1; i <= kTeeth; ++i)
        if (picks[i - 1] != 0) out.append(QString::number(i));
    return out.join(QLatin1Char(','));
}

QString merge(const QString &boxText, const Picks &picks) {
    bool any = false;
    for (int v : picks) any = any || v != 0;
    // With nothing picked the box text comes back exactly as typed, blanks and repeats included.
    if (!any) return boxText;
    QStringList out;
    for (const QString &e : entries(boxText)) {
        const auto tooth = toothNumber(e);
        // Entries that are not teeth are kept as typed: box "3,x,3" with teeth 1 and 3 picked
        // gives "3,x,1".
        const QString entry = tooth ? QString::number(*tooth) : e;
        if (!out.contains(entry)) out.append(entry);
    }
    for (int i = 1; i <= kTeeth; ++i) {
        const QString entry = QString::number(i);
        if (picks[i - 1] != 0 && !out.contains(entry)) out.append(entry);
    }
    return out.join(QLatin1Char(','));
}

}  // namespace teeth

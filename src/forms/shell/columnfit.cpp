#include "forms/shell/columnfit.h"

#include "core/database/columnwidth.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <limits>

namespace {

// The width of a box for the columns it names: the narrowest text column's, whatever
// the box was capped to before, since a box that fills a text column shows and writes
// the whole text the column holds (a code's or a number's digits never narrow it);
// for number columns only, the fewest digits. 0 when no column has a fixed width.
struct Width {
    int chars = 0;
    bool text = false;
};
Width widthOfNames(const QStringList &names) {
    int text = std::numeric_limits<int>::max(), digits = std::numeric_limits<int>::max();
    for (const QString &name : names) {
        const QString table = name.section(QLatin1Char('.'), 0, 0), column = name.section(QLatin1Char('.'), 1);
        const int chars = schema::maxChars(table, column);
        if (chars <= 0) continue;
        int &narrowest = schema::holdsText(table, column) ? text : digits;
        narrowest = std::min(narrowest, chars);
    }
    if (text != std::numeric_limits<int>::max()) return {text, true};
    if (digits != std::numeric_limits<int>::max()) return {digits, false};
    return {};
}
// The same for every column the box names, those of earlier calls included, with the
// box's property naming them updated.
Width widthOf(QWidget *box, const QList<ColumnName> &columns) {
    QStringList names = box->property(kFilledColumns).toStringList();
    for (const ColumnName &c : columns) names << c.first + QLatin1Char('.') + c.second;
    box->setProperty(kFilledColumns, names);
    return widthOfNames(names);
}

// The property holding a multi-line box's width.
constexpr char kMaxChars[] = "maxChars";

// What a multi-line box holds beyond its width, removed: the characters just typed
// or pasted before the cursor, or else the end of a text set into the box. A
// character made of two halves (a surrogate pair) the cut would split goes whole.
void cutToWidth(QPlainTextEdit *box) {
    const int width = box->property(kMaxChars).toInt();
    QTextDocument *document = box->document();
    const int length = document->characterCount() - 1;
    const int excess = length - width;
    if (width <= 0 || excess <= 0) return;
    const int at = box->textCursor().position();
    int from = at >= excess ? at - excess : length - excess;
    int to = from + excess;
    if (from > 0 && document->characterAt(from).isLowSurrogate() && document->characterAt(from - 1).isHighSurrogate())
        --from;
    if (to < length && document->characterAt(to).isLowSurrogate() && document->characterAt(to - 1).isHighSurrogate()) ++to;
    QTextCursor cut(document);
    cut.setPosition(from);
    cut.setPosition(to, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
}

}  // namespace

void fitToColumn(QLineEdit *box, const QString &table, const QString &column) { fitToColumn(box, {{table, column}}); }

void fitToColumn(QLineEdit *box, const QList<ColumnName> &columns) {
    const Width width = widthOf(box, columns);
    // A number box keeps a lower limit of its own (an amount's or a count's digits).
    if (width.text || (width.chars > 0 && width.chars < box->maxLength())) box->setMaxLength(width.chars);
}

void fitToColumn(QPlainTextEdit *box, const QString &table, const QString &column) { fitToColumn(box, {{table, column}}); }

void fitToColumn(QPlainTextEdit *box, const QList<ColumnName> &columns) {
    const int width = widthOf(box, columns).chars;
    if (width <= 0) return;
    const bool fitted = box->property(kMaxChars).isValid();
    box->setProperty(kMaxChars, width);
    if (!fitted) QObject::connect(box, &QPlainTextEdit::textChanged, box, [box] { cutToWidth(box); });
    cutToWidth(box);
}

void refitToColumn(QLineEdit *box, const QString &table, const QString &column) {
    box->setMaxLength(32767);  // QLineEdit's own limit
    box->setProperty(kFilledColumns, QVariant());
    fitToColumn(box, table, column);
}

int columnWidthOf(const QWidget *box) { return widthOfNames(box->property(kFilledColumns).toStringList()).chars; }

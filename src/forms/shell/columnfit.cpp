#include "forms/shell/columnfit.h"

#include "core/database/columnwidth.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <limits>

namespace {

// The narrowest fixed width of the columns (limit when none is narrower), and the box's
// property naming them with the columns added.
int narrowest(QWidget *box, const QList<ColumnName> &columns, int limit) {
    QStringList names = box->property(kFilledColumns).toStringList();
    for (const ColumnName &c : columns) {
        const int chars = schema::maxChars(c.first, c.second);
        if (chars > 0 && chars < limit) limit = chars;
        names << c.first + QLatin1Char('.') + c.second;
    }
    box->setProperty(kFilledColumns, names);
    return limit;
}

// The property holding a multi-line box's width.
constexpr char kMaxChars[] = "maxChars";

// What a multi-line box holds beyond its width, removed: the characters just typed
// or pasted before the cursor, or else the end of a text set into the box.
void cutToWidth(QPlainTextEdit *box) {
    const int width = box->property(kMaxChars).toInt();
    const int excess = box->document()->characterCount() - 1 - width;
    if (width <= 0 || excess <= 0) return;
    const int at = box->textCursor().position();
    const int from = at >= excess ? at - excess : box->document()->characterCount() - 1 - excess;
    QTextCursor cut(box->document());
    cut.setPosition(from);
    cut.setPosition(from + excess, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
}

}  // namespace

void fitToColumn(QLineEdit *box, const QString &table, const QString &column) { fitToColumn(box, {{table, column}}); }

void fitToColumn(QLineEdit *box, const QList<ColumnName> &columns) {
    box->setMaxLength(narrowest(box, columns, box->maxLength()));
}

void fitToColumn(QPlainTextEdit *box, const QString &table, const QString &column) { fitToColumn(box, {{table, column}}); }

void fitToColumn(QPlainTextEdit *box, const QList<ColumnName> &columns) {
    const QVariant own = box->property(kMaxChars);
    const int width = narrowest(box, columns, own.isValid() ? own.toInt() : std::numeric_limits<int>::max());
    if (width == std::numeric_limits<int>::max()) return;
    box->setProperty(kMaxChars, width);
    if (!own.isValid()) QObject::connect(box, &QPlainTextEdit::textChanged, box, [box] { cutToWidth(box); });
    cutToWidth(box);
}

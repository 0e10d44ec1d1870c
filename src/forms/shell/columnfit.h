#pragma once
// Boxes that fill database columns take no more characters than the columns hold,
// single-line (QLineEdit) and multi-line (QPlainTextEdit) alike. A form calls this
// once per box after building it, naming the column(s) the box's text is written to;
// the width comes from the schema description (schema::maxChars), never from a number
// written at the box. A box that fills a number column names it the same way: the
// column's kind (numbers::kindOf) is what its save reads it by.
//
//   fitToColumn(family, "bimar", "family");                              // 25 characters
//   fitToColumn(meliCode, {{"register", "INS_NO"}, {"register", "InsNoTamin"}});  // the narrower
//
// The box's maxLength becomes the width, so typing stops there and a value set
// into the box (a name picked from a wider lookup table, a loaded row) is cut to
// fit; a multi-line box drops what is typed or pasted beyond the width (a text set
// into it loses its end). A box already capped lower keeps its own limit. A column
// without a fixed width leaves the box as it is.

#include <QString>
#include <QList>
#include <utility>

class QLineEdit;
class QPlainTextEdit;

using ColumnName = std::pair<QString, QString>;  // table, column

void fitToColumn(QLineEdit *box, const QString &table, const QString &column);
// The box's property naming the columns it fills ("table.column" each), for code
// that walks the boxes of a form.
inline constexpr char kFilledColumns[] = "filledColumns";
void fitToColumn(QLineEdit *box, const QList<ColumnName> &columns);
void fitToColumn(QPlainTextEdit *box, const QString &table, const QString &column);
void fitToColumn(QPlainTextEdit *box, const QList<ColumnName> &columns);

#pragma once
// Boxes that fill database columns take as many characters as the columns hold,
// single-line (QLineEdit) and multi-line (QPlainTextEdit) alike. A form calls this
// once per box after building it, naming the column(s) the box's text is written to;
// the width comes from the schema description (schema::maxChars), never from a number
// written at the box. A box that fills a number column names it the same way: the
// column's kind (numbers::kindOf) is what its save reads it by.
//
//   fitToColumn(family, "bimar", "family");                              // 25 characters
//   fitToColumn(opr, {{"opr", "name"}, {"d_opr", "name"}});              // the narrower text column
//
// A box that fills a text column takes that column's width, whatever it was capped
// to before, so that a pick, a paste or a stored text is shown and written whole; a
// box writing one text to several text columns takes the narrowest, and a code's or a
// number's digits never narrow a text box. A box of number columns only takes their
// fewest digits, or keeps a lower limit of its own (an amount's or a count's). Typing
// stops at the width; a multi-line box drops what is typed or pasted beyond it (a text
// set into it loses its end), never half of a character made of two halves. A column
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
// A box that fills the same column of whichever table its form is opened on: it names
// that column alone and takes its width, whatever an earlier table gave it.
void refitToColumn(QLineEdit *box, const QString &table, const QString &column);

// The width the columns a box names give it, as fitToColumn gives it (characters of its
// narrowest text column, else digits of its number columns); 0 when it names no column
// of a fixed width.
int columnWidthOf(const QWidget *box);

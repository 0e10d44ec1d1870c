#pragma once
// Writes the rows of a data set as an Excel workbook (.xlsx): one header row with
// the captions, one row per record, the whole range formatted as a table, the
// sheet read right to left. Only the mapped fields get a column, in the order the
// fields appear in the data set.
//
// Cell types: a field listed in numbers is written as a number (NULL: an empty
// cell); every other value as a string, so a text beginning with "=" stays text and
// dates and insurance numbers keep their form. Nothing is ever written as a formula.

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

class DataSet;

namespace reports {

struct ExcelSheet {
    QList<QPair<QString, QString>> columns;  // field -> caption
    QSet<QString> numbers;                   // fields written as numbers (lower case)
};

// False with a message in error when the file cannot be written.
bool writeExcel(const DataSet &set, const ExcelSheet &sheet, const QString &fileName, QString *error = nullptr);

// A new, empty file name for a workbook in the temporary folder.
QString newWorkbookName();

// Moves a workbook out of the temporary folder into the user's documents folder
// (the home folder when there is none), under its own name; gives where it is
// now (file itself when it could not be moved).
QString keepWorkbook(const QString &file);

}  // namespace reports

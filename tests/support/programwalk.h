#pragma once
// Walking every form of the program over a clinic whose every table holds rows:
// the rows, the forms the areas made, and the date boxes of a form set to a day.
//
//   fillEveryTable(mastdata().Dent, mastdata().ServerDate());
//   addNullCopies(mastdata().Dent, mastdata().ServerDate());
//   createForms();
//   for (QWidget *f : programForms()) ...

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>

class FormTestDatabase;
class QWidget;

// A long Persian text of at most width characters.
QString wideText(int width);

// One row in every table: every number 1050000 (so that every code joins), real
// columns 1050000.0, texts as wide as their column, dates today. Another number
// gives another such row. AsWritten: the values at their largest as the forms write
// them instead (a percent 100, a count 99, an insurance number the social-security
// one, every date yy/mm/dd, so that a report's window of today finds them).
enum class Fill { Wide, AsWritten };
void fillEveryTable(const QSqlDatabase &d, const QString &today, qint64 number = 1050000, Fill fill = Fill::Wide);

// The clinic a walk of every form runs on: the Persian locale, right to left, a fresh
// database whose every table holds its row as the forms write it (Fill::AsWritten),
// the operator 1050000 logged in with every right, and the program's forms made.
std::unique_ptr<FormTestDatabase> openWalkClinic();

// For each column of each table that can hold NULL, a copy of the table's row of
// fillEveryTable with that column NULL (a column of a unique key takes another
// number in each copy, so that every copy is stored).
void addNullCopies(const QSqlDatabase &d, const QString &today);

// The forms of the program: every top-level widget the areas made, by name.
QList<QWidget *> programForms();
QWidget *programForm(const QString &name);
// A row of a test's data table per program form, its name in the column "name".
void addProgramFormRows();

// Every amount at twelve digits: each real column but a percent, and each whole-number
// column of 64 bits that no index holds and no code column names or is named by
// (codes, keys and counters keep the rows joining).
void setLongAmounts(const QSqlDatabase &d);

// The form used as a user uses it, every key in turn: each visit box given the rows'
// visit and left, the boxes filled as for a run (fillForRun), step("run"); then each
// key of its action tables pressed, the boxes of an entry a key left empty or "0"
// first given the rows' code and the date boxes today, step(the key's action name)
// after each. The form is shown (and active) when it is a top-level form.
void pressEveryKey(QWidget *form, const std::function<void(const QString &step)> &step);

// Every masked date box of form holds today (a ShamsiDate8 box its short form).
void setDateBoxes(QWidget *form, const QString &today);

// The boxes of a form filled as a user fills them before its run: the treatment
// record's visit loaded, every code box naming the walk's rows' code, every empty date
// box on today. False when the form could not be shown.
bool fillForRun(QWidget *form);

// The form run as a user runs it: its boxes filled (fillForRun), then F2 pressed (a
// report's run, an editor's new entry; "جديد" where no key is F2), and every grid's
// data set read again.
void runForm(QWidget *form);

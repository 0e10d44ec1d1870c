#pragma once
// The entries of the program's saving forms, each filled as a user fills it with
// codes that name the rows addEntryRows adds (visit 701 of file 7, service 702,
// doctor 9, insurer 3, …), and the save that writes it: for the walks over the boxes
// a save writes (the codes they name, the numbers and texts typed into them).
//
//   addEntryRows(*base);
//   const EntryDriver *d = entryDriverOf("Tdarman", "tarefeh");
//   d->open(form);  typeInto(box, "500");  pressSave(form, d->save);

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <utility>

#include "dialogs.h"
#include "formtest.h"

#include <memory>

class ActionTable;
class FormTestDatabase;
class QLineEdit;
class QSqlRecord;
class QWidget;

// How the test opens a form's entry with every box filled with codes that name rows
// (visit 701), and the entry that saves it: an entry of its action table, or the
// name of its save button (a dialog without keys: by key and by button alike, the
// button). A dialog that only accepts what another form then writes names that
// form's save in then. codes: the code the entry holds from a list (the row picked
// in a grid) or from a box that hands it on when left (an item added to a list).
struct EntryDriver {
    std::function<void(QWidget *)> open;
    QString save;
    std::function<void()> then = {};
    QHash<QString, QString> codes = {};
    // The answers the opening needs (a pick in the lookup dialog), given to the
    // test's recorder before it opens.
    QList<DialogRecorder::Answer> answers = {};
};

// The rows the entries name.
void addEntryRows(FormTestDatabase &base);

// The base of a walk over the entries: the Persian locale, a fresh clinic holding
// the entries' rows (base), operator 1 and the program's forms made before the
// first function and again before each; every window hidden after each.
class EntryWalkTest : public FormTest {
    Q_OBJECT
protected:
    std::unique_ptr<FormTestDatabase> base;
protected slots:
    void initTestCase();
    void init();
    void cleanup();
};

// How the test opens, as the user opens it, the edit of the row an entry of the form
// saved (saved: that row as stored, its table's columns), and the boxes whose change
// the edit saves (the first of them that is not the box walked); save: the edit's
// save, where it is not the entry's.
struct EditDriver {
    std::function<void(QWidget *form, const QSqlRecord &saved)> open;
    QStringList others;
    QString save = {};
    // The row the edit opens (a column and its value), where it is not the one the
    // entry saved (a form that lists one row of its table).
    std::pair<QString, QVariant> row = {};
    // False where the edit writes the other box's column only for a new row.
    bool otherWritten = true;
};
// The edit of the box of form: its own ("form/box"), else the form's; none without.
const EditDriver *editDriverOf(const QString &form, const QString &box);
// The editor over a grid: the row whose key column holds the saved row's key, clicked
// in the grid, then the action whose caption says it edits.
EditDriver gridEdit(const QString &grid, const QString &keyColumn, const QStringList &others);

// The driver of every form by its name, or of one box of it ("form/box").
const QHash<QString, EntryDriver> &entryDrivers();
// The driver of the box of form: its own ("form/box"), else the form's; none without.
const EntryDriver *entryDriverOf(const QString &form, const QString &box);

// The toolbar button of the form's "new", clicked.
void pressNew(QWidget *form);
// The box's text replaced by text, typed as the user types it.
void typeInto(QLineEdit *box, const QString &text);

// The form's action table holding the entry, its save button of that name.
ActionTable *actionsOf(QWidget *form, const QString &entry);
bool hasSave(QWidget *form, const QString &entry);
// The save by its button (or its action, as a toolbar button runs it).
void clickSave(QWidget *form, const QString &entry);
// The save's key pressed in the box that has the focus, as the user presses it.
void pressSave(QWidget *form, const QString &entry);

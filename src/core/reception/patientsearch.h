#pragma once
// The statements of the patient search: which rows the patient list shows for the
// chosen state and the typed boxes. Typed texts are bound values; a typed "%" or
// "_" is a plain character; names match with ي/ی and ك/ک taken as one letter.

#include <QChar>
#include <QString>
#include <QVariantMap>

namespace patientsearch {

// The state switch of the form.
enum class State {
    All,             // every patient of bimar (also when nothing is chosen)
    UnderTreatment,  // admissions with TARKHIS = 0 since the search start date
    Ended,           // admissions with TARKHIS = 1 since the search start date
};

// Which box ran the search.
enum class Trigger { FileNumber, Family, Name, ExamDate };

// The search boxes as typed; date is the examination date box ("  /  /  " when blank).
struct Boxes {
    QString pid;
    QString family;
    QString name;
    QString date;
};

struct Statement {
    QString sql;
    QVariantMap params;
};

// The patient list for a search. dateSearch is the settings' start date of the
// search (ShamsiDate8); admissions on or before it are not listed in the two
// treatment states. The first column is always pid_s.
//   FileNumber: pid_s begins with the file number.
//   Family:     family begins with its text; pid_s too when the file number is filled.
//   Name:       name begins with its text; family and pid_s too when filled.
//   ExamDate:   l_date equals the date; family and name too when filled. With All,
//               the patients under treatment examined on that date, no name criteria.
Statement statementFor(Trigger trigger, State state, const Boxes &boxes, const QString &dateSearch);

// True when a text search empties the lists instead: its own box and all three
// text boxes are empty.
bool clearsLists(Trigger trigger, const Boxes &boxes);

// What a key typed on the lists does: a letter goes to the family box, a digit to
// the file-number box. Letters are those of the Arabic code page (with the Persian
// ک and ی of today's keyboards), the blank and Latin A to Z.
enum class GridKey { Other, Letter, Digit };
GridKey classifyGridKey(QChar c);

}  // namespace patientsearch

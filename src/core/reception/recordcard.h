#pragma once
// The dentistry record card of a visit: patient, admission and findings at the top,
// then one line per treatment event. Reception prints it for the whole visit (on
// the printer) or for a range of treatment dates (in the preview).
//
// The card object lives as long as the form that prints it, as the layout does.
// Every print sets every label of the card from the visit it prints (the patient's
// fields, the history line, the findings' marks and texts, the date), the range
// print exactly as the whole-visit print; so nothing of a visit printed before is
// ever left on the card.
//
//     recordcard::RecordCard &card = …;                 // kept by the form
//     const auto f = recordcard::findingsOfVisit(db, rid2);  // or the form's own boxes
//     print::Document doc = card.visit(db, rid2, f, {mastdata().t_tarefeh == 1, {today10, time}});
//     print::Document doc = card.range(db, rid2, "03/01/01", "03/12/29", f, options);

#include "core/print/document.h"
#include "core/print/layout.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace recordcard {

// What the findings panel of reception holds for the visit.
struct Findings {
    QString emergencyName;  // name of the emergency state
    QString gumCode;        // code of the gum examination: "1" scaling, "2" periodontal consultation, "3" both
    QString radioKindName;  // name of the radiography kind
    QString prosthesis;     // free text
    QString orthodontics;   // free text of the orthodontic consultation
};

// The findings as the visit's row stores them (names from their lookup tables).
Findings findingsOfVisit(const QSqlDatabase &db, qint64 rid2);

struct Options {
    bool tariffs = false;  // print the patient's share in the amount column (setting t_tarefeh)
    print::Stamp stamp;    // today (ShamsiDate10, into Ldate) and the print time
};

// The columns of the visit's row the title band shows, each as a label of its name.
const QStringList &visitFields();

// The card's layout (the design): bands, labels with their design texts.
print::Layout cardLayout();

class RecordCard {
public:
    RecordCard();

    print::Layout &QuickRep1() { return m_layout; }
    const print::Layout &QuickRep1() const { return m_layout; }

    // The card of the visit with all its events, ordered by treatment date.
    print::Document visit(const QSqlDatabase &db, qint64 rid2, const Findings &f, const Options &o);
    // The card with the events whose treatment date (ShamsiDate8, compared as text)
    // lies from from8 to to8, both included.
    print::Document range(const QSqlDatabase &db, qint64 rid2, const QString &from8, const QString &to8,
                          const Findings &f, const Options &o);

    // Sets every label of the card for the visit (what both prints do first).
    void setLabels(const QSqlDatabase &db, qint64 rid2, const Findings &f, const Options &o);

    // The history line: " / " and the item's name for each history row of the visit.
    static QString historyLine(const QSqlDatabase &db, qint64 rid2);

private:
    print::Document build(const QSqlDatabase &db, qint64 rid2, const QString &eventsSql, const QVariantMap &params,
                          const Findings &f, const Options &o);

    print::Layout m_layout;
};

}  // namespace recordcard

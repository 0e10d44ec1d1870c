#pragma once
// Admissions: file and visit numbers, the checks before a save, the rows a save
// writes, and the other steps of reception that change the database.

#include "core/shell/checkfailure.h"
#include "core/shell/insno.h"

#include "core/database/editedvalues.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <array>
#include <optional>

namespace admission {

enum class Mode { New, Renew, Edit, FromCash };

// "000123-01": the file number and the two-digit ordinal, padded to 8 with "0",
// a "-" before the last two.
QString VisitNoText(qint64 pid, int ordinal);
QString VisitNoText(qint64 rid2);  // a visit number, shown the same way

// What the form holds, as the checks before a save need it.
struct EntryTexts {
    bool taminInsurer = false;  // the insurer is one of the social-security insurers
    QString insurer, nationalCode, insNo, booklet, page;
    QString name, family, doctor;
    QString validityDate;  // ShamsiDate10 text as in its box
    QString admissionDate, examinationDate;  // ShamsiDate8 texts as in their boxes
};

// The first failing check, in the order reception runs them: its message and the
// control that gets the focus. Empty when every check passes. The checks of the
// insurance number's parts are of kind InsuranceNumber.
using ::CheckFailure;
std::optional<CheckFailure> checkBeforeSave(const EntryTexts &t);

// The rows of one save. Keys are column names of bimar, register and d_register
// (each map may hold only the columns reception writes; any other name is refused).
struct Admission {
    QVariantMap patient;   // bimar: name, family, Father, Dob, Job, Address, Phone
    QVariantMap reg;       // register: FROM_DATE, AGE, INS_CODE, etebar_date, L_DATE, DCODE, P_OPID, and
                           // INS_NO/InsNoTamin only when they are to be written
    QVariantMap visit;     // d_register: FROM_DATE, L_date, semat, EKHTAR, … , moaref, code_opr
    QList<int> history;    // d_savabegh_pezeshki codes, in the list's order
};

// What the reception form holds for a save, as its boxes show it.
struct AdmissionTexts {
    // the patient
    QString name, family, father, birthDate, job, address, phone;
    // the admission
    QString admissionDate, age, insurer, validityDate, examinationDate, doctor, operatorCode;
    insno::Parts insNo;       // the insurance-number frame
    QStringList taminCodes;   // the social-security insurer codes
    // the visit
    QString post, warning, cause, radiology, emergency, gums, prosthesis, orthodontics, remark, referrer;
    int healthIndex = -1;     // the health-centre list's current index; -1: none chosen
    std::array<QString, 4> radios, rootCanals, fillings, surgeries;
    QList<int> history;
};
// The rows of a save for those texts, each value under its column: a code or number
// box becomes an integer (empty is 0; a text that is no number is refused with
// db::Error, as the database refuses it), the insurance number as storedInsNo gives
// it (not written when it gives nothing), an empty warning "0".
Admission admissionOf(const AdmissionTexts &t);

struct Saved {
    qint64 pid = 0;
    qint64 rid2 = 0;
};

// Thrown when a file already has 99 visits and cannot be admitted again.
struct VisitsExhausted : std::runtime_error {
    VisitsExhausted();
};

// Writes the admission for the mode in one transaction: all rows and the number
// taken land together, or nothing does. curPid/curRid2 are the admission on the form
// (unused for New). today8 and time are the server's (ShamsiDate8, "hh:mm").
// An edit given the admission as it was loaded writes only the columns that differ
// from it (the medical history only when it differs); with nothing changed it writes
// nothing but still finds its visit (db::RowGone). A code of the admission or the
// visit (insurer, doctor, warning, reason, radiography, emergency, gums) that names
// no row is refused with references::UnknownCode, nothing written.
Saved SaveAdmission(const QSqlDatabase &db, Mode mode, const Admission &a, qint64 curPid, qint64 curRid2,
                    const QString &today8, const QString &time, const edited::Loaded<Admission> &loaded = {});

// The ordinal a repeat admission of the file would get: one more than the larger
// of paznum and the file's highest visit ordinal.
int nextOrdinal(const QSqlDatabase &db, qint64 pid);

// Does the visit have its row in d_register (a "from_cash" visit has none until saved)?
bool visitExists(const QSqlDatabase &db, qint64 rid2);

// The admission (register row) that stands for a visit: same file and examination
// date, the highest row among several, else the file's highest row. 0 when none.
qint64 admissionRowOfVisit(const QSqlDatabase &db, qint64 rid2);

// The rows an edit of the admission of visit rid2 (file pid) writes, as stored: the
// patient (bimar), the visit's admission (register) and the visit (d_register).
edited::Stored storedAdmission(const QSqlDatabase &db, qint64 pid, qint64 rid2);

// Is the file's latest admission discharged (its course of treatment finished)?
bool isDischarged(const QSqlDatabase &db, qint64 pid);

// Sets the admission of the file with this examination date back to under
// treatment. False when no admission has that date.
bool continueTreatment(const QSqlDatabase &db, qint64 pid, const QString &examinationDate);

// Gives the visit an internal file number from ts_s.tserial_temp, atomically.
// nullopt (and the counter untouched) when the visit already has one.
std::optional<qint64> giveInternalNumber(const QSqlDatabase &db, qint64 rid2);

// A statement and its bound values, for a shared data set to run.
struct Statement {
    QString sql;
    QVariantMap params;
};

// The known-patient list as the patient search shows it (pid_s, family, name,
// Father, Paznum, FROM_DATE): admissions of this insurer whose InsNoTamin equals the
// text, or with prefix, whose first 10 characters equal it.
Statement knownPatientsStatement(const QString &insNoText, qint64 insCode, bool prefix);

// Whether an insurance number typed for a new admission can name a known patient:
// not an empty one, nor "0", which an admission without a number holds (every
// uninsured patient has it) and which names no one.
bool namesPatient(const QString &insNoText);

// The patients whose admissions carry this insurance number with this insurer;
// for a social-security insurer with no exact match, those whose number begins with
// the national code typed. None for a number that names no one (namesPatient).
// Rows: pid_s, name, family, Father, Paznum, FROM_DATE.
QList<QVariantMap> findKnownPatients(const QSqlDatabase &db, const QString &insNoText, qint64 insCode,
                                     bool taminInsurer);

// The patient with the admission that stands for the pick: for a visit of the file
// (rid2 div 100 = pid) the admission of that visit, else the file's latest. With
// kindOne only admissions of bimar_kind 1 count. Columns: pid_s, name, family, Father,
// Dob, Job, Address, Phone, Paznum, RID, PID, TARKHIS, FROM_DATE, L_DATE, FROM_HOUR,
// TO_DATE, TO_HOUR, INS_CODE, INSNOTamin, DCODE, AGE, bimar_kind, etebar_date.
// Keys are the column names in lower case. nullopt when the file has no such admission.
std::optional<QVariantMap> loadPatient(const QSqlDatabase &db, qint64 pid, qint64 rid2, bool kindOne);

// The visit's row of dent_bimar_reg_v (keys in lower case); nullopt when there is none.
std::optional<QVariantMap> loadVisit(const QSqlDatabase &db, qint64 rid2);

// The medical history of the visit (dent_savabegh_v), in the order its items were written.
struct HistoryItem {
    int code = 0;
    QString name;
};
QList<HistoryItem> loadHistory(const QSqlDatabase &db, qint64 rid2);
// A medical-history item typed by its code; nullopt when there is none.
std::optional<HistoryItem> historyItem(const QSqlDatabase &db, qint64 code);
// The name of the medical warning (d_ekhtar) with this code; an invalid value when
// there is none.
QVariant warningName(const QSqlDatabase &db, qint64 code);

// The earliest birth year the birth-year box takes.
inline constexpr int kFirstBirthYear = 1270;
// The birth year for an age typed in its box (currentYear minus age); nullopt when
// the text is no count (numbers::Kind::Count) or gives a year before kFirstBirthYear.
// An empty text counts as 0.
std::optional<int> birthYearOfAge(int currentYear, const QString &age);
// The age for a typed birth year; nullopt when it is not a number, is after the
// current year, or is below "1270" compared as text.
std::optional<int> ageOfBirthYear(int currentYear, const QString &birthYear);

}  // namespace admission

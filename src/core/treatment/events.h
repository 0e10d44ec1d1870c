#pragma once
// The treatment events of a visit: the statement the record's grid shows, the
// defaults of a new entry, the checks and the one-transaction save of an event with
// its prescription number, validity date and remarks, delete, the end of a course of
// treatment, and the filter's statement.

#include "core/database/editedvalues.h"
#include "core/shell/checkfailure.h"
#include "core/shell/numbers.h"
#include "core/treatment/pricing.h"

#include <QList>

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <array>
#include <optional>

namespace events {

// A statement and its bound values, for a data set to run.
struct Statement {
    QString sql;
    QVariantMap params;
};

// Every event of the visit, newest treatment date first.
Statement visitEventsStatement(qint64 rid2);

// How many of the visit's events of the date were priced with an insurer share.
int insuredEventsOn(const QSqlDatabase &db, qint64 rid2, const QString &date8);

// What a new entry starts from: the validity date of the visit's admission, and
// the prescription serial and prescribing doctor of the visit's newest event (with no
// event: "000" and the admission's doctor).
// admission is the admission's row as read (what the entry's save compares the
// validity date and the social-security number it writes there with).
struct NewEntry {
    QString validityDate;      // empty when NULL
    QString serial = QStringLiteral("000");
    QString prescribingDoctor; // empty when none
    edited::Stored admission;
};
NewEntry newEntryDefaults(const QSqlDatabase &db, qint64 rid2);

// The visit's admission row as stored ("register"; none held without an admission).
edited::Stored admissionOfVisit(const QSqlDatabase &db, qint64 rid2);
// The validity date of the admission read; empty when NULL or no admission.
QString validityDateOf(const edited::Stored &admission);
// The validity date of the visit's admission; empty when NULL or no admission.
QString validityDateOfVisit(const QSqlDatabase &db, qint64 rid2);

// "5" -> "05"; "0", "" and two or more characters unchanged.
QString padPageNo(const QString &page);

// Teeth of the cross joined as grids show them: right "<>" left.
QString joinTeeth(const QString &right, const QString &left);

// The active dentistry service (of schema::kDentistryGroup) a code names, as the pricing reads it.
struct Service {
    QString name, latinName;  // latinName: "Not Found Value" when NULL
    qint64 group = 0;         // Tcode
    bool fixedTariff = false; // TFIX
    qint64 tariff = 0, surplus = 0;
};
std::optional<Service> findService(const QSqlDatabase &db, const QString &code);

// What the entry panel holds when it is saved (box texts as typed).
struct Entry {
    qint64 rid2 = 0;
    qint64 pid = 0;
    QString group, service, pageNo, insNoTamin;     // goroh, c_servic, PageNo, the event's InsNoTamin
    QString treatmentDate, registrationDate;        // date, date_paz (ShamsiDate8)
    QString count, tariff, surplus, doctorPercent;  // tedad, tarefeh, mazad, darsad_doc
    QString received, doctor;                       // dar_bimar, c_doctor
    bool receivedTyped = false;                     // the user typed the received amount
    QString note;                                   // tozih_sayer
    int operatorCode = 0;
    bool withOperator = true;                       // c_opr not empty
    std::array<QString, 4> teeth;                   // dandan1 .. dandan4
    QString canal, printDate, prescriptionDate, prescribingDoctor, serial;
    QString validityDate;                           // etebar_date (ShamsiDate10 text)
    QString admissionInsNo;                         // set: the admission's InsNoTamin takes it
    // What the pricing reads besides the boxes: the visit's insurer (empty: none) and
    // whether the settings price by insurer.
    QString insurer;
    bool insurancePricing = false;
    QList<int> remarks;                             // d_tozih codes, in list order
};

// The money of the entry as the core computes it from what was typed: the service
// (active, of the dentistry group), its tariff where it is not fixed, the count, the
// surplus, the treatment date and the insurer. Without such a service the tariff box
// is the patient's price of one unit and no insurer pays.
struct Money {
    std::optional<Service> service;
    pricing::Priced priced;       // the service priced with the count
    pricing::EventMoney amounts;  // tariff, shares, and what the patient pays; not fits when
                                  // any amount of the event, the doctor's too, lies beyond the limit
    double doctorAmount = 0;      // pricing::doctorAmount of the doctor's percent box
    qint64 surplus = 0;           // the surplus box
    qint64 count = 1;             // the multiplier of the count box
};
Money money(const QSqlDatabase &db, const Entry &e);

// The received amount and its part without the surplus (shift) a new entry stores:
// the amount typed, or the one computed.
qint64 receivedOf(const Entry &e, const Money &m);

// The first failing check of a save: its message and the box that gets the focus.
// An empty message with a focus means "stop without a message".
using ::CheckFailure;
// The checks in order: doctor, page number, the count (a whole number of 0 or more,
// or empty) and its rule against the insurer's share the entry is priced with, the
// service (silent), then every other numeric box (tariff, surplus, doctor's percent,
// received amount, serial, prescribing doctor).
std::optional<CheckFailure> checkBeforeSave(const Entry &e, qint64 insurerShare);

inline const QString kMsgDoctor = QStringLiteral("نام پزشک  را وارد کنيد ");
inline const QString kMsgPage = QStringLiteral("شماره صفحه  را وارد کنيد ");
inline const QString kMsgCount = QStringLiteral("تعداد بيش از حد مجاز است");
inline const QString kMsgBadValue = QStringLiteral("مقدار وارد شده صحيح نيست");
inline const QString &kMsgTooLarge = numbers::kMsgDerivedTooLarge;
// The check after pricing: an amount of the event beyond the limit of an amount
// (numbers::derivedAmount) is refused with kMsgTooLarge at the count.
std::optional<CheckFailure> checkPriced(bool sharesFit);

struct Saved {
    qint64 row = 0;            // the event's row
    qint64 prescriptionNo = 0; // its radif
    bool newPrescription = false;
};

// Writes the event in one transaction: the validity date and the insurance number of
// the visit's admission, the prescription number (the page's own, or the next one of
// the counter), the event row (new when editRow is 0, else that row), and its remarks
// in place of the old ones. The money columns are computed here (money()); the
// received amount is the one typed, else the one computed. today8 and time are the
// server's. An editRow of another visit than e.rid2 is refused
// (visitrow::NotOfVisit), an edited event that is no longer there gives db::RowGone,
// a service or doctor code written that names no row references::UnknownCode, an
// amount of the event beyond the limit of an amount db::Error with kMsgTooLarge;
// either way nothing of the save is written.
//
// An edit hands the entry as its boxes were when it opened (loaded) and the event row
// as read then (stored): only what differs from that row is written (edited::asLoaded),
// so what another form or workstation wrote meanwhile stands. The same holds for the
// validity date and social-security number the save writes to the visit's admission:
// stored holds that admission row as read when the entry opened, new or edited
// (admissionOfVisit), and each is written only where the entry differs from it, after
// a check inside the transaction that it still holds what was read (db::RowChanged). The received amount an edit does not type follows pricing::receivedAfterEdit
// against the row as it is at the save. Without loaded every column is written.
Saved saveEvent(const QSqlDatabase &db, const Entry &e, qint64 editRow, const QString &today8, const QString &time,
                const Entry *loaded = nullptr, const edited::Stored &stored = {});

// The visit a prescription number belongs to; nullopt when no event carries it.
std::optional<qint64> visitOfPrescription(const QSqlDatabase &db, qint64 radif);

// The remarks of an event: codes and names in the order they were written.
struct Remark {
    int code = 0;
    QString name;
};
QList<Remark> eventRemarks(const QSqlDatabase &db, qint64 eventRow);

// Deletes an event of the visit with its remark rows; an event of another visit is refused
// (visitrow::NotOfVisit), one deleted meanwhile too (db::RowGone).
void deleteEvent(const QSqlDatabase &db, qint64 eventRow, qint64 rid2, const QVariantMap &shown);

// Ends the course of treatment of the visit's admission (the register row of the
// file whose L_DATE is the visit's date). False, and nothing written, when the visit
// has no date or no admission carries it.
bool endTreatment(const QSqlDatabase &db, qint64 rid2, int operatorCode, const QString &today8,
                  const QString &time);

// The filter of the events grid. Empty texts add no condition; a date range needs
// both dates.
struct Filter {
    qint64 rid2 = 0;
    QString from, to;   // ShamsiDate8, trimmed; both or neither
    QString doctor, service;
    std::array<QString, 4> teeth;
};
Statement filterStatement(const Filter &f);

}  // namespace events

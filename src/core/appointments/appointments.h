#pragma once
// The appointment book: the list of appointments and its filter, the day count of
// the next appointment date, the checks and the capacity rule of a save, the
// patient of an appointment, the time slots, the printed list and the hourly
// slot grid.

#include "core/print/document.h"
#include "core/print/layout.h"
#include "core/shell/checkfailure.h"

#include <QDate>
#include <QList>
#include "core/database/editedvalues.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>

class DataSet;

namespace appointments {

struct Statement {
    QString sql;  // without ORDER BY
    QVariantMap params;
    QString order;  // " ORDER BY …" or empty
    QString text() const { return sql + order; }
};

// The book's list: every appointment dated after start (ShamsiDate8, compared as
// text) with active_view ("اصلي" / "رزرو"), the columns of d_nobat, the doctor's
// name n_doc, the patient's name name_b and the service's name n_ser. Rows are
// looked up by visit number (d_nobat.rid = d_register.RID2). Ordered by date.
Statement listStatement(const QString &start);

// The same rows for the slot-grid book, whose rid holds file numbers: only rows
// with a patient, no service name; start is the patient-search start date. Ordered
// by date, then slot code.
Statement gridBookListStatement(const QString &start);

// What the filter panel holds; an empty text means no condition.
struct Filter {
    QString from, to;  // ShamsiDate8 texts, "  /  /  " when blank
    QString doctor;
    QString patient;   // compared with d_nobat.rid
    QString slot;
};
struct FilterResult {
    Statement statement;
    bool incompleteDates = false;  // only one of the dates given: they were left out
};
// The list narrowed by the filter: both dates inclusive, doctor, patient and slot
// code; ordered by doctor's name, slot code and date (orderByDateOnly: by date).
FilterResult filtered(const Statement &list, const Filter &f, bool orderByDateOnly = false);

// A list narrowed to one date (the day of the appointment being entered); its order kept.
Statement narrowedToDay(const Statement &list, const QString &date8);

// Does the loaded list hold an appointment of this visit on this date?
bool listHolds(const DataSet &list, qint64 rid, const QString &date8);

// The name (name_b) of the first appointment of the list with this rid; empty when none.
QString patientNameInList(const QSqlDatabase &db, const Statement &list, const QString &rid);

// The daily capacity of main appointments per doctor: d_tanzimat.nobat, 10 when null.
int capacity(const QSqlDatabase &db);

// The day count typed in the date box: a whole number from 0 to 255, else nullopt.
std::optional<int> parseDayCount(const QString &text);
inline const QString kBadDayCount = QStringLiteral("تعداد روز بايد عددي از 0 تا 255 باشد");

// The weekday name the book shows beside a date.
QString weekdayName(const QDate &date);

// The date dayCount days after today, as ShamsiDate8, with its weekday. When
// lab_tarikh holds that date (a closed day) the following day is given instead,
// once; dayCount then is one more.
struct NextDate {
    int dayCount = 0;
    QString date8;
    QString weekday;
};
NextDate nextAppointmentDate(const QSqlDatabase &db, const QDate &today, int dayCount);

// The patient of a visit (byFile: of a file's latest visit) from dent_bimar_reg_v.
struct Patient {
    qint64 rid = 0;   // file number
    qint64 rid2 = 0;  // visit number
    QString name;     // name, one blank, family
    QString doctor;   // the visit's doctor code as text
};
std::optional<Patient> findByVisit(const QSqlDatabase &db, qint64 rid2);
std::optional<Patient> findByFile(const QSqlDatabase &db, qint64 rid);

// "000123-01": a number padded with zeros to eight digits, "-" before the last two.
QString dashedNumber(qint64 number);

// A bookable time slot.
struct Slot {
    int code = 0;
    QString from, to;
    QString text() const { return to + QLatin1Char('-') + from; }
};
// The active slot with this code.
std::optional<Slot> activeSlot(const QSqlDatabase &db, int code);
// The active slot with this code that no appointment of the doctor on the date holds.
std::optional<Slot> freeSlot(const QSqlDatabase &db, int code, int doctor, const QString &date8);
// Lookup lists (code, name = the slot text, from_time, to_time): every active slot;
// the active slots not held by a main appointment of the doctor on the date.
Statement activeSlotList();
Statement openSlotList(int doctor, const QString &date8);

// The lookup list of dentistry services (code, name), active or not.
Statement serviceList(bool latin);

// The entry of the booking panel as the checks read it.
struct EntryTexts {
    QString mode;  // "new", "edit" or empty
    QString visit, doctor, date, slot;
};
using ::CheckFailure;
// The slot code typed, kept whole however long; nullopt when it is no number.
std::optional<qint64> slotCode(const QString &text);
inline const QString kBadSlot = QStringLiteral("شماره نوبت وارد شده نادرست مي باشد");

// The first failing check of a save; withDoctor: the doctor is checked too. A date
// that is not a valid date (a day count typed without Enter) is refused with the
// date exit's message, a slot code that is no number with kBadSlot.
std::optional<CheckFailure> checkBeforeSave(const EntryTexts &t, bool withDoctor = true);

inline const QString kFull = QStringLiteral("نوبت براي پزشك و تاريخ مذكور تمام شد");

// One appointment as a save writes it.
struct Appointment {
    qint64 rid = 0;
    int doctor = 0;
    QString timeStart, timeEnd;
    QString date;
    qint64 slot = 0;
    bool main = true;
    std::optional<QString> unit;      // unwritten when unset
    std::optional<QVariant> service;  // unwritten when unset
};

enum class SaveResult { Saved, Full };
// Counts the main appointments of the doctor on the date and, unless the count is
// greater than capacity, writes the row (editRow 0: a new row) in the same
// transaction, which holds a lock per doctor and day so that two workstations
// cannot both take the last place. An edit of a row that no longer exists throws
// db::RowGone, a doctor or service code that names no row references::UnknownCode;
// either writes nothing.
// An edit given the appointment as it was loaded writes only what differs from it.
SaveResult save(const QSqlDatabase &db, const Appointment &a, int capacity, qint64 editRow = 0,
                const edited::Loaded<Appointment> &loaded = {});
// Deletes the appointment; db::RowGone when it no longer exists.
void remove(const QSqlDatabase &db, qint64 row, const QVariantMap &shown);

// The printed list: the layout and its labels; rows as the list shows them.
print::Layout listLayout();
struct PrintHeader {
    QString clinic;    // ts_s.name; empty keeps the layout's title
    QString from, to;  // the filter's date texts
    QString today;     // ShamsiDate10
};
print::Document printList(print::Layout &layout, const print::RowSource &rows, const PrintHeader &h,
                          const print::Stamp &stamp = print::Stamp::now());

// The slot grid: sixteen one-hour slots, slot k from 7 + k o'clock.
constexpr int kGridSlots = 16;
// The two labels of slot k on a twelve-hour dial: the start hour and "end-".
QPair<QString, QString> slotHourLabels(int k);
// The main appointments of a doctor on a date with the patient, doctor and
// service names: code (slot), rid, n_bimar, name, n_service.
QList<QVariantMap> mainAppointments(const QSqlDatabase &db, int doctor, const QString &date8);

}  // namespace appointments

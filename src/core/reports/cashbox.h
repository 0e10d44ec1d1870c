#pragma once
// The cash-box performance reports: the payment rows of d_pardakht summed per
// service (the desk's services report, and per doctor with the counts of receipts
// and refunds and the period's discounts), and the doctors' statements of net
// receipts per day.
//
// The window of these reports (date column pardate, time column PAR_TIME):
//   - either date box empty ("  /  /  "): no date or time condition at all;
//   - both dates and neither time "00:00": equal dates give that day between the
//     two times (both included); otherwise the start day from the start time, the
//     days between whole and the end day up to the end time;
//   - both dates and a time "00:00": the days from the start date to the end date.
// A time box left empty ("  :  ") is a given time, compared as text like any other.
// Every value is bound; column names come from the fixed text of this unit.

#include "core/print/layout.h"
#include "core/print/rows.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace cashbox {

inline const QString kNoTime = QStringLiteral("00:00");

// The filter boxes as typed.
struct Boxes {
    QString startDate;
    QString endDate;
    QString startTime = kNoTime;
    QString endTime = kNoTime;
};

enum class WindowCase {
    Open,           // a date missing: every row
    DatesAndTimes,  // both dates, both times
    DatesOnly,      // both dates, a time reading "00:00"
};
WindowCase windowCase(const Boxes &boxes);

// The window over date column d and time column t ("p.pardate", "p.PAR_TIME"), its
// values added to params; "1 = 1" when open.
QString windowCondition(const Boxes &boxes, const QString &d, const QString &t, QVariantMap &params);

// The report's title line. doctorName: the doctor named by the doctors form's code
// box (empty when the box holds no code).
QString servicesTitle(const Boxes &boxes);
QString doctorsTitle(const Boxes &boxes, const QString &doctorName);

// The services report: one row per service code of the payment rows in the window
// whose operator is a known operator and whose service code is set. Columns
// sum_d, sum_b, count_b, code_service, service_name.
print::MapRows serviceLines(const QSqlDatabase &db, const Boxes &boxes);

// The doctors' service report: the same lines for one doctor (doctorCode, empty for
// all), payment rows without a service code as one line, and per line dar (rows that
// received) and bar (rows that paid back); a line without a service code counts none.
print::MapRows doctorServiceLines(const QSqlDatabase &db, const Boxes &boxes, const QString &doctorCode);

// The discounts of the period (bardasht): the visit discounts of the doctor (when
// given) and the two dates (when both are given; times play no part). Null when
// no discount row matched.
QVariant periodDiscounts(const QSqlDatabase &db, const Boxes &boxes, const QString &doctorCode);

// The doctors' statement: one row per doctor and day of the doctors' receipts (net of
// refunds), with that day's discounts of the doctor: s_dar, pardate, dcode, S_TAKH,
// Tdate, khales (s_dar plus the discounts), and name (the doctor's) for all doctors.
// With doctorCode, that doctor's days in date order.
print::MapRows doctorStatement(const QSqlDatabase &db, const Boxes &boxes, const QString &doctorCode);

// The one-doctor statement's sentence: the month and year of the start date, the doctor.
QString monthSentence(const QString &startDate, const QString &doctorName);
inline const QString kRequestLine = QStringLiteral("لطفابه محاسبه آن اقدام فرماييد");

// The four layouts, and their labels.
print::Layout servicesLayout();       // labels title, date, hospital, opr
print::Layout doctorServicesLayout(); // the same, and bardasht and khales in the summary
print::Layout allDoctorsLayout();     // labels hospital, az_date, ta_date, date_rep
print::Layout oneDoctorLayout();      // labels sentence, az_date, ta_date, date_rep, request (A5)

struct HeadValues {
    QString title, today, clinic, operatorName;
};
void fillServiceHead(print::Layout &layout, const HeadValues &values);
// The discount and the net of the doctors' service report: bardasht as the database
// gave it (empty when null), net = received - paid back + discount.
void fillDiscount(print::Layout &layout, const print::RowSource &lines, const QVariant &bardasht);

}  // namespace cashbox

#pragma once
// A large clinic, generated: ten years of patients, visits with repeat admissions,
// treatment events, payments and appointments, with Persian names and Jalali dates.
// The rows go through the program's own schema (schema::ensure first), in bulk
// inserts inside transactions. The same seed gives the same clinic.

#include <QSqlDatabase>
#include <functional>

namespace bench {

struct Size {
    qint64 patients = 200000;
    qint64 visits = 400000;
    qint64 events = 2000000;
    qint64 payments = 1000000;
    qint64 appointments = 100000;
    int doctors = 40;
    int services = 300;
    int insurers = 8;

    // The full clinic times factor (at least one of each row).
    static Size scaled(double factor);
};

// True when the database already holds a clinic generated with this size.
bool generated(const QSqlDatabase &db, const Size &size);

// Creates the schema and fills it. progress gets a line per table.
void generate(const QSqlDatabase &db, const Size &size, const std::function<void(const QString &)> &progress);

// Adds what later versions of the generator write (visit discounts, operators) to a
// clinic generated before them; does nothing when they are there.
void topUp(const QSqlDatabase &db);

// Facts of the generated clinic that the timed operations pick their inputs from.
struct Facts {
    qint64 busyVisit = 0;      // a visit with many events and payments
    qint64 busyFile = 0;       // its file number
    QString familyOne;         // one letter that begins many family names
    QString familyMost;        // the letter that begins the most family names (the longest list)
    QString familyThree;       // three letters that begin a family name
    QString nameThree;         // three letters that begin a given name
    QString fileSix;           // six digits of an existing file number
    QString nationalCode;      // the national code of an admission
    qint64 nationalInsurer = 0;
    QString yearFrom = QStringLiteral("03/01/01"), yearTo = QStringLiteral("03/12/30");  // one year
    QString monthFrom = QStringLiteral("03/07/01"), monthTo = QStringLiteral("03/07/30");
    QString bookFrom = QStringLiteral("04/09/01");  // the appointment book's list bound
};
Facts facts(const QSqlDatabase &db);

}  // namespace bench

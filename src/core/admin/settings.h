#pragma once
// The settings row (d_tanzimat) and the clinic row (ts_s) as the settings form
// writes them, the bookable time slots it activates and the courses of treatment
// it ends. Every write of several rows is one transaction.

#include "core/database/editedvalues.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace admin {

// The settings row's columns by name (lower case); empty when there is no row.
QVariantMap readSettings(const QSqlDatabase &db);

// Writes the given columns of the settings row that differ from loaded (the row as
// read when the panel opened, edited::asLoaded; every column without it), inserting the row when the table has
// none; gives the columns written. Only columns of the settings form's own list are
// taken; any other name throws db::Error before SQL is built.
QVariantMap writeSettings(const QSqlDatabase &db, const QVariantMap &columns, const QVariantMap &loaded = {});

// Rows of the time-slot table.
int timeSlotCount(const QSqlDatabase &db);

struct Appointments {
    int perDay = 10;        // nobat
    int units = 1;          // unit
    bool oneDoctor = false; // doctor_statuse
    int doctor = -1;        // c_doc: the one doctor's code
    int doctors = 1;        // doc: the number of doctors when there are several
};

// Writes nobat, unit, doctor_statuse, c_doc and doc where they differ from the panel
// as it was loaded, then, when any was written, makes the first nobat time slots (by
// code) active and every other inactive; all in one transaction.
void saveAppointments(const QSqlDatabase &db, const Appointments &a, const edited::Loaded<Appointments> &loaded = {});

struct Defaults {
    QString dateSearch;    // ShamsiDate8
    QString dateNobat;     // ShamsiDate8
    QString clinicName;    // n_clinic and ts_s.name
    QString databaseName;  // n_database
    QString techOrder;     // TechOrder
    qint64 examination = 0;  // c_moayeneh
    bool internalFiles = false;  // rid_temp
    bool insurancePricing = false;  // bimeh
    QString depositAccount;  // def_hesab
    std::optional<qint64> internalCounter;  // ts_s.Tserial_temp; none leaves it
};

// The program defaults: the settings row and the clinic row in one transaction, each
// column only where it differs from the row as read when the panel opened (so the
// counter is written only when its box was changed, and a clinic name shown from the
// clinic row is written to the settings row that does not hold it).
void saveDefaults(const QSqlDatabase &db, const Defaults &d, const edited::Loaded<Defaults> &loaded = {});

// The settings row and the clinic row as stored: what a panel of the settings reads
// when it opens, for its save to compare with.
edited::Stored storedSettings(const QSqlDatabase &db);

// The clinic row's name and its internal file-number counter.
QString clinicName(const QSqlDatabase &db);
std::optional<qint64> internalCounter(const QSqlDatabase &db);

// Ends the course of treatment of every admission whose from_date lies between
// from and to (ShamsiDate8, inclusive, as text), whether ended before or not:
// TARKHIS 1, TO_DATE today8, TO_HOUR time, T_OPID operator. Gives the number of
// admissions ended.
int endTreatment(const QSqlDatabase &db, const QString &from, const QString &to, const QString &today8,
                 const QString &time, int operatorCode);

}  // namespace admin

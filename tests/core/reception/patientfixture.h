#pragma once
// A small clinic for the patient search: patients, admissions and visits.
//
//  file  family      name    admissions (TARKHIS, FROM_DATE, L_DATE)  visits
//  7     Smith_J     John    0 03/02/10 03/02/10                         701
//  8     SmithXJ     Jack    (none)                                      -
//  12    احمدی (ی)   علي     0 03/02/10 03/02/10                         1201, 1202, 1203
//  120   كريمي       رضا     1 03/03/01 03/03/05                         12001
//  123   صادقي       علی     0 02/01/01 02/01/01                         -   (file without a visit)
//  300   احمدي (ي)   مريم    0 03/04/01 03/04/01                         30001
//  -     احمدي       NULL file number
//  9     بهرامي      سارا    a non-clinic admission (bimar_kind 2)
#include "core/database/db.h"
#include "core/database/schema.h"

#include <QSqlDatabase>

namespace fixture {

inline void addPatient(const QSqlDatabase &d, const QVariant &pid, const QString &family, const QString &name) {
    db::exec(d, "INSERT INTO bimar (pid_s, pid, name, family, Father, Paznum) VALUES (:p, :p, :n, :f, 'پدر', 1)",
             {{"p", pid}, {"n", name}, {"f", family}});
}

inline void addAdmission(const QSqlDatabase &d, qint64 pid, int tarkhis, const QString &fromDate, const QString &lDate,
                         int kind = 1) {
    db::exec(d, "INSERT INTO register (RID, PID, TARKHIS, FROM_DATE, L_DATE, bimar_kind) VALUES (:p, :p, :t, :fd, :ld, :k)",
             {{"p", pid}, {"t", tarkhis}, {"fd", fromDate}, {"ld", lDate}, {"k", kind}});
}

inline void addVisit(const QSqlDatabase &d, qint64 pid, int ordinal, const QString &date) {
    db::exec(d, "INSERT INTO d_register (RID, RID2, PID, FROM_DATE, L_date) VALUES (:p, :r, :p, :d, :d)",
             {{"p", pid}, {"r", pid * 100 + ordinal}, {"d", date}});
}

inline void fillPatients(const QSqlDatabase &d) {
    schema::ensure(d);
    addPatient(d, 7, "Smith_J", "John");
    addPatient(d, 8, "SmithXJ", "Jack");
    addPatient(d, 12, QStringLiteral("احمدی"), QStringLiteral("علي"));
    addPatient(d, 120, QStringLiteral("كريمي"), QStringLiteral("رضا"));
    addPatient(d, 123, QStringLiteral("صادقي"), QStringLiteral("علی"));
    addPatient(d, 300, QStringLiteral("احمدي"), QStringLiteral("مريم"));
    addPatient(d, QVariant(QMetaType(QMetaType::LongLong)), QStringLiteral("احمدي"), QStringLiteral("بي نام"));
    addPatient(d, 9, QStringLiteral("بهرامي"), QStringLiteral("سارا"));
    addAdmission(d, 7, 0, "03/02/10", "03/02/10");
    addAdmission(d, 12, 0, "03/02/10", "03/02/10");
    addAdmission(d, 120, 1, "03/03/01", "03/03/05");
    addAdmission(d, 123, 0, "02/01/01", "02/01/01");
    addAdmission(d, 300, 0, "03/04/01", "03/04/01");
    addAdmission(d, 9, 0, "03/02/10", "03/02/10", 2);
    addVisit(d, 7, 1, "03/02/10");
    // Inserted out of order: the latest visit is still the highest number.
    addVisit(d, 12, 3, "03/02/20");
    addVisit(d, 12, 1, "03/02/10");
    addVisit(d, 12, 2, "03/02/15");
    addVisit(d, 120, 1, "03/03/01");
    addVisit(d, 300, 1, "03/04/01");
}

}  // namespace fixture

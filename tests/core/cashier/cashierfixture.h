#pragma once
// A small clinic for the case bill: file 123 with visit 12301 (insurer 4) and
// file 200 with visit 20001, two doctors, two banks, a discount source, and a
// helper per row kind.
#include "core/database/db.h"
#include "core/database/schema.h"

#include <QSqlDatabase>

namespace cashfix {

constexpr qint64 kFile = 123;
constexpr qint64 kVisit = 12301;

inline void fill(const QSqlDatabase &d) {
    schema::ensure(d);
    for (qint64 pid : {kFile, qint64(200)}) {
        db::exec(d, "INSERT INTO bimar (pid_s, pid, name, family, Father) VALUES (:p, :p, 'علي', 'رضايي', 'حسن')", {{"p", pid}});
        db::exec(d, "INSERT INTO register (RID, PID, TARKHIS, FROM_DATE, L_DATE, INS_CODE, bimar_kind) "
                    "VALUES (:p, :p, 0, '03/05/01', '03/05/01', 4, 1)",
                 {{"p", pid}});
        db::exec(d, "INSERT INTO d_register (RID, RID2, PID, FROM_DATE, L_date) VALUES (:p, :r, :p, '03/05/01', '03/05/01')",
                 {{"p", pid}, {"r", pid * 100 + 1}});
    }
    db::exec(d, "INSERT INTO doctors (code, name, active) VALUES (7, 'دكتر الف', 1), (8, 'دكتر ب', 1)");
    // The banks and the discount source the payments name.
    db::exec(d, "INSERT INTO bank (code, name, active) VALUES (2, 'ملي', 1), (3, 'ملت', 1)");
    db::exec(d, "INSERT INTO takhfif (Code, Name, active) VALUES (4, 'مديريت', 1)");
}

// A treatment event; a null share or surplus stays NULL.
inline qint64 event(const QSqlDatabase &d, const QVariant &sahmp, const QVariant &mazad, qint64 rid = kVisit, int doctor = 7,
                    qint64 received = 0) {
    return db::insertReturning(d, "INSERT INTO d_Events (Rid, PID, Service, Sahmp, Mazad, Dcode, dar_bimar) "
                                  "VALUES (:r, :p, 1001, :s, :m, :d, :dar) RETURNING row",
                               {{"r", rid}, {"p", rid / 100}, {"s", sahmp}, {"m", mazad}, {"d", doctor}, {"dar", received}});
}

inline void discount(const QSqlDatabase &d, qint64 amount, qint64 rid = kVisit) {
    db::exec(d, "INSERT INTO d_takhfifb (rid, manba, mablagh, Tdate, c_doc) VALUES (:r, 1, :m, '03/05/01', 0)",
             {{"r", rid}, {"m", amount}});
}

inline qint64 payment(const QSqlDatabase &d, qint64 paid, qint64 refunded = 0, qint64 rid = kVisit) {
    return db::insertReturning(d, "INSERT INTO d_pardakht (rid, par_shodeh, barghasht, doc, code_service) "
                                  "VALUES (:r, :p, :b, 7, 2897) RETURNING row",
                               {{"r", rid}, {"p", paid}, {"b", refunded}});
}

inline qint64 count(const QSqlDatabase &d, const QString &table) {
    return db::scalar(d, "SELECT COUNT(*) FROM " + db::checkedIdentifier(table)).toLongLong();
}

}  // namespace cashfix

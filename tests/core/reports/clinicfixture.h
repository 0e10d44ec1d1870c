#pragma once
// A small clinic for the report tests: two doctors, a patient with a repeat
// admission (two admissions of file 1, visits 101 and 102), an uninsured patient
// (file 2) and a staff patient (file 3, bimar_kind 2), with their events.
//
//   event  visit doctor date      time  tariff count surplus insurer  patient  paid   doctor's
//   e1     101   1      03/05/10  09:00 200000 1     20000   120000   80000    50000  80000
//   e2     201   1      03/05/10  13:00  80000 2     NULL         0  160000    80000  64000
//   e3     102   2      03/06/05  10:00 100000 1     0        50000   50000    50000  30000
//   e4     301   2      03/06/05  11:00  10000 1     0            0   10000    10000   3000
#include "core/database/db.h"
#include "core/reports/filter.h"

#include <QSqlDatabase>

inline void addClinic(const QSqlDatabase &d) {
    const QStringList sql = {
        "UPDATE ts_s SET name = 'درمانگاه نمونه'",
        "INSERT INTO doctors (code, name, nezam, darsad, dar_maliyat, accunt, payeh_ho, active) VALUES "
        "(1, 'دكتر الف', '111', 40, 10, 'A-1', 100, 1), (2, 'دكتر ب', '222', 30, 10, 'B-2', 100, 1)",
        "INSERT INTO organs_m (CODE, NAME, ACTIVE) VALUES (7, 'تامين', 1)",
        "INSERT INTO bimar (pid_s, pid, name, family) VALUES (1, 1, 'علي', 'رضايي'), (2, 2, '=1+1', 'كريمي'), "
        "(3, 3, 'كارمند', 'مركز')",
        "INSERT INTO register (RID, PID, L_DATE, FROM_DATE, INS_CODE, INS_NO, AGE, bimar_kind) VALUES "
        "(1, 1, '03/05/01', '03/05/01', 7, '0012-34', 30, 1), (1, 1, '03/06/01', '03/06/01', 7, '0012-34', 30, 1), "
        "(2, 2, '03/05/02', '03/05/02', 0, '', 25, 1), (3, 3, '03/05/03', '03/05/03', 0, '', 40, 2)",
        "INSERT INTO d_register (RID, RID2, PID, FROM_DATE, L_date, moaref) VALUES "
        "(1, 101, 1, '03/05/01', '03/05/01', 'آقاي كريمي'), (1, 102, 1, '03/06/01', '03/06/01', NULL), "
        "(2, 201, 2, '03/05/02', '03/05/02', 'خانم كريمي'), (3, 301, 3, '03/05/03', '03/05/03', '1234')",
        "INSERT INTO Services (code, name, l_name, Tcode, active) VALUES (10, 'جرمگيري', 'Scaling', 57, 1), "
        "(11, 'ترميم', 'Filling', 57, 1)",
        "INSERT INTO d_Events (Rid, PID, Dcode, Service, Tservice, date_moalejeh, Sdate, stime, Tarefeh, Snum, Mazad, "
        "Sahmins, Sahmp, dar_bimar, Doctormablagh, Doctorpercent, Opr) VALUES "
        "(101, 1, 1, 10, 57, '03/05/10', '03/05/10', '09:00', 200000, 1, 20000, 120000, 80000, 50000, 80000, 40, 2), "
        "(201, 2, 1, 11, 57, '03/05/10', '03/05/11', '13:00', 80000, 2, NULL, 0, 160000, 80000, 64000, 40, 2), "
        "(102, 1, 2, 10, 57, '03/06/05', '03/06/05', '10:00', 100000, 1, 0, 50000, 50000, 50000, 30000, 30, 3), "
        "(301, 3, 2, 11, 57, '03/06/05', '03/06/05', '11:00', 10000, 1, 0, 0, 10000, 10000, 3000, 30, 9)",
    };
    for (const QString &s : sql) db::exec(d, s);
}

// A report window of two dates and, optionally, the times on the edge days.
inline reports::Window win(const QString &from, const QString &to, const QString &t1 = "  :  ",
                           const QString &t2 = "  :  ") {
    reports::Window w;
    w.startDate = from;
    w.endDate = to;
    w.startTime = t1;
    w.endTime = t2;
    return w;
}

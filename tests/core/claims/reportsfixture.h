#pragma once
// The claim clinic with what the insurance reports read besides: service
// organisation groups, a repeat admission of file 1 with another insurer, a
// service done five times at a second tariff, print, record and treatment dates.
#include "claimfixture.h"

inline void addInsuranceReportClinic(const QSqlDatabase &d) {
    addClaimClinic(d);
    const QStringList sql = {
        "INSERT INTO OrgGroup (code, name) VALUES (1, 'ویزیت و جرمگيري'), (2, 'ترميم')",
        // An older admission of file 1 with insurer 8: its visit 101 still belongs to insurer 7.
        "INSERT INTO register (RID, PID, L_DATE, INS_CODE, InsNoTamin, bimar_kind) VALUES (1, 1, '03/04/01', 8, 'x', 1)",
        // Service 11 again on page 5, five times at another tariff.
        "INSERT INTO d_Events (Rid, PID, Service, PageNo, date_noskheh, radif, Dcode, Tarefeh, NTarefeh, Sahmins, "
        "Sahmp, Snum) VALUES (101, 1, 11, '5', '03/05/01', 1, 1, 180000, 180000, 126000, 54000, 5)",
        // An event with no insurer share.
        "INSERT INTO d_Events (Rid, PID, Service, PageNo, date_noskheh, radif, Dcode, Tarefeh, Sahmins, Sahmp, Snum, "
        "date_moalejeh) VALUES (301, 3, 12, '3', '03/04/09', 4, 3, 10, 0, 10, 1, '03/05/09')",
        "UPDATE register SET INS_NO = 'ب-4455' WHERE RID = 3",
        "UPDATE d_Events SET date_print = '03/05/10', Sdate = '03/05/11', date_moalejeh = '03/05/01' "
        "WHERE Rid = 101 AND date_noskheh < '03/06'",
        "UPDATE d_Events SET date_print = '03/05/20', Sdate = '03/05/21', date_moalejeh = '03/05/02' WHERE Rid = 201",
    };
    for (const QString &s : sql) db::exec(d, s);
}

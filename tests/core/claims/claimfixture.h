#pragma once
// A small clinic for the claim tests: two insurers (7 social security, 8 another),
// three patients, pages with one and two doctors, two kinds of service, a service
// without a kind, a name with ی and ک, a value with "<".
#include "core/claims/claimfile.h"
#include "core/database/db.h"

#include <QFile>
#include <QSqlDatabase>
#include <QStringList>
#include <QTest>

// A file's bytes; empty when it cannot be read.
inline QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Compares bytes with a file beside the test; CLINIC_UPDATE_EXPECTED rewrites it.
inline void compareBytes(const QByteArray &actual, const QString &name) {
    const QString path = QStringLiteral(TEST_DATA_DIR "/") + name;
    QFile f(path);
    if (qEnvironmentVariableIsSet("CLINIC_UPDATE_EXPECTED")) {
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(actual);
        return;
    }
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray expected = f.readAll();
    // Line by line first, so that a difference reads as text.
    QCOMPARE(claims::decode1256(actual).split("\r\n"), claims::decode1256(expected).split("\r\n"));
    QCOMPARE(actual, expected);
}

inline void addClaimClinic(const QSqlDatabase &d) {
    const QStringList sql = {
        "UPDATE ts_s SET TaminCode = '7'",
        "UPDATE d_tanzimat SET n_clinic = 'درمانگاه کوثر', code_software = 'D12'",
        "INSERT INTO organs_m (CODE, NAME, ACTIVE, code_bimeh) VALUES (7, 'تامين اجتماعي', 1, '5501'), "
        "(8, 'بيمه ايران', 1, NULL), (9, 'بيمه ديگر', 1, '9900')",
        "INSERT INTO doctors (code, name, nezam, active) VALUES (1, 'دکتر یزدی', ' 12345 ', 1), "
        "(2, 'دكتر احمدي', '678<9', 1), (3, '', '111', 1)",
        "INSERT INTO Services (code, name, Num, HelpTypeID, OrgGroup, active) VALUES "
        "(10, 'ویزیت', '7', '21', 1, 1), (11, 'جرمگيري', '12345', '22', 1, 1), (12, 'ترميم', '0123', '22', 2, 1), "
        "(13, 'كشيدن', '1234567', '22', NULL, 1), (14, 'مشاوره', NULL, NULL, NULL, 1)",
        "INSERT INTO bimar (pid_s, pid, name, family) VALUES (1, 1, 'علی', 'کریمی'), (2, 2, 'مريم', 'رضايي'), "
        "(3, 3, 'حسن', NULL)",
        "INSERT INTO register (RID, PID, L_DATE, INS_CODE, InsNoTamin, etebar_date, bimar_kind) VALUES "
        "(1, 1, '03/05/01', 7, '1234567890-0012-03-04', '1403/12/29', 1), "
        "(2, 2, '03/05/02', 7, '2234567890-0000-01-01', NULL, 1), "
        "(3, 3, '03/05/03', 8, 'ب-4455', '1404/01/15', 1)",
        "INSERT INTO d_register (RID, RID2, PID, L_date) VALUES (1, 101, 1, '03/05/01'), (2, 201, 2, '03/05/02'), "
        "(3, 301, 3, '03/05/03')",
        // Patient 1, page 5: a visit (kind 21) and two dentistry services (kind 22), one doctor.
        "INSERT INTO d_Events (Rid, PID, Service, PageNo, date_noskheh, radif, Dcode, Tarefeh, NTarefeh, Sahmins, "
        "Sahmp, Snum) VALUES "
        "(101, 1, 10, '5', '03/05/01', 1, 1, 50000, 50000, 35000, 15000, 1), "
        "(101, 1, 11, '5', '03/05/01', 1, 1, 200000, 210000, 140000, 60000, 2), "
        "(101, 1, 12, '5', '03/05/01', 1, 1, 300000, 300000, 210000.5, 89999.5, 1)",
        // Patient 2, page 7: two doctors on one page, a service without a kind.
        "INSERT INTO d_Events (Rid, PID, Service, PageNo, date_noskheh, radif, Dcode, Tarefeh, NTarefeh, Sahmins, "
        "Sahmp, Snum) VALUES "
        "(201, 2, 13, '7', '03/05/02', 1, 1, 400000, 400000, 280000, 120000, 1), "
        "(201, 2, 11, '7', '03/05/02', 1, 2, 200000, 200000, 140000, 60000, 1), "
        "(201, 2, 14, '7', '03/05/02', 1, 2, 1000, NULL, NULL, 1000, NULL)",
        // Patient 3 (insurer 8), page 2 with a doctor without a name.
        "INSERT INTO d_Events (Rid, PID, Service, PageNo, date_noskheh, radif, Dcode, Tarefeh, NTarefeh, Sahmins, "
        "Sahmp, Snum) VALUES (301, 3, 12, '2', '03/05/03', 2, 3, 90000, 90000, 63000, 27000, 1)",
        // Outside the period.
        "INSERT INTO d_Events (Rid, PID, Service, PageNo, date_noskheh, radif, Dcode, Tarefeh, NTarefeh, Sahmins, "
        "Sahmp, Snum) VALUES (101, 1, 11, '9', '03/06/01', 3, 1, 1, 1, 1, 0, 1)",
    };
    for (const QString &s : sql) db::exec(d, s);
}

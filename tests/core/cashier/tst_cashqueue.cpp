// The cash-box queue's list on both databases: each waiting row once, with the
// patient of its own visit; issued rows and rows without an amount left out.
#include "core/cashier/cashqueue.h"
#include "core/database/db.h"
#include "testdb.h"
#include "testmain.h"

class TestCashQueue : public QObject {
    Q_OBJECT
    TestDatabase tdb;
    // The one connection every slot uses; initTestCase runs once, so its rows stay in place for
    // both checks.
    QSqlDatabase d;

private slots:
    void initTestCase() {
        d = tdb.openClinic();
        // Two patients with two visits each.
        db::exec(d, "INSERT INTO bimar (pid_s, pid, name, family, Father) VALUES (123, 123, 'Ali', 'Rezaei', 'Hasan'), "
                    "(200, 200, 'Sara', 'Nouri', 'Reza')");
        // Each d_register row ties a visit number (RID2) to its patient, which is how the cash
        // rows' rid finds a name; 99901 is given no visit here.
        db::exec(d, "INSERT INTO d_register (RID, RID2, PID) VALUES (123, 12301, 123), (123, 12302, 123), "
                    "(200, 20001, 200), (200, 20002, 200)");
        // Rows 12302 and 20001 wait for payout, and a NULL sader counts as not issued. 20002 is
        // issued, 12301 carries no amount, and 99901 has no visit.
        db::exec(d, "INSERT INTO d_sandogh (rid, pardakhti, bargashti, Fdate, Ftime, opr, casher, sader) VALUES "
                    "(12302, 1500, 0, '1403/05/07', '10:00', 3, 1, 0), "
                    "(20001, 0, 300, '1403/05/07', '10:05', 3, 1, NULL), "
                    "(20002, 900, 0, '1403/05/07', '10:06', 3, 1, 1), "
                    "(12301, 0, 0, '1403/05/07', '10:07', 3, 1, 0), "
                    "(99901, 400, 0, '1403/05/07', '10:08', 3, 1, 0)");
    }

    void listTakesEachWaitingRowWithItsPatient() {
        QSqlQuery q = db::exec(d, cashqueue::listSql());
        QStringList rows;
        while (q.next())
            rows << q.value("rid").toString() + " " + q.value("name").toString() + " " + q.value("father").toString() +
                        " " + q.value("pardakhti").toString() + "/" + q.value("bargashti").toString();
        // Row 99901 has no patient, so name and father come back blank and leave three spaces. The
        // comparison is exact, so order matters too.
        QCOMPARE(rows, (QStringList{"12302 Ali Hasan 1500/0", "20001 Sara Reza 0/300", "99901   400/0"}));
    }

    // Four rows are unissued: 12302, 20001, 12301 and 99901. The zero-amount 12301 counts here
    // even though the list leaves it out.
    void countsRowsNotIssued() { QCOMPARE(cashqueue::unissuedCount(d), 4); }
};

CLINIC_TEST_MAIN(TestCashQueue)
#include "tst_cashqueue.moc"

// The reports whose rows are ordered by a column that can be NULL give their rows in
// the same order on both databases: a NULL key first, as SQLite orders it.
#include "clinictest.h"
#include "core/database/db.h"
#include "core/reports/cashbox.h"
#include "core/reports/daily.h"
#include "core/reports/paymentlists.h"
#include "core/reports/worklists.h"
#include "testdb.h"
#include "testmain.h"

#include <QSqlRecord>

class TestNullOrder : public ClinicTest {
    Q_OBJECT

    // The values of column in the rows of a statement, "NULL" for NULL.
    QStringList keys(const QString &sql, const QVariantMap &params, const QString &column) {
        QSqlQuery q = db::exec(d, sql, params);
        QStringList out;
        while (q.next()) out << (q.value(column).isNull() ? QStringLiteral("NULL") : q.value(column).toString());
        return out;
    }
    static QStringList keys(const print::MapRows &rows, const QString &column) {
        QStringList out;
        for (int r = 0; r < rows.count(); ++r)
            out << (rows.value(r, column).isNull() ? QStringLiteral("NULL") : rows.value(r, column).toString());
        return out;
    }

private slots:
    void init() {
        openClinic();
        // Payments of two visits on one day: one credited to doctor 5 with a service,
        // one to no doctor and no service, written in that order; a third without a time.
        db::exec(d, "INSERT INTO d_pardakht (rid, pardate, PAR_TIME, par_shodeh, barghasht, doc, code_service, c_kind, opr) "
                    "VALUES (101, '03/05/01', '09:00', 100, 0, 5, 2897, 1, 1), "
                    "(102, '03/05/01', '10:00', 200, 0, NULL, NULL, 1, 1), "
                    "(103, '03/05/01', NULL, 300, 0, 5, 2897, 1, 1)");
        // Events of the day: one of service 301, one without a service.
        db::exec(d, "INSERT INTO d_Events (Rid, PID, Tservice, Service, Snum, date_moalejeh, Dcode) "
                    "VALUES (101, 1, 57, 301, 1, '03/05/01', 5), (102, 1, 57, NULL, 2, '03/05/01', 5)");
    }
    void cleanup() { closeClinic(); }

    void nullKeysComeFirst() {
        // Payments per doctor: the payments of no doctor first.
        const reports::Statement perDoctor = daily::perDoctor("03/05/01", "03/05/01");
        QCOMPARE(keys(perDoctor.sql, perDoctor.params, "doc"), (QStringList{"NULL", "5"}));
        // Service statistics: the events without a service first.
        const reports::Statement statistics = worklists::statistics("03/05/01", "03/05/01", {}, QVariant());
        QCOMPARE(keys(statistics.sql, statistics.params, "service"), (QStringList{"NULL", "301"}));
        // Cash-box services of the doctors: the payments without a service first.
        cashbox::Boxes b{"03/05/01", "03/05/01"};
        QCOMPARE(keys(cashbox::doctorServiceLines(d, b, QString()), "code_service"), (QStringList{"NULL", "2897"}));
        // Payments report: of one day, the payment without a time first.
        reports::Window w;
        w.startDate = w.endDate = QStringLiteral("03/05/01");
        const paylists::Statement payments = paylists::paymentsReport(w, paylists::Kind::All);
        const QStringList times = keys(payments.sql, payments.params, "PAR_TIME");
        QVERIFY2(!times.isEmpty() && times.first() == "NULL", qPrintable(times.join(',')));
    }
};

CLINIC_TEST_MAIN(TestNullOrder)
#include "tst_nullorder.moc"

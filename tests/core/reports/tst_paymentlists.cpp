// The discount list and the payments report on the small cash box, on both
// databases: the rows each filter selects and the names joined to them.
#include "cashboxfixture.h"
#include "core/print/document.h"
#include "core/print/rows.h"
#include "core/reports/paymentlists.h"
#include "expectedfile.h"
#include "testdb.h"
#include "testmain.h"

#include <QSqlRecord>

using namespace paylists;

// Checks the discount list and the payments report of paylists on the small cash-box fixture,
// comparing selected rows and joined names as text.
class TestPaymentLists : public QObject {
    Q_OBJECT
    TestDatabase tdb;
    // Opened once in initTestCase; every slot reads the same filled fixture without changing it.
    QSqlDatabase d;

    // Copies each result row into a map whose keys are lower-cased. The tests therefore read
    // columns by lower-case names whatever case the database reports.
    print::MapRows run(const Statement &s) {
        QSqlQuery q = db::exec(d, s.sql, s.params);
        print::MapRows rows;
        while (q.next()) {
            QVariantMap m;
            for (int i = 0; i < q.record().count(); ++i) m.insert(q.record().fieldName(i).toLower(), q.value(i));
            rows.append(m);
        }
        return rows;
    }
    // Renders each row's chosen columns with print::displayText, joined by '/', and the rows by ";
    // ". An expected value like "03/05/01/12301/…" thus mixes the date's slashes with the
    // separators.
    static QString cells(const print::RowSource &r, const QStringList &columns) {
        QStringList out;
        for (int i = 0; i < r.count(); ++i) {
            QStringList c;
            for (const QString &col : columns) c << print::displayText(r.value(i, col));
            out << c.join('/');
        }
        return out.join("; ");
    }

private slots:
    void initTestCase() {
        d = tdb.openClinic();
        // fill runs first; the inserts below add to its rows on the same connection.
        cashboxfix::fill(d);
        // The patient of visit 12301 (visit 20001 has no visit row), discount sources,
        // and two payments of other kinds with the treatment event they settle.
        db::exec(d, "INSERT INTO bimar (pid_s, pid, name, family) VALUES (123, 123, 'Ali', 'Rezaei')");
        db::exec(d, "INSERT INTO d_register (RID, RID2, PID, L_date) VALUES (123, 12301, 123, '03/05/01')");
        db::exec(d, "INSERT INTO takhfif (Code, Name, active) VALUES (1, 'Friend', 1), (2, 'Staff', 1)");
        // The new event's row number is returned so the kind-3 payment below can point at it
        // through row_event.
        const qint64 ev = db::insertReturning(
            d, "INSERT INTO d_Events (Rid, PID, Service, date_moalejeh, Tarefeh, Sahmp, Doctormablagh, Dcode) "
               "VALUES (12301, 123, 2901, '03/04/28', 2000, 1500, 600, 7) RETURNING row");
        db::exec(d, "INSERT INTO d_pardakht (rid, pardate, PAR_TIME, doc, code_service, par_shodeh, barghasht, opr, c_kind) "
                    "VALUES (12301, '03/05/02', '11:00', 7, 2897, 250, 0, 1, 2)");
        db::exec(d, "INSERT INTO d_pardakht (rid, pardate, PAR_TIME, doc, code_service, par_shodeh, barghasht, opr, c_kind, "
                    "row_event) VALUES (12301, '03/05/02', '11:30', 7, 2901, 1500, 0, 1, 3, :e)",
                 {{"e", ev}});
        // A payment row without a visit is never listed.
        db::exec(d, "INSERT INTO d_pardakht (rid, pardate, PAR_TIME, par_shodeh, c_kind) VALUES (0, '03/05/02', '11:45', 9, 1)");
    }

    void discountList_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("doctor");
        QTest::addColumn<QString>("expected");  // Tdate/rid/N_BIMAR/n_doc/n_manba/mablagh
        QTest::newRow("one day") << "03/05/01" << "03/05/01" << ""
                                 << "03/05/01/12301/Ali Rezaei/Dr Alef/Friend/100";
        // The blank end date takes every date from the start on. Visit 20001 has no d_register
        // row, so its patient name is empty, and its last discount also has no doctor.
        QTest::newRow("no end date: every date; an unknown visit keeps an empty name")
            << "03/05/01" << "  /  /  " << ""
            << "03/05/01/12301/Ali Rezaei/Dr Alef/Friend/100; 03/05/03/12301/Ali Rezaei/Dr Alef/Friend/50; "
               "03/05/02/20001//Dr Be/Staff/80; 03/05/05/20001///Friend/30";
        // With doctor 8 only that doctor's discount remains, and discounts with no doctor are
        // dropped.
        QTest::newRow("a doctor: only his; discounts without a doctor left out")
            << "03/05/01" << "03/05/31" << "8" << "03/05/02/20001//Dr Be/Staff/80";
    }
    void discountList() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, doctor);
        QFETCH(QString, expected);
        QCOMPARE(cells(run(paylists::discountList(from, to, doctor)), {"tdate", "rid", "n_bimar", "n_doc", "n_manba", "mablagh"}),
                 expected);
    }

    void payments_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("t1");
        QTest::addColumn<QString>("t2");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");  // pardate PAR_TIME c_kind dar_bimar
        // Kinds 1, 2 and 3 of 03/05/02 are all listed. The rid 0 payment at 11:45 is absent.
        QTest::newRow("every kind on one day") << "03/05/02" << "03/05/02" << "  :  " << "  :  " << int(Kind::All)
                                               << "03/05/02 09:00 1 400; 03/05/02 10:00 1 500; "
                                                  "03/05/02 11:00 2 250; 03/05/02 11:30 3 1500";
        QTest::newRow("deposits only") << "03/05/01" << "03/05/03" << "  :  " << "  :  " << int(Kind::Deposits)
                                       << "03/05/02 11:00 2 250";
        // Only kind 1 is kept on 03/05/01, and dar_bimar shows the amount net of its refund, down
        // to −200.
        QTest::newRow("without deposit: kind 1 only, refunds net")
            << "03/05/01" << "03/05/01" << "  :  " << "  :  " << int(Kind::WithoutDeposit)
            << "03/05/01 08:00 1 1000; 03/05/01 12:30 1 -200";
        // The end before the start is dropped, so every payment from 03/05/03 on is listed.
        QTest::newRow("end before start: every payment from the start on")
            << "03/05/03" << "03/05/01" << "  :  " << "  :  " << int(Kind::All)
            << "03/05/03 18:00 1 300; 03/05/03 19:00 1 700";
        // 10:00 bounds only the edge days: from 10:00 on the first day (12:30) and up to 10:00 on
        // the last, both ends included (09:00, 10:00).
        QTest::newRow("times bound the first and last day") << "03/05/01" << "03/05/02" << "10:00" << "10:00"
                                                            << int(Kind::All)
                                                            << "03/05/01 12:30 1 -200; 03/05/02 09:00 1 400; 03/05/02 10:00 1 500";
    }
    void payments() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, t1);
        QFETCH(QString, t2);
        QFETCH(int, kind);
        QFETCH(QString, expected);
        // The kind travels through the data row as an int and is cast back to Kind here.
        const print::MapRows rows = run(paymentsReport({from, to, t1, t2}, Kind(kind)));
        QStringList got;
        for (int i = 0; i < rows.count(); ++i)
            got << rows.value(i, "pardate").toString() + " " + rows.value(i, "par_time").toString() + " " +
                       print::displayText(rows.value(i, "c_kind")) + " " + print::displayText(rows.value(i, "dar_bimar"));
        QCOMPARE(got.join("; "), expected);
    }

    void paymentsPrint() {
        print::Layout l = paymentsLayout();
        l.setLabel("titr", "Clinic");
        l.setLabel("az_date", "03/05/02");
        l.setLabel("ta_date", "03/05/02");
        l.setLabel("date_rep", "1403/05/07");
        // An empty doctor label leaves that heading blank on the printout compared below.
        l.setLabel("doctor", QString());
        // The one-hour window on 03/05/02 keeps the 11:00 and 11:30 payments; the rid 0 payment at
        // 11:45 is never listed.
        const print::Document doc =
            print::paginate(l, run(paymentsReport({"03/05/02", "03/05/02", "11:00", "12:00"}, Kind::All)),
                            {"1403/05/07", "10:30"});
        // The layout must print landscape, and the paginated text must match the expected file
        // line for line.
        QCOMPARE(doc.pageLayout.orientation(), QPageLayout::Landscape);
        COMPARE_WITH_FILE(print::toText(doc), "expected_payments.txt");
    }
};

CLINIC_TEST_MAIN(TestPaymentLists)
#include "tst_paymentlists.moc"

// The cash-box reports on a small cash box, on both databases: which payment rows
// each window takes, the lines per service and per doctor with their counts, the
// period's discounts, the doctors' net statements, the titles and the printouts.
#include "cashboxfixture.h"
#include "core/print/document.h"
#include "core/reports/cashbox.h"
#include "expectedfile.h"
#include "testdb.h"
#include "testmain.h"

using namespace cashbox;

namespace {

// A NULL code_service, as in fixture row 5, is shown as "-"; "-" sorts before any digit, so that
// line comes first after sorting.
QString codeOf(const print::RowSource &r, int i) {
    const QVariant c = r.value(i, "code_service");
    return c.isNull() ? QStringLiteral("-") : QString::number(c.toLongLong());
}

// "code:sum_d/sum_b/count_b" per line, in code order (the line without a code as "-").
QString lines(const print::RowSource &r, bool counts) {
    QStringList out;
    for (int i = 0; i < r.count(); ++i) {
        QString s = codeOf(r, i) + ":" + print::displayText(r.value(i, "sum_d")) + "/" +
                    print::displayText(r.value(i, "sum_b")) + "/" + print::displayText(r.value(i, "count_b"));
        // For doctor 7's 2897 line rows 1, 2 and 6 give dar 2 and bar 1, while the line without a
        // code gives 0 for both despite its 700 received.
        if (counts) s += "/" + print::displayText(r.value(i, "dar")) + "/" + print::displayText(r.value(i, "bar"));
        out << s;
    }
    // Sorted as text so the comparison does not hang on the order in which the query returns
    // lines.
    out.sort();
    return out.join(' ');
}

Boxes boxes(const QString &from, const QString &to, const QString &t1 = kNoTime, const QString &t2 = kNoTime) {
    return {from, to, t1, t2};
}

}  // namespace

class TestCashbox : public QObject {
    Q_OBJECT
    TestDatabase tdb;
    QSqlDatabase d;

private slots:
    void initTestCase() {
        // Filled once for the whole class: every test works on the same seven payment rows and
        // four discounts.
        d = tdb.openClinic();
        cashboxfix::fill(d);
    }

    void serviceLines_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("t1");
        QTest::addColumn<QString>("t2");
        QTest::addColumn<QString>("expected");
        // End date emptied: the date limits drop and the times are not applied; rows 1, 2 and 7
        // make 2897 1000+0+50=1050 received, 200 refunded, 3 rows, and rows 3 and 4 make 2901 800.
        // Row 5 (no code) and row 6 (operator 99) are left out.
        QTest::newRow("end date emptied: every day; no service code and unknown operator left out")
            << "03/05/01" << "  /  /  " << "08:00" << "12:00" << "2897:1050/200/3 2901:800/0/2";
        // 03/05/01 to 03/05/03 drops row 7 of 03/04/30, so 2897 falls to 1000/200/2.
        QTest::newRow("dates, no times") << "03/05/01" << "03/05/03" << "00:00" << "00:00" << "2897:1000/200/2 2901:800/0/2";
        // A start time of 00:00 switches the times off even when an end time is given.
        QTest::newRow("start time 00:00 and an end time: dates only")
            << "03/05/01" << "03/05/03" << "00:00" << "12:00" << "2897:1000/200/2 2901:800/0/2";
        // Times bind only the edge days: row 1 at 08:00 is before 10:00 and falls out, row 2 at
        // 12:30 stays, and row 4 at 18:00 on the last day is taken.
        QTest::newRow("three days with times: first day from 10:00, last up to 18:00")
            << "03/05/01" << "03/05/03" << "10:00" << "18:00" << "2897:0/200/1 2901:800/0/2";
        QTest::newRow("one day, both ends included") << "03/05/01" << "03/05/01" << "08:00" << "12:30"
                                                     << "2897:1000/200/2";
        // "  :  " is not treated as 00:00: the times apply, and on 03/05/01 only row 1 at 08:00
        // lies up to 12:00.
        QTest::newRow("an emptied time box is a given time")
            << "03/05/01" << "03/05/01" << "  :  " << "12:00" << "2897:1000/0/1";
        QTest::newRow("end date before start date, no times: nothing")
            << "03/05/03" << "03/05/01" << "00:00" << "00:00" << "";
        // Reversed dates with times: on 03/05/03 from 18:00 row 4 is taken (row 5 has no code),
        // and on 03/05/01 up to 12:00 row 1.
        QTest::newRow("end date before start date with times: the two days only")
            << "03/05/03" << "03/05/01" << "18:00" << "12:00" << "2897:1000/0/1 2901:300/0/1";
    }
    void serviceLines() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, t1);
        QFETCH(QString, t2);
        QFETCH(QString, expected);
        QCOMPARE(lines(cashbox::serviceLines(d, boxes(from, to, t1, t2)), false), expected);
    }

    void doctorLines_data() {
        QTest::addColumn<QString>("doctor");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("expected");  // code:sum_d/sum_b/count_b/dar/bar
        // Doctor 7's rows 1, 2 and 6 give 2897 1000+0+400=1400 received, 200 refunded, 3 rows;
        // operator 99's row counts here, unlike in serviceLines.
        QTest::newRow("doctor 7 over three days, any operator")
            << "7" << "03/05/01" << "03/05/03" << "2897:1400/200/3/2/1 2901:300/0/1/1/0";
        // The doctor code is trimmed; doctor 8's rows 3 and 5 over every day, row 5's 700 forming
        // the "-" line.
        QTest::newRow("doctor 8, the line without a service code counts nothing")
            << " 8 " << "  /  /  " << "  /  /  " << "-:700/0/1/0/0 2901:500/0/1/1/0";
        QTest::newRow("every doctor on one day") << "" << "03/05/02" << "03/05/02" << "2897:400/0/1/1/0 2901:500/0/1/1/0";
        QTest::newRow("a doctor whose rows lie outside the window") << "8" << "03/04/30" << "03/04/30" << "";
        QTest::newRow("a code that is no number names no doctor") << "x" << "  /  /  " << "  /  /  " << "";
    }
    void doctorLines() {
        QFETCH(QString, doctor);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, expected);
        QCOMPARE(lines(doctorServiceLines(d, boxes(from, to), doctor), true), expected);
    }

    void discounts_data() {
        QTest::addColumn<QString>("doctor");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("t1");
        QTest::addColumn<QString>("t2");
        QTest::addColumn<QVariant>("expected");
        // An emptied start date drops the date limit altogether: 100+50+80+30=260, the 03/05/05
        // row included.
        QTest::newRow("all") << "" << "  /  /  " << "03/05/03" << "00:00" << "00:00" << QVariant(260);
        QTest::newRow("doctor 7, two days") << "7" << "03/05/01" << "03/05/02" << "00:00" << "00:00" << QVariant(100);
        // Doctor 7 over 03/05/01 to 03/05/03 gives 100+50=150 even though the start time is later
        // than the end time.
        QTest::newRow("times play no part") << "7" << "03/05/01" << "03/05/03" << "10:00" << "08:00" << QVariant(150);
        // Without a matching row the sum is NULL rather than 0, so nullness is compared first.
        QTest::newRow("no discount row: null") << "9" << "  /  /  " << "  /  /  " << "00:00" << "00:00" << QVariant();
    }
    void discounts() {
        QFETCH(QString, doctor);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, t1);
        QFETCH(QString, t2);
        QFETCH(QVariant, expected);
        const QVariant got = periodDiscounts(d, boxes(from, to, t1, t2), doctor);
        QCOMPARE(got.isNull(), expected.isNull());
        if (!expected.isNull()) QCOMPARE(got.toLongLong(), expected.toLongLong());
    }

    void statement_data() {
        QTest::addColumn<QString>("doctor");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("expected");  // doctor day s_dar+discount=net per row
        // Per doctor and day, receipts less refunds plus that day's discount, e.g. Dr Alef on
        // 03/05/01: 1000-200=800, +100 gives 900; days without a discount show an empty middle,
        // and Dr Be's row 5 counts though it has no service code.
        QTest::newRow("all doctors over three days: receipts net of refunds plus discounts")
            << "" << "03/05/01" << "03/05/03"
            << "Dr Alef 03/05/01 800+100=900; Dr Alef 03/05/02 400+=400; Dr Alef 03/05/03 300+50=350; "
               "Dr Be 03/05/02 500+80=580; Dr Be 03/05/03 700+=700";
        // With one doctor the name comes back empty (the leading blank) and rows arrive in date
        // order, row 7 of 03/04/30 included since no dates limit it.
        QTest::newRow("one doctor without dates, in date order")
            << "7" << "  /  /  " << "  /  /  "
            << " 03/04/30 50+=50;  03/05/01 800+100=900;  03/05/02 400+=400;  03/05/03 300+50=350";
    }
    void statement() {
        QFETCH(QString, doctor);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, expected);
        const print::MapRows rows = doctorStatement(d, boxes(from, to), doctor);
        QStringList got;
        for (int i = 0; i < rows.count(); ++i)
            got << rows.value(i, "name").toString() + " " + rows.value(i, "pardate").toString() + " " +
                       print::displayText(rows.value(i, "s_dar")) + "+" + print::displayText(rows.value(i, "S_TAKH")) +
                       "=" + print::displayText(rows.value(i, "khales"));
        // Only the all-doctors case is sorted; the one-doctor case checks its date order as
        // returned.
        if (doctor.isEmpty()) got.sort();
        QCOMPARE(got.join("; "), expected);
    }

    void titles_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("t1");
        QTest::addColumn<QString>("t2");
        QTest::addColumn<QString>("doctor");
        QTest::addColumn<QString>("services");
        QTest::addColumn<QString>("doctors");
        // A start time of 00:00 leaves the times out of both titles; the titles differ in spacing,
        // and the doctors' title puts the doctor's name where "صندوق" stands.
        QTest::newRow("dates only") << "85/03/01" << "85/03/03" << "00:00" << "12:00" << ""
                                    << " كاركرد صندوق   ازتاريخ85/03/01  تاتاريخ85/03/03"
                                    << " كاركرد  صندوق   ازتاريخ 85/03/01  تاتاريخ 85/03/03";
        QTest::newRow("dates and times, a doctor")
            << "85/03/01" << "85/03/03" << "08:00" << "18:00" << "Dr Alef"
            << " كاركرد صندوق   ازتاريخ 85/03/01  تاتاريخ 85/03/03  ازساعت 08:00  تاساعت 18:00"
            << " كاركرد Dr Alef  ازتاريخ 85/03/01  تاتاريخ 85/03/03  ازساعت 08:00  تاساعت 18:00";
        // An emptied end date drops the dates from both titles, and the times with them.
        QTest::newRow("no end date: no dates") << "85/03/01" << "  /  /  " << "08:00" << "18:00" << ""
                                               << " كاركرد صندوق " << " كاركرد  صندوق ";
    }
    void titles() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, t1);
        QFETCH(QString, t2);
        QFETCH(QString, doctor);
        QFETCH(QString, services);
        QFETCH(QString, doctors);
        QCOMPARE(servicesTitle(boxes(from, to, t1, t2)), services);
        QCOMPARE(doctorsTitle(boxes(from, to, t1, t2), doctor), doctors);
    }

    void monthSentenceNamesMonthAndYear() {
        // Month and year come from the middle and first parts of the yy/mm/dd date, and the
        // doctor's name follows the year without a blank.
        QCOMPARE(monthSentence("86/04/01", "Dr Alef"),
                 QString("بدين وسيله صورت کارکرد ماه04سال 86Dr Alef  به شرح ذيل به اطلاع ميرساند."));
    }

    void doctorServicesPrint() {
        print::Layout l = doctorServicesLayout();
        const Boxes b = boxes("03/05/01", "03/05/03");
        const print::MapRows rows = doctorServiceLines(d, b, "7");
        // Head first, then the discount from periodDiscounts, 150 for doctor 7 over these three
        // days, before the rows are paginated.
        fillServiceHead(l, {doctorsTitle(b, "Dr Alef"), "1403/05/07", "Clinic", "Ali Karimi"});
        fillDiscount(l, rows, periodDiscounts(d, b, "7"));
        COMPARE_WITH_FILE(print::toText(print::paginate(l, rows, {"1403/05/07", "10:30"})),
                          "expected_cashbox_doctor.txt");
    }

    void oneDoctorStatementPrintsOnA5() {
        print::Layout l = oneDoctorLayout();
        // The labels are set on the layout before paginate takes the rows of doctor 7's statement
        // for the month.
        l.setLabel("sentence", monthSentence("03/05/01", "Dr Alef"));
        l.setLabel("az_date", "03/05/01");
        l.setLabel("ta_date", "03/05/31");
        l.setLabel("date_rep", "1403/05/07");
        l.setLabel("request", kRequestLine);
        const print::Document doc =
            print::paginate(l, doctorStatement(d, boxes("03/05/01", "03/05/31"), "7"), {"1403/05/07", "10:30"});
        QCOMPARE(doc.pageLayout.pageSize().id(), QPageSize::A5);
        COMPARE_WITH_FILE(print::toText(doc), "expected_cashbox_month.txt");
    }
};

CLINIC_TEST_MAIN(TestCashbox)
#include "tst_cashbox.moc"

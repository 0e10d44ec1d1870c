// Pricing of a service by insurer: the shares of every worked example, the exception
// row's overrides, the count, and the rows the pricing reads.
#include "core/database/db.h"
#include "core/treatment/pricing.h"

#include <limits>
#include "clinictest.h"
#include "testdb.h"
#include "testmain.h"

using namespace pricing;

namespace {

// "tarefeh=0;bimar=20;tafavot=;darsad=50;sazman=90;bimparda=1": the exception row's
// columns; a column not named is NULL. "none": no exception row.
std::optional<ExceptionRow> exceptionOf(const QString &text) {
    // The text "none" means no exception row at all, while an empty text gives a row with every
    // column unset; the "exception percent NULL falls back" case relies on that difference.
    if (text == QLatin1String("none")) return std::nullopt;
    ExceptionRow r;
    // SkipEmptyParts drops the empty pieces, so "" and a trailing ";" add no item; each remaining
    // item is "key=value".
    for (const QString &item : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString key = item.section(QLatin1Char('='), 0, 0);
        // Section 1 onwards takes everything after the first '='. An empty value such as
        // "tafavot=" converts through toLongLong to 0, so that column is set to 0 rather than left
        // unset.
        const QString v = item.section(QLatin1Char('='), 1);
        // Each known key fills one column of the row, and a misspelt key stops the run through
        // qFatal instead of passing silently. Only the exact value "1" sets bimparda; any other
        // value leaves it false.
        if (key == QLatin1String("tarefeh")) r.tariff = v.toLongLong();
        else if (key == QLatin1String("bimar")) r.patientAmount = v.toLongLong();
        else if (key == QLatin1String("tafavot")) r.surplus = v.toLongLong();
        else if (key == QLatin1String("darsad")) r.percent = v.toDouble();
        else if (key == QLatin1String("sazman")) r.insurerAmount = v.toLongLong();
        else if (key == QLatin1String("bimparda")) r.insurerPaysSurplus = v == QLatin1String("1");
        else qFatal("unknown exception column %s", qPrintable(key));
    }
    return r;
}

}  // namespace

// The pure calculations come first and the database-backed reads follow. Qt Test runs init and
// cleanup around every test function wherever they are declared, so each function, the pure ones
// included, gets a freshly opened clinic.
class TestPricing : public ClinicTest {
    Q_OBJECT

    void period(qint64 insurer, const QString &from, const QString &to, double deduct) {
        // Adds one coverage period for an insurer with its from and to dates stored as the given
        // text, untouched, so malformed texts such as "  /  /  " can be stored too.
        db::exec(d, "INSERT INTO organs_s (Code, From_d, To_d, Deduct) VALUES (:c, :f, :t, :p)",
                 {{"c", insurer}, {"f", from}, {"t", to}, {"p", deduct}});
    }

private slots:
    void shares_data() {
        QTest::addColumn<qint64>("tariff");
        QTest::addColumn<qint64>("surplus");
        QTest::addColumn<bool>("insurer");
        QTest::addColumn<double>("periodPercent");  // -1: no coverage period on the date
        QTest::addColumn<QString>("exception");
        // The count is passed as typed text so that countFactor's reading of it is tested along
        // with the arithmetic.
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("coverage");
        QTest::addColumn<qint64>("insurerShare");
        QTest::addColumn<qint64>("patientShare");

        // 150 × 70 % = 105 for the insurer and the remaining 45 for the patient.
        QTest::newRow("70 percent") << qint64(150) << qint64(0) << true << 70.0 << "none" << "1" << 70 << qint64(105) << qint64(45);
        // 12345 × 50 % = 6172.5 rounds to the even 6172, and the patient takes the remainder,
        // 6173, so the two shares still sum to the tariff.
        QTest::newRow("6172.5 ties to even") << qint64(12345) << qint64(0) << true << 50.0 << "none" << "1" << 50 << qint64(6172) << qint64(6173);
        QTest::newRow("6177.5 ties to even") << qint64(12355) << qint64(0) << true << 50.0 << "none" << "1" << 50 << qint64(6178) << qint64(6177);
        // Without an insurer the coverage is 0 whatever the period says, and the patient pays the
        // whole 850.
        QTest::newRow("no insurer") << qint64(850) << qint64(0) << false << 70.0 << "none" << "1" << 0 << qint64(0) << qint64(850);
        QTest::newRow("surplus paid by the patient") << qint64(150) << qint64(10) << true << 70.0 << "none" << "1" << 70 << qint64(105) << qint64(55);
        // With bimparda the surplus of 10 moves from the patient's share to the insurer's: 105 +
        // 10 = 115, while the patient keeps 45.
        QTest::newRow("surplus paid by the insurer") << qint64(150) << qint64(10) << true << 70.0 << "bimparda=1" << "1" << 70 << qint64(115) << qint64(45);
        // A fixed patient amount replaces the computed 45 outright, and the insurer's 105 is not
        // adjusted to make up the difference.
        QTest::newRow("patient amount fixed") << qint64(150) << qint64(0) << true << 70.0 << "bimar=20" << "1" << 70 << qint64(105) << qint64(20);
        QTest::newRow("insurer amount fixed") << qint64(150) << qint64(0) << true << 70.0 << "sazman=90" << "1" << 70 << qint64(90) << qint64(45);
        QTest::newRow("count 2") << qint64(150) << qint64(0) << true << 70.0 << "none" << "2" << 70 << qint64(210) << qint64(90);
        // "0" and "" both leave the shares unmultiplied, as a factor of 1, whereas "00" on the
        // next row multiplies by 0; countFactor tells these texts apart.
        QTest::newRow("count 0 is not multiplied") << qint64(150) << qint64(0) << true << 70.0 << "none" << "0" << 70 << qint64(105) << qint64(45);
        QTest::newRow("empty count is not multiplied") << qint64(150) << qint64(0) << true << 70.0 << "none" << "" << 70 << qint64(105) << qint64(45);
        QTest::newRow("count 00 multiplies by 0") << qint64(150) << qint64(0) << true << 70.0 << "none" << "00" << 70 << qint64(0) << qint64(0);
        QTest::newRow("exception percent 0 falls back to the period") << qint64(150) << qint64(0) << true << 70.0 << "darsad=0" << "1" << 70 << qint64(105) << qint64(45);
        QTest::newRow("exception percent NULL falls back") << qint64(150) << qint64(0) << true << 70.0 << "" << "1" << 70 << qint64(105) << qint64(45);
        QTest::newRow("exception percent 100") << qint64(150) << qint64(10) << true << 70.0 << "darsad=100" << "1" << 100 << qint64(150) << qint64(10);
        // A percent above 100 drops the coverage to 0 instead of capping it at 100, so the patient
        // pays the whole 150.
        QTest::newRow("exception percent 101 insures nothing") << qint64(150) << qint64(0) << true << 70.0 << "darsad=101" << "1" << 0 << qint64(0) << qint64(150);
        // The exception percent 30.5 rounds to the even 30, and 200 × 30 % gives 60 for the
        // insurer and 140 for the patient.
        QTest::newRow("exception percent 30.5 to even") << qint64(200) << qint64(0) << true << 70.0 << "darsad=30.5" << "1" << 30 << qint64(60) << qint64(140);
        QTest::newRow("exception tariff replaces the service's") << qint64(150) << qint64(0) << true << 50.0 << "tarefeh=300" << "1" << 50 << qint64(150) << qint64(150);
        // An exception tariff of 0 counts as unset and the service's 150 stays. An exception
        // surplus of 0 (row 369) does replace the service's 40, so these two zeros behave
        // differently.
        QTest::newRow("exception tariff 0 keeps the service's") << qint64(150) << qint64(0) << true << 50.0 << "tarefeh=0" << "1" << 50 << qint64(75) << qint64(75);
        QTest::newRow("exception surplus 0 replaces the service's") << qint64(150) << qint64(40) << true << 70.0 << "tafavot=0" << "1" << 70 << qint64(105) << qint64(45);
        // With no period the insurer covers nothing, and the patient pays the tariff plus the
        // surplus: 150 + 10 = 160.
        QTest::newRow("insurer without a period on the date") << qint64(150) << qint64(10) << true << -1.0 << "none" << "1" << 0 << qint64(0) << qint64(160);
        QTest::newRow("period percent 49.5 to even") << qint64(100) << qint64(0) << true << 49.5 << "none" << "1" << 50 << qint64(50) << qint64(50);
        // The fixed amounts apply per unit before the count multiplies them: 90 × 3 = 270 and 20 ×
        // 3 = 60.
        QTest::newRow("fixed amounts then count") << qint64(150) << qint64(0) << true << 70.0 << "bimar=20;sazman=90" << "3" << 70 << qint64(270) << qint64(60);
    }
    void shares() {
        QFETCH(qint64, tariff);
        QFETCH(qint64, surplus);
        QFETCH(bool, insurer);
        QFETCH(double, periodPercent);
        QFETCH(QString, exception);
        QFETCH(QString, count);
        QFETCH(int, coverage);
        QFETCH(qint64, insurerShare);
        QFETCH(qint64, patientShare);

        // The exception overrides are applied first, and the period percent is set afterwards only
        // when a period exists, so a row with -1 keeps whatever percent applyException left.
        Input in = applyException(tariff, surplus, exceptionOf(exception), insurer);
        if (periodPercent >= 0) in.periodPercent = periodPercent;
        const auto factor = countFactor(count);
        // Every row of shares_data must have a count that countFactor accepts; an invalid count
        // would stop the row here.
        QVERIFY(factor.has_value());
        in.count = *factor;
        const Shares s = computeShares(in);
        // None of these amounts reaches the limit, so every row must fit.
        QVERIFY(s.fits);
        QCOMPARE(s.coveragePercent, coverage);
        QCOMPARE(s.insurerShare, insurerShare);
        QCOMPARE(s.patientShare, patientShare);
    }

    // A share is exact up to the limit of an amount (eleven digits) and refused beyond
    // it, never rounded or wrapped: the patient's share of a tariff without an insurer,
    // and the insurer's share at 70 %.
    void sharesBeyondTheAmountLimitAreRefused_data() {
        QTest::addColumn<qint64>("tariff");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<bool>("insured");
        QTest::addColumn<qint64>("share");  // -1: refused
        // 33333333333 × 3 = 99999999999, the largest eleven-digit amount, which is still accepted
        // exactly.
        QTest::newRow("at the limit") << qint64(33333333333) << qint64(3) << false << qint64(99999999999);
        // 99999999999 × 70 % = 69999999999.3, which gives 69999999999 for the insurer.
        QTest::newRow("insurer's at the limit") << qint64(99999999999) << qint64(1) << true << qint64(69999999999);
        // 50000000000 × 2 = 100000000000 has twelve digits and is refused.
        QTest::newRow("one past") << qint64(50000000000) << qint64(2) << false << qint64(-1);
        QTest::newRow("insurer's one past") << qint64(99999999999) << qint64(2) << true << qint64(-1);
        // 99999999999 × 99999 is about 1.0 × 10^16, past 2^53 (about 9.0 × 10^15), where a double
        // no longer holds every integer.
        QTest::newRow("beyond 2^53") << qint64(99999999999) << qint64(99999) << false << qint64(-1);
        QTest::newRow("beyond 64 bits") << qint64(99999999999) << qint64(999999999) << false << qint64(-1);
        // 2^61 × 3 is about 6.9 × 10^18, still inside qint64 but far past eleven digits. 2^61 × 8
        // on the next row is 2^64, beyond the range of qint64 altogether.
        QTest::newRow("2^61 times 3") << (qint64(1) << 61) << qint64(3) << false << qint64(-1);
        QTest::newRow("2^61 times 8") << (qint64(1) << 61) << qint64(8) << false << qint64(-1);
    }
    void sharesBeyondTheAmountLimitAreRefused() {
        QFETCH(qint64, tariff);
        QFETCH(qint64, count);
        QFETCH(bool, insured);
        QFETCH(qint64, share);
        // No surplus and no exception, so the checked share is the tariff × count at 70 % or,
        // uninsured, at 0 %.
        Input in = applyException(tariff, 0, std::nullopt, insured);
        in.periodPercent = 70;
        in.count = count;
        const Shares s = computeShares(in);
        QCOMPARE(s.fits, share >= 0);
        // The insured rows check the insurer's share and the uninsured rows check the patient's,
        // since in each case that share carries the whole amount.
        if (share >= 0) QCOMPARE(insured ? s.insurerShare : s.patientShare, share);
    }

    void countRule_data() {
        QTest::addColumn<QString>("count");
        QTest::addColumn<qint64>("insurerShare");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("tooHigh");
        QTest::newRow("3 insured") << "3" << qint64(105) << true << false;
        // Four units with an insurer share of 105 are too many, while three units (row 432) are
        // not; with an insurer share of 0 (row 434) the same four units pass.
        QTest::newRow("4 insured") << "4" << qint64(105) << true << true;
        QTest::newRow("4 uninsured") << "4" << qint64(0) << true << false;
        // Text with letters and a negative number both make countFactor return no value, so
        // countTooHigh is never reached for them.
        QTest::newRow("letters") << "2x" << qint64(105) << false << false;
        QTest::newRow("negative") << "-2" << qint64(0) << false << false;
    }
    void countRule() {
        QFETCH(QString, count);
        QFETCH(qint64, insurerShare);
        QFETCH(bool, valid);
        QFETCH(bool, tooHigh);
        const auto factor = countFactor(count);
        QCOMPARE(factor.has_value(), valid);
        if (factor) QCOMPARE(countTooHigh(insurerShare, *factor), tooHigh);
    }

    // The money of an event from its pricing: a fixed tariff and a tariff left as the
    // service's are the service's shares; a tariff typed over is the patient's price of
    // a unit. What the patient pays adds the surplus typed. Tariff 150 at 70 %, the
    // service's surplus 10: a unit is 105 insured and 55 for the patient.
    void eventMoney_data() {
        QTest::addColumn<qint64>("typed");  // -1: a fixed tariff
        QTest::addColumn<qint64>("count");
        QTest::addColumn<qint64>("surplus");
        QTest::addColumn<QString>("expected");  // tariff/insurer/patient/received
        // One fixed unit: 105 for the insurer, 55 for the patient, and a received amount of 55 +
        // 10 typed surplus = 65.
        QTest::newRow("fixed, one unit") << qint64(-1) << qint64(1) << qint64(10) << "150/105/55/65";
        QTest::newRow("fixed, three units, no surplus typed") << qint64(-1) << qint64(3) << qint64(0) << "150/315/165/165";
        // A typed tariff equal to the service's 150 is treated like the service's tariff: 2 units
        // give 210 and 110, and the received amount is 110 + 10 = 120.
        QTest::newRow("not fixed, the service's tariff") << qint64(150) << qint64(2) << qint64(10) << "150/210/110/120";
        // A typed-over 250 becomes the patient's price per unit, 250 × 2 = 500, while the
        // insurer's share stays the service's 105 × 2 = 210.
        QTest::newRow("not fixed, typed over") << qint64(250) << qint64(2) << qint64(0) << "250/210/500/500";
        // A typed 0 leaves the patient's share at 0 and the insurer's at 105; the received amount
        // is only the typed surplus, 5.
        QTest::newRow("not fixed, typed 0") << qint64(0) << qint64(1) << qint64(5) << "0/105/0/5";
    }
    void eventMoney() {
        QFETCH(qint64, typed);
        QFETCH(qint64, count);
        QFETCH(qint64, surplus);
        QFETCH(QString, expected);
        Input in = applyException(150, 10, std::nullopt, true);
        // The shares are priced at 70 % for the given count before eventMoney combines them with
        // the typed tariff and surplus.
        const Priced p = priceInput(in, 70.0, count);
        // A typed value of -1 stands for a fixed tariff and is passed as no typed value.
        const EventMoney m = pricing::eventMoney(p, typed < 0 ? std::nullopt : std::optional<qint64>(typed), count, surplus);
        QVERIFY(m.fits);
        QCOMPARE(QString("%1/%2/%3/%4").arg(m.unitTariff).arg(m.insurerShare).arg(m.patientShare).arg(m.received), expected);
    }
    void eventMoneyBeyond64Bits() {
        const Priced p = priceInput(applyException(10, 0, std::nullopt, false), std::nullopt, 1);
        // big × 2 is one past the qint64 maximum, and the maximum plus a surplus of 1 on the next
        // check overflows as well; both must report that they do not fit.
        const qint64 big = std::numeric_limits<qint64>::max() / 2 + 1;
        QVERIFY(!pricing::eventMoney(p, big, 2, 0).fits);
        QVERIFY(!pricing::eventMoney(p, std::numeric_limits<qint64>::max(), 1, 1).fits);
    }
    void receivedOfAnEdit() {
        // The received amount 120 equals the earlier computed 120, so it follows the new computed
        // 175. The 40 on the next line differs from it and is kept as it was.
        QCOMPARE(receivedAfterEdit(120, 120, 175), qint64(175));  // computed: follows
        QCOMPARE(receivedAfterEdit(40, 120, 175), qint64(40));    // typed or paid: stands
    }

    void doctorsAmount() {
        // The values fit 30 % of (150 × 2 + 10) = 310, which is 93; the second line is 12.5 % of
        // 100 with one unit and no surplus.
        QCOMPARE(doctorAmount(30, 150, 2, 10), 93.0);
        QCOMPARE(doctorAmount(12.5, 100, 1, 0), 12.5);
    }

    // The rows the pricing reads, on both databases.
    void init() { openClinic(); }
    void cleanup() { closeClinic(); }

    void coveragePeriodOnTheDate_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<double>("percent");  // -1: none
        // A period holds its from date but not its to date, so 03/07/01 falls in the second period
        // at 60.
        QTest::newRow("its first day applies") << "03/01/01" << 70.0;
        QTest::newRow("inside") << "03/06/15" << 70.0;
        QTest::newRow("its last day does not") << "03/07/01" << 60.0;
        // Insurer 6's period covers 02/12/29, but only insurer 5's periods are searched, so there
        // is no percent.
        QTest::newRow("before every period") << "02/12/29" << -1.0;
        QTest::newRow("after every period") << "04/01/01" << -1.0;
    }
    void coveragePeriodOnTheDate() {
        QFETCH(QString, date);
        QFETCH(double, percent);
        period(5, "03/01/01", "03/07/01", 70);
        period(5, "03/07/01", "04/01/01", 60);
        period(6, "02/01/01", "05/01/01", 10);  // another insurer
        const auto p = findCoveragePercent(d, 5, date);
        QCOMPARE(p.has_value(), percent >= 0);
        if (p) QCOMPARE(*p, percent);
    }

    // A period running from 1399 into 1400 holds the days between: the dates are
    // compared whole, a two-digit year below 50 being 14yy. The same comparison serves
    // one day (the treatment record) and a range (re-pricing).
    void periodRunningIntoYear00_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<double>("percent");  // -1: none
        QTest::newRow("its first day") << "99/01/01" << "99/01/01" << 70.0;
        QTest::newRow("inside") << "99/06/15" << "99/06/15" << 70.0;
        QTest::newRow("the last day of 1399") << "99/12/30" << "99/12/30" << 70.0;
        QTest::newRow("its end in 1400 does not") << "00/01/01" << "00/01/01" << -1.0;
        QTest::newRow("the day before") << "98/12/29" << "98/12/29" << -1.0;
        QTest::newRow("a range inside") << "99/03/01" << "99/12/29" << 70.0;
        // A range must lie wholly inside one period, and 00/01/01 is that period's excluded end,
        // so the range gets no percent.
        QTest::newRow("a range up to its end") << "99/03/01" << "00/01/01" << -1.0;
        QTest::newRow("a range from before") << "98/12/01" << "99/02/01" << -1.0;
    }
    void periodRunningIntoYear00() {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(double, percent);
        period(5, "99/01/01", "00/01/01", 70);
        // This row's texts are not dates and must never match, not even for the dates it might
        // otherwise compare with as text.
        period(5, "  /  /  ", "  /  /  ", 20);  // not dates: holds nothing
        const auto p = coveragePercent(d, 5, first, last);
        QCOMPARE(p.has_value(), percent >= 0);
        if (p) QCOMPARE(*p, percent);
        if (first == last) {
            // The treatment record's pricing of a service on that day.
            const Priced priced = price(d, true, 5, 101, 150, 0, first, 1);
            QCOMPARE(priced.shares.insurerShare, percent >= 0 ? qint64(105) : qint64(0));
        }
    }

    // The coverage periods as clinics store them. A period holds a date when its texts
    // compare as the date's does (so an open-ended period up to 99/12/29 or 99/12/30
    // keeps every later two-digit date, and a start of 00/01/01 written by the
    // structure repair every date before its end), and also a period running from a
    // 13yy into a 14yy year holds its days compared as whole dates. Among several the
    // latest start as a whole date wins. Periods are "from-to=percent"; -1: none.
    void coveragePeriodsAsStored_data() {
        QTest::addColumn<QStringList>("periods");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<double>("percent");
        // The open-ended periods end at the last two-digit dates, so as texts they hold every
        // later date that starts with a smaller year.
        const QStringList open29{"03/06/15-99/12/29=70"}, open30{"03/06/15-99/12/30=70"};
        const QStringList across{"99/07/01-00/06/31=50"}, year{"03/01/01-03/07/01=60"}, repaired{"00/01/01-99/12/29=40"};
        QTest::newRow("open to 99/12/29, a later date") << open29 << "04/01/10" << "04/01/10" << 70.0;
        QTest::newRow("open to 99/12/30, a later date") << open30 << "04/01/10" << "04/01/10" << 70.0;
        QTest::newRow("open to 99/12/30, its first day") << open30 << "03/06/15" << "03/06/15" << 70.0;
        QTest::newRow("open to 99/12/30, the day before") << open30 << "03/06/14" << "03/06/14" << -1.0;
        QTest::newRow("open to 99/12/30, a month") << open30 << "04/07/01" << "04/07/30" << 70.0;
        QTest::newRow("99/07/01-00/06/31, its first day") << across << "99/07/01" << "99/07/01" << 50.0;
        QTest::newRow("99/07/01-00/06/31, in 1400") << across << "00/03/01" << "00/03/01" << 50.0;
        QTest::newRow("99/07/01-00/06/31, a month across") << across << "99/12/01" << "00/01/31" << 50.0;
        QTest::newRow("99/07/01-00/06/31, its last day") << across << "00/06/31" << "00/06/31" << -1.0;
        QTest::newRow("99/07/01-00/06/31, the day before") << across << "99/06/31" << "99/06/31" << -1.0;
        QTest::newRow("within a year") << year << "03/06/31" << "03/06/31" << 60.0;
        QTest::newRow("within a year, its end") << year << "03/07/01" << "03/07/01" << -1.0;
        QTest::newRow("within a year, a year later") << year << "04/03/01" << "04/03/01" << -1.0;
        QTest::newRow("repaired start, a date of 1404") << repaired << "04/01/10" << "04/01/10" << 40.0;
        QTest::newRow("repaired start, a date of 1398") << repaired << "98/05/01" << "98/05/01" << 40.0;
        QTest::newRow("repaired start, its end") << repaired << "99/12/29" << "99/12/29" << -1.0;
        // Both periods hold 04/01/10; 03/06/15 (1403) starts later than the repaired 00/01/01
        // (1400), so 70 wins.
        QTest::newRow("two cover: the later start") << (open30 + repaired) << "04/01/10" << "04/01/10" << 70.0;
        QTest::newRow("two cover: the later start, listed last") << (repaired + QStringList{"03/06/15-99/12/30=60"})
                                                                 << "04/01/10" << "04/01/10" << 60.0;
        // 00/01/01 (1400) starts after 99/07/01 (1399) as whole dates, so 40 wins although "00" is
        // smaller as text.
        QTest::newRow("two cover: 1400 starts after 1399") << (across + repaired) << "00/03/01" << "00/03/01" << 40.0;
        // open30 starts at 03/06/15, after 00/03/01, so only the period across holds that date.
        QTest::newRow("only the period across") << (across + open30) << "00/03/01" << "00/03/01" << 50.0;
    }
    void coveragePeriodsAsStored() {
        QFETCH(QStringList, periods);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(double, percent);
        for (const QString &p : periods)
            period(5, p.section('-', 0, 0), p.section('-', 1).section('=', 0, 0), p.section('=', 1).toDouble());
        const auto got = coveragePercent(d, 5, first, last);
        QCOMPARE(got.has_value() ? *got : -1.0, percent);
        if (first != last) return;
        // The treatment record's pricing on that day: 150 at the percent, and the
        // insurer's count limit applies again where a period holds the date.
        const Priced priced = price(d, true, 5, 101, 150, 10, first, 1);
        // Every percent used here divides 150 exactly (70 → 105, 60 → 90, 50 → 75, 40 → 60), so
        // truncating to qint64 matches the pricing's rounding.
        const qint64 insurer = percent < 0 ? 0 : qint64(150 * percent / 100);
        QCOMPARE(priced.shares.insurerShare, insurer);
        // The surplus of 10 is the patient's, so the two shares sum to 160.
        QCOMPARE(priced.shares.patientShare, 160 - insurer);
        // Four units are too many exactly where the insurer has a positive share; with no period
        // the share is 0 and the limit does not apply.
        QCOMPARE(countTooHigh(priced.shares.insurerShare, 4), percent > 0);
    }

    void overlappingPeriodsTakeTheLatestStart() {
        // Both hold "00/07/01"; by the century rule "00/.." (1400) starts later than
        // "99/.." (1399) although it is smaller as text. Among equal starts the later row.
        period(5, "99/06/01", "00/12/29", 40);
        period(5, "00/01/01", "00/12/30", 65);
        QCOMPARE(findCoveragePercent(d, 5, "00/07/01").value_or(-1), 65.0);
        period(5, "03/01/01", "05/01/01", 55);
        // Two rows with the same start both hold 03/05/01, and the row inserted later, 75, wins.
        // The 01/01/01 row inserted after them starts earlier and loses.
        period(5, "03/01/01", "05/01/01", 75);
        period(5, "01/01/01", "05/01/01", 85);
        QCOMPARE(findCoveragePercent(d, 5, "03/05/01").value_or(-1), 75.0);
    }

    void exceptionRowIsRead() {
        db::exec(d, "INSERT INTO raftar (BIMEHCODE, SERCODE, TAREFEH, bimar, TAFAVOT, darsad, SAZMAN, BIMPARDA) "
                    "VALUES (5, 101, NULL, 20, 0, 80.5, NULL, 1)");
        // The row is found only when both the insurer and the service match.
        QVERIFY(!findException(d, 5, 102));
        QVERIFY(!findException(d, 6, 101));
        const auto r = findException(d, 5, 101);
        QVERIFY(r);
        QVERIFY(!r->tariff);
        QCOMPARE(r->patientAmount.value_or(-1), 20);
        QCOMPARE(r->surplus.value_or(-1), 0);
        QCOMPARE(r->percent.value_or(-1), 80.5);
        QVERIFY(!r->insurerAmount);
        QVERIFY(r->insurerPaysSurplus);
    }

    void priceReadsRuleAndPeriod_data() {
        QTest::addColumn<bool>("insurancePricing");
        QTest::addColumn<qint64>("insurer");  // -1: none
        QTest::addColumn<qint64>("service");
        QTest::addColumn<qint64>("insurerShare");
        QTest::addColumn<qint64>("patientShare");
        QTest::newRow("period decides") << true << qint64(5) << qint64(102) << qint64(105) << qint64(55);
        // Service 101's exception percent of 20 overrides the period's 70: 150 × 20 % = 30, and
        // the patient pays 120 + 10 = 130.
        QTest::newRow("exception percent decides") << true << qint64(5) << qint64(101) << qint64(30) << qint64(130);
        QTest::newRow("no insurer") << true << qint64(-1) << qint64(102) << qint64(0) << qint64(160);
        // With insurance pricing off the insurer is ignored, and the patient pays the tariff plus
        // the surplus, 160.
        QTest::newRow("insurance pricing off") << false << qint64(5) << qint64(101) << qint64(0) << qint64(160);
        // Service 104 was priced just before with its fixed insurer amount of 90; service 103 has
        // no exception row and must get the period's 105, not 90.
        QTest::newRow("second service without the first's fixed amount") << true << qint64(5) << qint64(103) << qint64(105) << qint64(55);
    }
    void priceReadsRuleAndPeriod() {
        QFETCH(bool, insurancePricing);
        QFETCH(qint64, insurer);
        QFETCH(qint64, service);
        QFETCH(qint64, insurerShare);
        QFETCH(qint64, patientShare);
        period(5, "03/01/01", "04/01/01", 70);
        db::exec(d, "INSERT INTO raftar (BIMEHCODE, SERCODE, darsad) VALUES (5, 101, 20)");
        db::exec(d, "INSERT INTO raftar (BIMEHCODE, SERCODE, SAZMAN) VALUES (5, 104, 90)");
        // SAZMAN = 90 fixes the insurer's share of service 104 in place of 150 × 70 % = 105.
        QCOMPARE(price(d, true, 5, 104, 150, 10, "03/05/07", 1).shares.insurerShare, 90);
        const Priced p = price(d, insurancePricing, insurer < 0 ? std::nullopt : std::optional<qint64>(insurer),
                               service, 150, 10, "03/05/07", 1);
        QCOMPARE(p.shares.insurerShare, insurerShare);
        QCOMPARE(p.shares.patientShare, patientShare);
    }
};

CLINIC_TEST_MAIN(TestPricing)
#include "tst_pricing.moc"

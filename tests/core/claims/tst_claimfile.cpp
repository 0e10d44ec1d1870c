// The claim file: its bytes against expected files kept beside this test (the same
// on both databases), its pieces as tables of cases, and the refusals that leave no
// file behind.
#include "claimfixture.h"
#include "core/claims/claimfile.h"
#include "core/claims/claimlist.h"
#include "testdb.h"
#include "testmain.h"

#include <QFile>
#include <QTemporaryDir>

using namespace claims;

// One clinic is opened in initTestCase and shared by every case, since there is no init or
// cleanup. Rows a case adds outside a db::Transaction stay for the cases after it. Output files go
// to the temporary directory dir.
class TestClaimFile : public QObject {
    Q_OBJECT
    TestDatabase tdb;
    QSqlDatabase d;
    QTemporaryDir dir;

    // Every case covers the fifth month by default and treats insurer code 7 as the
    // social-security one.
    Selection selection(QStringList insurers) {
        Selection s;
        s.insurers = insurers;
        s.fromDate = "03/05/01";
        s.toDate = "03/05/31";
        s.taminCodes = {"7"};
        return s;
    }

    // The records are the rows of vEventsDent for the selection, in the file's order;
    // n: how many rows were compared.
    void sameAsTheView(const Selection &s, const ClaimData &data, int &n) {
        // On PostgreSQL, texts are sorted with the "C" collation. With NULLS FIRST on every key,
        // both databases order NULLs and texts the same way the claim file's records are expected
        // to be ordered.
        const QString c = tdb.postgres() ? " COLLATE \"C\" NULLS FIRST" : " NULLS FIRST";
        const QString date = "date_noskheh" + c, nezam = "nezam" + c;
        QString sql = "SELECT * FROM vEventsDent WHERE date_noskheh >= :f AND date_noskheh <= :t AND INS_CODE IN (" +
                      s.insurers.join(", ") + ")";
        // A doctor of "x" makes the query return no rows; any other non-empty value filters on
        // Dcode.
        if (!s.doctor.isEmpty()) sql += s.doctor == "x" ? " AND 1 = 0" : " AND Dcode = " + s.doctor;
        // HelpTypeID always sorts first. byDoctor only swaps nezam and the date, and the remaining
        // columns break ties so the order is fully fixed.
        sql += " ORDER BY HelpTypeID" + c + ", " + (s.byDoctor ? nezam + ", " + date : date + ", " + nezam) +
               ", radif NULLS FIRST, PID NULLS FIRST, pageno" + c + ", Dcode NULLS FIRST, INS_CODE NULLS FIRST, INSNOTamin" +
               c + ", etebar_date" + c + ", d_name" + c + ", name" + c + ", family" + c;
        QSqlQuery q = db::exec(d, sql, {{"f", s.fromDate}, {"t", s.toDate}});
        n = 0;
        // NULL is shown as "<null>" so that a NULL and an empty text do not compare equal.
        const auto text = [](const QVariant &v) { return v.isNull() ? QString("<null>") : v.toString(); };
        for (; q.next(); ++n) {
            // A failed check here returns from this helper only, so callers look at
            // QTest::currentTestFailed() before going on.
            QVERIFY2(n < data.records.size(), "fewer records than rows");
            const Record &r = data.records[n];
            const QList<QPair<QVariant, const char *>> fields = {
                {r.d_name, "d_name"}, {r.nezam, "nezam"}, {r.pageno, "pageno"}, {r.date_noskheh, "date_noskheh"},
                {r.ins_code, "INS_CODE"}, {r.insnotamin, "INSNOTamin"}, {r.etebar_date, "etebar_date"}, {r.name, "name"},
                {r.family, "family"}, {r.pid, "PID"}, {r.dcode, "Dcode"}, {r.radif, "radif"}, {r.helptypeid, "HelpTypeID"}};
            for (const auto &[value, column] : fields) QCOMPARE(text(value), text(q.value(column)));
            QCOMPARE(r.s_tarefeh.toDouble(), q.value("s_tarefeh").toDouble());
            QCOMPARE(r.s_sahmins.toDouble(), q.value("s_sahmins").toDouble());
            QCOMPARE(r.s_sahmp.toDouble(), q.value("s_sahmp").toDouble());
            // Adding the insurer shares of a record's items must give its s_sahmins, which shows
            // the items are exactly the events summed.
            double items = 0;
            for (const Item &i : r.items) items += i.sahmins.toDouble();
            QCOMPARE(items, r.s_sahmins.toDouble());
        }
        // This also fails when the data has more records than the view has rows.
        QCOMPARE(data.records.size(), n);
    }

private slots:
    void initTestCase() {
        d = tdb.openClinic();
        // The claim clinic is added once, for all cases.
        addClaimClinic(d);
    }

    void bytes_data() {
        QTest::addColumn<QStringList>("insurers");
        QTest::addColumn<QString>("doctor");
        QTest::addColumn<bool>("byDoctor");
        QTest::addColumn<bool>("sixDigits");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two insurers by date, six digits") << QStringList{"7", "8"} << "" << false << true << "expected_claim_all.txt";
        QTest::newRow("social security by doctor, five digits") << QStringList{"7"} << "" << true << false << "expected_claim_tamin.txt";
        QTest::newRow("one doctor") << QStringList{"7", "8"} << "2" << false << true << "expected_claim_doctor.txt";
        // Insurer 9 has no events in the fixture. The file is still written and compared, against
        // an expected file for the empty case.
        QTest::newRow("no record") << QStringList{"9"} << "" << false << true << "expected_claim_empty.txt";
    }
    void bytes() {
        QFETCH(QStringList, insurers);
        QFETCH(QString, doctor);
        QFETCH(bool, byDoctor);
        QFETCH(bool, sixDigits);
        QFETCH(QString, expected);
        Selection s = selection(insurers);
        s.doctor = doctor;
        s.byDoctor = byDoctor;
        s.sixDigits = sixDigits;
        const QString path = dir.filePath("den.txt");
        // writeClaimFile returns the data it wrote, so the totals can be checked against the
        // bytes.
        const ClaimData data = writeClaimFile(d, s, path);
        const QByteArray bytes = readAll(path);
        compareBytes(bytes, expected);
        // Every line ends with CR LF, and no LF stands alone.
        QVERIFY(bytes.endsWith("\r\n"));
        // Each LF and each CR is counted inside a CR LF pair, so neither occurs on its own.
        QCOMPARE(bytes.count("\n"), bytes.count("\r\n"));
        QCOMPARE(bytes.count("\r"), bytes.count("\r\n"));
        // Each event is claimed once: the list total equals the file total.
        QCOMPARE(data.listTotal, data.fileTotal);
    }

    void totalsOfTheFixture() {
        const ClaimData data = collect(d, selection({"7", "8"}));
        // Six records result: patient 1's kind 21 and kind 22, patient 2's kind 22 for each doctor
        // and doctor 2's service without a kind, and patient 3's. The event dated in month 6 falls
        // outside. The list total is 868000.
        QCOMPARE(data.records.size(), 6);
        // 35000 + 140000 + 210000.5 (-> 210000) | 280000 | 140000 + NULL | 63000
        QCOMPARE(data.listTotal, qint64(35000 + 350000 + 280000 + 140000 + 63000));
        QCOMPARE(data.fileTotal, data.listTotal);
    }

    void refusalsLeaveTheOldFile_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("no insurer") << "insurer" << kMsgNoInsurer;
        QTest::newRow("blank date") << "blank" << kMsgWrongDate;
        // Month 7 has no day 31; see completeDate below.
        QTest::newRow("day 31 of month 7") << "date" << kMsgWrongDate;
        // An empty message only requires that the error text is not empty.
        QTest::newRow("national code not a number") << "num" << "";
        QTest::newRow("page not a number") << "page" << "";
    }
    void refusalsLeaveTheOldFile() {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        Selection s = selection({"7", "8"});
        if (fault == "insurer") s.insurers.clear();
        if (fault == "blank") s.toDate = "  /  /  ";
        if (fault == "date") s.toDate = "03/07/31";
        db::Transaction tx(d);  // the damage is rolled back after the case
        if (fault == "num") db::exec(d, "UPDATE Services SET Num = '12a' WHERE code = 11");
        if (fault == "page") db::exec(d, "UPDATE d_Events SET PageNo = 'x5' WHERE PageNo = '5'");
        const QString path = dir.filePath("old.txt");
        // The old file is written first so that the case can show a refusal leaves it untouched
        // rather than truncated.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content");
        old.close();
        try {
            writeClaimFile(d, s, path);
            QFAIL("the claim file was written");
        } catch (const Error &e) {
            if (!message.isEmpty()) QCOMPARE(e.text, message);
            QVERIFY(!e.text.isEmpty());
        }
        QCOMPARE(readAll(path), QByteArray("old content"));
        // A refusal on a new path creates no file at all.
        QVERIFY_THROWS_EXCEPTION(Error, writeClaimFile(d, s, dir.filePath("new.txt")));
        QVERIFY(!QFile::exists(dir.filePath("new.txt")));
    }

    void completeDate_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        // The empty mask counts as a valid date and is kept as it is.
        QTest::newRow("empty stays") << "  /  /  " << "  /  /  " << true;
        // Single digits are padded with a zero, and a one-digit year is replaced by 99.
        QTest::newRow("one-digit year becomes 99") << "5 / 1/2 " << "99/01/02" << true;
        // A blank month is dropped, leaving the text "03//12", which is refused.
        QTest::newRow("month left blank") << "03/  /12" << "03//12" << false;
        QTest::newRow("day 31 in month 7") << "03/07/31" << "03/07/31" << false;
        // Month 6 allows day 31 while month 7 does not, and month 12 allows day 30.
        QTest::newRow("day 31 in month 6") << "03/06/31" << "03/06/31" << true;
        QTest::newRow("month 12 day 30") << "03/12/30" << "03/12/30" << true;
        QTest::newRow("month 13") << "03/13/01" << "03/13/01" << false;
        QTest::newRow("day 0") << "03/01/00" << "03/01/00" << false;
        QTest::newRow("a sign is no digit") << "-3/01/01" << "-3/01/01" << false;
    }
    void completeDate() {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        const CompletedDate c = claims::completeDate(typed);
        QCOMPARE(c.text, text);
        QCOMPARE(c.ok, ok);
    }

    // The code is read as a number, so "0123" counts as 123. Below five digits it is padded to
    // six, five digits are padded only with the six-digit option, and longer codes are kept. A
    // NULL gives an empty text.
    void nationalCode_data() {
        QTest::addColumn<QVariant>("num");
        QTest::addColumn<bool>("six");
        QTest::addColumn<QString>("written");
        QTest::newRow("one digit") << QVariant("7") << false << "000007";
        QTest::newRow("leading zero read as a number") << QVariant("0123") << true << "000123";
        QTest::newRow("four digits") << QVariant("1234") << false << "001234";
        QTest::newRow("five digits, six-digit option") << QVariant("12345") << true << "012345";
        QTest::newRow("five digits, five-digit option") << QVariant("12345") << false << "12345";
        QTest::newRow("seven digits") << QVariant("1234567") << true << "1234567";
        QTest::newRow("none") << QVariant() << true << "";
    }
    void nationalCode() {
        QFETCH(QVariant, num);
        QFETCH(bool, six);
        QFETCH(QString, written);
        QCOMPARE(claims::nationalCode(num, six), written);
    }

    // What the reader would refuse is never written: a negative national code, an
    // amount that is no number.
    void refusedValues() {
        // A negative code throws instead of being padded.
        QVERIFY_THROWS_EXCEPTION(Error, claims::nationalCode(QVariant("-5"), true));
        if (!tdb.postgres()) {  // only SQLite keeps a text in a number column
            // NTarefeh holds 'abc'. The row's own day, 03/09/03, and insurer 8 keep it apart from
            // the periods the other cases select, and it is never removed.
            db::exec(d, "INSERT INTO d_Events (Rid, PID, Service, PageNo, date_noskheh, radif, Dcode, Tarefeh, NTarefeh, "
                        "Sahmins, Sahmp, Snum) VALUES (301, 3, 12, '2', '03/09/03', 2, 3, 90000, 'abc', 63000, 27000, 1)");
            Selection s = selection({"8"});
            s.fromDate = s.toDate = "03/09/03";
            const QString path = dir.filePath("refused.txt");
            QVERIFY_THROWS_EXCEPTION(Error, writeClaimFile(d, s, path));
            // The refusal leaves no file at the path.
            QVERIFY(!QFile::exists(path));
        }
    }

    // The records are the rows of the view vEventsDent for the selection, in the file's
    // order, and each record's items are the events its sums were taken over. The
    // month below has a file with two admissions, a visit without its visit row (its
    // file's last admission is taken), two visits of one file on one page and date
    // under two insurers, an empty page and prescription number, a doctor code without
    // a doctor, and an admission of an insurer that is not chosen.
    void recordsAreTheViewsRows_data() {
        QTest::addColumn<QStringList>("insurers");
        QTest::addColumn<QString>("doctor");
        QTest::addColumn<bool>("byDoctor");
        QTest::newRow("two insurers by date") << QStringList{"7", "8"} << "" << false;
        QTest::newRow("three insurers by doctor") << QStringList{"7", "8", "9"} << "" << true;
        QTest::newRow("one doctor") << QStringList{"7", "8", "9"} << "1" << false;
        // With "x" the view yields no rows, so the data must hold no record either.
        QTest::newRow("no such doctor") << QStringList{"7", "8", "9"} << "x" << false;
    }
    void recordsAreTheViewsRows() {
        QFETCH(QStringList, insurers);
        QFETCH(QString, doctor);
        QFETCH(bool, byDoctor);
        // Because the database is shared and these rows are not rolled back, they are inserted
        // only for the first data row. Inserting them again would double every event.
        static bool added = false;
        if (!added) {
            added = true;
            for (const char *sql : {
                     "INSERT INTO bimar (pid_s, pid, name, family) VALUES (4, 4, 'سارا', 'نوري'), (5, 5, 'رضا', 'امینی')",
                     "INSERT INTO register (RID, PID, L_DATE, INS_CODE, InsNoTamin, etebar_date, bimar_kind) VALUES "
                     "(4, 4, '03/08/01', 7, '4234567890-0001-01-01', NULL, 1), (4, 4, '03/08/05', 8, 'ج-1', NULL, 1), "
                     "(5, 5, '03/08/02', 9, '9', NULL, 1)",
                     "INSERT INTO d_register (RID, RID2, PID, L_date) VALUES (4, 401, 4, '03/08/01'), "
                     "(4, 402, 4, '03/08/05'), (5, 501, 5, '03/08/02')",
                     "INSERT INTO d_Events (Rid, PID, Service, PageNo, date_noskheh, radif, Dcode, Tarefeh, NTarefeh, "
                     "Sahmins, Sahmp, Snum) VALUES "
                     "(401, 4, 11, '3', '03/08/06', 1, 1, 1000, 1000, 700, 300, 1), "
                     "(402, 4, 11, '3', '03/08/06', 1, 1, 2000, 2000, 1400, 600, 1), "
                     "(402, 4, 10, '3', '03/08/06', 1, 1, 500, 500, 350.25, 149.75, 1), "
                     "(499, 4, 12, '4', '03/08/07', 2, 2, 3000, 3000, 2100, 900, 1), "
                     "(401, 4, 12, NULL, '03/08/01', NULL, 1, 4000, 4000, 2800, 1200, 1), "
                     "(401, 4, 13, '5', '03/08/01', 1, 77, 5000, 5000, 3500, 1500, 1), "
                     "(501, 5, 11, '6', '03/08/02', 1, 1, 6000, 6000, 4200, 1800, 1)"})
                db::exec(d, sql);
        }
        Selection s = selection(insurers);
        s.fromDate = "03/08/01";
        s.toDate = "03/08/30";
        s.doctor = doctor;
        s.byDoctor = byDoctor;
        const ClaimData data = collect(d, s);
        int n = 0;
        sameAsTheView(s, data, n);
        if (QTest::currentTestFailed()) return;
        // Every case except "x" must compare at least two records, so the check cannot pass on an
        // empty result.
        QVERIFY(doctor == "x" || n >= 2);
        // The list total and the file total agree for each selection.
        QCOMPARE(data.fileTotal, data.listTotal);
    }

    // A NULL service or doctor code names no row, as in the view: not even a services
    // or doctors row whose own code is NULL. The page's kind-22 record keeps its items,
    // the event without a doctor its own record, and nothing of those rows is written.
    void nullCodeNamesNoRow() {
        db::Transaction tx(d);  // the rows are rolled back after the case
        for (const char *sql : {
                 "INSERT INTO Services (code, name, Num, HelpTypeID, active) VALUES (NULL, 'بي كد', '3005', '22', 1)",
                 "INSERT INTO doctors (code, name, nezam, active) VALUES (NULL, 'DOCTOR-WITHOUT-CODE', '7777', 1)",
                 "INSERT INTO d_Events (Rid, PID, Service, PageNo, date_noskheh, radif, Dcode, Tarefeh, NTarefeh, "
                 "Sahmins, Sahmp, Snum) VALUES "
                 "(101, 1, 11, '8', '03/10/05', 4, 1, 1000, 1000, 700, 300, 1), "
                 "(101, 1, NULL, '8', '03/10/05', 4, 1, 2000, 2000, 1400, 600, 1), "
                 "(101, 1, 12, '8', '03/10/05', 4, NULL, 3000, 3000, 2100, 900, 1)"})
            db::exec(d, sql);
        Selection s = selection({"7", "8"});
        s.fromDate = "03/10/01";
        s.toDate = "03/10/30";
        const ClaimData data = collect(d, s);
        int n = 0;
        sameAsTheView(s, data, n);
        if (QTest::currentTestFailed()) return;
        // The event whose Service is NULL falls into the no-kind record of doctor 1, and the event
        // whose Dcode is NULL gets its own kind-22 record.
        QCOMPARE(n, 3);  // kind 22 of doctor 1, no kind of doctor 1, kind 22 without a doctor
        const QString path = dir.filePath("nullcodes.txt");
        writeClaimFile(d, s, path);
        // The file is read back through the code page, and none of the values of the NULL-code
        // rows may appear in it: doctor name, nezam, Num or service name.
        const QString text = decode1256(readAll(path));
        for (const char *absent : {"DOCTOR-WITHOUT-CODE", "7777", "3005", "بي كد"})
            QVERIFY2(!text.contains(QString::fromUtf8(absent)), absent);
    }

    // The printed list's sums equal the claim form's list total, fractions and all.
    void listSumsEqualTheListTotal() {
        const ClaimData data = collect(d, selection({"7", "8"}));
        double insurer = 0;
        // Each list row's "insurer" value is read as a double, so fractions are summed as they
        // stand.
        const print::MapRows rows = listRows(data);
        for (int i = 0; i < rows.count(); ++i) insurer += rows.value(i, "insurer").toDouble();
        QCOMPARE(insurer, double(data.listTotal));  // a share of 210000.5 among them
    }

    void insuranceNumber_data() {
        QTest::addColumn<QVariant>("number");
        QTest::addColumn<QString>("insurer");
        QTest::addColumn<QString>("written");
        // For a social-security insurer the dashes are removed, giving "123456789000120304".
        QTest::newRow("social security, eighteen digits") << QVariant("1234567890-0012-03-04") << "7" << "123456789000120304";
        // When the number part is 0000, only the first ten digits are written.
        QTest::newRow("social security, number 0000") << QVariant("1234567890-0000-03-04") << "7" << "1234567890";
        QTest::newRow("social security, no number part") << QVariant("1234567890") << "7" << "1234567890";
        // An insurer not among the tamin codes keeps the number exactly as stored, dashes and all.
        QTest::newRow("another insurer as stored") << QVariant("1234567890-0012-03-04") << "8" << "1234567890-0012-03-04";
        QTest::newRow("null") << QVariant() << "7" << "";
    }
    void insuranceNumber() {
        QFETCH(QVariant, number);
        QFETCH(QString, insurer);
        QFETCH(QString, written);
        QCOMPARE(claims::insuranceNumber(number, insurer, {"7"}), written);
    }

    void amountsAndText_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("written");
        // A whole real is written without a decimal part, while a fraction keeps its digits.
        QTest::newRow("whole real") << QVariant(140000.0) << "140000";
        QTest::newRow("fraction") << QVariant(210000.5) << "210000.5";
        QTest::newRow("negative") << QVariant(qlonglong(-20)) << "-20";
        QTest::newRow("large") << QVariant(qlonglong(123456789012345)) << "123456789012345";
        // Large values are written in full digits with no exponent, even beyond the 64-bit range,
        // as with 1e20.
        QTest::newRow("10^15, whole") << QVariant(1e15) << "1000000000000000";
        QTest::newRow("beyond 64 bits, whole") << QVariant(1e20) << "100000000000000000000";
        QTest::newRow("negative, 16 digits") << QVariant(-2.5e15) << "-2500000000000000";
        // Only fifteen significant digits are kept, and the rest become zeros: 1234567890123456789
        // is written as 1234567890123460000.
        QTest::newRow("whole, fifteen significant digits") << QVariant(qlonglong(1234567890123456789LL)) << "1234567890123460000";
        QTest::newRow("null") << QVariant() << "";
    }
    void amountsAndText() {
        QFETCH(QVariant, value);
        QFETCH(QString, written);
        QCOMPARE(amountText(value), written);
    }

    void normalisedAndEncoded() {
        // ک is in the code page and stays; ">" is plain text in a value.
        QCOMPARE(normalise("یک <۱۲> ٣\r\n"), QString("يک  12> 3  "));
        // A character the code page lacks, such as the check mark here, becomes "?".
        QCOMPARE(encode1256(normalise("ي€✓a")), QByteArray("\xED\x80?a"));
        // The two forms of kaf keep distinct bytes.
        QCOMPARE(encode1256(normalise("کك>")), QByteArray("\x98\xDF>"));
        // A character beyond the Basic Multilingual Plane is one "?".
        QCOMPARE(encode1256(normalise("a😀b")), QByteArray("a?b"));
        // Text made only of code-page characters survives encoding and decoding unchanged.
        QCOMPARE(decode1256(encode1256("كلينيك پ")), QString("كلينيك پ"));
        // Each service is written as its name, its amount in parentheses, a semicolon and six
        // blanks. A NULL amount leaves the parentheses empty.
        QCOMPARE(servicesText({{"جرمگيري", 1000}, {"ترميم", QVariant()}}), QString("جرمگيري (1000);      ترميم ();      "));
    }
};

CLINIC_TEST_MAIN(TestClaimFile)
#include "tst_claimfile.moc"

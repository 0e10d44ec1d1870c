// Merging claim files: two and three files against expected main files, the
// refusal of damaged files with nothing appended, and a parser that survives
// thousands of random mutations of a good file.
#include "claimfixture.h"
#include "core/claims/claimfile.h"
#include "core/claims/claimmerge.h"
#include "core/database/readwatch.h"
#include "testdb.h"
#include "testmain.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace claims;

namespace {

// Opens with WriteOnly, which truncates any earlier content of path. If the open fails, QVERIFY
// records the failure and returns from this helper only, so the calling test goes on.
void writeAll(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A record's lines without its number.
QStringList unnumbered(const ParsedRecord &r) {
    // Works on a copy so the parsed record is left as it was. Index 2 is the third line of a
    // record, the one that begins with its <SQ> number, as the synthetic records in
    // rebuildOfManyRecords show.
    QStringList lines = r.lines;
    // Keeps the text from "</SQ>" onward, so "<SQ>3</SQ><ND>..." becomes "</SQ><ND>...". Records
    // numbered by the writer and renumbered by the merge then compare equal.
    lines[2] = lines[2].mid(lines[2].indexOf("</SQ>"));
    return lines;
}

// A clinic of month 04/01 filled at random: blank, odd and extreme values in every
// field the claim file carries; every value one the writer accepts.
class RandomClinic {
public:
    // A fixed seed gives the same clinic on every run, so the coverage checks in
    // writtenFilesMergeBack hold from run to run.
    explicit RandomClinic(quint32 seed) : rng(seed) {}

    void fill(const QSqlDatabase &d, int patients) {
        // Three insurers. 31 and 32 get a generated code_bimeh of up to 20 characters; 33 has
        // none. Every register row below picks one of the three.
        db::exec(d, "INSERT INTO organs_m (CODE, NAME, ACTIVE, code_bimeh) VALUES (:a, 'ب1', 1, :ca), (:b, 'ب2', 1, :cb), "
                    "(:c, 'ب3', 1, NULL)",
                 {{"a", 31}, {"b", 32}, {"c", 33}, {"ca", text(20)}, {"cb", text(20)}});
        // Five doctors, 31 to 35, each with a name and council number that are NULL one time in
        // five. Event Dcode values 31 + bounded(5) fall in the same range.
        for (int doctor = 31; doctor <= 35; ++doctor)
            db::exec(d, "INSERT INTO doctors (code, name, nezam, active) VALUES (:c, :n, :z, 1)",
                     {{"c", doctor}, {"n", maybeNull(text(40))}, {"z", maybeNull(text(20))}});
        // Service numbers: empty, spaces, leading zeros, lengths from one to seven, and digits in
        // other scripts.
        const QStringList nums = {"", " ", "7", "0123", "12345", "1234567", "٣٤", "۰۰۹"};
        // Ten services, 31 to 40. Events choose 31 + bounded(11), which can be 41, so some events
        // point at a service with no row.
        for (int service = 31; service <= 40; ++service)
            db::exec(d, "INSERT INTO Services (code, name, Num, HelpTypeID, active) VALUES (:c, :n, :m, :h, 1)",
                     {{"c", service}, {"n", maybeNull(text(60))}, {"m", maybeNull(pick(nums))},
                      {"h", maybeNull(pick(QStringList{"21", "22", "2<2", "x>y", " "}))}});
        // Validity dates: the blank mask, empty, well formed, malformed, markup characters and
        // digits in another script.
        const QStringList valid = {"    /  /  ", "", "1404/01/15", "14o4/1/2", "1403/12/29", "ab<cd>ef", "۱۴۰۳/۰۱/۰۱"};
        const QStringList insNo = {"1234567890-0012-03-04", "2234567890-0000-01-01", "12", "", "ب-4455", "x<y>z\r\n"};
        // Event dates all start with 04/01, inside the 04/01/01 to 04/01/31 selection, but include
        // short days and days carrying markup characters.
        const QStringList dates = {"04/01/01", "04/01/15", "04/01/31", "04/01/1", "04/01/1<", "04/01/2>"};
        const QStringList pages = {"", " ", "5", "007", "۱۲", "-3", "+4", "99999"};
        // Tariffs: NULL, zero, negative, and values of 16 and 18 digits.
        const QList<QVariant> tariffs = {QVariant(), 0, 1000, -20, qlonglong(100000000000000000LL), qlonglong(1000000000000000LL)};
        // Shares: fractions, a tiny value, a negative value, and values up to 2.5e17.
        const QList<QVariant> shares = {QVariant(), 0.5, 210000.5, 1e15, 2.5e17, -3.25, 1e-7, 63000};
        for (int p = 1; p <= patients; ++p) {
            // Patient p gets pid 3000+p and admission 30000+p; for p = 1 these are 3001 and 30001.
            const qint64 pid = 3000 + p, rid = 30000 + p;
            db::exec(d, "INSERT INTO bimar (pid_s, pid, name, family) VALUES (:p, :p, :n, :f)",
                     {{"p", pid}, {"n", maybeNull(text(25))}, {"f", maybeNull(text(25))}});
            // The first patient's validity date was left empty, as the admission stores it.
            db::exec(d, "INSERT INTO register (RID, PID, L_DATE, INS_CODE, InsNoTamin, etebar_date) VALUES "
                        "(:r, :p, '04/01/01', :i, :n, :v)",
                     {{"r", rid}, {"p", pid}, {"i", 31 + rng.bounded(3)}, {"n", maybeNull(pick(insNo))},
                      {"v", p == 1 ? QVariant("    /  /  ") : maybeNull(pick(valid))}});
            // RID2 is rid*10 (300010 for p = 1). The events below use that value as their Rid, so
            // they belong to this admission.
            db::exec(d, "INSERT INTO d_register (RID, RID2, PID, L_date) VALUES (:r, :r2, :p, '04/01/01')",
                     {{"r", rid}, {"r2", rid * 10}, {"p", pid}});
            // One to four events per patient.
            const int events = 1 + rng.bounded(4);
            for (int e = 0; e < events; ++e)
                db::exec(d, "INSERT INTO d_Events (Rid, PID, Service, PageNo, date_noskheh, radif, Dcode, Tarefeh, "
                            "NTarefeh, Sahmins, Sahmp, Snum) VALUES (:r, :p, :s, :pg, :dt, :rd, :dc, :t, :nt, :si, :sp, :n)",
                         {{"r", rid * 10}, {"p", pid}, {"s", maybeNull(31 + rng.bounded(11))}, {"pg", maybeNull(pick(pages))},
                          {"dt", pick(dates)}, {"rd", maybeNull(rng.bounded(3))}, {"dc", maybeNull(31 + rng.bounded(5))},
                          {"t", pick(tariffs)}, {"nt", pick(shares)}, {"si", pick(shares)}, {"sp", pick(shares)},
                          {"n", maybeNull(rng.bounded(4))}});
        }
    }

private:
    QRandomGenerator rng;

    // The list must not be empty, since bounded needs a positive upper limit.
    template <class T>
    T pick(const QList<T> &list) { return list.at(rng.bounded(int(list.size()))); }
    // One value in five becomes NULL.
    QVariant maybeNull(const QVariant &v) { return rng.bounded(5) == 0 ? QVariant() : v; }
    // Up to max characters of pieces that matter to the file.
    QString text(int max) {
        // Pieces chosen for the file format: empty and blank text, markup characters, a closing
        // tag inside text, CRLF, a tab, quotes, an emoji, and letters and digits in other scripts.
        static const QStringList pieces = {"", " ", "علی", "کریمی", "یزدی", "<", ">", "a<b>c", "\r\n", "۱۲۳", "٣",
                                           "😀", "€", "&", "\"", "'", "x</NE>y", "\t", "ك", "</PH>"};
        QString out;
        // Adds up to three pieces. The first piece that would pass max stops the loop, even if a
        // later, shorter piece would fit. Sizes are in UTF-16 units, so the emoji counts as two.
        for (int n = rng.bounded(4); n > 0; --n) {
            const QString piece = pick(pieces);
            if (out.size() + piece.size() > max) break;
            out += piece;
        }
        return out;
    }
};

}  // namespace

class TestClaimMerge : public QObject {
    Q_OBJECT
    TestDatabase tdb;
    // The clinic connection from tdb, opened in initTestCase and shared by every test.
    QSqlDatabase d;
    // The claim files and main files live here and are removed with the directory when the test
    // object is destroyed.
    QTemporaryDir dir;
    // Written once in initTestCase. The tests only read these files; each test writes its own main
    // file.
    QString fileA, fileB, fileC, fileEmpty;

    // Writes the claim file for 03/05/01 to 03/05/31 with Tamin code "7" into the temporary
    // directory and returns its path. An empty doctor is stored in the selection as it is.
    QString claim(const QString &name, QStringList insurers, const QString &doctor = QString()) {
        Selection s;
        s.insurers = insurers;
        s.doctor = doctor;
        s.fromDate = "03/05/01";
        s.toDate = "03/05/31";
        s.taminCodes = {"7"};
        const QString path = dir.filePath(name);
        writeClaimFile(d, s, path);
        return path;
    }

private slots:
    void initTestCase() {
        d = tdb.openClinic();
        addClaimClinic(d);
        // The record counts in these comments follow from the data that addClaimClinic puts in.
        fileA = claim("a.txt", {"7"});          // 5 records
        fileB = claim("b.txt", {"8"});          // 1 record
        fileC = claim("c.txt", {"7"}, "2");     // 2 records
        fileEmpty = claim("e.txt", {"9"});      // none
    }

    // Shows the call order that every merge uses: createMainFile, start, one append per file, then
    // rebuild.
    void mergeTwo() {
        const QString main = dir.filePath("main2.txt");
        Merge::createMainFile(main);
        Merge m;
        m.start(main);
        // append returns the number of records it took from the file.
        QCOMPARE(m.append(fileA), 5);
        QCOMPARE(m.append(fileB), 1);
        // After the appends: the first file's header with its own count, records 1 to 6, no end.
        const ParsedFile a = parseClaimFile(readAll(fileA), fileA);
        // The file is windows-1256, so it is decoded before the text comparisons.
        const QString appended = decode1256(readAll(main));
        QVERIFY(appended.startsWith(a.header.join("\r\n") + "\r\n"));
        QVERIFY(appended.contains("<SQ>6</SQ>"));
        QVERIFY(!appended.contains("</Y>"));
        // Rebuilds from the clinic database: it completes the main file and fills list_koli, both
        // checked below.
        m.rebuild(d);
        compareBytes(readAll(main), "expected_merge_two.txt");
        const ParsedFile merged = parseClaimFile(readAll(main), main);  // a valid claim file again
        QCOMPARE(merged.records.size(), 6);
        QCOMPARE(merged.fromDate, QString("03/05/01"));
        // list_koli holds the rows in the file's new order.
        QSqlQuery q = db::exec(d, "SELECT count, kol, price_bimar, price_bimeh, date_no, services FROM list_koli ORDER BY count");
        int n = 0;
        while (q.next()) {
            // Reads records[n] before ++n below, so the first row is checked against records[0]
            // and count 1.
            const HeadValues &h = merged.records[n].head;
            QCOMPARE(q.value(0).toLongLong(), qint64(++n));
            QCOMPARE(q.value(2).toLongLong(), h.ps);
            // kol is the row total: the patient share plus the insurer share.
            QCOMPARE(q.value(1).toLongLong(), h.ps + h.is);
            QCOMPARE(q.value(5).toString(), h.mn);
        }
        // The loop alone would pass with fewer rows; this confirms there are exactly six.
        QCOMPARE(n, 6);
    }

    void mergeThreeAndTheSameFileTwice() {
        const QString main = dir.filePath("main3.txt");
        Merge::createMainFile(main);
        Merge m;
        m.start(main);
        m.append(fileA);
        m.append(fileB);
        m.append(fileC);
        m.rebuild(d);
        compareBytes(readAll(main), "expected_merge_three.txt");

        // Appending the same file twice keeps both copies, so the rebuilt file has two records,
        // not one.
        Merge twice;
        const QString main2 = dir.filePath("twice.txt");
        Merge::createMainFile(main2);
        twice.start(main2);
        twice.append(fileB);
        twice.append(fileB);
        twice.rebuild(d);
        QCOMPARE(parseClaimFile(readAll(main2), main2).records.size(), 2);
    }

    // Files written from a randomised clinic are all accepted, and the merge gives back
    // the same records.
    void writtenFilesMergeBack() {
        // Adds month 04/01 to the database that already holds the 03/05 claim clinic; the
        // selections below only take 04/01.
        RandomClinic(26).fill(d, 120);
        QList<QStringList> written;
        QString files;
        Merge::createMainFile(dir.filePath("random_main.txt"));
        Merge m;
        m.start(dir.filePath("random_main.txt"));
        for (const QString insurer : {"31", "32", "33"}) {
            // Each insurer is written twice: once with six digits, once by doctor, since byDoctor
            // is always the opposite of sixDigits.
            for (const bool six : {true, false}) {
                Selection s;
                s.insurers = {insurer};
                s.fromDate = "04/01/01";
                s.toDate = "04/01/31";
                s.taminCodes = {"31"};
                s.sixDigits = six;
                s.byDoctor = !six;
                const QString path = dir.filePath(QStringLiteral("random_%1_%2.txt").arg(insurer).arg(six));
                writeClaimFile(d, s, path);
                // Collects the text of all six files for the coverage checks below.
                files += decode1256(readAll(path));
                // Records are stored without their numbers, because the merge renumbers them.
                for (const ParsedRecord &r : parseClaimFile(readAll(path), path).records) written << unnumbered(r);
                try {
                    // A refusal turns into a test failure that shows the merge's own message.
                    m.append(path);
                } catch (const Error &e) {
                    QFAIL(qPrintable(e.text));
                }
            }
        }
        // The fixture reaches the cases that matter.
        QVERIFY(files.contains("<VD>        </VD>"));
        QVERIFY(files.contains("ک"));
        QVERIFY(files.contains(">c"));
        // Passes if the largest tariff appears whole in a PP field, or if any field ends in that
        // run of zeros.
        QVERIFY(files.contains("<PP>100000000000000000</PP>") || files.contains("00000000000000000</"));
        // Makes sure the selections took most of the clinic, not a handful of records.
        QVERIFY(written.size() > 100);
        m.rebuild(d);
        const ParsedFile merged = parseClaimFile(readAll(dir.filePath("random_main.txt")), "random_main.txt");
        QList<QStringList> back;
        for (const ParsedRecord &r : merged.records) back << unnumbered(r);
        // The rebuild can reorder records, so both lists are sorted and compared as collections.
        std::sort(written.begin(), written.end());
        std::sort(back.begin(), back.end());
        QCOMPARE(back, written);
        // list_koli holds exactly this merge's records, so its rows from the earlier rebuilds are
        // gone.
        QCOMPARE(db::scalar(d, "SELECT COUNT(*) FROM list_koli").toLongLong(), qint64(written.size()));
    }

    // The rebuild of a large merge writes its records many to a statement, so its
    // statements grow in step with its records (one UPDATE per record made it grow
    // with their square; its time is measured by bench/run), and the records are
    // rebuilt in order.
    void rebuildOfManyRecords() {
        // Writes a file of n synthetic records with RC = n, merges it into a fresh main file, and
        // counts only the statements that rebuild issues. It returns -1 if append did not take all
        // n records.
        const auto rebuildStatements = [&](int n, ParsedFile *result) {
            QStringList lines = {"<Y>", "<HR>", "<DC>1</DC>", "<DN>x</DN>", "<CR>v5</CR>",
                                 QStringLiteral("<RC>%1</RC>").arg(n), "<FD>040101</FD>", "<TD>040131</TD>", "</HR>"};
            // A fresh generator with seed 9 on each call, so the 3000-record file uses the start
            // of the same random sequence as the 12000-record file.
            QRandomGenerator rng(9);
            // Record i gets SQ i, a day from 01 to 30 zero-padded (bounded = 4 gives "040105"),
            // and a service number from 0 to 39 inside MN. Many records therefore share an MN.
            for (int i = 1; i <= n; ++i)
                lines << "<X>" << "<PH>"
                      << QStringLiteral("<SQ>%1</SQ><ND>0401%2</ND><RD>0401%2</RD><VD></VD><PT>104</PT><SN>%3</SN><RN>1</RN>"
                                        "<PC>%4</PC><PG>2</PG><PP>100</PP><PS>30</PS><IS>70</IS><NE>ن</NE><FY>ف</FY><PN>پ</PN>"
                                        "<MN>خدمت %5 (100);      </MN>")
                             .arg(i).arg(1 + rng.bounded(30), 2, 10, QChar('0')).arg(i).arg(rng.bounded(50)).arg(rng.bounded(40))
                      << "</PH>" << "<BY>" << "<MH><SG>22</SG><MG>000007</MG><MP>100</MP><MI>70</MI><MS>30</MS><MD>1</MD></MH>"
                      << "</BY>" << "</X>";
            lines << "</Y>";
            const QString big = dir.filePath("big.txt");
            writeAll(big, encode1256(lines.join("\r\n") + "\r\n"));
            const QString main = dir.filePath(QStringLiteral("main_big_%1.txt").arg(n));
            Merge::createMainFile(main);
            Merge m;
            m.start(main);
            if (m.append(big) != n) return qint64(-1);
            qint64 statements = 0;
            // Every statement on any connection raises the count while rebuild runs. The empty
            // function afterwards stops the counting.
            db::watchStatements([&](const QSqlDatabase &, const QString &, const QVariantMap &) { ++statements; });
            m.rebuild(d);
            db::watchStatements({});
            if (result) *result = parseClaimFile(readAll(main), main);
            return statements;
        };
        const qint64 small = rebuildStatements(3000, nullptr);
        ParsedFile merged;
        const qint64 large = rebuildStatements(12000, &merged);
        // Both calls must have merged all their records; -1 or zero would make the ratio checks
        // meaningless.
        QVERIFY(small > 0 && large > 0);
        // A statement carries many records: far fewer statements than records, and
        // four times the records take at most four times the statements.
        QVERIFY2(small <= 3000 / 20 && large <= 4 * small,
                 qPrintable(QStringLiteral("3,000 records: %1 statements, 12,000 records: %2").arg(small).arg(large)));
        QCOMPARE(merged.records.size(), 12000);
        // Records come back in non-decreasing MN order; equal MN values are allowed, because many
        // records share a service.
        for (int i = 1; i < merged.records.size(); ++i)
            QVERIFY(merged.records[i - 1].head.mn <= merged.records[i].head.mn);
        // The last list_koli row matches the last record, so the table keeps the same order as the
        // file.
        QCOMPARE(db::scalar(d, "SELECT services FROM list_koli WHERE count = 12000").toString(), merged.records.last().head.mn);
    }

    void refusals() {
        const QString main = dir.filePath("main_r.txt");
        Merge::createMainFile(main);
        Merge m;
        m.start(main);
        // A merge with nothing appended cannot be rebuilt.
        QVERIFY_THROWS_EXCEPTION(Error, m.rebuild(d));  // nothing appended yet
        try {
            m.append(fileEmpty);
            QFAIL("a file without records was appended");
        } catch (const Error &e) {
            // The message names only the file name, not its full path.
            QCOMPARE(e.text, kMsgNoRecords.arg("e.txt"));
        }
        // The refused file added nothing, so the main file is still empty.
        QCOMPARE(readAll(main), QByteArray());
        m.append(fileB);
        Merge other;
        // A second Merge cannot start on a main file that already holds records.
        QVERIFY_THROWS_EXCEPTION(Error, other.start(main));  // holds content
    }

    void damagedFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        // line is the line number the error must name; 0 means only the file name is checked.
        QTest::addColumn<int>("line");
        const QByteArray good = readAll(fileA);
        QByteArray noPH = good;
        noPH.replace("\r\n<PH>\r\n", "\r\n");
        QByteArray psText = good;
        psText.replace("<PS>15000</PS>", "<PS>15x00</PS>");
        QByteArray lfOnly = good;
        lfOnly.replace("\r\n", "\n");
        QByteArray wrongCount = good;
        wrongCount.replace("<RC>5</RC>", "<RC>4</RC>");
        QByteArray extraLt = good;
        // The name is replaced in its windows-1256 form, because that is how it appears in the
        // bytes.
        extraLt.replace(encode1256("<NE>علي</NE>"), "<NE>a<b</NE>");
        // Confirms fileA really holds that name, so the row tests a stray "<" and not an unchanged
        // good file.
        QVERIFY(extraLt != good);
        QByteArray random;
        // Drawn from the global generator, so the bytes differ from run to run; the row's line is
        // 0 for that reason.
        for (int i = 0; i < 300; ++i) random += char(QRandomGenerator::global()->bounded(256));
        QTest::newRow("truncated") << good.left(good.size() / 2) << 0;
        // Drops the last six bytes, the closing "</Y>" and its CRLF.
        QTest::newRow("no end line") << good.left(good.size() - 6) << 0;
        QTest::newRow("a missing tag") << noPH << 11;
        QTest::newRow("a non-number in PS") << psText << 20;
        QTest::newRow("LF-only lines") << lfOnly << 1;
        QTest::newRow("record count wrong") << wrongCount << 6;
        QTest::newRow("a < inside a value") << extraLt << 20;
        QTest::newRow("random bytes") << random << 0;
        QTest::newRow("empty") << QByteArray() << 1;
    }
    void damagedFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        const QString bad = dir.filePath("bad.txt");
        writeAll(bad, bytes);
        const QString main = dir.filePath("main_d.txt");
        Merge::createMainFile(main);
        Merge m;
        m.start(main);
        // The main file holds one good record before the damaged file is tried.
        m.append(fileB);
        const QByteArray before = readAll(main);
        try {
            m.append(bad);
            QFAIL("a damaged file was appended");
        } catch (const Error &e) {
            QVERIFY2(e.text.contains("bad.txt"), qPrintable(e.text));
            if (line > 0) QCOMPARE(e.text, kMsgBadFile.arg("bad.txt").arg(line));
        }
        // A refused file leaves the main file unchanged, byte for byte, and leaves the merged
        // count at 1.
        QCOMPARE(readAll(main), before);
        QCOMPARE(m.mergedCount(), 1);
    }

    // Random damage: the parser never crashes, and whatever it accepts is a well-formed
    // file that it reproduces byte for byte.
    void randomMutations() {
        const QByteArray good = readAll(fileA) ;
        QRandomGenerator rng(19);
        int accepted = 0;
        // 4000 mutants of fileA, each with one to three edits.
        for (int i = 0; i < 4000; ++i) {
            QByteArray b = good;
            const int edits = 1 + rng.bounded(3);
            for (int k = 0; k < edits; ++k) {
                const int at = rng.bounded(b.size());
                switch (rng.bounded(4)) {
                // The four edits: overwrite a byte, delete one to eight bytes, insert a random
                // byte, and insert a copy of up to 30 bytes taken from elsewhere in the file
                // (shorter near its end).
                case 0: b[at] = char(rng.bounded(256)); break;
                case 1: b.remove(at, 1 + rng.bounded(8)); break;
                case 2: b.insert(at, char(rng.bounded(256))); break;
                case 3: b.insert(at, b.mid(rng.bounded(b.size()), 1 + rng.bounded(30))); break;
                }
            }
            try {
                const ParsedFile f = parseClaimFile(b, "m.txt");
                ++accepted;
                // Whatever the parser accepts must serialise back to exactly the bytes it was
                // given.
                QCOMPARE(serialise(f.header, f.records, true), b);
                // An accepted file numbers its records 1, 2, 3 and so on, with no gaps.
                for (int r = 0; r < f.records.size(); ++r) QCOMPARE(f.records[r].head.sq, qint64(r + 1));
            } catch (const Error &e) {
                // Every refusal names the file it was given.
                QVERIFY(e.text.contains("m.txt"));
            }
        }
        // At least one mutant must be refused; a parser that accepted everything would fail here.
        QVERIFY(accepted < 4000);
    }
};

CLINIC_TEST_MAIN(TestClaimMerge)
#include "tst_claimmerge.moc"

// Merging claim files: two and three files against expected main files, the
// refusal of damaged files with nothing appended, and a parser that survives
// thousands of random mutations of a good file.
#include "claimfixture.h"
#include "core/claims/claimfile.h"
#include "core/claims/claimmerge.h"
#include "testdb.h"
#include "testmain.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace claims;

namespace {

void writeAll(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

class TestClaimMerge : public QObject {
    Q_OBJECT
    TestDatabase tdb;
    QSqlDatabase d;
    QTemporaryDir dir;
    QString fileA, fileB, fileC, fileEmpty;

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
        fileA = claim("a.txt", {"7"});          // 5 records
        fileB = claim("b.txt", {"8"});          // 1 record
        fileC = claim("c.txt", {"7"}, "2");     // 2 records
        fileEmpty = claim("e.txt", {"9"});      // none
    }

    void mergeTwo() {
        const QString main = dir.filePath("main2.txt");
        Merge::createMainFile(main);
        Merge m;
        m.start(main);
        QCOMPARE(m.append(fileA), 5);
        QCOMPARE(m.append(fileB), 1);
        // After the appends: the first file's header with its own count, records 1 to 6, no end.
        const ParsedFile a = parseClaimFile(readAll(fileA), fileA);
        const QString appended = decode1256(readAll(main));
        QVERIFY(appended.startsWith(a.header.join("\r\n") + "\r\n"));
        QVERIFY(appended.contains("<SQ>6</SQ>"));
        QVERIFY(!appended.contains("</Y>"));
        m.rebuild(d);
        compareBytes(readAll(main), "expected_merge_two.txt");
        const ParsedFile merged = parseClaimFile(readAll(main), main);  // a valid claim file again
        QCOMPARE(merged.records.size(), 6);
        QCOMPARE(merged.fromDate, QString("03/05/01"));
        // list_koli holds the rows in the file's new order.
        QSqlQuery q = db::exec(d, "SELECT count, kol, price_bimar, price_bimeh, date_no, services FROM list_koli ORDER BY count");
        int n = 0;
        while (q.next()) {
            const HeadValues &h = merged.records[n].head;
            QCOMPARE(q.value(0).toLongLong(), qint64(++n));
            QCOMPARE(q.value(2).toLongLong(), h.ps);
            QCOMPARE(q.value(1).toLongLong(), h.ps + h.is);
            QCOMPARE(q.value(5).toString(), h.mn);
        }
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

        Merge twice;
        const QString main2 = dir.filePath("twice.txt");
        Merge::createMainFile(main2);
        twice.start(main2);
        twice.append(fileB);
        twice.append(fileB);
        twice.rebuild(d);
        QCOMPARE(parseClaimFile(readAll(main2), main2).records.size(), 2);
    }

    void refusals() {
        const QString main = dir.filePath("main_r.txt");
        Merge::createMainFile(main);
        Merge m;
        m.start(main);
        QVERIFY_THROWS_EXCEPTION(Error, m.rebuild(d));  // nothing appended yet
        try {
            m.append(fileEmpty);
            QFAIL("a file without records was appended");
        } catch (const Error &e) {
            QCOMPARE(e.text, kMsgNoRecords.arg("e.txt"));
        }
        QCOMPARE(readAll(main), QByteArray());
        m.append(fileB);
        Merge other;
        QVERIFY_THROWS_EXCEPTION(Error, other.start(main));  // holds content
    }

    void damagedFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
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
        extraLt.replace(encode1256("<NE>علي</NE>"), "<NE>a<b</NE>");
        QVERIFY(extraLt != good);
        QByteArray random;
        for (int i = 0; i < 300; ++i) random += char(QRandomGenerator::global()->bounded(256));
        QTest::newRow("truncated") << good.left(good.size() / 2) << 0;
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
        m.append(fileB);
        const QByteArray before = readAll(main);
        try {
            m.append(bad);
            QFAIL("a damaged file was appended");
        } catch (const Error &e) {
            QVERIFY2(e.text.contains("bad.txt"), qPrintable(e.text));
            if (line > 0) QCOMPARE(e.text, kMsgBadFile.arg("bad.txt").arg(line));
        }
        QCOMPARE(readAll(main), before);
        QCOMPARE(m.mergedCount(), 1);
    }

    // Random damage: the parser never crashes, and whatever it accepts is a well-formed
    // file that it reproduces byte for byte.
    void randomMutations() {
        const QByteArray good = readAll(fileA) ;
        QRandomGenerator rng(19);
        int accepted = 0;
        for (int i = 0; i < 4000; ++i) {
            QByteArray b = good;
            const int edits = 1 + rng.bounded(3);
            for (int k = 0; k < edits; ++k) {
                const int at = rng.bounded(b.size());
                switch (rng.bounded(4)) {
                case 0: b[at] = char(rng.bounded(256)); break;
                case 1: b.remove(at, 1 + rng.bounded(8)); break;
                case 2: b.insert(at, char(rng.bounded(256))); break;
                case 3: b.insert(at, b.mid(rng.bounded(b.size()), 1 + rng.bounded(30))); break;
                }
            }
            try {
                const ParsedFile f = parseClaimFile(b, "m.txt");
                ++accepted;
                QCOMPARE(serialise(f.header, f.records, true), b);
                for (int r = 0; r < f.records.size(); ++r) QCOMPARE(f.records[r].head.sq, qint64(r + 1));
            } catch (const Error &e) {
                QVERIFY(e.text.contains("m.txt"));
            }
        }
        QVERIFY(accepted < 4000);
    }
};

CLINIC_TEST_MAIN(TestClaimMerge)
#include "tst_claimmerge.moc"

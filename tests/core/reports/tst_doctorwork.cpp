// The doctors' performance: the all-doctors summary, the one-doctor list with its
// split of the patient's payment, the debtor lists, the totals, the Excel sheet and
// the printouts.
#include "clinicfixture.h"
#include "core/database/columnwidth.h"
#include "core/database/dataset.h"
#include "core/print/document.h"
#include "core/print/rows.h"
#include "core/reports/doctorwork.h"
#include "core/reports/excel.h"
#include "core/reports/table.h"
#include "clinictest.h"
#include "testdb.h"
#include "testmain.h"

#include <QProcess>

using namespace doctorwork;
Q_DECLARE_METATYPE(reports::Window)

namespace {
QString unzip(const QString &file, const QString &member) {
    QProcess p;
    p.start("unzip", {"-p", file, member});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

class TestDoctorWork : public ClinicTest {
    Q_OBJECT
    DataSet set;

    void open(const reports::Statement &s) {
        set.setDatabase(d);
        set.open(s.sql, s.params);
    }

private slots:
    void initTestCase() {
        openClinic(addClinic);
    }
    void cleanupTestCase() {
        set.close();
        set.setDatabase(QSqlDatabase());
        closeClinic();
    }

    // Work = tariff x count + surplus (a NULL surplus adds nothing); the share and the
    // tax are taken on the work; the staff patient's event counts for its doctor.
    void allDoctorsSummary() {
        open(allDoctors(win("03/05/01", "03/06/30")));
        QCOMPARE(set.recordCount(), 2);
        QCOMPARE(set.value(0, "sumtarefeh").toLongLong(), 380000);
        QCOMPARE(set.value(0, "mab").toDouble(), 152000.0);
        QCOMPARE(set.value(0, "mab_maliyat").toDouble(), 38000.0);
        QCOMPARE(set.value(0, "summablagh").toDouble(), 144000.0);
        QCOMPARE(set.value(1, "sumtarefeh").toLongLong(), 110000);
        QCOMPARE(set.value(1, "mab_maliyat").toDouble(), 11000.0);
        const SummaryTotals s = summaryTotals(set);
        QCOMPARE(s.work, 490000);
        QCOMPARE(s.share, 185000);
    }

    // The windows over treatment date and time, as rows of the one-doctor list (all doctors).
    void detailWindows_data() {
        QTest::addColumn<reports::Window>("win");
        QTest::addColumn<QString>("basis");
        QTest::addColumn<QVariant>("doctor");
        QTest::addColumn<QStringList>("rids");
        QTest::newRow("repeat admission counted once") << win("03/05/01", "03/06/30") << "date_moalejeh" << QVariant(1) << QStringList{"101", "201"};
        QTest::newRow("staff patient left out") << win("03/05/01", "03/06/30") << "date_moalejeh" << QVariant(2) << QStringList{"102"};
        QTest::newRow("times bound the edge days") << win("03/05/10", "03/06/05", "10:00", "09:00") << "date_moalejeh" << QVariant() << QStringList{"201"};
        QTest::newRow("end before start: open end") << win("03/06/01", "03/01/01") << "date_moalejeh" << QVariant() << QStringList{"102"};
        QTest::newRow("registration date") << win("03/05/11", "03/05/11") << "sdate" << QVariant() << QStringList{"201"};
    }
    void detailWindows() {
        QFETCH(reports::Window, win);
        QFETCH(QString, basis);
        QFETCH(QVariant, doctor);
        QFETCH(QStringList, rids);
        open(detail({win, basis, doctor}));
        QStringList got;
        for (int r = 0; r < set.recordCount(); ++r) got << set.value(r, "rid").toString();
        QCOMPARE(got, rids);
    }

    // azad + ghabz = dar_bimar; BEDEH = sahmp + mazad - dar_bimar; the insurer's name and
    // number come from the admission of the visit (the first one for visit 101).
    void splitOfThePayment() {
        open(detail({win("03/05/01", "03/06/30"), "date_moalejeh", 1}));
        QCOMPARE(set.value(0, "azad").toLongLong(), 20000);
        QCOMPARE(set.value(0, "ghabz").toLongLong(), 30000);
        QCOMPARE(set.value(0, "BEDEH").toLongLong(), 50000);
        QCOMPARE(set.value(0, "n_bimeh").toString(), QString("تامين"));
        QCOMPARE(set.value(0, "b_name").toString(), QString("علي رضايي"));
        QCOMPARE(set.value(1, "azad").toLongLong(), 80000);
        QCOMPARE(set.value(1, "ghabz").toLongLong(), 0);
        QCOMPARE(set.value(1, "BEDEH").toLongLong(), 80000);
        const DetailTotals x = detailTotals(set);
        QCOMPARE(x.tariff, 380000);  // 200000 + 20000 + 80000 x 2
        QCOMPARE(x.doctorShare, 144000);
        QCOMPARE(x.services, 3);
        QCOMPARE(x.rows, 2);
        QCOMPARE(x.azad, 100000);
        QCOMPARE(x.ghabz, 30000);
        QCOMPARE(x.received, 130000);
        QCOMPARE(x.insurerShare, 120000);
        QCOMPARE(x.ghabzCount, 1);
        QCOMPARE(x.azadCount, 1);
    }

    // A typed code its column cannot hold names no row: no rows and no database error
    // (PostgreSQL refuses an int value of 2^31 or more).
    void codeBeyondItsColumn_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("code");
        QTest::addColumn<int>("rows");
        QTest::newRow("a doctor") << "1" << QVariant(1) << 2;
        QTest::newRow("the largest int") << "2147483647" << QVariant(2147483647) << 0;
        QTest::newRow("2^31") << "2147483648" << QVariant(-1) << 0;
        QTest::newRow("eleven digits") << "99999999999" << QVariant(-1) << 0;
        QTest::newRow("twenty digits") << "99999999999999999999" << QVariant(-1) << 0;
        QTest::newRow("empty: every doctor") << " " << QVariant() << 3;
    }
    void codeBeyondItsColumn() {
        QFETCH(QString, typed);
        QFETCH(QVariant, code);
        QFETCH(int, rows);
        const std::optional<qlonglong> c = reports::typedCode(typed, "doctors", "code");
        QCOMPARE(c ? QVariant(*c) : QVariant(), code.isNull() ? QVariant() : QVariant(code.toLongLong()));
        open(detail({win("03/05/01", "03/06/30"), "date_moalejeh", c ? QVariant(*c) : QVariant()}));
        QCOMPARE(set.recordCount(), rows);
        // A 64-bit column holds what an int column cannot.
        QCOMPARE(schema::codeValue("organs_m", "CODE", "99999999999"), std::optional<qint64>(99999999999LL));
        QCOMPARE(schema::codeValue("organs_m", "CODE", "99999999999999999999"), std::optional<qint64>());
    }

    // A missing count is one, in the services count as in the work total.
    void missingCountIsOne() {
        open({"SELECT 1000 AS tarefeh, CAST(NULL AS BIGINT) AS snum, 0 AS mazad, 0 AS doctormablagh, 0 AS azad, "
              "0 AS ghabz, 0 AS sahmins", {}});
        const DetailTotals x = detailTotals(set);
        QCOMPARE(x.tariff, 1000);
        QCOMPARE(x.services, 1);
    }

    void debtorLists() {
        open(detail({std::nullopt, "date_moalejeh", QVariant(), true, false}));
        QCOMPARE(set.recordCount(), 2);  // e3 is paid in full, e4 is a staff patient's
        QVERIFY(!set.hasField("BEDEH"));
        open(detail({win("03/06/01", "03/06/30"), "date_moalejeh", 2, true}));
        QCOMPARE(set.recordCount(), 0);
    }

    // The sheet: nine mapped columns in the data set's order, the captions, amounts as
    // numbers, names and insurance numbers as text, never a formula.
    void excelSheet() {
        open(detail({win("03/05/01", "03/06/30"), "date_moalejeh", 1}));
        const QString file = reports::newWorkbookName();
        QVERIFY(file.endsWith(".xlsx"));
        QString error;
        QVERIFY2(reports::writeExcel(set, {excelColumns(), {"tarefeh", "dar_bimar", "mazad", "snum"}}, file, &error), qPrintable(error));
        const QString strings = unzip(file, "xl/sharedStrings.xml");
        const QString sheet = unzip(file, "xl/worksheets/sheet1.xml");
        const QString table = unzip(file, "xl/tables/table1.xml");
        QFile::remove(file);
        for (const auto &[field, caption] : excelColumns()) QVERIFY2(strings.contains(caption), qPrintable(caption));
        QVERIFY(strings.contains("=1+1 كريمي"));
        QVERIFY(strings.contains("0012-34"));
        QVERIFY(strings.contains("03/05/10"));
        QVERIFY(!sheet.contains("<f>"));
        QVERIFY2(sheet.contains("<dimension ref=\"A1:I3\"/>"), qPrintable(sheet.left(400)));
        // Row 2, column F (tariff) and H (surplus) as numbers; the NULL surplus of row 3 empty.
        QVERIFY(sheet.contains("<c r=\"F2\" s=\"0\"><v>200000</v></c>") || sheet.contains("<c r=\"F2\"><v>200000</v></c>"));
        QVERIFY(sheet.contains("<c r=\"H2\"><v>20000</v></c>"));
        QVERIFY(!sheet.contains("r=\"H3\""));
        QVERIFY(sheet.contains("<c r=\"I3\"><v>2</v></c>"));
        QVERIFY2(table.contains("ref=\"A1:I3\""), qPrintable(table));
    }

    void printouts() {
        open(allDoctors(win("03/05/01", "03/06/30")));
        print::Layout all = allDoctorsLayout();
        const QString a = print::toText(print::paginate(all, print::DataSetRows(set), {"1403/01/01", "10:00"}));
        QVERIFY2(a.contains("دكتر الف | 111 | 380000 | 40 | 152000 | 38000 | 114000 | A-1"), qPrintable(a));
        QVERIFY2(a.contains("جمع كل : | 490000 | 136000"), qPrintable(a));

        open(detail({std::nullopt, "date_moalejeh", QVariant(), true, false}));
        print::Layout debtors = debtorLayout();
        const QString b = print::toText(print::paginate(debtors, print::DataSetRows(set), {"1403/01/01", "10:00"}));
        QVERIFY2(b.contains("جمع طلب پزشك | 130000"), qPrintable(b));
    }
};

CLINIC_TEST_MAIN(TestDoctorWork)
#include "tst_doctorwork.moc"

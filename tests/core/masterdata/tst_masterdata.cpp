// The master tables as the editors write them: codes of new rows, the checks
// before a save, the columns each save writes, the refused deletes, the exception
// rows and the two printed lists.
#include "core/database/db.h"
#include "core/masterdata/doctors.h"
#include "core/masterdata/insurers.h"
#include "core/masterdata/masterrows.h"
#include "core/masterdata/services.h"
#include "clinictest.h"
#include "testdb.h"
#include "expectedfile.h"
#include "testmain.h"
#include "workstations.h"

#include <QFile>

namespace {
// A fixed print stamp handed to both list printers, so each printed text can match its expected
// file word for word.
const print::Stamp kStamp{"1403/05/20", "10:30"};


// Builds a new service in group 57 with only a name and a tariff. Every test that uses it saves
// into group 57, so the first code on an empty table is 57 × 50 = 2850.
services::Service service(const QString &name, const QString &tariff = "1000") {
    services::Service s = services::newService(57);
    s.name = name;
    s.tariff = tariff;
    return s;
}
}  // namespace

// Each slot runs against a clinic database opened in init and closed in cleanup, so rows inserted
// by one test never reach the next. The slots rely on the seeded insurer 0 named آزاد and a seeded
// group named دندانپزشكي.
class TestMasterdata : public ClinicTest {
    Q_OBJECT

    QVariant scalar(const QString &sql, const QVariantMap &p = {}) { return db::scalar(d, sql, p); }

private slots:
    void init() { openClinic(); }
    void cleanup() { closeClinic(); }

    // Codes of new services: group × 50 on an empty table, then the largest plus one
    // over every group; the typed code in groups 1 and 41; the older editor's rule
    // counts only the group's own services.
    void serviceCodes() {
        // The table is empty, so the first code is the group times 50 (57 × 50 = 2850), and the
        // next save takes the largest code plus one.
        QCOMPARE(services::saveService(d, true, 57, 0, service("جرمگيري")), 2850);
        QCOMPARE(services::saveService(d, true, 57, 0, service("كشيدن")), 2851);
        db::exec(d, "INSERT INTO Tservices (code, name, active) VALUES (3, 'ساير', 1), (41, 'جراحي', 1)");
        // Group 3 still gets 2852, the largest code over every group plus one, and not 3 × 50 =
        // 150.
        QCOMPARE(services::saveService(d, true, 3, 0, service("ساير")), 2852);

        // In group 41 the code comes from the typed box rather than from the counting rule, so the
        // saved code is 700.
        services::Service typed = services::newService(41);
        typed.name = "ايمپلنت";
        typed.code = "700";
        typed.icd = "12";
        QCOMPARE(services::saveService(d, true, 41, 0, typed), 700);
        typed.code = "701";
        // An edit that is given old code 700 and typed code 701 moves the row to 701, so no row is
        // left under 700.
        QCOMPARE(services::saveService(d, false, 41, 700, typed), 701);  // an edit changes the code there
        QCOMPARE(scalar("SELECT COUNT(*) FROM Services WHERE code = 700").toInt(), 0);
        typed.code = "";
        // An empty typed code in a typed-code group is refused with db::Error instead of falling
        // back to counting.
        QVERIFY_THROWS_EXCEPTION(db::Error, services::saveService(d, true, 41, 0, typed));

        services::OlderService older;
        older.name = "ويزيت";
        older.tariff = older.surplus = "0";
        // The older rule looks only at group 3's own services. Their largest code is 2852, so this
        // save gets 2853.
        QCOMPARE(services::saveOlderService(d, true, 3, 0, older), 2853);   // largest of group 3 plus one
        db::exec(d, "INSERT INTO Tservices (code, name, active) VALUES (9, 'خالي', 1)");
        // Group 9 has no services, so the older rule starts it at 9 × 50 = 450. The newer rule
        // would have gone on counting from 2853.
        QCOMPARE(services::saveOlderService(d, true, 9, 0, older), 450);    // an empty group: 9 × 50
    }

    // Every column of the service panel lands in its column; an empty lookup box
    // leaves its column as it was; an empty ICD box is NULL.
    void serviceColumns() {
        // Gives code 4 a row in OrgGroup before the service refers to it.
        db::exec(d, "INSERT INTO OrgGroup (code, name) VALUES (4, 'گروه چهارم')");
        services::Service s = service("ترميم", "250000");
        s.latinName = "Filling";
        s.nationalCode = "9001";
        s.helpType = "22";
        s.orgGroup = "4";
        s.surplus = "5000";
        s.percent = "10";
        s.surgical = true;
        s.internal = false;
        s.fixedTariff = false;
        s.executor = true;
        s.outpatient = false;
        s.active = false;
        const qint64 code = services::saveService(d, true, 57, 0, s);
        QSqlQuery q = db::exec(d, "SELECT name, l_name, Num, HelpTypeID, OrgGroup, tarefeh, mazad, pesc, Type, internal, "
                                  "tfix, mogry, sarpaee, active, Tcode, Icd_code FROM Services WHERE code = :c",
                               {{"c", code}});
        QVERIFY(q.next());
        // The expected values are in the same order as the SELECT. Flags are stored as 1 or 0:
        // surgical gives Type 1, executor gives mogry 1, and inactive gives active 0. Values are
        // compared as strings, so 22 matches whatever type the column returns.
        const QVariantList want = {"ترميم", "Filling", "9001", 22, 4, 250000, 5000, 10, 1, 0, 0, 1, 0, 0, 57};
        for (int i = 0; i < want.size(); ++i) QCOMPARE(q.value(i).toString(), want[i].toString());
        // service() never fills the ICD box, so Icd_code (column 15) must be NULL and not an empty
        // string.
        QVERIFY(q.value(15).isNull());

        s.helpType.clear();
        s.orgGroup.clear();
        // The lookup boxes are now empty, and a non-numeric tariff makes the edit throw before
        // anything is written.
        s.tariff = "abc";
        QVERIFY_THROWS_EXCEPTION(db::Error, services::saveService(d, false, 57, code, s));
        s.tariff = "300000";
        QCOMPARE(services::saveService(d, false, 57, code, s), code);
        QCOMPARE(scalar("SELECT tarefeh FROM Services WHERE code = :c", {{"c", code}}).toLongLong(), 300000);
        // HelpTypeID is still 22 after an edit with an empty lookup box, which shows that empty
        // lookups leave their columns alone.
        QCOMPARE(scalar("SELECT HelpTypeID FROM Services WHERE code = :c", {{"c", code}}).toInt(), 22);
    }

    void serviceProblems_data() {
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<qint64>("group");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("icd");
        QTest::addColumn<QStringList>("problems");
        // The problem strings are the module's own constants, so each row compares whole lists,
        // with the duplicate name listed before the duplicate ICD.
        const QString inc = services::kIncomplete, dup = services::kDuplicate, icd = services::kDuplicateIcd;
        QTest::newRow("empty name") << true << qint64(41) << "" << "" << QStringList{inc};
        QTest::newRow("same name, same group") << true << qint64(41) << "ايمپلنت" << "" << QStringList{dup};
        QTest::newRow("same name, other group") << true << qint64(57) << "ايمپلنت" << "" << QStringList{};
        // Stored row 2 is IMPLANT in group 41, and Implant does not match it, so the name check is
        // case-sensitive.
        QTest::newRow("other case is another name") << true << qint64(41) << "Implant" << "" << QStringList{};
        QTest::newRow("same ICD") << true << qint64(41) << "جديد" << "77" << QStringList{icd};
        QTest::newRow("name and ICD") << true << qint64(41) << "ايمپلنت" << "77" << QStringList{dup, icd};
        // An edit skips both duplicate checks, even though the name and ICD 77 both clash with
        // stored row 1.
        QTest::newRow("edit checks no duplicate") << false << qint64(41) << "ايمپلنت" << "77" << QStringList{};
        QTest::newRow("edit, empty name") << false << qint64(41) << "" << "" << QStringList{inc};
    }
    void serviceProblems() {
        QFETCH(bool, isNew);
        QFETCH(qint64, group);
        QFETCH(QString, name);
        QFETCH(QString, icd);
        QFETCH(QStringList, problems);
        // Both fixture rows are in group 41. Row 1 carries the clashing name and ICD 77; row 2
        // differs only in the case of its name.
        db::exec(d, "INSERT INTO Services (code, name, Tcode, Icd_code) VALUES (1, 'ايمپلنت', 41, 77), (2, 'IMPLANT', 41, 5)");
        services::Service s = services::newService(group);
        s.name = name;
        s.icd = icd;
        QCOMPARE(services::serviceProblems(d, isNew, group, s), problems);
    }

    void groupAndInsurerProblems() {
        // The first field is the group's name. Empty gives kIncomplete, and the seeded group's
        // name is a duplicate only for a new group.
        QCOMPARE(services::groupProblems(d, true, {"", "", true}), QStringList{services::kIncomplete});
        QCOMPARE(services::groupProblems(d, true, {"دندانپزشكي", "", true}), QStringList{services::kDuplicate});
        QCOMPARE(services::groupProblems(d, false, {"دندانپزشكي", "", true}), QStringList{});
        QCOMPARE(insurers::insurerProblems(d, true, {"آزاد"}), QStringList{services::kDuplicate});
        // A trailing space makes it a different name, so the duplicate check compares the string
        // as typed, without trimming it.
        QCOMPARE(insurers::insurerProblems(d, true, {"آزاد "}), QStringList{});
        QCOMPARE(insurers::insurerProblems(d, false, {"آزاد"}), QStringList{});
    }

    // Two workstations saving services at once never get the same code.
    void concurrentServicesNeverShareACode() {
        // Three workstations each save 40 services into the same group, 120 saves in all, which
        // leaves room for codes to collide.
        const int perThread = 40, threads = 3;
        QList<QList<qint64>> results(threads);
        QVERIFY(onWorkstations(*t, threads, [&](int i, const QSqlDatabase &c) {
            const QString name = QString("ws%1").arg(i);
            for (int n = 0; n < perThread; ++n)
                results[i] << services::saveService(c, true, 57, 0, service(QString("%1-%2").arg(name).arg(n)));
        }));
        QSet<qint64> all;
        for (const auto &r : results) {
            QCOMPARE(r.size(), perThread);
            for (qint64 c : r) all.insert(c);
        }
        // Exactly 120 distinct codes means no two saves were given the same code.
        QCOMPARE(all.size(), perThread * threads);
        // The largest code is 2850 + 3 × 40 − 1 = 2969, the value 120 saves counting up from 2850
        // reach when none is skipped.
        QCOMPARE(scalar("SELECT MAX(code) FROM Services").toLongLong(), 2850 + perThread * threads - 1);
    }

    void insurersAndCoverage() {
        // The seeded insurer holds code 0, so the first saved insurer gets 1.
        const qint64 code = insurers::saveInsurer(d, true, 0, {"تامين اجتماعي", "123", true, "0"});
        QCOMPARE(code, 1);  // after the seeded insurer 0
        // The edit writes every field, including an empty code_bimeh, inactive and type 3, as the
        // checks below show.
        QCOMPARE(insurers::saveInsurer(d, false, code, {"تامين", "", false, "3"}), code);
        QSqlQuery q = db::exec(d, "SELECT NAME, code_bimeh, ACTIVE, bimeh_type FROM organs_m WHERE CODE = 1");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), "تامين");
        QCOMPARE(q.value(1).toString(), "");
        QCOMPARE(q.value(2).toInt(), 0);
        QCOMPARE(q.value(3).toInt(), 3);

        insurers::saveCoverage(d, true, code, 0, {"70", "02/01/01", "03/01/01"});
        insurers::saveCoverage(d, true, code, 0, {"0", "  /  /  ", "  /  /  "});
        // An empty deduction is refused. Only the two accepted periods are stored, so the count is
        // 2.
        QVERIFY_THROWS_EXCEPTION(db::Error, insurers::saveCoverage(d, true, code, 0, {"", "03/01/01", "04/01/01"}));
        QCOMPARE(scalar("SELECT COUNT(*) FROM organs_s WHERE Code = 1").toInt(), 2);
        // Periods are identified by their Row, so the edit below goes through this number rather
        // than through the insurer code.
        const qint64 row = scalar("SELECT Row FROM organs_s WHERE Deduct = 70").toLongLong();
        insurers::saveCoverage(d, false, code, row, {"65.5", "02/01/01", "03/06/01"});
        QCOMPARE(scalar("SELECT Deduct FROM organs_s WHERE Row = :r", {{"r", row}}).toDouble(), 65.5);
        QCOMPARE(scalar("SELECT To_d FROM organs_s WHERE Row = :r", {{"r", row}}).toString(), "03/06/01");
        QCOMPARE(scalar("SELECT From_d FROM organs_s WHERE Deduct = 0").toString(), "  /  /  ");

        // The older insurer form is incomplete when its second box is empty.
        QVERIFY(!insurers::olderComplete({"بيمه", "", "A:", "10"}));
        QCOMPARE(insurers::saveOlderInsurer(d, true, 0, {"بيمه", "77", "A:", "12.5"}), 1);
        QCOMPARE(scalar("SELECT Darsad FROM d_organs WHERE code = 1").toDouble(), 12.5);
    }

    // An exception row is created, then updated in place; empty boxes are 0 and
    // BIMPARDA is false after every save.
    void exceptionRows() {
        db::exec(d, "INSERT INTO Services (code, name, Tcode) VALUES (2850, 'جرمگيري', 57)");
        db::exec(d, "INSERT INTO organs_m (CODE, NAME, ACTIVE) VALUES (1, 'تامين', 1)");
        // load returns nothing before the service/insurer pair has an exception row.
        QVERIFY(!exceptions::load(d, 2850, 1));
        exceptions::save(d, 2850, 1, {"", "200", "", "", ""});
        // Sets BIMPARDA so that the next save can be seen clearing it.
        db::exec(d, "UPDATE raftar SET BIMPARDA = 1");
        exceptions::save(d, 2850, 1, {"900", "200", "12.5", "500", "800"});
        // The second save updates the row made by the first instead of adding another.
        QCOMPARE(scalar("SELECT COUNT(*) FROM raftar").toInt(), 1);
        const auto e = exceptions::load(d, 2850, 1);
        QVERIFY(e);
        QCOMPARE(QStringList({e->tariff, e->surplus, e->percent, e->patient, e->insurer}),
                 QStringList({"900", "200", "12.5", "500", "800"}));
        QCOMPARE(scalar("SELECT BIMPARDA FROM raftar").toInt(), 0);
        // A tariff of 1.5 is refused with db::Error, and the stored tariff stays 900.
        QVERIFY_THROWS_EXCEPTION(db::Error, exceptions::save(d, 2850, 1, {"1.5", "", "", "", ""}));
        QCOMPARE(scalar("SELECT TAREFEH FROM raftar").toInt(), 900);
    }

    // The social-security insurer codes: the clinic row's comma-separated list.
    void taminCodes_data() {
        // The stored value is a QVariant, so one row can write SQL NULL into TaminCode.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("two") << QVariant("1,5") << QStringList{"1", "5"};
        // Each item is trimmed and empty items are dropped: " 1, 5,,7 " gives 1, 5, 7.
        QTest::newRow("blanks and empty items") << QVariant(" 1, 5,,7 ") << QStringList{"1", "5", "7"};
        QTest::newRow("one") << QVariant("12") << QStringList{"12"};
        QTest::newRow("NULL") << QVariant() << QStringList{};
    }
    void taminCodes() {
        QFETCH(QVariant, stored);
        QFETCH(QStringList, codes);
        db::exec(d, "UPDATE ts_s SET TaminCode = :t", {{"t", stored}});
        QCOMPARE(insurers::taminCodes(d), codes);
        // The code asked about is trimmed too, so " 5 " matches wherever 5 is in the list.
        QCOMPARE(insurers::isTaminInsurer(d, " 5 "), codes.contains("5"));
    }

    void taminCodesWithoutTheColumn() {
        // Rebuilds ts_s without a TaminCode column. taminCodes must then return an empty list
        // rather than throw.
        db::exec(d, "DROP TABLE ts_s");
        db::exec(d, "CREATE TABLE ts_s (name VARCHAR(100), tserial BIGINT)");
        db::exec(d, "INSERT INTO ts_s (name, tserial) VALUES ('c', 0)");
        QCOMPARE(insurers::taminCodes(d), QStringList{});
    }

    // An active insurer as the treatment record shows it: name and the latest
    // period's deduction as a whole percent; inactive or unknown ones are not found.
    void insurerShown() {
        // Insurer 5 is active with two periods, 6 is active with no period, and 7 has a period but
        // is inactive.
        db::exec(d, "INSERT INTO organs_m (CODE, NAME, ACTIVE) VALUES (5, 'تامين', 1), (6, 'بدون دوره', 1), (7, 'قديمي', 0)");
        db::exec(d, "INSERT INTO organs_s (Code, From_d, To_d, Deduct) VALUES (5, '1402/01/01', '1402/12/29', 30), "
                    "(5, '1403/01/01', '1403/12/29', 70.6), (7, '1403/01/01', '1403/12/29', 10)");
        const auto tamin = insurers::findActive(d, 5);
        QVERIFY(tamin);
        QCOMPARE(tamin->name.toString(), QString("تامين"));
        // The later period's 70.6 is rounded to 71. It is not truncated to 70, and the earlier
        // period's 30 is not used.
        QCOMPARE(tamin->percent, 71);
        const auto noPeriod = insurers::findActive(d, 6);
        QVERIFY(noPeriod);
        QCOMPARE(noPeriod->percent, 0);
        // Insurer 7 is inactive, so it is not found even though it has a period.
        QVERIFY(!insurers::findActive(d, 7));
        QVERIFY(!insurers::findActive(d, 8));
    }

    // An active doctor's name, percent and council number; the treating doctors' list.
    void doctorShown() {
        db::exec(d, "INSERT INTO doctors (code, name, nezam, darsad, madrak, active) VALUES "
                    "(1, 'ب دكتر', '123', 30.5, 5, 1), (2, 'الف دكتر', '456', 20, 5, 1), (3, 'ج دكتر', '789', 10, 2, 1), "
                    "(4, 'د دكتر', '000', 10, 5, 0)");
        const auto doctor = doctors::findActive(d, 1);
        QVERIFY(doctor);
        QCOMPARE(doctor->name.toString(), QString("ب دكتر"));
        QCOMPARE(doctor->percent.toDouble(), 30.5);
        QCOMPARE(doctor->nezam.toString(), QString("123"));
        QVERIFY(!doctors::findActive(d, 4));
        QVERIFY(!doctors::findActive(d, 9));
        QSqlQuery q = db::exec(d, doctors::treatingListSql());
        QList<qint64> codes;
        while (q.next()) codes << q.value(0).toLongLong();
        // Doctor 2 comes before doctor 1, which follows their names' order rather than their
        // codes.
        QCOMPARE(codes, (QList<qint64>{2, 1}));
    }

    void doctorsAndDiscounts() {
        doctors::Doctor doc{"دكتر احمدي", "1234", "30.5", "0", "5000000", "10", "5", "0211", "تهران",
                            "02/01/01", "  /  /  ", "987", "ملت", true};
        QCOMPARE(doctors::save(d, true, 0, doc), 1);
        db::exec(d, "INSERT INTO doctors (code, name) VALUES (7, 'ب')");
        // Code 7 was inserted by hand, so the next doctor gets 8 and the gap from 2 to 6 is not
        // filled.
        QCOMPARE(doctors::save(d, true, 0, doc), 8);  // largest plus one over the gap
        QSqlQuery q = db::exec(d, "SELECT name, nezam, darsad, est, payeh_ho, dar_maliyat, madrak, tel, address, "
                                  "startdate, enddate, accunt, bank, active FROM doctors WHERE code = 1");
        QVERIFY(q.next());
        const QStringList want = {"دكتر احمدي", "1234", "30.5", "0", "5000000", "10", "5", "0211", "تهران",
                                  "02/01/01", "  /  /  ", "987", "ملت", "1"};
        for (int i = 0; i < want.size(); ++i) QCOMPARE(q.value(i).toString(), want[i]);
        doc.tax = "1.5";
        // A tax of 1.5 makes the edit throw db::Error.
        QVERIFY_THROWS_EXCEPTION(db::Error, doctors::save(d, false, 1, doc));

        QCOMPARE(discountsources::save(d, true, 0, {"مدير", false, true, false}), 1);
        QCOMPARE(discountsources::save(d, true, 0, {"كارمند", true, false, true}), 2);
        // The first flag picks the type: false gives 2 and true gives 1. The other two flags land
        // in active and ray as 1 or 0.
        QCOMPARE(scalar("SELECT type || '-' || active || '-' || ray FROM takhfif WHERE Code = 1").toString(), "2-1-0");
        QCOMPARE(scalar("SELECT type || '-' || active || '-' || ray FROM takhfif WHERE Code = 2").toString(), "1-0-1");
    }

    // A doctor or a discount source still named by a record is not deleted.
    void deletesInUseAreRefused_data() {
        QTest::addColumn<QString>("use");
        QTest::addColumn<QString>("usedIn");
        QTest::newRow("event") << "INSERT INTO d_Events (Rid, Dcode) VALUES (101, 3)" << "خدمات درمان";
        QTest::newRow("admission") << "INSERT INTO register (RID, DCODE) VALUES (1, 3)" << "پذيرش";
        QTest::newRow("appointment") << "INSERT INTO d_nobat (rid, c_doc) VALUES (101, 3)" << "نوبت دهي";
        QTest::newRow("payment") << "INSERT INTO d_pardakht (rid, doc) VALUES (101, 3)" << "پرداخت";
        // The only record refers to doctor 4, so doctor 3 is free to delete.
        QTest::newRow("unused") << "INSERT INTO d_Events (Rid, Dcode) VALUES (101, 4)" << "";
    }
    void deletesInUseAreRefused() {
        QFETCH(QString, use);
        QFETCH(QString, usedIn);
        db::exec(d, "INSERT INTO doctors (code, name) VALUES (3, 'الف')");
        db::exec(d, use);
        // found starts as "x", so the check below shows that remove overwrites it, with an empty
        // string when nothing uses the doctor.
        QString found = "x";
        // remove returns true only when it deleted the doctor. When a record uses the doctor, it
        // returns false and names the using table's caption.
        QCOMPARE(doctors::remove(d, 3, {}, &found), usedIn.isEmpty());
        QCOMPARE(found, usedIn);
        QCOMPARE(scalar("SELECT COUNT(*) FROM doctors").toInt(), usedIn.isEmpty() ? 0 : 1);
    }
    void discountSourceInUse() {
        db::exec(d, "INSERT INTO takhfif (Code, Name) VALUES (1, 'الف'), (2, 'ب')");
        db::exec(d, "INSERT INTO d_takhfifb (rid, manba, mablagh) VALUES (101, 1, 5000)");
        QString used;
        // Source 1 is named by a discount row, so the delete is refused and the caption تخفيف is
        // reported. Source 2 is unused and is deleted.
        QVERIFY(!discountsources::remove(d, 1, {}, &used));
        QCOMPARE(used, "تخفيف");
        QVERIFY(discountsources::remove(d, 2, {}, &used));
        QCOMPARE(scalar("SELECT COUNT(*) FROM takhfif").toInt(), 1);
    }

    // The services list: only group 57, two services a line.
    void servicesListText() {
        print::MapRows rows({{{"code", 2850}, {"name", "جرمگيري"}, {"tarefeh", 80000}, {"Tcode", 57}},
                             {{"code", 700}, {"name", "ايمپلنت"}, {"tarefeh", 9000000}, {"Tcode", 41}},
                             {{"code", 2851}, {"name", "كشيدن"}, {"tarefeh", 50000}, {"Tcode", 57}},
                             {{"code", 2852}, {"name", "ترميم"}, {"tarefeh", 120000}, {"Tcode", 57}}});
        print::Layout layout = services::servicesListLayout();
        // Only rows whose Tcode is 57 are printed, so service 700 in group 41 never appears.
        compareWithFile(print::toText(services::servicesList(layout, rows, "كلينيك نمونه", "1403/05/20", kStamp)),
                        "expected_services_list.txt");
    }

    // The exceptions list with its three filters.
    void exceptionsListText_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("insurer");
        QTest::addColumn<QString>("file");
        QTest::newRow("all") << "" << "" << "" << "expected_exceptions_all.txt";
        // A from code without a to code applies no range, so the output matches the unfiltered
        // file.
        QTest::newRow("only from: no range") << "2851" << "" << "" << "expected_exceptions_all.txt";
        QTest::newRow("range and insurer") << "2851" << "2852" << "2" << "expected_exceptions_filtered.txt";
    }
    void exceptionsListText() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, insurer);
        QFETCH(QString, file);
        db::exec(d, "INSERT INTO organs_m (CODE, NAME, ACTIVE) VALUES (1, 'تامين', 1), (2, 'خدمات درماني', 1)");
        db::exec(d, "INSERT INTO Services (code, name, tarefeh, Tcode) VALUES (2850, 'جرمگيري', 80000, 57), "
                    "(2851, 'كشيدن', 50000, 57), (2852, 'ترميم', 120000, 57)");
        // Some exception rows point at service 0 and at 2999, which has no Services row, so the
        // printed lists show how such rows are handled.
        db::exec(d, "INSERT INTO raftar (BIMEHCODE, SERCODE, TAREFEH, bimar) VALUES (2, 2852, 1, 100), (1, 2850, 2, 200), "
                    "(2, 2851, 3, 300), (1, 2851, 4, 400), (1, 0, 5, 500), (2, 2999, 6, 600)");
        print::Layout layout = exceptions::listLayout();
        compareWithFile(print::toText(exceptions::list(layout, d, {from, to, insurer}, "كلينيك نمونه", "1403/05/20", kStamp)),
                        file);
    }
};

CLINIC_TEST_MAIN(TestMasterdata)
#include "tst_masterdata.moc"

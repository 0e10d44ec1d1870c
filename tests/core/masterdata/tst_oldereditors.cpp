// The saves of the older services and insurers editors: which columns a new and an
// edited row get, the codes within a group, the refused conversions.
#include "core/database/db.h"
#include "core/masterdata/insurers.h"
#include "core/masterdata/services.h"
#include "clinictest.h"
#include "testdb.h"
#include "testmain.h"

#include <QSqlRecord>

class TestOlderEditors : public ClinicTest {
    Q_OBJECT

    QVariant scalar(const QString &sql, const QVariantMap &p = {}) { return db::scalar(d, sql, p); }
    QStringList row(const QString &sql) {
        QSqlQuery q = db::exec(d, sql);
        QStringList out;
        if (!q.next()) return out;
        for (int i = 0; i < q.record().count(); ++i) out << (q.value(i).isNull() ? "NULL" : q.value(i).toString());
        return out;
    }

private slots:
    void init() { openClinic(); }
    void cleanup() { closeClinic(); }

    // A new group writes its Latin name only when one is typed; an edit writes only
    // name and active, so a stored Latin name stays.
    void olderGroups() {
        const qint64 a = services::saveOlderGroup(d, true, 0, {"ارتودنسي", "", true});
        const qint64 b = services::saveOlderGroup(d, true, 0, {"جراحي", "Surgery", false});
        QCOMPARE(a, 58);  // after the seeded group 57
        QCOMPARE(b, 59);
        QCOMPARE(row("SELECT name, l_name, active FROM Tservices WHERE code = 58"), QStringList({"ارتودنسي", "NULL", "1"}));
        QCOMPARE(row("SELECT name, l_name, active FROM Tservices WHERE code = 59"), QStringList({"جراحي", "Surgery", "0"}));
        QCOMPARE(services::saveOlderGroup(d, false, b, {"جراحي فك", "", true}), b);
        QCOMPARE(row("SELECT name, l_name, active FROM Tservices WHERE code = 59"), QStringList({"جراحي فك", "Surgery", "1"}));
    }

    // A new service takes the largest code of its own group plus one (group × 50 in an
    // empty group) and its two extra tariffs as typed; an edit writes them and keeps the
    // code; an empty lookup box leaves its column alone.
    void olderServices() {
        db::exec(d, "INSERT INTO Services (code, name, Tcode) VALUES (3000, 'ديگر', 3)");
        db::exec(d, "INSERT INTO OrgGroup (code, name) VALUES (4, 'گروه چهارم')");
        services::OlderService s{"جرمگيري", "Scaling", "9001", "22", "4", "80000", "5000", "70000", "60000", true};
        const qint64 code = services::saveOlderService(d, true, 57, 0, s);
        QCOMPARE(code, 2850);
        const QString cols = "SELECT name, l_name, Num, HelpTypeID, OrgGroup, tarefeh, mazad, Matab, Dolati, Tcode, active "
                             "FROM Services WHERE code = ";
        QCOMPARE(row(cols + "2850"),
                 QStringList({"جرمگيري", "Scaling", "9001", "22", "4", "80000", "5000", "70000", "60000", "57", "1"}));
        QCOMPARE(services::saveOlderService(d, true, 57, 0, s), 2851);

        s.helpType.clear();
        s.orgGroup.clear();
        s.tariff = "90000";
        s.privateTariff = "75000";
        s.active = false;
        QCOMPARE(services::saveOlderService(d, false, 57, code, s), code);
        QCOMPARE(row(cols + "2850"),
                 QStringList({"جرمگيري", "Scaling", "9001", "22", "4", "90000", "5000", "75000", "60000", "57", "0"}));

        s.privateTariff = "هفت";
        QVERIFY_THROWS_EXCEPTION(db::Error, services::saveOlderService(d, false, 57, code, s));
        QCOMPARE(scalar("SELECT Matab FROM Services WHERE code = 2850").toLongLong(), 75000);
        s.privateTariff = "0";
        s.tariff = "1.5";
        QVERIFY_THROWS_EXCEPTION(db::Error, services::saveOlderService(d, true, 57, 0, s));
        QCOMPARE(scalar("SELECT COUNT(*) FROM Services").toInt(), 3);
    }

    // The older insurers: every column on a new row and on an edit; the three
    // required boxes; a percent that is no number.
    void olderInsurers() {
        QCOMPARE(insurers::saveOlderInsurer(d, true, 0, {"تامين", "11", "A:", "70", true}), 1);
        QCOMPARE(insurers::saveOlderInsurer(d, true, 0, {"ارتش", "12", "B:", "", false}), 2);
        QCOMPARE(row("SELECT Name, code_bimeh, PathName, Darsad, active FROM d_organs WHERE code = 2"),
                 QStringList({"ارتش", "12", "B:", "0", "0"}));
        QCOMPARE(insurers::saveOlderInsurer(d, false, 1, {"تامين اجتماعي", "13", "C:\\bimeh", "65.5", false}), 1);
        QCOMPARE(row("SELECT Name, code_bimeh, PathName, Darsad, active FROM d_organs WHERE code = 1"),
                 QStringList({"تامين اجتماعي", "13", "C:\\bimeh", "65.5", "0"}));
        QVERIFY_THROWS_EXCEPTION(db::Error, insurers::saveOlderInsurer(d, false, 1, {"x", "1", "A:", "ده", true}));
        QCOMPARE(scalar("SELECT Name FROM d_organs WHERE code = 1").toString(), "تامين اجتماعي");

        QVERIFY(insurers::olderComplete({"تامين", "11", "A:", ""}));
        QVERIFY(!insurers::olderComplete({"", "11", "A:", "1"}));
        QVERIFY(!insurers::olderComplete({"تامين", "", "A:", "1"}));
        QVERIFY(!insurers::olderComplete({"تامين", "11", "", "1"}));
    }
};

CLINIC_TEST_MAIN(TestOlderEditors)
#include "tst_oldereditors.moc"

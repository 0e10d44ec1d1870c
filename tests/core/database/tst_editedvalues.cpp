// What an edit writes: only the columns whose values differ from those it loaded,
// so that a column another workstation changed meanwhile keeps that change; who
// saved and when go along only with a change; a row gone is refused whether or not
// anything changed. On both databases.
#include "clinictest.h"
#include "core/database/editedvalues.h"
#include "testmain.h"

namespace {
const QVariant kNull = QVariant(QMetaType(QMetaType::LongLong));
}  // namespace

class TestEditedValues : public ClinicTest {
    Q_OBJECT

    // The doctor's row as stored, column by column (lower-case names).
    QVariantMap doctor() { return row(QStringLiteral("SELECT name, tel, darsad, est, nezam, enddate FROM doctors WHERE code = 7")); }

private slots:
    void init() {
        openClinic([](const QSqlDatabase &d) {
            db::exec(d, QStringLiteral("INSERT INTO doctors (code, name, tel, active) VALUES (7, 'دكتر احمدي', '111', 1)"));
        });
    }
    void cleanup() { closeClinic(); }

    void sameValue_data() {
        QTest::addColumn<QVariant>("a");
        QTest::addColumn<QVariant>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("null and null") << kNull << QVariant() << true;
        QTest::newRow("null and 0") << kNull << QVariant(0) << false;
        QTest::newRow("null and empty text") << kNull << QVariant(QString()) << false;
        QTest::newRow("int and long long") << QVariant(5) << QVariant(qint64(5)) << true;
        QTest::newRow("int and double") << QVariant(5) << QVariant(5.0) << true;
        QTest::newRow("large whole numbers") << QVariant(qint64(9007199254740993)) << QVariant(qint64(9007199254740992))
                                            << false;
        QTest::newRow("number and its text") << QVariant(5) << QVariant(QStringLiteral("5")) << false;
        QTest::newRow("texts") << QVariant(QStringLiteral("علي")) << QVariant(QStringLiteral("علي")) << true;
        QTest::newRow("texts differing") << QVariant(QStringLiteral("علي")) << QVariant(QStringLiteral("علي ")) << false;
    }
    void sameValue() {
        QFETCH(QVariant, a);
        QFETCH(QVariant, b);
        QFETCH(bool, same);
        QCOMPARE(edited::sameValue(a, b), same);
        QCOMPARE(edited::sameValue(b, a), same);
    }

    void changedOnlyKeepsTheColumnsThatDiffer() {
        const QVariantMap loaded{{"name", "الف"}, {"tel", "111"}, {"darsad", kNull}};
        QCOMPARE(edited::changedOnly({{"name", "الف"}, {"tel", "222"}, {"darsad", kNull}}, loaded),
                 (QVariantMap{{"tel", "222"}}));
        QCOMPARE(edited::changedOnly({{"darsad", 0}}, loaded), (QVariantMap{{"darsad", 0}}));
        // Without what was loaded every column counts as changed.
        QCOMPARE(edited::changedOnly({{"name", "الف"}}, {}), (QVariantMap{{"name", "الف"}}));
    }

    // The doctor loaded with name and phone; another workstation changes the name and
    // ends the doctor's work; this edit changes the phone (or nothing).
    void anEditLeavesWhatOthersChanged_data() {
        QTest::addColumn<QString>("tel");
        QTest::addColumn<QVariantMap>("written");
        QTest::newRow("phone changed") << "222" << QVariantMap{{"tel", "222"}, {"enddate", "03/01/01"}};
        QTest::newRow("nothing changed") << "111" << QVariantMap{};
    }
    void anEditLeavesWhatOthersChanged() {
        QFETCH(QString, tel);
        QFETCH(QVariantMap, written);
        const QVariantMap loaded{{"name", "دكتر احمدي"}, {"tel", "111"}, {"darsad", kNull}};
        {
            QSqlDatabase other = t->connect(QStringLiteral("other"));
            db::exec(other, QStringLiteral("UPDATE doctors SET name = 'دكتر صالحي', darsad = 30, enddate = 'x' WHERE code = 7"));
        }
        const QVariantMap now{{"name", "دكتر احمدي"}, {"tel", tel}, {"darsad", kNull}};
        const QVariantMap done = db::inTransaction(d, [&] {
            return edited::updateChanged(d, "doctors", "code", 7, now, loaded, {{"enddate", "03/01/01"}});
        });
        QCOMPARE(done, written);
        const QVariantMap stored = doctor();
        QCOMPARE(stored.value("name").toString(), QStringLiteral("دكتر صالحي"));
        QCOMPARE(stored.value("darsad").toInt(), 30);
        QCOMPARE(stored.value("tel").toString(), tel);
        QCOMPARE(stored.value("enddate").toString(), written.isEmpty() ? QStringLiteral("x") : QStringLiteral("03/01/01"));
    }

    // A NULL the edit loaded and did not change stays NULL.
    void anUntouchedNullStaysNull() {
        db::inTransaction(d, [&] {
            edited::updateChanged(d, "doctors", "code", 7, {{"tel", "222"}, {"darsad", kNull}, {"est", kNull}},
                                  {{"tel", "111"}, {"darsad", kNull}, {"est", kNull}});
        });
        const QVariantMap stored = doctor();
        QCOMPARE(stored.value("tel").toString(), QStringLiteral("222"));
        QVERIFY(stored.value("darsad").isNull());
        QVERIFY(stored.value("est").isNull());
    }

    void aRowGoneIsRefusedChangedOrNot_data() {
        QTest::addColumn<QString>("tel");
        QTest::newRow("changed") << "222";
        QTest::newRow("unchanged") << "111";
    }
    void aRowGoneIsRefusedChangedOrNot() {
        QFETCH(QString, tel);
        db::exec(d, QStringLiteral("DELETE FROM doctors WHERE code = 7"));
        const auto save = [&] {
            db::inTransaction(d, [&] { edited::updateChanged(d, "doctors", "code", 7, {{"tel", tel}}, {{"tel", "111"}}); });
        };
        QVERIFY_THROWS_EXCEPTION(db::RowGone, save());
        QCOMPARE(db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM doctors")).toInt(), 0);
    }
};

CLINIC_TEST_MAIN(TestEditedValues)
#include "tst_editedvalues.moc"

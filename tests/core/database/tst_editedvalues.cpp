// What an edit writes: only the columns whose values differ from those it loaded,
// so that a column another workstation changed meanwhile keeps that change; who
// saved and when go along only with a change; a row gone is refused whether or not
// anything changed; a column the save writes that another workstation changed since
// the edit read the row, or a new row under the key, refuses the save whole. The row
// an edit opens is read as it opens, and the list it was picked from shows it so.
// On both databases.
#include "clinictest.h"
#include "core/database/dataset.h"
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

    // A box that showed the beginning of a stored text only (a text wider than the box,
    // from an older database) writes it when the user changed it, never cut by an edit
    // of another box. What the box showed, the row as stored, the box now: written.
    void aTextShownCutIsWrittenOnlyWhenChanged_data() {
        QTest::addColumn<QVariant>("shown");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("now");
        QTest::addColumn<QVariantMap>("written");
        const QString wide = QStringLiteral("A,B,1,2,3,4,5,6,7,8");
        QTest::newRow("shown cut, unchanged") << QVariant(wide.left(15)) << QVariant(wide) << QVariant(wide.left(15))
                                              << QVariantMap{};
        QTest::newRow("shown cut, changed") << QVariant(wide.left(15)) << QVariant(wide) << QVariant(QStringLiteral("A,B"))
                                            << QVariantMap{{"tel", "A,B"}};
        QTest::newRow("shown whole, changed to its beginning")
            << QVariant(wide) << QVariant(wide) << QVariant(wide.left(15)) << QVariantMap{{"tel", wide.left(15)}};
        QTest::newRow("a default shown for another text is written")
            << QVariant(QStringLiteral("9")) << QVariant(wide) << QVariant(QStringLiteral("9")) << QVariantMap{{"tel", "9"}};
        QTest::newRow("a number of fewer digits is no cut")
            << QVariant(qint64(45)) << QVariant(qint64(450)) << QVariant(qint64(45)) << QVariantMap{{"tel", qint64(45)}};
    }
    void aTextShownCutIsWrittenOnlyWhenChanged() {
        QFETCH(QVariant, shown);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, now);
        QFETCH(QVariantMap, written);
        const QVariantMap loaded = edited::asLoaded({{"tel", shown}}, {{"tel", stored}});
        QCOMPARE(edited::changedOnly({{"tel", now}}, loaded), written);
    }

    // A NULL the edit loaded and did not change stays NULL.
    void anUntouchedNullStaysNull() {
        db::inTransaction(d, [&] {
            edited::updateChanged(d, "doctors", "code", 7, {{"tel", "222"}, {"darsad", kNull}, {"est", kNull}},
                                  QVariantMap{{"tel", "111"}, {"darsad", kNull}, {"est", kNull}});
        });
        const QVariantMap stored = doctor();
        QCOMPARE(stored.value("tel").toString(), QStringLiteral("222"));
        QVERIFY(stored.value("darsad").isNull());
        QVERIFY(stored.value("est").isNull());
    }

    // The doctor read as the edit opens (phone 111); another workstation acts; the save
    // changes the phone (or nothing) with who saved along.
    void aSaveWritesOnlyOverWhatItRead_data() {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("tel");      // what the save writes
        QTest::addColumn<QString>("refused");  // "", "gone" or "changed"
        QTest::newRow("nothing") << "" << "222" << "";
        QTest::newRow("another column") << "UPDATE doctors SET name = 'دكتر ب' WHERE code = 7" << "222" << "";
        QTest::newRow("the column written") << "UPDATE doctors SET tel = '333' WHERE code = 7" << "222" << "changed";
        QTest::newRow("the column, nothing written") << "UPDATE doctors SET tel = '333' WHERE code = 7" << "111" << "";
        QTest::newRow("deleted") << "DELETE FROM doctors WHERE code = 7" << "222" << "gone";
        QTest::newRow("deleted, nothing written") << "DELETE FROM doctors WHERE code = 7" << "111" << "gone";
        QTest::newRow("another doctor under the code")
            << "DELETE FROM doctors WHERE code = 7; INSERT INTO doctors (code, name, tel) VALUES (7, 'دكتر پ', '444')" << "222"
            << "changed";
    }
    void aSaveWritesOnlyOverWhatItRead() {
        QFETCH(QString, meanwhile);
        QFETCH(QString, tel);
        QFETCH(QString, refused);
        const edited::Stored read = edited::open(d, "doctors", "code", 7);
        {
            QSqlDatabase other = t->connect(QStringLiteral("other"));
            for (const QString &sql : meanwhile.split(QStringLiteral("; "), Qt::SkipEmptyParts)) db::exec(other, sql);
            other.close();
        }
        const QVariantMap before = doctor();
        const auto save = [&] {
            db::inTransaction(d, [&] {
                edited::updateChanged(d, "doctors", "code", 7, {{"tel", tel}, {"name", "دكتر احمدي"}},
                                      edited::Opened(QVariantMap{{"tel", "111"}, {"name", "دكتر احمدي"}}, read.row("doctors")),
                                      {{"enddate", "03/01/01"}});
            });
        };
        if (refused == QLatin1String("gone")) QVERIFY_THROWS_EXCEPTION(db::RowGone, save());
        else if (refused == QLatin1String("changed")) QVERIFY_THROWS_EXCEPTION(db::RowChanged, save());
        else save();
        const QVariantMap after = doctor();
        if (!refused.isEmpty()) {
            QCOMPARE(after, before);
            return;
        }
        QVariantMap expected = before;
        if (tel != QLatin1String("111")) {
            expected.insert("tel", tel);
            expected.insert("enddate", "03/01/01");
        }
        QCOMPARE(after, expected);
    }

    // A table whose rows carry an identity beside their code: an edit of a row that
    // another workstation deleted and added again under its code writes nothing.
    void aNewRowUnderTheKeyIsNotWritten() {
        db::exec(d, QStringLiteral("INSERT INTO Takhfifm (code, name, active) VALUES (5, 'الف', 1)"));
        const edited::Stored read = edited::open(d, "Takhfifm", "code", 5);
        {
            QSqlDatabase other = t->connect(QStringLiteral("other"));
            db::exec(other, QStringLiteral("DELETE FROM Takhfifm WHERE code = 5"));
            db::exec(other, QStringLiteral("INSERT INTO Takhfifm (code, name, active) VALUES (5, 'الف', 1)"));
            other.close();
        }
        QVERIFY_THROWS_EXCEPTION(db::RowGone, db::inTransaction(d, [&] {
                                     edited::updateChanged(d, "Takhfifm", "code", 5, {{"name", "ب"}},
                                                           edited::Opened(QVariantMap{{"name", "الف"}}, read.row("Takhfifm")));
                                 }));
        QCOMPARE(db::scalar(d, QStringLiteral("SELECT name FROM Takhfifm WHERE code = 5")).toString(), QStringLiteral("الف"));
    }

    // The row an edit opens is read as it opens: the list's row shows it as stored, and
    // a row deleted since the list was read does not open.
    void anEditOpensOnTheRowAsStored() {
        db::exec(d, QStringLiteral("INSERT INTO doctors (code, name, tel, active) VALUES (8, 'دكتر ب', '555', 1)"));
        DataSet list;
        list.setDatabase(d);
        list.open(QStringLiteral("SELECT code, name, tel, 'x' AS shown FROM doctors ORDER BY code"));
        {
            QSqlDatabase other = t->connect(QStringLiteral("other"));
            db::exec(other, QStringLiteral("UPDATE doctors SET tel = '999', name = NULL WHERE code = 7"));
            db::exec(other, QStringLiteral("DELETE FROM doctors WHERE code = 8"));
            other.close();
        }
        list.first();
        const edited::Stored read = edited::open(d, list, "doctors", "code");
        QCOMPARE(read.row("doctors").value("tel").toString(), QStringLiteral("999"));
        QCOMPARE(list.field("tel").toString(), QStringLiteral("999"));
        QVERIFY(list.field("name").isNull());
        QCOMPARE(list.data(list.index(0, 2)).toString(), QStringLiteral("999"));
        QCOMPARE(list.field("shown").toString(), QStringLiteral("x"));
        list.next();
        try {
            edited::open(d, list, "doctors", "code");
            QFAIL("a row deleted opened");
        } catch (const db::RowGone &e) {
            QCOMPARE(QString::fromUtf8(e.what()), db::kRowDeletedText);
            QCOMPARE(e.table, QStringLiteral("doctors"));
        }
        QCOMPARE(list.field("tel").toString(), QStringLiteral("555"));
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
            db::inTransaction(d, [&] { edited::updateChanged(d, "doctors", "code", 7, {{"tel", tel}}, QVariantMap{{"tel", "111"}}); });
        };
        QVERIFY_THROWS_EXCEPTION(db::RowGone, save());
        QCOMPARE(db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM doctors")).toInt(), 0);
    }
};

CLINIC_TEST_MAIN(TestEditedValues)
#include "tst_editedvalues.moc"

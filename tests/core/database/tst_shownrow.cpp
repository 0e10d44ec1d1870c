// A delete acts on the row as its list showed it: the values a list read for the row
// picked are checked again inside the delete's transaction: a row gone, or replaced by a
// new row under its key where the table tells rows apart by an identity, is db::RowGone;
// a row changed (or replaced where nothing but its values tells) is db::RowChanged;
// either way nothing is deleted. Columns
// of the list that are not the table's (computed, joined under other names) are not
// compared. On both databases.
#include "clinictest.h"
#include "core/database/dataset.h"
#include "core/database/shownrow.h"
#include "testmain.h"

class TestShownRow : public ClinicTest {
    Q_OBJECT

    qint64 count(const QString &where) {
        return db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM doctors WHERE ") + where).toLongLong();
    }

private slots:
    void init() {
        openClinic([](const QSqlDatabase &d) {
            db::exec(d, QStringLiteral("INSERT INTO doctors (code, name, tel, darsad, active) VALUES "
                                       "(1, 'دكتر الف', '111', 30, 1), (2, 'دكتر ب', NULL, 40.5, 1)"));
        });
    }
    void cleanup() { closeClinic(); }

    void deleteActsOnTheRowAsShown_data() {
        QTest::addColumn<QString>("meanwhile");  // what another workstation does after the list was read
        QTest::addColumn<QString>("refused");  // "" (deleted), "gone" or "changed"
        QTest::newRow("nothing") << "" << "";
        QTest::newRow("replaced by a new row under its code")
            << "DELETE FROM doctors WHERE code = 2; INSERT INTO doctors (code, name, darsad, active) VALUES (2, 'دكتر پ', 40.5, 1)"
            << "changed";
        QTest::newRow("deleted") << "DELETE FROM doctors WHERE code = 2" << "gone";
        QTest::newRow("a NULL filled") << "UPDATE doctors SET tel = '222' WHERE code = 2" << "changed";
        QTest::newRow("a number changed") << "UPDATE doctors SET darsad = 41 WHERE code = 2" << "changed";
        QTest::newRow("a column the list did not read") << "UPDATE doctors SET address = 'تهران' WHERE code = 2" << "";
    }
    void deleteActsOnTheRowAsShown() {
        QFETCH(QString, meanwhile);
        QFETCH(QString, refused);
        const bool deleted = refused.isEmpty();
        DataSet list;
        list.setDatabase(d);
        list.open(QStringLiteral("SELECT d.code, d.name, d.tel, d.darsad, d.active, 'فعال' AS active_view, "
                                 "m.name AS madrak_name FROM doctors d LEFT JOIN madrak m ON m.code = d.madrak ORDER BY d.code"));
        list.last();
        const QVariantMap shown = shown::currentRow(list);
        QCOMPARE(shown.value(QStringLiteral("code")).toInt(), 2);
        {
            QSqlDatabase other = t->connect(QStringLiteral("other"));
            for (const QString &sql : meanwhile.split(QStringLiteral("; "), Qt::SkipEmptyParts)) db::exec(other, sql);
            other.close();
        }
        const qint64 before = count(QStringLiteral("code = 2"));
        if (deleted) {
            shown::deleteRow(d, QStringLiteral("doctors"), QStringLiteral("code"), 2, shown);
            QCOMPARE(count(QStringLiteral("code = 2")), 0);
        } else {
            const auto remove = [&] { shown::deleteRow(d, QStringLiteral("doctors"), QStringLiteral("code"), 2, shown); };
            if (refused == QLatin1String("gone")) QVERIFY_THROWS_EXCEPTION(db::RowGone, remove());
            else QVERIFY_THROWS_EXCEPTION(db::RowChanged, remove());
            QCOMPARE(count(QStringLiteral("code = 2")), before);
        }
        QCOMPARE(count(QStringLiteral("code = 1")), 1);
    }

    // A table whose rows carry an identity beside their code: a new row under the code
    // shown is another row, gone for the delete however like the old one it is.
    void aNewRowUnderTheCodeIsAnotherRow() {
        db::exec(d, QStringLiteral("INSERT INTO Takhfifm (code, name, active) VALUES (5, 'الف', 1)"));
        DataSet list;
        list.setDatabase(d);
        list.open(QStringLiteral("SELECT * FROM Takhfifm WHERE code = 5"));
        const QVariantMap shown = shown::currentRow(list);
        {
            QSqlDatabase other = t->connect(QStringLiteral("other"));
            db::exec(other, QStringLiteral("DELETE FROM Takhfifm WHERE code = 5"));
            db::exec(other, QStringLiteral("INSERT INTO Takhfifm (code, name, active) VALUES (5, 'الف', 1)"));
            other.close();
        }
        QVERIFY_THROWS_EXCEPTION(db::RowGone, shown::deleteRow(d, QStringLiteral("Takhfifm"), QStringLiteral("code"), 5, shown));
        QCOMPARE(db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM Takhfifm WHERE code = 5")).toInt(), 1);
    }

    // Inside a caller's transaction the refusal leaves nothing of what the caller wrote.
    void refusalRollsBackTheCallersWrites() {
        db::exec(d, QStringLiteral("UPDATE doctors SET name = 'دكتر ت' WHERE code = 2"));
        const QVariantMap shown{{QStringLiteral("CODE"), 2}, {QStringLiteral("Name"), QStringLiteral("دكتر ب")}};
        QVERIFY_THROWS_EXCEPTION(db::StaleRow, db::inTransaction(d, [&] {
                                     db::exec(d, QStringLiteral("DELETE FROM doctors WHERE code = 1"));
                                     shown::deleteRow(d, QStringLiteral("doctors"), QStringLiteral("code"), 2, shown);
                                 }));
        QCOMPARE(count(QStringLiteral("code IN (1, 2)")), 2);
    }
};

CLINIC_TEST_MAIN(TestShownRow)
#include "tst_shownrow.moc"

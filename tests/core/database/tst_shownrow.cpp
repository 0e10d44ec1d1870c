// A delete acts on the row as its list showed it: the values a list read for the row
// picked are checked again inside the delete's transaction, and a row gone, changed, or
// replaced by a new row under its key is db::RowGone with nothing deleted. Columns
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
        QTest::addColumn<bool>("deleted");
        QTest::newRow("nothing") << "" << true;
        QTest::newRow("replaced by a new row under its code")
            << "DELETE FROM doctors WHERE code = 2; INSERT INTO doctors (code, name, darsad, active) VALUES (2, 'دكتر پ', 40.5, 1)"
            << false;
        QTest::newRow("deleted") << "DELETE FROM doctors WHERE code = 2" << false;
        QTest::newRow("a NULL filled") << "UPDATE doctors SET tel = '222' WHERE code = 2" << false;
        QTest::newRow("a number changed") << "UPDATE doctors SET darsad = 41 WHERE code = 2" << false;
        QTest::newRow("a column the list did not read") << "UPDATE doctors SET address = 'تهران' WHERE code = 2" << true;
    }
    void deleteActsOnTheRowAsShown() {
        QFETCH(QString, meanwhile);
        QFETCH(bool, deleted);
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
            QVERIFY_THROWS_EXCEPTION(db::RowGone, shown::deleteRow(d, QStringLiteral("doctors"), QStringLiteral("code"), 2, shown));
            QCOMPARE(count(QStringLiteral("code = 2")), before);
        }
        QCOMPARE(count(QStringLiteral("code = 1")), 1);
    }

    // Inside a caller's transaction the refusal leaves nothing of what the caller wrote.
    void refusalRollsBackTheCallersWrites() {
        db::exec(d, QStringLiteral("UPDATE doctors SET name = 'دكتر ت' WHERE code = 2"));
        const QVariantMap shown{{QStringLiteral("CODE"), 2}, {QStringLiteral("Name"), QStringLiteral("دكتر ب")}};
        QVERIFY_THROWS_EXCEPTION(db::RowGone, db::inTransaction(d, [&] {
                                     db::exec(d, QStringLiteral("DELETE FROM doctors WHERE code = 1"));
                                     shown::deleteRow(d, QStringLiteral("doctors"), QStringLiteral("code"), 2, shown);
                                 }));
        QCOMPARE(count(QStringLiteral("code IN (1, 2)")), 2);
    }
};

CLINIC_TEST_MAIN(TestShownRow)
#include "tst_shownrow.moc"

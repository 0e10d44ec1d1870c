/*
 * Checks how the one-line config text is split into five dash-separated fields with a completeness
 * flag, and how connection parameters are derived from those fields and a base folder.
 */
#include "core/shell/config.h"
#include "testmain.h"

class TestConfig : public QObject {
    Q_OBJECT
private slots:
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<bool>("complete");
        QTest::newRow("sql login") << "1-srv-sa-x-dent*" << QStringList{"1", "srv", "sa", "x", "dent"} << true;
        // Fields come back untrimmed; connectionParams trims them, as the " 1 " kind in
        // connection_data shows.
        QTest::newRow("blanks kept until trimmed") << " 1 -srv-sa--dent*" << QStringList{" 1 ", "srv", "sa", "", "dent"} << true;
        QTest::newRow("after star ignored") << "0-srv---dent*\r\nnote-x" << QStringList{"0", "srv", "", "", "dent"} << true;
        QTest::newRow("sixth field dropped") << "1-a-b-c-d-e-f*" << QStringList{"1", "a", "b", "c", "d"} << true;
        QTest::newRow("all fields empty") << "----*" << QStringList{"", "", "", "", ""} << true;
        // complete is true only when a star follows the fifth field: no star, or a star before the
        // fifth field, leaves it false, and fields not reached read as empty.
        QTest::newRow("no star reads to the end") << "0-srv---clinic" << QStringList{"0", "srv", "", "", "clinic"} << false;
        QTest::newRow("empty") << "" << QStringList{"", "", "", "", ""} << false;
        QTest::newRow("star before the fifth field") << "0-srv-*--dent" << QStringList{"0", "srv", "", "", ""} << false;
        QTest::newRow("dashes after the star") << "dent*----" << QStringList{"dent", "", "", "", ""} << false;
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(QStringList, fields);
        QFETCH(bool, complete);
        const config::CnfFields cnf = config::parseCnf(text);
        QCOMPARE(cnf.fields, fields);
        QCOMPARE(cnf.complete, complete);
    }

    void connection_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("file");
        // Kind 0 is the embedded database: host, port, user and database stay empty, and the file
        // is the fifth field, trimmed, with .db added in the base folder, or dent.db when that
        // field is empty.
        QTest::newRow("embedded default") << "0----*" << "" << 0 << "" << "" << "/c/dent.db";
        QTest::newRow("embedded named") << "0---- clinic2 *" << "" << 0 << "" << "" << "/c/clinic2.db";
        // Kind 1 takes the user from the third field and splits host:port from the second; any
        // other kind, empty included, leaves the user empty.
        QTest::newRow("login kind 1 uses user") << " 1 -db.local:5433-clin-pw-dent*" << "db.local" << 5433 << "clin" << "dent" << "";
        QTest::newRow("other kind: os user") << "2-db.local-clin--dent*" << "db.local" << 0 << "" << "dent" << "";
        QTest::newRow("empty kind: os user") << "-db.local-clin--dent*" << "db.local" << 0 << "" << "dent" << "";
        // A folder path stays as the host, with the port taken after its colon.
        QTest::newRow("socket folder") << "1-/run/pg:5432-me--dent*" << "/run/pg" << 5432 << "me" << "dent" << "";
    }
    void connection() {
        QFETCH(QString, text);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, user);
        QFETCH(QString, database);
        QFETCH(QString, file);
        const auto p = config::connectionParams(config::parseCnf(text), QStringLiteral("/c"));
        QCOMPARE(p.host, host);
        QCOMPARE(p.port, port);
        QCOMPARE(p.user, user);
        QCOMPARE(p.database, database);
        QCOMPARE(p.sqliteFile, file);
    }
};

CLINIC_TEST_MAIN(TestConfig)
#include "tst_config.moc"

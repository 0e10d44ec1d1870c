// Users and passwords: the check against d_opr, old plain passwords rewritten
// hashed, deletion markers, the first manager.
#include "core/database/db.h"
#include "core/database/schema.h"
#include "core/shell/login.h"
#include "testdb.h"
#include "workstations.h"
#include "testmain.h"

#include <array>

namespace {
// Inserts a live operator row (del 0, opr 1) with bound code, name and password. Each
// space-separated name in rights is a column set to 1, spliced into the SQL text because column
// names cannot be bound.
void addUser(const QSqlDatabase &d, int code, const QString &name, const QVariant &pass, const QString &rights = {}) {
    QString cols = QStringLiteral("code, name, pass, del, opr"), vals = QStringLiteral(":code, :name, :pass, 0, 1");
    // The comma operator appends the column name and its value in one step, keeping both lists the
    // same length.
    for (const QString &r : rights.split(QLatin1Char(' '), Qt::SkipEmptyParts)) cols += ", " + r, vals += ", 1";
    db::exec(d, QStringLiteral("INSERT INTO d_opr (%1) VALUES (%2)").arg(cols, vals),
             {{"code", code}, {"name", name}, {"pass", pass}});
}

// A deletion marker is a row with del set to 1 and no name or password, carrying the code of a
// removed user.
void addMarker(const QSqlDatabase &d, int code) {
    db::exec(d, QStringLiteral("INSERT INTO d_opr (code, del, opr) VALUES (:code, 1, 1)"), {{"code", code}});
}

// Reads only live rows, so a marker with the same code is skipped. With no live row, the null
// result reads as an empty string.
QString storedPass(const QSqlDatabase &d, int code) {
    return db::scalar(d, QStringLiteral("SELECT pass FROM d_opr WHERE code = :c AND COALESCE(del, 0) = 0"), {{"c", code}})
        .toString();
}
}  // namespace

class TestLogin : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;
    // The connection named "login" to the per-test database t, opened afresh in init for each
    // test.
    QSqlDatabase d;

private slots:
    void init() {
        t = std::make_unique<TestDatabase>();
        d = t->connect(QStringLiteral("login"));
        // Creates the tables the tests write to, d_opr and opr among them.
        schema::ensure(d);
    }
    void cleanup() {
        // The connection is closed and its handle released before removeDatabase, since Qt warns
        // when a name is removed while a handle to it is still held. t is reset last, so its
        // database outlives the connection.
        d.close();
        d = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("login"));
        t.reset();
    }

    void check_data() {
        QTest::addColumn<QVariant>("stored");  // the value in d_opr.pass; "#hash:x" = the hash of x
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("hash, right password") << QVariant("#hash:سلام12") << "7" << "سلام12" << true;
        QTest::newRow("hash, wrong password") << QVariant("#hash:سلام12") << "7" << "سلام13" << false;
        QTest::newRow("hash, other code") << QVariant("#hash:abc") << "8" << "abc" << false;
        QTest::newRow("plain, right") << QVariant("abc") << "7" << "abc" << true;
        QTest::newRow("plain, case differs") << QVariant("abc") << "7" << "ABC" << false;
        QTest::newRow("plain, prefix only") << QVariant("abcdefg") << "7" << "abc" << false;
        // A stored plain value made of digits compares as a number, so "0123" matches "123" while
        // "124" does not.
        QTest::newRow("numeric, leading zero typed") << QVariant("123") << "7" << "0123" << true;
        QTest::newRow("numeric, other number") << QVariant("123") << "7" << "124" << false;
        // An empty typed password is refused even against a plain stored value, and a NULL stored
        // password does not match "0".
        QTest::newRow("empty typed password") << QVariant("abc") << "7" << "" << false;
        QTest::newRow("NULL stored password") << QVariant() << "7" << "0" << false;
        // The code is trimmed before use. "7x" is not a number and finds no user.
        QTest::newRow("code with blanks") << QVariant("abc") << " 7 " << "abc" << true;
        QTest::newRow("code not a number") << QVariant("abc") << "7x" << "abc" << false;
        QTest::newRow("long password") << QVariant("#hash:" + QString(50, 'p')) << "7" << QString(50, 'p') << true;
    }
    void check() {
        QFETCH(QVariant, stored);
        QFETCH(QString, code);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QVariant value = stored;
        // A stored value starting with "#hash:" is replaced by the hash of the text after those
        // six characters, so that user is stored hashed. Other rows store the plain value as
        // given.
        if (stored.toString().startsWith("#hash:")) value = login::hashPassword(stored.toString().mid(6));
        // The user is always code 7, so the "other code" row asks for a code that has no row.
        addUser(d, 7, QStringLiteral("مدير"), value);
        const auto op = login::check(d, code, typed);
        QCOMPARE(op.has_value(), accepted);
        if (accepted) {
            QCOMPARE(op->code, 7);
            QCOMPARE(op->name, QStringLiteral("مدير"));
        }
    }

    void plainPasswordIsRewrittenHashed() {
        // Two users with the same plain password show that only the row of the user who logs in is
        // rewritten.
        addUser(d, 3, "a", "1234");
        addUser(d, 4, "b", "1234");
        QVERIFY(login::check(d, "3", "1234"));
        const QString after = storedPass(d, 3);
        QVERIFY2(login::isHashed(after), qPrintable(after));
        QVERIFY(!after.contains("1234"));
        // Only the user who logged in is rewritten.
        QCOMPARE(storedPass(d, 4), QString("1234"));
        // The next login checks against the hash.
        QVERIFY(login::check(d, "3", "1234"));
        // After the rewrite, a longer password is refused and the hash stays exactly as written at
        // the first login.
        QVERIFY(!login::check(d, "3", "12345"));
        QCOMPARE(storedPass(d, 3), after);
    }

    // The rewrite keeps the stored password, whatever form of it was typed.
    void oldPasswordTypedDifferentlyIsKept_data() {
        // The rewrite hashes the value as it stood in the column, not as typed. Trailing blanks
        // are dropped, a leading blank is kept, and a number is taken in its plain form. For
        // example, 1234 stored as a number accepts "1234.0" once and only "1234" afterwards.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("real");  // accepted after the rewrite
        QTest::addColumn<QString>("other");  // the form typed first, refused after it
        QTest::newRow("leading zero") << QVariant("1234") << "01234" << "1234" << "01234";
        QTest::newRow("trailing blank") << QVariant("1234") << "1234 " << "1234" << "1234 ";
        QTest::newRow("stored as a number") << QVariant(1234) << "1234.0" << "1234" << "1234.0";
        QTest::newRow("blank kept in the column") << QVariant("77 ") << "77" << "77" << "77 ";
        QTest::newRow("text, blanks kept in the column") << QVariant("abc  ") << "abc" << "abc" << "abc  ";
        // " abc  " keeps its leading blank, so " abc" is accepted after the rewrite while "abc" is
        // refused.
        QTest::newRow("text, a leading blank is part of it") << QVariant(" abc  ") << " abc" << " abc" << "abc";
    }
    void oldPasswordTypedDifferentlyIsKept() {
        QFETCH(QVariant, stored);
        QFETCH(QString, typed);
        QFETCH(QString, real);
        QFETCH(QString, other);
        addUser(d, 3, "a", stored);
        QVERIFY(login::check(d, "3", typed));
        QVERIFY(login::isHashed(storedPass(d, 3)));
        QVERIFY(login::check(d, "3", real));
        QVERIFY(!login::check(d, "3", other));
    }

    void wrongPasswordLeavesPlainValueAlone() {
        addUser(d, 3, "a", "1234");
        // A refused login leaves the plain value as it was; only an accepted login rewrites it.
        QVERIFY(!login::check(d, "3", "4321"));
        QCOMPARE(storedPass(d, 3), QString("1234"));
    }

    void deletedUserNeverLogsIn() {
        addUser(d, 5, "a", login::hashPassword("x"));
        QVERIFY(login::check(d, "5", "x"));
        // Withdrawing the user: the row goes, a marker with the same code stays.
        db::exec(d, "DELETE FROM d_opr WHERE code = 5");
        addMarker(d, 5);
        QVERIFY(!login::check(d, "5", "x"));
        QVERIFY(!login::check(d, "5", ""));
        QVERIFY(!login::hasLiveUser(d));
        // A marker that somehow carries a password still never matches.
        db::exec(d, "UPDATE d_opr SET pass = 'x' WHERE code = 5");
        QVERIFY(!login::check(d, "5", "x"));
    }

    void rightsAreReadNullAsNotGranted() {
        // M1, M9, rep6 and rep10 are set to 1. M2 set to 0, M3 left NULL and every untouched
        // column must all read as not granted.
        addUser(d, 2, "r", "p", "M1 M9 rep6 rep10");
        db::exec(d, "UPDATE d_opr SET M2 = 0, M3 = NULL WHERE code = 2");
        const auto op = login::check(d, "2", "p");
        QVERIFY(op);
        // M is checked at indices 1 to 15 and rep at 1 to 10, the same numbers as the right
        // columns.
        for (int i = 1; i <= 15; ++i) QCOMPARE(op->rights.M[i], i == 1 || i == 9);
        for (int i = 1; i <= 10; ++i) QCOMPARE(op->rights.rep[i], i == 6 || i == 10);
    }

    void firstManager() {
        QVERIFY(!login::hasLiveUser(d));
        // createFirstManager writes the user to both d_opr and opr, hashed and active, with every
        // right granted.
        login::createFirstManager(d, 1, QStringLiteral("مدير سيستم"), QStringLiteral("رمز1"));
        QVERIFY(login::hasLiveUser(d));
        QVERIFY(login::isHashed(storedPass(d, 1)));
        QVERIFY(login::isHashed(db::scalar(d, "SELECT pass FROM opr WHERE code = 1").toString()));
        QCOMPARE(db::scalar(d, "SELECT name FROM opr WHERE code = 1").toString(), QStringLiteral("مدير سيستم"));
        QCOMPARE(db::scalar(d, "SELECT active FROM opr WHERE code = 1").toInt(), 1);
        const auto op = login::check(d, "1", QStringLiteral("رمز1"));
        QVERIFY(op);
        QCOMPARE(op->name, QStringLiteral("مدير سيستم"));
        for (int i = 1; i <= 15; ++i) QVERIFY(op->rights.M[i]);
        for (int i = 1; i <= 10; ++i) QVERIFY(op->rights.rep[i]);
    }

    void firstManagerIsAllOrNothing() {
        // Dropping d_opr makes its write fail. The call must throw db::Error and leave opr without
        // a row.
        db::exec(d, "DROP TABLE d_opr");
        QVERIFY_THROWS_EXCEPTION(db::Error, login::createFirstManager(d, 1, "m", "p"));
        QCOMPARE(db::scalar(d, "SELECT COUNT(*) FROM opr").toInt(), 0);
    }

    // Two workstations on an empty database both ask for the first manager: one
    // manager is made, the other workstation is told and writes nothing.
    void firstManagerOnTwoWorkstations_data() {
        QTest::addColumn<int>("secondCode");
        QTest::newRow("same code") << 1;
        QTest::newRow("another code") << 2;
    }
    void firstManagerOnTwoWorkstations() {
        QFETCH(int, secondCode);
        // -1 means the call never returned. 1 means it made the manager, and 0 means it reported
        // an existing one and wrote nothing.
        std::array<int, 2> made{-1, -1};
        std::array<QString, 2> failure;
        QVERIFY(onWorkstations(*t, 2, [&](int i, const QSqlDatabase &c) {
            // Exceptions are caught inside the lambda so each workstation's failure is kept as
            // text and reported together below.
            try {
                made[i] = login::createFirstManager(c, i == 0 ? 1 : secondCode, "m", "p") ? 1 : 0;
            } catch (const std::exception &e) {
                failure[i] = QString::fromUtf8(e.what());
            }
        }));
        QVERIFY2(failure[0].isEmpty() && failure[1].isEmpty(), qPrintable(failure[0] + failure[1]));
        // Exactly one call makes the manager even when the codes differ, so the check is for any
        // live user, not for the code asked.
        QCOMPARE(made[0] + made[1], 1);
        QCOMPARE(db::scalar(d, "SELECT COUNT(*) FROM d_opr").toInt(), 1);
        QCOMPARE(db::scalar(d, "SELECT COUNT(*) FROM opr").toInt(), 1);
        // Asked again on a clinic that has its manager: nothing is written.
        QVERIFY(!login::createFirstManager(d, 3, "m", "p"));
        QCOMPARE(db::scalar(d, "SELECT COUNT(*) FROM d_opr").toInt(), 1);
    }
};

CLINIC_TEST_MAIN(TestLogin)
#include "tst_login.moc"

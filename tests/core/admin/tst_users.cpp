// Users (d_opr) and operators (opr): creation, duplicates and deletion markers,
// changes, withdrawals, operators' passwords stored hashed and kept in step with
// their user rows, and the last manager kept.
#include "admindb.h"
#include "core/admin/users.h"
#include "core/database/references.h"
#include "core/shell/login.h"
#include "testmain.h"
#include "workstations.h"

#include <QAtomicInt>

namespace {
admin::OperatorRow op(const QString &name, const QString &family, const QString &password) {
    admin::OperatorRow o;
    o.name = name;
    o.family = family;
    o.password = password;
    return o;
}
login::Rights rightsOf(std::initializer_list<int> m) {
    login::Rights r;
    for (int i : m) r.M[size_t(i)] = true;
    return r;
}
}  // namespace

class TestUsers : public QObject {
    Q_OBJECT
    std::unique_ptr<AdminDb> a;

    // An operator and its user row, as the two editors make them.
    int makeUser(const QString &name, const QString &password, std::initializer_list<int> rights) {
        const int code = admin::insertOperator(a->d, op(name, "فاميلي", password));
        const QString stored = a->value("SELECT pass FROM opr WHERE code = :c", {{"c", code}}).toString();
        const admin::UserRow u{code, name + " فاميلي", stored, rightsOf(rights)};
        [&] { QCOMPARE(admin::createUser(a->d, u, 1), admin::UserResult::Done); }();
        return code;
    }

private slots:
    void init() { a = std::make_unique<AdminDb>("users"); }
    void cleanup() { a.reset(); }

    void operatorPasswordHashedAndLogsIn() {
        const int code = makeUser("مريم", "رمز-طولاني-1234567890", {1, 15});
        QCOMPARE(code, 1);
        const QString stored = a->value("SELECT pass FROM d_opr WHERE code = 1").toString();
        QVERIFY(login::isHashed(stored));
        QVERIFY(!stored.contains("1234567890"));
        const auto who = login::check(a->d, "1", "رمز-طولاني-1234567890");
        QVERIFY(who);
        QCOMPARE(who->name, QString("مريم فاميلي"));
        QVERIFY(who->rights.M[1] && who->rights.M[15] && !who->rights.M[2]);
    }

    void newOperatorFields() {
        admin::OperatorRow o = op("علي", "احمدي", "x");
        o.code_p = "  ";  // blank personnel number: not written
        o.code = 99;       // the code is taken at the save, not trusted from the form
        QCOMPARE(admin::insertOperator(a->d, o), 1);
        QSqlQuery q = db::exec(a->d, "SELECT code_p, madrak, mahal1, mahal2, mahal3, active, loginnamae FROM opr WHERE code = 1");
        QVERIFY(q.next());
        QVERIFY(q.value(0).isNull());
        for (int i = 1; i <= 4; ++i) QCOMPARE(q.value(i).toInt(), 0);
        QCOMPARE(q.value(5).toInt(), 1);
        QCOMPARE(q.value(6).toString(), QString("1"));
        QCOMPARE(admin::nextOperatorCode(a->d), 2);
    }

    // A new user is made only for an operator with a stored password, once: a code
    // no operator has (-1) is refused as an unknown code.
    void createChecks_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("result");
        QTest::newRow("no code") << 0 << -1;
        QTest::newRow("no operator") << 55 << -1;
        QTest::newRow("operator without a password") << 4 << int(admin::UserResult::Incomplete);
        QTest::newRow("live user's code") << 1 << int(admin::UserResult::Duplicate);
        QTest::newRow("withdrawn user's code") << 2 << int(admin::UserResult::Duplicate);
        QTest::newRow("operator not yet a user") << 3 << int(admin::UserResult::Done);
    }
    void createChecks() {
        QFETCH(int, code);
        QFETCH(int, result);
        makeUser("الف", "p1", {15});
        makeUser("ب", "p2", {});
        QCOMPARE(admin::insertOperator(a->d, op("ج", "فاميلي", "p3")), 3);
        QCOMPARE(admin::insertOperator(a->d, op("د", "فاميلي", "p4")), 4);
        a->exec("UPDATE opr SET pass = '' WHERE code = 4");
        QCOMPARE(admin::withdrawUser(a->d, 2, 1), admin::UserResult::Done);
        const qint64 before = a->count("SELECT COUNT(*) FROM d_opr");
        int got = 0;
        try {
            got = int(admin::createUser(a->d, {code, "x", "h", rightsOf({3})}, 1));
        } catch (const references::UnknownCode &e) {
            QCOMPARE(e.table + "." + e.column, QString("d_opr.code"));
            got = -1;
        }
        QCOMPARE(got, result);
        QCOMPARE(a->count("SELECT COUNT(*) FROM d_opr"), before + (result == int(admin::UserResult::Done) ? 1 : 0));
    }

    // A user row takes the name and stored password of its own code's operator,
    // whatever name and password the save is handed (another operator's): at its
    // creation and at every change of its rights.
    void userIsItsOwnOperator_data() {
        QTest::addColumn<bool>("change");
        QTest::newRow("new user") << false;
        QTest::newRow("rights changed") << true;
    }
    void userIsItsOwnOperator() {
        QFETCH(bool, change);
        makeUser("الف", "p1", {15});
        const int b = admin::insertOperator(a->d, op("ب", "دوم", "p2"));
        const admin::UserRow first = *admin::liveUser(a->d, 1);
        if (change) {
            // b's user row as an older save left it: another name and password.
            QCOMPARE(admin::createUser(a->d, {b, "?", "?", rightsOf({1})}, 1), admin::UserResult::Done);
            a->exec("UPDATE d_opr SET name = 'x', pass = 'y' WHERE code = :c", {{"c", b}});
        }
        const admin::UserRow handed{b, first.name, first.pass, rightsOf({2})};
        QCOMPARE(change ? admin::changeUser(a->d, handed, admin::liveUser(a->d, b)) : admin::createUser(a->d, handed, 1),
                 admin::UserResult::Done);
        const admin::UserRow now = *admin::liveUser(a->d, b);
        QCOMPARE(now.name, QString("ب دوم"));
        QCOMPARE(now.pass, a->value("SELECT pass FROM opr WHERE code = :c", {{"c", b}}).toString());
        QVERIFY(now.rights.M[2]);
        QVERIFY(login::check(a->d, QString::number(b), "p2"));
        QVERIFY(!login::check(a->d, QString::number(b), "p1"));
        // The other operator's user row is as it was.
        QCOMPARE(admin::liveUser(a->d, 1)->pass, first.pass);
    }

    void withdrawLeavesMarker() {
        makeUser("الف", "p1", {15});
        makeUser("ب", "p2", {2});
        QCOMPARE(admin::withdrawUser(a->d, 2, 1), admin::UserResult::Done);
        QCOMPARE(a->count("SELECT COUNT(*) FROM d_opr WHERE code = 2"), qint64(1));
        QCOMPARE(a->count("SELECT COUNT(*) FROM d_opr WHERE code = 2 AND del = 1 AND opr = 1 AND pass IS NULL AND name IS NULL"), qint64(1));
        QVERIFY(!login::check(a->d, "2", "p2"));
        // A marker is never changed or withdrawn again.
        QCOMPARE(admin::changeUser(a->d, {2, "ب", "h", rightsOf({1})}), admin::UserResult::NoLiveUser);
        QCOMPARE(admin::withdrawUser(a->d, 2, 1), admin::UserResult::NoLiveUser);
        QCOMPARE(a->count("SELECT COUNT(*) FROM d_opr WHERE code = 2"), qint64(1));
    }

    void changeWritesRights() {
        makeUser("الف", "p1", {15});
        const int b = makeUser("ب", "p2", {1, 2});
        const admin::UserRow before = *admin::liveUser(a->d, b);
        QCOMPARE(admin::changeUser(a->d, {b, before.name, before.pass, rightsOf({3, 12})}), admin::UserResult::Done);
        const admin::UserRow after = *admin::liveUser(a->d, b);
        QVERIFY(!after.rights.M[1] && !after.rights.M[2] && after.rights.M[3] && after.rights.M[12]);
        QCOMPARE(admin::changeUser(a->d, {b, "", before.pass, {}}), admin::UserResult::Incomplete);
    }

    void lastManagerKept() {
        const int m = makeUser("مدير", "p1", {15});
        const int o = makeUser("ديگري", "p2", {1});
        const admin::UserRow mu = *admin::liveUser(a->d, m);
        QCOMPARE(admin::changeUser(a->d, {m, mu.name, mu.pass, rightsOf({1})}), admin::UserResult::ManagerNeeded);
        QCOMPARE(admin::withdrawUser(a->d, m, m), admin::UserResult::ManagerNeeded);
        QCOMPARE(admin::deleteOperator(a->d, m, m, {}), admin::UserResult::ManagerNeeded);
        QVERIFY(admin::liveUser(a->d, m)->rights.M[15]);
        // With a second manager the first may go.
        const admin::UserRow ou = *admin::liveUser(a->d, o);
        QCOMPARE(admin::changeUser(a->d, {o, ou.name, ou.pass, rightsOf({15})}), admin::UserResult::Done);
        QCOMPARE(admin::withdrawUser(a->d, m, o), admin::UserResult::Done);
    }

    void editOperatorKeepsUserInStep() {
        makeUser("مدير", "p1", {15});
        const int code = makeUser("سارا", "old", {1});
        admin::withdrawUser(a->d, code, 1);
        db::exec(a->d, "INSERT INTO d_opr (code, name, pass, del, M1) VALUES (:c, 'x', 'y', 0, 1)", {{"c", code}});
        admin::OperatorRow o = op("سارا", "كريمي", "new-pass");
        o.code = code;
        QCOMPARE(admin::updateOperator(a->d, o, 1), admin::UserResult::Done);
        QCOMPARE(a->value("SELECT name FROM d_opr WHERE code = :c AND del = 0", {{"c", code}}).toString(), QString("سارا كريمي"));
        QVERIFY(login::check(a->d, QString::number(code), "new-pass"));
        QVERIFY(login::matches(a->value("SELECT pass FROM opr WHERE code = :c", {{"c", code}}).toString(), "new-pass"));
        // The marker stays as it was.
        QCOMPARE(a->count("SELECT COUNT(*) FROM d_opr WHERE code = :c AND del = 1 AND name IS NULL", {{"c", code}}), qint64(1));
    }

    void deleteOperatorRemovesUserRows() {
        makeUser("مدير", "p1", {15});
        const int code = makeUser("سارا", "p", {1});
        admin::withdrawUser(a->d, code, 1);
        QVERIFY(!admin::isUser(a->d, code));
        QCOMPARE(admin::deleteOperator(a->d, code, 1, {}), admin::UserResult::Done);
        QCOMPARE(a->count("SELECT COUNT(*) FROM d_opr WHERE code = :c", {{"c", code}}), qint64(0));
        QCOMPARE(a->count("SELECT COUNT(*) FROM opr WHERE code = :c", {{"c", code}}), qint64(0));
        QCOMPARE(a->count("SELECT COUNT(*) FROM opr"), qint64(1));
    }

    // A holder of the operators right who is no manager cannot change a manager's
    // password nor delete a manager's operator; a manager can.
    void onlyAManagerChangesAManager() {
        const int m = makeUser("مدير", "p1", {14, 15});
        const int clerk = makeUser("منشي", "p2", {14});
        admin::OperatorRow o = op("مدير", "فاميلي", "taken-over");
        o.code = m;
        QCOMPARE(admin::updateOperator(a->d, o, clerk), admin::UserResult::ManagerOnly);
        QVERIFY(login::check(a->d, QString::number(m), "p1"));
        QVERIFY(!login::check(a->d, QString::number(m), "taken-over"));
        QCOMPARE(admin::deleteOperator(a->d, m, clerk, {}), admin::UserResult::ManagerOnly);
        QVERIFY(admin::isUser(a->d, m));
        // The clerk still edits an operator who is no manager; the manager edits himself.
        admin::OperatorRow self = op("منشي", "فاميلي", "p3");
        self.code = clerk;
        QCOMPARE(admin::updateOperator(a->d, self, clerk), admin::UserResult::Done);
        QCOMPARE(admin::updateOperator(a->d, o, m), admin::UserResult::Done);
        QVERIFY(login::check(a->d, QString::number(m), "taken-over"));
    }

    // Two workstations each take the manager right from a different one of the two
    // managers at the same moment, by change, withdrawal or deletion: one wins, and
    // a manager always remains.
    void racingManagersLeaveOne_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("change") << 0;
        QTest::newRow("withdraw") << 1;
        QTest::newRow("delete") << 2;
    }
    void racingManagersLeaveOne() {
        QFETCH(int, how);
        for (int round = 0; round < 5; ++round) {
            a->exec("DELETE FROM d_opr");
            a->exec("DELETE FROM opr");
            const int managers[2] = {makeUser("الف", "p1", {15}), makeUser("ب", "p2", {15})};
            const admin::UserRow rows[2] = {*admin::liveUser(a->d, managers[0]), *admin::liveUser(a->d, managers[1])};
            QAtomicInt done = 0;
            QVERIFY(onWorkstations(*a->t, 2, [&](int i, const QSqlDatabase &c) {
                const int code = managers[i], by = managers[1 - i];
                admin::UserResult r = admin::UserResult::Incomplete;
                if (how == 0) r = admin::changeUser(c, {code, rows[i].name, rows[i].pass, rightsOf({1})});
                else if (how == 1) r = admin::withdrawUser(c, code, by);
                else r = admin::deleteOperator(c, code, by, {});
                if (r == admin::UserResult::Done) done.fetchAndAddOrdered(1);
            }));
            QCOMPARE(done.loadAcquire(), 1);
            QCOMPARE(a->count("SELECT COUNT(*) FROM d_opr WHERE COALESCE(del, 0) = 0 AND M15 = 1"), qint64(1));
        }
    }
};

CLINIC_TEST_MAIN(TestUsers)
#include "tst_users.moc"

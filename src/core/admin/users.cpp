#include "core/admin/users.h"
#include "core/database/shownrow.h"

#include "core/database/db.h"
#include "core/database/editedvalues.h"
#include "core/database/references.h"
#include <QSqlQuery>
#include <QSqlRecord>

namespace admin {

const QString kIncomplete = QStringLiteral("اطلاعات ورودي شما ناقص مي باشد");
const QString kDuplicateCode = QStringLiteral("كدوارد شده تكراري مي باشد");
const QString kInactiveOperator = QStringLiteral("اين اپراتور فعال نمي باشد؛ تنها اپراتورهاي فعال كاربر مي شوند");
const QString kManagerNeeded = QStringLiteral("حداقل يك كاربر با دسترسي مدير لازم است");
const QString kManagerOnly = QStringLiteral("رمز و دسترسي كاربر مدير را فقط كاربر با دسترسي مدير مي تواند تغيير دهد");

namespace {
constexpr int kManagerRight = 15;

bool flag(const QVariant &v) { return !v.isNull() && v.toLongLong() != 0; }

QVariantMap rightValues(const login::Rights &r) {
    QVariantMap v;
    for (int i = 1; i <= 15; ++i) v.insert(QStringLiteral("M%1").arg(i), r.M[size_t(i)] ? 1 : 0);
    for (int i = 1; i <= 10; ++i) v.insert(QStringLiteral("rep%1").arg(i), r.rep[size_t(i)] ? 1 : 0);
    return v;
}

// Live users other than code that hold the manager right.
int otherManagers(const QSqlDatabase &d, int code) {
    return db::scalar(d,
                      QStringLiteral("SELECT COUNT(*) FROM d_opr WHERE COALESCE(del, 0) = 0 AND M15 = 1 AND code <> :code"),
                      {{"code", code}})
        .toInt();
}

bool isManager(const QSqlDatabase &d, int code) {
    return db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM d_opr WHERE COALESCE(del, 0) = 0 AND M15 = 1 AND code = :code"),
                      {{"code", code}})
               .toInt() > 0;
}

// Runs f in one transaction that no other writer of users can interleave, so that
// what f checks (who holds the manager right) still holds when it writes.
template <class F>
UserResult lockedUsers(const QSqlDatabase &d, F &&f) {
    return db::inTransaction(d, [&] {
        // SQLite: BEGIN IMMEDIATE already keeps every other writer out until the commit.
        if (db::dialectOf(d) == db::Dialect::Postgres) db::exec(d, QStringLiteral("LOCK TABLE d_opr IN SHARE ROW EXCLUSIVE MODE"));
        return f();
    });
}

// A manager's password and rights are changed only by a manager.
bool mayChange(const QSqlDatabase &d, int code, int byUser) { return !isManager(d, code) || isManager(d, byUser); }
}  // namespace

const QStringList &rightColumns() {
    static const QStringList list = [] {
        QStringList l;
        for (int i = 1; i <= 15; ++i) l << QStringLiteral("M%1").arg(i);
        for (int i = 1; i <= 10; ++i) l << QStringLiteral("rep%1").arg(i);
        return l;
    }();
    return list;
}

std::optional<UserRow> liveUser(const QSqlDatabase &d, int code) { return userOf(storedUser(d, code)); }

std::optional<UserRow> userOf(const edited::Stored &read) {
    const QVariantMap row = read.row(QStringLiteral("d_opr"));
    if (row.isEmpty()) return std::nullopt;
    UserRow u;
    u.code = row.value(QStringLiteral("code")).toInt();
    u.name = row.value(QStringLiteral("name")).toString();
    u.pass = row.value(QStringLiteral("pass")).toString();
    for (int i = 1; i <= 15; ++i) u.rights.M[size_t(i)] = flag(row.value(QStringLiteral("m%1").arg(i)));
    for (int i = 1; i <= 10; ++i) u.rights.rep[size_t(i)] = flag(row.value(QStringLiteral("rep%1").arg(i)));
    return u;
}

bool codeUsed(const QSqlDatabase &d, int code) {
    return db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM d_opr WHERE code = :code"), {{"code", code}}).toInt() > 0;
}

namespace {
// The live user row of code, every column (none for a code without one); locked for
// the running transaction on PostgreSQL when forUpdate.
QSqlQuery liveUserRow(const QSqlDatabase &d, int code, bool forUpdate = false) {
    QString sql = QStringLiteral("SELECT * FROM d_opr WHERE code = :code AND COALESCE(del, 0) = 0");
    if (forUpdate && db::dialectOf(d) == db::Dialect::Postgres) sql += QStringLiteral(" FOR UPDATE");
    return db::exec(d, sql, {{"code", code}});
}

// What a user row copies from its operator: "name family" and the stored password.
struct OperatorCopy {
    QString name, pass;
    bool active = false;
};

// The operator of the code a user row is saved for, read in the save's transaction;
// a code that names no operator is refused (references::UnknownCode on d_opr.code).
OperatorCopy operatorOf(const QSqlDatabase &d, int code) {
    references::require(d, QStringLiteral("d_opr"), {{QStringLiteral("code"), code}});
    QSqlQuery q = db::exec(d, QStringLiteral("SELECT name, family, pass, active FROM opr WHERE code = :code"), {{"code", code}});
    if (!q.next()) throw references::UnknownCode(QStringLiteral("d_opr"), QStringLiteral("code"));
    return {(q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString()).trimmed(), q.value(2).toString(),
            q.value(3).toInt() == 1};
}
}  // namespace

UserResult createUser(const QSqlDatabase &d, const UserRow &u, int byOperator) {
    return lockedUsers(d, [&] {
        const OperatorCopy op = operatorOf(d, u.code);
        if (!op.active) return UserResult::InactiveOperator;
        if (op.pass.isEmpty()) return UserResult::Incomplete;
        if (codeUsed(d, u.code)) return UserResult::Duplicate;
        QVariantMap v = rightValues(u.rights);
        QString cols = QStringLiteral("code, name, pass, del, opr"), marks = QStringLiteral(":code, :name, :pass, 0, :opr");
        for (const QString &c : rightColumns()) cols += QStringLiteral(", ") + c, marks += QStringLiteral(", :") + c;
        v.insert("code", u.code);
        v.insert("name", op.name);
        v.insert("pass", op.pass);
        v.insert("opr", byOperator);
        db::exec(d, QStringLiteral("INSERT INTO d_opr (%1) VALUES (%2)").arg(cols, marks), v);
        return UserResult::Done;
    });
}

namespace {
// Writes the columns of the live user of code that differ from loaded.
void updateLiveUser(const QSqlDatabase &d, int code, const QVariantMap &now, const edited::Opened &loaded) {
    const QVariantMap changed = edited::changedOnly(now, loaded);
    // The user as the edit read it: a right another workstation changed meanwhile is
    // not written over, and a user withdrawn meanwhile not given back.
    {
        QSqlQuery live = liveUserRow(d, code, true);
        if (!live.next()) {
            // An operator that is no user has no user row to write.
            if (loaded.read.isEmpty()) return;
            throw db::RowGone(QStringLiteral("d_opr"));
        }
        edited::requireAsRead(live, QStringLiteral("d_opr"), QStringLiteral("code"), changed.keys(), loaded.read);
    }
    if (changed.isEmpty()) return;
    QStringList sets;
    QVariantMap v{{"code", code}};
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
        sets << db::checkedIdentifier(it.key()) + QStringLiteral(" = :") + it.key();
        v.insert(it.key(), it.value());
    }
    db::exec(d, QStringLiteral("UPDATE d_opr SET %1 WHERE code = :code AND COALESCE(del, 0) = 0").arg(sets.join(QStringLiteral(", "))),
             v);
}
}  // namespace


UserResult changeUser(const QSqlDatabase &d, const UserRow &u, const edited::Loaded<UserRow> &loaded) {
    if (u.code <= 0 || u.name.isEmpty() || u.pass.isEmpty()) return UserResult::Incomplete;
    const auto columns = [](const login::Rights &rights, const QString &name, const QString &pass) {
        QVariantMap v = rightValues(rights);
        v.insert("name", name);
        v.insert("pass", pass);
        return v;
    };
    // What was loaded for another code says nothing of this one.
    const edited::Opened was =
        loaded && loaded->code == u.code
            ? edited::loadedValues(loaded, [&](const UserRow &x) { return columns(x.rights, x.name, x.pass); },
                                   QStringLiteral("d_opr"))
            : edited::Opened();
    return lockedUsers(d, [&] {
        if (!liveUser(d, u.code)) return UserResult::NoLiveUser;
        const OperatorCopy op = operatorOf(d, u.code);
        if (!u.rights.M[kManagerRight] && otherManagers(d, u.code) == 0) return UserResult::ManagerNeeded;
        // The rights as the form has them; name and password as the operator holds them.
        updateLiveUser(d, u.code, columns(u.rights, op.name, op.pass), was);
        return UserResult::Done;
    });
}

UserResult withdrawUser(const QSqlDatabase &d, int code, int byOperator, const QVariantMap &shown) {
    return lockedUsers(d, [&] {
        if (!shown.isEmpty()) {
            // The user as the list showed it: gone, or another user under its code, is not withdrawn.
            QSqlQuery q = liveUserRow(d, code);
            if (!q.next()) throw db::RowGone(QStringLiteral("d_opr"));
            shown::requireSame(q, shown, QStringLiteral("d_opr"));
        }
        if (!liveUser(d, code)) return UserResult::NoLiveUser;
        if (isManager(d, code) && otherManagers(d, code) == 0) return UserResult::ManagerNeeded;
        db::exec(d, QStringLiteral("DELETE FROM d_opr WHERE code = :code AND COALESCE(del, 0) = 0"), {{"code", code}});
        db::exec(d, QStringLiteral("INSERT INTO d_opr (code, del, opr) VALUES (:code, 1, :opr)"),
                 {{"code", code}, {"opr", byOperator}});
        return UserResult::Done;
    });
}

int nextOperatorCode(const QSqlDatabase &d) {
    const QVariant v = db::scalar(d, QStringLiteral("SELECT MAX(code) FROM opr"));
    return (v.isNull() ? 0 : v.toInt()) + 1;
}

namespace {
QVariantMap operatorValues(const OperatorRow &op, const QString &hash) {
    return {{"code", op.code},           {"name", op.name},       {"family", op.family},
            {"name_father", op.name_father}, {"id_sh", op.id_sh}, {"address", op.address},
            {"tel", op.tel},             {"madrak", op.madrak},   {"mahal1", op.mahal1},
            {"post", op.post},           {"mahal2", op.mahal2},   {"mahal3", op.mahal3},
            {"active", op.active ? 1 : 0}, {"login", QString::number(op.code)},
            {"pass", hash}};
}
}  // namespace

int insertOperator(const QSqlDatabase &d, const OperatorRow &given) {
    OperatorRow op = given;
    const QString hash = login::hashPassword(op.password);
    return db::inTransaction(d, [&] {
        op.code = int(db::nextCode(d, QStringLiteral("opr")));
        QVariantMap v = operatorValues(op, hash);
        QString cols = QStringLiteral("code, name, family, name_father, id_sh, address, tel, madrak, mahal1, post, "
                                      "mahal2, mahal3, active, loginnamae, pass");
        QString marks = QStringLiteral(":code, :name, :family, :name_father, :id_sh, :address, :tel, :madrak, :mahal1, "
                                       ":post, :mahal2, :mahal3, :active, :login, :pass");
        if (!op.code_p.trimmed().isEmpty()) {
            cols += QStringLiteral(", code_p");
            marks += QStringLiteral(", :code_p");
            v.insert("code_p", op.code_p.trimmed());
        }
        db::exec(d, QStringLiteral("INSERT INTO opr (%1) VALUES (%2)").arg(cols, marks), v);
        return op.code;
    });
}

UserResult updateOperator(const QSqlDatabase &d, const OperatorRow &op, int byUser, const edited::Loaded<OperatorRow> &loaded) {
    // The columns an edit writes, the password as typed: it is stored hashed, and a
    // hash differs from every other hash of the same text.
    const auto columns = [](const OperatorRow &x) {
        QVariantMap v = operatorValues(x, x.password);
        v.remove("code");
        v.remove("login");
        v.insert("loginnamae", QString::number(x.code));
        return v;
    };
    const auto userColumns = [](const OperatorRow &x) {
        return QVariantMap{{"name", x.name + QLatin1Char(' ') + x.family}, {"pass", x.password}};
    };
    const bool sameOperator = loaded && loaded->code == op.code;
    const edited::Opened was = sameOperator ? edited::loadedValues(loaded, columns, QStringLiteral("opr"), columns(OperatorRow{}))
                                            : edited::Opened();
    const edited::Opened userWas =
        sameOperator ? edited::loadedValues(loaded, userColumns, QStringLiteral("d_opr")) : edited::Opened();
    QVariantMap changed = edited::changedOnly(columns(op), was);
    QVariantMap userChanged = edited::changedOnly(userColumns(op), userWas);
    if (changed.contains("pass") || userChanged.contains("pass")) {
        const QString hash = login::hashPassword(op.password);
        if (changed.contains("pass")) changed.insert("pass", hash);
        if (userChanged.contains("pass")) userChanged.insert("pass", hash);
    }
    return lockedUsers(d, [&] {
        if (!mayChange(d, op.code, byUser)) return UserResult::ManagerOnly;
        // Only what changed is handed on, compared with the rows as the edit read them.
        edited::updateChanged(d, QStringLiteral("opr"), QStringLiteral("code"), op.code, changed, edited::Opened({}, was.read));
        updateLiveUser(d, op.code, userChanged, edited::Opened({}, userWas.read));
        return UserResult::Done;
    });
}

edited::Stored storedUser(const QSqlDatabase &d, int code) {
    QSqlQuery q = liveUserRow(d, code);
    QVariantMap row;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i) row.insert(q.record().fieldName(i), q.value(i));
    edited::Stored s;
    s.add(QStringLiteral("d_opr"), row);
    return s;
}

edited::Stored storedOperator(const QSqlDatabase &d, int code) {
    edited::Stored s = edited::read(d, QStringLiteral("opr"), QStringLiteral("code"), code);
    return s << storedUser(d, code);
}

bool isUser(const QSqlDatabase &d, int code) { return liveUser(d, code).has_value(); }

UserResult deleteOperator(const QSqlDatabase &d, int code, int byUser, const QVariantMap &shown) {
    return lockedUsers(d, [&] {
        shown::require(d, QStringLiteral("opr"), QStringLiteral("code"), code, shown);
        if (!mayChange(d, code, byUser)) return UserResult::ManagerOnly;
        if (isManager(d, code) && otherManagers(d, code) == 0) return UserResult::ManagerNeeded;
        db::exec(d, QStringLiteral("DELETE FROM d_opr WHERE code = :code"), {{"code", code}});
        db::exec(d, QStringLiteral("DELETE FROM opr WHERE code = :code"), {{"code", code}});
        return UserResult::Done;
    });
}

}  // namespace admin

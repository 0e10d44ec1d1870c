#pragma once
// Operators, their passwords and rights.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace login {

// The rights of a user: M1..M15 and rep1..rep10 (index 0 unused). NULL = not granted.
struct Rights {
    std::array<bool, 16> M{};
    std::array<bool, 11> rep{};
    static Rights all();
};

struct Operator {
    int code = 0;
    QString name;
    Rights rights;
};

// A salted one-way hash (Argon2id) of a password, as stored in d_opr.pass and opr.pass.
QString hashPassword(const QString &password);
// True when stored is such a hash (not an old plain-text value).
bool isHashed(const QString &stored);
// Does typed match stored: a hash when typed hashes to it; an old plain value when
// it equals typed, trailing blanks aside (a numeric one when it equals typed read
// as a number).
bool matches(const QString &stored, const QString &typed);

// The live user of d_opr with this code whose password matches; an old plain
// password that matches is rewritten hashed. Deletion marker rows never match.
// Throws db::Error when the database refuses.
std::optional<Operator> check(const QSqlDatabase &db, const QString &code, const QString &password);

// The users who may log in: live rows of d_opr with a password.
bool hasLiveUser(const QSqlDatabase &db);

// The first manager of a new clinic: an operator row (opr) and a user row (d_opr)
// with every right, in one transaction. False, with nothing written, when the
// clinic has a user by then (another workstation made its first manager).
bool createFirstManager(const QSqlDatabase &db, int code, const QString &name, const QString &password);

}  // namespace login

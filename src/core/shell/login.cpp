/*
 * Checks operator logins against d_opr, keeps passwords as libsodium Argon2 strings, and creates
 * the clinic's first manager. check finds live rows with the typed code, tests each stored
 * password with matches, fills Rights from the M and rep columns of the first match, and replaces
 * an old plain-text password with its hash. initSodium runs before every libsodium call.
 */
#include "core/shell/login.h"

#include "core/database/db.h"

#include <QSqlRecord>
#include <sodium.h>

namespace login {

namespace {
// Indexed by right number, so entry i names column Mi; entry 0 is never read.
const char *const kRightColumns[] = {nullptr, "M1", "M2", "M3", "M4", "M5", "M6", "M7", "M8",
                                     "M9", "M10", "M11", "M12", "M13", "M14", "M15"};

// sodium_init runs once; it returns 0 or 1 on success and -1 on failure, and a failed start makes
// every later call throw again.
void initSodium() {
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw db::Error("the password library could not start");
}

// The original database compared texts without their trailing blanks.
QString withoutTrailingBlanks(QString s) {
    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
    return s;
}

// NULL or 0 is not granted; any other integer is.
bool flag(const QSqlQuery &q, const QString &column) {
    const QVariant v = q.value(column);
    return !v.isNull() && v.toLongLong() != 0;
}
}  // namespace

Rights Rights::all() {
    Rights r;
    r.M.fill(true);
    r.rep.fill(true);
    r.M[0] = r.rep[0] = false;
    return r;
}

QString hashPassword(const QString &password) {
    initSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw db::Error("not enough memory to hash the password");
    return QString::fromLatin1(out);
}

bool isHashed(const QString &stored) { return stored.startsWith(QLatin1String("$argon2")); }

// Empty plain text never matches. Otherwise numbers are compared: stored "1234" and typed "01234"
// both read as 1234, so they match though the texts differ.
bool matches(const QString &stored, const QString &typed) {
    if (isHashed(stored)) {
        initSodium();
        const QByteArray s = stored.toLatin1(), t = typed.toUtf8();
        return crypto_pwhash_str_verify(s.constData(), t.constData(), quint64(t.size())) == 0;
    }
    if (stored.isEmpty()) return false;
    if (withoutTrailingBlanks(stored) == withoutTrailingBlanks(typed)) return true;
    bool a = false, b = false;
    const double sv = stored.trimmed().toDouble(&a), tv = typed.trimmed().toDouble(&b);
    return a && b && sv == tv;
}

// The code must read as an integer and the password be non-empty before any query runs; several
// rows may share the code, and the first whose password matches is used.
std::optional<Operator> check(const QSqlDatabase &d, const QString &code, const QString &password) {
    bool ok = false;
    const qint64 number = code.trimmed().toLongLong(&ok);
    if (!ok || password.isEmpty()) return std::nullopt;
    QSqlQuery q = db::exec(d, QStringLiteral("SELECT * FROM d_opr WHERE code = :code AND COALESCE(del, 0) = 0"),
                           {{QStringLiteral("code"), number}});
    while (q.next()) {
        const QString stored = q.value(QStringLiteral("pass")).toString();
        if (!matches(stored, password)) continue;
        Operator op;
        op.code = q.value(QStringLiteral("code")).toInt();
        op.name = q.value(QStringLiteral("name")).toString();
        for (int i = 1; i <= 15; ++i) op.rights.M[i] = flag(q, QLatin1String(kRightColumns[i]));
        for (int i = 1; i <= 10; ++i) op.rights.rep[i] = flag(q, QStringLiteral("rep%1").arg(i));
        if (!isHashed(stored)) {
            // The stored password itself is kept, not what was typed: a numeric
            // match ("01234" for 1234) must not change the password.
            const QString kept = withoutTrailingBlanks(stored);
            // Trace: stored "1234  " and typed "1234" matched as text, so "1234" is hashed; stored
            // "1234" and typed "01234" matched as numbers, so stored.trimmed(), "1234", is hashed.
            const QString original = kept == withoutTrailingBlanks(password) ? kept : stored.trimmed();
            // The pass = :old condition leaves the row alone when its password changed after it
            // was read.
            db::exec(d, QStringLiteral("UPDATE d_opr SET pass = :hash WHERE code = :code AND pass = :old AND COALESCE(del, 0) = 0"),
                     {{QStringLiteral("hash"), hashPassword(original)}, {QStringLiteral("code"), number},
                      {QStringLiteral("old"), stored}});
        }
        return op;
    }
    return std::nullopt;
}

bool hasLiveUser(const QSqlDatabase &d) {
    return db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM d_opr WHERE COALESCE(del, 0) = 0 AND pass IS NOT NULL")).toInt() > 0;
}

// The slow hash is made before the transaction starts, so the lock below is not held while
// hashing.
bool createFirstManager(const QSqlDatabase &d, int code, const QString &name, const QString &password) {
    const QString hash = hashPassword(password);
    return db::inTransaction(d, [&] {
        // Another workstation may have made the first manager since this one asked:
        // the users are locked against other writers and looked at again.
        if (db::dialectOf(d) == db::Dialect::Postgres) db::exec(d, QStringLiteral("LOCK TABLE d_opr IN SHARE ROW EXCLUSIVE MODE"));
        if (hasLiveUser(d)) return false;
        QVariantMap v{{QStringLiteral("code"), code}, {QStringLiteral("name"), name}, {QStringLiteral("pass"), hash},
                      {QStringLiteral("login"), QString::number(code)}};
        db::exec(d, QStringLiteral("INSERT INTO opr (code, name, family, active, loginnamae, pass) "
                                   "VALUES (:code, :name, '', 1, :login, :pass)"),
                 v);
        QString cols = QStringLiteral("code, name, pass, del, opr"), vals = QStringLiteral(":code, :name, :pass, 0, :code");
        // Every right M1..M15 and rep1..rep10 is set to 1, as Rights::all grants them.
        for (int i = 1; i <= 15; ++i) cols += QStringLiteral(", M%1").arg(i), vals += QStringLiteral(", 1");
        for (int i = 1; i <= 10; ++i) cols += QStringLiteral(", rep%1").arg(i), vals += QStringLiteral(", 1");
        db::exec(d, QStringLiteral("INSERT INTO d_opr (%1) VALUES (%2)").arg(cols, vals), v);
        return true;
    });
}

}  // namespace login

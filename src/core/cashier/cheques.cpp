/*
 * Builds the queries for reviewing cheque payments (d_pardakht rows with a non-zero mab_check) by
 * state and date or for one visit, checks the cheque dialog's texts, and changes a cheque's state.
 * The labels from stateText are baked into the base query's check_view column. setState writes
 * CHECK_PAS through edited::updateChanged inside one transaction.
 */
#include "core/cashier/cheques.h"

#include "core/database/db.h"
#include "core/database/editedvalues.h"
#include "core/shell/dates.h"

namespace cheques {

QString stateText(int state) {
    switch (state) {
    case NotPassed: return QStringLiteral("پاس نشده");
    case Passed: return QStringLiteral("پاس شده");
    case NotDue: return QStringLiteral("نرسيده");
    }
    // Any other value gives an empty text.
    return QString();
}

// Checks run in dialog order and stop at the first empty field, giving its message and the
// objectName of the control to focus; only the date and amount treat blank text as empty, and the
// amount also rejects the literal "0".
std::optional<CheckFailure> checkCheque(const ChequeTexts &t) {
    if (t.serial.isEmpty()) return CheckFailure{QStringLiteral("شماره سريال چک را وارد کنيد"), QStringLiteral("sereial")};
    if (t.dueDate == kEmptyShamsiDate10 || t.dueDate.trimmed().isEmpty())
        return CheckFailure{QStringLiteral("تاريخ  چک را وارد کنيد"), QStringLiteral("date")};
    if (t.accountNo.isEmpty()) return CheckFailure{QStringLiteral("شماره حساب چک را وارد کنيد"), QStringLiteral("sh_hesab")};
    if (t.amount == QLatin1String("0") || t.amount.trimmed().isEmpty())
        return CheckFailure{QStringLiteral("مبلغ چک را وارد کنيد"), QStringLiteral("mab_chek")};
    if (t.bankCode.isEmpty()) return CheckFailure{QStringLiteral("بانک چک را وارد کنيد"), QStringLiteral("c_bank")};
    if (t.branch.isEmpty()) return CheckFailure{QStringLiteral("شعبه بانک چک را وارد کنيد"), QStringLiteral("shobeh")};
    if (t.payee.isEmpty()) return CheckFailure{QStringLiteral("وجه چک چک را وارد کنيد"), QStringLiteral("vajh")};
    if (t.holder.isEmpty()) return CheckFailure{QStringLiteral("صاحب حساب چک را وارد کنيد"), QStringLiteral("hesab")};
    return std::nullopt;
}

namespace {

// The inner joins drop payments whose visit or patient row is missing, while a missing bank leaves
// NAME null.
QString base() {
    return QStringLiteral(
        "SELECT p.*, COALESCE(b.name, '') || ' ' || COALESCE(b.family, '') AS name_b, k.name AS NAME, "
        "CASE p.CHECK_PAS WHEN 0 THEN '%1' WHEN 1 THEN '%2' WHEN 2 THEN '%3' END AS check_view "
        "FROM d_pardakht p INNER JOIN d_register v ON p.rid = v.RID2 INNER JOIN bimar b ON v.PID = b.pid_s "
        "LEFT JOIN bank k ON p.bank = k.code WHERE p.mab_check IS NOT NULL AND p.mab_check <> 0")
        .arg(stateText(NotPassed), stateText(Passed), stateText(NotDue));
}

const QString kOrder = QStringLiteral(" ORDER BY p.row");

}  // namespace

std::optional<Statement> reviewStatement(Filter filter, const QString &date8) {
    const QString date = date8.trimmed();
    // The untrimmed text is compared with the empty-date mask, so a padded mask still counts as
    // dated.
    const bool dated = !date.isEmpty() && date8 != kEmptyShamsiDate8;
    Statement s{base(), {}};
    switch (filter) {
    case Filter::None: return s;
    case Filter::All: break;
    case Filter::Passed: s.sql += QStringLiteral(" AND p.CHECK_PAS = 1"); break;
    case Filter::NotPassed: s.sql += QStringLiteral(" AND p.CHECK_PAS = 0"); break;
    case Filter::Due:
        // Due without a date is refused as nullopt; with a date it is an unpassed cheque due on
        // that day.
        if (!dated) return std::nullopt;
        s.sql += QStringLiteral(" AND p.CHECK_PAS = 0");
        break;
    }
    if (dated) {
        // Both bounds are the same date, so only cheques dated exactly that day match.
        s.sql += QStringLiteral(" AND p.checkdate >= :d1 AND p.checkdate <= :d2");
        s.params = {{QStringLiteral("d1"), date}, {QStringLiteral("d2"), date}};
    }
    s.sql += kOrder;
    return s;
}

Statement visitStatement(qint64 rid2) {
    return {base() + QStringLiteral(" AND p.rid = :rid") + kOrder, {{QStringLiteral("rid"), rid2}}};
}

void setState(const QSqlDatabase &d, qint64 row, State state, const edited::Loaded<State> &shown) {
    const auto columns = [](State s) { return QVariantMap{{QStringLiteral("CHECK_PAS"), int(s)}}; };
    // The new state and the values loaded with the shown row go to edited::updateChanged together.
    db::inTransaction(d, [&] {
        edited::updateChanged(d, QStringLiteral("d_pardakht"), QStringLiteral("row"), row, columns(state),
                              edited::loadedValues(shown, columns, QStringLiteral("d_pardakht")));
    });
}

}  // namespace cheques

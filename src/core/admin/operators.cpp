/*
 * Wraps insertOperator and updateOperator in a transaction that first runs references::require on
 * the opr row's madrak and mahal1-3 codes. A failed check throws before the write runs, and the
 * write then happens inside the same transaction.
 */
#include "core/admin/operators.h"

#include "core/database/db.h"
#include "core/database/editedvalues.h"
#include "core/database/references.h"

namespace admin {

namespace {
QVariantMap codesOf(const OperatorRow &op) {
    return {{QStringLiteral("madrak"), op.madrak},
            {QStringLiteral("mahal1"), op.mahal1},
            {QStringLiteral("mahal2"), op.mahal2},
            {QStringLiteral("mahal3"), op.mahal3}};
}
}  // namespace

int insertKnownOperator(const QSqlDatabase &d, const OperatorRow &op) {
    return db::inTransaction(d, [&] {
        references::require(d, QStringLiteral("opr"), codesOf(op));
        return insertOperator(d, op);
    });
}

UserResult updateKnownOperator(const QSqlDatabase &d, const OperatorRow &op, int byUser,
                               const edited::Loaded<OperatorRow> &loaded) {
    return db::inTransaction(d, [&] {
        // A loaded row with another operator code is ignored, so every code of op is checked. For
        // the same operator, only the codes that differ from the loaded ones are checked.
        const bool sameOperator = loaded && loaded->code == op.code;
        references::require(d, QStringLiteral("opr"),
                            edited::changedOnly(codesOf(op), sameOperator ? edited::loadedValues(loaded, codesOf, QStringLiteral("opr")) : QVariantMap()));
        return updateOperator(d, op, byUser, loaded);
    });
}

}  // namespace admin

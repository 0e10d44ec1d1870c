#pragma once
// The saves of an operator's row as the operator window makes them: the declared
// codes the row writes (degree and workplaces; an edit: those it changes) are checked
// with references::require in the transaction the write then joins, so a code that
// names no row is refused (references::UnknownCode) with nothing written.

#include "core/admin/users.h"

#include <QSqlDatabase>
#include <optional>

namespace admin {

// insertOperator, after the check.
int insertKnownOperator(const QSqlDatabase &db, const OperatorRow &op);
// updateOperator, after the check of the codes that differ from loaded.
UserResult updateKnownOperator(const QSqlDatabase &db, const OperatorRow &op, int byUser,
                               const edited::Loaded<OperatorRow> &loaded = {});

}  // namespace admin

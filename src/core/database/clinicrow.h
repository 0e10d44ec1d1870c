#pragma once
// The clinic row (ts_s): the clinic's name as printouts head it.

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace clinicrow {

// The clinic's name; nullopt when the row or its name is missing (a printout then
// keeps its label's design text).
std::optional<QString> name(const QSqlDatabase &db);

}  // namespace clinicrow

#pragma once
// The structure repair of an existing clinic database: on top of what the schema
// module adds (missing tables, columns, indexes, views and seed rows) it widens the
// columns older databases have too narrow, fills the new columns from old data,
// converts the social-security insurance numbers of the picked insurers into
// their dashed form, gives 8-character validity dates their century and re-creates
// the two views the claim file and the work forms read. The whole repair is one
// transaction; run twice, the second run changes nothing.

#include <QSqlDatabase>
#include <QStringList>
#include <functional>
#include <optional>

namespace repair {

// Asked only while the clinic row holds no list of social-security insurers: the
// insurer codes to use, or none when the user cancelled (the numbers then stay
// as they are and the list stays unset).
using AskTaminCodes = std::function<std::optional<QStringList>()>;

// Progress positions 0..100 as the repair goes.
using Progress = std::function<void(int position)>;

// Returns the columns it widened ("table.column: old type -> new type").
// Throws db::Error with the database's message; nothing of the repair stays then.
QStringList run(const QSqlDatabase &db, const AskTaminCodes &askTaminCodes, const Progress &progress = {});

// The century a two-digit year takes: below 50 is 14yy, 50 and above 13yy.
QString widenedValidityDate(const QString &date8);

// A social-security insurance number of 18 digits in its dashed form
// (10-4-2-2); anything else unchanged.
QString dashedTaminNumber(const QString &number);

}  // namespace repair

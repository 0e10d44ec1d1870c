#pragma once
// The one check of the codes a save writes: every code column declared in the
// schema description (schema::references()) holds either its "none" as stored rows
// hold it (NULL, 0 or an empty text) or the key of an existing row. Every core save
// that writes such a column runs it inside its own transaction, before it writes.
//
//   db::inTransaction(d, [&] {
//       references::require(d, "d_takhfifb", {{"manba", x.source}, {"c_doc", x.doctor}});
//       ... INSERT ...
//   });

#include "core/database/db.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

namespace references {

extern const QString kUnknownCodeText;  // "اين كد موجود نمي باشد."

// A code that names no row: nothing was written. what() is kUnknownCodeText; table
// and column name the code column refused, for the form to put the focus on its box.
struct UnknownCode : db::Error {
    UnknownCode(const QString &table, const QString &column);
    QString table, column;
};

// values: the columns of table the save writes (names without regard to case) with
// their values; columns that name no other table are passed over. Throws UnknownCode
// for the first declared code column, in the order of the declaration, whose value
// names no row.
void require(const QSqlDatabase &db, const QString &table, const QVariantMap &values);

}  // namespace references

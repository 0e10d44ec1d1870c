#pragma once
// Every row of a table as text ("NULL" for a NULL), one line per row, in one order:
// two readings compare equal when nothing was written to the table between them.
//
//   const QStringList before = tableContents(db, "d_tanzimat");
//   ... save ...
//   QVERIFY(tableContents(db, "d_tanzimat") != before);   // written

#include "core/database/db.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

inline QStringList tableContents(const QSqlDatabase &d, const QString &table) {
    QStringList rows;
    QSqlQuery q = db::exec(d, QStringLiteral("SELECT * FROM %1").arg(db::checkedIdentifier(table)));
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i) values << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
        rows << values.join(QLatin1Char('|'));
    }
    rows.sort();
    return rows;
}

/*
 * Sets up the two lookups of a service panel. Each one sizes the code box to its column in the
 * Services table. It then attaches a CodePair that lists code and name from its own table, sorted
 * by name through db::nullsLow. Focus moves on to next, and names are checked over all rows.
 */
#include "core/database/nullorder.h"
#include "forms/masterdata/servicelookups.h"

#include "forms/shell/codepair.h"
#include "forms/shell/columnfit.h"

void helpTypePair(QLineEdit *code, QLineEdit *name, QWidget *next) {
    fitToColumn(code, QStringLiteral("Services"), QStringLiteral("HelpTypeID"));
    new CodePair(code, name,
                 {.table = QStringLiteral("tbl_HelpType"),
                  .listSql = QStringLiteral("select code, Name as name from tbl_HelpType order by ") + db::nullsLow(QStringLiteral("Name")),
                  .next = next, .check = CodePair::NameCheck::AllRows});
}

void orgGroupPair(QLineEdit *code, QLineEdit *name, QWidget *next) {
    fitToColumn(code, QStringLiteral("Services"), QStringLiteral("OrgGroup"));
    new CodePair(code, name,
                 {.table = QStringLiteral("OrgGroup"),
                  .listSql = QStringLiteral("select code, name from OrgGroup order by ") + db::nullsLow(QStringLiteral("name")), .next = next,
                  .check = CodePair::NameCheck::AllRows});
}

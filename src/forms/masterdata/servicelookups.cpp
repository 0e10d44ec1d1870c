#include "core/database/nullorder.h"
#include "forms/masterdata/servicelookups.h"

#include "forms/shell/codepair.h"

void helpTypePair(QLineEdit *code, QLineEdit *name, QWidget *next) {
    new CodePair(code, name,
                 {.table = QStringLiteral("tbl_HelpType"),
                  .listSql = QStringLiteral("select code, Name as name from tbl_HelpType order by ") + db::nullsLow(QStringLiteral("Name")),
                  .next = next, .check = CodePair::NameCheck::AllRows});
}

void orgGroupPair(QLineEdit *code, QLineEdit *name, QWidget *next) {
    new CodePair(code, name,
                 {.table = QStringLiteral("OrgGroup"),
                  .listSql = QStringLiteral("select code, name from OrgGroup order by ") + db::nullsLow(QStringLiteral("name")), .next = next,
                  .check = CodePair::NameCheck::AllRows});
}

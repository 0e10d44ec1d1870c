#include "forms/shell/columnfit.h"

#include "core/database/columnwidth.h"

#include <QLineEdit>

void fitToColumn(QLineEdit *box, const QString &table, const QString &column) { fitToColumn(box, {{table, column}}); }

void fitToColumn(QLineEdit *box, const QList<ColumnName> &columns) {
    int width = box->maxLength();
    QStringList names = box->property(kFilledColumns).toStringList();
    for (const ColumnName &c : columns) {
        const int chars = schema::maxChars(c.first, c.second);
        if (chars > 0 && chars < width) width = chars;
        names << c.first + QLatin1Char('.') + c.second;
    }
    box->setMaxLength(width);
    box->setProperty(kFilledColumns, names);
}

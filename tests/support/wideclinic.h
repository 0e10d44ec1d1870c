#pragma once
// A clinic whose every table holds one wide row, and the program's forms, for the
// tests that walk every form.
#include "core/database/db.h"
#include "core/database/schema_model.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>

// A long Persian text of at most width characters.
inline QString wideText(int width) {
    const QString name = QStringLiteral("عبدالرحمن محمدحسيني نژاد ");
    QString t;
    while (t.size() < width) t += name;
    return t.left(qMin(width, 60));
}

// One row in every table: every number 1050000 (so that every code joins), real
// columns 1050000.0, texts as wide as their column, dates today. Another number
// gives another such row.
inline void fillEveryTable(const QSqlDatabase &d, const QString &today, qint64 number = 1050000) {
    for (const schema::Table &t : schema::tables()) {
        QStringList names, marks;
        QVariantMap values;
        for (const schema::Column &c : t.columns) {
            QVariant v;
            switch (c.kind) {
            case schema::Kind::Identity:
            case schema::Kind::Blob: continue;
            case schema::Kind::BigInt:
            case schema::Kind::Integer: v = number; break;
            case schema::Kind::Bit: v = 1; break;
            case schema::Kind::Float: v = double(number); break;
            case schema::Kind::Text: v = wideText(c.width > 0 ? c.width : 60); break;
            case schema::Kind::LongText: v = wideText(60); break;
            case schema::Kind::DateText:
                if (c.name.endsWith(QLatin1String("_key"), Qt::CaseInsensitive)) continue;  // kept by the database
                v = c.width >= 10 ? today : c.width >= 8 ? today.right(8) : c.width == 5 ? QStringLiteral("10:30")
                                                                                          : QStringLiteral("1");
                break;
            }
            names << c.name;
            marks << QStringLiteral(":v%1").arg(values.size());
            values.insert(QStringLiteral("v%1").arg(values.size()), v);
        }
        try {
            db::exec(d, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(t.name, names.join(','), marks.join(',')), values);
        } catch (const std::exception &e) {
            qWarning("no wide row in %s: %s", qPrintable(t.name), e.what());
        }
    }
}

// The forms of the program: every top-level widget the areas made, by name.
inline QList<QWidget *> programForms() {
    QList<QWidget *> forms;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName().startsWith(QLatin1Char('T'))) forms << w;
    std::sort(forms.begin(), forms.end(), [](QWidget *a, QWidget *b) { return a->objectName() < b->objectName(); });
    return forms;
}


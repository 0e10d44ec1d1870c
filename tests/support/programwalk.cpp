#include "programwalk.h"

#include "core/database/db.h"
#include "core/database/schema_model.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/codepair.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/startup.h"
#include <QLineEdit>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QtDebug>
#include <algorithm>

QString wideText(int width) {
    const QString name = QStringLiteral("عبدالرحمن محمدحسيني نژاد ");
    QString t;
    while (t.size() < width) t += name;
    return t.left(qMin(width, 60));
}

namespace {

// The value of fillEveryTable's row for a column; invalid for a column it leaves
// to the database (identity, pictures, search keys).
// A count of services at its largest (the count box takes two digits in practice).
bool count(const QString &column) {
    return column.compare(QLatin1String("snum"), Qt::CaseInsensitive) == 0 ||
           column.compare(QLatin1String("tedad"), Qt::CaseInsensitive) == 0;
}

// A percent at its largest is 100.
bool percent(const QString &column) {
    return column.contains(QLatin1String("darsad"), Qt::CaseInsensitive) ||
           column.contains(QLatin1String("percent"), Qt::CaseInsensitive) ||
           column.compare(QLatin1String("Deduct"), Qt::CaseInsensitive) == 0;
}

bool insuranceNumber(const QString &column) {
    return column.compare(QLatin1String("InsNoTamin"), Qt::CaseInsensitive) == 0 ||
           column.compare(QLatin1String("INS_NO"), Qt::CaseInsensitive) == 0;
}

// A value at its largest as the forms write it; invalid where the wide value stands.
QVariant writtenValue(const schema::Column &c, const QString &today) {
    switch (c.kind) {
    case schema::Kind::BigInt:
    case schema::Kind::Integer:
        return percent(c.name) ? QVariant(qint64(100)) : count(c.name) ? QVariant(qint64(99)) : QVariant();
    case schema::Kind::Float: return percent(c.name) ? QVariant(100.0) : QVariant();
    case schema::Kind::Text:
        // An insurance number at its longest is the social-security one.
        return insuranceNumber(c.name) ? QVariant(QStringLiteral("9876543210-1234-01-02").left(c.width)) : QVariant();
    case schema::Kind::DateText:
        if (c.name.endsWith(QLatin1String("_key"), Qt::CaseInsensitive)) return {};
        return c.width >= 8 ? QVariant(today.right(8)) : QVariant();
    default: return {};
    }
}

QVariant wideValue(const schema::Column &c, const QString &today, qint64 number, Fill fill = Fill::Wide) {
    if (fill == Fill::AsWritten)
        if (const QVariant v = writtenValue(c, today); v.isValid()) return v;
    switch (c.kind) {
    case schema::Kind::Identity:
    case schema::Kind::Blob: return {};
    case schema::Kind::BigInt:
    case schema::Kind::Integer: return number;
    case schema::Kind::Bit: return 1;
    case schema::Kind::Float: return double(number);
    case schema::Kind::Text: return wideText(c.width > 0 ? c.width : 60);
    case schema::Kind::LongText: return wideText(60);
    case schema::Kind::DateText:
        if (c.name.endsWith(QLatin1String("_key"), Qt::CaseInsensitive)) return {};  // kept by the database
        return c.width >= 10 ? today : c.width >= 8 ? today.right(8) : c.width == 5 ? QStringLiteral("10:30")
                                                                                   : QStringLiteral("1");
    }
    return {};
}

void insertRow(const QSqlDatabase &d, const schema::Table &t, const QVariantMap &row) {
    QStringList names, marks;
    QVariantMap values;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        names << it.key();
        marks << QStringLiteral(":v%1").arg(values.size());
        values.insert(QStringLiteral("v%1").arg(values.size()), it.value());
    }
    try {
        db::exec(d, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(t.name, names.join(','), marks.join(',')), values);
    } catch (const std::exception &e) {
        qWarning("no row in %s: %s", qPrintable(t.name), e.what());
    }
}

QVariantMap wideRow(const schema::Table &t, const QString &today, qint64 number = 1050000, Fill fill = Fill::Wide) {
    QVariantMap row;
    for (const schema::Column &c : t.columns)
        if (const QVariant v = wideValue(c, today, number, fill); v.isValid()) row.insert(c.name, v);
    return row;
}

}  // namespace

void fillEveryTable(const QSqlDatabase &d, const QString &today, qint64 number, Fill fill) {
    for (const schema::Table &t : schema::tables()) insertRow(d, t, wideRow(t, today, number, fill));
}

std::unique_ptr<FormTestDatabase> openWalkClinic() {
    QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    auto base = std::make_unique<FormTestDatabase>();
    fillEveryTable(mastdata().Dent, mastdata().ServerDate(), 1050000, Fill::AsWritten);
    mastdata().OprCode = 1050000;
    MAINFORM().ApplyRights(login::Rights::all());
    createForms();
    return base;
}

void addNullCopies(const QSqlDatabase &d, const QString &today) {
    for (const schema::Table &t : schema::tables()) {
        QStringList unique;
        for (const schema::Index &ix : t.indexes)
            if (ix.unique) unique += ix.columns;
        const QVariantMap wide = wideRow(t, today);
        int copy = 0;
        for (const schema::Column &c : t.columns) {
            if (c.notNull || !wide.contains(c.name)) continue;
            QVariantMap row = wide;
            row.insert(c.name, QVariant());
            ++copy;
            for (const QString &u : unique) {
                const schema::Column *k = t.column(u);
                if (!k || k->name == c.name || !row.contains(k->name)) continue;
                row.insert(k->name, k->kind == schema::Kind::Text || k->kind == schema::Kind::DateText
                                        ? QVariant(QString::number(copy))
                                        : QVariant(qint64(1050000 + copy)));
            }
            insertRow(d, t, row);
        }
    }
}

QList<QWidget *> programForms() {
    QList<QWidget *> forms;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName().startsWith(QLatin1Char('T'))) forms << w;
    std::sort(forms.begin(), forms.end(), [](QWidget *a, QWidget *b) { return a->objectName() < b->objectName(); });
    return forms;
}

void addProgramFormRows() {
    QTest::addColumn<QString>("name");
    for (QWidget *f : programForms()) QTest::newRow(qPrintable(f->objectName())) << f->objectName();
}

QWidget *programForm(const QString &name) {
    for (QWidget *w : programForms())
        if (w->objectName() == name) return w;
    return nullptr;
}

void setDateBoxes(QWidget *form, const QString &today) {
    for (MaskEdit *box : form->findChildren<MaskEdit *>()) {
        if (!box->isEnabled() || box->isReadOnly()) continue;
        if (box->kind() == MaskEdit::ShamsiDate10) box->setText(today);
        else if (box->kind() == MaskEdit::ShamsiDate8) box->setText(today.right(8));
    }
}

bool fillForRun(QWidget *f) {
    if (auto *visit = f->findChild<QLineEdit *>(QStringLiteral("sh_p"));
        visit && f->objectName() == QLatin1String("Tdarman")) {
        if (!showActive(f)) return false;
        focusOn(visit);
        visit->setText(QStringLiteral("1050000"));
        leave(visit);
    }
    for (CodePair *pair : f->findChildren<CodePair *>())
        if (pair->code()->isVisibleTo(f) && pair->code()->isEnabled()) pair->code()->setText(QStringLiteral("1050000"));
    const QString today = mastdata().ServerDate();
    for (MaskEdit *date : f->findChildren<MaskEdit *>())
        if (date->isVisibleTo(f) && !date->isReadOnly() && date->text() == MaskEdit::emptyText(date->kind()) &&
            date->kind() != MaskEdit::Time)
            date->setText(date->kind() == MaskEdit::ShamsiDate10 ? today : today.right(8));
    return true;
}

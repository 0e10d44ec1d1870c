/*
 * Builds a test clinic whose tables all hold rows and drives the program's forms over it.
 * fillEveryTable inserts one row per schema table through wideRow, which asks wideValue, and
 * writtenValue for Fill::AsWritten, for each column's value. addNullCopies and setLongAmounts add
 * to or change those rows. openWalkClinic sets the locale, fills the tables, logs in with every
 * right and then makes the forms, so the forms exist only after the data does. fillForRun,
 * pressEveryKey and runForm then type into and trigger a form through the focus and key helpers of
 * dialogs.h.
 */
#include "programwalk.h"

#include "core/database/db.h"
#include "core/database/schema_model.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/codepair.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/loadedvisit.h"
#include "forms/shell/startup.h"
#include <QLineEdit>
#include "core/database/dataset.h"

#include <QAbstractProxyModel>
#include <QTableView>

#include <QAction>
#include <QApplication>
#include <QSet>
#include <QTest>
#include <QWidget>
#include <QtDebug>
#include <algorithm>

// Repeats the name until the text is at least width long, then cuts it to width but never past 60.
// For example, width 100 gives 60 characters, and width 0 gives an empty text.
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
    // An exact name match, ignoring case.
    return column.compare(QLatin1String("snum"), Qt::CaseInsensitive) == 0 ||
           column.compare(QLatin1String("tedad"), Qt::CaseInsensitive) == 0;
}

// A percent at its largest is 100.
bool percent(const QString &column) {
    // A substring match for the first two names, so any column name containing them counts;
    // "Deduct" must match whole.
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
    // A percent column takes 100 before the count test is tried, so a column that is both gets
    // 100. Texts other than insurance numbers, and every other kind, fall through to wideValue.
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
        // right(8) drops the first two characters of a ten-character day; a column narrower than 8
        // is left to wideValue.
        return c.width >= 8 ? QVariant(today.right(8)) : QVariant();
    default: return {};
    }
}

QVariant wideValue(const schema::Column &c, const QString &today, qint64 number, Fill fill = Fill::Wide) {
    // Only an invalid written value falls back to the wide value below, so AsWritten rows are wide
    // in every other column.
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
        // The value is chosen by column width: 10 or more takes the full day, 8 or 9 the short
        // day, exactly 5 takes "10:30", and any other width takes "1".
        return c.width >= 10 ? today : c.width >= 8 ? today.right(8) : c.width == 5 ? QStringLiteral("10:30")
                                                                                   : QStringLiteral("1");
    }
    return {};
}

// Binds each value as :v0, :v1, … in the map's key order, so names and marks stay aligned.
void insertRow(const QSqlDatabase &d, const schema::Table &t, const QVariantMap &row) {
    QStringList names, marks;
    QVariantMap values;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        names << it.key();
        // The mark uses the map's size before this insert, so the first column gets :v0.
        marks << QStringLiteral(":v%1").arg(values.size());
        values.insert(QStringLiteral("v%1").arg(values.size()), it.value());
    }
    // A failed insert is only warned about, so one rejected table does not stop the rest of the
    // fill.
    try {
        db::exec(d, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(t.name, names.join(','), marks.join(',')), values);
    } catch (const std::exception &e) {
        qWarning("no row in %s: %s", qPrintable(t.name), e.what());
    }
}

// Columns with an invalid value are left out of the INSERT, so the database supplies identities,
// blobs and key dates.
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

// The default locale and direction are set before createForms, so widgets made there pick them up.
// The returned database must outlive the walk.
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
            // Not-null columns and columns the wide row leaves to the database get no copy.
            if (c.notNull || !wide.contains(c.name)) continue;
            QVariantMap row = wide;
            row.insert(c.name, QVariant());
            ++copy;
            for (const QString &u : unique) {
                const schema::Column *k = t.column(u);
                if (!k || k->name == c.name || !row.contains(k->name)) continue;
                // The nth copy gives each other unique column the text "n" or the number 1050000 +
                // n. For example, the third copy uses "3" or 1050003, so copies do not collide
                // with each other.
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

// The forms must already exist (createForms) when the data rows are added.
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
        // Disabled and read-only boxes are skipped; masks other than the two date kinds are left
        // alone.
        if (!box->isEnabled() || box->isReadOnly()) continue;
        if (box->kind() == MaskEdit::ShamsiDate10) box->setText(today);
        else if (box->kind() == MaskEdit::ShamsiDate8) box->setText(today.right(8));
    }
}

void setLongAmounts(const QSqlDatabase &d) {
    // Both ends of every reference are collected, lower-cased, so a code column is protected
    // whichever side it is on.
    QSet<QString> codes;  // table.column, lower case
    for (const schema::Reference &r : schema::references()) {
        codes << (r.table + u'.' + r.column).toLower();
        codes << (r.target + u'.' + r.targetColumn).toLower();
    }
    for (const schema::Table &t : schema::tables()) {
        QStringList sets;
        for (const schema::Column &c : t.columns) {
            if (percent(c.name) || count(c.name)) continue;
            bool indexed = codes.contains((t.name + u'.' + c.name).toLower());
            for (const schema::Index &ix : t.indexes)
                for (const QString &k : ix.columns) indexed = indexed || k.compare(c.name, Qt::CaseInsensitive) == 0;
            // Every real column is set unless it is a percent or count. A 64-bit whole number is
            // set only when it is in no index and no reference; other integer kinds are never
            // changed.
            if (c.kind == schema::Kind::Float || (c.kind == schema::Kind::BigInt && !indexed))
                sets << c.name + QStringLiteral(" = 999999999999");
        }
        // The UPDATE has no WHERE, so every row of the table changes; a failure from db::exec is
        // not caught here.
        if (!sets.isEmpty()) db::exec(d, QStringLiteral("UPDATE %1 SET %2").arg(t.name, sets.join(u',')));
    }
}

void pressEveryKey(QWidget *form, const std::function<void(const QString &step)> &step) {
    const QString today = mastdata().ServerDate();
    // Visit boxes are skipped unless both the box and the form are visible; leave() follows the
    // typing as a user's moving on.
    for (LoadedVisit *visit : form->findChildren<LoadedVisit *>()) {
        if (!visit->box()->isVisibleTo(form) || !form->isVisible()) continue;
        focusOn(visit->box());
        visit->box()->setText(QStringLiteral("1050000"));
        leave(visit->box());
    }
    fillForRun(form);
    step(QStringLiteral("run"));
    for (ActionTable *actions : form->findChildren<ActionTable *>())
        for (QAction *a : form->findChildren<QAction *>()) {
            if (a->objectName().isEmpty() || actions->action(a->objectName()) != a) continue;
            for (QLineEdit *box : form->findChildren<QLineEdit *>()) {
                if (qobject_cast<MaskEdit *>(box) || box->findChild<LoadedVisit *>()) continue;
                if (!box->isVisibleTo(form) || !box->isEnabled() || box->isReadOnly()) continue;
                const QString t = box->text().trimmed();
                // Boxes are refilled before each key because an earlier key may have cleared them;
                // masked boxes and visit boxes are left out.
                if (t.isEmpty() || t == QLatin1String("0")) box->setText(QStringLiteral("1050000"));
            }
            setDateBoxes(form, today);
            actions->trigger(a->objectName());
            // Queued work from the key runs before step reports it.
            QCoreApplication::processEvents();
            step(a->objectName());
        }
}

bool fillForRun(QWidget *f) {
    // Only the Tdarman form's sh_p box loads a visit, and only that form is shown here; every
    // other form returns true.
    if (auto *visit = f->findChild<QLineEdit *>(QStringLiteral("sh_p"));
        visit && f->objectName() == QLatin1String("Tdarman")) {
        if (!showActive(f)) return false;
        focusOn(visit);
        visit->setText(QStringLiteral("1050000"));
        leave(visit);
    }
    // Every visible, enabled code box is overwritten whatever it held.
    for (CodePair *pair : f->findChildren<CodePair *>())
        if (pair->code()->isVisibleTo(f) && pair->code()->isEnabled()) pair->code()->setText(QStringLiteral("1050000"));
    const QString today = mastdata().ServerDate();
    // Only empty masked boxes get a date, and time boxes are skipped. ShamsiDate10 takes the full
    // day; every other kind takes its last eight characters.
    for (MaskEdit *date : f->findChildren<MaskEdit *>())
        if (date->isVisibleTo(f) && !date->isReadOnly() && date->text() == MaskEdit::emptyText(date->kind()) &&
            date->kind() != MaskEdit::Time)
            date->setText(date->kind() == MaskEdit::ShamsiDate10 ? today : today.right(8));
    return true;
}

void runForm(QWidget *f) {
    // QVERIFY returns from runForm when fillForRun fails, leaving the rest undone.
    QVERIFY(fillForRun(f));
    bool pressed = false;
    for (QAction *a : f->findChildren<QAction *>())
        if (a->shortcut() == QKeySequence(Qt::Key_F2) && a->isEnabled()) {
            a->trigger();
            pressed = true;
        }
    if (!pressed)
        for (QAction *a : f->findChildren<QAction *>())
            if (a->text().contains(QStringLiteral("جديد")) && a->isEnabled()) {
                a->trigger();
                break;
            }
    QCoreApplication::processEvents();
    for (QTableView *g : f->findChildren<QTableView *>()) {
        QAbstractItemModel *m = g->model();
        while (auto *proxy = qobject_cast<QAbstractProxyModel *>(m)) m = proxy->sourceModel();
        // Only open data sets are read again; closed ones stay closed.
        if (auto *set = qobject_cast<DataSet *>(m); set && set->isOpen()) set->refresh();
    }
    // Lets the refreshed grids update before the caller inspects the form.
    QCoreApplication::processEvents();
}

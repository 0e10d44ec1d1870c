// Every box of the program that names the columns a save writes (fitToColumn, the
// kFilledColumns property), typed into as a user types and saved: a box of a number
// column takes what its column's kind (numbers::kindOf) calls for — 11, 12, 19 and 20
// digits, a minus, "nan", "1e300" — and a box of a text column one character more
// than its column holds. Each is stored exactly as the box holds it and read back the
// same (a text never longer than its column), or refused with a Persian message and
// nothing stored; a box typed into that takes nothing stores nothing of it. On both
// databases. A box of a number column with no kind, or a box this walk cannot drive
// and does not list with its reason, fails.
#include "core/database/columnwidth.h"
#include "core/database/db.h"
#include "core/database/schema_model.h"
#include "core/shell/mastdata.h"
#include "core/shell/numbers.h"
#include "dialogs.h"
#include "entrydrivers.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/columnfit.h"
#include "forms/shell/inputfilter.h"
#include "forms/shell/startup.h"
#include "forms/treatment/Tdarman.h"
#include "formtest.h"
#include "programwalk.h"
#include "testmain.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolButton>

Q_DECLARE_METATYPE(numbers::Kind)

namespace {

const QSqlDatabase &dent() { return mastdata().Dent; }

// Boxes that name their columns and that this walk does not type into, with the
// reason; each is covered by a test of its own.
const QHash<QString, QString> &notWalked() {
    static const QHash<QString, QString> all = {
        {"Tuser/pass", "a password is stored as its hash; its box takes what the login box takes (tst_tpass, tst_users)"},
        {"Tplace_bakhsh", "the two-column editor takes its table when opened; its name box follows it (tst_boxwidths)"},
    };
    return all;
}

// Boxes of text columns that never show a stored row for the user to edit, with the
// reason.
const QHash<QString, QString> &showNoStoredRow() {
    static const QHash<QString, QString> all = {
        {"Tchek", "a cheque is recorded with its bill, as a new payment; no form edits it"},
        {"Tnew", "a new letter template; the letters form edits its text, not this box"},
        {"Tuser/name", "a user's name is its operator's, written from the operator's row whatever the box shows"},
    };
    return all;
}

// A text as long as table.column holds, as its box takes it: a date or a time as the
// column's width writes it; digits for a box that takes digits only; else Persian words.
QString storedText(const QString &table, const QString &column, QWidget *box) {
    const schema::Column *c = nullptr;
    for (const schema::Table &t : schema::tables())
        if (t.name.compare(table, Qt::CaseInsensitive) == 0) c = t.column(column);
    const int width = c ? c->width : 0;
    const QString today = mastdata().ServerDate();
    if (c && c->kind == schema::Kind::DateText)
        return width >= 10 ? today : width >= 8 ? today.right(8) : width == 5 ? QStringLiteral("10:30") : QString(width, u'1');
    const auto *line = qobject_cast<QLineEdit *>(box);
    if (line && line->validator()) return QString(width, u'7');
    QString t;
    while (t.size() < width) t += QStringLiteral("عبدالرحمن محمدحسيني نژاد ");
    t.truncate(width);
    if (t.endsWith(u' ')) t[t.size() - 1] = u'ن';
    return t;
}

// The column that names a row of table: its identity, else its one-column unique key;
// empty for a table of one row.
QString keyOf(const QString &table) {
    for (const schema::Table &t : schema::tables()) {
        if (t.name.compare(table, Qt::CaseInsensitive) != 0) continue;
        for (const schema::Column &c : t.columns)
            if (c.kind == schema::Kind::Identity) return c.name;
        for (const schema::Index &ix : t.indexes)
            if (ix.unique && ix.columns.size() == 1) return ix.columns.first();
    }
    return {};
}

// The row of table whose column holds the value.
QSqlRecord rowWhere(const QString &table, const std::pair<QString, QVariant> &where) {
    QSqlQuery q = db::exec(dent(), QStringLiteral("SELECT * FROM %1 WHERE %2 = :v").arg(table, where.first), {{"v", where.second}});
    return q.next() ? q.record() : QSqlRecord();
}

// A new row of the form's list (the one whose grid is focused), given a name of its own.
std::function<void(QWidget *)> newNamed(const QString &grid, const QString &nameBox) {
    return [grid, nameBox](QWidget *f) {
        static int made = 0;
        if (!grid.isEmpty()) focusOn(f->findChild<QWidget *>(grid));
        pressNew(f);
        f->findChild<QLineEdit *>(nameBox)->setText(QString("نام %1").arg(++made));
    };
}

// The forms the shared entries do not open, and boxes that need an entry of their own.
const QHash<QString, EntryDriver> &ownDrivers() {
    static const QHash<QString, EntryDriver> all = {
        // A tariff is typed only for a service whose tariff is not fixed.
        {"Tdarman/tarefeh",
         {[](QWidget *w) {
              auto *f = static_cast<Tdarman *>(w);
              entryDriverOf("Tdarman", QString())->open(f);
              f->c_servic->setText("703");
          },
          "but_saveClick"}},
        // A new group of services, a new insurer, a new department, each named anew.
        {"Tservices/Edit1", {newNamed("DBGrid2", "Edit1"), "ToolButton2Click"}},
        {"Tservices/Edit9", {newNamed("DBGrid2", "Edit1"), "ToolButton2Click"}},
        {"Tservices_n2/Edit1", {newNamed("DBGrid2", "Edit1"), "ToolButton2Click"}},
        {"Tservices_n2/Edit13", {newNamed("DBGrid2", "Edit1"), "ToolButton2Click"}},
        {"TFmBimeh/Edit1", {newNamed("DBGrid2", "Edit1"), "k_saveClick"}},
        {"TFmBimeh/EdtBimeCode", {newNamed("DBGrid2", "Edit1"), "k_saveClick"}},
        {"Tplace", {newNamed(QString(), "Edit1"), "ToolButton2Click"}},
        // The voucher box is open where the clinic takes vouchers.
        {"Tpar_kol/mab_bon",
         {[](QWidget *w) {
              mastdata().cash_bon = 1;
              entryDriverOf("Tpar_kol", QString())->open(w);
          },
          "but_cashClick"}},
        // An older insurer named anew.
        {"TBimeh",
         {[](QWidget *w) {
              for (ActionTable *t : w->findChildren<ActionTable *>())
                  if (t->action("K_newClick")) t->trigger("K_newClick");
              static int made = 0;
              w->findChild<QLineEdit *>("Edit1")->setText(QString("بيمه %1").arg(++made));
              w->findChild<QLineEdit *>("Edit2")->setText("20");
              w->findChild<QLineEdit *>("code_bimeh")->setText("11");
              w->findChild<QLineEdit *>("PathName")->setText("a");
          },
          "k_saveClick"}},
        // A day's account with its total computed.
        {"Thesab_day",
         {[](QWidget *w) {
              for (ActionTable *t : w->findChildren<ActionTable *>())
                  if (t->action("but_newClick")) {
                      t->trigger("but_newClick");
                      w->findChild<QLineEdit *>("date")->setText(mastdata().ServerDate().mid(2));
                      w->findChild<QLineEdit *>("E_dar_pro")->setText("1000");
                      t->trigger("but_kolClick");
                  }
          },
          "but_saveClick"}},
    };
    return all;
}

const EntryDriver *driverOf(const QString &form, const QString &box) {
    for (const QString &key : {form + QLatin1Char('/') + box, form})
        if (auto it = ownDrivers().find(key); it != ownDrivers().end()) return &*it;
    return entryDriverOf(form, box);
}

const schema::Column *columnOf(const QString &table, const QString &column) {
    for (const schema::Table &t : schema::tables())
        if (t.name.compare(table, Qt::CaseInsensitive) == 0) return t.column(column);
    return nullptr;
}

// A code or a key: a column naming another table's row or named by one, or the one
// column of a unique key (the walk of the code boxes types codes).
bool isCode(const QString &table, const QString &column) {
    const auto same = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    for (const schema::Reference &r : schema::references())
        if ((same(r.table, table) && same(r.column, column)) || (same(r.target, table) && same(r.targetColumn, column)))
            return true;
    for (const schema::Table &t : schema::tables())
        if (same(t.name, table))
            for (const schema::Index &ix : t.indexes)
                if (ix.unique && ix.columns.size() == 1 && same(ix.columns.first(), column)) return true;
    return false;
}

// What the walk types into a box: by its columns' kind, or one character over the
// narrowest text column.
QStringList textsFor(const QString &kind, int width) {
    if (kind == QLatin1String("text")) {
        QString over;
        for (int i = 0; i <= width; ++i) over += QChar(u'0' + (i + 1) % 10);
        return {over};
    }
    return {"99999999999", "999999999999", "9223372036854775807", "99999999999999999999", "-5", "nan", "1e300"};
}

// A number as text without what does not change its value (leading zeros, a
// fraction's trailing zeros).
QString plainNumber(QString t) {
    t = t.trimmed();
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    while (t.size() > 1 && t.startsWith(QLatin1Char('0')) && t.at(1) != QLatin1Char('.')) t.remove(0, 1);
    return t;
}

// A stored value as the walk compares it with the box.
QString storedText(const QVariant &v, bool number) {
    if (v.isNull()) return QStringLiteral("<NULL>");
    if (!number) return v.toString();
    if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float)
        return plainNumber(QString::number(v.toDouble(), 'f', 6));
    return plainNumber(v.toString());
}

struct Rows {
    QStringList keys;  // each row as text
    QList<QSqlRecord> records;
};
Rows rowsOf(const QString &table) {
    Rows out;
    QSqlQuery q = db::exec(dent(), QStringLiteral("SELECT * FROM %1").arg(table));
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i) values << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
        out.keys << values.join(QLatin1Char('|'));
        out.records << q.record();
    }
    return out;
}

// The rows of after that before did not hold (a changed row counts as new).
QList<QSqlRecord> newRows(const Rows &before, const Rows &after) {
    QStringList left = before.keys;
    QList<QSqlRecord> out;
    for (int i = 0; i < after.keys.size(); ++i)
        if (!left.removeOne(after.keys[i])) out << after.records[i];
    return out;
}

// A message a user reads: Persian words, and no Latin letter but in what was typed.
bool persian(QString message, const QString &typed) {
    if (!typed.isEmpty()) message.remove(typed);
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    static const QRegularExpression arabic(QStringLiteral("[\\x{0600}-\\x{06FF}]"));
    return arabic.match(message).hasMatch() && !latin.match(message).hasMatch();
}

QString boxText(const QWidget *box) {
    if (auto *line = qobject_cast<const QLineEdit *>(box)) return line->text();
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(box)) return memo->toPlainText();
    return {};
}

void typeIntoBox(QWidget *box, const QString &text) {
    if (auto *line = qobject_cast<QLineEdit *>(box)) return typeInto(line, text);
    focusOn(box);
    static_cast<QPlainTextEdit *>(box)->selectAll();
    typeText(box, text);
}

// text put into the box as a paste puts it (Ctrl+V), over what the box holds.
void pasteInto(QWidget *box, const QString &text) {
    focusOn(box);
    if (auto *line = qobject_cast<QLineEdit *>(box)) line->selectAll();
    else static_cast<QPlainTextEdit *>(box)->selectAll();
    QGuiApplication::clipboard()->setText(text);
    QTest::keySequence(box, QKeySequence::Paste);
}

}  // namespace

class TestTypedBoxes : public EntryWalkTest {
    Q_OBJECT

    // The row's box given what enter puts into it in the entry its driver opens, and
    // saved: the box holds held (where given), its text is stored exactly as the box
    // holds it (a text never longer than its column) or refused with a Persian message
    // and nothing stored; a box that took nothing stores nothing of it. input: what the
    // user put in, which a message may repeat.
    void walkEntry(const QString &what, const std::function<void(QWidget *)> &enter, const std::optional<QString> &held,
                   const QString &input) {
        QFETCH(QString, form);
        QFETCH(QString, box);
        QFETCH(QStringList, columns);
        QFETCH(QString, kind);
        QFETCH(int, width);
        QVERIFY2(!kind.isEmpty(), qPrintable(columns.join(',') + ": a typed number with no kind (numbers::kindOf)"));
        for (const QString &key : {form, form + '/' + box})
            if (notWalked().contains(key)) QSKIP(qPrintable(notWalked().value(key)));
        const EntryDriver *drives = driverOf(form, box);
        QVERIFY2(drives, qPrintable(form + " writes the box and this walk cannot drive it"));
        const EntryDriver driver = *drives;
        QWidget *f = programForm(form);
        QVERIFY(f);
        QVERIFY(hasSave(f, driver.save));
        QWidget *w = f->findChild<QWidget *>(box);
        QVERIFY(w);
        const bool number = kind != QLatin1String("text");
        QSet<QString> tables;
        for (const QString &c : columns) tables << c.section('.', 0, 0);
        DialogRecorder dialogs;
        const QString entered = box + ' ' + what;
        QVERIFY(showActive(f));
        dialogs.script(driver.answers);
        driver.open(f);
        dialogs.clear();
        QVERIFY2(w->isVisible() && w->isEnabled(), qPrintable(entered + ": the box cannot be typed into"));
        QHash<QString, Rows> before;
        for (const QString &t : tables) before.insert(t, rowsOf(t));
        enter(w);
        const QString holds = boxText(w).trimmed();
        const auto *line = qobject_cast<QLineEdit *>(w);
        if (held && !(line && line->isReadOnly())) QCOMPARE(boxText(w), *held);
        for (qsizetype i = 0; i < holds.size(); ++i)
            QVERIFY2(!holds[i].isSurrogate() || (holds[i].isHighSurrogate() ? i + 1 < holds.size() && holds[i + 1].isLowSurrogate()
                                                                              : i > 0 && holds[i - 1].isHighSurrogate()),
                     qPrintable(entered + ": the box holds half of a character"));
        pressSave(f, driver.save);
        if (driver.then) driver.then();
        f->hide();
        if (!number) QVERIFY2(holds.size() <= width, qPrintable(entered + QString(": the box holds %1 characters").arg(holds.size())));
        for (const ShownDialog &d : dialogs.shown())
            QVERIFY2(d.text.isEmpty() || persian(d.text, input), qPrintable(entered + ": " + d.name + " " + d.text));
        bool stored = false, changed = false;
        QStringList found;
        for (const QString &c : columns) {
            const QString table = c.section('.', 0, 0), column = c.section('.', 1);
            const QList<QSqlRecord> rows = newRows(before.value(table), rowsOf(table));
            changed = changed || !rows.isEmpty();
            for (const QSqlRecord &r : rows) {
                const QString v = storedText(r.value(column), number);
                found << c + "=" + v.left(24);
                if (v == (number ? plainNumber(holds) : holds)) stored = true;
            }
        }
        // The box took nothing of it (a number box keeps its 0, stored as the column's none).
        if (holds.isEmpty() || (number && plainNumber(holds) == QLatin1String("0"))) return;
        if (changed) {
            QVERIFY2(stored, qPrintable(entered + ": the box holds " + holds.left(24) + ", stored " + found.join(' ')));
        } else {
            const bool refused = std::any_of(dialogs.shown().begin(), dialogs.shown().end(),
                                             [](const ShownDialog &d) { return d.name != "Tok" && !d.text.isEmpty(); });
            QVERIFY2(refused && dialogs.count("Tok") == 0,
                     qPrintable(entered + ": nothing stored and " + (refused ? "a success shown" : "nothing said") + " " +
                                dialogs.names().join(',')));
        }
    }

    // A row per box of the program that names the columns a save writes, by form and
    // box; with variants (each a name by the box's kind), a row per variant, its name
    // in the column "variant".
    static void addBoxRows(const std::function<QStringList(const QString &kind, QWidget *box)> &variants = {}) {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("columns");  // table.column the save must hold the box's text in
        QTest::addColumn<QString>("kind");         // amount, count, percent, coverage, text; empty: no kind
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("variant");
        static const QHash<numbers::Kind, QString> kinds = {{numbers::Kind::Amount, "amount"},
                                                            {numbers::Kind::Count, "count"},
                                                            {numbers::Kind::Percent, "percent"},
                                                            {numbers::Kind::CoveragePercent, "coverage"}};
        int found = 0;
        for (QWidget *f : programForms())
            for (QWidget *w : f->findChildren<QWidget *>()) {
                if (!qobject_cast<QLineEdit *>(w) && !qobject_cast<QPlainTextEdit *>(w)) continue;
                QStringList numbersIn, textsIn, unkinded;
                std::optional<numbers::Kind> kind;
                int width = std::numeric_limits<int>::max();
                for (const QString &named : w->property(kFilledColumns).toStringList()) {
                    const QString table = named.section('.', 0, 0), column = named.section('.', 1);
                    const schema::Column *c = columnOf(table, column);
                    if (!c || isCode(table, column)) continue;
                    if (const auto k = numbers::kindOf(table, column)) {
                        kind = k;
                        numbersIn << named;
                    } else if ((c->kind == schema::Kind::Text || c->kind == schema::Kind::DateText) && c->width > 0) {
                        width = std::min(width, c->width);
                        textsIn << named;
                    } else if (c->kind == schema::Kind::BigInt || c->kind == schema::Kind::Integer ||
                               c->kind == schema::Kind::Float) {
                        unkinded << named;
                    }
                }
                const QString name = f->objectName() + '/' + w->objectName();
                const auto row = [&](const QString &tag, const QStringList &columns, const QString &kindName, int chars) {
                    for (const QString &v : variants ? variants(kindName, w) : QStringList{QString()})
                        QTest::newRow(qPrintable(v.isEmpty() ? tag : tag + ' ' + v))
                            << f->objectName() << w->objectName() << columns << kindName << chars << v;
                };
                if (kind) row(name, numbersIn, kinds.value(*kind), 0);
                else if (!textsIn.isEmpty()) row(name, textsIn, "text", width);
                else if (!unkinded.isEmpty()) row(name + " (no kind)", unkinded, "", 0);
                else continue;
                ++found;
            }
        QVERIFY(found > 0);
    }
private slots:
    void initTestCase() {
        EntryWalkTest::initTestCase();
        InputFilter::install();  // as the program's start-up installs it
        base->exec("INSERT INTO Services (code, name, tarefeh, mazad, Tcode, tfix, active) VALUES (703, 'جراحي', 100, 0, 57, 0, 1)");
    }

    void everyBoxStoresWhatItHoldsOrRefuses_data() { addBoxRows(); }
    void everyBoxStoresWhatItHoldsOrRefuses() {
        QFETCH(QString, kind);
        QFETCH(int, width);
        for (const QString &typed : textsFor(kind, width)) {
            walkEntry(QString("typed %1").arg(typed.left(24)), [typed](QWidget *w) { typeIntoBox(w, typed); }, {}, typed);
            if (QTest::currentTestFailed()) return;
        }
    }

    // What is pasted into a box is taken as typed: Persian digits as digits (a box
    // that takes digits only included), a NUL left out, and a character made of two
    // halves that would end past the box's limit left out whole, never half of it.
    void everyBoxTakesAPasteAsTyped_data() {
        addBoxRows([](const QString &kind, QWidget *box) {
            QStringList pastes{"Persian digits", "Arabic-Indic digits", "a NUL"};
            // A box that takes digits only refuses a paste of letters whole.
            const auto *line = qobject_cast<QLineEdit *>(box);
            if (kind == QLatin1String("text") && !(line && line->validator())) pastes << "an emoji at the limit";
            return pastes;
        });
    }
    void everyBoxTakesAPasteAsTyped() {
        QFETCH(int, width);
        QFETCH(QString, variant);
        const QString before(std::max(width - 1, 0), u'ب');
        const QHash<QString, std::pair<QString, QString>> pastes{  // pasted, held
            {"Persian digits", {QStringLiteral("۱۲۳"), "123"}},
            {"Arabic-Indic digits", {QStringLiteral("٤٥"), "45"}},
            {"a NUL", {QStringLiteral("12") + QChar(0) + QStringLiteral("34"), "1234"}},
            {"an emoji at the limit", {before + QStringLiteral("\U0001F600"), before}}};
        const auto [pasted, held] = pastes.value(variant);
        walkEntry(variant, [pasted](QWidget *w) { pasteInto(w, pasted); }, held, pasted);
    }

    // A text as long as its column holds, stored in a row the form's entry saved, is
    // shown whole when the row is opened for editing and kept when another box is
    // changed and the edit saved, in every box of a text column.
    void everyTextBoxShowsAndKeepsAStoredText_data() {
        addBoxRows([](const QString &kind, QWidget *) { return kind == QLatin1String("text") ? QStringList{"stored"} : QStringList{}; });
    }
    void everyTextBoxShowsAndKeepsAStoredText() {
        QFETCH(QString, form);
        QFETCH(QString, box);
        QFETCH(QStringList, columns);
        for (const QString &key : {form, form + '/' + box}) {
            if (notWalked().contains(key)) QSKIP(qPrintable(notWalked().value(key)));
            if (showNoStoredRow().contains(key)) QSKIP(qPrintable(showNoStoredRow().value(key)));
        }
        const EntryDriver *drives = driverOf(form, box);
        const EditDriver *edits = editDriverOf(form, box);
        QVERIFY2(drives && edits, qPrintable(form + " shows a stored row in the box and this walk cannot open it"));
        QWidget *f = programForm(form);
        QVERIFY(f);
        QWidget *w = f->findChild<QWidget *>(box);
        QVERIFY(w);
        QString otherName;
        for (const QString &o : edits->others)
            if (o != box && otherName.isEmpty()) otherName = o;
        QWidget *other = f->findChild<QWidget *>(otherName);
        QVERIFY2(other, qPrintable(otherName));
        const QString otherColumn = other->property(kFilledColumns).toStringList().value(0);
        QVERIFY(!otherColumn.isEmpty());

        // A new row, as the form's entry saves it.
        DialogRecorder dialogs;
        QVERIFY(showActive(f));
        dialogs.script(drives->answers);
        drives->open(f);
        const QString otherTable = otherColumn.section('.', 0, 0);
        QHash<QString, Rows> before;
        for (const QString &c : columns + QStringList{otherColumn}) before.insert(c.section('.', 0, 0), rowsOf(c.section('.', 0, 0)));
        pressSave(f, drives->save);
        if (drives->then) drives->then();
        QList<QSqlRecord> otherRows = newRows(before.value(otherTable), rowsOf(otherTable));
        QCOMPARE(otherRows.size(), 1);
        const QString otherKey = keyOf(otherTable);
        if (!edits->row.first.isEmpty()) otherRows.first() = rowWhere(otherTable, edits->row);
        // That row given the text as long as its columns hold (another workstation, an
        // older program).
        QString stored;
        QSqlRecord saved;
        for (const QString &c : columns) {
            const QString table = c.section('.', 0, 0), column = c.section('.', 1);
            const QList<QSqlRecord> rows = newRows(before.value(table), rowsOf(table));
            QVERIFY2(rows.size() == 1, qPrintable(QString("%1: %2 new rows of %3 %4").arg(box).arg(rows.size()).arg(table, dialogs.last().text)));
            const QString key = keyOf(table);
            QSqlRecord row = rows.first();
            if (!edits->row.first.isEmpty()) row = rowWhere(table, edits->row);
            if (stored.isEmpty()) stored = storedText(table, column, w);
            if (saved.isEmpty()) saved = row;
            if (key.isEmpty()) db::exec(dent(), QString("UPDATE %1 SET %2 = :t").arg(table, column), {{"t", stored}});
            else
                db::exec(dent(), QString("UPDATE %1 SET %2 = :t WHERE %3 = :k").arg(table, column, key),
                         {{"t", stored}, {"k", row.value(key)}});
        }
        // The row opened for editing: the box shows the text whole; another box changed, saved.
        dialogs.clear();
        QVERIFY(showActive(f));
        edits->open(f, saved);
        QCOMPARE(boxText(w), stored);
        const QString changed = boxText(other) == QLatin1String("4321") ? "1234" : "4321";
        typeIntoBox(other, changed);
        pressSave(f, edits->save.isEmpty() ? drives->save : edits->save);
        f->hide();
        for (const ShownDialog &d : dialogs.shown())
            QVERIFY2(d.name == QLatin1String("Tok") || d.text.isEmpty(), qPrintable(box + ": " + d.name + " " + d.text));
        if (edits->otherWritten)
            QCOMPARE(db::scalar(dent(), QString("SELECT %1 FROM %2 WHERE %3 = :k").arg(otherColumn.section('.', 1), otherTable, otherKey),
                                {{"k", otherRows.first().value(otherKey)}})
                         .toString(),
                     changed);
        for (const QString &c : columns) {
            const QString table = c.section('.', 0, 0), column = c.section('.', 1), key = keyOf(table);
            const QString now = key.isEmpty() ? db::scalar(dent(), QString("SELECT %1 FROM %2").arg(column, table)).toString()
                                              : db::scalar(dent(), QString("SELECT %1 FROM %2 WHERE %3 = :k").arg(column, table, key),
                                                           {{"k", saved.value(key)}})
                                                    .toString();
            QCOMPARE(now, stored);
        }
    }

    // Every box of a text column holds as many characters as the narrowest text column
    // it fills (a code's or a number's digits never narrow it), so that nothing the
    // column holds is cut by the box.
    void everyTextBoxHoldsItsTextColumnsWidth() {
        QStringList narrower;
        int boxes = 0;
        for (QWidget *f : programForms())
            for (QLineEdit *w : f->findChildren<QLineEdit *>()) {
                int width = std::numeric_limits<int>::max();
                for (const QString &named : w->property(kFilledColumns).toStringList()) {
                    const schema::Column *c = columnOf(named.section('.', 0, 0), named.section('.', 1));
                    if (c && (c->kind == schema::Kind::Text || c->kind == schema::Kind::DateText) && c->width > 0)
                        width = std::min(width, c->width);
                }
                if (width == std::numeric_limits<int>::max() || !w->inputMask().isEmpty()) continue;
                ++boxes;
                if (w->maxLength() < width)
                    narrower << QString("%1/%2 holds %3 of %4").arg(f->objectName(), w->objectName()).arg(w->maxLength()).arg(width);
            }
        QVERIFY(boxes > 50);
        QVERIFY2(narrower.isEmpty(), qPrintable(narrower.join('\n')));
    }

    // A multi-line box takes its column's width as a single-line box does: what is
    // typed or pasted beyond it is dropped where it was put, a text set into it loses
    // its end, and the box names its column.
    void aMultiLineBoxTakesItsColumnsWidth() {
        const int width = schema::maxChars("d_lab", "tozih");
        QCOMPARE(width, 250);
        QWidget window;
        auto *memo = new QPlainTextEdit(&window);
        fitToColumn(memo, "d_lab", "tozih");
        QCOMPARE(memo->property(kFilledColumns).toStringList(), QStringList{"d_lab.tozih"});
        QVERIFY(showActive(&window));
        focusOn(memo);
        typeText(memo, QString(width - 1, u'ب') + "اجز");
        QCOMPARE(memo->toPlainText(), QString(width - 1, u'ب') + "ا");
        memo->moveCursor(QTextCursor::Start);
        memo->insertPlainText("12345");
        QCOMPARE(memo->toPlainText(), QString(width - 1, u'ب') + "ا");
        memo->setPlainText(QString(width - 10, u'ب') + "\n" + QString(20, u'پ'));
        QCOMPARE(memo->toPlainText(), QString(width - 10, u'ب') + "\n" + QString(9, u'پ'));
        // A narrower column of a second name keeps the narrower width.
        fitToColumn(memo, "d_takhfifb", "tozih");
        QCOMPARE(memo->toPlainText().size(), schema::maxChars("d_takhfifb", "tozih"));
    }
};

CLINIC_TEST_MAIN(TestTypedBoxes)
#include "tst_typedboxes.moc"

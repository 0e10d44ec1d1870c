// Every code box of the program (the code of each code-and-name pair, each claim
// form's doctor box, each box that fills an integer column) given a code beyond
// what a code column holds, on a clinic whose every table holds a row: typed, the
// code names no row; with it in the box each toolbar action of the form runs (the
// form's date boxes on the rows' day, dialogs closed), and no action shows a
// database error or stores the code anywhere. Then every box of every form, whatever
// it holds, is given such a number: neither its typing nor any action shows a
// database error, and no integer column is given a value beyond its range.
#include "core/database/columnwidth.h"
#include "core/database/db.h"
#include "core/shell/numbers.h"
#include "core/database/schema_model.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/claims/claimwidgets.h"
#include "forms/reports/Tdoctorkarkerd.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/codepair.h"
#include "forms/shell/columnfit.h"
#include "forms/shell/startup.h"
#include "formtest.h"
#include "programwalk.h"
#include "testmain.h"

#include <QLineEdit>
#include <QPointer>
#include <QProcess>

namespace {

// The walk of every box takes longer than QTest's usual limit for one function.
const bool kLongerLimit = qputenv("QTEST_FUNCTION_TIMEOUT", "1800000");

const QStringList kCodes = {QStringLiteral("99999999999"), QStringLiteral("12345678901234567890")};

struct CodeBox {
    QLineEdit *box;
    std::function<bool()> namesNoRow;  // after typing: the box's code names no row
};

// The code boxes of a form, found by what the form built them with.
QList<CodeBox> codeBoxes(QWidget *form) {
    QList<CodeBox> out;
    QSet<QLineEdit *> seen;
    for (CodePair *p : form->findChildren<CodePair *>()) {
        if (p->setup().check == CodePair::NameCheck::None) continue;  // the code is no key of a row
        seen.insert(p->code());
        out << CodeBox{p->code(), [p] { return !p->found(); }};
    }
    for (ClaimDoctor *d : form->findChildren<ClaimDoctor *>()) {
        auto *box = qobject_cast<QLineEdit *>(d->parent());
        if (!box || seen.contains(box)) continue;
        seen.insert(box);
        out << CodeBox{box, [d] { return d->chosen().isEmpty() || schema::codeValue("doctors", "code", d->chosen()) == std::nullopt; }};
    }
    for (QLineEdit *box : form->findChildren<QLineEdit *>()) {
        if (seen.contains(box)) continue;
        for (const QString &column : box->property(kFilledColumns).toStringList()) {
            const schema::Table *t = schema::table(column.section('.', 0, 0));
            const schema::Column *c = t ? t->column(column.section('.', 1)) : nullptr;
            // A typed number (an amount, a count) names its column too: no code.
            if (c && (c->kind == schema::Kind::Integer || c->kind == schema::Kind::BigInt) &&
                !numbers::kindOf(column.section('.', 0, 0), column.section('.', 1))) {
                seen.insert(box);
                out << CodeBox{box, {}};
                break;
            }
        }
    }
    return out;
}

// The form's toolbar actions, in the order the form made them.
QList<QAction *> toolbarActions(QWidget *form) {
    QList<QAction *> out;
    for (ActionTable *actions : form->findChildren<ActionTable *>())
        for (QAction *a : form->findChildren<QAction *>())
            if (!a->objectName().isEmpty() && actions->action(a->objectName()) == a) out << a;
    return out;
}

ActionTable *tableOf(QWidget *form, QAction *a) {
    for (ActionTable *actions : form->findChildren<ActionTable *>())
        if (actions->action(a->objectName()) == a) return actions;
    return nullptr;
}

// A dialog text that is the database's own words.
bool driverError(const QString &text) {
    for (const char *sign : {"ERROR", "QPSQL", "QSQLITE", "out of range", "22003", "overflow", "mismatch", "Unable to"})
        if (text.contains(QLatin1String(sign), Qt::CaseInsensitive)) return true;
    return text.startsWith(QStringLiteral("بانك اطلاعاتي اين دستور را اجرا نكرد"));
}

// Where a typed code was stored: "table.column" of each numeric column that holds
// one of the codes, or a value an int column cannot hold.
QStringList storedCodes(const QSqlDatabase &d) {
    QStringList out;
    for (const schema::Table &t : schema::tables()) {
        for (const schema::Column &c : t.columns) {
            const bool narrow = c.kind == schema::Kind::Integer || c.kind == schema::Kind::Bit;
            if (!narrow && c.kind != schema::Kind::BigInt) continue;
            QString cond = QStringLiteral("%1 IN (99999999999, 123456789012345678)").arg(c.name);
            if (narrow) cond += QStringLiteral(" OR %1 > 2147483647 OR %1 < -2147483648").arg(c.name);
            if (db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(t.name, cond)).toLongLong() > 0)
                out << t.name + QLatin1Char('.') + c.name;
        }
    }
    return out;
}

// The boxes of a form a user can type into, whatever they are for: enabled, not
// read-only, and not hidden by the form (a box on a page not shown is typed into
// once the user turns to it).
QList<QPointer<QLineEdit>> typableBoxes(QWidget *form) {
    QList<QPointer<QLineEdit>> out;
    for (QLineEdit *box : form->findChildren<QLineEdit *>()) {
        const bool hidden = box->testAttribute(Qt::WA_WState_ExplicitShowHide) && box->testAttribute(Qt::WA_WState_Hidden);
        if (box->isEnabled() && !box->isReadOnly() && !hidden) out << box;
    }
    return out;
}

// The integer columns that hold a value beyond what the column's type holds on
// PostgreSQL (SQLite stores it all the same).
QStringList outOfRange(const QSqlDatabase &d) {
    QStringList out;
    for (const schema::Table &t : schema::tables()) {
        for (const schema::Column &c : t.columns) {
            if (c.kind != schema::Kind::Integer && c.kind != schema::Kind::Bit) continue;
            const QString cond = QStringLiteral("%1 > 2147483647 OR %1 < -2147483648").arg(c.name);
            if (db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(t.name, cond)).toLongLong() > 0)
                out << t.name + QLatin1Char('.') + c.name;
        }
    }
    return out;
}

// Runs test function of this program for form alone, in a program of its own on a
// clinic of its own, so that what one form's actions leave behind cannot hold up
// the next; false with its output when it failed.
bool walkApart(const QString &function, const QString &form, QString *out) {
    QProcess walk;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CLINIC_CODEBOX_FORM"), form);
    env.remove(QStringLiteral("CLINIC_TEST_ORDER"));
    walk.setProcessEnvironment(env);
    walk.setProcessChannelMode(QProcess::MergedChannels);
    walk.start(QCoreApplication::applicationFilePath(), {function + QLatin1Char(':') + form});
    const bool done = walk.waitForFinished(180000);
    if (!done) walk.kill();
    *out = done ? QString::fromUtf8(walk.readAll()).right(3000) : QStringLiteral("no end within 3 minutes");
    return done && walk.exitStatus() == QProcess::NormalExit && walk.exitCode() == 0;
}

QString boxName(QLineEdit *box) {
    return box->objectName().isEmpty() ? QStringLiteral("(a box of %1)").arg(box->parentWidget()->objectName())
                                       : box->objectName();
}

}  // namespace

class TestCodeBoxes : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;
    int boxesWalked = 0;
    int anyBoxesWalked = 0;

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
        QApplication::setLayoutDirection(Qt::RightToLeft);
        base = std::make_unique<FormTestDatabase>();
        fillEveryTable(mastdata().Dent, mastdata().ServerDate());
        mastdata().OprCode = 1050000;
        MAINFORM().ApplyRights(login::Rights::all());
        Tdoctorkarkerd::openWorkbook = [](const QString &) { return true; };
        createForms();
    }
    void cleanupTestCase() {
        // Enough code boxes were walked for the check to mean something.
        if (qEnvironmentVariableIsSet("CLINIC_CODEBOX_FORM")) return;
        qInfo("code boxes walked: %d, boxes of any kind walked: %d", boxesWalked, anyBoxesWalked);
        QVERIFY2(boxesWalked == 0 || boxesWalked >= 30, qPrintable(QString::number(boxesWalked)));
        QVERIFY2(anyBoxesWalked == 0 || anyBoxesWalked >= 300, qPrintable(QString::number(anyBoxesWalked)));
        QVERIFY(boxesWalked + anyBoxesWalked > 0);
    }
    void init() {
        FormTest::init();
        createForms();
    }

    void everyCodeBox_data() {
        QTest::addColumn<QString>("form");
        for (QWidget *f : programForms())
            if (!codeBoxes(f).isEmpty()) QTest::newRow(qPrintable(f->objectName())) << f->objectName();
    }
    void everyCodeBox() {
        QFETCH(QString, form);
        // Each form is walked in a program of its own, on a clinic of its own, so
        // that what one form's actions leave behind cannot hold up the next.
        if (!qEnvironmentVariableIsSet("CLINIC_CODEBOX_FORM")) {
            boxesWalked += codeBoxes(programForm(form)).size();
            QString out;
            QVERIFY2(walkApart(QStringLiteral("everyCodeBox"), form, &out), qPrintable(out));
            return;
        }
        QWidget *f = programForm(form);
        QVERIFY(f);
        const QString today = mastdata().ServerDate();
        QStringList faults;
        const QList<CodeBox> boxes = codeBoxes(f);
        const QStringList storedBefore = storedCodes(mastdata().Dent);
        for (int b = 0; b < boxes.size(); ++b) {
            for (const QString &code : kCodes) {
                const CodeBox box = boxes[b];
                DialogRecorder dialogs;
                f->show();
                QCoreApplication::processEvents();
                const auto type = [&] {
                    box.box->clear();
                    box.box->setFocus(Qt::OtherFocusReason);
                    QTest::keyClicks(box.box, code);
                };
                type();
                if (box.namesNoRow && !box.namesNoRow())
                    faults << QStringLiteral("%1 %2: names a row").arg(boxName(box.box), code);
                for (QAction *a : toolbarActions(f)) {
                    setDateBoxes(f, today);
                    if (box.box->text().isEmpty()) type();
                    tableOf(f, a)->trigger(a->objectName());
                    QCoreApplication::processEvents();
                }
                for (const ShownDialog &d : dialogs.shown())
                    if (driverError(d.text))
                        faults << QStringLiteral("%1 %2: \"%3\"").arg(boxName(box.box), code, d.text.simplified());
                f->hide();
                if (!faults.isEmpty()) break;
            }
        }
        for (const QString &column : storedCodes(mastdata().Dent))
            if (!storedBefore.contains(column)) faults << QStringLiteral("%1: a code stored in %2").arg(form, column);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void everyBox_data() {
        QTest::addColumn<QString>("form");
        for (QWidget *f : programForms())
            if (!typableBoxes(f).isEmpty()) QTest::newRow(qPrintable(f->objectName())) << f->objectName();
    }
    // Every box of the form holds the number while it is typed and while each action runs.
    void everyBox() {
        QFETCH(QString, form);
        if (!qEnvironmentVariableIsSet("CLINIC_CODEBOX_FORM")) {
            anyBoxesWalked += typableBoxes(programForm(form)).size();
            QString out;
            QVERIFY2(walkApart(QStringLiteral("everyBox"), form, &out), qPrintable(out));
            return;
        }
        QWidget *f = programForm(form);
        QVERIFY(f);
        const QString today = mastdata().ServerDate();
        QStringList faults;
        const QStringList rangeBefore = outOfRange(mastdata().Dent);
        for (const QString &code : kCodes) {
            DialogRecorder dialogs;
            f->show();
            QCoreApplication::processEvents();
            QString typing;
            // Types the number into each box that does not hold it (an action may empty some).
            const auto fill = [&] {
                for (const QPointer<QLineEdit> &box : typableBoxes(f)) {
                    if (!box || !box->isEnabled() || box->isReadOnly() || box->text() == code) continue;
                    typing = boxName(box);
                    const int before = dialogs.count();
                    box->clear();
                    box->setFocus(Qt::OtherFocusReason);
                    QTest::keyClicks(box, code);
                    QCoreApplication::processEvents();
                    for (int i = before; i < dialogs.count(); ++i)
                        if (driverError(dialogs.shown()[i].text))
                            faults << QStringLiteral("%1 typed %2: \"%3\"").arg(typing, code, dialogs.shown()[i].text.simplified());
                }
            };
            fill();
            for (QAction *a : toolbarActions(f)) {
                fill();
                setDateBoxes(f, today);
                const int before = dialogs.count();
                tableOf(f, a)->trigger(a->objectName());
                QCoreApplication::processEvents();
                for (int i = before; i < dialogs.count(); ++i)
                    if (driverError(dialogs.shown()[i].text))
                        faults << QStringLiteral("%1 with %2 in every box: \"%3\"").arg(a->objectName(), code, dialogs.shown()[i].text.simplified());
            }
            f->hide();
            if (!faults.isEmpty()) break;
        }
        for (const QString &column : outOfRange(mastdata().Dent))
            if (!rangeBefore.contains(column)) faults << QStringLiteral("%1: a number beyond its column in %2").arg(form, column);
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

CLINIC_TEST_MAIN(TestCodeBoxes)
#include "tst_codeboxes.moc"

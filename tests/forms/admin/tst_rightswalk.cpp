// Every write of a user or operator row only ever writes the rows of the operator it
// names. The forms walked are those of the program whose boxes fill a column of the
// users (d_opr) or the operators (opr), with the list that opens them; each entry of
// their action tables is run by its key after the code box was given, over a pick of
// an operator, another operator's code, a user's code, a code no operator has, or a
// loaded user's row with another operator picked. Whatever the entry writes, the rows
// of d_opr and opr that changed all carry the code the form named at that moment, an
// operator's code, and a user row of it holds its own operator's name and password.
#include "core/admin/users.h"
#include "core/database/dataset.h"
#include "core/database/db.h"
#include "core/shell/login.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/admin/Tperson.h"
#include "forms/admin/Tuser.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/columnfit.h"
#include "forms/shell/startup.h"
#include "formtest.h"
#include "programwalk.h"
#include "testmain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Operators: 1 the manager and 2 users; 3 and 4 operators who are no users yet.
// 55 is no operator's code. Made once (a password takes its time to hash) and kept
// in copies that put them back before each case.
void makeOperators() {
    const QSqlDatabase d = mastdata().Dent;
    db::exec(d, "DELETE FROM d_opr");
    db::exec(d, "DELETE FROM opr");
    login::createFirstManager(d, 1, "مدير", "m-1");
    for (const char *name : {"دوم", "سوم", "چهارم"}) {
        admin::OperatorRow o;
        o.name = QString::fromUtf8(name);
        o.family = "كريمي";
        o.password = QString::fromUtf8(name) + "-رمز";
        admin::insertOperator(d, o);
    }
    const QString stored = db::scalar(d, "SELECT pass FROM opr WHERE code = 2").toString();
    login::Rights r;
    r.M[1] = true;
    admin::createUser(d, {2, "دوم كريمي", stored, r}, 1);
    db::exec(d, "CREATE TABLE walk_opr AS SELECT * FROM opr");
    db::exec(d, "CREATE TABLE walk_d_opr AS SELECT * FROM d_opr");
}
void resetOperators() {
    const QSqlDatabase d = mastdata().Dent;
    db::exec(d, "DELETE FROM d_opr");
    db::exec(d, "DELETE FROM opr");
    db::exec(d, "INSERT INTO opr SELECT * FROM walk_opr");
    db::exec(d, "INSERT INTO d_opr SELECT * FROM walk_d_opr");
}

// The rows of d_opr and opr as texts, each led by its table and code.
QStringList rowsNow() {
    QStringList out;
    for (const char *table : {"d_opr", "opr"}) {
        QSqlQuery q = db::exec(mastdata().Dent, QString("SELECT * FROM %1").arg(table));
        while (q.next()) {
            QStringList values{table, q.value("code").toString()};
            for (int i = 0; i < q.record().count(); ++i) values << q.value(i).toString();
            out << values.join('|');
        }
    }
    return out;
}

// A dialog answered as a user who goes on: "yes" to a question, OK to a notice.
int goOn(QDialog &d) {
    if (d.findChild<QAbstractButton *>("But_yes")) return DialogRecorder::click("But_yes")(d);
    return DialogRecorder::accept()(d);
}

void enter(QLineEdit *box, const QString &text) {
    focusOn(box);
    box->selectAll();
    typeText(box, text);
}

// How a case gives the code: the operator picked (by Page Down in the users'
// editor, as the selected row of the operators' list), the code typed over it
// (empty: none), and whether a user's row was loaded from the list before the pick.
struct Case {
    const char *name;
    int picked;
    const char *typed;
    bool loadedFirst;
};
const Case kCases[] = {
    {"another operator's code typed over a pick", 3, "4", false},
    {"a user's code typed over a pick", 3, "2", false},
    {"an unknown code typed over a pick", 3, "55", false},
    {"another operator picked over a loaded user", 3, "", true},
};

// The entry run, the form's code box read just before it.
struct Run {
    QString named;
};

QStringList actionsOf(QWidget *form) {
    QStringList out;
    for (ActionTable *t : form->findChildren<ActionTable *>())
        for (QAction *a : form->findChildren<QAction *>())
            if (!a->objectName().isEmpty() && t->action(a->objectName()) == a) out << a->objectName();
    return out;
}

ActionTable *tableOf(QWidget *form, const QString &entry) {
    for (ActionTable *t : form->findChildren<ActionTable *>())
        if (t->action(entry)) return t;
    return nullptr;
}

// The users' editor: the case's code given, then the entry by its key.
Run runUserEntry(const Case &c, const QString &entry) {
    Tuser &u = user();
    showActive(&u);
    u.enserafClick();
    DialogRecorder dialogs;
    if (c.loadedFirst) {
        u.refreshgrid();
        if (u.ADOQuery1->locate("code", 2)) u.DBGrid1CellClick();
    }
    dialogs.script({DialogRecorder::pickCode(c.picked)});
    focusOn(u.code);
    pressKey(u.code, Qt::Key_PageDown);
    if (*c.typed) enter(u.code, c.typed);
    Run r{u.code->text().trimmed()};
    for (int i = 0; i < 6; ++i) dialogs.script({goOn});
    tableOf(&u, entry)->trigger(entry);
    u.hide();
    return r;
}

// The operators' editor, opened from the list on the case's operator (or for a new
// one): the code box given as typed, a password typed, then the entry by its key.
Run runOperatorEntry(const Case &c, const QString &opener, const QString &entry) {
    Tperson &p = person();
    showActive(&p);
    p.FormActivate();
    p.ADOQuery1->locate("code", c.picked);
    Run r;
    DialogRecorder dialogs;
    dialogs.script({DialogRecorder::then(
        [&](QDialog &) {
            Tnew_person &e = new_person();
            showActive(&e);
            if (*c.typed) enter(e.Edit[17], c.typed);
            for (int i : {2, 3})
                if (e.Edit[i]->text().isEmpty()) e.Edit[i]->setText("نو");
            e.Edit[18]->setText("رمز-نو");
            r.named = e.Edit[17]->text().trimmed();
            dialogs.script({goOn, goOn, goOn});
            if (!entry.isEmpty()) tableOf(&e, entry)->trigger(entry);
        },
        DialogRecorder::reject())});
    for (int i = 0; i < 4; ++i) dialogs.script({goOn});
    // The list's own entries name the selected operator.
    if (opener.isEmpty()) {
        r.named = QString::number(c.picked);
        tableOf(&p, entry)->trigger(entry);
    } else {
        tableOf(&p, opener)->trigger(opener);
    }
    new_person().hide();
    p.hide();
    return r;
}

// The forms of the program with a box that fills a column of d_opr or opr.
QStringList userForms() {
    QStringList out;
    for (QWidget *f : programForms())
        for (QLineEdit *box : f->findChildren<QLineEdit *>())
            for (const QString &filled : box->property(kFilledColumns).toStringList())
                if ((filled.startsWith("d_opr.", Qt::CaseInsensitive) || filled.startsWith("opr.", Qt::CaseInsensitive)) &&
                    !out.contains(f->objectName()))
                    out << f->objectName();
    return out;
}

}  // namespace

class TestRightsWalk : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;

private slots:
    void initTestCase() {
        base = std::make_unique<FormTestDatabase>();
        mastdata().OprCode = 1;
        makeOperators();
        createForms();
    }
    void cleanupTestCase() { base.reset(); }
    void init() {
        FormTest::init();
        resetOperators();
        mastdata().OprCode = 1;
    }

    void onlyTheNamedOperatorsRows_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("opener");  // the operators' list entry that opens the editor
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("kase");
        const QStringList forms = userForms();
        QVERIFY(forms.contains("Tuser") && forms.contains("Tnew_person"));
        for (const QString &form : forms) {
            QWidget *f = programForm(form);
            QVERIFY(f);
            QList<std::pair<QString, QString>> roads;  // opener, entry
            if (form == "Tnew_person") {
                for (const QString &opener : {QString("sabtClick"), QString("editClick")})
                    for (const QString &e : actionsOf(f)) roads << std::pair{opener, e};
                // The list that opens the editor writes too (its delete).
                for (const QString &e : actionsOf(&person()))
                    if (e != "sabtClick" && e != "editClick") roads << std::pair{QString(), e};
            } else {
                for (const QString &e : actionsOf(f)) roads << std::pair{QString(), e};
            }
            QVERIFY2(!roads.isEmpty(), qPrintable(form + " has no entries"));
            for (const auto &[opener, e] : roads)
                for (int k = 0; k < int(std::size(kCases)); ++k)
                    QTest::addRow("%s %s%s, %s", qPrintable(form), qPrintable(opener.isEmpty() ? "" : opener + " "),
                                  qPrintable(e), kCases[k].name)
                        << form << opener << e << k;
        }
    }
    void onlyTheNamedOperatorsRows() {
        QFETCH(QString, form);
        QFETCH(QString, opener);
        QFETCH(QString, entry);
        QFETCH(int, kase);
        const Case &c = kCases[kase];
        QSet<QString> operators;
        for (const QString &row : rowsNow())
            if (row.startsWith("opr|")) operators << row.section('|', 1, 1);
        const QStringList before = rowsNow();
        Run r;
        if (form == "Tuser") r = runUserEntry(c, entry);
        else if (form == "Tnew_person") r = runOperatorEntry(c, opener, entry);
        else QFAIL(qPrintable(form + " fills a user's or operator's column and this test cannot drive it"));
        const QStringList after = rowsNow();
        QStringList changed;
        for (const QString &row : before)
            if (!after.contains(row)) changed << "gone " + row;
        for (const QString &row : after)
            if (!before.contains(row)) changed << "new " + row;
        for (const QString &row : changed) {
            const QString code = row.section('|', 1, 1);
            QVERIFY2(code == r.named, qPrintable("named " + r.named + ", written: " + row));
            QVERIFY2(operators.contains(code) || row.startsWith("gone opr|") || row.startsWith("new opr|"),
                     qPrintable("a row of no operator: " + row));
        }
        // A live user row of the named code is its operator's.
        QSqlQuery q = db::exec(mastdata().Dent,
                               "SELECT u.name, u.pass, o.name, o.family, o.pass FROM d_opr u JOIN opr o ON o.code = u.code "
                               "WHERE COALESCE(u.del, 0) = 0 AND u.code = :c",
                               {{"c", r.named.toInt()}});
        if (q.next()) {
            QCOMPARE(q.value(0).toString(), (q.value(2).toString() + " " + q.value(3).toString()).trimmed());
            QCOMPARE(q.value(1).toString(), q.value(4).toString());
        }
        QCOMPARE(db::scalar(mastdata().Dent, "SELECT COUNT(*) FROM d_opr WHERE code NOT IN (SELECT code FROM opr)").toInt(), 0);
    }
};

CLINIC_TEST_MAIN(TestRightsWalk)
#include "tst_rightswalk.moc"

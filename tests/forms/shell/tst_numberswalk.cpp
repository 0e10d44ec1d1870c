// Every counter the schema description declares, through the form that takes its
// next number: each column declared as holding the counter's numbers gets a row
// (under file 0, whatever else it says) holding the number the counter gives next;
// the form saves, takes a free number, and the holding row is read back unchanged,
// with nothing of the new row attached to it and no database driver's words shown.
// A counter the walk has no form for, and a counter column of the schema description
// that is neither declared nor listed as holding no counter's numbers, fail.
#include "core/database/db.h"
#include "core/database/schema_model.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/cashier/Tpar_kol.h"
#include "forms/reception/Tpaziresh.h"
#include "forms/shell/actiontable.h"
#include "forms/treatment/Tdarman.h"
#include "formtest.h"
#include "patientpick.h"
#include "testmain.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QSqlDatabase dent() { return mastdata().Dent; }
qint64 number(const QString &sql, const QVariantMap &p = {}) { return db::scalar(dent(), sql, p).toLongLong(); }

void enter(QLineEdit *box, const QString &text) {
    focusOn(box);
    box->selectAll();
    typeText(box, text);
}

// A key on the form as the user presses it (the form active again after a dialog).
void keyOn(QWidget *form, int key, Qt::KeyboardModifiers m = Qt::NoModifier) {
    showActive(form);
    QWidget *focused = QApplication::focusWidget();
    pressKey(focused && focused->window() == form ? focused : form, key, m);
    QCoreApplication::processEvents();
}

// Reception with file 8 (discharged, visit 801) loaded through the search.
Tpaziresh &receptionOnFile8(DialogRecorder &dialogs) {
    Tpaziresh &f = paziresh();
    showActive(&f);
    scriptSearchPick(dialogs, 8);
    keyOn(&f, Qt::Key_F6);
    return f;
}

// The treatment record of visit 701 with a new event on a new page, saved.
void saveEvent(DialogRecorder &dialogs) {
    Tdarman &f = darman();
    showActive(&f);
    f.sh_p->clear();
    enter(f.sh_p, "701");
    leave(f.sh_p);
    f.ActionList1->trigger("but_newClick");
    f.c_servic->setText("702");
    f.PageNo->setText("3");
    f.c_doctor->setText("9");
    f.c_doc_n->setText("9");
    dialogs.script({DialogRecorder::accept()});
    f.ActionList1->trigger("but_saveClick");
}

// The case bill of visit 701: a payment of 40, direct (a receipt) or at the cash
// desk (a slip).
void pay(DialogRecorder &dialogs, bool cashDesk) {
    Tmastdata &m = mastdata();
    m.cash = cashDesk ? 1 : 0;
    m.cash_fish = 0;
    m.cash_PreviewFish = 0;
    Tpar_kol &bill = par_kol();
    bill.sh_p->setText("701");
    showActive(&bill);
    bill.FormShow();
    enter(bill.mab_naghd, "40");
    if (!cashDesk) dialogs.script({DialogRecorder::click("But_yes")});
    keyOn(&bill, cashDesk ? Qt::Key_F1 : Qt::Key_F2);
}

// How the walk takes a counter's next number through its form: the road, run with
// the dialogs recorded, gives the number taken (0: none).
using Road = std::function<qint64(DialogRecorder &)>;

const QHash<QString, Road> &roads() {
    static const QHash<QString, Road> all = {
        {"file",
         [](DialogRecorder &dialogs) -> qint64 {
             Tpaziresh &f = paziresh();
             showActive(&f);
             keyOn(&f, Qt::Key_F2);
             f.c_bimeh->setText("0");
             f.name->setText("مريم");
             f.family->setText("كريمي");
             dialogs.script({DialogRecorder::press(Qt::Key_Return)});
             keyOn(&f, Qt::Key_F3);
             return dialogs.count("Tok") ? f.CurPid : 0;
         }},
        {"visit",
         [](DialogRecorder &dialogs) -> qint64 {
             Tpaziresh &f = receptionOnFile8(dialogs);
             keyOn(&f, Qt::Key_F8);
             dialogs.script({DialogRecorder::press(Qt::Key_Return)});
             keyOn(&f, Qt::Key_F3);
             return dialogs.count("Tok") ? f.CurRid2 : 0;
         }},
        {"internal",
         [](DialogRecorder &dialogs) -> qint64 {
             Tpaziresh &f = receptionOnFile8(dialogs);
             keyOn(&f, Qt::Key_D, Qt::ControlModifier);
             return number("SELECT Rid_Temp FROM d_register WHERE RID2 = 801");
         }},
        {"prescription",
         [](DialogRecorder &dialogs) -> qint64 {
             saveEvent(dialogs);
             return number("SELECT MAX(radif) FROM d_Events WHERE Rid = 701");
         }},
        {"event",
         [](DialogRecorder &dialogs) -> qint64 {
             saveEvent(dialogs);
             return number("SELECT MAX(row) FROM d_Events WHERE Rid = 701");
         }},
        {"receipt",
         [](DialogRecorder &dialogs) -> qint64 {
             pay(dialogs, false);
             return number("SELECT MAX(row) FROM d_pardakht WHERE rid = 701");
         }},
        {"slip",
         [](DialogRecorder &dialogs) -> qint64 {
             pay(dialogs, true);
             return number("SELECT MAX(row) FROM cash_fish_par WHERE rid = 7");
         }},
    };
    return all;
}

// The number a counter gives next when no other row holds it, read without the
// program: a counter's value plus one, the next ordinal of file 8, an identity's next
// (a probe row added and removed: an identity never gives a number twice).
qint64 nextOf(const schema::HeldNumbers &h) {
    if (h.name == "visit") return 802;
    const schema::Column *c = schema::table(h.table)->column(h.column);
    if (c->kind != schema::Kind::Identity)
        return number(QStringLiteral("SELECT COALESCE(%1, 0) + 1 FROM %2").arg(h.column, h.table));
    QString other;
    for (const schema::Column &col : schema::table(h.table)->columns)
        if (col.kind != schema::Kind::Identity) {
            other = col.name;
            break;
        }
    const qint64 probe =
        number(QStringLiteral("INSERT INTO %1 (%2) VALUES (NULL) RETURNING %3").arg(h.table, other, h.column));
    db::exec(dent(), QStringLiteral("DELETE FROM %1 WHERE %2 = :n").arg(h.table, h.column), {{"n", probe}});
    return probe + 1;
}

// The columns holding file or visit numbers (a visit holds its file's), which a
// planted row sets to 0.
QList<db::HeldBy> fileAndVisitColumns() { return schema::heldNumbersNamed("file").heldBy; }

QVariantMap rowWhere(const QString &table, const QString &column, qint64 value) {
    QSqlQuery q = db::exec(dent(), QStringLiteral("SELECT * FROM %1 WHERE %2 = :v").arg(table, column), {{"v", value}});
    QVariantMap m;
    if (!q.next()) return m;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i) m.insert(r.fieldName(i).toLower(), q.value(i));
    return m;
}

// Every table a road writes or a planted row goes to.
QStringList walkedTables() {
    QStringList out{"bimar", "register", "d_register", "d_savabegh_reg", "d_Events", "d_tozih_event", "d_pardakht",
                    "cash_fish_par"};
    for (const schema::HeldNumbers &h : schema::heldNumbers())
        for (const db::HeldBy &b : h.heldBy)
            if (!out.contains(b.table, Qt::CaseInsensitive)) out << b.table;
    return out;
}

}  // namespace

class TestNumbersWalk : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
        base = std::make_unique<FormTestDatabase>();
        base->exec("INSERT INTO Services (code, name, tarefeh, mazad, Tcode, tfix, active) VALUES (702, 'ترميم', 100, 0, 57, 1, 1)");
        base->exec("INSERT INTO doctors (code, name, darsad, madrak, active) VALUES (9, 'دكتر نهم', 30, 5, 1)");
        base->exec("INSERT INTO opr (code, name, family, active) VALUES (1, 'زهرا', 'محمدي', 1)");
        mastdata().OprCode = 1;
        mastdata().OprName = "زهرا محمدي";
    }
    void init() {
        FormTest::init();
        for (const QString &t : walkedTables()) base->exec("DELETE FROM " + t);
        // File 7 under treatment (visit 701 with an event), file 8 discharged (visit 801).
        base->exec("INSERT INTO bimar (pid_s, pid, name, family, Father, Paznum) VALUES "
                   "(7, 7, 'اول', 'الف', 'پدر', 1), (8, 8, 'دوم', 'ب', 'پدر', 1)");
        base->exec("INSERT INTO register (RID, PID, L_DATE, FROM_DATE, bimar_kind, TARKHIS, INS_CODE, DCODE) VALUES "
                   "(7, 7, '03/05/07', '03/05/07', 1, 0, 0, 9), (8, 8, '03/05/07', '03/05/07', 1, 1, 0, 9)");
        base->exec("INSERT INTO d_register (RID, RID2, PID, L_date, FROM_DATE) VALUES "
                   "(7, 701, 7, '03/05/07', '03/05/07'), (8, 801, 8, '03/05/07', '03/05/07')");
        base->exec("INSERT INTO d_Events (Rid, PID, Service, Tarefeh, Sahmp, Sdate, Dcode, PageNo, radif) "
                   "VALUES (701, 7, 702, 100, 100, '03/05/07', 9, '01', 1)");
        base->exec("UPDATE ts_s SET tserial = 10, tserial_temp = 3");
        base->exec("UPDATE d_tanzimat SET radif_bimeh = 5");
    }
    void cleanup() {
        for (QWidget *w : QApplication::topLevelWidgets()) w->hide();
        if (darman().entryOpen()) darman().but_enserafClick();
        paziresh().Mode.clear();
    }

    void everyHeldNumberIsPassedOver_data() {
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<qint64>("per");
        QVERIFY(!schema::heldNumbers().isEmpty());
        for (const schema::HeldNumbers &h : schema::heldNumbers()) {
            if (!roads().contains(h.name)) QTest::newRow(qPrintable(h.name + " (no road)")) << h.name << QString() << QString() << qint64(0);
            for (const db::HeldBy &b : h.heldBy)
                QTest::newRow(qPrintable(QString("%1 held by %2.%3/%4").arg(h.name, b.table, b.column).arg(b.per)))
                    << h.name << b.table << b.column << b.per;
        }
        // A counter of the schema description (an identity, a number of a one-row
        // table) that is neither declared nor listed as holding no counter's numbers.
        QStringList oneRow;
        for (const schema::Seed &seed : schema::seeds())
            if (seed.keyColumn.isEmpty()) oneRow << seed.table.toLower();
        for (const schema::Table &t : schema::tables())
            for (const schema::Column &c : t.columns) {
                if (c.kind != schema::Kind::Identity && !(oneRow.contains(t.name.toLower()) && c.kind == schema::Kind::BigInt))
                    continue;
                const bool listed = std::any_of(schema::notHeldNumbers().cbegin(), schema::notHeldNumbers().cend(), [&](const auto &n) {
                    return n.table.compare(t.name, Qt::CaseInsensitive) == 0 && n.column.compare(c.name, Qt::CaseInsensitive) == 0;
                });
                if (!listed && !schema::heldNumbersOf(t.name, c.name))
                    QTest::newRow(qPrintable(t.name + "." + c.name + " (undeclared counter)")) << t.name + "." + c.name << QString()
                                                                                              << QString() << qint64(0);
            }
    }
    void everyHeldNumberIsPassedOver() {
        QFETCH(QString, counter);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(qint64, per);
        QVERIFY2(!table.isEmpty(), qPrintable(counter + ": no declaration, or no form this walk takes its numbers through"));
        const schema::HeldNumbers &h = schema::heldNumbersNamed(counter);

        // The row holding the next number, under file 0.
        const qint64 next = nextOf(h);
        const qint64 held = next * per + (per > 1 ? 1 : 0);
        QStringList columns{column};
        QStringList values{QString::number(held)};
        for (const db::HeldBy &f : fileAndVisitColumns())
            if (f.table.compare(table, Qt::CaseInsensitive) == 0 && f.column.compare(column, Qt::CaseInsensitive) != 0 &&
                !columns.contains(f.column, Qt::CaseInsensitive)) {
                columns << f.column;
                values << "0";
            }
        // A row of an identity's own table holding its next number in another column
        // has a number of its own below that (the probe's, given back), so the identity
        // does not move past it by itself.
        if (table.compare(h.table, Qt::CaseInsensitive) == 0 && column.compare(h.column, Qt::CaseInsensitive) != 0 &&
            schema::table(h.table)->column(h.column)->kind == schema::Kind::Identity) {
            columns << h.column;
            values << QString::number(next - 1);
        }
        base->exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(", "), values.join(", ")));
        const QVariantMap holding = rowWhere(table, column, held);
        QVERIFY(!holding.isEmpty());
        const qint64 holdingRows = number(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :v").arg(table, column), {{"v", held}});

        DialogRecorder dialogs;
        const qint64 taken = roads().value(counter)(dialogs);
        for (const ShownDialog &shown : dialogs.shown())
            QVERIFY2(!shown.text.contains("UNIQUE", Qt::CaseInsensitive) && !shown.text.contains("duplicate key"),
                     qPrintable(shown.name + ": " + shown.text));
        QVERIFY2(taken > 0, qPrintable("nothing taken: " + dialogs.names().join(", ") + " " + dialogs.last().text));
        QVERIFY2(taken != next, qPrintable(QString("took the held number %1").arg(next)));
        QVERIFY2(taken > next, qPrintable(QString("took %1 below the next number %2").arg(taken).arg(next)));

        // The holding row as it was, and alone in holding its number.
        QCOMPARE(rowWhere(table, column, held), holding);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :v").arg(table, column), {{"v", held}}), holdingRows);
        // A new visit starts with no payment.
        if (counter == "file" || counter == "visit") {
            const qint64 visit = counter == "file" ? taken * 100 + 1 : taken;
            QCOMPARE(number("SELECT COUNT(*) FROM d_pardakht WHERE rid = :v", {{"v", visit}}), 0);
            QCOMPARE(number("SELECT COUNT(*) FROM d_register WHERE RID2 = :v", {{"v", visit}}), 1);
        }
    }
};

CLINIC_TEST_MAIN(TestNumbersWalk)
#include "tst_numberswalk.moc"

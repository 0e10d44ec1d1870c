// Every form with a visit (or file) box acts on the visit it loaded and shows. With
// visit A shown, another patient's visit B, or a number no visit has, is typed in the
// box and each key of the form's action table is pressed, in the box and after
// leaving it: nothing is written for a visit the header did not show when the key
// was pressed, and nothing at all for the number without a visit. The forms are
// those the program makes, their visit boxes found by name, their keys read from
// their action tables; a form with a visit box that this test cannot drive fails.
// The core's own refusal of a row of another visit is tested in the core tests.
#include "core/database/db.h"
#include "core/database/schema_model.h"
#include "core/shell/dates.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/appointments/Tnobat.h"
#include "forms/appointments/Tnobat2.h"
#include "forms/cashier/Tpar_kol.h"
#include "forms/cashier/Ttakhfif_par.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/loadedvisit.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/startup.h"
#include "forms/treatment/TMAIN_LAB.h"

#include <QPlainTextEdit>
#include "forms/treatment/Tdarman.h"
#include "forms/treatment/Tlab_new.h"
#include "formtest.h"
#include "programwalk.h"
#include "testmain.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Two patients and a number without a visit: visit numbers and file numbers.
struct Visit {
    qint64 rid2, file;
    QString name;  // as the header shows it
};
const Visit kA{701, 7, QStringLiteral("اول الف")};
const Visit kB{801, 8, QStringLiteral("دوم ب")};
const Visit kNone{99901, 999, QString()};

// The boxes that hold the visit (or the file) a form works on.
const QStringList kVisitBoxes{QStringLiteral("sh_p"), QStringLiteral("SH_P"), QStringLiteral("parvendeh"),
                              QStringLiteral("sh_parvendeh")};

QLineEdit *visitBox(QWidget *form) {
    for (QLineEdit *e : form->findChildren<QLineEdit *>()) {
        const bool named = kVisitBoxes.contains(e->objectName()) || e->findChild<LoadedVisit *>();
        if (named && !e->isReadOnly() && e->focusPolicy() != Qt::NoFocus) return e;
    }
    return nullptr;
}

// One row of a table as it is stored.
struct Row {
    QString table;
    QVariantMap values;  // lower-case column -> value
    QString text;
};
using Snapshot = QMap<QString, QStringList>;  // table -> its rows' texts, sorted

Snapshot snapshot(QHash<QString, Row> *rows = nullptr) {
    Snapshot s;
    for (const schema::Table &t : schema::tables()) {
        QSqlQuery q = db::exec(mastdata().Dent, QStringLiteral("SELECT * FROM %1").arg(t.name));
        QStringList texts;
        while (q.next()) {
            Row r{t.name, {}, {}};
            QStringList parts;
            for (int i = 0; i < q.record().count(); ++i) {
                const QString column = q.record().fieldName(i).toLower();
                const QVariant v = q.value(i);
                if (v.typeId() == QMetaType::QByteArray) continue;
                r.values.insert(column, v);
                parts << column + QLatin1Char('=') + (v.isNull() ? QStringLiteral("NULL") : v.toString());
            }
            r.text = t.name + QStringLiteral(": ") + parts.join(QLatin1Char('|'));
            texts << r.text;
            if (rows) rows->insert(r.text, r);
        }
        texts.sort();
        s.insert(t.name, texts);
    }
    return s;
}

// The rows added, removed or changed between two snapshots.
QList<Row> changes(const Snapshot &before, const QHash<QString, Row> &beforeRows) {
    QHash<QString, Row> afterRows;
    const Snapshot after = snapshot(&afterRows);
    QList<Row> out;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const QStringList &was = before.value(it.key());
        for (const QString &t : it.value())
            if (!was.contains(t)) out << afterRows.value(t);
        for (const QString &t : was)
            if (!it.value().contains(t)) out << beforeRows.value(t);
    }
    return out;
}

// The visit and file numbers a row names.
bool names(const Row &r, const Visit &v) {
    for (const char *c : {"rid", "rid2", "pid"}) {
        const QVariant x = r.values.value(QLatin1String(c));
        if (x.isValid() && !x.isNull() && (x.toLongLong() == v.rid2 || x.toLongLong() == v.file)) return true;
    }
    return false;
}

QString header(QWidget *form) { return form->findChild<QWidget *>(QStringLiteral("name"))->property("text").toString().trimmed(); }

// How the test drives one form: how visit A is shown on it, what a writing key
// needs besides the visit, what finishes an entry a key opened, and the keys that
// write for the visit shown (each is proven to write for A).
struct Driver {
    bool byFile = false;  // the box holds a file number
    std::function<void(QWidget *)> showA;
    std::function<void(QWidget *)> fill = [](QWidget *) {};
    std::function<void(QWidget *)> complete = [](QWidget *) {};
    QStringList writes;
};

void enter(QLineEdit *box, const QString &text) {
    focusOn(box);
    box->selectAll();
    typeText(box, text);
}

void loadIn(QLineEdit *box, qint64 number) {
    box->clear();
    enter(box, QString::number(number));
    leave(box);
}

// The laboratory order dialog as the user fills and saves it.
void saveOrder(Tlab_new &order) {
    showActive(&order);
    if (order.c_lab->text().isEmpty()) order.c_lab->setText(QStringLiteral("1"));
    if (order.c_gehat->text().isEmpty()) order.c_gehat->setText(QStringLiteral("702"));
    if (order.c_doctor->text().isEmpty()) order.c_doctor->setText(QStringLiteral("9"));
    // An edit writes what changed.
    if (MAIN_LAB().EntryMode == QLatin1String("edit")) order.tozih->setPlainText(order.tozih->toPlainText() + QStringLiteral("ويرايش"));
    order.ActionList1->trigger(QStringLiteral("but_SAVEClick"));
}

QHash<QString, Driver> drivers() {
    QHash<QString, Driver> d;
    d.insert(QStringLiteral("Tdarman"),
             {.showA = [](QWidget *w) { loadIn(static_cast<Tdarman *>(w)->sh_p, kA.rid2); },
              .complete =
                  [](QWidget *w) {
                      auto *f = static_cast<Tdarman *>(w);
                      if (!f->entryOpen()) return;
                      if (f->EntryMode == QLatin1String("new")) {
                          f->c_servic->setText(QStringLiteral("702"));
                          f->PageNo->setText(QStringLiteral("1"));
                          f->c_doctor->setText(QStringLiteral("9"));
                      } else {
                          f->tozih_sayer->setText(QStringLiteral("ويرايش"));  // an edit writes what changed
                      }
                      f->ActionList1->trigger(QStringLiteral("but_saveClick"));
                  },
              .writes = {QStringLiteral("but_newClick"), QStringLiteral("but_editClick"), QStringLiteral("but_deleteClick"),
                         QStringLiteral("but_endClick")}});
    d.insert(QStringLiteral("Tpar_kol"),
             {.showA =
                  [](QWidget *w) {
                      auto *f = static_cast<Tpar_kol *>(w);
                      f->sh_p->setText(QString::number(kA.rid2));
                      f->FormShow();
                  },
              .fill = [](QWidget *w) { static_cast<Tpar_kol *>(w)->mab_naghd->setText(QStringLiteral("40")); },
              .writes = {QStringLiteral("but_parClick"), QStringLiteral("TAKHFIFClick")}});
    d.insert(QStringLiteral("TMAIN_LAB"),
             {.showA = [](QWidget *w) { loadIn(static_cast<TMAIN_LAB *>(w)->sh_p, kA.rid2); },
              .fill = [](QWidget *) { mastdata().ADOT_Lab->setRecNo(0); },
              .writes = {QStringLiteral("but_newClick"), QStringLiteral("but_editClick"), QStringLiteral("but_deleteClick")}});
    d.insert(QStringLiteral("Tlab_new"),
             {.showA =
                  [](QWidget *w) {
                      MAIN_LAB().EntryMode = QStringLiteral("new");
                      loadIn(static_cast<Tlab_new *>(w)->sh_p, kA.rid2);
                  },
              .fill =
                  [](QWidget *w) {
                      auto *f = static_cast<Tlab_new *>(w);
                      f->c_lab->setText(QStringLiteral("1"));
                      f->c_gehat->setText(QStringLiteral("702"));
                      f->c_doctor->setText(QStringLiteral("9"));
                  },
              .writes = {QStringLiteral("but_SAVEClick")}});
    auto book = [](bool byFile) {
        return Driver{.byFile = byFile,
                      .showA =
                          [byFile](QWidget *w) {
                              auto *f = static_cast<Tnobat *>(w);
                              f->ActionList1->trigger(QStringLiteral("but_newClick"));
                              loadIn(f->parvendeh, byFile ? kA.file : kA.rid2);
                          },
                      .fill =
                          [](QWidget *w) {
                              auto *f = static_cast<Tnobat *>(w);
                              f->c_doctor->setText(QStringLiteral("9"));
                              f->d_nobat->setText(ToShamsiDate8(MiladiToShamsi(QDate::currentDate().addDays(1))));
                              f->c_time->setText(QStringLiteral("1"));
                          },
                      .writes = {QStringLiteral("But_saveClick")}};
    };
    d.insert(QStringLiteral("Tnobat"), book(false));
    d.insert(QStringLiteral("Tnobat2"), book(true));
    return d;
}

// Every dialog a key opens: a question is answered yes, the discounts and the
// laboratory order are filled and saved as the user does, anything else is closed.
int answer(QDialog &dialog) {
    const QString name = dialog.objectName();
    if (name == QLatin1String("Twarning") || name == QLatin1String("Tmymsg1"))
        return DialogRecorder::click(QStringLiteral("But_yes"))(dialog);
    if (name == QLatin1String("Ttakhfif_par")) {
        Ttakhfif_par &t = takhfif_par();
        t.FormShow();
        t.NewClick();
        t.Edit100->setText(QStringLiteral("1"));
        t.Edit103->setText(QStringLiteral("50"));
        t.SaveClick();
        return QDialog::Accepted;
    }
    if (name == QLatin1String("Tlab_new")) {
        saveOrder(lab_new());
        lab_new().hide();
        return QDialog::Accepted;
    }
    dialog.reject();
    return QDialog::Rejected;
}

}  // namespace

class TestVisitKeys : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;

    void fixture() {
        for (const char *t : {"bimar", "register", "d_register", "d_Events", "d_pardakht", "cash_fish_par", "d_takhfifb",
                              "d_lab", "d_nobat", "d_tozih_event", "d_tosieh"})
            base->exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        for (const Visit &v : {kA, kB}) {
            const QStringList n = v.name.split(QLatin1Char(' '));
            const QVariantMap p{{"f", v.file}, {"r", v.rid2}, {"n", n[0]}, {"m", n[1]}, {"i", v.rid2 == kA.rid2 ? 3 : 0}};
            base->exec("INSERT INTO bimar (pid_s, pid, name, family, Father, Paznum) VALUES (:f, :f, :n, :m, 'پدر', 1)", p);
            base->exec("INSERT INTO register (RID, PID, L_DATE, FROM_DATE, bimar_kind, TARKHIS, INS_CODE, DCODE) "
                       "VALUES (:f, :f, '03/05/07', '03/05/07', 1, 0, :i, 9)",
                       p);
            base->exec("INSERT INTO d_register (RID, RID2, PID, L_date, FROM_DATE) VALUES (:f, :r, :f, '03/05/07', '03/05/07')",
                       p);
            base->exec("INSERT INTO d_Events (Rid, PID, Service, Sahmp, Mazad, dar_bimar, Dcode, date_moalejeh, Tarefeh, "
                       "NTarefeh, Snum, PageNo) VALUES (:r, :f, 702, 100, 0, 0, 9, '03/05/07', 100, 100, 1, '01')",
                       p);
            base->exec("INSERT INTO d_lab (code, row_event, rid, c_kind_lab, c_gehat, tedad, date_sef, c_doc, dar_bimar, par_lab) "
                       "VALUES (:c, 0, :r, 1, 702, 1, '03/05/07', 9, 0, 0)",
                       {{"c", v.file}, {"r", v.rid2}});
        }
    }

    // Visit A shown on the form as its driver shows it, and what its keys need filled.
    QWidget *formWithA(const QString &name, Driver &driver) {
        QWidget *f = programForm(name);
        if (!f) return nullptr;
        const QHash<QString, Driver> all = drivers();
        if (!all.contains(name)) return nullptr;
        driver = all.value(name);
        if (!showActive(f)) return nullptr;
        driver.showA(f);
        driver.fill(f);
        return f;
    }

    static void press(QWidget *f, const QString &action) {
        QAction *a = f->findChild<QAction *>(action);
        QVERIFY(a);
        if (!a->shortcut().isEmpty() && QApplication::focusWidget() && QApplication::focusWidget()->window() == f) {
            const QKeyCombination k = a->shortcut()[0];
            pressKey(QApplication::focusWidget(), k.key(), k.keyboardModifiers());
        } else {
            for (ActionTable *t : f->findChildren<ActionTable *>()) t->trigger(action);
        }
    }

    static QStringList texts(const QList<Row> &rows) {
        QStringList out;
        for (const Row &r : rows) out << r.text;
        return out;
    }

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
        base = std::make_unique<FormTestDatabase>();
        base->exec("INSERT INTO organs_m (CODE, NAME, ACTIVE) VALUES (3, 'بيمه', 1)");
        base->exec("INSERT INTO organs_s (Code, From_d, To_d, Deduct) VALUES (3, '00/01/01', '49/01/01', 70)");
        base->exec("INSERT INTO Services (code, name, tarefeh, mazad, Tcode, tfix, active) VALUES (702, 'ترميم', 100, 0, 57, 1, 1)");
        base->exec("INSERT INTO doctors (code, name, darsad, active) VALUES (9, 'دكتر نهم', 30, 1)");
        base->exec("INSERT INTO d_lab_company (code, name, active) VALUES (1, 'لابراتوار', 1)");
        base->exec("INSERT INTO takhfif (Code, Name, active) VALUES (1, 'مديريت', 1)");
        base->exec("INSERT INTO d_time_nobat (code, name, from_time, to_time, Active) VALUES (1, 'a', '08:00', '08:30', 1)");
        mastdata().OprCode = 1;
        mastdata().OprName = QStringLiteral("زهرا");
        createForms();
    }
    void init() {
        FormTest::init();
        createForms();
        fixture();
        Tmastdata &m = mastdata();
        m.cash = 0;         // the case bill pays at once (F2)
        m.cash_fish = 0;    // without a receipt
        m.cash_direct = 0;  // a saved treatment is not paid from the record
        m.bimeh = 1;
        MAIN_LAB().EntryMode.clear();
        nobat().CurRid = 0;
        nobat2().CurRid = 0;
    }
    void cleanup() {
        for (QWidget *w : QApplication::topLevelWidgets()) w->hide();
    }

    // Every form with a box the user types a visit or file number in is one this
    // test drives.
    void everyVisitFormIsDriven() {
        const QHash<QString, Driver> all = drivers();
        QStringList found;
        for (QWidget *f : programForms())
            if (visitBox(f)) found << f->objectName();
        for (const QString &name : found) QVERIFY2(all.contains(name), qPrintable(name + " has a visit box and no driver"));
        for (auto it = all.cbegin(); it != all.cend(); ++it)
            QVERIFY2(found.contains(it.key()), qPrintable(it.key() + " is driven but has no visit box"));
    }

    // The drivers reach a write: with A shown and left in the box, each writing key
    // writes, and only for A.
    void aKeyWritesForTheVisitShown_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("action");
        const QHash<QString, Driver> all = drivers();
        QStringList forms = all.keys();
        forms.sort();
        for (const QString &f : forms)
            for (const QString &a : all.value(f).writes) QTest::newRow(qPrintable(f + "." + a)) << f << a;
    }
    void aKeyWritesForTheVisitShown() {
        QFETCH(QString, form);
        QFETCH(QString, action);
        DialogRecorder dialogs;
        QList<DialogRecorder::Answer> answers;
        for (int i = 0; i < 20; ++i) answers << answer;
        dialogs.script(answers);
        Driver driver;
        QWidget *f = formWithA(form, driver);
        QVERIFY(f);
        QCOMPARE(header(f), kA.name);
        QHash<QString, Row> rows;
        const Snapshot before = snapshot(&rows);
        press(f, action);
        driver.complete(f);
        const QList<Row> written = changes(before, rows);
        QVERIFY2(!written.isEmpty(), qPrintable(dialogs.names().join(',') + " " + dialogs.last().text));
        for (const Row &r : written) QVERIFY2(!names(r, kB) && !names(r, kNone), qPrintable(r.text));
    }

    // With A shown and B (or a number without a visit) typed, each key of the form:
    // in the box nothing is written at all; after leaving the box only the visit the
    // header then shows is written for.
    void noKeyWritesForAVisitNotShown_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("another");  // B typed; else the number without a visit
        QTest::addColumn<bool>("leaveFirst");
        const QHash<QString, Driver> all = drivers();
        for (QWidget *f : programForms()) {
            if (!visitBox(f) || !all.contains(f->objectName())) continue;
            for (QAction *a : f->actions()) {
                if (a->objectName().isEmpty()) continue;
                for (bool another : {true, false})
                    for (bool leaveFirst : {false, true})
                        QTest::newRow(qPrintable(QStringLiteral("%1.%2 %3 %4")
                                                     .arg(f->objectName(), a->objectName(),
                                                          another ? QStringLiteral("B") : QStringLiteral("none"),
                                                          leaveFirst ? QStringLiteral("left") : QStringLiteral("in box"))))
                            << f->objectName() << a->objectName() << another << leaveFirst;
            }
        }
    }
    void noKeyWritesForAVisitNotShown() {
        QFETCH(QString, form);
        QFETCH(QString, action);
        QFETCH(bool, another);
        QFETCH(bool, leaveFirst);
        DialogRecorder dialogs;
        QList<DialogRecorder::Answer> answers;
        for (int i = 0; i < 20; ++i) answers << answer;
        dialogs.script(answers);
        Driver driver;
        QWidget *f = formWithA(form, driver);
        QVERIFY(f);
        QCOMPARE(header(f), kA.name);
        const Visit &typed = another ? kB : kNone;
        QLineEdit *box = visitBox(f);
        QHash<QString, Row> rows;
        const Snapshot before = snapshot(&rows);
        enter(box, QString::number(driver.byFile ? typed.file : typed.rid2));
        if (leaveFirst) leave(box);
        const QString shown = header(f);
        press(f, action);
        driver.complete(f);
        const QList<Row> written = changes(before, rows);
        if (!leaveFirst || shown.isEmpty()) {
            QVERIFY2(written.isEmpty(), qPrintable(texts(written).join('\n')));
            return;
        }
        // Left: what the header showed then is the one visit written for.
        const Visit &other = shown == kA.name ? kB : kA;
        for (const Row &r : written) QVERIFY2(!names(r, other) && !names(r, kNone), qPrintable(r.text));
    }

    // The event picked in the case bill belongs to the visit it was picked for: a
    // visit loaded since forgets it, so the payment is on account of the new visit.
    void aPickedEventIsForgottenWhenTheVisitChanges() {
        DialogRecorder dialogs;
        dialogs.script({DialogRecorder::click("But_yes")});
        Tpar_kol &bill = par_kol();
        QVERIFY(showActive(&bill));
        bill.sh_p->setText(QString::number(kB.rid2));
        bill.FormShow();
        const qint64 eventOfB =
            db::scalar(mastdata().Dent, "SELECT row FROM d_Events WHERE Rid = :r", {{"r", kB.rid2}}).toLongLong();
        bill.Sh_row->setText(QString::number(eventOfB));  // as the pick leaves it
        loadIn(bill.sh_p, kA.rid2);
        QCOMPARE(bill.name->text(), kA.name);
        QCOMPARE(bill.Sh_row->text(), QString("0"));
        bill.mab_naghd->setText("100");
        press(&bill, "but_parClick");
        QCOMPARE(db::scalar(mastdata().Dent, "SELECT COUNT(*) FROM d_pardakht").toInt(), 1);
        QCOMPARE(db::scalar(mastdata().Dent, "SELECT rid FROM d_pardakht").toLongLong(), kA.rid2);
        QCOMPARE(db::scalar(mastdata().Dent, "SELECT row_event FROM d_pardakht").toLongLong(), 0);
        QCOMPARE(db::scalar(mastdata().Dent, "SELECT dar_bimar FROM d_Events WHERE row = :r", {{"r", eventOfB}}).toLongLong(), 0);
    }
};

CLINIC_TEST_MAIN(TestVisitKeys)
#include "tst_visitkeys.moc"

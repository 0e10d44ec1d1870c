// Every form with a visit, shown with no visit while its list still holds a row of
// another visit (B): each key of its action tables is pressed, every question
// answered yes, every entry a key opens filled and saved, every dialog a key opens
// (the discounts, the laboratory order) filled and saved: nothing is written or
// deleted anywhere. The forms are those of the program with a visit box (a form
// with a loaded visit) and the forms another opens on a visit through a hidden box;
// one this test cannot drive fails.
#include "core/database/db.h"
#include "core/database/schema_model.h"
#include "core/shell/mastdata.h"
#include "core/treatment/visitfiles.h"
#include "dialogs.h"
#include "forms/cashier/Ttakhfif_par.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/loadedvisit.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/startup.h"
#include "forms/treatment/TMAIN_LAB.h"
#include "forms/treatment/Tlab_new.h"
#include "forms/treatment/Ttosieh.h"
#include "core/database/dataset.h"
#include "formtest.h"
#include "programwalk.h"
#include "testmain.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The forms another form opens on a visit, with the hidden box that holds it.
const QHash<QString, QString> kOpenedOnAVisit{{"Ttosieh", "rid"}, {"Ttakhfif_par", "Edit2"}};

bool hasVisit(QWidget *form) {
    if (kOpenedOnAVisit.contains(form->objectName())) return true;
    return !form->findChildren<LoadedVisit *>().isEmpty();
}

void enter(QLineEdit *box, const QString &text) {
    focusOn(box);
    box->selectAll();
    typeText(box, text);
}

// Visit B shown and then a number no visit has typed and left: no visit is shown.
void noVisitAfterB(QLineEdit *box) {
    box->clear();
    enter(box, "801");
    leave(box);
    enter(box, "99901");
    leave(box);
}

// How the form is shown with no visit and a row of B listed.
using Setup = std::function<void(QWidget *)>;

void listRowOf(DataSet &set, const QString &key, qint64 value) {
    for (int i = 0; i < set.recordCount(); ++i) {
        set.setRecNo(i);
        if (set.field(key).toLongLong() == value) return;
    }
}

const QHash<QString, Setup> &setups() {
    static const QHash<QString, Setup> all = {
        {"Ttosieh",
         [](QWidget *w) {
             auto *f = static_cast<Ttosieh *>(w);
             f->rid->clear();
             f->SH_P->clear();
             f->Advice->setDatabase(mastdata().Dent);
             f->Advice->open(advice::listSql(), {{"rid", 801}});
             f->Advice->setRecNo(0);
         }},
        {"TMAIN_LAB",
         [](QWidget *w) {
             auto *f = static_cast<TMAIN_LAB *>(w);
             f->FormShow();  // every visit's orders, no visit in the header
             listRowOf(*mastdata().ADOT_Lab, "rid", 801);
         }},
        {"Tlab_new",
         [](QWidget *w) {
             MAIN_LAB().FormShow();
             listRowOf(*mastdata().ADOT_Lab, "rid", 801);
             MAIN_LAB().EntryMode = "edit";
             noVisitAfterB(static_cast<Tlab_new *>(w)->sh_p);
         }},
        {"Ttakhfif_par",
         [](QWidget *w) {
             auto *f = static_cast<Ttakhfif_par *>(w);
             f->Edit2->clear();
             f->FormShow();
         }},
    };
    return all;
}

// The visit box of a form with a loaded visit.
QLineEdit *loadedVisitBox(QWidget *form) {
    const auto guards = form->findChildren<LoadedVisit *>();
    return guards.isEmpty() ? nullptr : guards.first()->box();
}

Setup setupOf(QWidget *form) {
    if (setups().contains(form->objectName())) return setups().value(form->objectName());
    if (QLineEdit *box = loadedVisitBox(form))
        return [box](QWidget *) { noVisitAfterB(box); };
    return {};
}

// Every row of every table, as text.
QStringList everyRow() {
    QStringList out;
    for (const schema::Table &t : schema::tables()) {
        QSqlQuery q = db::exec(mastdata().Dent, QStringLiteral("SELECT * FROM %1").arg(t.name));
        while (q.next()) {
            QString r = t.name + ':';
            for (int i = 0; i < q.record().count(); ++i)
                if (q.value(i).typeId() != QMetaType::QByteArray) r += q.value(i).toString() + '|';
            out << r;
        }
    }
    out.sort();
    return out;
}

QStringList difference(const QStringList &a, const QStringList &b) {
    QStringList out;
    for (const QString &r : a)
        if (!b.contains(r)) out << "- " + r;
    for (const QString &r : b)
        if (!a.contains(r)) out << "+ " + r;
    return out;
}

// A question is answered yes; the discounts and the laboratory order are filled and
// saved as the user does; anything else is closed.
int answer(QDialog &dialog) {
    const QString name = dialog.objectName();
    if (name == "Twarning" || name == "Tmymsg1") return DialogRecorder::click("But_yes")(dialog);
    if (name == "Ttakhfif_par") {
        Ttakhfif_par &t = takhfif_par();
        t.FormShow();
        t.NewClick();
        t.Edit100->setText("1");
        t.Edit103->setText("50");
        t.SaveClick();
        return QDialog::Accepted;
    }
    if (name == "Tlab_new") {
        Tlab_new &o = lab_new();
        o.c_lab->setText("1");
        o.c_gehat->setText("702");
        o.c_doctor->setText("9");
        o.ActionList1->trigger("but_SAVEClick");
        o.hide();
        return QDialog::Accepted;
    }
    dialog.reject();
    return QDialog::Rejected;
}

// The boxes an entry needs, filled where a key left them empty, with codes that name
// rows.
void fillEntry(QWidget *form) {
    static const QList<std::pair<const char *, const char *>> values = {
        {"c_servic", "702"}, {"tedad", "1"}, {"dandan1", "1"}, {"c_lab", "1"},    {"c_gehat", "702"}, {"c_doctor", "9"},
        {"Edit100", "1"},    {"Edit103", "50"}, {"PageNo", "1"}, {"mab_naghd", "40"}, {"c_time", "1"},
    };
    for (const auto &[name, value] : values)
        for (QLineEdit *box : form->findChildren<QLineEdit *>(QLatin1String(name)))
            if (box->isEnabled() && !box->isReadOnly() && box->text().trimmed().isEmpty()) box->setText(QLatin1String(value));
}

// Each entry a key opened, filled and saved: every save of the form's action tables.
void saveEntries(QWidget *form) {
    fillEntry(form);
    for (ActionTable *t : form->findChildren<ActionTable *>())
        for (const QString &save : t->saves()) t->trigger(save);
}

}  // namespace

class TestVisitWrites : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;

    void fixture() {
        for (const char *t : {"bimar", "register", "d_register", "d_Events", "d_pardakht", "cash_fish_par", "d_takhfifb",
                              "d_lab", "d_nobat", "d_tozih_event", "d_tosieh"})
            base->exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        for (qint64 file : {7, 8}) {
            const QVariantMap p{{"f", file}, {"r", file * 100 + 1}};
            base->exec("INSERT INTO bimar (pid_s, pid, name, family, Father, Paznum) VALUES (:f, :f, 'نام', 'خانواده', 'پدر', 1)", p);
            base->exec("INSERT INTO register (RID, PID, L_DATE, FROM_DATE, bimar_kind, TARKHIS, INS_CODE, DCODE) "
                       "VALUES (:f, :f, '03/05/07', '03/05/07', 1, 0, 0, 9)", p);
            base->exec("INSERT INTO d_register (RID, RID2, PID, L_date, FROM_DATE) VALUES (:f, :r, :f, '03/05/07', '03/05/07')", p);
            base->exec("INSERT INTO d_Events (Rid, PID, Service, Sahmp, Mazad, dar_bimar, Dcode, date_moalejeh, Tarefeh, "
                       "NTarefeh, Snum, PageNo) VALUES (:r, :f, 702, 100, 0, 0, 9, '03/05/07', 100, 100, 1, '01')", p);
            base->exec("INSERT INTO d_lab (code, row_event, rid, c_kind_lab, c_gehat, tedad, date_sef, c_doc, dar_bimar, par_lab) "
                       "VALUES (:f, 0, :r, 1, 702, 1, '03/05/07', 9, 0, 0)", p);
            base->exec("INSERT INTO d_tosieh (rid, service, snum, dandan1) VALUES (:r, 702, 1, '1')", p);
            base->exec("INSERT INTO d_takhfifb (rid, manba, mablagh, Tdate, c_doc, tozih) VALUES (:r, 1, 500, '03/05/07', 0, '')", p);
        }
    }

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
        base = std::make_unique<FormTestDatabase>();
        base->exec("INSERT INTO Services (code, name, tarefeh, mazad, Tcode, tfix, active) VALUES (702, 'ترميم', 100, 0, 57, 1, 1)");
        base->exec("INSERT INTO doctors (code, name, darsad, active) VALUES (9, 'دكتر نهم', 30, 1)");
        base->exec("INSERT INTO d_lab_company (code, name, active) VALUES (1, 'لابراتوار', 1)");
        base->exec("INSERT INTO takhfif (Code, Name, active) VALUES (1, 'مديريت', 1)");
        base->exec("INSERT INTO d_time_nobat (code, name, from_time, to_time, Active) VALUES (1, 'a', '08:00', '08:30', 1)");
        mastdata().OprCode = 1;
        createForms();
    }
    void init() {
        FormTest::init();
        createForms();
        fixture();
        MAIN_LAB().EntryMode.clear();
    }
    void cleanup() {
        for (QWidget *w : QApplication::topLevelWidgets()) w->hide();
    }

    void noKeyWritesWithoutAVisit_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("action");
        QStringList found;
        for (QWidget *f : programForms())
            if (hasVisit(f)) found << f->objectName();
        for (const QString &name : kOpenedOnAVisit.keys()) QVERIFY2(found.contains(name), qPrintable(name + " is not made"));
        found.sort();
        for (const QString &name : found) {
            QWidget *f = programForm(name);
            bool any = false;
            for (ActionTable *t : f->findChildren<ActionTable *>())
                for (QAction *a : f->findChildren<QAction *>())
                    if (!a->objectName().isEmpty() && t->action(a->objectName()) == a) {
                        QTest::newRow(qPrintable(name + "." + a->objectName())) << name << a->objectName();
                        any = true;
                    }
            if (!any) QTest::newRow(qPrintable(name + " (no keys)")) << name << QString();
        }
    }
    void noKeyWritesWithoutAVisit() {
        QFETCH(QString, form);
        QFETCH(QString, action);
        QVERIFY2(!action.isEmpty(), "a form with a visit and no keys this test finds");
        QWidget *f = programForm(form);
        const Setup setup = setupOf(f);
        QVERIFY2(setup, qPrintable(form + " has a visit and this test cannot drive it"));
        DialogRecorder dialogs;
        QList<DialogRecorder::Answer> answers;
        for (int i = 0; i < 20; ++i) answers << answer;
        dialogs.script(answers);
        QVERIFY(showActive(f));
        setup(f);
        const QStringList before = everyRow();
        for (ActionTable *t : f->findChildren<ActionTable *>())
            if (t->action(action)) t->trigger(action);
        QCoreApplication::processEvents();
        if (f->isVisible()) saveEntries(f);
        const QStringList changed = difference(before, everyRow());
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join('\n')));
    }
};

CLINIC_TEST_MAIN(TestVisitWrites)
#include "tst_visitwrites.moc"

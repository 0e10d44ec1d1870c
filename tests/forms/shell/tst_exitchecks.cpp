// Every form whose boxes have exit checks, found in the forms the program makes: a
// value a box refuses when the focus leaves it is refused as well by each save of
// its form, pressed by key and by the mouse while the focus is still in the box,
// with the same message, and the database is left as it was. And every box whose
// leaving runs a handler: a value typed and saved without leaving the box stores
// what typing it, leaving the box and saving stores.
#include "core/database/db.h"
#include "core/database/schema_model.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/cashier/Tchek.h"
#include "forms/cashier/Tpar_kol.h"
#include "forms/cashier/Tpardakht.h"
#include "forms/cashier/Ttakhfif_par.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/admin/TF_data_main.h"
#include "forms/admin/Tperson.h"
#include "forms/admin/Tplace_bakhsh.h"
#include "forms/cashier/TfishDesigner.h"
#include "forms/treatment/Tletter.h"
#include "forms/treatment/Ttosieh.h"
#include "forms/shell/exitchecks.h"
#include "forms/shell/loadedvisit.h"
#include "forms/shell/navigation.h"
#include "forms/shell/startup.h"
#include "formtest.h"
#include "programwalk.h"
#include "testmain.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QMap>
#include <functional>

namespace {
// Forms whose checked boxes feed no save: they filter a list or a report (the
// behaviour editor's insurer box only limits its report; it saves the rows picked
// in its grids).
const QStringList kSaveNothing{
    QStringLiteral("TMAIN_LAB"),    QStringLiteral("TRaftar"),       QStringLiteral("TTot_Rep"),
    QStringLiteral("Tdoctorkarkerd"), QStringLiteral("Tfilter_darman"), QStringLiteral("Tlist_bimeh"),
    QStringLiteral("Tp_karkerd"),   QStringLiteral("Tr_bimeh"),      QStringLiteral("Tr_karaneh"),
    QStringLiteral("Tr_opr"),       QStringLiteral("Tr_ser"),        QStringLiteral("Tr_talfighi"),
    QStringLiteral("Trep_kar_opr"), QStringLiteral("Trep_moto"),
    QStringLiteral("Trep_rozaneh"), QStringLiteral("Trep_service"),  QStringLiteral("Trep_takh"),
};

// Values tried in a box until its exit check refuses one: numbers below what a
// count allows, dates with a thirteenth month, a code no row has.
const QStringList kRefusable{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("03/13/01"),
                             QStringLiteral("1403/13/01"), QStringLiteral("98765")};

// Everything stored: the rows of every table. Left out on request: the numbers a
// database hands out, which a rolled-back run does not give back on every database,
// (and the columns that copy one), and the times of day a save stamps, which differ
// between two runs.
enum class Identities { Shown, Left };
// A cash-desk slip names its payment by the payment's row, a number handed out.
bool handedOut(const schema::Table &t, const schema::Column &c) {
    const bool copiesRow = t.name == QLatin1String("cash_fish_par") && c.name == QLatin1String("radif");
    return c.kind == schema::Kind::Identity || copiesRow || c.name.contains(QLatin1String("time"), Qt::CaseInsensitive) ||
           (c.kind == schema::Kind::DateText && c.width == 5);
}
QString storedData(Identities identities = Identities::Shown) {
    QStringList tables;
    for (const schema::Table &t : schema::tables()) {
        QStringList columns;
        for (const schema::Column &c : t.columns)
            if (identities == Identities::Shown || !handedOut(t, c)) columns << c.name;
        if (columns.isEmpty()) continue;
        QSqlQuery q = db::exec(mastdata().Dent, QStringLiteral("SELECT %1 FROM %2").arg(columns.join(','), t.name));
        QStringList rows;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i) values << q.value(i).toString();
            rows << values.join(QLatin1Char('|'));
        }
        rows.sort();
        tables << t.name + QLatin1Char(':') + rows.join(QLatin1Char('\n'));
    }
    return tables.join(QLatin1Char('\n'));
}

// One save of a form: an action pressed by its key, or a button clicked.
struct Save {
    QString label;
    QAction *action = nullptr;
    QAbstractButton *button = nullptr;
};

bool covers(const QObject *save, const QWidget *box) {
    const QWidget *scope = exitChecksScope(save);
    return scope && (scope == box || scope->isAncestorOf(box));
}

// The saves of form that run box's exit checks.
QList<Save> savesOf(QWidget *form, QWidget *box) {
    QList<Save> saves;
    for (QAction *a : form->findChildren<QAction *>())
        if (covers(a, box) && !a->shortcut().isEmpty()) saves << Save{a->shortcut().toString(), a, nullptr};
    for (QAbstractButton *b : form->findChildren<QAbstractButton *>())
        if (covers(b, box)) saves << Save{QStringLiteral("mouse on ") + b->objectName(), nullptr, b};
    return saves;
}

// Whether a save of form runs the exit checks of one of its checked boxes.
bool savesThroughChecks(QWidget *form) {
    for (QWidget *box : exitCheckedBoxes(form))
        if (!savesOf(form, box).isEmpty()) return true;
    return false;
}

// Whether a control's caption names a save: "ذخيره" (save) or "ثبت" (record).
bool namesASave(const QString &caption) {
    return caption.contains(QStringLiteral("ذخيره")) || caption.contains(QStringLiteral("ثبت"));
}

// Controls whose caption names a save but which open another window that saves
// (by form and control): the discounts list's "record a discount" opens the case bill.
const QStringList kOpensTheSavingWindow{QStringLiteral("Trep_takh.BUT_TAKHClick"), QStringLiteral("Trep_takh.BUT_TAKH")};

// The controls of a window that save: its key actions and buttons whose caption
// names a save, and those marked as saves.
QList<QObject *> saveControls(QWidget *form) {
    QList<QObject *> controls;
    for (QAction *a : form->findChildren<QAction *>())
        if (namesASave(a->text()) || exitChecksScope(a)) controls << a;
    // A check box or radio button names what it picks ("تاريخ ثبت", the date recorded).
    for (QAbstractButton *b : form->findChildren<QAbstractButton *>())
        if ((namesASave(b->text()) && !b->isCheckable()) || exitChecksScope(b)) controls << b;
    return controls;
}
bool hasSave(QWidget *form) {
    for (QObject *c : saveControls(form))
        if (!kOpensTheSavingWindow.contains(form->objectName() + QLatin1Char('.') + c->objectName())) return true;
    return false;
}

// w shown, enabled and (a box) writable, whatever state the form is in: the save
// must stop at the exit check in every state that lets it run.
void reach(QWidget *form, QWidget *w) {
    for (QWidget *p = w; p && p != form; p = p->parentWidget()) {
        if (p->isHidden()) p->show();
        if (p->testAttribute(Qt::WA_Disabled)) p->setEnabled(true);
    }
    if (auto *edit = qobject_cast<QLineEdit *>(w)) edit->setReadOnly(false);
}


// The boxes of form whose leaving runs a handler and that a save of the form covers,
// in the order they were made. A visit box is not among them: a key that writes
// loads its number by the loaded-visit rule and writes nothing on that press.
QList<QWidget *> leftBoxes(QWidget *form) {
    QList<QWidget *> boxes;
    for (QWidget *box : leaveHandledBoxes(form))
        if (qobject_cast<QLineEdit *>(box) && !box->findChild<LoadedVisit *>(QString(), Qt::FindDirectChildrenOnly) &&
            !savesOf(form, box).isEmpty())
            boxes << box;
    return boxes;
}

// Values typed into each box: one most boxes take, one dates and numbers refuse.
const QStringList kTyped{QStringLiteral("1"), QStringLiteral("03/13/01")};

// Values a box takes, by form and box: a tariff, a national code no file holds and
// the known file's, a birth year and an age, the fixture's doctor and deduction kind.
const QMap<QString, QStringList> kAccepted{
    {QStringLiteral("Tdarman.tarefeh"), {QStringLiteral("500")}},
    {QStringLiteral("Tpaziresh.edtMeliCode"), {QStringLiteral("1234567891"), QStringLiteral("1234567890")}},
    {QStringLiteral("Tpaziresh.date_tavalod"), {QStringLiteral("1373"), QStringLiteral("1200")}},
    {QStringLiteral("Tpaziresh.age"), {QStringLiteral("40")}},
    {QStringLiteral("Trep_percase.c_doctor"), {QStringLiteral("7")}},
    {QStringLiteral("Trep_percase.c_kasr"), {QStringLiteral("2")}},
};

// Every question answered yes (its "بله" button), the known patient a search offers
// picked (Enter on its first row), every other dialog closed.
DialogRecorder::Answer yesWhereAsked() {
    return [](QDialog &dialog) {
        if (auto *yes = dialog.findChild<QAbstractButton *>(QStringLiteral("But_yes"))) {
            yes->click();
        } else if (dialog.objectName() == QLatin1String("TSearch_bimar")) {
            auto *found = dialog.findChild<QAbstractItemView *>(QStringLiteral("DBGrid1"));
            if (found && found->model() && found->model()->rowCount() > 0) {
                found->setFocus();
                pressKey(found, Qt::Key_Return);
            }
            if (dialog.isVisible()) dialog.reject();
        } else {
            dialog.reject();
        }
        return dialog.result();
    };
}

// A key on the form where the user presses it: the box with the focus, or the form.
void keyOn(QWidget *form, int key) {
    QWidget *at = QApplication::focusWidget() && QApplication::focusWidget()->window() == form ? QApplication::focusWidget() : form;
    pressKey(at, key);
}
// The save as the user gives it: its key where the focus is, or a click on its button.
void pressSave(QWidget *form, const Save &s) {
    if (s.action) {
        keyOn(form, s.action->shortcut()[0].key());
    } else {
        reach(form, s.button);
        QTest::mouseClick(s.button, Qt::LeftButton);
    }
    QCoreApplication::processEvents();
}
void typeInto(QWidget *form, const char *box, const QString &text) {
    auto *edit = form->findChild<QLineEdit *>(QLatin1String(box));
    if (!edit) return;
    focusOn(edit);
    edit->selectAll();
    typeText(edit, text);
}

// The clinic the saves write to: an insurer (7) with its deduction, a service (115)
// whose tariff is typed, a doctor (7), a deduction kind (2), a bank (6), a lab (3),
// a kind of service (2), a discount kind (2), an appointment hour (1), a letter
// group (2) with a template (1) of field group 1, an operator (9), a user (8) and
// a manager (1), and a patient (file 5, national
// code 1234567890) with an admission (5), a treatment visit (501) and an event of
// service 115 on it, priced at an old tariff (100) and not yet paid.
void addClinic() {
    const QSqlDatabase &d = mastdata().Dent;
    for (const char *sql : {
             "INSERT INTO organs_m (CODE, NAME, ACTIVE) VALUES (7, 'ايران', 1)",
             "INSERT INTO organs_s (Code, From_d, To_d, Deduct) VALUES (7, '00/01/01', '99/12/30', 70)",
             "INSERT INTO Services (code, name, l_name, tarefeh, mazad, Tcode, tfix, active) "
             "VALUES (115, 'عصب كشي', NULL, 150, 0, 57, 0, 1)",
             "INSERT INTO doctors (code, name, darsad, madrak, active) VALUES (7, 'دكتر احمدي', 30, 5, 1)",
             "INSERT INTO d_kasr (code, name, active) VALUES (2, 'برگشتي', 1)",
             "INSERT INTO bank (code, name, active) VALUES (6, 'ملت', 1)",
             "INSERT INTO d_lab_company (code, name, active) VALUES (3, 'لابراتوار نگين', 1)",
             "INSERT INTO tbl_HelpType (code, Name) VALUES (2, 'درمان')",
             "INSERT INTO OrgGroup (code, name) VALUES (2, 'ترميمي')",
             "INSERT INTO takhfif (Code, Name, type, active, ray, pay) VALUES (2, 'پرسنل', 1, 1, 0, 0)",
             "INSERT INTO Takhfifm (code, name, pay, active) VALUES (2, 'پرسنل', 0, 1)",
             "INSERT INTO d_time_nobat (code, name, from_time, to_time, Active) VALUES (1, 'صبح', '08:00', '12:00', 1)",
             "INSERT INTO g_letter (code, name) VALUES (2, 'گواهي')",
             "INSERT INTO opr (code, name, family, pass, active) VALUES (9, 'رضا', 'نوري', 'رمز', 1)",
             "INSERT INTO opr (code, name, family, pass, active) VALUES (8, 'مينا', 'نوري', 'رمز', 1)",
             "INSERT INTO d_opr (code, name, pass, M1, del) VALUES (8, 'مينا نوري', 'رمز', 0, 0)",
             "INSERT INTO d_opr (code, name, pass, M15, del) VALUES (1, 'مدير', 'رمز', 1, 0)",
             "INSERT INTO code_v (code, name) VALUES (1, 'bimar')",
             "INSERT INTO sub_g (code, code_g, name_n, code_view, matn) VALUES (1, 2, 'گواهي سلامت', 1, 'متن')",
             "INSERT INTO bimar (pid_s, name, family, Father) VALUES (5, 'علي', 'رضايي', 'حسن')",
             "INSERT INTO register (RID, PID, L_DATE, FROM_DATE, INS_CODE, InsNoTamin, bimar_kind, TARKHIS) "
             "VALUES (5, 5, '03/02/10', '03/02/10', 7, '1234567890', 1, 0)",
             "INSERT INTO d_register (RID, RID2, PID, L_date) VALUES (5, 501, 5, '03/02/10')",
             "INSERT INTO d_Events (Rid, PID, Service, PageNo, date_noskheh, Snum, Tarefeh, Mazad, Sahmins, Sahmp) "
             "VALUES (501, 5, 115, '01', '03/02/10', 1, 100, 0, 70, 30)",
         })
        db::exec(d, QString::fromUtf8(sql));
}

// The form's own "new" action from its action table (the toolbar button whose
// caption says so), pressed as the user presses it.
void pressNew(QWidget *f) {
    for (QToolButton *b : f->findChildren<QToolButton *>())
        if (b->text().contains(QStringLiteral("جديد")) && b->isVisible() && b->isEnabled()) {
            QTest::mouseClick(b, Qt::LeftButton);
            return;
        }
}

// Boxes typed into and left in turn, as the user fills an entry.
void fill(QWidget *f, std::initializer_list<std::pair<const char *, QString>> boxes) {
    for (const auto &[box, text] : boxes) {
        auto *edit = f->findChild<QLineEdit *>(QLatin1String(box));
        if (!edit || !edit->isVisible() || !edit->isEnabled()) continue;
        typeInto(f, box, text);
        leave(edit);
    }
}

// Per form, an entry opened and its required boxes filled with values the save
// takes, so that a save writes; the walked box is typed into afterwards.
using Entry = std::function<void(QWidget *form, QWidget *box, const Save &save)>;
const QMap<QString, Entry> &entries() {
    static const QMap<QString, Entry> map{
        {QStringLiteral("Tdarman"),
         [](QWidget *f, QWidget *, const Save &) {
             typeInto(f, "sh_p", QStringLiteral("501"));
             leave(f->findChild<QLineEdit *>(QStringLiteral("sh_p")));
             keyOn(f, Qt::Key_F2);
             typeInto(f, "c_servic", QStringLiteral("115"));
             f->findChild<QLineEdit *>(QStringLiteral("PageNo"))->setText(QStringLiteral("01"));
             f->findChild<QLineEdit *>(QStringLiteral("c_doctor"))->setText(QStringLiteral("7"));
         }},
        {QStringLiteral("Tpaziresh"),
         [](QWidget *f, QWidget *box, const Save &) {
             keyOn(f, Qt::Key_F2);
             // The national code is asked of an insured patient, with the insurance's
             // validity; the other boxes are walked for a patient without insurance.
             const bool insured = box->objectName() == QLatin1String("edtMeliCode");
             typeInto(f, "c_bimeh", insured ? QStringLiteral("7") : QStringLiteral("0"));
             typeInto(f, "name", QStringLiteral("مريم"));
             typeInto(f, "family", QStringLiteral("كريمي"));
             if (insured) {
                 typeInto(f, "n_father", QStringLiteral("رضا"));
                 const QString today = mastdata().ServerDate();  // valid a year on
                 typeInto(f, "etebar_date", QString::number(today.left(4).toInt() + 1) + today.mid(4));
             }
         }},
        {QStringLiteral("Trep_percase"),
         [](QWidget *f, QWidget *, const Save &) {
             keyOn(f, Qt::Key_F2);
             typeInto(f, "c_doctor", QStringLiteral("7"));
             typeInto(f, "c_kasr", QStringLiteral("2"));
             typeInto(f, "mab", QStringLiteral("70"));
         }},
        {QStringLiteral("TFrmChangePrice"),
         [](QWidget *f, QWidget *, const Save &) {
             fill(f, {{"c_bimeh", QStringLiteral("7")}, {"c_servic", QStringLiteral("115")},
                      {"az_date", QStringLiteral("03/01/01")}, {"to_date", QStringLiteral("03/12/29")}});
         }},
        {QStringLiteral("Tchek"),
         [](QWidget *f, QWidget *, const Save &) {
             fill(f, {{"sereial", QStringLiteral("4411")}, {"date", QStringLiteral("1403/02/20")},
                      {"sh_hesab", QStringLiteral("9001")}, {"mab_chek", QStringLiteral("100")},
                      {"c_bank", QStringLiteral("6")}, {"shobeh", QStringLiteral("مركزي")},
                      {"vajh", QStringLiteral("مطب")}, {"hesab", QStringLiteral("رضايي")}});
         }},
        {QStringLiteral("Tdoctors"),
         [](QWidget *f, QWidget *, const Save &) {
             pressNew(f);
             fill(f, {{"Edit1", QStringLiteral("دكتر رضوي")}, {"Edit2", QStringLiteral("4455")},
                      {"Edit3", QStringLiteral("20")}, {"Edit4", QStringLiteral("0")}, {"Edit6", QStringLiteral("0")}});
         }},
        {QStringLiteral("Thesab_day"),
         [](QWidget *f, QWidget *, const Save &) {
             pressNew(f);
             fill(f, {{"date", QStringLiteral("03/02/10")}, {"E_dar_pro", QStringLiteral("100")}});
             keyOn(f, Qt::Key_F1);  // the day's total worked out
         }},
        {QStringLiteral("Tlab_new"),
         [](QWidget *f, QWidget *, const Save &) {
             fill(f, {{"sh_p", QStringLiteral("501")}, {"c_lab", QStringLiteral("3")}, {"c_gehat", QStringLiteral("115")},
                      {"tedad", QStringLiteral("1")}, {"c_doctor", QStringLiteral("7")}});
         }},
        {QStringLiteral("Tnobat"),
         [](QWidget *f, QWidget *, const Save &) {
             pressNew(f);
             // The list books by visit number, the grid by file number.
             const bool grid = f->objectName() == QLatin1String("Tnobat2");
             fill(f, {{"parvendeh", grid ? QStringLiteral("5") : QStringLiteral("501")}, {"c_doctor", QStringLiteral("7")},
                      {"c_servic", QStringLiteral("115")}});
             // The grid takes the day; the list a count of days from today, with Enter.
             if (grid) {
                 fill(f, {{"d_nobat", mastdata().ServerDate().right(8)}});
             } else {
                 typeInto(f, "d_nobat", QStringLiteral("3"));
                 pressKey(QApplication::focusWidget(), Qt::Key_Return);
             }
             fill(f, {{"c_time", QStringLiteral("1")}});
         }},
        {QStringLiteral("Tpar_kol"),
         [](QWidget *f, QWidget *, const Save &s) {
             // Sending to the cash desk is the save of a clinic with one; paying, of one without.
             const bool toCashDesk = s.label.contains(QLatin1String("cash")) || s.label == QLatin1String("F1");
             mastdata().cash = toCashDesk ? 1 : 0;
             static_cast<Tpar_kol *>(f)->FormShow();  // as the form is shown
             fill(f, {{"sh_p", QStringLiteral("501")}, {"mab_naghd", QStringLiteral("30")}});
         }},
        {QStringLiteral("Tpardakht"),
         [](QWidget *f, QWidget *, const Save &) {
             // As the treatment record shows it: the visit's open amounts first.
             auto *settle = static_cast<Tpardakht *>(f);
             settle->Fill(501, QStringLiteral("03/02/10"), QStringLiteral("علي رضايي"), QStringLiteral("حسن"));
             settle->FormShow();
             fill(f, {{"mab_naghd", QStringLiteral("30")}});
         }},
        {QStringLiteral("Tservices"),
         [](QWidget *f, QWidget *, const Save &) {
             focusOn(f->findChild<QWidget *>(QStringLiteral("DBGrid1")));
             pressNew(f);
             fill(f, {{"Edit2", QStringLiteral("جرم گيري")}, {"edtHelpTypeID", QStringLiteral("2")},
                      {"Edit4", QStringLiteral("300")}, {"code_org", QStringLiteral("2")}});
         }},
        {QStringLiteral("Ttakhfif_par"),
         [](QWidget *f, QWidget *, const Save &) {
             // Shown as the case bill shows it, for the visit it names.
             f->findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(QStringLiteral("501"));
             static_cast<Ttakhfif_par *>(f)->FormShow();
             pressNew(f);
             fill(f, {{"Edit100", QStringLiteral("2")}, {"edit102", QStringLiteral("03/02/10")}, {"Edit103", QStringLiteral("50")},
                      {"c_doctor", QStringLiteral("7")}});
         }},
        {QStringLiteral("Ttosieh"),
         [](QWidget *f, QWidget *, const Save &) {
             // Opened as reception opens it, on the visit it names.
             auto *advice = static_cast<Ttosieh *>(f);
             advice->rid->setText(QStringLiteral("501"));
             advice->SH_P->setText(QStringLiteral("5"));
             advice->OpenAdvice();
             pressNew(f);
             fill(f, {{"c_servic", QStringLiteral("115")}, {"tedad", QStringLiteral("1")}, {"dandan1", QStringLiteral("6")}});
         }},
        {QStringLiteral("Ttanzim"),
         [](QWidget *f, QWidget *box, const Save &) {
             // The panel that holds the box, opened by its own button.
             const QMap<QString, QString> opens{{QStringLiteral("P_nobat"), QStringLiteral("but_nobat")},
                                                {QStringLiteral("P_tanzim"), QStringLiteral("but_tanzim")}};
             for (auto it = opens.cbegin(); it != opens.cend(); ++it)
                 if (QWidget *panel = f->findChild<QWidget *>(it.key()); panel && panel->isAncestorOf(box))
                     QTest::mouseClick(f->findChild<QToolButton *>(it.value()), Qt::LeftButton);
             fill(f, {{"date_search", QStringLiteral("03/02/10")}, {"date_nobat", QStringLiteral("03/02/10")},
                      {"n_his", QStringLiteral("كلينيك نور")}, {"n_database", QStringLiteral("dent")},
                      {"c_ser", QStringLiteral("115")}});
         }},
        {QStringLiteral("Twarning1"), [](QWidget *f, QWidget *, const Save &) { fill(f, {{"c_servic", QStringLiteral("115")}}); }},
        {QStringLiteral("Tletter"),
         [](QWidget *f, QWidget *, const Save &) {
             // The group's template chosen and opened for editing, its body typed.
             auto *letters = static_cast<Tletter *>(f);
             fill(f, {{"c_nameh", QStringLiteral("2")}});
             letters->sub->setCurrentRow(0);
             letters->subClick();
             keyOn(f, Qt::Key_F3);
             focusOn(letters->matn_n);
             typeText(letters->matn_n, QStringLiteral("متن نو"));
         }},
        {QStringLiteral("Tnew"),
         [](QWidget *f, QWidget *, const Save &) {
             fill(f, {{"name_n", QStringLiteral("گواهي نو")}, {"code_n", QStringLiteral("2")}});
         }},
    };
    return map;
}
// The same entries for the forms made as others are.
const Entry *entryOf(const QString &form) {
    static const QMap<QString, QString> sameAs{{QStringLiteral("Tnobat2"), QStringLiteral("Tnobat")},
                                               {QStringLiteral("Tservices_n2"), QStringLiteral("Tservices")}};
    const auto it = entries().find(sameAs.value(form, form));
    return it == entries().end() ? nullptr : &*it;
}

// What a save keeps outside the database, by form: the cheque a payment takes, the
// service a visit's first examination is given.
using Held = std::pair<std::function<void()>, std::function<QString()>>;  // forget, read
const QMap<QString, Held> kHeldOutside{
    {QStringLiteral("Tchek"),
     {[] { chek().ClearResult(); },
     [] {
         const casebill::Cheque c = chek().result();
         return QStringList{c.serial, c.dueDate, c.accountNo, c.amount, c.bankCode, c.branch, c.payee, c.holder}.join('|');
     }}},
    {QStringLiteral("Twarning1"),
     {[] { mastdata().c_moayeneh = 0; }, [] { return QString::number(mastdata().c_moayeneh); }}},
};

// Everything a save of form keeps: the database, and what it keeps outside it.
QString stored(const QString &form) {
    const auto held = kHeldOutside.find(form);
    return storedData(Identities::Left) + (held == kHeldOutside.end() ? QString() : QLatin1Char('\n') + held->second());
}
QString heldOutside(const QString &form) {
    const auto held = kHeldOutside.find(form);
    return held == kHeldOutside.end() ? QString() : held->second();
}
void forgetHeld(const QString &form) {
    if (const auto held = kHeldOutside.find(form); held != kHeldOutside.end()) held->first();
}

QString boxName(QWidget *box) { return box->objectName().isEmpty() ? QString::fromLatin1(box->metaObject()->className()) : box->objectName(); }

// The item views of a window that can take typing in a cell: their edit triggers
// let an editor open (a header is not one).
QList<QAbstractItemView *> cellEditingViews(QWidget *form) {
    QList<QAbstractItemView *> views;
    for (QAbstractItemView *v : form->findChildren<QAbstractItemView *>())
        if (!qobject_cast<QHeaderView *>(v) && v->editTriggers() != QAbstractItemView::NoEditTriggers) views << v;
    return views;
}

// The first cell of view the user can edit, the current row's first; invalid when none.
QModelIndex editableCell(const QAbstractItemView *view) {
    const QAbstractItemModel *m = view->model();
    if (!m) return {};
    QList<int> rows;
    if (view->currentIndex().isValid()) rows << view->currentIndex().row();
    for (int r = 0; r < m->rowCount(); ++r) rows << r;
    for (int r : rows)
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->flags(m->index(r, c)) & Qt::ItemIsEditable) return m->index(r, c);
    return {};
}

// Whether a row of view's kind would take typing: a row added to an empty model and
// taken away again (a model that takes no row added takes no typing either).
bool rowsTakeTyping(QAbstractItemView *view) {
    QAbstractItemModel *m = view->model();
    if (!m || m->rowCount() > 0 || !m->insertRow(0)) return false;
    bool editable = false;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->flags(m->index(0, c)) & Qt::ItemIsEditable) editable = true;
    m->removeRow(0);
    return editable;
}

// A window shown as its opener shows it, with an entry open: open runs body while
// the window is shown; stored gives what its saves keep.
struct WindowEntry {
    std::function<void(QWidget *form, DialogRecorder &dialogs, const Save &save, const std::function<void()> &body)> open;
    std::function<QString()> stored;
};
// The receipt designer edits the items of a template file in its table: opened on a
// small template, an item added.
QString receiptTemplatePath() {
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("fish.fr3"));
}
// A window its opener shows modally: shown so, with first run on it before body.
std::function<void(QWidget *, DialogRecorder &, const Save &, const std::function<void()> &)> modally(
    std::function<void(QWidget *)> opener, std::function<void(QWidget *)> first) {
    return [opener, first](QWidget *f, DialogRecorder &dialogs, const Save &, const std::function<void()> &body) {
        dialogs.script({DialogRecorder::visible(DialogRecorder::then(
            [f, first, body](QDialog &) {
                first(f);
                body();
            },
            DialogRecorder::reject()))});
        opener(f);
    };
}
QString storedRows() { return storedData(Identities::Left); }
const QMap<QString, WindowEntry> &windowEntries() {
    static const QMap<QString, WindowEntry> map{
        {QStringLiteral("TfishDesigner"),
         {modally(
              [](QWidget *f) {
                  QFile file(receiptTemplatePath());
                  if (!file.open(QIODevice::WriteOnly)) return;
                  file.write("<TfrxReport><TfrxReportPage PaperWidth=\"80\" PaperHeight=\"60\">"
                             "<TfrxMemoView Name=\"memPar\" Left=\"10\" Top=\"12\" Width=\"40\" Height=\"6\" "
                             "Text=\"[VPar]\"/></TfrxReportPage></TfrxReport>");
                  file.close();
                  static_cast<TfishDesigner *>(f)->Edit(receiptTemplatePath());
              },
              [](QWidget *f) { pressKey(f, Qt::Key_F2); }),
          [] {
              QFile file(receiptTemplatePath());
              return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
          }}},
        // The lookup editors, opened on a table by the support hub.
        {QStringLiteral("TF_data_main"),
         {modally([](QWidget *f) { static_cast<TF_data_main *>(f)->OpenTable(QStringLiteral("bank")); },
                  [](QWidget *f) {
                      pressNew(f);
                      fill(f, {{"name", QStringLiteral("تجارت")}});
                  }),
          storedRows}},
        {QStringLiteral("Tplace_bakhsh"),
         {modally([](QWidget *f) { static_cast<Tplace_bakhsh *>(f)->OpenTable(QStringLiteral("PLACE_TYPE"), QStringLiteral("نوع مكان")); },
                  [](QWidget *f) {
                      pressNew(f);
                      fill(f, {{"Edit1", QStringLiteral("درمانگاه")}});
                  }),
          storedRows}},
        // The operator record, opened by the operators list for a new operator.
        {QStringLiteral("Tnew_person"),
         {modally([](QWidget *) { person().sabtClick(); },
                  [](QWidget *f) {
                      fill(f, {{"Edit2", QStringLiteral("سارا")}, {"Edit3", QStringLiteral("كريمي")}, {"Edit18", QStringLiteral("12345")}});
                  }),
          storedRows}},
        // The settings: the panel the save confirms (F3 the first) opened by its
        // button, its boxes filled as the boxes' walk fills them, another choice made
        // in each group of options and its dates on the day of the clinic's visit.
        {QStringLiteral("Ttanzim"),
         {[](QWidget *f, DialogRecorder &dialogs, const Save &save, const std::function<void()> &body) {
              f->hide();
              if (!showActive(f)) return;
              const QMap<QString, QString> opens{{QStringLiteral("P_nobat"), QStringLiteral("but_nobat")},
                                                 {QStringLiteral("P_zaban"), QStringLiteral("but_zaban")},
                                                 {QStringLiteral("P_tanzim"), QStringLiteral("but_tanzim")},
                                                 {QStringLiteral("P_print"), QStringLiteral("but_print")},
                                                 {QStringLiteral("P_cash"), QStringLiteral("but_cash")},
                                                 {QStringLiteral("P_edar"), QStringLiteral("ToolButton1")}};
              QWidget *panel = f->findChild<QWidget *>(QStringLiteral("P_nobat"));
              for (QWidget *p = save.button; p && p != f; p = p->parentWidget())
                  if (opens.contains(p->objectName())) panel = p;
              QTest::mouseClick(f->findChild<QToolButton *>(opens.value(panel->objectName())), Qt::LeftButton);
              for (int i = 0; i < 20; ++i) dialogs.script({yesWhereAsked()});
              (*entryOf(QStringLiteral("Ttanzim")))(f, panel, save);
              // Each group of options changed to another choice than the one stored.
              QList<QWidget *> changed;
              for (QRadioButton *r : panel->findChildren<QRadioButton *>())
                  if (!r->isChecked() && r->isVisible() && !changed.contains(r->parentWidget())) {
                      changed << r->parentWidget();
                      r->click();
                  }
              setDateBoxes(panel, QStringLiteral("1403/02/10"));  // the day of the fixture's visit
              fill(f, {{"c_doctor", QStringLiteral("7")}});  // the one doctor, when one is chosen
              body();
              f->hide();
          },
          storedRows}},
        // The access levels: an operator picked to be made a user (F3), or a user
        // picked and a right of theirs changed (F4).
        {QStringLiteral("Tuser"),
         {[](QWidget *f, DialogRecorder &dialogs, const Save &save, const std::function<void()> &body) {
              f->hide();
              if (!showActive(f)) return;
              auto *code = f->findChild<QLineEdit *>(QStringLiteral("code"));
              const bool edit = save.label == QLatin1String("F4") || save.label.endsWith(QLatin1String("eslah"));
              dialogs.script({DialogRecorder::pickCode(edit ? 8 : 9)});
              focusOn(code);
              pressKey(code, Qt::Key_PageDown);
              if (edit) f->findChild<QAbstractButton *>(QStringLiteral("paz1"))->click();
              body();
              f->hide();
          },
          storedRows}},
    };
    return map;
}
// Boxes typed into and left in turn with values most boxes take: every box shown,
// writable and empty, after the window's "new".
void fillEmptyBoxes(QWidget *f) {
    pressNew(f);
    for (QLineEdit *box : f->findChildren<QLineEdit *>())
        if (box->isVisible() && box->isEnabled() && !box->isReadOnly() && box->text().isEmpty()) {
            focusOn(box);
            typeText(box, QStringLiteral("1"));
            leave(box);
        }
}
// Any other window: shown, with its entry opened as the boxes' walk opens it, or
// with its "new" pressed and its empty boxes filled.
WindowEntry windowEntryOf(const QString &form) {
    if (const auto it = windowEntries().find(form); it != windowEntries().end()) return *it;
    return {[form](QWidget *f, DialogRecorder &dialogs, const Save &save, const std::function<void()> &body) {
                f->hide();
                if (!showActive(f)) return;
                for (int i = 0; i < 20; ++i) dialogs.script({yesWhereAsked()});
                if (const Entry *open = entryOf(form)) (*open)(f, f, save);
                else fillEmptyBoxes(f);
                body();
                f->hide();
            },
            storedRows};
}

// Every save of a window: its marked keys and buttons.
QList<Save> savesOfWindow(QWidget *form) {
    QList<Save> saves;
    for (QAction *a : form->findChildren<QAction *>())
        if (exitChecksScope(a) && !a->shortcut().isEmpty()) saves << Save{a->shortcut().toString(), a, nullptr};
    for (QAbstractButton *b : form->findChildren<QAbstractButton *>())
        if (exitChecksScope(b)) saves << Save{QStringLiteral("mouse on ") + b->objectName(), nullptr, b};
    return saves;
}
}  // namespace

class TestExitChecks : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;

private slots:
    void initTestCase() {
        base = std::make_unique<FormTestDatabase>();
        addClinic();
        MAINFORM().ApplyRights(login::Rights::all());
        createForms();
    }
    void cleanupTestCase() { base.reset(); }
    void init() {
        FormTest::init();
        createForms();
    }

    // A form with exit checks saves through them, or is known to save nothing.
    void everyCheckedFormSavesThroughItsChecks() {
        QStringList checked, wrong;
        for (QWidget *f : programForms()) {
            if (exitCheckedBoxes(f).isEmpty()) continue;
            checked << f->objectName();
            if (savesThroughChecks(f) == kSaveNothing.contains(f->objectName())) wrong << f->objectName();
        }
        QVERIFY2(wrong.isEmpty(), qPrintable("saves through no check, or listed as saving nothing: " + wrong.join(' ')));
        for (const QString &name : kSaveNothing) QVERIFY2(checked.contains(name), qPrintable(name));
        QVERIFY(checked.contains(QStringLiteral("Ttanzim")));
        qInfo("forms with exit checks: %s", qPrintable(checked.join(QLatin1Char(' '))));
    }


    // A value typed into a box with a leave handler and saved without leaving it, by
    // key or by the mouse, stores what typing it, leaving the box and saving stores;
    // a value the box refuses on leaving is stored by neither. Each run is rolled back.
    void saveInTheBoxIsLeaveThenSave_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("save");
        QTest::addColumn<QString>("typed");
        for (QWidget *f : programForms()) {
            const QList<QWidget *> boxes = leftBoxes(f);
            for (int b = 0; b < boxes.size(); ++b) {
                const QList<Save> saves = savesOf(f, boxes[b]);
                for (int s = 0; s < saves.size(); ++s)
                    for (const QString &typed : kTyped + kAccepted.value(f->objectName() + QLatin1Char('.') + boxName(boxes[b])))
                        QTest::addRow("%s %s %s '%s'", qPrintable(f->objectName()), qPrintable(boxName(boxes[b])),
                                      qPrintable(saves[s].label), qPrintable(typed))
                            << f->objectName() << b << s << typed;
            }
        }
    }
    void saveInTheBoxIsLeaveThenSave() {
        QFETCH(QString, form);
        QFETCH(int, box);
        QFETCH(int, save);
        QFETCH(QString, typed);
        QWidget *f = programForm(form);
        QVERIFY(f);
        struct Run {
            QString before, after;
            bool refused = false;
            QStringList said;
        };
        auto run = [&](bool leaveFirst) {
            Run r;
            db::Transaction rolledBack(mastdata().Dent);
            f->hide();
            if (!showActive(f)) QTest::qFail("the form is not shown", __FILE__, __LINE__);
            QWidget *b = leftBoxes(f).value(box);
            if (!b) return r;
            const Save s = savesOf(f, b).value(save);
            forgetHeld(form);
            r.before = stored(form);
            DialogRecorder dialogs;
            for (int i = 0; i < 20; ++i) dialogs.script({yesWhereAsked()});
            if (const Entry *open = entryOf(form)) (*open)(f, b, s);
            reach(f, b);
            if (s.button) reach(f, s.button);
            auto *edit = static_cast<QLineEdit *>(b);
            focusOn(edit);
            edit->selectAll();
            typeText(edit, typed);
            if (leaveFirst) {
                const int shown = dialogs.count(QStringLiteral("Terrore"));
                edit->clearFocus();
                // Refused: the box said why, or took the focus back.
                r.refused = QApplication::focusWidget() == edit || dialogs.count(QStringLiteral("Terrore")) > shown;
            }
            if (s.action) {
                const QKeyCombination key = s.action->shortcut()[0];
                QWidget *at = QApplication::focusWidget() && QApplication::focusWidget()->window() == f ? QApplication::focusWidget() : f;
                pressKey(at, key.key(), key.keyboardModifiers());
            } else if (s.button) {
                QTest::mouseClick(s.button, Qt::LeftButton);
            }
            QCoreApplication::processEvents();
            r.after = stored(form);
            for (const ShownDialog &d : dialogs.shown()) r.said << d.name + QLatin1Char('[') + d.text + QLatin1Char(']');
            f->hide();
            return r;
        };
        const Run left = run(true);
        const Run inTheBox = run(false);
        QVERIFY2(!left.before.isEmpty() && !inTheBox.before.isEmpty(), "the box or its save is not there");
        QVERIFY2(left.before == inTheBox.before, "the runs did not start alike");
        // A value refused on leaving: the save in the box stops at the refusal, or
        // stores what the save after the leave stores (what the refusal left in the
        // box, not the value).
        if (left.refused)
            QVERIFY2(inTheBox.after == inTheBox.before || inTheBox.after == left.after,
                     qPrintable("a value refused on leaving was stored by a save in the box; dialogs: " + inTheBox.said.join(' ')));
        else
            QVERIFY2(inTheBox.after == left.after,
                     qPrintable(QStringLiteral("stored otherwise; dialogs left then saved: %1; saved in the box: %2")
                                    .arg(left.said.join(' '), inTheBox.said.join(' '))));
    }

    // A walk whose saves write nothing proves nothing: each form with a box whose
    // leaving runs a handler has its entry opened and filled so that its saves store.
    void entriesAreDrivenToSavesThatWrite_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("save");
        for (QWidget *f : programForms()) {
            // Each save once, with the first box it covers.
            QStringList seen;
            const QList<QWidget *> boxes = leftBoxes(f);
            for (int b = 0; b < boxes.size(); ++b) {
                const QList<Save> saves = savesOf(f, boxes[b]);
                for (int s = 0; s < saves.size(); ++s) {
                    if (seen.contains(saves[s].label)) continue;
                    seen << saves[s].label;
                    QTest::addRow("%s %s", qPrintable(f->objectName()), qPrintable(saves[s].label))
                        << f->objectName() << b << s;
                }
            }
        }
    }
    void entriesAreDrivenToSavesThatWrite() {
        QFETCH(QString, form);
        QFETCH(int, box);
        QFETCH(int, save);
        QWidget *f = programForm(form);
        QVERIFY(f);
        db::Transaction rolledBack(mastdata().Dent);
        f->hide();
        QVERIFY(showActive(f));
        QWidget *b = leftBoxes(f).value(box);
        QVERIFY(b);
        const Save s = savesOf(f, b).value(save);
        forgetHeld(form);
        const QString before = stored(form);
        DialogRecorder dialogs;
        for (int i = 0; i < 20; ++i) dialogs.script({yesWhereAsked()});
        const Entry *open = entryOf(form);
        QVERIFY2(open, qPrintable(form + QStringLiteral(": no entry of this form is known to the walk")));
        (*open)(f, b, s);
        pressSave(f, s);
        const bool wrote = stored(form) != before;
        f->hide();
        QStringList said;
        for (const ShownDialog &d : dialogs.shown()) said << d.name + QLatin1Char('[') + d.text + QLatin1Char(']');
        QVERIFY2(wrote, qPrintable(form + QStringLiteral(": the walk cannot drive this form to a save that writes; dialogs: ") +
                                   said.join(' ')));
    }

    // Every window the program makes that saves (found by its controls: a key or
    // button whose caption names a save, or one marked as a save) saves through the
    // leave-first rule: each such control leaves the box and runs the checks first.
    void everySaveOfEveryWindowLeavesTheBoxFirst() {
        QStringList windows, unmarked;
        for (QWidget *f : programForms()) {
            if (!hasSave(f)) continue;
            windows << f->objectName();
            for (QObject *c : saveControls(f)) {
                const QString name = f->objectName() + QLatin1Char('.') + c->objectName();
                if (!exitChecksScope(c) && !kOpensTheSavingWindow.contains(name)) unmarked << name;
            }
        }
        QVERIFY2(unmarked.isEmpty(), qPrintable("saves that skip the leave-first rule: " + unmarked.join(' ')));
        for (const QString &name : kOpensTheSavingWindow)
            QVERIFY2(programForm(name.section(QLatin1Char('.'), 0, 0)), qPrintable(name));
        // The dialogs the forms open to write are among them.
        for (const char *dialog : {"Tnew", "Tnew_person", "Tlab_new", "Tchek", "TfishDesigner", "Tplace_bakhsh"})
            QVERIFY2(windows.contains(QLatin1String(dialog)), dialog);
        qInfo("windows that save: %s", qPrintable(windows.join(QLatin1Char(' '))));
    }

    // Every grid of a window that saves whose cells take typing: text typed into a
    // cell and saved with the cell's editor still open, by key and by the mouse,
    // stores what typing it, leaving the cell (Enter) and saving stores.
    void cellTypedAndSavedIsLeaveThenSave_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("view");
        for (QWidget *f : programForms()) {
            if (!hasSave(f)) continue;
            const QList<QAbstractItemView *> views = cellEditingViews(f);
            for (int v = 0; v < views.size(); ++v)
                QTest::addRow("%s %s", qPrintable(f->objectName()), qPrintable(boxName(views[v]))) << f->objectName() << v;
        }
    }
    void cellTypedAndSavedIsLeaveThenSave() {
        QFETCH(QString, form);
        QFETCH(int, view);
        QWidget *f = programForm(form);
        QVERIFY(f);
        const WindowEntry entry = windowEntryOf(form);
        const QString typed = QStringLiteral("TYPEDTEXT");

        // Whether the grid takes typing, as the window shows it.
        bool edits = false, known = false;
        {
            db::Transaction rolledBack(mastdata().Dent);
            DialogRecorder dialogs;
            entry.open(f, dialogs, Save{}, [&] {
                QAbstractItemView *v = cellEditingViews(f).value(view);
                if (!v) return;
                known = true;
                edits = editableCell(v).isValid() || rowsTakeTyping(v);
            });
        }
        QVERIFY2(known, "the window or its grid is not there");
        if (!edits) QSKIP("no cell of this grid takes typing");

        struct Run {
            QString before, after;
            bool typedIn = false;
            QStringList said;
        };
        auto run = [&](int save, bool leaveFirst) {
            Run r;
            db::Transaction rolledBack(mastdata().Dent);
            DialogRecorder dialogs;
            QAbstractItemView *shown = cellEditingViews(f).value(view);
            entry.open(f, dialogs, shown ? savesOf(f, shown).value(save) : Save{}, [&] {
                QAbstractItemView *v = cellEditingViews(f).value(view);
                const QModelIndex cell = v ? editableCell(v) : QModelIndex();
                const Save s = v ? savesOf(f, v).value(save) : Save{};
                if (!cell.isValid() || (!s.action && !s.button)) return;
                r.before = entry.stored();
                v->setCurrentIndex(cell);
                focusOn(v);
                v->edit(cell);
                QWidget *editor = QApplication::focusWidget();
                if (!editor || editor == v || !v->isAncestorOf(editor)) return;
                if (auto *line = qobject_cast<QLineEdit *>(editor)) line->selectAll();
                typeText(editor, typed);
                r.typedIn = true;
                if (leaveFirst) {
                    pressKey(editor, Qt::Key_Return);
                    QCoreApplication::processEvents();  // the cell takes the text as the user goes on
                }
                if (s.action) {
                    const QKeyCombination key = s.action->shortcut()[0];
                    pressKey(QApplication::focusWidget() ? QApplication::focusWidget() : f, key.key(), key.keyboardModifiers());
                } else {
                    reach(f, s.button);
                    QTest::mouseClick(s.button, Qt::LeftButton);
                }
                QCoreApplication::processEvents();
                r.after = entry.stored();
            });
            for (const ShownDialog &d : dialogs.shown()) r.said << d.name + QLatin1Char('[') + d.text + QLatin1Char(']');
            return r;
        };

        // The saves that cover the grid, counted as the window shows it.
        int saves = 0;
        {
            DialogRecorder dialogs;
            entry.open(f, dialogs, Save{}, [&] {
                if (QAbstractItemView *v = cellEditingViews(f).value(view)) saves = int(savesOf(f, v).size());
            });
        }
        QVERIFY2(saves > 0, "a grid that takes typing under no save that leaves it first");
        for (int save = 0; save < saves; ++save) {
            const Run left = run(save, true);
            const Run inTheCell = run(save, false);
            QVERIFY2(left.typedIn && inTheCell.typedIn, "the walk cannot type into a cell of this grid");
            QVERIFY2(left.before == inTheCell.before, "the runs did not start alike");
            QVERIFY2(left.after != left.before && left.after.contains(typed),
                     qPrintable("the walk cannot drive this grid to a save of the typed text; dialogs: " + left.said.join(' ')));
            QVERIFY2(inTheCell.after == left.after,
                     qPrintable(QStringLiteral("save %1: stored otherwise with the cell's editor open; dialogs: %2")
                                    .arg(save)
                                    .arg(inTheCell.said.join(' '))));
        }
    }

    // Every window that saves, the dialogs the forms open to write included, is
    // driven to each of its saves and the save writes: the walks above reach it.
    void everySavingWindowIsDrivenToAWrite_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("save");
        for (QWidget *f : programForms()) {
            if (!hasSave(f)) continue;
            const QList<Save> saves = savesOfWindow(f);
            for (int s = 0; s < saves.size(); ++s)
                QTest::addRow("%s %s", qPrintable(f->objectName()), qPrintable(saves[s].label)) << f->objectName() << s;
        }
    }
    void everySavingWindowIsDrivenToAWrite() {
        QFETCH(QString, form);
        QFETCH(int, save);
        QWidget *f = programForm(form);
        QVERIFY(f);
        const WindowEntry entry = windowEntryOf(form);
        db::Transaction rolledBack(mastdata().Dent);
        DialogRecorder dialogs;
        forgetHeld(form);
        QString before, after;
        bool saved = false;
        entry.open(f, dialogs, savesOfWindow(f).value(save), [&] {
            const Save s = savesOfWindow(f).value(save);
            if (!s.action && !s.button) return;
            before = entry.stored() + QLatin1Char('\n') + heldOutside(form);
            pressSave(f, s);
            after = entry.stored() + QLatin1Char('\n') + heldOutside(form);
            saved = true;
        });
        QStringList said;
        for (const ShownDialog &d : dialogs.shown()) said << d.name + QLatin1Char('[') + d.text + QLatin1Char(']');
        QVERIFY2(saved && after != before,
                 qPrintable(form + QStringLiteral(": the walk cannot drive this window to a save that writes; dialogs: ") +
                            said.join(' ')));
    }

    void refusedValueStopsEverySave_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("save");
        for (QWidget *f : programForms()) {
            const QList<QWidget *> boxes = exitCheckedBoxes(f);
            for (int b = 0; b < boxes.size(); ++b) {
                const QList<Save> saves = savesOf(f, boxes[b]);
                for (int s = 0; s < saves.size(); ++s)
                    QTest::addRow("%s %s %s", qPrintable(f->objectName()), qPrintable(boxName(boxes[b])),
                                  qPrintable(saves[s].label))
                        << f->objectName() << b << s;
            }
        }
    }
    void refusedValueStopsEverySave() {
        QFETCH(QString, form);
        QFETCH(int, box);
        QFETCH(int, save);
        QWidget *f = programForm(form);
        QVERIFY(f);
        DialogRecorder dialogs;  // every question is answered "no" (closed)
        QVERIFY(showActive(f));
        QWidget *b = exitCheckedBoxes(f).value(box);
        QVERIFY(b);
        auto *edit = qobject_cast<QLineEdit *>(b);
        QVERIFY2(edit, "a box with an exit check is a line edit");
        const Save s = savesOf(f, b).value(save);
        QVERIFY(s.action || s.button);

        // A value the box refuses on leaving, and what it says then.
        QString refused;
        QString said;
        bool filtered = false;
        for (const QString &v : kRefusable) {
            reach(f, b);
            focusOn(b);
            edit->clear();  // each value typed anew: the box's change handlers run
            typeText(edit, v);
            if (edit->text() != v) {  // the box does not take it as typed
                filtered = true;
                continue;
            }
            dialogs.clear();
            if (!runExitChecks(b)) {
                refused = v;
                said = dialogs.shown().value(0).text;
                break;
            }
        }
        // A box that takes digits only (an age) is given no value it refuses.
        if (refused.isNull() && filtered) QSKIP("no value the box refuses can be typed");
        QVERIFY2(!refused.isNull(), "the box refuses none of the values tried");
        QVERIFY2(!said.isEmpty(), "a refusal says why");

        const QString before = storedData();
        reach(f, b);
        for (QAbstractButton *button : f->findChildren<QAbstractButton *>())
            if (exitChecksScope(button)) reach(f, button);
        focusOn(b);
        QCOMPARE(QApplication::focusWidget(), b);
        edit->clear();
        typeText(edit, refused);  // typed: the program's own values are not checked again
        QVERIFY(edit->isModified());
        dialogs.clear();
        if (s.action) {
            const QKeyCombination key = s.action->shortcut()[0];
            pressKey(b, key.key(), key.keyboardModifiers());
        } else {
            QTest::mouseClick(s.button, Qt::LeftButton);
        }
        QCoreApplication::processEvents();
        QVERIFY2(dialogs.count() > 0, "the save said nothing");
        QCOMPARE(dialogs.shown().first().text, said);
        QVERIFY2(!dialogs.names().contains(QStringLiteral("Tok")), qPrintable(dialogs.names().join(' ')));
        QVERIFY2(storedData() == before, "the save wrote");
        f->hide();
    }
};

CLINIC_TEST_MAIN(TestExitChecks)
#include "tst_exitchecks.moc"

/*
 * Drives the program's saving forms as a user would, for tests that walk over the boxes each save
 * writes. addEntryRows seeds the test database with the rows that the drivers' codes name.
 * entryDrivers maps a form name, or "form/box", to a lambda that fills an entry and to the name of
 * the action or button that saves it; editDriverOf does the same for reopening a saved row for
 * edit. Both lookups try "form/box" before the bare form name. clickSave and pressSave then run
 * the save, either through its action or button or through the action's shortcut key pressed in
 * the focused box.
 */
#include "entrydrivers.h"

#include "core/database/db.h"
#include "core/shell/login.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/admin/Tperson.h"
#include "core/database/dataset.h"
#include "core/database/servicegroup.h"
#include "forms/admin/Ttanzim.h"
#include "forms/admin/Tuser.h"
#include "forms/appointments/Tnobat2.h"
#include "forms/cashier/Tchek.h"
#include "forms/cashier/Tpar_kol.h"
#include "forms/cashier/Tpardakht.h"
#include "forms/cashier/Ttakhfif_par.h"
#include "forms/masterdata/TFmBimeh.h"
#include "forms/masterdata/TRaftar.h"
#include "forms/masterdata/Tdoctors.h"
#include "forms/reception/Tpaziresh.h"
#include "forms/reports/Trep_percase.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/startup.h"
#include "forms/treatment/TMAIN_LAB.h"
#include "forms/treatment/Tdarman.h"
#include "forms/treatment/Tlab_new.h"
#include "forms/treatment/Tnew.h"
#include "forms/treatment/Ttosieh.h"
#include "testdb.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QAbstractProxyModel>
#include <QSqlRecord>
#include <QTest>
#include <QToolButton>

// Focus comes first so that the typed keys reach this box. Selecting all makes the typing replace
// the current text rather than add to it, so typing "701" over "7" gives "701", not "7701".
void typeInto(QLineEdit *box, const QString &text) {
    focusOn(box);
    box->selectAll();
    typeText(box, text);
}

// Takes the first tool button whose caption contains the word for "new" and that is both visible
// and enabled, so hidden or disabled buttons are skipped. The test fails when no button qualifies.
void pressNew(QWidget *f) {
    for (QToolButton *b : f->findChildren<QToolButton *>())
        if (b->text().contains(QStringLiteral("جديد")) && b->isVisible() && b->isEnabled()) {
            QTest::mouseClick(b, Qt::LeftButton);
            return;
        }
    QFAIL("no new");
}

// Runs once for the class. The locale, the database with its entry rows and operator code 1 on the
// shared data module are all in place before createForms, so the forms are made against them.
void EntryWalkTest::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
    base = std::make_unique<FormTestDatabase>();
    addEntryRows(*base);
    mastdata().OprCode = 1;
    createForms();
}

// FormTest::init drops the forms made once and restores the settings, so the forms are built again
// here, after that reset.
void EntryWalkTest::init() {
    FormTest::init();
    createForms();
}

// Every top-level window is hidden, not deleted, so a form left shown by one function is not still
// on screen in the next; the next init rebuilds the forms.
void EntryWalkTest::cleanup() {
    for (QWidget *w : QApplication::topLevelWidgets()) w->hide();
}

// Seeds patient file 7 with admission RID 7, visit 701, service 702 of kind 57, doctor 9, one
// event of service 702 in visit 701, and insurer 3. Each lookup table gets a row with code 1, the
// code the drivers type into those boxes.
void addEntryRows(FormTestDatabase &base) {
    base.exec("INSERT INTO bimar (pid_s, pid, name, family, Father, Paznum) VALUES (7, 7, 'اول', 'الف', 'پدر', 1)");
    base.exec("INSERT INTO register (RID, PID, L_DATE, FROM_DATE, bimar_kind, TARKHIS, INS_CODE, DCODE) "
               "VALUES (7, 7, '03/05/07', '03/05/07', 1, 0, 0, 9)");
    base.exec("INSERT INTO d_register (RID, RID2, PID, L_date, FROM_DATE) VALUES (7, 701, 7, '03/05/07', '03/05/07')");
    base.exec("INSERT INTO Services (code, name, tarefeh, mazad, Tcode, tfix, active) VALUES (702, 'ترميم', 100, 0, 57, 1, 1)");
    base.exec("INSERT INTO doctors (code, name, darsad, active) VALUES (9, 'دكتر نهم', 30, 1)");
    base.exec("INSERT INTO d_lab_company (code, name, active) VALUES (1, 'لابراتوار', 1)");
    base.exec("INSERT INTO takhfif (Code, Name, active) VALUES (1, 'مديريت', 1)");
    base.exec("INSERT INTO d_kasr (code, name, active) VALUES (1, 'بيمه', 1)");
    base.exec("INSERT INTO bank (code, name, active) VALUES (1, 'ملي', 1)");
    for (const char *lookup : {"d_ekhtar", "d_elat_moraje", "d_radioghafy", "d_orjance", "d_laseh"})
        base.exec(QString("INSERT INTO %1 (code, name, active) VALUES (1, 'اول', 1)").arg(lookup));
    base.exec("INSERT INTO d_Events (Rid, PID, Service, Tarefeh, Sahmp, Sdate, Dcode) "
               "VALUES (701, 7, 702, 100, 100, '03/05/07', 9)");
    base.exec("INSERT INTO d_time_nobat (code, name, from_time, to_time, Active) VALUES (1, 'a', '08:00', '09:00', 1)");
    // The operator's password is stored in the form login::hashPassword gives it, bound as a query
    // parameter rather than spliced into the SQL text.
    base.exec("INSERT INTO opr (code, name, family, active, pass) VALUES (9, 'نهم', 'كاربر', 1, :p)",
               {{"p", login::hashPassword("رمز-نهم")}});
    for (const char *lookup : {"estekhdam", "mahal", "d_savabegh_pezeshki"})
        base.exec(QString("INSERT INTO %1 (code, name, active) VALUES (1, 'اول', 1)").arg(lookup));
    // These three tables are filled without an active column, so they get only code and name.
    for (const char *named : {"OrgGroup", "g_letter", "code_v"})
        base.exec(QString("INSERT INTO %1 (code, name) VALUES (1, 'اول')").arg(named));
    // Insurer 3 is the row the TFmBimeh and TRaftar drivers pick by clicking it in a grid.
    base.exec("INSERT INTO organs_m (CODE, NAME, ACTIVE, bimeh_type) VALUES (3, 'ايران', 1, 0)");
}

namespace {

// An appointment of the patient (the book's visit, the grid book's file) with doctor 9
// in slot 1 of an empty book, for service 702.
void openAppointment(Tnobat *f, const QString &patient) {
    // Emptying d_nobat first leaves slot 1 free, so saving the same doctor, date and slot again in
    // a later test meets no earlier appointment.
    db::exec(mastdata().Dent, QStringLiteral("DELETE FROM d_nobat"));
    f->ActionList1->trigger("but_newClick");
    // The patient box is cleared, typed and left as a user would, so whatever the form does on
    // leaving the box runs; the other codes are set directly, without that step.
    f->parvendeh->clear();
    typeInto(f->parvendeh, patient);
    leave(f->parvendeh);
    f->c_doctor->setText("9");
    f->d_nobat->setText("03/09/01");
    f->c_time->setText("1");
    f->c_servic->setText("702");
}

// The grid's row whose column holds value picked by a click, as the user picks it.
void pickRow(QTableView *grid, DataSet *set, const QString &column, qint64 value) {
    // Every record is scanned without stopping, so among duplicates the last matching row is
    // picked. When no row holds the value, the test fails and names that value.
    int row = -1;
    for (int r = 0; r < set->recordCount(); ++r)
        if (set->value(r, column).toLongLong() == value) row = r;
    QVERIFY2(row >= 0, qPrintable(QString::number(value)));
    // Uses the data set's own index, so the grid is expected to show the data set directly, with
    // no proxy. The row is scrolled into view and its first cell clicked at the centre.
    const QModelIndex index = set->index(row, 0);
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    // The data set's current record has to follow the click, which shows that the grid moved its
    // cursor.
    QCOMPARE(set->recNo(), row);
}


// A new service of the dentistry group in either services editor: the group picked
// in its list, its kind 21 and combined insurance group 1.
void openService(QWidget *f) {
    // The counter lives across calls, so the first call types the name with 1 and the second with
    // 2.
    static int made = 0;  // each service a name of its own, as a group's names are
    focusOn(f->findChild<QWidget *>(QStringLiteral("DBGrid1")));
    pressNew(f);
    // Each box is typed and then left in turn, so any per-box exit handling runs in this order:
    // name, kind 21, 300 into Edit4, then insurance group 1.
    for (const auto &[box, text] : {std::pair{"Edit2", QString("جرم گيري %1").arg(++made)}, {"edtHelpTypeID", QString("21")},
                                    {"Edit4", QString("300")}, {"code_org", QString("1")}}) {
        auto *b = f->findChild<QLineEdit *>(QLatin1String(box));
        typeInto(b, text);
        leave(b);
    }
}

// The case bill of visit 701 in the cash-desk mode, which records without asking.
Tpar_kol &cashDeskBill() {
    // Both cash flags are set on the shared data module before FormShow, so the bill is shown in
    // the cash-desk mode.
    Tmastdata &m = mastdata();
    m.cash = 1;
    m.cash_check = 1;
    // par_kol() hands back the one bill that the Tpar_kol and Tchek drivers both fill and that
    // Tchek's then callback saves.
    Tpar_kol &bill = par_kol();
    bill.sh_p->setText("701");
    // The visit number goes in before FormShow, so the bill shown is the bill of visit 701.
    bill.FormShow();
    return bill;
}

}  // namespace

// Built on the first call as a function-local static. Each value holds the opening lambda, the
// save's entry name, and an optional then callback, codes and dialog answers.
const QHash<QString, EntryDriver> &entryDrivers() {
    static const QHash<QString, EntryDriver> all = {
        {"Tpar_kol",
         {[](QWidget *) {
              // This driver ignores the widget it is given and fills the cash-desk bill from
              // par_kol() instead.
              Tpar_kol &f = cashDeskBill();
              f.c_kind->setText("2");
              f.edtAcount->setText("9");
              f.mab_naghd->setText("500");
          },
          "but_cashClick"}},
        {"Tchek",
         {[](QWidget *w) {
              auto *f = static_cast<Tchek *>(w);
              // The bill's cheque amount and the cheque's own amount are both 500. The dialog's
              // BitBtn1 accepts the cheque, and the then callback writes it through the bill's
              // but_cashClick.
              cashDeskBill().mab_ch->setText("500");
              f->sereial->setText("SR-1");
              // The cheque's date comes from mastdata().ServerDate() rather than from a fixed
              // string.
              f->date->setText(mastdata().ServerDate());
              f->sh_hesab->setText("55-1");
              f->mab_chek->setText("500");
              f->c_bank->setText("1");
              f->shobeh->setText("مركزي");
              f->vajh->setText("كلينيك");
              f->hesab->setText("رضايي");
          },
          "BitBtn1", [] { par_kol().but_cashClick(); }}},
        {"Tpardakht",
         {[](QWidget *w) {
              auto *f = static_cast<Tpardakht *>(w);
              // Visit 701's events are marked as not received before Fill, whatever an earlier
              // save in the run set.
              db::exec(mastdata().Dent, "UPDATE d_Events SET recive = 0 WHERE Rid = 701");
              f->Fill(701, "03/05/07", "اول الف", "پدر");
              f->FormShow();
              f->c_takh->setText("1");
              f->mab_naghd->setText("500");
          },
          "but_sendClick"}},
        {"Tpaziresh",
         {[](QWidget *w) {
              auto *f = static_cast<Tpaziresh *>(w);
              // An entry left open by an earlier test (Mode not empty) is cancelled first, so New
              // starts from a fresh admission.
              if (!f->Mode.isEmpty()) f->ActionList1->trigger("but_enserafClick");
              f->ActionList1->trigger("but_newClick");
              f->c_bimeh->setText("0");
              f->name->setText("مريم");
              f->family->setText("كريمي");
              f->c_doctor->setText("9");
              for (QLineEdit *code : {f->c_ekhtar, f->c_elat, f->c_gherafi, f->c_orjance, f->c_laseh}) code->setText("1");
              // The medical-history item 1, typed and left: it goes to the list.
              typeInto(f->bimari, "1");
              leave(f->bimari);
          },
          "But_saveClick", {}, {{"bimari", "1"}}}},
        {"Ttosieh",
         {[](QWidget *w) {
              auto *f = static_cast<Ttosieh *>(w);
              // The visit and file numbers are set before OpenAdvice, and only after that is a new
              // row begun with newClick.
              f->rid->setText("701");
              f->SH_P->setText("7");
              f->OpenAdvice();
              f->ActionList1->trigger("newClick");
              f->c_servic->setText("702");
              f->tedad->setText("1");
              f->dandan[0]->setText("1");
          },
          "saveClick"}},
        {"Tlab_new",
         {[](QWidget *w) {
              auto *f = static_cast<Tlab_new *>(w);
              // EntryMode on the shared lab list is set to "new" before the visit is typed; the
              // edit driver sets the same field to "edit".
              MAIN_LAB().EntryMode = "new";
              f->sh_p->clear();
              typeInto(f->sh_p, "701");
              leave(f->sh_p);
              f->c_lab->setText("1");
              f->c_gehat->setText("702");
              f->c_doctor->setText("9");
          },
          "but_SAVEClick"}},
        {"Ttakhfif_par",
         {[](QWidget *w) {
              auto *f = static_cast<Ttakhfif_par *>(w);
              // The visit goes in before FormShow and NewClick, so the new discount row is begun
              // for visit 701.
              f->Edit2->setText("701");
              f->FormShow();
              f->NewClick();
              f->Edit100->setText("1");
              f->Edit103->setText("50");
              f->c_doctor->setText("9");
          },
          "SaveClick"}},
        {"Trep_percase",
         {[](QWidget *w) {
              auto *f = static_cast<Trep_percase *>(w);
              f->But_newClick();
              f->c_doctor->setText("9");
              f->c_kasr->setText("1");
              f->mab->setText("500");
          },
          "But_saveClick"}},
        {"Tdarman",
         {[](QWidget *w) {
              auto *f = static_cast<Tdarman *>(w);
              // An entry still open from an earlier test is cancelled first. The visit is then
              // typed and left before New, so the new event is begun for visit 701.
              if (f->entryOpen()) f->but_enserafClick();
              f->sh_p->clear();
              typeInto(f->sh_p, "701");
              leave(f->sh_p);
              f->ActionList1->trigger("but_newClick");
              f->c_servic->setText("702");
              f->PageNo->setText("1");
              f->c_doctor->setText("9");
              f->c_doc_n->setText("9");
          },
          "but_saveClick"}},
        // Operator 9 picked by Page Down in the code box, made a user anew.
        {"Tuser",
         {[](QWidget *w) {
              auto *f = static_cast<Tuser *>(w);
              // Operator 9's user row is deleted so that sabtClick can make it anew on every run.
              // PageDown in the code box opens the lookup, and the recorded answer pickCode(9)
              // makes the pick.
              db::exec(mastdata().Dent, "DELETE FROM d_opr WHERE code = 9");
              f->enserafClick();
              focusOn(f->code);
              pressKey(f->code, Qt::Key_PageDown);
          },
          "sabtClick", {}, {}, {DialogRecorder::pickCode(9)}}},
        {"Tservices", {openService, "ToolButton2Click", {}, {{"DBGrid2", "57"}}}},
        {"Tservices_n2", {openService, "ToolButton2Click", {}, {{"DBGrid2", "57"}}}},
        {"Tdoctors",
         {[](QWidget *w) {
              auto *f = static_cast<Tdoctors *>(w);
              pressNew(f);
              f->Edit1->setText("دكتر رضوي");
              f->Edit3->setText("20");
              f->Edit4->setText("1");
              f->Edit6->setText("5");
          },
          "but_saveClick"}},
        // A coverage period of insurer 3.
        {"TFmBimeh",
         {[](QWidget *w) {
              auto *f = static_cast<TFmBimeh *>(w);
              // Insurer 3 is picked in DBGrid2 before New, and focus then moves to DBGrid1, so New
              // is pressed with focus on the periods list.
              pickRow(f->DBGrid2, f->Adoq1, "CODE", 3);
              focusOn(f->DBGrid1);
              pressNew(f);
              f->Edit3->setText("70");
              f->MaskEdit1->setText("03/01/01");
              f->MaskEdit2->setText("04/01/01");
          },
          "k_saveClick", {}, {{"DBGrid2", "3"}}}},
        // The exception of service 702 and insurer 3.
        {"TRaftar",
         {[](QWidget *w) {
              auto *f = static_cast<TRaftar *>(w);
              // Emptying raftar removes any exception already held for this service and insurer.
              // FormShow runs before the two rows are picked in their grids.
              db::exec(mastdata().Dent, "DELETE FROM raftar");
              f->FormShow();
              pickRow(f->DBGrid2, f->QService, "code", 702);
              pickRow(f->DBGrid1, f->Qbimeh, "code", 3);
              for (QLineEdit *b : {f->Edit1, f->Edit2, f->Edit3, f->Edit4, f->Edit5}) b->setText("10");
          },
          "BitBtn1Click", {}, {{"DBGrid2", "702"}, {"DBGrid1", "3"}}}},
        // The one doctor of the appointments panel, and the examination service of the
        // defaults panel, each opened by its button.
        {"Ttanzim/c_doctor",
         {[](QWidget *w) {
              auto *f = static_cast<Ttanzim *>(w);
              // Clicking but_nobat shows the appointments panel before its radio button and doctor
              // box are set. Both Ttanzim drivers save with F3Click.
              QTest::mouseClick(f->findChild<QToolButton *>("but_nobat"), Qt::LeftButton);
              f->rb_doc1->click();
              f->c_doctor->setText("9");
          },
          "F3Click"}},
        {"Ttanzim/c_ser",
         {[](QWidget *w) {
              auto *f = static_cast<Ttanzim *>(w);
              // Clicking but_tanzim shows the defaults panel, whose dates, names and service code
              // are then filled.
              QTest::mouseClick(f->findChild<QToolButton *>("but_tanzim"), Qt::LeftButton);
              f->date_search->setText("03/02/10");
              f->date_nobat->setText("03/02/10");
              f->n_his->setText("كلينيك نور");
              f->n_database->setText("dent");
              f->c_ser->setText("702");
          },
          "F3Click"}},
        // A new operator with degree 5 and workplaces 1, as the operators list opens it.
        {"Tnew_person",
         {[](QWidget *w) {
              auto *f = static_cast<Tnew_person *>(w);
              // Mode on the shared operators list is set to the word for "new", and the then
              // callback clears it again. The code box gets one more than the highest opr code:
              // with codes 1 and 9 it gets 10, and with an empty table COALESCE makes it 1.
              person().Mode = "جديد";
              f->clearFields();
              f->Edit[17]->setText(QString::number(db::scalar(mastdata().Dent, "SELECT COALESCE(MAX(code), 0) + 1 FROM opr").toLongLong()));
              f->Edit[2]->setText("سارا");
              f->Edit[3]->setText("احمدي");
              f->Edit[18]->setText("1");
              f->Edit[8]->setText("5");
              for (int i : {10, 13, 15}) f->Edit[i]->setText("1");
          },
          "ToolButton1Click", [] { person().Mode.clear(); }}},
        // A new letter template of group 1 with field group 1.
        {"Tnew",
         {[](QWidget *w) {
              auto *f = static_cast<Tnew *>(w);
              f->name_n->setText("گواهي");
              f->code_n->setText("1");
              f->code_f->setText("1");
          },
          "saveClick"}},
        {"Tnobat", {[](QWidget *w) { openAppointment(static_cast<Tnobat *>(w), "701"); }, "But_saveClick"}},
        {"Tnobat2", {[](QWidget *w) { openAppointment(static_cast<Tnobat *>(w), "7"); }, "But_saveClick"}},
    };
    return all;
}

namespace {

// The data set behind a grid (through its proxies).
DataSet *setOf(QTableView *grid) {
    // Walks down every proxy layer to the bottom model and returns null when that model is not a
    // DataSet. The const_cast lets callers move the set's cursor.
    const QAbstractItemModel *m = grid->model();
    while (auto *proxy = qobject_cast<const QAbstractProxyModel *>(m)) m = proxy->sourceModel();
    return const_cast<DataSet *>(qobject_cast<const DataSet *>(m));
}

// The row of the grid's data set whose column holds value clicked, in the grid's first
// shown column and through the grid's proxies, as the user picks it.
void clickRowOf(QTableView *g, const QString &column, const QVariant &value) {
    // Unlike pickRow, this finds the data set from the grid itself and maps the row through every
    // proxy, so a sorted or filtered grid is clicked at the row it shows. Among duplicates the
    // last match wins.
    DataSet *set = setOf(g);
    QVERIFY(set);
    int row = -1;
    for (int r = 0; r < set->recordCount(); ++r)
        if (set->value(r, column).toLongLong() == value.toLongLong()) row = r;
    QVERIFY2(row >= 0, qPrintable(value.toString()));
    // The proxies are met from the view's model downward and prepended, so the list ends up
    // innermost first, which is the order in which mapFromSource has to be applied.
    QList<const QAbstractProxyModel *> proxies;
    for (auto *p = qobject_cast<const QAbstractProxyModel *>(g->model()); p;
         p = qobject_cast<const QAbstractProxyModel *>(p->sourceModel()))
        proxies.prepend(p);
    // The click goes to the first column the view does not hide, because a hidden column has no
    // visible rect. With columns 0 and 1 hidden, column 2 is used.
    int shown = 0;
    while (shown < set->columnCount() && g->isColumnHidden(shown)) ++shown;
    QModelIndex index = set->index(row, 0);
    for (const QAbstractProxyModel *p : proxies) index = p->mapFromSource(index);
    // The row comes from the mapped index, but the column is taken anew on the view's own model.
    index = g->model()->index(index.row(), shown);
    g->scrollTo(index);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(index).center());
    // The data set's cursor has to land on the data row found, not on the row shown in the view.
    QCOMPARE(set->recNo(), row);
}

// The row the form's entry saved picked in the grid by its key (grid and key by their
// names), with the grid focused, as the user picks it.
void pickSaved(QWidget *f, const QString &grid, const QString &key, const QSqlRecord &saved) {
    // Fails, naming the grid, when the form has no table view of that name; the key's value comes
    // from the saved record.
    auto *g = f->findChild<QTableView *>(grid);
    QVERIFY2(g, qPrintable(grid));
    focusOn(g);
    clickRowOf(g, key, saved.value(key));
}

// The form's toolbar action whose caption says it edits, triggered.
void triggerEdit(QWidget *f) {
    // Only an action registered in one of the form's action tables under its own object name
    // counts, and its caption has to contain one of two words for editing. The first match in
    // child order is triggered, and the test fails when there is none.
    for (ActionTable *t : f->findChildren<ActionTable *>())
        for (QAction *a : f->findChildren<QAction *>())
            if (!a->objectName().isEmpty() && t->action(a->objectName()) == a &&
                (a->text().contains(QStringLiteral("ويرايش")) || a->text().contains(QStringLiteral("اصلاح")))) {
                t->trigger(a->objectName());
                return;
            }
    QFAIL(qPrintable(f->objectName() + " has no edit action"));
}

}  // namespace

// The lambda captures the grid and key names by value; the saved record supplies the key's value
// when the edit is opened.
EditDriver gridEdit(const QString &grid, const QString &keyColumn, const QStringList &others) {
    return {[grid, keyColumn](QWidget *f, const QSqlRecord &saved) {
                pickSaved(f, grid, keyColumn, saved);
                triggerEdit(f);
            },
            others};
}

// Tries "form/box" before the bare form name, so a driver for one box overrides the form's driver;
// returns null when neither exists.
const EditDriver *editDriverOf(const QString &form, const QString &box) {
    // The older services editor writes a group's Latin name only when it makes the group.
    static EditDriver dentistryGroup = gridEdit("DBGrid2", "code", {"Edit9", "Edit1"});
    // These fields are assigned before the static map below is first built, so the two group
    // entries that copy dentistryGroup carry them; the edit opens the dentistry group's row rather
    // than the saved one.
    dentistryGroup.row = {"code", qint64(schema::kDentistryGroup)};
    dentistryGroup.otherWritten = false;
    static const QHash<QString, EditDriver> all = {
        // The admission just saved is the one the form shows: F4.
        {"Tpaziresh",
         {[](QWidget *w, const QSqlRecord &) { static_cast<Tpaziresh *>(w)->ActionList1->trigger("But_editClick"); },
          {"tel", "job"}}},
        // Another insurer's number is shown whole in the national-code box (an
        // uninsured patient's is "0").
        {"Tpaziresh/edtMeliCode",
         {[](QWidget *w, const QSqlRecord &saved) {
              // The saved admission is found by its row column, and the date and row are bound as
              // parameters before F4 opens the edit.
              db::exec(mastdata().Dent, "UPDATE register SET INS_CODE = 3, etebar_date = :d WHERE row = :r",
                       {{"d", mastdata().ServerDate()}, {"r", saved.value("row")}});
              static_cast<Tpaziresh *>(w)->ActionList1->trigger("But_editClick");
          },
          {"tel", "job"}}},
        // The event saved, picked in the visit's list and opened with F4.
        {"Tdarman", gridEdit("DBGrid1", "row", {"canal", "PageNo"})},
        {"Tdoctors", gridEdit("DBGrid2", "code", {"Edit9", "Edit8"})},
        {"TBimeh", gridEdit("DBGrid1", "code", {"PathName", "Edit1"})},
        {"TFmBimeh", gridEdit("DBGrid2", "CODE", {"EdtBimeCode", "Edit1"})},
        // The groups' list, which lists the dentistry group alone, and the services' list.
        {"Tservices/Edit1", dentistryGroup},
        {"Tservices/Edit9", dentistryGroup},
        {"Tservices", gridEdit("DBGrid1", "code", {"Edit8", "Edit2"})},
        {"Tservices_n2/Edit1", gridEdit("DBGrid2", "code", {"Edit13", "Edit1"})},
        {"Tservices_n2/Edit13", gridEdit("DBGrid2", "code", {"Edit13", "Edit1"})},
        {"Tservices_n2", gridEdit("DBGrid1", "code", {"Edit9", "Edit2"})},
        {"Tplace", gridEdit("DBGrid2", "code", {"Edit3", "Edit1"})},
        {"Thesab_day", gridEdit("DBGrid1", "code", {"E_fish", "E_hesab"})},
        // The discount clicked in the visit's list is the one the panel edits.
        {"Ttakhfif_par",
         {[](QWidget *w, const QSqlRecord &saved) {
              auto *f = static_cast<Ttakhfif_par *>(w);
              f->FormShow();  // the visit's discounts read again, as the form shows them when opened
              // The discount is matched on its row column, the table's unique row key here.
              clickRowOf(f->DBGrid2, "row", saved.value("row"));
          },
          {"E_tozih", "Edit103"}}},
        // The visit's order picked in its list, opened for editing.
        {"Tlab_new",
         {[](QWidget *w, const QSqlRecord &saved) {
              TMAIN_LAB &list = MAIN_LAB();
              // The lab list is loaded for visit 701 and its cursor moved to the saved order's
              // code, and EntryMode is set to "edit"; FormShow runs only after all of these are in
              // place. Either failed lookup fails the test.
              QVERIFY(list.LoadPatient("701"));
              QVERIFY(mastdata().ADOT_Lab->locate("code", saved.value("code")));
              list.EntryMode = "edit";
              static_cast<Tlab_new *>(w)->FormShow();
          },
          {"tozih", "dandan1"}}},
        // The operator picked in the operators' list, opened for editing; the password
        // is typed at every save.
        {"Tnew_person",
         {[](QWidget *w, const QSqlRecord &saved) {
              auto *f = static_cast<Tnew_person *>(w);
              Tperson &list = person();
              // FormActivate runs on the operators list before the saved code is located. Mode is
              // then set to the edit word, and the fields are cleared and refilled from the list's
              // row. Edit[18] gets a password because one is typed at every save.
              list.FormActivate();
              QVERIFY(list.ADOQuery1->locate("code", saved.value("code")));
              list.Mode = "ويرايش";
              f->clearFields();
              f->fillFromList();
              f->Edit[18]->setText("رمز");
          },
          {"Edit4", "Edit12"}}},
    };
    for (const QString &key : {form + QLatin1Char('/') + box, form})
        if (auto it = all.find(key); it != all.end()) return &*it;
    return nullptr;
}

// Same lookup order as editDriverOf: "form/box" first, then the form; null when neither exists.
const EntryDriver *entryDriverOf(const QString &form, const QString &box) {
    for (const QString &key : {form + QLatin1Char('/') + box, form})
        if (auto it = entryDrivers().find(key); it != entryDrivers().end()) return &*it;
    return nullptr;
}


// Returns the first of the form's action tables that holds an action of that name, or null when
// none does.
ActionTable *actionsOf(QWidget *form, const QString &entry) {
    for (ActionTable *t : form->findChildren<ActionTable *>())
        if (t->action(entry)) return t;
    return nullptr;
}

// Any descendant button whose object name equals the entry; null when there is none.
QAbstractButton *saveButtonOf(QWidget *form, const QString &entry) { return form->findChild<QAbstractButton *>(entry); }

// True when the entry names either an action in a table or a button, which is what clickSave
// needs.
bool hasSave(QWidget *form, const QString &entry) { return actionsOf(form, entry) || saveButtonOf(form, entry); }

// The save by its button (or its action, as a toolbar button runs it).
void clickSave(QWidget *form, const QString &entry) {
    // An action is preferred over a button of the same name. The button branch expects a button to
    // exist, so hasSave should hold before this is called.
    if (ActionTable *t = actionsOf(form, entry)) t->trigger(entry);
    else saveButtonOf(form, entry)->click();
    // Processing events lets events posted by the save run before the caller goes on.
    QCoreApplication::processEvents();
}

// The save's key pressed in the box that has the focus, as the user presses it.
void pressSave(QWidget *form, const QString &entry) {
    // The shortcut is used only when the action has one and the focused widget lies in this form's
    // window; otherwise the save falls back to clickSave. With shortcut F2 and focus in one of the
    // form's boxes, F2 is pressed in that box.
    ActionTable *t = actionsOf(form, entry);
    QAction *a = t ? t->action(entry) : nullptr;
    QWidget *focused = QApplication::focusWidget();
    if (a && !a->shortcut().isEmpty() && focused && focused->window() == form) {
        // Only the first key combination of the shortcut's sequence is pressed.
        const QKeyCombination k = a->shortcut()[0];
        pressKey(focused, k.key(), k.keyboardModifiers());
        QCoreApplication::processEvents();
    } else {
        clickSave(form, entry);
    }
}


// Every code column the schema description declares as naming a row of another
// table, written through each box of the program that fills it: the form's entry
// filled as a user fills it, the box given a code that names no row, the save's key
// pressed in the box (without leaving it) and then the save run again: nothing is
// written to the column's table and no "saved" notice is shown. The boxes are found
// by the columns the forms name for them; a declared column no box fills, or a form
// this test cannot drive, fails.
#include "core/shell/login.h"
#include "core/database/db.h"
#include "core/database/schema_model.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/admin/Tuser.h"
#include "forms/appointments/Tnobat2.h"
#include "forms/cashier/Tchek.h"
#include "forms/cashier/Tpar_kol.h"
#include "forms/cashier/Tpardakht.h"
#include "forms/cashier/Ttakhfif_par.h"
#include "forms/reception/Tpaziresh.h"
#include "forms/reports/Trep_percase.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/columnfit.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/startup.h"
#include "forms/treatment/TMAIN_LAB.h"
#include "forms/treatment/Tdarman.h"
#include "forms/treatment/Tlab_new.h"
#include "forms/treatment/Ttosieh.h"
#include "formtest.h"
#include "programwalk.h"
#include "testmain.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>

namespace {

void enter(QLineEdit *box, const QString &text) {
    focusOn(box);
    box->selectAll();
    typeText(box, text);
}

// An appointment of the patient (the book's visit, the grid book's file) with doctor 9
// in slot 1 of an empty book, for service 702.
void openAppointment(Tnobat *f, const QString &patient) {
    db::exec(mastdata().Dent, QStringLiteral("DELETE FROM d_nobat"));
    f->ActionList1->trigger("but_newClick");
    f->parvendeh->clear();
    enter(f->parvendeh, patient);
    leave(f->parvendeh);
    f->c_doctor->setText("9");
    f->d_nobat->setText("03/09/01");
    f->c_time->setText("1");
    f->c_servic->setText("702");
}

// How the test opens a form's entry with every box filled with codes that name rows
// (visit 701), and the entry that saves it: an entry of its action table, or the
// name of its save button (a dialog without keys: by key and by button alike, the
// button). A dialog that only accepts what another form then writes names that
// form's save in then.
struct Driver {
    std::function<void(QWidget *)> open;
    QString save;
    std::function<void()> then = {};
    // The answers the opening needs (a pick in the lookup dialog), given to the
    // test's recorder before it opens.
    QList<DialogRecorder::Answer> answers = {};
};

// The case bill of visit 701 in the cash-desk mode, which records without asking.
Tpar_kol &cashDeskBill() {
    Tmastdata &m = mastdata();
    m.cash = 1;
    m.cash_check = 1;
    Tpar_kol &bill = par_kol();
    bill.sh_p->setText("701");
    bill.FormShow();
    return bill;
}

const QHash<QString, Driver> &drivers() {
    static const QHash<QString, Driver> all = {
        {"Tpar_kol",
         {[](QWidget *) {
              Tpar_kol &f = cashDeskBill();
              f.c_kind->setText("2");
              f.edtAcount->setText("9");
              f.mab_naghd->setText("500");
          },
          "but_cashClick"}},
        {"Tchek",
         {[](QWidget *w) {
              auto *f = static_cast<Tchek *>(w);
              cashDeskBill().mab_ch->setText("500");
              f->sereial->setText("SR-1");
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
              if (!f->Mode.isEmpty()) f->ActionList1->trigger("but_enserafClick");
              f->ActionList1->trigger("but_newClick");
              f->c_bimeh->setText("0");
              f->name->setText("مريم");
              f->family->setText("كريمي");
              f->c_doctor->setText("9");
              for (QLineEdit *code : {f->c_ekhtar, f->c_elat, f->c_gherafi, f->c_orjance, f->c_laseh}) code->setText("1");
          },
          "But_saveClick"}},
        {"Ttosieh",
         {[](QWidget *w) {
              auto *f = static_cast<Ttosieh *>(w);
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
              MAIN_LAB().EntryMode = "new";
              f->sh_p->clear();
              enter(f->sh_p, "701");
              leave(f->sh_p);
              f->c_lab->setText("1");
              f->c_gehat->setText("702");
              f->c_doctor->setText("9");
          },
          "but_SAVEClick"}},
        {"Ttakhfif_par",
         {[](QWidget *w) {
              auto *f = static_cast<Ttakhfif_par *>(w);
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
              if (f->entryOpen()) f->but_enserafClick();
              f->sh_p->clear();
              enter(f->sh_p, "701");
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
              db::exec(mastdata().Dent, "DELETE FROM d_opr WHERE code = 9");
              f->enserafClick();
              focusOn(f->code);
              pressKey(f->code, Qt::Key_PageDown);
          },
          "sabtClick", {}, {DialogRecorder::pickCode(9)}}},
        {"Tnobat", {[](QWidget *w) { openAppointment(static_cast<Tnobat *>(w), "701"); }, "But_saveClick"}},
        {"Tnobat2", {[](QWidget *w) { openAppointment(static_cast<Tnobat *>(w), "7"); }, "But_saveClick"}},
    };
    return all;
}

// The boxes of the program that fill table.column: form and box names.
QList<std::pair<QString, QString>> boxesFilling(const schema::Reference &r) {
    QList<std::pair<QString, QString>> out;
    const QString column = r.table + QLatin1Char('.') + r.column;
    for (QWidget *f : programForms())
        for (QLineEdit *box : f->findChildren<QLineEdit *>())
            for (const QString &filled : box->property(kFilledColumns).toStringList())
                if (filled.compare(column, Qt::CaseInsensitive) == 0) out << std::pair{f->objectName(), box->objectName()};
    return out;
}

qint64 rows(const QString &table) {
    return db::scalar(mastdata().Dent, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
}

ActionTable *actionsOf(QWidget *form, const QString &entry) {
    for (ActionTable *t : form->findChildren<ActionTable *>())
        if (t->action(entry)) return t;
    return nullptr;
}

QAbstractButton *saveButtonOf(QWidget *form, const QString &entry) { return form->findChild<QAbstractButton *>(entry); }

bool hasSave(QWidget *form, const QString &entry) { return actionsOf(form, entry) || saveButtonOf(form, entry); }

// The save by its button (or its action, as a toolbar button runs it).
void clickSave(QWidget *form, const QString &entry) {
    if (ActionTable *t = actionsOf(form, entry)) t->trigger(entry);
    else saveButtonOf(form, entry)->click();
    QCoreApplication::processEvents();
}

// The save's key pressed in the box that has the focus, as the user presses it.
void pressSave(QWidget *form, const QString &entry) {
    ActionTable *t = actionsOf(form, entry);
    QAction *a = t ? t->action(entry) : nullptr;
    QWidget *focused = QApplication::focusWidget();
    if (a && !a->shortcut().isEmpty() && focused && focused->window() == form) {
        const QKeyCombination k = a->shortcut()[0];
        pressKey(focused, k.key(), k.keyboardModifiers());
        QCoreApplication::processEvents();
    } else {
        clickSave(form, entry);
    }
}

}  // namespace

class TestCodeWrites : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
        base = std::make_unique<FormTestDatabase>();
        base->exec("INSERT INTO bimar (pid_s, pid, name, family, Father, Paznum) VALUES (7, 7, 'اول', 'الف', 'پدر', 1)");
        base->exec("INSERT INTO register (RID, PID, L_DATE, FROM_DATE, bimar_kind, TARKHIS, INS_CODE, DCODE) "
                   "VALUES (7, 7, '03/05/07', '03/05/07', 1, 0, 0, 9)");
        base->exec("INSERT INTO d_register (RID, RID2, PID, L_date, FROM_DATE) VALUES (7, 701, 7, '03/05/07', '03/05/07')");
        base->exec("INSERT INTO Services (code, name, tarefeh, mazad, Tcode, tfix, active) VALUES (702, 'ترميم', 100, 0, 57, 1, 1)");
        base->exec("INSERT INTO doctors (code, name, darsad, active) VALUES (9, 'دكتر نهم', 30, 1)");
        base->exec("INSERT INTO d_lab_company (code, name, active) VALUES (1, 'لابراتوار', 1)");
        base->exec("INSERT INTO takhfif (Code, Name, active) VALUES (1, 'مديريت', 1)");
        base->exec("INSERT INTO d_kasr (code, name, active) VALUES (1, 'بيمه', 1)");
        base->exec("INSERT INTO bank (code, name, active) VALUES (1, 'ملي', 1)");
        for (const char *lookup : {"d_ekhtar", "d_elat_moraje", "d_radioghafy", "d_orjance", "d_laseh"})
            base->exec(QString("INSERT INTO %1 (code, name, active) VALUES (1, 'اول', 1)").arg(lookup));
        base->exec("INSERT INTO d_Events (Rid, PID, Service, Tarefeh, Sahmp, Sdate, Dcode) "
                   "VALUES (701, 7, 702, 100, 100, '03/05/07', 9)");
        base->exec("INSERT INTO d_time_nobat (code, name, from_time, to_time, Active) VALUES (1, 'a', '08:00', '09:00', 1)");
        base->exec("INSERT INTO opr (code, name, family, active, pass) VALUES (9, 'نهم', 'كاربر', 1, :p)",
                   {{"p", login::hashPassword("رمز-نهم")}});
        mastdata().OprCode = 1;
        createForms();
    }
    void init() {
        FormTest::init();
        createForms();
    }
    void cleanup() {
        for (QWidget *w : QApplication::topLevelWidgets()) w->hide();
    }

    void everyDeclaredCodeIsRefusedByEveryBox_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("box");
        QVERIFY(!schema::references().isEmpty());
        for (const schema::Reference &r : schema::references()) {
            const auto boxes = boxesFilling(r);
            const QString name = r.table + "." + r.column;
            if (boxes.isEmpty()) QTest::newRow(qPrintable(name + " (no box)")) << r.table << r.column << QString() << QString();
            for (const auto &[form, box] : boxes)
                QTest::newRow(qPrintable(QString("%1 %2.%3").arg(name, form, box))) << r.table << r.column << form << box;
        }
    }
    void everyDeclaredCodeIsRefusedByEveryBox() {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, form);
        QFETCH(QString, box);
        QVERIFY2(!form.isEmpty(), "no box of the program fills the column");
        QVERIFY2(drivers().contains(form), qPrintable(form + " fills the column and this test cannot drive it"));
        const Driver driver = drivers().value(form);
        QWidget *f = programForm(form);
        QVERIFY(f);
        QVERIFY(hasSave(f, driver.save));
        auto *b = f->findChild<QLineEdit *>(box);
        QVERIFY(b);
        DialogRecorder dialogs;

        // The driver reaches a write with the codes as filled.
        QVERIFY(showActive(f));
        dialogs.script(driver.answers);
        driver.open(f);
        const qint64 before = rows(table);
        pressSave(f, driver.save);
        if (driver.then) driver.then();
        QVERIFY2(rows(table) == before + 1, qPrintable(form + " wrote nothing: " + dialogs.names().join(',') + " " +
                                                        dialogs.last().text));
        f->hide();

        // With a code that names no row in the box: nothing written, no "saved".
        // The save by its key in the box, and by its button.
        for (const QString &unknown : {QStringLiteral("77"), QStringLiteral("99999999999")}) {
            for (bool byKey : {true, false}) {
                QVERIFY(showActive(f));
                dialogs.script(driver.answers);
                driver.open(f);
                dialogs.clear();
                const qint64 count = rows(table);
                enter(b, unknown);
                if (byKey) pressSave(f, driver.save);
                else clickSave(f, driver.save);
                if (driver.then) driver.then();
                const QString what = QString("%1 %2 %3").arg(box, unknown, byKey ? "key" : "button");
                QVERIFY2(rows(table) == count, qPrintable(what + ": written"));
                QVERIFY2(dialogs.count("Tok") == 0, qPrintable(what + ": " + dialogs.names().join(',')));
                f->hide();
            }
        }
    }
};

CLINIC_TEST_MAIN(TestCodeWrites)
#include "tst_codewrites.moc"

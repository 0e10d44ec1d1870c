// Every editor of the program over a grid, found among the forms made at start-up (a
// grid and an edit button in the form's toolbar; or, with no edit button, a row clicked
// into the form's panel), edits the row it opened and no other:
// with row 1 opened for editing, neither keys nor a click on the grid move the edit to
// row 2, and the save changes row 1 only. And every edit the program makes, when its
// row was deleted by another workstation between the opening and the save, says so
// and writes nothing, on both databases.
#include "core/database/dataset.h"
#include "core/database/db.h"
#include "core/database/readwatch.h"
#include "core/database/schema_model.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/admin/TF_data_main.h"
#include "forms/admin/Tplace_bakhsh.h"
#include "forms/appointments/Tnobat.h"
#include "forms/cashier/Tfactor.h"
#include "forms/cashier/Ttakhfif_par.h"
#include "forms/reception/Tpaziresh.h"
#include "forms/treatment/Tletter.h"
#include "forms/treatment/TMAIN_LAB.h"
#include "forms/treatment/TTasavir.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/editedrow.h"
#include "forms/shell/boxtext.h"
#include "forms/shell/columnfit.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/startup.h"
#include "forms/treatment/Tdarman.h"
#include "forms/treatment/Ttosieh.h"
#include "formtest.h"
#include "testmain.h"

#include <QAbstractProxyModel>
#include <QComboBox>
#include <QHeaderView>
#include <QToolBar>
#include <QHash>
#include <QSet>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QScopeGuard>
#include <QSqlRecord>
#include <QTableView>
#include <QToolButton>
#include <QRegularExpression>
#include <functional>
#include <optional>

namespace {

const QSqlDatabase &dent() { return mastdata().Dent; }

void exec(const QString &sql, const QVariantMap &p = {}) { db::exec(dent(), sql, p); }

// The forms of the program, by name.
QWidget *form(const QString &name) {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name) return w;
    return nullptr;
}

// The form's toolbar action whose caption says what it does.
QAction *actionCaptioned(QWidget *f, const QStringList &words) {
    for (QAction *a : f->findChildren<QAction *>(Qt::FindDirectChildrenOnly))
        for (const QString &w : words)
            if (a->text().contains(w)) return a;
    return nullptr;
}
const QStringList kEditWords{QStringLiteral("ويرايش"), QStringLiteral("اصلاح")};
const QStringList kSaveWords{QStringLiteral("ذخيره"), QStringLiteral("ثبت")};
const QStringList kNewWords{QStringLiteral("جديد")};

bool trigger(QWidget *f, const QString &name) {
    for (ActionTable *t : f->findChildren<ActionTable *>())
        if (t->action(name)) return t->trigger(name);
    qWarning("%s has no action %s", qPrintable(f->objectName()), qPrintable(name));
    return false;
}

// The data set behind a grid and the row of it a grid row shows.
std::pair<const DataSet *, int> sourceOf(QTableView *g, int row) {
    QModelIndex i = g->model()->index(row, 0);
    const QAbstractItemModel *m = g->model();
    while (auto *proxy = qobject_cast<const QAbstractProxyModel *>(m)) {
        i = proxy->mapToSource(i);
        m = proxy->sourceModel();
    }
    return {qobject_cast<const DataSet *>(m), i.row()};
}
QVariant keyAt(QTableView *g, int row, const QString &key) {
    const auto [set, r] = sourceOf(g, row);
    return set ? set->value(r, key) : QVariant();
}

void clickRow(QTableView *g, int row) {
    int column = 0;
    while (column < g->model()->columnCount() && g->isColumnHidden(column)) ++column;
    const QRect cell = g->visualRect(g->model()->index(row, column));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
}

// While set, the user also clicks the first row of every other list of the form.
bool g_clickOtherLists = false;

// What the user does to move a grid from row 1 to row 2: Down on it, and a click; and
// a click on each other list of its form, while g_clickOtherLists is set.
void moveToSecondRow(QTableView *g) {
    if (g->isEnabled()) g->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(g, Qt::Key_Down);
    QTest::keyClick(g, Qt::Key_End);
    QTest::keyClick(g, Qt::Key_Home);
    QTest::keyClick(g, Qt::Key_Down);
    clickRow(g, 1);
    if (g_clickOtherLists)
        for (QTableView *other : g->window()->findChildren<QTableView *>())
            if (other != g && other->isVisible() && other->model() && other->model()->rowCount() > 0) clickRow(other, 0);
    QCoreApplication::processEvents();
}

QString text(const QVariant &v) { return v.isNull() ? QStringLiteral("<null>") : v.toString(); }

// A row of a table as text, found by its key.
QStringList rowOf(const QString &table, const QString &key, const QVariant &value) {
    QSqlQuery q = db::exec(dent(), QStringLiteral("SELECT * FROM %1 WHERE %2 = :k").arg(table, key), {{"k", value}});
    QStringList out;
    if (!q.next()) return out;
    for (int i = 0; i < q.record().count(); ++i) out << q.record().fieldName(i).toLower() + '=' + text(q.value(i));
    return out;
}

// The row a query stands on, as text.
QString rowText(const QSqlQuery &q) {
    QStringList r;
    for (int i = 0; i < q.record().count(); ++i) r << text(q.value(i));
    return r.join('|');
}

// Every row of every table of the clinic, as text.
QMap<QString, QStringList> everything() {
    QMap<QString, QStringList> all;
    for (const schema::Table &t : schema::tables()) {
        QSqlQuery q = db::exec(dent(), QStringLiteral("SELECT * FROM %1").arg(t.name));
        QStringList rows;
        while (q.next()) rows << rowText(q);
        rows.sort();
        all.insert(t.name, rows);
    }
    return all;
}

// One editor: its rows, how it is shown over them, and the change made to the row opened.
struct Editor {
    QString name;   // the case; the form's objectName first
    QString form;
    QString grid;
    QString table, key;                    // where the grid's rows live, by their key
    std::function<void()> rows;            // two rows at least, as the grid lists them
    // Shows the form over its rows and runs walk on it while it is shown.
    std::function<void(QWidget *f, DialogRecorder &dialogs, const std::function<void()> &walk)> show;
    std::function<void(QWidget *f)> change;  // after the edit opened (on its dialog, for one that opens a dialog)
    // The edit opens a dialog of its own (shown modally): its change runs there, and this saves it.
    std::function<void(QDialog &d)> dialogSave = {};
    // The edit key itself writes the row the panel shows (a click on the grid shows
    // the row clicked, by design): the grid is moved by keys only.
    bool editKeySaves = false;
    bool silentWhenGone = false;
    // No edit key: the row a click copied into the panel is the one opened, from the
    // first change of the panel on.
    bool clickOpens = false;
};

void shown(QWidget *f, DialogRecorder &, const std::function<void()> &walk) {
    QVERIFY(showActive(f));
    walk();
    f->hide();
}

// A form its caller shows modally (open): the walk runs while it is shown.
std::function<void(QWidget *, DialogRecorder &, const std::function<void()> &)> modally(std::function<void()> open) {
    return [open](QWidget *, DialogRecorder &d, const std::function<void()> &walk) {
        d.script({DialogRecorder::visible(DialogRecorder::then([&](QDialog &) { walk(); }, DialogRecorder::reject()))});
        open();
    };
}

// File 45 (visit 4501) and the doctors and time slots of the appointment books.
void appointmentFile() {
    exec("INSERT INTO bimar (pid_s, pid, name, family, Paznum) VALUES (45, 45, 'مريم', 'كريمي', 1)");
    exec("INSERT INTO register (RID, PID, TARKHIS, FROM_DATE, L_DATE, DCODE, bimar_kind) VALUES "
         "(45, 45, 0, '03/04/01', '03/04/01', 1, 1)");
    exec("INSERT INTO d_register (RID, RID2, PID, FROM_DATE, L_date) VALUES (45, 4501, 45, '03/04/01', '03/04/01')");
    exec("INSERT INTO doctors (code, name, active) VALUES (1, 'دكتر احمدي', 1), (2, 'دكتر صالحي', 1)");
    exec("INSERT INTO d_time_nobat (code, name, from_time, to_time, Active) VALUES "
         "(1, 'a', '08:00', '08:30', 1), (2, 'b', '08:30', '09:00', 1), (3, 'c', '09:00', '09:30', 1)");
}

// When another workstation acts on the row an edit writes: after the list was read and
// before the edit opens, after it opened, after the user typed.
// After the save: a save refused is typed again (the walk's change once more) and saved
// when at(AfterSaved) says so.
enum class Moment { BeforeOpen, AfterOpen, AfterTyped, AfterSaved };

// While set, an editor's change changes nothing: the edit is saved as it opened.
bool g_unchanged = false;

// The user's change of an edit; none while g_unchanged.
void changing(const std::function<void()> &change) {
    if (!g_unchanged) change();
}

void typed(QWidget *f, const char *box, const QString &value) {
    auto *e = f->findChild<QLineEdit *>(QLatin1String(box));
    QVERIFY2(e, box);
    changing([&] { e->setText(value); });
}

QList<Editor> editors() {
    QList<Editor> list;
    // The lookup-table editor over the jobs.
    list << Editor{"TF_data_main", "TF_data_main", "DBGrid1", "d_job", "code",
                   [] { exec("INSERT INTO d_job (code, name, Active) VALUES (1, 'كارمند', 1), (2, 'پزشك', 1), (3, 'منشي', 1)"); },
                   modally([] { F_data_main().OpenTable("d_job"); }),
                   [](QWidget *f) { typed(f, "name", "كارمند ارشد"); }};
    for (const char *table : {"OrgGroup", "PLACE_TYPE"})
        list << Editor{QStringLiteral("Tplace_bakhsh %1").arg(table), "Tplace_bakhsh", "DBGrid1", table, "code",
                       [table] {
                           exec(QStringLiteral("INSERT INTO %1 (code, name) VALUES (1, 'گروه يك'), (2, 'گروه دو'), (3, 'گروه سه')")
                                    .arg(table));
                       },
                       modally([table] { place_bakhsh().OpenTable(table, "نام"); }),
                       [](QWidget *f) { typed(f, "Edit1", "گروه يك تازه"); }};
    list << Editor{"Tplace", "Tplace", "DBGrid2", "d_place", "code",
                   [] {
                       exec("INSERT INTO d_place (code, Name, Type, Tel, active) VALUES (1, 'اتاق يك', 'بخش', '111', 1), "
                            "(2, 'راديولوژي', 'ساير', '222', 1), (3, 'انبار', 'ساير', '', 1)");
                   },
                   shown, [](QWidget *f) { typed(f, "Edit1", "اتاق يك تازه"); }};
    list << Editor{"Ttosieh", "Ttosieh", "DBGrid1", "d_tosieh", "row",
                   [] {
                       exec("INSERT INTO Services (code, name, Tcode, active) VALUES (101, 'ترميم', 57, 1), (102, 'كشيدن', 57, 1)");
                       exec("INSERT INTO d_register (RID, RID2, PID, L_date) VALUES (5, 501, 5, '03/02/10')");
                       exec("INSERT INTO d_tosieh (rid, service, snum, dandan1, sdate) VALUES (501, 101, 1, '1', '1403/01/05'), "
                            "(501, 102, 2, '3', '1403/01/06'), (501, 102, 3, '4', '1403/01/07')");
                   },
                   [](QWidget *f, DialogRecorder &d, const std::function<void()> &walk) {
                       tosieh().rid->setText("501");
                       tosieh().OpenAdvice();
                       shown(f, d, walk);
                   },
                   [](QWidget *f) { typed(f, "tedad", "9"); }};
    list << Editor{"Tdarman", "Tdarman", "DBGrid1", "d_Events", "row",
                   [] {
                       exec("INSERT INTO Services (code, name, tarefeh, mazad, Tcode, tfix, active) VALUES (101, 'ترميم', 150, 0, 57, 1, 1)");
                       exec("INSERT INTO doctors (code, name, darsad, madrak, active) VALUES (7, 'دكتر احمدي', 30, 5, 1)");
                       exec("INSERT INTO bimar (pid_s, name, family, Father) VALUES (5, 'علي', 'رضايي', 'حسن')");
                       exec("INSERT INTO register (RID, PID, L_DATE, FROM_DATE, INS_CODE, bimar_kind, TARKHIS) "
                            "VALUES (5, 5, '03/02/10', '03/02/10', 0, 1, 0)");
                       exec("INSERT INTO d_register (RID, RID2, PID, L_date) VALUES (5, 501, 5, '03/02/10')");
                       exec("INSERT INTO d_tozih (code, name, active) VALUES (1, 'حساسيت', 1)");
                       for (const char *date : {"03/02/12", "03/02/11", "03/02/10"})
                           exec("INSERT INTO d_Events (Rid, PID, Service, Snum, date_moalejeh, PageNo, Dcode, Tarefeh, Sahmp) "
                                "VALUES (501, 5, 101, 1, :d, '01', 7, 150, 150)",
                                {{"d", date}});
                   },
                   [](QWidget *f, DialogRecorder &, const std::function<void()> &walk) {
                       QVERIFY(showActive(f));
                       darman().sh_p->setText("501");
                       focusOn(darman().sh_p);
                       leave(darman().sh_p);
                       walk();
                       f->hide();
                   },
                   [](QWidget *f) {
                       typed(f, "tozih_sayer", "تغيير");
                       changing([] { darman().c_tozih->addItem("1"); });  // a remark: nothing of it may be written for a row gone
                   }};
    // The master-data editors: each list that holds rows of its own.
    list << Editor{"Tdoctors", "Tdoctors", "DBGrid2", "doctors", "code",
                   [] {
                       exec("INSERT INTO doctors (code, name, darsad, madrak, bank, active) VALUES (1, 'دكتر الف', 30, 5, 0, 1), "
                            "(2, 'دكتر ب', 30, 5, 0, 1), (3, 'دكتر پ', 30, 5, 0, 1)");
                   },
                   shown, [](QWidget *f) { typed(f, "Edit1", "دكتر الف تازه"); }};
    list << Editor{"Ttakhfif", "Ttakhfif", "DBGrid2", "takhfif", "Code",
                   [] {
                       exec("INSERT INTO takhfif (Code, Name, Active, type, ray) VALUES (1, 'مدير', 1, 1, 0), (2, 'پزشك', 1, 1, 0), "
                            "(3, 'كاركنان', 1, 1, 0)");
                   },
                   shown, [](QWidget *f) { typed(f, "Edit1", "مدير داخلي"); }};
    list << Editor{"TBimeh", "TBimeh", "DBGrid1", "d_organs", "code",
                   [] {
                       exec("INSERT INTO d_organs (code, Name, code_bimeh, PathName, Darsad, active) VALUES "
                            "(1, 'بيمه الف', '11', 'a', 70, 1), (2, 'بيمه ب', '12', 'b', 70, 1), (3, 'بيمه پ', '13', 'c', 70, 1)");
                   },
                   shown, [](QWidget *f) { typed(f, "Edit1", "بيمه الف تازه"); }};
    list << Editor{"TFmBimeh insurers", "TFmBimeh", "DBGrid2", "organs_m", "CODE",
                   [] {
                       exec("INSERT INTO organs_m (CODE, NAME, ACTIVE, bimeh_type) VALUES (11, 'بيمه الف', 1, 1), (12, 'بيمه ب', 1, 1), "
                            "(13, 'بيمه پ', 1, 1)");
                   },
                   shown, [](QWidget *f) { typed(f, "Edit1", "بيمه الف تازه"); }};
    list << Editor{"TFmBimeh periods", "TFmBimeh", "DBGrid1", "organs_s", "Row",
                   [] {
                       exec("INSERT INTO organs_m (CODE, NAME, ACTIVE, bimeh_type) VALUES (11, 'بيمه الف', 1, 1)");
                       exec("INSERT INTO organs_s (Code, From_d, To_d, Deduct) VALUES (11, '01/01/01', '01/12/29', 70), "
                            "(11, '02/01/01', '02/12/29', 70), (11, '03/01/01', '03/12/29', 70)");
                   },
                   [](QWidget *f, DialogRecorder &d, const std::function<void()> &walk) {
                       shown(f, d, [&] {
                           // The insurer whose periods the lower list shows.
                           auto *insurers = f->findChild<QTableView *>("DBGrid2");
                           for (int r = 0; r < insurers->model()->rowCount(); ++r)
                               if (keyAt(insurers, r, "CODE").toInt() == 11) clickRow(insurers, r);
                           walk();
                       });
                   },
                   [](QWidget *f) { typed(f, "Edit3", "90"); }};
    list << Editor{"Tservices", "Tservices", "DBGrid1", "Services", "code",
                   [] {
                       exec("INSERT INTO Services (code, name, Tcode, tarefeh, mazad, active) VALUES (101, 'ترميم', 57, 100, 0, 1), "
                            "(102, 'كشيدن', 57, 100, 0, 1), (103, 'جرمگيري', 57, 100, 0, 1)");
                   },
                   shown, [](QWidget *f) { typed(f, "Edit2", "ترميم تازه"); }};
    list << Editor{"Tservices_n2 groups", "Tservices_n2", "DBGrid2", "Tservices", "code",
                   [] { exec("INSERT INTO Tservices (code, name, active) VALUES (58, 'آزمايش', 1), (59, 'عكس', 1)"); },
                   shown, [](QWidget *f) { typed(f, "Edit1", "دندانپزشكي تازه"); }};
    list << Editor{"Tservices_n2 services", "Tservices_n2", "DBGrid1", "Services", "code",
                   [] {
                       exec("INSERT INTO Services (code, name, Tcode, tarefeh, mazad, active) VALUES (101, 'ترميم', 57, 100, 0, 1), "
                            "(102, 'كشيدن', 57, 100, 0, 1), (103, 'جرمگيري', 57, 100, 0, 1)");
                   },
                   shown, [](QWidget *f) { typed(f, "Edit2", "ترميم تازه"); }};
    // The doctors' deductions of the per-case report.
    list << Editor{"Trep_percase", "Trep_percase", "DBGrid1", "d_kasr_doc", "row",
                   [] {
                       exec("INSERT INTO doctors (code, name, active) VALUES (1, 'الف', 1)");
                       exec("INSERT INTO d_kasr (code, name, active) VALUES (1, 'بيمه', 1), (2, 'برگشتي', 1)");
                       exec("INSERT INTO d_kasr_doc (c_doc, c_kasr, mablagh_bar, mablagh, date_kasr) VALUES "
                            "(1, 2, 70, 70, '03/07/01'), (1, 2, 80, 80, '03/07/02'), (1, 2, 90, 90, '03/07/03')");
                   },
                   shown, [](QWidget *f) { typed(f, "mab", "55"); }};
    // The appointment book: a clicked appointment opened with F4.
    list << Editor{"Tnobat", "Tnobat", "DBGrid1", "d_nobat", "row",
                   [] {
                       appointmentFile();
                       for (int slot : {1, 2, 3})
                           exec("INSERT INTO d_nobat (rid, c_doc, d_nobat, num_nobat, kind_nobat, unit, time_start, time_end) "
                                "VALUES (4501, 2, '03/09/01', :s, 1, '1', '08:00', '08:30')",
                                {{"s", slot}});
                   },
                   shown, [](QWidget *f) { typed(f, "c_doctor", "1"); }};
    // The slot-grid appointment book over file numbers.
    list << Editor{"Tnobat2", "Tnobat2", "DBGrid1", "d_nobat", "row",
                   [] {
                       appointmentFile();
                       for (int slot : {1, 2, 3})
                           exec("INSERT INTO d_nobat (rid, c_doc, d_nobat, num_nobat, kind_nobat) VALUES (45, 2, '03/09/01', :s, 1)",
                                {{"s", slot}});
                   },
                   shown, [](QWidget *f) { typed(f, "c_doctor", "1"); }};
    // The day's cash accounts.
    list << Editor{"Thesab_day", "Thesab_day", "DBGrid1", "d_cash_day", "code",
                   [] {
                       for (const char *day : {"03/05/06", "03/05/05", "03/05/04"})
                           exec("INSERT INTO d_cash_day (date_cash, sandogh, dar_pro, kol) VALUES (:d, 1000, 0, 1000)", {{"d", day}});
                   },
                   shown,
                   [](QWidget *f) {
                       typed(f, "E_dar_pro", "2000");
                       changing([f] { trigger(f, "but_kolClick"); });  // the total computed again
                   }};
    // The laboratory orders of a visit: an order opened in its own dialog.
    list << Editor{"TMAIN_LAB", "TMAIN_LAB", "DBGrid1", "d_lab", "code",
                   [] {
                       exec("INSERT INTO bimar (pid_s, pid, name, family, Father) VALUES (123, 123, 'علي', 'رضايي', 'حسن')");
                       exec("INSERT INTO register (RID, PID, L_DATE, bimar_kind, TARKHIS) VALUES (123, 123, '03/05/01', 1, 0)");
                       exec("INSERT INTO d_register (RID, RID2, PID, L_date) VALUES (123, 12301, 123, '03/05/01')");
                       exec("INSERT INTO d_lab_company (code, name, Active) VALUES (3, 'لابراتوار الف', 1)");
                       exec("INSERT INTO doctors (code, name, active) VALUES (7, 'دكتر الف', 1)");
                       exec("INSERT INTO Tservices (code, name, Tgroup_S, active) VALUES (5701, 'دندانپزشكي', 57, 1)");
                       exec("INSERT INTO Services (code, name, Tcode, active) VALUES (1001, 'روكش', 5701, 1)");
                       for (int code : {1, 2, 3})
                           exec("INSERT INTO d_lab (code, row_event, rid, c_kind_lab, c_gehat, c_doc, dar_bimar, par_lab, date_sef) "
                                "VALUES (:c, 0, 12301, 3, 1001, 7, 100, 0, '03/05/01')",
                                {{"c", code}});
                   },
                   [](QWidget *f, DialogRecorder &, const std::function<void()> &walk) {
                       QVERIFY(showActive(f));
                       QVERIFY(MAIN_LAB().LoadPatient("12301"));
                       walk();
                       f->hide();
                   },
                   [](QWidget *d) { typed(d, "dar_bimar", "500"); },
                   [](QDialog &d) {
                       QAction *save = actionCaptioned(&d, kSaveWords);
                       QVERIFY(save);
                       trigger(&d, save->objectName());
                   }};
    // The discounts of a visit: the row clicked into the panel, its amount changed.
    list << Editor{"Ttakhfif_par", "Ttakhfif_par", "DBGrid2", "d_takhfifb", "row",
                   [] {
                       exec("INSERT INTO takhfif (Code, Name, Active) VALUES (1, 'مدير', 1)");
                       exec("INSERT INTO d_register (RID, RID2, PID, L_date) VALUES (5, 501, 5, '03/02/10')");
                       exec("INSERT INTO d_takhfifb (rid, manba, mablagh, Tdate, c_doc, tozih) VALUES "
                            "(501, 1, 500, '03/05/01', 0, ''), (501, 1, 700, '03/05/02', 0, ''), (501, 1, 900, '03/05/03', 0, '')");
                   },
                   modally([] {
                       takhfif_par().Edit2->setText("501");
                       takhfif_par().Show();
                   }),
                   [](QWidget *f) { typed(f, "Edit103", "600"); }, {}, false, false, true};
    // The operators: one opened in its own dialog.
    list << Editor{"Tperson", "Tperson", "DBGrid1", "opr", "code",
                   [] {
                       exec("INSERT INTO opr (code, name, family, active) VALUES (11, 'علي', 'احمدي', 1), (12, 'حسن', 'كريمي', 1), "
                            "(13, 'رضا', 'صالحي', 1)");
                   },
                   shown, [](QWidget *d) { typed(d, "Edit2", "علي رضا"); },
                   [](QDialog &d) {
                       // The password is asked at every save of an operator: typed also
                       // when nothing else is changed.
                       d.findChild<QLineEdit *>("Edit18")->setText("رمز");
                       trigger(&d, "ToolButton1Click");
                   }};
    // The users' access levels: a clicked user is written by the edit key. A user is
    // its operator: its name and password are the operator's, its rights the boxes.
    list << Editor{"Tuser", "Tuser", "DBGrid1", "d_opr", "code",
                   [] {
                       exec("INSERT INTO opr (code, name, family, active, pass) VALUES (1, 'مدير', '', 1, 'a'), "
                            "(21, 'منشي', '', 1, 'b'), (22, 'صندوقدار', '', 1, 'c')");
                       exec("INSERT INTO d_opr (code, name, pass, M15, del) VALUES (1, 'مدير', 'a', 1, 0), (21, 'منشي', 'b', 1, 0), "
                            "(22, 'صندوقدار', 'c', 1, 0)");
                   },
                   shown, [](QWidget *f) { changing([&] { f->findChild<QCheckBox *>("paz1")->setChecked(true); }); }, {}, true,
                   // The edit writes the live user of the code shown; for a code without one
                   // nothing is written and, as the form's own rules have it, nothing is said.
                   true};
    return list;
}

// An edit of the program that no grid opens: a record loaded into a form, a line of a
// list, the row a click copied into a panel. edit shows the form, runs at(BeforeOpen,
// key), opens the edit, runs at(AfterOpen, key) (false: the walk ends there), changes
// it, runs at(AfterTyped, key) and saves. key names the row of table the edit writes.
using At = std::function<bool(Moment, const QVariant &key)>;
struct PlainEdit {
    QString name;  // the form's objectName first
    QString table, key;
    std::function<void()> rows;
    std::function<void(QWidget *f, DialogRecorder &d, const At &at)> edit;
};

// A new uninsured patient admitted at reception (F2, the insurer, the names, F3).
void admitUninsured(DialogRecorder &d, const QString &name, const QString &family) {
    Tpaziresh &p = paziresh();
    p.ActionList1->trigger("but_newClick");
    focusOn(p.c_bimeh);
    typeText(p.c_bimeh, "0");
    focusOn(p.name);
    typeText(p.name, name);
    focusOn(p.family);
    typeText(p.family, family);
    d.script({DialogRecorder::accept()});
    p.ActionList1->trigger("But_saveClick");
}

QList<PlainEdit> plainEdits() {
    QList<PlainEdit> list;
    // Reception: the admission loaded, F4, F3.
    list << PlainEdit{"Tpaziresh", "d_register", "RID2", [] {},
                      [](QWidget *f, DialogRecorder &d, const At &at) {
                          QVERIFY(showActive(f));
                          Tpaziresh &p = paziresh();
                          admitUninsured(d, "علي", "رضايي");
                          QVERIFY(p.CurRid2 > 0);
                          const QVariant key = p.CurRid2;
                          // When the visit was saved is left unknown, as for a visit of an earlier day.
                          exec("UPDATE d_register SET s_date = NULL, s_time = NULL WHERE RID2 = :k", {{"k", key}});
                          at(Moment::BeforeOpen, key);
                          p.ActionList1->trigger("But_editClick");
                          if (at(Moment::AfterOpen, key)) {
                              changing([&] { p.n_tozih->setText("يادداشت"); });
                              at(Moment::AfterTyped, key);
                              p.ActionList1->trigger("But_saveClick");
                              if (at(Moment::AfterSaved, key)) {
                                  p.n_tozih->setText("يادداشت");
                                  p.ActionList1->trigger("But_saveClick");
                              }
                          }
                          p.ActionList1->trigger("but_enserafClick");
                          f->hide();
                      }};
    // The letter templates: a line of the list, its text edited and saved.
    list << PlainEdit{"Tletter", "sub_g", "code",
                      [] {
                          exec("INSERT INTO g_letter (code, name) VALUES (2, 'گواهي')");
                          exec("INSERT INTO sub_g (code, code_g, name_n, code_view, matn) VALUES (1, 2, 'گواهي', 0, 'اول'), "
                               "(2, 2, 'گواهي دوم', 0, 'دوم')");
                      },
                      [](QWidget *f, DialogRecorder &, const At &at) {
                          QVERIFY(showActive(f));
                          Tletter &l = letter();
                          l.c_nameh->setText("2");
                          QVERIFY(l.sub->count() >= 2);
                          l.sub->setCurrentRow(0);
                          l.subClick();
                          const QVariant key = l.code_sub->item(0)->text().toLongLong();
                          at(Moment::BeforeOpen, key);
                          l.ActionList1->trigger("editClick");
                          if (at(Moment::AfterOpen, key)) {
                              changing([&] { l.matn_n->setPlainText("متن نو"); });
                              at(Moment::AfterTyped, key);
                              l.ActionList1->trigger("saveClick");
                              if (at(Moment::AfterSaved, key)) {
                                  l.matn_n->setPlainText("متن نو");
                                  l.ActionList1->trigger("saveClick");
                              }
                          }
                          f->hide();
                      }};
    // The discounts of a visit: no edit key; a save changes the row a click copied into the panel.
    list << PlainEdit{"Ttakhfif_par", "d_takhfifb", "row",
                      [] {
                          exec("INSERT INTO takhfif (Code, Name, Active) VALUES (1, 'مدير', 1)");
                          exec("INSERT INTO d_register (RID, RID2, PID, L_date) VALUES (5, 501, 5, '03/02/10')");
                          exec("INSERT INTO d_takhfifb (rid, manba, mablagh, Tdate, c_doc, tozih) VALUES "
                               "(501, 1, 500, '03/05/01', 0, ''), (501, 1, 700, '03/05/02', 0, '')");
                      },
                      [](QWidget *, DialogRecorder &d, const At &at) {
                          Ttakhfif_par &t = takhfif_par();
                          t.Edit2->setText("501");
                          d.script({DialogRecorder::visible(DialogRecorder::then(
                              [&](QDialog &) {
                                  // The row clicked into the panel is the row opened.
                                  const QVariant key = keyAt(t.DBGrid2, 0, "row");
                                  at(Moment::BeforeOpen, key);
                                  clickRow(t.DBGrid2, 0);
                                  if (!at(Moment::AfterOpen, key)) return;
                                  changing([&] { t.Edit103->setText("600"); });
                                  at(Moment::AfterTyped, key);
                                  t.ActionList1->trigger("SaveClick");
                                  if (at(Moment::AfterSaved, key)) {
                                      t.Edit103->setText("600");
                                      t.ActionList1->trigger("SaveClick");
                                  }
                              },
                              DialogRecorder::reject()))});
                          t.Show();
                      }};
    // The cheque review: no edit key; the state panel (F2) sets the state of the cheque it opened.
    list << PlainEdit{"Tfactor", "d_pardakht", "row",
                      [] {
                          exec("INSERT INTO bimar (pid_s, pid, name, family) VALUES (1, 1, 'علي', 'رضايي')");
                          exec("INSERT INTO register (RID, PID, L_DATE, bimar_kind) VALUES (1, 1, '03/05/01', 1)");
                          exec("INSERT INTO d_register (RID, RID2, PID, L_date) VALUES (1, 101, 1, '03/05/01')");
                          exec("INSERT INTO bank (code, name, Active) VALUES (1, 'ملي', 1)");
                          exec("INSERT INTO d_pardakht (rid, mab_check, checkno, checkdate, bank, CHECK_PAS) VALUES "
                               "(101, 100, 'A', '03/05/10', 1, 0), (101, 100, 'B', '03/05/11', 1, 0)");
                      },
                      [](QWidget *f, DialogRecorder &, const At &at) {
                          QVERIFY(showActive(f));
                          Tfactor &c = factor();
                          c.date_f->setText("  /  /  ");
                          c.Check_kol->click();
                          QVERIFY(c.DBGrid1->model()->rowCount() >= 2);
                          c.DBGrid1->setCurrentIndex(c.DBGrid1->model()->index(0, 0));
                          const QVariant key = keyAt(c.DBGrid1, 0, "row");
                          at(Moment::BeforeOpen, key);
                          pressKey(f, Qt::Key_F2);
                          if (at(Moment::AfterOpen, key)) {
                              QVERIFY(c.P_vaziat->isVisible());
                              changing([&] { c.Radio_pas->click(); });
                              at(Moment::AfterTyped, key);
                              c.f_ok->click();
                              if (at(Moment::AfterSaved, key)) {
                                  c.Radio_pas->click();
                                  c.f_ok->click();
                              }
                          }
                          c.P_vaziat->hide();
                          f->hide();
                      }};
    return list;
}

// The columns of its row each edit's one change writes (who saved and when among
// them), by the case's name; with no box changed, the columns it writes all the same:
// those whose boxes show a value the fixture's row does not hold (a copy from another
// table, a default, a value computed from the boxes), saved as shown.
struct Writes {
    QStringList changed, unchanged = {};
};
const QMap<QString, Writes> &editWrites() {
    static const QMap<QString, Writes> map{
        {"TF_data_main", {{"name"}}},
        {"Tplace_bakhsh OrgGroup", {{"name"}}},
        {"Tplace_bakhsh PLACE_TYPE", {{"name"}}},
        {"Tplace", {{"name"}}},
        // The teeth columns are joined from the tooth boxes; the rows as made leave them NULL.
        {"Ttosieh", {{"dandan_but", "dandan_top", "snum", "opr"}, {"dandan_but", "dandan_top", "opr"}}},
        // The doctor's percent and the group are copied from their rows, the money and
        // the teeth columns computed from the boxes, the operator and the serial shown.
        {"Tdarman",
         {{"dandan_but", "dandan_top", "doctormablagh", "doctorpercent", "ntarefeh", "opr", "sh_noskheh", "tozih", "tservice"},
          {"dandan_but", "dandan_top", "doctormablagh", "doctorpercent", "ntarefeh", "opr", "sh_noskheh", "tservice"}}},
        {"Tdoctors", {{"name"}}},
        {"Ttakhfif", {{"name"}}},
        {"TBimeh", {{"name"}}},
        {"TFmBimeh insurers", {{"name"}}},
        {"TFmBimeh periods", {{"deduct"}}},
        {"Tservices", {{"name"}}},
        {"Tservices_n2 groups", {{"name"}}},
        // Three flags the row leaves NULL are shown unticked: 0 and NULL both say no.
        {"Tservices_n2 services", {{"name"}}},
        {"Trep_percase", {{"mablagh", "mablagh_bar", "sdate", "stime", "c_opr"}}},
        {"Tnobat", {{"c_doc"}}},
        // The times are copied from the slot, which the rows as made leave without times.
        {"Tnobat2", {{"c_doc"}}},
        // The slip number the row leaves NULL is shown as "0" and not written.
        {"Thesab_day", {{"dar_pro", "kol", "sdate", "stime", "c_opr"}}},
        {"TMAIN_LAB", {{"dar_bimar", "sdate", "stime", "c_opr"}}},
        {"Ttakhfif_par", {{"mablagh"}}},
        // The password is typed at every save and stored anew.
        // The login name is the operator's code.
        {"Tperson", {{"loginnamae", "name", "pass"}, {"loginnamae", "pass"}}},
        // The right ticked (name and password are the operator's).
        {"Tuser", {{"m1"}}},
        {"Tpaziresh", {{"s_date", "s_time", "tozih"}}},  // the visit's remark, with when it was saved
        {"Tletter", {{"matn"}}},
        {"Tfactor", {{"check_pas"}}},
    };
    return map;
}

// The columns that tie a row to what the form edits: another workstation moving the
// row to another visit, or withdrawing the user, is another matter (the save refuses it).
QStringList heldColumns(const QString &table) {
    static const QStringList tied{"d_tosieh", "d_takhfifb", "d_lab", "d_events"};
    if (table.toLower() == QLatin1String("d_opr")) return {"del"};
    if (table.toLower() == QLatin1String("d_register")) return {"rid", "pid"};
    return tied.contains(table.toLower()) ? QStringList{"rid"} : QStringList();
}

// Columns a save copies from another row, whatever its own row holds: a user's name
// and password are its operator's, a visit's dates its admission's.
QStringList copiedColumns(const QString &table) {
    if (table.toLower() == QLatin1String("d_opr")) return {"name", "pass"};
    if (table.toLower() == QLatin1String("d_register")) return {"from_date", "l_date"};
    return {};
}

// A row by its key, column by column (names in lower case).
QVariantMap rowValues(const QSqlDatabase &c, const QString &table, const QString &key, const QVariant &value) {
    QSqlQuery q = db::exec(c, QStringLiteral("SELECT * FROM %1 WHERE %2 = :k").arg(table, key), {{"k", value}});
    QVariantMap out;
    if (!q.next()) return out;
    for (int i = 0; i < q.record().count(); ++i) out.insert(q.record().fieldName(i).toLower(), q.value(i));
    return out;
}

// Another value of the column's kind than was, none for an identity: what another
// workstation writes.
QVariant anotherValue(const schema::Column &c, const QVariant &was) {
    switch (c.kind) {
    case schema::Kind::Identity:
        return {};
    case schema::Kind::Blob:
        return was.toByteArray() + QByteArray("+");
    case schema::Kind::BigInt:
    case schema::Kind::Integer:
        return was.isNull() ? 7 : was.toLongLong() + 3;  // not a value a change of the walk types
    case schema::Kind::Bit:
        return was.isNull() ? 1 : 1 - was.toInt();
    case schema::Kind::Float:
        return was.isNull() ? 2.5 : was.toDouble() + 1.5;
    case schema::Kind::DateText: {
        // A date or a time its box shows, as the column's width has it.
        const QStringList values = c.width == 5 ? QStringList{"09:09", "10:10"} : QStringList{"03/09/09", "03/10/10"};
        return was.toString() == values[0] ? values[1] : values[0];
    }
    default:
        return was.toString() == QStringLiteral("ز") ? QStringLiteral("ژ") : QStringLiteral("ز");
    }
}

// Another workstation changes every column of the row but its key and the held ones
// (those which() takes, where given) to another value of the column's kind; gives the
// row then.
QVariantMap changeEveryColumn(const TestDatabase &base, const QString &table, const QString &key, const QVariant &value,
                              const std::function<bool(const QString &column)> &which = {}, bool digitTexts = false) {
    static int n = 0;
    const OtherWorkstation other(base, QStringLiteral("meanwhile%1").arg(++n));
    const schema::Table *t = schema::table(table);
    if (!t) return {};
    const QVariantMap stored = rowValues(other, table, key, value);
    QStringList sets;
    QVariantMap p{{"k", value}};
    for (const schema::Column &c : t->columns) {
        const QString name = c.name.toLower();
        if (name == key.toLower() || heldColumns(table).contains(name) || !stored.contains(name)) continue;
        if (which && !which(name)) continue;
        if (copiedColumns(table).contains(name)) continue;
        // Where asked, values the walk's boxes take and its changes do not type: digits for
        // a text (a serial, a name), a flag cleared where it was none.
        QVariant now = anotherValue(c, stored.value(name));
        if (digitTexts && c.kind == schema::Kind::Text)
            now = stored.value(name).toString() == QLatin1String("77") ? "78" : "77";
        if (digitTexts && c.kind == schema::Kind::Bit && stored.value(name).isNull()) now = 0;
        if (!now.isValid()) continue;
        sets << QStringLiteral("%1 = :v%2").arg(c.name).arg(sets.size());
        p.insert(QStringLiteral("v%1").arg(sets.size() - 1), now);
    }
    if (!sets.isEmpty()) db::exec(other, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :k").arg(table, sets.join(", "), key), p);
    return rowValues(other, table, key, value);
}

// Another workstation gives the row of key value the values of another row of its
// table in every column but its key, the held and copied ones and those of kept; a
// table with no other row has its texts, dates and times changed instead.
// Gives the row then.
QVariantMap likeAnotherRow(const TestDatabase &base, const QString &table, const QString &key, const QVariant &value,
                           const QStringList &kept) {
    const schema::Table *t = schema::table(table);
    if (!t) return {};
    QVariantMap model;
    {
        const OtherWorkstation other(base, QStringLiteral("like"));
        QSqlQuery q = db::exec(other, QStringLiteral("SELECT * FROM %1 WHERE %2 <> :k").arg(table, key), {{"k", value}});
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i) model.insert(q.record().fieldName(i).toLower(), q.value(i));
    }
    const auto free = [&](const QString &c) {
        return !kept.contains(c) && !copiedColumns(table).contains(c) &&
               (!model.isEmpty() || std::any_of(t->columns.cbegin(), t->columns.cend(), [&](const schema::Column &col) {
                   return col.name.toLower() == c && (col.kind == schema::Kind::Text || col.kind == schema::Kind::DateText);
               }));
    };
    if (model.isEmpty()) return changeEveryColumn(base, table, key, value, free);
    const OtherWorkstation other(base, QStringLiteral("likeit"));
    QStringList sets;
    QVariantMap p{{"k", value}};
    for (const schema::Column &c : t->columns) {
        const QString name = c.name.toLower();
        if (name == key.toLower() || c.kind == schema::Kind::Identity || heldColumns(table).contains(name) || !free(name) ||
            !model.contains(name))
            continue;
        sets << QStringLiteral("%1 = :v%2").arg(c.name).arg(sets.size());
        p.insert(QStringLiteral("v%1").arg(sets.size() - 1), model.value(name));
    }
    if (!sets.isEmpty()) db::exec(other, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :k").arg(table, sets.join(", "), key), p);
    return rowValues(other, table, key, value);
}

// The columns of the row now that differ from the row another workstation left, sorted.
QStringList differing(const QVariantMap &now, const QVariantMap &meanwhile) {
    QStringList out;
    for (auto it = meanwhile.cbegin(); it != meanwhile.cend(); ++it)
        if (text(now.value(it.key())) != text(it.value())) out << it.key();
    out.sort();
    return out;
}

// The forms the first walk covers: each with a grid and an edit button.
QStringList editorsWithGrid() {
    QStringList names;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName().startsWith('T') && !w->findChildren<QTableView *>().isEmpty() && actionCaptioned(w, kEditWords))
            names << w->objectName();
    names.sort();
    return names;
}

// Every form with an edit button, grid or none.
QStringList editForms() {
    QStringList names;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName().startsWith('T') && actionCaptioned(w, kEditWords)) names << w->objectName();
    names.sort();
    return names;
}


// The deletes of the program: every action of a form made at start-up (its toolbar's,
// its menus') whose caption says it deletes, by form and action name.
struct DeleteAction {
    QString form, action;
};
QList<DeleteAction> deleteActions() {
    QList<DeleteAction> out;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->objectName().startsWith('T')) continue;
        QStringList seen;
        for (QAction *a : w->findChildren<QAction *>())
            if (a->text().contains(QStringLiteral("حذف")) && !a->objectName().isEmpty() && !seen.contains(a->objectName())) {
                seen << a->objectName();
                out << DeleteAction{w->objectName(), a->objectName()};
            }
    }
    return out;
}

// Deletes that act on no row of the database, with the reason.
const QMap<QString, QString> &deletesOfNoRow() {
    static const QMap<QString, QString> map{
        {"TfishDesigner", "deletes an item of the receipt template being designed, held by the form until it is saved"},
    };
    return map;
}

// Runs the delete action as the user does (its key's handler, or the menu entry).
void runDelete(QWidget *f, const QString &action) {
    for (ActionTable *t : f->findChildren<ActionTable *>())
        if (t->action(action)) {
            if (QToolButton *b = t->button(t->action(action)->objectName()); b && !b->isEnabled()) b->setEnabled(true);
            t->trigger(action);
            return;
        }
    QAction *a = f->findChild<QAction *>(action);
    QVERIFY2(a, qPrintable(action));
    a->setEnabled(true);
    a->trigger();
}

// A delete of the program driven over its rows: the form shown over them (walk runs
// while it is), and the row the user picks (the last listed), giving its key.
struct Deleter {
    QString name;  // the form's objectName first
    QString form;
    QString table, key;
    std::function<void()> rows;
    std::function<void(QWidget *f, DialogRecorder &dialogs, const std::function<void()> &walk)> show;
    std::function<QVariant(QWidget *f)> pick;
    // A delete by another road than a delete action of the form (none: its actions).
    std::function<void(QWidget *f)> run = {};
};

QList<Deleter> deleters() {
    QList<Deleter> list;
    // The editors over a grid: the last row of the grid clicked.
    const auto lastRow = [](const QString &grid, const QString &key) {
        return [grid, key](QWidget *f) {
            auto *g = f->findChild<QTableView *>(grid);
            if (!g || !g->model() || g->model()->rowCount() < 2) return QVariant();
            const int last = g->model()->rowCount() - 1;
            clickRow(g, last);
            return keyAt(g, last, key);
        };
    };
    for (const Editor &e : editors()) list << Deleter{e.name, e.form, e.table, e.key, e.rows, e.show, lastRow(e.grid, e.key)};
    // The discounts of a visit: the amount of the row clicked into the panel emptied, saved.
    for (const Editor &e : editors())
        if (e.form == QLatin1String("Ttakhfif_par"))
            list << Deleter{"Ttakhfif_par emptied", e.form, e.table, e.key, e.rows, e.show, lastRow(e.grid, e.key),
                            [](QWidget *) {
                                takhfif_par().Edit103->clear();
                                takhfif_par().ActionList1->trigger("SaveClick");
                            }};
    // The letter templates: the second line of a group's list chosen.
    list << Deleter{"Tletter", "Tletter", "sub_g", "code",
                    [] {
                        exec("INSERT INTO g_letter (code, name) VALUES (2, 'گواهي')");
                        exec("INSERT INTO sub_g (code, code_g, name_n, code_view, matn) VALUES (1, 2, 'گواهي', 0, 'اول'), "
                             "(2, 2, 'گواهي دوم', 0, 'دوم')");
                    },
                    shown,
                    [](QWidget *) {
                        Tletter &l = letter();
                        l.c_nameh->setText("2");
                        const int last = l.sub->count() - 1;
                        if (last < 0) return QVariant();
                        l.sub->setCurrentRow(last);
                        l.subClick();
                        return QVariant(l.code_sub->item(last)->text().toLongLong());
                    }};
    // The pictures of a visit: the last one shown.
    list << Deleter{"TTasavir", "TTasavir", "d_tasvir", "row",
                    [] {
                        exec("INSERT INTO d_register (RID, RID2, PID, L_date) VALUES (5, 501, 5, '03/02/10')");
                        for (const char *bytes : {"picture one", "picture two"})
                            exec("INSERT INTO d_tasvir (rid, image) VALUES (501, :i)", {{"i", QByteArray(bytes)}});
                    },
                    [](QWidget *f, DialogRecorder &d, const std::function<void()> &walk) {
                        Tasavir().Rid = 501;
                        shown(f, d, walk);
                    },
                    [](QWidget *) {
                        TTasavir &t = Tasavir();
                        if (t.Pictures.isEmpty()) return QVariant();
                        t.moveTo(int(t.Pictures.size()) - 1);
                        return QVariant(t.Pictures[t.Current].row);
                    }};
    return list;
}

// Another workstation deletes the row and saves a new one under its key: every column
// but the key and the ones that tie it to the form's visit or user holds another value.
void replaceByANewRow(const TestDatabase &base, const QString &table, const QString &key, const QVariant &value) {
    static int n = 0;
    {
        const OtherWorkstation other(base, QStringLiteral("replace%1").arg(++n));
        QVariantMap row = rowValues(other, table, key, value);
        QVERIFY(!row.isEmpty());
        const schema::Table *t = schema::table(table);
        QVERIFY(t);
        for (const schema::Column &c : t->columns)
            if (c.kind == schema::Kind::Blob && row.contains(c.name.toLower()))
                row.insert(c.name.toLower(), row.value(c.name.toLower()).toByteArray() + QByteArray("+"));
        db::exec(other, QStringLiteral("DELETE FROM %1 WHERE %2 = :k").arg(table, key), {{"k", value}});
        QStringList names, marks;
        QVariantMap p;
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            names << it.key();
            marks << QStringLiteral(":v%1").arg(p.size());
            p.insert(QStringLiteral("v%1").arg(p.size()), it.value());
        }
        db::exec(other, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(", "), marks.join(", ")), p);
    }
    changeEveryColumn(base, table, key, value);
}

// The row of table whose key column holds value, as everything() writes it.
QString rowText(const QString &table, const QString &key, const QVariant &value) {
    QSqlQuery q = db::exec(dent(), QStringLiteral("SELECT * FROM %1 WHERE %2 = :k").arg(table, key), {{"k", value}});
    return q.next() ? rowText(q) : QString();
}

// A delete that takes more rows of its table than the one shown, by its rule: those
// holding the shown row's values in these columns.
QStringList takenAlong(const QString &name) {
    // The advice of a visit is deleted by service: every advice of the service for the visit.
    if (name == QLatin1String("Ttosieh")) return {"rid", "service"};
    return {};
}

// Answers every question of a delete with yes and every message with its button.
DialogRecorder::Answer yesOrOk() {
    return [](QDialog &d) {
        for (QAbstractButton *b : d.findChildren<QAbstractButton *>())
            if (b->objectName() == QLatin1String("But_yes") || b->text().contains(QStringLiteral("بله"))) {
                b->click();
                return d.result();
            }
        d.accept();
        return d.result();
    };
}

// Boxes that show no value of their column: a password box shows a mark of the
// password, the slot-grid book's chair box the slots picked (its save writes no unit).
bool shownWithoutValue(const QWidget *w) {
    if (auto *e = qobject_cast<const QLineEdit *>(w); e && e->echoMode() != QLineEdit::Normal) return true;
    return w->window()->objectName() == QLatin1String("Tnobat2") && w->objectName() == QLatin1String("n_unit");
}

// The text boxes on screen (the form and a dialog it opened), by form and name.
QMap<QString, QWidget *> textBoxes() {
    QMap<QString, QWidget *> out;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        for (QWidget *w : top->findChildren<QWidget *>())
            if ((qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w)) && !w->objectName().isEmpty() &&
                w->isVisibleTo(top) && !shownWithoutValue(w))
                out.insert(top->objectName() + '/' + w->objectName(), w);
    }
    return out;
}
QString shownText(const QWidget *w) {
    if (auto *e = qobject_cast<const QLineEdit *>(w)) return e->text();
    return static_cast<const QPlainTextEdit *>(w)->toPlainText();
}
// A box's text as a value: an empty box (blanks, or a mask's separators alone) is "".
QString asShown(const QString &text) {
    const QString t = text.trimmed();
    for (const QChar c : t)
        if (!c.isSpace() && c != '/' && c != ':') return t;
    return QString();
}

// Saves that are not the edit of a row a list shows: a new entry, and an edit that
// sets a column by its rule to another value than the row holds. Each types what its
// road needs, runs at(AfterTyped, key) and saves.
QList<PlainEdit> otherSaveRoads() {
    QList<PlainEdit> list;
    // A new event of a social-security visit: the validity date typed, the page that
    // completes the admission's insurance number.
    list << PlainEdit{"Tdarman new", "d_Events", "row",
                      [] {
                          exec("UPDATE ts_s SET TaminCode = '2'");
                          exec("INSERT INTO Services (code, name, tarefeh, mazad, Tcode, tfix, active) VALUES (101, 'ترميم', 150, 0, 57, 1, 1)");
                          exec("INSERT INTO doctors (code, name, darsad, madrak, active) VALUES (7, 'دكتر احمدي', 30, 5, 1)");
                          exec("INSERT INTO bimar (pid_s, name, family, Father) VALUES (5, 'علي', 'رضايي', 'حسن')");
                          exec("INSERT INTO register (RID, PID, L_DATE, FROM_DATE, INS_CODE, InsNoTamin, etebar_date, bimar_kind, TARKHIS) "
                               "VALUES (5, 5, '03/02/10', '03/02/10', 2, '1234567890-1234-12', '1403/02/10', 1, 0)");
                          exec("INSERT INTO d_register (RID, RID2, PID, L_date) VALUES (5, 501, 5, '03/02/10')");
                      },
                      [](QWidget *f, DialogRecorder &d, const At &at) {
                          QVERIFY(showActive(f));
                          Tdarman &t = darman();
                          t.sh_p->setText("501");
                          focusOn(t.sh_p);
                          leave(t.sh_p);
                          t.ActionList1->trigger("but_newClick");
                          QVERIFY(t.entryOpen());
                          focusOn(t.c_servic);
                          typeText(t.c_servic, "101");
                          leave(t.c_servic);
                          t.PageNo->setText("05");
                          t.c_doctor->setText("7");
                          t.etebar_date->setText("1403/12/29");
                          at(Moment::AfterTyped, 501);
                          d.script({DialogRecorder::accept(), DialogRecorder::accept()});
                          t.ActionList1->trigger("but_saveClick");
                          t.ActionList1->trigger("but_enserafClick");
                          f->hide();
                      }};
    // Reception: an admission whose treatment ended, edited (F4) and saved: the save
    // leaves it under treatment.
    list << PlainEdit{"Tpaziresh discharged", "register", "row", [] {},
                      [](QWidget *f, DialogRecorder &d, const At &at) {
                          QVERIFY(showActive(f));
                          Tpaziresh &p = paziresh();
                          admitUninsured(d, "رضا", "صالحي");
                          QVERIFY(p.CurRid2 > 0);
                          // The treatment ended on an earlier day.
                          exec("UPDATE register SET TARKHIS = 1, TO_DATE = '03/02/20', TO_HOUR = '10:00', T_OPID = 1, "
                               "date_sabt = NULL, time_sabt = NULL WHERE PID = :p",
                               {{"p", p.CurPid}});
                          exec("UPDATE d_register SET s_date = NULL, s_time = NULL WHERE RID2 = :k", {{"k", p.CurRid2}});
                          p.ActionList1->trigger("But_editClick");
                          QCOMPARE(p.Mode, QString("edit"));
                          p.n_tozih->setText("يادداشت");
                          at(Moment::AfterTyped, p.CurRid2);
                          d.script({DialogRecorder::accept()});
                          p.ActionList1->trigger("But_saveClick");
                          p.ActionList1->trigger("but_enserafClick");
                          f->hide();
                      }};
    return list;
}

// An UPDATE a save ran: its table, the columns it set to a value of the save's own
// (a bound value or a constant), and the rows it reached (its WHERE, with the values
// bound there). A column set from the row itself (a counter taking its next number, an
// amount that follows its row unless changed) keeps another workstation's change by its
// own rule, and is not listed.
struct Written {
    QString table;
    QStringList columns;
    QString where;
    QVariantMap params;
};

// The parts of text between its commas outside parentheses and quoted texts.
QStringList topLevelParts(const QString &text) {
    QStringList parts;
    QString part;
    int depth = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == '\'') quoted = !quoted;
        else if (!quoted && c == '(') ++depth;
        else if (!quoted && c == ')') --depth;
        if (c == ',' && depth == 0 && !quoted) {
            parts << part;
            part.clear();
        } else {
            part += c;
        }
    }
    parts << part;
    return parts;
}

std::optional<Written> updateOf(const QString &sql, const QVariantMap &params) {
    static const QRegularExpression update(QStringLiteral("^\\s*UPDATE\\s+(\\w+)\\s+SET\\s+(.*?)\\s+WHERE\\s+(.*)$"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = update.match(sql);
    if (!m.hasMatch()) return std::nullopt;
    Written w{m.captured(1), {}, m.captured(3), {}};
    static const QRegularExpression assignment(QStringLiteral("^\\s*(\\w+)\\s*=\\s*(.*?)\\s*$"),
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression own(QStringLiteral("^(:\\w+|-?\\d+(\\.\\d+)?|'[^']*'|NULL)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    for (const QString &part : topLevelParts(m.captured(2))) {
        const QRegularExpressionMatch a = assignment.match(part);
        if (a.hasMatch() && own.match(a.captured(2)).hasMatch()) w.columns << a.captured(1).toLower();
    }
    static const QRegularExpression mark(QStringLiteral(":(\\w+)"));
    for (auto it = mark.globalMatch(w.where); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (params.contains(name)) w.params.insert(name, params.value(name));
    }
    return w;
}

// The columns that tell the rows of table apart while column changes: its identity,
// else its first unique index, else all the others; none when column is one of them.
QStringList keyColumns(const QString &table, const QString &column) {
    const schema::Table *t = schema::table(table);
    if (!t) return {};
    QStringList key;
    for (const schema::Column &c : t->columns)
        if (c.kind == schema::Kind::Identity) key = {c.name};
    for (const schema::Index &i : t->indexes)
        if (key.isEmpty() && i.unique) key = i.columns;
    if (!key.isEmpty()) return key.contains(column, Qt::CaseInsensitive) ? QStringList() : key;
    for (const schema::Column &c : t->columns)
        if (c.name.compare(column, Qt::CaseInsensitive) != 0) key << c.name;
    return key;
}

// A column holds none: NULL, 0 or an empty text, as a box that was never filled saves it.
bool holdsNone(const QVariant &v) {
    return v.isNull() || v.toString().trimmed().isEmpty() || v.toString() == QLatin1String("0");
}

// Values a full row gives where its column's kind alone would give one that the
// form cannot show (a choice among a few), by "table.column".
const QMap<QString, QVariant> &fullValues() {
    static const QMap<QString, QVariant> map{
        {"d_nobat.kind_nobat", 0},  // a reserve appointment; 1 is the book's default
        {"d_place.type", QStringLiteral("پاراكلينيك")},  // one of the kinds the list offers
        {"takhfif.type", 2},  // non-refundable; 1 is the other kind
        {"takhfif.ray", 1},   // a flag held as a number
        // The walk's deductions are returned ones (kind 2): their amount is mablagh_bar,
        // and an insurer's amount they hold none of.
        {"d_kasr_doc.mablagh_bim", 0},
        {"d_opr.m1", 0},  // the right the walk's change ticks
    };
    return map;
}

// A value of the column's kind that an empty or new box does not give (no NULL, no
// 0, no empty text, no default) and its box shows as it is; another than was.
QVariant fullValue(const QString &table, const schema::Column &c, const QVariant &was) {
    if (const auto it = fullValues().constFind(table.toLower() + '.' + c.name.toLower()); it != fullValues().cend())
        return it.value();
    switch (c.kind) {
    case schema::Kind::Identity:
        return {};
    case schema::Kind::Blob:
        return was.toByteArray() + QByteArray("full");
    case schema::Kind::Bit:
        return was.isNull() ? 1 : 1 - was.toInt();
    case schema::Kind::BigInt:
    case schema::Kind::Integer:
        return holdsNone(was) ? 7 : was.toLongLong() + 3;
    case schema::Kind::Float:
        return holdsNone(was) ? 2.5 : was.toDouble() + 1.5;
    case schema::Kind::DateText: {
        // A time, a two-digit-year date or a four-digit-year one, as the column holds them.
        const QString w = was.toString();
        QStringList values;
        if (c.width == 5 || w.size() == 5) values = {"09:09", "10:10"};
        else if (w.size() == 8 || (w.isEmpty() && c.width >= 8)) values = {"03/09/09", "03/10/10"};
        else if (w.size() == 10) values = {"1403/09/09", "1403/10/10"};
        else return {};
        return w == values[0] ? values[1] : values[0];
    }
    default: {
        // Digits: every text box takes them, a digits-only one too.
        const QString value = c.width == 1 ? QStringLiteral("7") : QStringLiteral("77");
        return was.toString() == value ? QString(value).replace('7', '8') : value;
    }
    }
}

// Columns an edit's save sets by its rule from other rows and from the boxes, beyond
// those its change writes, by the case's name: the row the walk fills holds values
// the rule does not give.
QStringList setByRule(const QString &name) {
    // An event is priced again at every save: the service's tariff for the insurer
    // times the count, the shares, the surplus; its insurance number is the admission's.
    if (name == QLatin1String("Tdarman")) return {"darsad", "insnotamin", "list_ins", "nmazad", "sahmins", "sahmp", "tarefeh"};
    return {};
}

// A row of target for a code column to name: the first one listed by its key, or,
// with none, one added (its name, its active flag, its own codes naming rows), which
// added gets to be deleted afterwards.
QVariant aRowToName(const schema::Reference &r, QList<std::pair<QString, QVariant>> &added) {
    const QVariant first = db::scalar(dent(), QStringLiteral("SELECT MIN(%1) FROM %2 WHERE %1 IS NOT NULL AND %1 <> 0")
                                                  .arg(r.targetColumn, r.target));
    if (!holdsNone(first)) return first;
    const schema::Table *t = schema::table(r.target);
    QStringList names{r.targetColumn}, marks{":k"};
    QVariantMap p{{"k", 7}};
    for (const schema::Column &c : t->columns) {
        const QString name = c.name.toLower();
        QVariant v;
        if (name == QLatin1String("name")) v = QStringLiteral("نام");
        else if (name == QLatin1String("active")) v = 1;
        for (const schema::Reference &own : schema::references())
            if (own.table.compare(r.target, Qt::CaseInsensitive) == 0 && own.column.toLower() == name)
                v = db::scalar(dent(), QStringLiteral("SELECT MIN(%1) FROM %2 WHERE %1 <> 0").arg(own.targetColumn, own.target));
        if (!v.isValid() || v.isNull() || name == r.targetColumn.toLower()) continue;
        names << c.name;
        marks << QStringLiteral(":v%1").arg(p.size());
        p.insert(QStringLiteral("v%1").arg(p.size()), v);
    }
    exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(r.target, names.join(", "), marks.join(", ")), p);
    added << std::pair{r.target + '.' + r.targetColumn, QVariant(7)};
    return 7;
}

// Another workstation fills every column of the row of key value but its key and the
// held and copied ones with a value of its own (fullValue): a code column keeps the
// row it names, or is given one. Gives the row then.
QVariantMap fillEveryColumn(const TestDatabase &base, const QString &table, const QString &key, const QVariant &value,
                            QList<std::pair<QString, QVariant>> &added) {
    const schema::Table *t = schema::table(table);
    if (!t) return {};
    const QVariantMap stored = rowValues(dent(), table, key, value);
    QStringList sets;
    QVariantMap p{{"k", value}};
    for (const schema::Column &c : t->columns) {
        const QString name = c.name.toLower();
        // The file number follows the visit the row is of.
        if (name == key.toLower() || heldColumns(table).contains(name) || copiedColumns(table).contains(name) ||
            name == QLatin1String("pid") || !stored.contains(name))
            continue;
        QVariant v = fullValue(table, c, stored.value(name));
        for (const schema::Reference &r : schema::references())
            if (r.table.compare(table, Qt::CaseInsensitive) == 0 && r.column.toLower() == name)
                v = holdsNone(stored.value(name)) ? aRowToName(r, added) : stored.value(name);
        if (!v.isValid()) continue;
        sets << QStringLiteral("%1 = :v%2").arg(c.name).arg(sets.size());
        p.insert(QStringLiteral("v%1").arg(sets.size() - 1), v);
    }
    static int n = 0;
    const OtherWorkstation other(base, QStringLiteral("full%1").arg(++n));
    if (!sets.isEmpty()) db::exec(other, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :k").arg(table, sets.join(", "), key), p);
    return rowValues(other, table, key, value);
}

}  // namespace

class TestEditedRows : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;
    QMap<QString, QList<QVariantMap>> made;  // table -> its rows before the walk
    // Runs once as the walk's edit is about to open (as it opens, for an edit a change opens).
    std::function<void()> beforeOpening;

    // Runs the editor's walk: rows, the form shown, row 1 opened, changed and saved;
    // meanwhile(key 1) runs at the moment given (at once before the save by default),
    // and check(...) after. opens false: the edit is refused as it opens, and the walk
    // ends there.
    void walk(const Editor &e, const std::function<void(const QVariant &key1)> &meanwhile,
              const std::function<void(const QVariant &key1, const QVariant &key2, const QStringList &row1,
                                       const QStringList &row2, DialogRecorder &dialogs)> &check,
              const std::function<void()> &afterRows = {}, Moment at = Moment::AfterTyped, bool opens = true,
              bool again = false) {
        overTwoRows(e, afterRows, [&](QWidget *f, QTableView *g, DialogRecorder &dialogs, const QVariant &key1, const QVariant &key2,
                           const QStringList &row1, const QStringList &row2) {
            QAction *edit = actionCaptioned(f, kEditWords);
            QAction *save = actionCaptioned(f, kSaveWords);
            QVERIFY(edit || e.clickOpens);
            const auto when = [&](Moment m) {
                if ((m == Moment::BeforeOpen || m == Moment::AfterOpen) && beforeOpening) std::exchange(beforeOpening, {})();
                if (m == at) meanwhile(key1);
            };
            dialogs.clear();
            if (e.dialogSave) {
                when(Moment::BeforeOpen);
                if (opens)
                    dialogs.script({DialogRecorder::visible(DialogRecorder::then(
                        [&](QDialog &d) {
                            when(Moment::AfterOpen);
                            e.change(&d);
                            moveToSecondRow(g);
                            when(Moment::AfterTyped);
                            e.dialogSave(d);
                            // Refused: the dialog shows the row as stored now; typed again, saved.
                            if (again && d.isVisible()) {
                                e.change(&d);
                                e.dialogSave(d);
                            }
                        },
                        DialogRecorder::reject()))});
                trigger(f, edit->objectName());
            } else if (e.clickOpens || e.editKeySaves) {
                // The click on row 1 opened it: another workstation's act before it, and
                // the row clicked again.
                if (at == Moment::BeforeOpen) {
                    meanwhile(key1);
                    clickRow(g, 0);
                }
                if (opens) {
                    when(Moment::AfterOpen);
                    e.change(f);
                    if (e.editKeySaves) {
                        g->setFocus(Qt::MouseFocusReason);
                        QTest::keyClick(g, Qt::Key_Down);
                    } else {
                        moveToSecondRow(g);
                    }
                    // Nothing changed opens no edit: the panel follows the grid, and the
                    // save is of the row it shows.
                    if (at == Moment::AfterTyped)
                        meanwhile(e.clickOpens && g_unchanged ? keyAt(g, g->currentIndex().row(), e.key) : key1);
                    QVERIFY(e.editKeySaves || save);
                    trigger(f, (e.editKeySaves ? edit : save)->objectName());
                    if (again) {
                        e.change(f);
                        trigger(f, (e.editKeySaves ? edit : save)->objectName());
                    }
                }
            } else {
                QVERIFY(save);
                when(Moment::BeforeOpen);
                trigger(f, edit->objectName());
                if (opens) {
                    when(Moment::AfterOpen);
                    e.change(f);
                    moveToSecondRow(g);
                    when(Moment::AfterTyped);
                    trigger(f, save->objectName());
                    if (again) {
                        e.change(f);
                        trigger(f, save->objectName());
                    }
                }
            }
            check(key1, key2, row1, row2, dialogs);
        });
    }

    // The editor's rows, its form shown over them with row 1 clicked; then runs on it
    // with the grid, the keys of rows 1 and 2 and the two rows as stored.
    void overTwoRows(const Editor &e, const std::function<void()> &afterRows,
                     const std::function<void(QWidget *f, QTableView *g, DialogRecorder &dialogs, const QVariant &key1,
                                              const QVariant &key2, const QStringList &row1, const QStringList &row2)> &then) {
        e.rows();
        if (afterRows) afterRows();
        QWidget *f = form(e.form);
        QVERIFY2(f, qPrintable(e.form));
        bool walked = false;
        DialogRecorder dialogs;
        e.show(f, dialogs, [&] {
            auto *g = f->findChild<QTableView *>(e.grid);
            QVERIFY2(g && g->model() && g->model()->rowCount() >= 2, "the grid lists the rows");
            clickRow(g, 0);
            const QVariant key1 = keyAt(g, 0, e.key), key2 = keyAt(g, 1, e.key);
            QVERIFY(key1.isValid() && key2.isValid() && key1 != key2);
            const QStringList row1 = rowOf(e.table, e.key, key1), row2 = rowOf(e.table, e.key, key2);
            QVERIFY(!row1.isEmpty() && !row2.isEmpty());
            then(f, g, dialogs, key1, key2, row1, row2);
            walked = true;
        });
        QVERIFY2(walked, "the form was shown");
    }

    // The save roads the columns walk takes: each editor's edit, each plain edit, the
    // other saves.
    static QString roadName(int i) {
        const int editorCount = int(editors().size()), plainCount = int(plainEdits().size());
        if (i < editorCount) return editors()[i].name;
        if (i < editorCount + plainCount) return plainEdits()[i - editorCount].name + " plain";
        return otherSaveRoads()[i - editorCount - plainCount].name;
    }
    // Runs the road, typed runs when the user has typed; gives the texts shown.
    QStringList runRoad(int i, const std::function<void()> &typed) {
        const int editorCount = int(editors().size()), plainCount = int(plainEdits().size());
        QStringList texts;
        if (i < editorCount) {
            walk(
                editors()[i], [&](const QVariant &) { typed(); },
                [&](const QVariant &, const QVariant &, const QStringList &, const QStringList &, DialogRecorder &dialogs) {
                    for (const ShownDialog &d : dialogs.shown()) texts << d.text;
                });
            return texts;
        }
        const PlainEdit e = i < editorCount + plainCount ? plainEdits()[i - editorCount] : otherSaveRoads()[i - editorCount - plainCount];
        e.rows();
        QWidget *f = form(e.name.section(' ', 0, 0));
        if (!f) return {QStringLiteral("no form ") + e.name};
        DialogRecorder dialogs;
        e.edit(f, dialogs, [&](Moment m, const QVariant &) {
            if (m == Moment::AfterTyped) typed();
            return m != Moment::AfterSaved;
        });
        for (const ShownDialog &d : dialogs.shown()) texts << d.text;
        return texts;
    }

private slots:
    void initTestCase() {
        base = std::make_unique<FormTestDatabase>();
        mastdata().OprCode = 1;
        mastdata().OprName = "زهرا";
        MAINFORM().ApplyRights(login::Rights::all());
        QStringList tables{"Services", "Tservices", "doctors", "bimar", "register", "d_register", "d_tozih", "d_tozih_event",
                           "d_kasr", "d_time_nobat", "d_lab_company", "g_letter", "takhfif", "ts_s", "d_savabegh_reg", "bank"};
        for (const Editor &e : editors()) tables << e.table;
        for (const PlainEdit &e : plainEdits()) tables << e.table;
        for (const PlainEdit &e : otherSaveRoads()) tables << e.table;
        for (const Deleter &e : deleters()) tables << e.table;
        for (const QString &t : tables) {
            QSqlQuery q = db::exec(dent(), QStringLiteral("SELECT * FROM %1").arg(t));
            QList<QVariantMap> rows;
            while (q.next()) {
                QVariantMap row;
                for (int i = 0; i < q.record().count(); ++i) row.insert(q.record().fieldName(i), q.value(i));
                rows << row;
            }
            made.insert(t, rows);
        }
    }
    void init() {
        FormTest::init();
        createForms();
    }
    // The tables of the walk as the test database was made (the seeded insurer and
    // service group among them), put back after each case.
    void cleanup() { restoreTables(); }

private:
    void restoreTables() {
        for (auto it = made.cbegin(); it != made.cend(); ++it) {
            exec(QStringLiteral("DELETE FROM %1").arg(it.key()));
            for (const QVariantMap &row : it.value()) {
                QStringList marks;
                for (const QString &c : row.keys()) marks << ':' + c;
                exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(it.key(), row.keys().join(','), marks.join(',')), row);
            }
            // The identities go on from the rows put back, so that a walk run again
            // gives its rows the identities it gave them before.
            const schema::Table *t = schema::table(it.key());
            for (const schema::Column &c : t ? t->columns : QList<schema::Column>())
                if (c.kind == schema::Kind::Identity) {
                    if (base->postgres()) {
                        const qint64 next = db::scalar(dent(), QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(c.name, it.key())).toLongLong();
                        exec(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 RESTART WITH %3").arg(it.key(), c.name).arg(next));
                    } else {
                        exec("DELETE FROM sqlite_sequence WHERE lower(name) = lower(:t)", {{"t", it.key()}});
                    }
                }
        }
    }

private slots:

    // Every editor with a grid is described here; a new one fails until it is.
    void everyEditorIsWalked() {
        QStringList described;
        for (const Editor &e : editors()) described << e.form;
        for (const QString &name : editorsWithGrid()) QVERIFY2(described.contains(name), qPrintable(name + " is not walked"));
    }

    void theSaveWritesTheRowOpened_data() {
        QTest::addColumn<int>("index");
        const QList<Editor> list = editors();
        for (int i = 0; i < list.size(); ++i) QTest::newRow(qPrintable(list[i].name)) << i;
    }
    // The edit saves the row it opened, whatever list of its form is clicked meanwhile.
    void theSaveWritesTheRowOpened() {
        QFETCH(int, index);
        const Editor e = editors()[index];
        g_clickOtherLists = true;
        const auto reset = qScopeGuard([] { g_clickOtherLists = false; });
        walk(e, [](const QVariant &) {},
             [&](const QVariant &key1, const QVariant &key2, const QStringList &row1, const QStringList &row2, DialogRecorder &) {
                 QVERIFY2(rowOf(e.table, e.key, key1) != row1, "the row opened is saved");
                 QCOMPARE(rowOf(e.table, e.key, key2), row2);
             });
    }

private:
    // A control of window w that may choose, filter, search or sort a list: a radio
    // button, check box, combo box, text box or clickable grid header shown there,
    // outside a toolbar (the keys) and a grid's cells.
    static bool listControl(QWidget *w, QWidget *c) {
        if (c->window() != w || !c->isVisible()) return false;
        for (QWidget *p = c->parentWidget(); p && p != w; p = p->parentWidget())
            if (qobject_cast<QToolBar *>(p) || qobject_cast<QComboBox *>(p) ||
                (qobject_cast<QAbstractItemView *>(p) && !qobject_cast<QHeaderView *>(c)))
                return false;
        if (auto *header = qobject_cast<QHeaderView *>(c))
            return header->orientation() == Qt::Horizontal && header->sectionsClickable();
        if (auto *line = qobject_cast<QLineEdit *>(c)) return !line->isReadOnly();
        return qobject_cast<QRadioButton *>(c) || qobject_cast<QCheckBox *>(c) || qobject_cast<QComboBox *>(c);
    }
    // What a control shows.
    static QString stateOf(QWidget *c) {
        if (auto *line = qobject_cast<QLineEdit *>(c)) return line->text();
        if (auto *box = qobject_cast<QComboBox *>(c)) return box->currentText();
        if (auto *b = qobject_cast<QAbstractButton *>(c)) return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        return QString();
    }

private slots:
    void theListsHoldWhileAnEditIsOpen_data() { theSaveWritesTheRowOpened_data(); }
    // While an edit is open, the user works every control of its window that may
    // choose, filter, search or sort a list (found by a census of the window: radio
    // buttons, check boxes, combo boxes, text boxes, sortable grid headers), then saves:
    // the change is stored on the row opened and no other row changes; or the save is
    // refused in Persian for a reason of its own (not as if another workstation had
    // changed the row) with the edit still open, so that the change saved again is stored.
    void theListsHoldWhileAnEditIsOpen() {
        QFETCH(int, index);
        const Editor e = editors()[index];
        QList<QVariantMap> before;
        QStringList used;
        const auto tableRows = [&e] {
            QList<QVariantMap> rows;
            QSqlQuery q = db::exec(dent(), QStringLiteral("SELECT * FROM %1").arg(e.table));
            while (q.next()) {
                QVariantMap row;
                for (int i = 0; i < q.record().count(); ++i) row.insert(q.record().fieldName(i).toLower(), text(q.value(i)));
                rows << row;
            }
            return rows;
        };
        const auto othersThan = [&e](const QList<QVariantMap> &rows, const QVariant &key) {
            QStringList out;
            for (const QVariantMap &row : rows)
                if (row.value(e.key.toLower()) != text(key)) {
                    QStringList values;
                    for (auto it = row.cbegin(); it != row.cend(); ++it) values << it.key() + '=' + it.value().toString();
                    out << values.join('|');
                }
            out.sort();
            return out;
        };
        // The controls the user could work before the edit opened, with what they showed:
        // those the edit revealed, enabled or filled are the edit's own.
        QHash<QWidget *, QString> usable;
        beforeOpening = [&] {
            QWidget *f = form(e.form);
            for (QWidget *c : f->window()->findChildren<QWidget *>())
                if (listControl(f->window(), c) && c->isEnabled()) usable.insert(c, stateOf(c));
        };
        const auto reset = qScopeGuard([this] { beforeOpening = {}; });
        walk(e,
             [&](const QVariant &) {
                 before = tableRows();
                 QWidget *f = form(e.form);
                 auto *g = f->findChild<QTableView *>(e.grid);
                 // The window the user works in: the edit's dialog, else the form.
                 QWidget *w = QApplication::activeWindow() ? QApplication::activeWindow() : g->window();
                 // Texts the user may search for: the cells of the second row that the first does not hold.
                 QStringList searches;
                 for (int c = 0; c < g->model()->columnCount(); ++c) {
                     if (g->isColumnHidden(c)) continue;
                     const QString second = g->model()->index(1, c).data().toString().trimmed();
                     if (!second.isEmpty() && second != g->model()->index(0, c).data().toString().trimmed() &&
                         !searches.contains(second))
                         searches << second;
                 }
                 QList<QWidget *> census;
                 QSet<QWidget *> unchecked;
                 for (QWidget *c : w->findChildren<QWidget *>()) {
                     if (!listControl(w, c) || !usable.contains(c) || usable.value(c) != stateOf(c)) continue;
                     census << c;
                     if (auto *r = qobject_cast<QRadioButton *>(c); r && !r->isChecked()) unchecked << c;
                 }
                 for (QWidget *c : std::as_const(census)) {
                     const QString name = c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) : c->objectName();
                     if (qobject_cast<QRadioButton *>(c)) {
                         if (!unchecked.contains(c)) continue;
                         QTest::mouseClick(c, Qt::LeftButton);
                         used << name;
                     } else if (qobject_cast<QCheckBox *>(c)) {
                         QTest::mouseClick(c, Qt::LeftButton);
                         used << name;
                     } else if (auto *box = qobject_cast<QComboBox *>(c); box && box->count() > 1) {
                         box->setFocus(Qt::MouseFocusReason);
                         QTest::keyClick(box, box->currentIndex() + 1 < box->count() ? Qt::Key_Down : Qt::Key_Up);
                         used << name;
                     } else if (auto *line = qobject_cast<QLineEdit *>(c)) {
                         // A search typed and run with Enter; the box then holds what it held.
                         const QString was = line->text();
                         for (const QString &t : searches) {
                             if (!line->isVisible()) break;
                             QTest::mouseClick(line, Qt::LeftButton);
                             line->selectAll();
                             typeText(line, t);
                             QTest::keyClick(line, Qt::Key_Return);
                             QCoreApplication::processEvents();
                         }
                         if (line->text() != was) line->setText(was);
                         used << name;
                     } else if (auto *header = qobject_cast<QHeaderView *>(c)) {
                         for (int s = header->count() - 1; s >= 0; --s) {
                             if (header->isSectionHidden(s)) continue;
                             const int x = header->sectionViewportPosition(s) + header->sectionSize(s) / 2;
                             QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
                         }
                         used << name + " header";
                     }
                 }
                 QCoreApplication::processEvents();
                 // The change made again: the edit's own boxes may have been among those worked.
                 e.change(w);
             },
             [&](const QVariant &key1, const QVariant &, const QStringList &row1, const QStringList &, DialogRecorder &dialogs) {
                 const QString controls = used.join(',');
                 if (rowOf(e.table, e.key, key1) == row1) {
                     // Refused: in Persian, for a reason of its own, the edit open.
                     QStringList texts;
                     for (const ShownDialog &d : dialogs.shown()) texts << d.text;
                     QVERIFY2(!texts.isEmpty(), qPrintable("saved nothing and said nothing; used " + controls));
                     static const QRegularExpression persian(QStringLiteral("[\\x{0600}-\\x{06FF}]")),
                         latin(QStringLiteral("[A-Za-z]{3}"));
                     for (const QString &t : texts) {
                         QVERIFY2(t.contains(persian) && !t.contains(latin), qPrintable(t));
                         QVERIFY2(t != db::kRowChangedText && t != db::kRowGoneText && t != db::kRowDeletedText,
                                  qPrintable("refused as a row changed elsewhere; used " + controls));
                     }
                     QVERIFY2(!e.dialogSave, "the edit's dialog saved nothing");
                     QWidget *f = form(e.form);
                     e.change(f);
                     QAction *save = actionCaptioned(f, e.editKeySaves ? kEditWords : kSaveWords);
                     QVERIFY(save);
                     trigger(f, save->objectName());
                     QVERIFY2(rowOf(e.table, e.key, key1) != row1, qPrintable("the edit was not left open; used " + controls));
                 }
                 QCOMPARE(othersThan(tableRows(), key1), othersThan(before, key1));
             });
    }

    // Every form with an edit button is walked by one of the two lists.
    void everyEditIsListed() {
        QStringList described;
        for (const Editor &e : editors()) described << e.form;
        for (const PlainEdit &e : plainEdits()) described << e.name;
        for (const QString &name : editForms()) QVERIFY2(described.contains(name), qPrintable(name + " is not walked"));
    }

    void anEditWithoutAGridOfARowGone_data() {
        QTest::addColumn<int>("index");
        const QList<PlainEdit> list = plainEdits();
        for (int i = 0; i < list.size(); ++i) QTest::newRow(qPrintable(list[i].name)) << i;
    }
    void anEditWithoutAGridOfARowGone() {
        QFETCH(int, index);
        const PlainEdit e = plainEdits()[index];
        e.rows();
        QWidget *f = form(e.name);
        QVERIFY2(f, qPrintable(e.name));
        QMap<QString, QStringList> before;
        DialogRecorder dialogs;
        bool deleted = false;
        e.edit(f, dialogs, [&](Moment m, const QVariant &key) {
            if (m == Moment::AfterSaved) return false;
            if (m != Moment::AfterTyped) return true;
            [&] { QVERIFY(!rowOf(e.table, e.key, key).isEmpty()); }();
            static int n = 0;
            {
                const OtherWorkstation other(base->database(), QStringLiteral("plain%1").arg(++n));
                db::exec(other, QStringLiteral("DELETE FROM %1 WHERE %2 = :k").arg(e.table, e.key), {{"k", key}});
            }
            before = everything();
            dialogs.clear();
            deleted = true;
            return true;
        });
        QVERIFY(deleted);
        QStringList texts;
        for (const ShownDialog &d : dialogs.shown()) texts << d.text;
        QVERIFY2(texts.contains(db::kRowGoneText), qPrintable(texts.join(" / ")));
        const QMap<QString, QStringList> after = everything();
        for (auto it = before.cbegin(); it != before.cend(); ++it) QCOMPARE(after.value(it.key()), it.value());
    }

    // Every edit of the program, with one box changed or none, while another workstation
    // acts on the row it writes at each moment it can:
    //  - after the list was read, before the edit opens: it gives the row another row's
    //    values in every column but those the save writes (the edit then shows them,
    //    they stand, and the save writes only its columns), or deletes the row (the
    //    edit does not open: kRowDeletedText, nothing written);
    //  - after the edit opened, and after the user typed: it changes every column but
    //    those the save writes (they stand, the save writes its columns), or the columns
    //    the save writes (refused: kRowChangedText, nothing written), or deletes the row
    //    and adds another under its key (nothing written), or deletes it (refused with
    //    kRowGoneText, nothing written).
    // The columns each save writes are editWrites()'s.
    void anotherWorkstationActs_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("plain");
        QTest::addColumn<bool>("oneBox");
        QTest::addColumn<int>("moment");
        QTest::addColumn<QString>("act");
        QStringList names;
        for (const Editor &e : editors()) names << e.name;
        const int editorCount = int(names.size());
        for (const PlainEdit &e : plainEdits()) names << e.name + " plain";
        for (int i = 0; i < names.size(); ++i) {
            const bool plain = i >= editorCount;
            const QString name = plain ? plainEdits()[i - editorCount].name : names[i];
            for (bool one : {true, false}) {
                const bool writes = editWrites().contains(name) && !(one ? editWrites()[name].changed : editWrites()[name].unchanged).isEmpty();
                const QString row = names[i] + (one ? " one box" : " no box");
                for (const char *act : {"others", "deleted"})
                    QTest::newRow(qPrintable(row + " before open " + act))
                        << (plain ? i - editorCount : i) << plain << one << int(Moment::BeforeOpen) << QString(act);
                for (Moment m : {Moment::AfterOpen, Moment::AfterTyped})
                    for (const char *act : {"others", "written", "replaced", "deleted"}) {
                        if (QLatin1String(act) == QLatin1String("written") && !writes) continue;
                        QTest::newRow(qPrintable(row + (m == Moment::AfterOpen ? " after open " : " after typed ") + act))
                            << (plain ? i - editorCount : i) << plain << one << int(m) << QString(act);
                    }
            }
        }
    }
    void anotherWorkstationActs() {
        QFETCH(int, index);
        QFETCH(bool, plain);
        QFETCH(bool, oneBox);
        QFETCH(int, moment);
        QFETCH(QString, act);
        const Moment at = Moment(moment);
        const QString name = plain ? plainEdits()[index].name : editors()[index].name;
        QVERIFY2(editWrites().contains(name), qPrintable(name + ": what its change writes is not known"));
        const QStringList written = oneBox ? editWrites()[name].changed : editWrites()[name].unchanged;
        QStringList expected = written;
        expected.sort();
        g_unchanged = !oneBox;
        const auto reset = qScopeGuard([] { g_unchanged = false; });
        const QString table = plain ? plainEdits()[index].table : editors()[index].table;
        const QString key = plain ? plainEdits()[index].key : editors()[index].key;
        const bool opens = !(at == Moment::BeforeOpen && act == QLatin1String("deleted"));
        QVariant opened;
        QVariantMap meanwhile;
        QMap<QString, QStringList> before;
        bool acted = false;
        // Another workstation's act on the row, and everything as it leaves it.
        const auto actOn = [&](const QVariant &k) {
            opened = k;
            acted = true;
            if (act == QLatin1String("others") && at == Moment::BeforeOpen) {
                // Before the edit opens, the row takes another row's values, values its
                // form shows as they are (codes naming rows, kinds its lists offer).
                meanwhile = likeAnotherRow(base->database(), table, key, k, written);
            } else if (act == QLatin1String("others")) {
                meanwhile = changeEveryColumn(base->database(), table, key, k, [&](const QString &c) { return !written.contains(c); });
            } else if (act == QLatin1String("written")) {
                meanwhile = changeEveryColumn(base->database(), table, key, k, [&](const QString &c) { return written.contains(c); });
            } else if (act == QLatin1String("replaced")) {
                replaceByANewRow(base->database(), table, key, k);
            } else {
                static int n = 0;
                const OtherWorkstation other(base->database(), QStringLiteral("gone%1").arg(++n));
                db::exec(other, QStringLiteral("DELETE FROM %1 WHERE %2 = :k").arg(table, key), {{"k", k}});
            }
            before = everything();
        };
        QStringList texts;
        if (plain) {
            const PlainEdit e = plainEdits()[index];
            e.rows();
            QWidget *f = form(e.name);
            QVERIFY2(f, qPrintable(e.name));
            DialogRecorder dialogs;
            e.edit(f, dialogs, [&](Moment m, const QVariant &k) {
                if (m == Moment::AfterSaved) return false;
                if (m == at) actOn(k);
                return opens || m != Moment::AfterOpen;
            });
            for (const ShownDialog &d : dialogs.shown()) texts << d.text;
        } else {
            const Editor e = editors()[index];
            walk(
                e, actOn,
                [&](const QVariant &, const QVariant &, const QStringList &, const QStringList &, DialogRecorder &dialogs) {
                    for (const ShownDialog &d : dialogs.shown()) texts << d.text;
                },
                {}, at, opens);
        }
        QVERIFY2(acted, "the edit was walked to its moment");
        const QString said = texts.join(" / ");
        const auto nothingWritten = [&] {
            const QMap<QString, QStringList> after = everything();
            for (auto it = before.cbegin(); it != before.cend(); ++it) QCOMPARE(after.value(it.key()), it.value());
        };
        // With nothing typed, a row clicked into its panel opens no edit: the walk's
        // move to row 2 shows that row instead, and nothing is said of row 1.
        const bool silent = !plain && (editors()[index].silentWhenGone || (editors()[index].clickOpens && !oneBox));
        if (act == QLatin1String("deleted")) {
            if (!opens) QVERIFY2(texts.contains(db::kRowDeletedText), qPrintable(said));
            else if (!silent) QVERIFY2(texts.contains(db::kRowGoneText), qPrintable(said));
            nothingWritten();
        } else if (act == QLatin1String("written")) {
            QVERIFY2(texts.contains(db::kRowChangedText), qPrintable(said));
            nothingWritten();
        } else if (act == QLatin1String("replaced")) {
            if (!written.isEmpty() && !silent)
                QVERIFY2(texts.contains(db::kRowChangedText) || texts.contains(db::kRowGoneText), qPrintable(said));
            nothingWritten();
        } else {
            QVERIFY2(!texts.contains(db::kRowChangedText) && !texts.contains(db::kRowGoneText) &&
                         !texts.contains(db::kRowDeletedText),
                     qPrintable(said));
            QVERIFY2(!meanwhile.isEmpty(), "the edit was opened and saved");
            const QStringList differs = differing(rowValues(dent(), table, key, opened), meanwhile);
            QVERIFY2(differs == expected, qPrintable(differs.join(',') + " written, not " + expected.join(',') + "; " + said));
        }
    }

    // Every edit of the program, refused because another workstation changed the columns
    // it writes (after it opened, after the user typed): the edit stays open on the row
    // as stored now, the user types the change again and saves, and it is stored:
    // refused once, then the columns the change writes differ from what the other
    // workstation left (those written only for the change among them), and no other.
    void aRefusedEditIsTypedAgain_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("plain");
        QTest::addColumn<int>("moment");
        const int editorCount = int(editors().size());
        for (int i = 0; i < editorCount; ++i)
            for (Moment m : {Moment::AfterOpen, Moment::AfterTyped})
                QTest::newRow(qPrintable(editors()[i].name + (m == Moment::AfterOpen ? " after open" : " after typed")))
                    << i << false << int(m);
        for (int i = 0; i < plainEdits().size(); ++i)
            for (Moment m : {Moment::AfterOpen, Moment::AfterTyped})
                QTest::newRow(qPrintable(plainEdits()[i].name + (m == Moment::AfterOpen ? " plain after open" : " plain after typed")))
                    << i << true << int(m);
    }
    void aRefusedEditIsTypedAgain() {
        QFETCH(int, index);
        QFETCH(bool, plain);
        QFETCH(int, moment);
        const Moment at = Moment(moment);
        const QString name = plain ? plainEdits()[index].name : editors()[index].name;
        QVERIFY2(editWrites().contains(name), qPrintable(name + ": what its change writes is not known"));
        const QStringList written = editWrites()[name].changed;
        QStringList typedOnly;
        for (const QString &c : written)
            if (!editWrites()[name].unchanged.contains(c)) typedOnly << c;
        const QString table = plain ? plainEdits()[index].table : editors()[index].table;
        const QString key = plain ? plainEdits()[index].key : editors()[index].key;
        QVariant opened;
        QVariantMap meanwhile;
        const auto actOn = [&](const QVariant &k) {
            opened = k;
            // Values the form's boxes show and take again, as the user would find them.
            meanwhile =
                changeEveryColumn(base->database(), table, key, k, [&](const QString &c) { return written.contains(c); }, true);
        };
        QStringList texts;
        if (plain) {
            const PlainEdit e = plainEdits()[index];
            e.rows();
            QWidget *f = form(e.name);
            QVERIFY2(f, qPrintable(e.name));
            DialogRecorder dialogs;
            e.edit(f, dialogs, [&](Moment m, const QVariant &k) {
                if (m == at) actOn(k);
                return true;
            });
            for (const ShownDialog &d : dialogs.shown()) texts << d.text;
        } else {
            walk(
                editors()[index], actOn,
                [&](const QVariant &, const QVariant &, const QStringList &, const QStringList &, DialogRecorder &dialogs) {
                    for (const ShownDialog &d : dialogs.shown()) texts << d.text;
                },
                {}, at, true, true);
        }
        QVERIFY2(!meanwhile.isEmpty(), "the edit was walked to its moment");
        const QString said = texts.join(" / ");
        QVERIFY2(texts.count(db::kRowChangedText) == 1, qPrintable(said));
        QVERIFY2(!texts.contains(db::kRowGoneText) && !texts.contains(db::kRowDeletedText), qPrintable(said));
        const QStringList differs = differing(rowValues(dent(), table, key, opened), meanwhile);
        for (const QString &c : typedOnly)
            QVERIFY2(differs.contains(c), qPrintable(c + " was not stored; written " + differs.join(',') + "; " + said));
        for (const QString &c : differs)
            QVERIFY2(written.contains(c), qPrintable(c + " was written besides the change; " + said));
    }

    // Every save road of the walks (each edit, with one box changed; a new entry; an edit
    // that sets a column by its rule): the UPDATEs it runs are recorded as they run,
    // and for each column one of them sets to a value of the save's own, the road is run
    // again with another workstation changing that column of the rows it reaches after
    // the form read them, when the user has typed: the change stands, or the save is
    // refused and nothing is written.
    void everyColumnASaveWritesIsCheckedAsRead_data() {
        QTest::addColumn<int>("road");
        const int count = int(editors().size() + plainEdits().size() + otherSaveRoads().size());
        for (int i = 0; i < count; ++i) QTest::newRow(qPrintable(roadName(i))) << i;
    }
    void everyColumnASaveWritesIsCheckedAsRead() {
        QFETCH(int, road);
        // The road as the user takes it, the statements recorded from the moment the
        // user typed.
        QList<Written> written;
        const QStringList saidFirst = runRoad(road, [&] {
            db::watchStatements([&](const QSqlDatabase &c, const QString &sql, const QVariantMap &params) {
                if (c.connectionName() != dent().connectionName()) return;
                if (const auto w = updateOf(sql, params); w && !w->columns.isEmpty()) written << *w;
            });
        });
        db::watchStatements({});
        QStringList walked, reached;
        for (const Written &w : std::as_const(written))
            for (const QString &column : w.columns) {
                const schema::Table *t = schema::table(w.table);
                const schema::Column *c = t ? t->column(column) : nullptr;
                const QStringList keys = keyColumns(w.table, c ? c->name : QString());
                if (!c || c->kind == schema::Kind::Identity || keys.isEmpty()) continue;
                const QString name = w.table.toLower() + '.' + column;
                if (walked.contains(name + ' ' + w.where)) continue;
                walked << name + ' ' + w.where;
                // Again from the start: another workstation changes the column after the
                // form read the rows.
                restoreTables();
                FormTest::init();
                createForms();
                QList<QVariantMap> rows;  // the rows changed, by their key columns, with the value left
                QMap<QString, QStringList> before;
                const QStringList texts = runRoad(road, [&] {
                    const OtherWorkstation other(base->database(), QStringLiteral("rule%1").arg(walked.size()));
                    QSqlQuery q = db::exec(other, QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4")
                                                      .arg(keys.join(", "), c->name, w.table, w.where),
                                           w.params);
                    while (q.next()) {
                        QVariantMap key;
                        QStringList match;
                        QVariantMap p;
                        for (int k = 0; k < keys.size(); ++k) {
                            key.insert(keys[k], q.value(k));
                            if (q.value(k).isNull()) {
                                match << keys[k] + " IS NULL";
                            } else {
                                match << keys[k] + " = :k" + QString::number(k);
                                p.insert("k" + QString::number(k), q.value(k));
                            }
                        }
                        p.insert("v", anotherValue(*c, q.value(int(keys.size()))));
                        QSqlQuery u = db::exec(other, QStringLiteral("UPDATE %1 SET %2 = :v WHERE %3").arg(w.table, c->name, match.join(" AND ")), p);
                        QVERIFY2(u.numRowsAffected() >= 1, qPrintable(name + ": the other workstation's change reached no row"));
                        p.remove("v");
                        key.insert("=where", match.join(" AND "));
                        key.insert("=params", p);
                        key.insert("=left", text(db::scalar(other, QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                                                        .arg(c->name, w.table, match.join(" AND ")),
                                                            p)));
                        rows << key;
                    }
                    before = everything();
                });
                if (rows.isEmpty()) continue;  // a row the save itself adds
                reached << name;
                const QString said = texts.join(" / ");
                if (texts.contains(db::kRowChangedText) || texts.contains(db::kRowGoneText)) {
                    const QMap<QString, QStringList> after = everything();
                    for (auto it = before.cbegin(); it != before.cend(); ++it)
                        QVERIFY2(after.value(it.key()) == it.value(),
                                 qPrintable(name + ": refused, yet " + it.key() + " was written; " + said));
                    continue;
                }
                // Not refused: the save went as it went without the other workstation.
                QVERIFY2(texts == saidFirst, qPrintable(name + ": the save said " + said + ", not " + saidFirst.join(" / ")));
                for (const QVariantMap &row : std::as_const(rows)) {
                    const QString now = text(db::scalar(dent(), QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                                                    .arg(c->name, w.table, row.value("=where").toString()),
                                                        row.value("=params").toMap()));
                    QVERIFY2(now == row.value("=left").toString(),
                             qPrintable(name + ": another workstation's " + row.value("=left").toString() + " became " + now +
                                        " without a refusal; " + said));
                }
            }
        qInfo("%s: %s", qPrintable(roadName(road)), qPrintable(reached.join("; ")));
        // Each road writes a row that was there before it; the rules' columns are reached.
        QVERIFY2(!reached.isEmpty(), "no column of a row stored before the save was walked");
        const QMap<QString, QStringList> rules{{"Tdarman new", {"register.etebar_date", "register.insnotamin"}},
                                               {"Tpaziresh discharged", {"register.tarkhis"}}};
        for (const QString &c : rules.value(roadName(road))) QVERIFY2(reached.contains(c), qPrintable(c + " was not walked"));
    }

    // Every delete of the program is driven by the deletes walk below, or acts on no row.
    void everyDeleteIsWalked() {
        QStringList described;
        for (const Deleter &d : deleters()) described << d.form;
        const QList<DeleteAction> found = deleteActions();
        QVERIFY(!found.isEmpty());
        for (const DeleteAction &a : found)
            QVERIFY2(described.contains(a.form) || deletesOfNoRow().contains(a.form),
                     qPrintable(a.form + " " + a.action + " is not walked"));
    }

    // Every delete of every list, with the row picked as listed; meanwhile another
    // workstation deletes it and saves a new row under its key, or only deletes it, or
    // changes it, or does nothing. Only the row shown is ever deleted: a row gone says
    // db::RowGone's message, a row changed db::RowChanged's, a row replaced either, and
    // nothing is deleted; the list is read again, so the delete tried again (the row
    // picked anew) acts on the row as now shown.
    void deletesWalk_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("meanwhile");
        createForms();
        const QList<Deleter> list = deleters();
        const QList<DeleteAction> found = deleteActions();
        for (int i = 0; i < list.size(); ++i) {
            if (list[i].run) {
                for (const char *m : {"replaced", "deleted", "changed", "changed, again", "as shown"})
                    QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(list[i].name, m))) << i << QString() << m;
                continue;
            }
            // An editor whose form has no delete gives no case.
            for (const DeleteAction &a : found) {
                if (a.form != list[i].form) continue;
                for (const char *m : {"replaced", "deleted", "changed", "changed, again", "as shown"})
                    QTest::newRow(qPrintable(QStringLiteral("%1 %2 %3").arg(list[i].name, a.action, m))) << i << a.action << m;
            }
        }
    }
    void deletesWalk() {
        QFETCH(int, index);
        QFETCH(QString, action);
        QFETCH(QString, meanwhile);
        const Deleter e = deleters()[index];
        e.rows();
        QWidget *f = form(e.form);
        QVERIFY2(f, qPrintable(e.form));
        DialogRecorder dialogs;
        QVariant key;
        QMap<QString, QStringList> before;
        QStringList texts, takenRows;
        QString shownRow;
        bool walked = false;
        e.show(f, dialogs, [&] {
            key = e.pick(f);
            QVERIFY2(key.isValid(), "the row is picked");
            QVERIFY(!rowOf(e.table, e.key, key).isEmpty());
            shownRow = rowText(e.table, e.key, key);
            if (const QStringList along = takenAlong(e.name); !along.isEmpty()) {
                QStringList where;
                QVariantMap p{{"k", key}};
                for (const QString &c : along) where << QStringLiteral("%1 = (SELECT %1 FROM %2 WHERE %3 = :k)").arg(c, e.table, e.key);
                QSqlQuery q = db::exec(dent(), QStringLiteral("SELECT * FROM %1 WHERE %2").arg(e.table, where.join(" AND ")), p);
                while (q.next()) takenRows << rowText(q);
            }
            if (meanwhile == QLatin1String("replaced")) {
                replaceByANewRow(base->database(), e.table, e.key, key);
            } else if (meanwhile == QLatin1String("deleted")) {
                static int n = 0;
                const OtherWorkstation other(base->database(), QStringLiteral("deleter%1").arg(++n));
                db::exec(other, QStringLiteral("DELETE FROM %1 WHERE %2 = :k").arg(e.table, e.key), {{"k", key}});
            } else if (meanwhile == QLatin1String("changed")) {
                changeEveryColumn(base->database(), e.table, e.key, key);
            } else if (meanwhile == QLatin1String("changed, again")) {
                // Values its form takes (codes that name rows), for the delete tried again:
                // another row's, or where those are the same, other texts and flags.
                const QVariantMap was = rowValues(dent(), e.table, e.key, key);
                if (likeAnotherRow(base->database(), e.table, e.key, key, {}) == was) {
                    const schema::Table *t = schema::table(e.table);
                    changeEveryColumn(base->database(), e.table, e.key, key, [t](const QString &c) {
                        for (const schema::Column &col : t->columns)
                            if (col.name.toLower() == c) return col.kind == schema::Kind::Text || col.kind == schema::Kind::Bit;
                        return false;
                    });
                }
            }
            before = everything();
            dialogs.clear();
            const auto runIt = [&] {
                dialogs.script({yesOrOk(), yesOrOk(), yesOrOk(), yesOrOk()});
                if (e.run) e.run(f);
                else runDelete(f, action);
            };
            runIt();
            for (const ShownDialog &d : dialogs.shown()) texts << d.text;
            if (meanwhile == QLatin1String("changed, again")) {
                // The same delete again, on the row the list now shows where the user picks.
                QVERIFY2(texts.contains(db::kRowChangedText), qPrintable(texts.join(" / ")));
                dialogs.clear();
                texts.clear();
                key = e.pick(f);
                QVERIFY2(key.isValid(), "the row is picked again");
                shownRow = rowText(e.table, e.key, key);
                before = everything();
                runIt();
                for (const ShownDialog &d : dialogs.shown()) texts << d.text;
            }
            walked = true;
        });
        QVERIFY2(walked, "the form was shown");
        const QMap<QString, QStringList> after = everything();
        const QString said = texts.join(" / ");
        if (meanwhile == QLatin1String("as shown") || meanwhile == QLatin1String("changed, again")) {
            QVERIFY2(!texts.contains(db::kRowGoneText) && !texts.contains(db::kRowChangedText), qPrintable(said));
            const QStringList now = after.value(e.table);
            QVERIFY2(!now.contains(shownRow), "the row shown is deleted");
            // Nothing else of its table but what its rule takes along (those it takes
            // with the row picked again are not known: its first row's are).
            for (const QString &r : before.value(e.table)) {
                if (r == shownRow || takenRows.contains(r) || (meanwhile != QLatin1String("as shown") && !takenAlong(e.name).isEmpty()))
                    continue;
                QVERIFY2(now.contains(r), qPrintable(r));
            }
        } else {
            if (meanwhile == QLatin1String("deleted")) QVERIFY2(texts.contains(db::kRowGoneText), qPrintable(said));
            else if (meanwhile == QLatin1String("changed")) QVERIFY2(texts.contains(db::kRowChangedText), qPrintable(said));
            else QVERIFY2(texts.contains(db::kRowGoneText) || texts.contains(db::kRowChangedText), qPrintable(said));
            for (auto it = before.cbegin(); it != before.cend(); ++it) QCOMPARE(after.value(it.key()), it.value());
        }
    }

    // A new entry ends the edit open on its form: on every editor whose form has a new
    // key, row 1 opened for editing, then new: no edit of the form is open any more.
    // Where the grid is free again, row 2 is picked and the form's delete (or, without
    // one, its save) acts on row 2 only; where the new entry's panel holds the grid, the
    // new entry is saved. Row 1 stays as it was. An edit opened in a dialog of its own
    // (the form waits for it) and an edit key that writes at once leave no edit open for
    // a new to end.
    void aNewEndsTheOpenEdit_data() {
        QTest::addColumn<int>("index");
        createForms();
        const QList<Editor> list = editors();
        for (int i = 0; i < list.size(); ++i) {
            if (list[i].dialogSave || list[i].editKeySaves) continue;
            QWidget *f = form(list[i].form);
            if (f && actionCaptioned(f, kNewWords)) QTest::newRow(qPrintable(list[i].name)) << i;
        }
    }
    void aNewEndsTheOpenEdit() {
        QFETCH(int, index);
        const Editor e = editors()[index];
        overTwoRows(e, {}, [&](QWidget *f, QTableView *g, DialogRecorder &dialogs, const QVariant &key1, const QVariant &key2,
                           const QStringList &row1, const QStringList &row2) {
            if (!e.clickOpens) {
                QAction *edit = actionCaptioned(f, kEditWords);
                QVERIFY(edit);
                QVERIFY(trigger(f, edit->objectName()));
            }
            e.change(f);
            QVERIFY2(!g->isEnabled(), "the edit holds the grid");
            QAction *added = actionCaptioned(f, kNewWords);
            QVERIFY(added);
            if (!trigger(f, added->objectName())) {
                // The form offers no new during an edit: the edit stays, the grid held.
                QVERIFY(!g->isEnabled());
                return;
            }
            for (EditedRow *edit : f->findChildren<EditedRow *>()) QVERIFY2(!edit->isOpen(), "the new ended the edit");
            if (!g->isEnabled()) {
                // The new entry holds the grid itself (its panel open): it is saved, and
                // neither row of the list is written.
                e.change(f);
                QAction *save = actionCaptioned(f, kSaveWords);
                QVERIFY(save);
                dialogs.script({yesOrOk(), yesOrOk(), yesOrOk()});
                trigger(f, save->objectName());
                QCOMPARE(rowOf(e.table, e.key, key1), row1);
                QCOMPARE(rowOf(e.table, e.key, key2), row2);
                return;
            }
            clickRow(g, 1);
            QCOMPARE(keyAt(g, g->currentIndex().row(), e.key), key2);
            dialogs.clear();
            dialogs.script({yesOrOk(), yesOrOk(), yesOrOk(), yesOrOk()});
            QString deleteAction;
            for (const DeleteAction &a : deleteActions())
                if (a.form == e.form && deleteAction.isEmpty()) deleteAction = a.action;
            if (!deleteAction.isEmpty()) {
                runDelete(f, deleteAction);
                QVERIFY2(rowOf(e.table, e.key, key2).isEmpty(), "the row picked is deleted");
            } else {
                QAction *save = actionCaptioned(f, kSaveWords);
                QVERIFY(save);
                trigger(f, save->objectName());
                QCOMPARE(rowOf(e.table, e.key, key2), row2);
            }
            QCOMPARE(rowOf(e.table, e.key, key1), row1);
        });
    }

    // Every edit, opened and confirmed with nothing typed, stores each column as its
    // box showed it, also where the row holds NULL and the box shows a value from
    // elsewhere (a default, a placeholder, a copy of another row). The boxes of the
    // row's columns are found by the program itself: each text column the rows leave
    // NULL is given a value of its own, and the box that shows it is its box, as is a
    // box that names its column; then the edit is opened on the rows as made (those
    // columns NULL) and confirmed unchanged, and the row read back must show in each
    // box what the box showed.
    void anUnchangedEditStoresWhatItsBoxesShowed_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("plain");
        const QList<Editor> list = editors();
        for (int i = 0; i < list.size(); ++i) QTest::newRow(qPrintable(list[i].name)) << i << false;
        const QList<PlainEdit> plain = plainEdits();
        for (int i = 0; i < plain.size(); ++i) QTest::newRow(qPrintable(plain[i].name + " plain")) << i << true;
    }
    void anUnchangedEditStoresWhatItsBoxesShowed() {
        QFETCH(int, index);
        QFETCH(bool, plain);
        g_unchanged = true;
        const auto reset = qScopeGuard([] { g_unchanged = false; });
        const QString table = plain ? plainEdits()[index].table : editors()[index].table;
        const QString key = plain ? plainEdits()[index].key : editors()[index].key;
        const schema::Table *t = schema::table(table);
        QVERIFY2(t, qPrintable(table));
        // Runs the edit with nothing typed; at() once it is open, before its save.
        const auto run = [&](const std::function<void()> &afterRows, const std::function<void()> &at) {
            QVariant opened;
            if (plain) {
                const PlainEdit e = plainEdits()[index];
                e.rows();
                afterRows();
                QWidget *f = form(e.name);
                DialogRecorder dialogs;
                e.edit(f, dialogs, [&](Moment m, const QVariant &k) {
                    if (m == Moment::AfterTyped) {
                        opened = k;
                        at();
                    }
                    return m != Moment::AfterSaved;
                });
            } else {
                walk(
                    editors()[index],
                    [&](const QVariant &k) {
                        opened = k;
                        at();
                    },
                    [](const QVariant &, const QVariant &, const QStringList &, const QStringList &, DialogRecorder &) {},
                    afterRows);
            }
            return opened;
        };

        // The text columns the rows leave NULL, each given a value of its own.
        QMap<QString, QString> marks;  // column -> its value
        const auto mark = [&] {
            for (const schema::Column &c : t->columns) {
                const QString name = c.name.toLower();
                if ((c.kind != schema::Kind::Text && c.kind != schema::Kind::LongText) || name == key.toLower() ||
                    heldColumns(table).contains(name) ||
                    db::scalar(dent(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IS NOT NULL").arg(table, c.name)).toInt() > 0)
                    continue;
                const QString value = QStringLiteral("ط%1").arg(marks.size() + 11);
                if (c.kind == schema::Kind::Text && c.width < value.size()) continue;
                marks.insert(name, value);
                exec(QStringLiteral("UPDATE %1 SET %2 = :v").arg(table, c.name), {{"v", value}});
            }
        };
        QMap<QString, QString> boxes;  // box -> its column
        run(mark, [&] {
            const QMap<QString, QWidget *> on = textBoxes();
            for (auto it = on.cbegin(); it != on.cend(); ++it) {
                for (auto m = marks.cbegin(); m != marks.cend(); ++m)
                    if (asShown(shownText(it.value())) == m.value()) boxes.insert(it.key(), m.key());
                for (const QString &named : it.value()->property(kFilledColumns).toStringList())
                    if (named.section('.', 0, 0).compare(table, Qt::CaseInsensitive) == 0)
                        boxes.insert(it.key(), named.section('.', 1).toLower());
            }
        });

        // The same edit over the rows as made.
        cleanup();
        init();
        QMap<QString, QString> shown;  // box -> its text when the edit opened
        const QVariant opened = run([] {}, [&] {
            const QMap<QString, QWidget *> on = textBoxes();
            for (auto it = boxes.cbegin(); it != boxes.cend(); ++it)
                if (on.contains(it.key())) shown.insert(it.key(), asShown(shownText(on[it.key()])));
        });
        QVERIFY2(opened.isValid(), "the edit was opened");
        const QVariantMap row = rowValues(dent(), table, key, opened);
        QVERIFY2(!row.isEmpty(), "the row is there");
        QStringList faults;
        for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
            const QString column = boxes.value(it.key());
            // A number box shows none as "0" or empty: 0 and NULL both stand for none.
            const QVariant value = row.value(column);
            QString stored = asShown(boxText(value));
            if ((value.isNull() && it.value() == QLatin1String("0")) || (stored == QLatin1String("0") && it.value().isEmpty()))
                stored = it.value();
            if (stored != it.value())
                faults << QStringLiteral("%1 showed \"%2\", %3 holds \"%4\"").arg(it.key(), it.value(), column, stored);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    }
    // Every edit opened on a row whose every column holds a value of its own, one box
    // changed and saved: the change is stored, and every other column of the row as it
    // was; only the columns the change writes (who saved and when among them) differ.
    void anEditKeepsEveryColumnItDidNotChange_data() { anUnchangedEditStoresWhatItsBoxesShowed_data(); }
    void anEditKeepsEveryColumnItDidNotChange() {
        QFETCH(int, index);
        QFETCH(bool, plain);
        const QString name = plain ? plainEdits()[index].name : editors()[index].name;
        const QString table = plain ? plainEdits()[index].table : editors()[index].table;
        const QString key = plain ? plainEdits()[index].key : editors()[index].key;
        QVERIFY2(editWrites().contains(name), qPrintable(name + ": what its change writes is not known"));
        const QStringList written = editWrites()[name].changed + setByRule(name);
        QList<std::pair<QString, QVariant>> added;  // rows added for a code to name
        const auto dropAdded = qScopeGuard([&] {
            for (const auto &[column, value] : std::as_const(added))
                exec(QStringLiteral("DELETE FROM %1 WHERE %2 = :k").arg(column.section('.', 0, 0), column.section('.', 1)),
                     {{"k", value}});
        });
        QVariant opened;
        QVariantMap filled;
        // The row filled before the edit opens it.
        const auto fill = [&](const QVariant &k) {
            opened = k;
            filled = fillEveryColumn(base->database(), table, key, k, added);
        };
        QStringList texts;
        if (plain) {
            const PlainEdit e = plainEdits()[index];
            e.rows();
            QWidget *f = form(e.name);
            QVERIFY2(f, qPrintable(e.name));
            DialogRecorder dialogs;
            e.edit(f, dialogs, [&](Moment m, const QVariant &k) {
                if (m == Moment::BeforeOpen) fill(k);
                return m != Moment::AfterSaved;
            });
            for (const ShownDialog &d : dialogs.shown()) texts << d.text;
        } else {
            walk(
                editors()[index], fill,
                [&](const QVariant &, const QVariant &, const QStringList &, const QStringList &, DialogRecorder &dialogs) {
                    for (const ShownDialog &d : dialogs.shown()) texts << d.text;
                },
                {}, Moment::BeforeOpen);
        }
        QVERIFY2(!filled.isEmpty(), "the edit was opened on the row filled");
        // Every column the form could leave out holds a value (a flag either).
        for (const schema::Column &c : schema::table(table)->columns) {
            const QString column = c.name.toLower();
            if (column == key.toLower() || column == QLatin1String("pid") || c.kind == schema::Kind::Bit ||
                heldColumns(table).contains(column) || copiedColumns(table).contains(column) ||
                fullValues().contains(table.toLower() + '.' + column))
                continue;
            QVERIFY2(!holdsNone(filled.value(column)), qPrintable(column + " was not filled"));
        }
        const QString said = texts.join(" / ");
        QVERIFY2(!texts.contains(db::kRowChangedText) && !texts.contains(db::kRowGoneText) && !texts.contains(db::kRowDeletedText),
                 qPrintable(said));
        const QVariantMap now = rowValues(dent(), table, key, opened);
        const QStringList differs = differing(now, filled);
        for (const QString &c : editWrites()[name].changed)
            if (!editWrites()[name].unchanged.contains(c))
                QVERIFY2(differs.contains(c), qPrintable(c + " was not stored; " + differs.join(',') + " written; " + said));
        QStringList lost;
        for (const QString &c : differs)
            if (!written.contains(c)) lost << QStringLiteral("%1 held %2, now %3").arg(c, text(filled.value(c)), text(now.value(c)));
        QVERIFY2(lost.isEmpty(), qPrintable(lost.join("; ") + "; " + said));
    }
};

CLINIC_TEST_MAIN(TestEditedRows)
#include "tst_editedrows.moc"

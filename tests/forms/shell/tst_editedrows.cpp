// Every editor of the program over a grid, found among the forms made at start-up (a
// grid and an edit button in the form's toolbar; or, with no edit button, a row clicked
// into the form's panel), edits the row it opened and no other:
// with row 1 opened for editing, neither keys nor a click on the grid move the edit to
// row 2, and the save changes row 1 only. And every edit the program makes, when its
// row was deleted by another workstation between the opening and the save, says so
// and writes nothing, on both databases.
#include "core/database/dataset.h"
#include "core/database/db.h"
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
#include <functional>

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

// What the user does to move a grid from row 1 to row 2: Down on it, and a click.
void moveToSecondRow(QTableView *g) {
    if (g->isEnabled()) g->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(g, Qt::Key_Down);
    QTest::keyClick(g, Qt::Key_End);
    QTest::keyClick(g, Qt::Key_Home);
    QTest::keyClick(g, Qt::Key_Down);
    clickRow(g, 1);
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
    std::function<void(QWidget *f)> change;  // after the edit opened
    // The edit opens a dialog of its own (shown modally): its change and save run there.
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
                   {},
                   [](QDialog &d) {
                       typed(&d, "dar_bimar", "500");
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
                   shown, {},
                   [](QDialog &d) {
                       typed(&d, "Edit2", "علي رضا");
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
// list, the row a click copied into a panel. edit shows the form, opens the edit,
// changes it, runs gone(key) (another workstation deletes that row) and saves.
struct PlainEdit {
    QString name;  // the form's objectName first
    QString table, key;
    std::function<void()> rows;
    std::function<void(QWidget *f, DialogRecorder &d, const std::function<void(const QVariant &key)> &gone)> edit;
};

QList<PlainEdit> plainEdits() {
    QList<PlainEdit> list;
    // Reception: the admission loaded, F4, F3.
    list << PlainEdit{"Tpaziresh", "d_register", "RID2", [] {},
                      [](QWidget *f, DialogRecorder &d, const std::function<void(const QVariant &)> &gone) {
                          QVERIFY(showActive(f));
                          Tpaziresh &p = paziresh();
                          p.ActionList1->trigger("but_newClick");
                          focusOn(p.c_bimeh);
                          typeText(p.c_bimeh, "0");
                          focusOn(p.name);
                          typeText(p.name, "علي");
                          focusOn(p.family);
                          typeText(p.family, "رضايي");
                          d.script({DialogRecorder::accept()});
                          p.ActionList1->trigger("But_saveClick");
                          QVERIFY(p.CurRid2 > 0);
                          p.ActionList1->trigger("But_editClick");
                          changing([&] { p.tel->setText("0911"); });
                          gone(p.CurRid2);
                          p.ActionList1->trigger("But_saveClick");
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
                      [](QWidget *f, DialogRecorder &, const std::function<void(const QVariant &)> &gone) {
                          QVERIFY(showActive(f));
                          Tletter &l = letter();
                          l.c_nameh->setText("2");
                          QVERIFY(l.sub->count() >= 2);
                          l.sub->setCurrentRow(0);
                          l.subClick();
                          const QVariant key = l.code_sub->item(0)->text().toLongLong();
                          QVERIFY(l.ActionList1->trigger("editClick"));
                          changing([&] { l.matn_n->setPlainText("متن نو"); });
                          gone(key);
                          l.ActionList1->trigger("saveClick");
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
                      [](QWidget *, DialogRecorder &d, const std::function<void(const QVariant &)> &gone) {
                          Ttakhfif_par &t = takhfif_par();
                          t.Edit2->setText("501");
                          d.script({DialogRecorder::visible(DialogRecorder::then(
                              [&](QDialog &) {
                                  clickRow(t.DBGrid2, 0);
                                  const QVariant key = keyAt(t.DBGrid2, 0, "row");
                                  changing([&] { t.Edit103->setText("600"); });
                                  gone(key);
                                  t.ActionList1->trigger("SaveClick");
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
                      [](QWidget *f, DialogRecorder &, const std::function<void(const QVariant &)> &gone) {
                          QVERIFY(showActive(f));
                          Tfactor &c = factor();
                          c.date_f->setText("  /  /  ");
                          c.Check_kol->click();
                          QVERIFY(c.DBGrid1->model()->rowCount() >= 2);
                          c.DBGrid1->setCurrentIndex(c.DBGrid1->model()->index(0, 0));
                          const QVariant key = keyAt(c.DBGrid1, 0, "row");
                          pressKey(f, Qt::Key_F2);
                          QVERIFY(c.P_vaziat->isVisible());
                          changing([&] { c.Radio_pas->click(); });
                          gone(key);
                          c.f_ok->click();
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
        // The receipt number the row leaves NULL is shown as "0".
        {"Thesab_day", {{"dar_pro", "kol", "sh_fish", "sdate", "stime", "c_opr"}, {"sh_fish", "sdate", "stime", "c_opr"}}},
        {"TMAIN_LAB", {{"dar_bimar", "sdate", "stime", "c_opr"}}},
        {"Ttakhfif_par", {{"mablagh"}}},
        // The password is typed at every save and stored anew.
        // The login name is the operator's code.
        {"Tperson", {{"loginnamae", "name", "pass"}, {"loginnamae", "pass"}}},
        // A right ticked is a bit that the other workstation's change has flipped to the
        // same value: nothing else is written (name and password are the operator's).
        {"Tuser", {{}}},
        {"Tpaziresh", {{}}},  // the phone is the patient's: nothing of the visit's row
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
    return tied.contains(table.toLower()) ? QStringList{"rid"} : QStringList();
}

// A row by its key, column by column (names in lower case).
QVariantMap rowValues(const QSqlDatabase &c, const QString &table, const QString &key, const QVariant &value) {
    QSqlQuery q = db::exec(c, QStringLiteral("SELECT * FROM %1 WHERE %2 = :k").arg(table, key), {{"k", value}});
    QVariantMap out;
    if (!q.next()) return out;
    for (int i = 0; i < q.record().count(); ++i) out.insert(q.record().fieldName(i).toLower(), q.value(i));
    return out;
}

// Another workstation changes every column of the row but its key and the held ones
// to another value of the column's kind; gives the row then.
QVariantMap changeEveryColumn(const TestDatabase &base, const QString &table, const QString &key, const QVariant &value) {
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
        const QVariant was = stored.value(name);
        QVariant now;
        switch (c.kind) {
        case schema::Kind::Identity:
        case schema::Kind::Blob:
            continue;
        case schema::Kind::BigInt:
        case schema::Kind::Integer:
            now = was.isNull() ? 7 : was.toLongLong() + 3;  // not a value a change of the walk types
            break;
        case schema::Kind::Bit:
            now = was.isNull() ? 1 : 1 - was.toInt();
            break;
        case schema::Kind::Float:
            now = was.isNull() ? 2.5 : was.toDouble() + 1.5;
            break;
        default:
            now = was.toString() == QStringLiteral("ز") ? QStringLiteral("ژ") : QStringLiteral("ز");
        }
        sets << QStringLiteral("%1 = :v%2").arg(c.name).arg(sets.size());
        p.insert(QStringLiteral("v%1").arg(sets.size() - 1), now);
    }
    db::exec(other, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :k").arg(table, sets.join(", "), key), p);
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
                        if (l.sub->count() < 2) return QVariant();
                        l.sub->setCurrentRow(1);
                        l.subClick();
                        return QVariant(l.code_sub->item(1)->text().toLongLong());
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
                        if (t.Pictures.size() < 2) return QVariant();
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

}  // namespace

class TestEditedRows : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;
    QMap<QString, QList<QVariantMap>> made;  // table -> its rows before the walk

    // Runs the editor's walk: rows, the form shown, row 1 opened; then before(f, grid,
    // key 1, key 2) and the save, after which after(...) checks.
    void walk(const Editor &e, const std::function<void(const QVariant &key1)> &beforeSave,
              const std::function<void(const QVariant &key1, const QVariant &key2, const QStringList &row1,
                                       const QStringList &row2, DialogRecorder &dialogs)> &check,
              const std::function<void()> &afterRows = {}) {
        overTwoRows(e, afterRows, [&](QWidget *f, QTableView *g, DialogRecorder &dialogs, const QVariant &key1, const QVariant &key2,
                           const QStringList &row1, const QStringList &row2) {
            QAction *edit = actionCaptioned(f, kEditWords);
            QAction *save = actionCaptioned(f, kSaveWords);
            QVERIFY(edit || e.clickOpens);
            dialogs.clear();
            if (e.dialogSave) {
                dialogs.script({DialogRecorder::visible(DialogRecorder::then(
                    [&](QDialog &d) {
                        moveToSecondRow(g);
                        beforeSave(key1);
                        e.dialogSave(d);
                    },
                    DialogRecorder::reject()))});
                QVERIFY(trigger(f, edit->objectName()));
            } else if (e.clickOpens) {
                QVERIFY(save);
                e.change(f);
                moveToSecondRow(g);
                // Nothing changed opens no edit: the panel follows the grid, and the
                // save is of the row it shows.
                beforeSave(g_unchanged ? keyAt(g, g->currentIndex().row(), e.key) : key1);
                trigger(f, save->objectName());
            } else if (e.editKeySaves) {
                e.change(f);
                g->setFocus(Qt::MouseFocusReason);
                QTest::keyClick(g, Qt::Key_Down);
                beforeSave(key1);
                QVERIFY(trigger(f, edit->objectName()));
            } else {
                QVERIFY(save);
                QVERIFY(trigger(f, edit->objectName()));
                e.change(f);
                moveToSecondRow(g);
                beforeSave(key1);
                trigger(f, save->objectName());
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
    void cleanup() {
        for (auto it = made.cbegin(); it != made.cend(); ++it) {
            exec(QStringLiteral("DELETE FROM %1").arg(it.key()));
            for (const QVariantMap &row : it.value()) {
                QStringList marks;
                for (const QString &c : row.keys()) marks << ':' + c;
                exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(it.key(), row.keys().join(','), marks.join(',')), row);
            }
        }
    }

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
    void theSaveWritesTheRowOpened() {
        QFETCH(int, index);
        const Editor e = editors()[index];
        walk(e, [](const QVariant &) {},
             [&](const QVariant &key1, const QVariant &key2, const QStringList &row1, const QStringList &row2, DialogRecorder &) {
                 QVERIFY2(rowOf(e.table, e.key, key1) != row1, "the row opened is saved");
                 QCOMPARE(rowOf(e.table, e.key, key2), row2);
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
        e.edit(f, dialogs, [&](const QVariant &key) {
            QVERIFY(!rowOf(e.table, e.key, key).isEmpty());
            static int n = 0;
            {
                const OtherWorkstation other(base->database(), QStringLiteral("plain%1").arg(++n));
                db::exec(other, QStringLiteral("DELETE FROM %1 WHERE %2 = :k").arg(e.table, e.key), {{"k", key}});
            }
            before = everything();
            dialogs.clear();
            deleted = true;
        });
        QVERIFY(deleted);
        QStringList texts;
        for (const ShownDialog &d : dialogs.shown()) texts << d.text;
        QVERIFY2(texts.contains(db::kRowGoneText), qPrintable(texts.join(" / ")));
        const QMap<QString, QStringList> after = everything();
        for (auto it = before.cbegin(); it != before.cend(); ++it) QCOMPARE(after.value(it.key()), it.value());
    }

    // Every edit opened; one box changed, or none; meanwhile another workstation
    // changes every other column of the row; saved: only the columns of the change
    // differ from what the other workstation left.
    void anEditWritesOnlyWhatChanged_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("plain");
        QTest::addColumn<bool>("oneBox");
        const QList<Editor> list = editors();
        for (int i = 0; i < list.size(); ++i)
            for (bool one : {true, false})
                QTest::newRow(qPrintable(list[i].name + (one ? " one box" : " no box"))) << i << false << one;
        const QList<PlainEdit> plain = plainEdits();
        for (int i = 0; i < plain.size(); ++i)
            for (bool one : {true, false})
                QTest::newRow(qPrintable(plain[i].name + " plain" + (one ? " one box" : " no box"))) << i << true << one;
    }
    void anEditWritesOnlyWhatChanged() {
        QFETCH(int, index);
        QFETCH(bool, plain);
        QFETCH(bool, oneBox);
        const QString name = plain ? plainEdits()[index].name : editors()[index].name;
        QVERIFY2(editWrites().contains(name), qPrintable(name + ": what its change writes is not known"));
        QStringList expected = oneBox ? editWrites()[name].changed : editWrites()[name].unchanged;
        expected.sort();
        g_unchanged = !oneBox;
        const auto reset = qScopeGuard([] { g_unchanged = false; });
        QString table, key;
        QVariant opened;
        QVariantMap meanwhile;
        if (plain) {
            const PlainEdit e = plainEdits()[index];
            table = e.table;
            key = e.key;
            e.rows();
            QWidget *f = form(e.name);
            QVERIFY2(f, qPrintable(e.name));
            DialogRecorder dialogs;
            e.edit(f, dialogs, [&](const QVariant &k) {
                opened = k;
                meanwhile = changeEveryColumn(base->database(), table, key, k);
            });
        } else {
            const Editor e = editors()[index];
            table = e.table;
            key = e.key;
            walk(e,
                 [&](const QVariant &key1) {
                     opened = key1;
                     meanwhile = changeEveryColumn(base->database(), table, key, key1);
                 },
                 [](const QVariant &, const QVariant &, const QStringList &, const QStringList &, DialogRecorder &) {});
        }
        QVERIFY2(!meanwhile.isEmpty(), "the edit was opened and saved");
        const QStringList differs = differing(rowValues(dent(), table, key, opened), meanwhile);
        QCOMPARE(differs.join(QLatin1Char(',')), expected.join(QLatin1Char(',')));
    }

    void anEditOfARowGoneSaysSoAndWritesNothing_data() { theSaveWritesTheRowOpened_data(); }
    void anEditOfARowGoneSaysSoAndWritesNothing() {
        QFETCH(int, index);
        const Editor e = editors()[index];
        QMap<QString, QStringList> before;
        walk(e,
             [&](const QVariant &key1) {
                 // Another workstation deletes the row opened.
                 {
                     static int n = 0;
                     const OtherWorkstation other(base->database(), QStringLiteral("other%1").arg(++n));
                     db::exec(other, QStringLiteral("DELETE FROM %1 WHERE %2 = :k").arg(e.table, e.key), {{"k", key1}});
                 }
                 before = everything();
             },
             [&](const QVariant &, const QVariant &, const QStringList &, const QStringList &, DialogRecorder &dialogs) {
                 QStringList texts;
                 for (const ShownDialog &d : dialogs.shown()) texts << d.text;
                 if (e.silentWhenGone) QVERIFY2(texts.isEmpty(), qPrintable(texts.join(" / ")));
                 else QVERIFY2(texts.contains(db::kRowGoneText), qPrintable(texts.join(" / ")));
                 const QMap<QString, QStringList> after = everything();
                 for (auto it = before.cbegin(); it != before.cend(); ++it) QCOMPARE(after.value(it.key()), it.value());
             });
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
    // does nothing. Only the row shown is ever deleted: a row gone or replaced says
    // db::RowGone's message and nothing is deleted.
    void deletesWalk_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("meanwhile");
        createForms();
        const QList<Deleter> list = deleters();
        const QList<DeleteAction> found = deleteActions();
        for (int i = 0; i < list.size(); ++i) {
            if (list[i].run) {
                for (const char *m : {"replaced", "deleted", "as shown"})
                    QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(list[i].name, m))) << i << QString() << m;
                continue;
            }
            // An editor whose form has no delete gives no case.
            for (const DeleteAction &a : found) {
                if (a.form != list[i].form) continue;
                for (const char *m : {"replaced", "deleted", "as shown"})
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
            }
            before = everything();
            dialogs.clear();
            dialogs.script({yesOrOk(), yesOrOk(), yesOrOk(), yesOrOk()});
            if (e.run) e.run(f);
            else runDelete(f, action);
            for (const ShownDialog &d : dialogs.shown()) texts << d.text;
            walked = true;
        });
        QVERIFY2(walked, "the form was shown");
        const QMap<QString, QStringList> after = everything();
        if (meanwhile == QLatin1String("as shown")) {
            QVERIFY2(!texts.contains(db::kRowGoneText), qPrintable(texts.join(" / ")));
            const QStringList now = after.value(e.table);
            QVERIFY2(!now.contains(shownRow), "the row shown is deleted");
            // Nothing else of its table but what its rule takes along.
            for (const QString &r : before.value(e.table)) {
                if (r == shownRow || takenRows.contains(r)) continue;
                QVERIFY2(now.contains(r), qPrintable(r));
            }
        } else {
            QVERIFY2(texts.contains(db::kRowGoneText), qPrintable(texts.join(" / ")));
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
                e.edit(f, dialogs, [&](const QVariant &k) {
                    opened = k;
                    at();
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
};

CLINIC_TEST_MAIN(TestEditedRows)
#include "tst_editedrows.moc"

// The slot-grid book: the grid of a doctor's day (taken, selected and free slots,
// the picks carried back), the slot code that another appointment holds, and a
// save without a doctor.

#include "core/database/db.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/appointments/TTime_nobat.h"
#include "forms/appointments/Tnobat2.h"
#include "forms/shell/actiontable.h"
#include "formtest.h"
#include "testmain.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>

// Drives the Tnobat2 booking form against one FormTestDatabase that is seeded once in initTestCase
// and shared by every test function, so a row written by one test would be seen by the next.
class TestNobat2 : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;
    // The form under test; init fetches it again from its accessor and shows it before each test.
    Tnobat2 *f = nullptr;

    // The Dent connection from mastdata; the save tests count d_nobat rows through it before and
    // after, to prove a refused save wrote nothing.
    static QSqlDatabase d() { return mastdata().Dent; }

private slots:
    void initTestCase() {
        // Built once for the whole class, not per test: the appointments below are the only
        // d_nobat rows the grid and slot checks can find.
        base = std::make_unique<FormTestDatabase>();
        // Time code 1 runs 08:00 to 09:00; the slot tests expect its range shown as "09:00-08:00",
        // the end time first.
        for (const char *sql : {
                 "INSERT INTO bimar (pid_s, pid, name, family, Paznum) VALUES (45, 45, 'مريم', 'كريمي', 1)",
                 "INSERT INTO register (RID, PID, TARKHIS, FROM_DATE, L_DATE, DCODE, bimar_kind) VALUES "
                 "(45, 45, 0, '03/04/01', '03/04/01', 1, 1)",
                 "INSERT INTO d_register (RID, RID2, PID, FROM_DATE, L_date) VALUES (45, 4501, 45, '03/04/01', '03/04/01')",
                 "INSERT INTO doctors (code, name, active) VALUES (1, 'دكتر احمدي', 1)",
                 "INSERT INTO d_time_nobat (code, name, from_time, to_time, Active) VALUES "
                 "(1, 'a', '08:00', '09:00', 1), (2, 'b', '09:00', '10:00', 1), (3, 'c', '10:00', '11:00', 1)",
                 // File 45 with doctor 1 on 03/09/01: main in slots 2 and 5, a reserve in slot 3.
                 "INSERT INTO d_nobat (rid, c_doc, d_nobat, num_nobat, kind_nobat) VALUES "
                 "(45, 1, '03/09/01', 2, 1), (45, 1, '03/09/01', 5, 1), (45, 1, '03/09/01', 3, 0)",
             })
            base->exec(QString::fromUtf8(sql));
    }
    void init() {
        FormTest::init();
        // Each test begins on the same form instance and ends with F5, so one test's half-filled
        // entry does not carry into the next.
        f = &nobat2();
        QVERIFY(showActive(f));
    }

    void theGridShowsTheDayAndCarriesThePicksBack() {
        pressKey(f, Qt::Key_F2);
        f->c_doctor->setText("1");
        f->d_nobat->setText("03/09/01");
        // The grid is a separate form, read and clicked from inside the dialog callback, the only
        // point where it is shown and modal.
        TTime_nobat &grid = Time_nobat();
        QList<QList<int>> taken;
        QString popup;
        DialogRecorder dialogs;
        // The one scripted answer runs the checks while the grid is visible, then clicks BitBtn1,
        // the button that hands the picked slots back to Tnobat2.
        dialogs.script({DialogRecorder::visible(DialogRecorder::then(
            [&](QDialog &) {
                QList<int> t;
                // Reads slots 1 to 16; only {2, 5} are expected, so the kind 0 row in slot 3 does
                // not mark its slot as taken in the grid.
                for (int k = 1; k <= 16; ++k)
                    if (grid.SlotTaken[k]) t << k;
                taken << t;
                grid.PanelClick(2);  // taken: no reaction
                // Slot 3 is free in the grid, so clicks on it alternate: one picks it, a second
                // frees it, and a third picks it again, which stateOf then reports as Taken.
                grid.PanelClick(3);
                grid.PanelClick(3);  // back to free
                QCOMPARE(grid.stateOf(3), TTime_nobat::State::Free);
                grid.PanelClick(3);
                QCOMPARE(grid.stateOf(3), TTime_nobat::State::Taken);
                // A mouse-down on a taken slot fills the popup's first action with the patient's
                // name and its third with the slot's number text; on free slot 7 the first action
                // is left empty.
                grid.PanelMouseDown(5);
                popup = grid.PopupMenu1->actions().value(0)->text() + "|" + grid.PopupMenu1->actions().value(2)->text();
                grid.PanelMouseDown(7);
                QVERIFY(grid.PopupMenu1->actions().value(0)->text().isEmpty());
            },
            DialogRecorder::click("BitBtn1")))});
        // F7 opens the grid; the answer above runs inside this key press, so everything it records
        // is ready once the press returns.
        pressKey(f, Qt::Key_F7);
        QCOMPARE(dialogs.names(), QStringList{"TTime_nobat"});
        QCOMPARE(taken, (QList<QList<int>>{{2, 5}}));
        QCOMPARE(popup, QString("مريم كريمي|شماره نوبت5"));
        // Only slot 3 is still picked when the grid closes, so the list holds one entry and n_unit
        // reads "1,3".
        QCOMPARE(f->t_nobat->count(), 1);
        QCOMPARE(f->t_nobat->item(0)->text(), QString("3"));
        QCOMPARE(f->n_unit->text(), QString("1,3"));
        pressKey(f, Qt::Key_F5);
    }

    void aSlotHeldByAnyAppointmentIsRefused() {
        pressKey(f, Qt::Key_F2);
        // The file number names the same patient 45 whose kind 0 appointment holds slot 3 on this
        // day, yet the code is still refused with the other-patient message.
        f->parvendeh->setText("000045-01");
        f->c_doctor->setText("1");
        f->d_nobat->setText("03/09/01");
        focusOn(f->c_time);
        f->c_time->setText("3");  // held by the reserve appointment
        // While focus stays in the box no range is shown for the held code; the refusal comes only
        // when the box is left.
        QVERIFY(f->n_time->text().isEmpty());
        DialogRecorder dialogs;
        leave(f->c_time);
        QCOMPARE(dialogs.last().text, QString("اين نوبت مربوط به بيمار ديگري است!"));
        QVERIFY(f->c_time->text().isEmpty());
        // A free code is accepted at once: code 1 gives its range from d_time_nobat, written end
        // time first.
        f->c_time->setText("1");
        QCOMPARE(f->n_time->text(), QString("09:00-08:00"));
        pressKey(f, Qt::Key_F5);
    }

    void aSaveWithoutDoctorIsRefused() {
        const qint64 before = db::scalar(d(), "SELECT COUNT(*) FROM d_nobat").toLongLong();
        pressKey(f, Qt::Key_F2);
        focusOn(f->parvendeh);
        // Typing "45" and leaving fills the box as "000000-45" and sets CurRid to 45, so the later
        // refusals are not about a missing file.
        typeText(f->parvendeh, "45");
        leave(f->parvendeh);
        QCOMPARE(f->parvendeh->text(), QString("000000-45"));
        QCOMPARE(f->CurRid, 45);
        // The doctor is cleared before the slot is typed, so the slot is dropped and F3 complains
        // of the slot, not the doctor.
        f->c_doctor->clear();
        f->c_time->setText("1");
        DialogRecorder dialogs;
        f->c_time->setText("1");
        pressKey(f, Qt::Key_F3);
        QCOMPARE(dialogs.last().text, QString("جهت ثبت شماره نوبت را وارد كنيد"));  // no doctor: the slot was erased
        f->c_doctor->setText("1");
        f->c_time->setText("1");
        // Here the doctor is cleared after the slot is set: the slot stays, and F3 is refused by
        // the doctor check instead.
        f->c_doctor->clear();
        pressKey(f, Qt::Key_F3);
        QCOMPARE(dialogs.last().text, QString("هيچ پزشكي انتخاب نشده است"));
        QCOMPARE(db::scalar(d(), "SELECT COUNT(*) FROM d_nobat").toLongLong(), before);
        pressKey(f, Qt::Key_F5);
    }

    // The grid book takes the service code as typed: one that names no service is
    // refused at its box by F3 there, nothing written and no "saved" notice.
    void anUnknownServiceIsRefusedAtItsBox() {
        // No appointment was seeded on 03/09/02, so slot 1 is free on that day and only the
        // service code can stop the save.
        const qint64 before = db::scalar(d(), "SELECT COUNT(*) FROM d_nobat").toLongLong();
        pressKey(f, Qt::Key_F2);
        focusOn(f->parvendeh);
        typeText(f->parvendeh, "45");
        leave(f->parvendeh);
        f->c_doctor->setText("1");
        f->d_nobat->setText("03/09/02");
        f->c_time->setText("1");
        QCOMPARE(f->n_time->text(), QString("09:00-08:00"));
        focusOn(f->c_servic);
        typeText(f->c_servic, "77");
        DialogRecorder dialogs;
        // F3 is pressed on the service box itself; the only dialog is Terrore, focus stays on the
        // box, and the row count is unchanged.
        pressKey(f->c_servic, Qt::Key_F3);
        QCOMPARE(dialogs.names(), QStringList{"Terrore"});
        QCOMPARE(dialogs.last().text, QString("اين كد موجود نمي باشد."));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->c_servic));
        QCOMPARE(db::scalar(d(), "SELECT COUNT(*) FROM d_nobat").toLongLong(), before);
        pressKey(f, Qt::Key_F5);
    }
};

CLINIC_TEST_MAIN(TestNobat2)
#include "tst_nobat2.moc"

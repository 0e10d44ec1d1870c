// The appointment book driven as the front desk drives it: a caller's hand-over,
// a booking by day count and slot, the save's checks and the capacity, the
// duplicate test, edits and deletes from the list, the filter and the print.

#include "core/appointments/appointments.h"
#include "core/database/db.h"
#include "core/database/references.h"
#include "core/print/document.h"
#include "core/shell/dates.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/appointments/Tnobat.h"
#include "forms/reception/Tpaziresh.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/maskedit.h"
#include "formtest.h"
#include "testmain.h"

#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

namespace {
// The date count days from today as the book shows it.
QString daysAhead(int count) { return ToShamsiDate8(MiladiToShamsi(QDate::currentDate().addDays(count))); }
}  // namespace

// Drives the Tnobat appointment form through keys and its boxes against a test database. init
// empties the appointments, closed days and capacity, then shows the form again before each test.
class TestNobat : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;
    // Points at the nobat() form and is set in init.
    Tnobat *f = nullptr;

    // Every check reads through mastdata().Dent, the connection the form uses, so rows written
    // here are the rows the form lists.
    static QSqlDatabase d() { return mastdata().Dent; }
    static qint64 count(const QString &sql, const QVariantMap &p = {}) { return db::scalar(d(), sql, p).toLongLong(); }

    // The key goes to the focused widget when that widget belongs to the form, and otherwise to
    // the form itself. This way F-keys reach the form's shortcuts wherever focus was left.
    void key(int k) {
        QVERIFY(showActive(f));
        QWidget *target = QApplication::focusWidget() && QApplication::focusWidget()->window() == f
                              ? QApplication::focusWidget()
                              : static_cast<QWidget *>(f);
        pressKey(target, k);
    }
    void type(QWidget *box, const QString &text) {
        focusOn(box);
        typeText(box, text);
    }
    // A toolbar button's state, looked up by object name in ActionList1.
    bool enabled(const char *button) const { return f->ActionList1->button(button)->isEnabled(); }
    // Rows in ADOQuery3, the query behind the list, used as the list's row count.
    int listRows() const { return mastdata().ADOQuery3->recordCount(); }

    // One appointment of visit 4501 with doctor 2 on 03/09/01.
    static void addAppointment() {
        // Written directly to the table: doctor 2, slot 1 (08:00 to 08:30), main kind 1, on a
        // fixed date.
        db::exec(d(), "INSERT INTO d_nobat (rid, c_doc, d_nobat, num_nobat, kind_nobat, unit, time_start, time_end) "
                      "VALUES (4501, 2, '03/09/01', 1, 1, '1', '08:00', '08:30')");
    }
    // The list's first row clicked, as the user picks it.
    void pickFirstRow() {
        // The d_nobat column of row 0 is selected. clicked is emitted by hand because
        // setCurrentIndex does not emit it, and the form loads the row on clicked.
        const QModelIndex cell = f->DBGrid1->model()->index(0, mastdata().ADOQuery3->columnIndex("d_nobat"));
        f->DBGrid1->setCurrentIndex(cell);
        emit f->DBGrid1->clicked(cell);
    }
    // F2, the visit typed and left, then the doctor, the day count and the slot.
    void enter(const QString &visit, const QString &doctor, const QString &days, const QString &slot) {
        key(Qt::Key_F2);
        f->parvendeh->clear();  // F2 brings a visit looked up before (CurRid)
        type(f->parvendeh, visit);
        // Leaving the box looks the visit up and fills the name and the visit's doctor. The doctor
        // is then overwritten on the next line.
        leave(f->parvendeh);
        f->c_doctor->setText(doctor);
        type(f->d_nobat, days);
        // Return turns the day count into a date: "3" becomes daysAhead(3).
        pressKey(f->d_nobat, Qt::Key_Return);
        // The slot is set without typing, so its lookup runs on its own text change.
        f->c_time->setText(slot);
    }

private slots:
    // Patient 123 has visit 12301 with doctor 2 and patient 45 has visit 4501. Slots 1 and 2 are
    // active and slot 3 is inactive. Service 10 belongs to group 57.
    void initTestCase() {
        base = std::make_unique<FormTestDatabase>();
        for (const char *sql : {
                 "INSERT INTO bimar (pid_s, pid, name, family, Paznum) VALUES (123, 123, 'علي', 'رضايي', 1), "
                 "(45, 45, 'مريم', 'كريمي', 1)",
                 "INSERT INTO register (RID, PID, TARKHIS, FROM_DATE, L_DATE, DCODE, bimar_kind) VALUES "
                 "(123, 123, 0, '03/05/01', '03/05/01', 2, 1), (45, 45, 0, '03/04/01', '03/04/01', 1, 1)",
                 "INSERT INTO d_register (RID, RID2, PID, FROM_DATE, L_date) VALUES "
                 "(123, 12301, 123, '03/05/01', '03/05/01'), (45, 4501, 45, '03/04/01', '03/04/01')",
                 "INSERT INTO doctors (code, name, active) VALUES (1, 'دكتر احمدي', 1), (2, 'دكتر صالحي', 1)",
                 "INSERT INTO Services (code, name, Tcode, active) VALUES (10, 'جرمگيري', 57, 1)",
                 "INSERT INTO d_time_nobat (code, name, from_time, to_time, Active) VALUES "
                 "(1, 'a', '08:00', '08:30', 1), (2, 'b', '08:30', '09:00', 1), (3, 'c', '09:00', '09:30', 0)",
             })
            base->exec(QString::fromUtf8(sql));
    }
    void init() {
        FormTest::init();
        f = &nobat();
        base->exec("DELETE FROM d_nobat");
        base->exec("DELETE FROM lab_tarikh");
        // A NULL nobat leaves no capacity, so only theDailyCapacityIsKept meets a limit.
        base->exec("UPDATE d_tanzimat SET nobat = NULL");
        mastdata().date_nobat = "  /  /  ";
        // Hiding then showing makes the form read the list and the settings again. Mode and CurRid
        // are cleared so that no hand-over from a caller carries in.
        f->hide();
        f->Mode.clear();
        f->CurRid = 0;
        QVERIFY(showActive(f));
    }

    void everyToolbarButtonIsVisible() {
        const QRect bar = f->ActionList1->toolbar()->rect();
        // Each named toolbar button, skipping Qt's internal qt_ children, must be visible and lie
        // wholly inside the bar's rectangle, not pushed out of it.
        for (QToolButton *b : f->ActionList1->toolbar()->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly))
            if (!b->objectName().isEmpty() && !b->objectName().startsWith("qt_"))
                QVERIFY2(b->isVisible() && bar.contains(b->geometry()), qPrintable(b->objectName()));
    }

    void aCallersVisitComesWithF2() {
        f->hide();
        // A caller's hand-over: CurRid and Mode are set before the show. The show still clears the
        // boxes and leaves the panel disabled until F2.
        f->CurRid = 12301;
        f->Mode = "new";
        f->name->setText("علي رضايي");
        QVERIFY(showActive(f));
        QVERIFY(f->name->text().isEmpty() && f->parvendeh->text().isEmpty());
        QVERIFY(!f->P_nobat->isEnabled());
        DialogRecorder dialogs;
        key(Qt::Key_F3);
        QCOMPARE(dialogs.last().text, QString("هيچ بيماري انتخاب نشده است"));

        key(Qt::Key_F2);
        QCOMPARE(f->parvendeh->text(), QString("12301"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->parvendeh));
        leave(f->parvendeh);
        // Visit 12301 is shown as the six-digit file number 000123 and the two-digit visit suffix
        // 01. The doctor comes from register DCODE 2.
        QCOMPARE(f->parvendeh->text(), QString("000123-01"));
        QCOMPARE(f->name->text(), QString("علي رضايي"));
        QCOMPARE(f->c_doctor->text(), QString("2"));
        QCOMPARE(f->n_doctor->text(), QString("دكتر صالحي"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->c_doctor));
        // F5 ends the entry so the form is left browsing.
        key(Qt::Key_F5);
    }

    void anUnknownVisitIsRefused() {
        DialogRecorder dialogs;
        key(Qt::Key_F2);
        type(f->parvendeh, "123");  // a file number, no visit
        leave(f->parvendeh);
        QCOMPARE(dialogs.last().text, QString("براي اين بيمار اطلاعاتي ثبت نشده است"));
        QVERIFY(f->parvendeh->text().isEmpty());
        key(Qt::Key_F5);
    }

    void bookingEndToEnd() {
        DialogRecorder dialogs;
        // Visit 4501, doctor 1, three days ahead, slot 2 (08:30 to 09:00).
        enter("4501", "1", "3", "2");
        QCOMPARE(f->d_nobat->text(), daysAhead(3));
        QVERIFY(!f->L_rooz->text().isEmpty());
        // The slot is shown end-first: slot 2 appears as 09:00-08:30.
        QCOMPARE(f->n_time->text(), QString("09:00-08:30"));
        QCOMPARE(f->time_start->text(), QString("08:30"));
        // A reserve appointment is stored with kind_nobat 0.
        f->Radio_rezerv->setChecked(true);
        key(Qt::Key_F3);
        QCOMPARE(dialogs.names(), QStringList{"Tok"});
        QCOMPARE(dialogs.last().text, QString("اطلاعات ثبت گرديد"));
        QSqlQuery q = db::exec(d(), "SELECT rid, c_doc, d_nobat, num_nobat, kind_nobat, unit, c_service, time_start, "
                                    "time_end FROM d_nobat");
        QVERIFY(q.next());
        QStringList got;
        for (int i = 0; i < 9; ++i) got << q.value(i).toString();
        // num_nobat is the slot code 2, unit is "1", and c_service is 0 because none was typed.
        // time_end comes from the slot.
        QCOMPARE(got, (QStringList{"4501", "1", daysAhead(3), "2", "0", "1", "0", "08:30", "09:00"}));
        // A save ends the entry: Mode and CurRid are cleared, the visit box is emptied, the panel
        // is locked and the toolbar returns to browsing.
        QCOMPARE(f->Mode, QString());
        QCOMPARE(f->CurRid, 0);
        QVERIFY(f->parvendeh->text().isEmpty());
        QVERIFY(f->P_nobat->isEnabled() && enabled("but_new") && !enabled("But_save"));
        QCOMPARE(listRows(), 1);
    }

    void saveChecksInOrder() {
        DialogRecorder dialogs;
        key(Qt::Key_F2);
        key(Qt::Key_F5);
        key(Qt::Key_F3);  // the button is disabled; the key still runs the checks
        // With nothing entered, the missing mode is reported first.
        QCOMPARE(dialogs.last().text, QString("وضعيت رکورد مشخص نيست!(جديد/ويرايش)"));
        enter("4501", "", "1", "");
        key(Qt::Key_F3);
        QCOMPARE(dialogs.last().text, QString("هيچ پزشكي انتخاب نشده است"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->c_doctor));
        f->c_doctor->setText("1");
        key(Qt::Key_F3);
        QCOMPARE(dialogs.last().text, QString("جهت ثبت شماره نوبت را وارد كنيد"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->c_time));
        // Now both the date and the slot are empty and the date message appears. The date is
        // therefore checked before the slot.
        f->d_nobat->clear();
        key(Qt::Key_F3);
        QCOMPARE(dialogs.last().text, QString("جهت ثبت تاريخ را وارد كنيد"));
        QCOMPARE(count("SELECT COUNT(*) FROM d_nobat"), 0);
        key(Qt::Key_F5);
    }

    // A doctor or service removed by another workstation after it was typed (its name
    // still on screen): F3 in its box is refused at that box with the box's message,
    // nothing written and no "saved" notice.
    void codesRemovedMeanwhileAreRefusedAtTheirBox_data() {
        QTest::addColumn<QString>("box");
        QTest::newRow("doctor") << "c_doctor";
        QTest::newRow("service") << "c_servic";
    }
    void codesRemovedMeanwhileAreRefusedAtTheirBox() {
        QFETCH(QString, box);
        base->exec("INSERT INTO doctors (code, name, active) VALUES (3, 'دكتر سوم', 1)");
        base->exec("INSERT INTO Services (code, name, Tcode, active) VALUES (11, 'كشيدن', 57, 1)");
        // The scope guard removes doctor 3 and service 11 even when a check above fails.
        const auto removed = qScopeGuard([this] {
            base->exec("DELETE FROM doctors WHERE code = 3");
            base->exec("DELETE FROM Services WHERE code = 11");
        });
        DialogRecorder dialogs;
        enter("4501", "3", "3", "2");
        f->c_servic->setText("11");
        QVERIFY(!f->n_doctor->text().isEmpty() && !f->n_servic->text().isEmpty());
        // Deleted after typing, so the name box still holds the name. Only a fresh lookup at save
        // time can notice the code is gone.
        base->exec(box == "c_doctor" ? "DELETE FROM doctors WHERE code = 3" : "DELETE FROM Services WHERE code = 11");
        auto *b = f->findChild<QLineEdit *>(box);
        focusOn(b);
        dialogs.clear();
        key(Qt::Key_F3);
        // Only the error box appears, with no "saved" notice after it.
        QCOMPARE(dialogs.names(), QStringList{"Terrore"});
        QCOMPARE(dialogs.last().text, QString("اين كد موجود نمي باشد."));
        QCOMPARE(QApplication::focusWidget(), b);
        QCOMPARE(f->Mode, QString("new"));
        QCOMPARE(count("SELECT COUNT(*) FROM d_nobat"), 0);
        key(Qt::Key_F5);
    }

    void aSlotWithoutDoctorIsErased() {
        key(Qt::Key_F2);
        f->c_doctor->clear();
        // With no doctor, the typed slot is erased along with its name, and time_start falls back
        // to the empty time mask.
        type(f->c_time, "1");
        QVERIFY(f->c_time->text().isEmpty() && f->n_time->text().isEmpty());
        QCOMPARE(f->time_start->text(), MaskEdit::emptyText(MaskEdit::Time));
        key(Qt::Key_F5);
    }

    void theDailyCapacityIsKept() {
        // The capacity is read when the form is shown, hence the hide and show that follow.
        base->exec("UPDATE d_tanzimat SET nobat = 1");
        f->hide();
        QVERIFY(showActive(f));
        QCOMPARE(f->Capacity, 1);
        const QString date = daysAhead(2);
        // Two main appointments stored: more than the capacity of 1.
        for (int i = 0; i < 2; ++i)
            db::exec(d(), "INSERT INTO d_nobat (rid, c_doc, d_nobat, num_nobat, kind_nobat) VALUES (12301, 1, :d, 1, 1)",
                     {{"d", date}});
        DialogRecorder dialogs;
        // Same doctor and date as the two stored main appointments, so the daily limit of 1 is
        // already passed.
        enter("4501", "1", "2", "1");
        key(Qt::Key_F3);
        QCOMPARE(dialogs.last().text, QString("نوبت براي پزشك و تاريخ مذكور تمام شد"));
        QCOMPARE(count("SELECT COUNT(*) FROM d_nobat"), 2);
        key(Qt::Key_F5);
    }

    void dayCountOutOfRangeIsRefused() {
        DialogRecorder dialogs;
        key(Qt::Key_F2);
        // 300 lies outside 0 to 255: the message is shown, the text is kept and focus stays in the
        // box.
        type(f->d_nobat, "300");
        pressKey(f->d_nobat, Qt::Key_Return);
        QCOMPARE(dialogs.last().text, QString("تعداد روز بايد عددي از 0 تا 255 باشد"));
        QCOMPARE(f->d_nobat->text(), QString("300"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->d_nobat));
        typeText(f->d_nobat, "x");  // letters never reach the box
        QCOMPARE(f->d_nobat->text(), QString("300"));
        key(Qt::Key_F5);
    }

    void aClosedDayIsSkippedAndEnterAfterADateKeepsIt() {
        // Today is marked closed, so a day count of 0 moves forward to tomorrow and DayCount
        // becomes 1.
        db::exec(d(), "INSERT INTO lab_tarikh (tarikh) VALUES (:d)", {{"d", daysAhead(0)}});
        key(Qt::Key_F2);
        type(f->d_nobat, "0");
        pressKey(f->d_nobat, Qt::Key_Return);
        QCOMPARE(f->d_nobat->text(), daysAhead(1));
        QCOMPARE(f->DayCount, 1);
        // Return on a box already holding a date keeps that date instead of reading it again as a
        // day count.
        focusOn(f->d_nobat);
        pressKey(f->d_nobat, Qt::Key_Return);
        QCOMPARE(f->d_nobat->text(), daysAhead(1));
        key(Qt::Key_F5);
    }

    void aSecondAppointmentOnTheDayIsRefusedAndTheListNarrowed() {
        // Visit 4501 already has an appointment on day 5 with doctor 2. Booking it on day 5 with
        // doctor 1 is still refused, so the doctor plays no part in the duplicate test. Day 6
        // holds only visit 12301.
        db::exec(d(), "INSERT INTO d_nobat (rid, c_doc, d_nobat, num_nobat, kind_nobat) VALUES (4501, 2, :d, 1, 1), "
                      "(12301, 2, :d, 2, 1), (12301, 2, :e, 2, 1)",
                 {{"d", daysAhead(5)}, {"e", daysAhead(6)}});
        f->hide();
        QVERIFY(showActive(f));
        QCOMPARE(listRows(), 3);
        DialogRecorder dialogs;
        enter("4501", "1", "5", "");
        QCOMPARE(dialogs.last().text, QString("اين بيمار قبلا نوبت دهي شده است"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->d_nobat));
        key(Qt::Key_F5);
        dialogs.clear();
        enter("4501", "1", "6", "");
        QVERIFY2(dialogs.count() == 0, qPrintable(dialogs.last().text));
        // An accepted date narrows the list to that day's single row; F5 brings back all three.
        QCOMPARE(listRows(), 1);  // narrowed to that day
        key(Qt::Key_F5);
        QCOMPARE(listRows(), 3);
    }

    void editAndDeleteFromTheList() {
        addAppointment();
        f->hide();
        QVERIFY(showActive(f));
        DialogRecorder dialogs;
        // F4 with no row picked gives a message and starts no edit.
        key(Qt::Key_F4);
        QCOMPARE(dialogs.last().text, QString("اطلاعاتي براي ويرايش وجود ندارد"));

        pickFirstRow();
        QCOMPARE(f->parvendeh->text(), QString("4501"));
        QCOMPARE(f->name->text(), QString("مريم كريمي"));
        QCOMPARE(f->d_nobat->text(), QString("03/09/01"));
        // The stored 08:00 to 08:30 appears end-first, as new bookings do.
        QCOMPARE(f->n_time->text(), QString("08:30-08:00"));
        key(Qt::Key_F4);
        QCOMPARE(f->Mode, QString("edit"));
        f->c_doctor->setText("1");
        f->c_time->setText("2");
        key(Qt::Key_F3);
        QCOMPARE(dialogs.last().text, QString("اطلاعات ويرايش گرديد"));
        QCOMPARE(count("SELECT COUNT(*) FROM d_nobat"), 1);
        // 12 is doctor 1 times 10 plus slot 2, so one query proves both fields changed on the same
        // single row.
        QCOMPARE(count("SELECT c_doc * 10 + num_nobat FROM d_nobat"), 12);

        // F8 deletes the current row, moved here to column 0 of row 0.
        f->DBGrid1->setCurrentIndex(f->DBGrid1->model()->index(0, 0));
        dialogs.script({DialogRecorder::click("But_no")});
        key(Qt::Key_F8);
        QCOMPARE(count("SELECT COUNT(*) FROM d_nobat"), 1);
        // But_no leaves the row in place. But_yes deletes it, and Return then dismisses the notice
        // that follows.
        dialogs.script({DialogRecorder::click("But_yes"), DialogRecorder::press(Qt::Key_Return)});
        key(Qt::Key_F8);
        QCOMPARE(dialogs.last().text, QString("اطلاعات حذف شد"));
        QCOMPARE(count("SELECT COUNT(*) FROM d_nobat"), 0);
        QCOMPARE(listRows(), 0);
    }

    // An appointment loaded from the list and edited (F4) with only its doctor changed:
    // the save is reported and stores the doctor, and keeps the service and the kind
    // the appointment had.
    void anEditKeepsWhatItDidNotChange_data() {
        QTest::addColumn<int>("service");
        QTest::addColumn<int>("kind");
        QTest::newRow("main with a service") << 10 << 1;
        QTest::newRow("reserve with a service") << 10 << 0;
        QTest::newRow("reserve without a service") << 0 << 0;
    }
    void anEditKeepsWhatItDidNotChange() {
        QFETCH(int, service);
        QFETCH(int, kind);
        db::exec(d(), "INSERT INTO d_nobat (rid, c_doc, d_nobat, num_nobat, kind_nobat, unit, c_service, time_start, time_end) "
                      "VALUES (4501, 2, '03/09/01', 1, :k, '1', :s, '08:00', '08:30')",
                 {{"k", kind}, {"s", service}});
        f->hide();
        QVERIFY(showActive(f));
        pickFirstRow();
        key(Qt::Key_F4);
        QCOMPARE(f->Mode, QString("edit"));
        f->c_doctor->setText("1");
        DialogRecorder dialogs;
        key(Qt::Key_F3);
        QStringList said;
        for (const ShownDialog &shown : dialogs.shown()) said << shown.text;
        QCOMPARE(said, QStringList{"اطلاعات ويرايش گرديد"});
        QSqlQuery q = db::exec(d(), "SELECT c_doc, c_service, kind_nobat, num_nobat, d_nobat FROM d_nobat");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        // The edit left the service and the kind as stored, including service 0 and reserve kind
        // 0.
        QCOMPARE(q.value(1).toInt(), service);
        QCOMPARE(q.value(2).toInt(), kind);
        QCOMPARE(q.value(3).toInt(), 1);
        QCOMPARE(q.value(4).toString(), QString("03/09/01"));
    }

    // Another workstation deletes the appointment being edited: the save says so, writes
    // nothing (no row appears in its place) and ends the edit.
    void anEditOfADeletedAppointmentIsNotSaved() {
        addAppointment();
        f->hide();
        QVERIFY(showActive(f));
        pickFirstRow();
        key(Qt::Key_F4);
        // The row is deleted after F4, behind the form's back.
        db::exec(d(), "DELETE FROM d_nobat");
        f->c_time->setText("2");
        DialogRecorder dialogs;
        key(Qt::Key_F3);
        QCOMPARE(dialogs.names(), QStringList{"ErrorBox"});
        // The form reports the missing row in an ErrorBox, writes no new row, clears Mode and
        // locks the panel.
        QCOMPARE(dialogs.last().text, db::kRowGoneText);
        QCOMPARE(count("SELECT COUNT(*) FROM d_nobat"), 0);
        QCOMPARE(f->Mode, QString());
        QVERIFY(!f->P_nobat->isEnabled());
    }

    // The slot code is read as typed, however long: one that names no slot (no slot's
    // code goes beyond an int) is refused at its box, a slot's code is saved; a date
    // box still holding a day count (typed without Enter) is refused as the date exit
    // refuses a bad date.
    void slotCodeAsTypedAndTheDateChecked() {
        DialogRecorder dialogs;
        enter("4501", "1", "3", "");
        // 5000000000 is beyond a 32-bit int. It is refused as an unknown code at the slot box
        // rather than saved.
        f->c_time->setText("5000000000");
        key(Qt::Key_F3);
        QCOMPARE(dialogs.names(), QStringList{"Terrore"});
        QCOMPARE(dialogs.last().text, references::kUnknownCodeText);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->c_time));
        QCOMPARE(count("SELECT COUNT(*) FROM d_nobat"), 0);
        f->c_time->setText("2");
        key(Qt::Key_F3);
        QCOMPARE(dialogs.last().text, QString("اطلاعات ثبت گرديد"));
        QCOMPARE(count("SELECT num_nobat FROM d_nobat"), 2);

        dialogs.clear();
        enter("12301", "1", "4", "");
        f->c_time->setText("99999999999999999999");  // beyond any number: cut to the column's width, no slot's
        key(Qt::Key_F3);
        QCOMPARE(dialogs.names(), QStringList{"Terrore"});
        QCOMPARE(dialogs.last().text, references::kUnknownCodeText);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->c_time));
        QCOMPARE(count("SELECT COUNT(*) FROM d_nobat"), 1);
        key(Qt::Key_F5);

        dialogs.clear();
        enter("12301", "1", "4", "1");
        // A bare day count left in the date box, without Enter, is refused as an invalid date.
        f->d_nobat->setText("5");
        key(Qt::Key_F3);
        QCOMPARE(dialogs.names(), QStringList{"Terrore"});
        QCOMPARE(dialogs.last().text, kMsgInvalidDate);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->d_nobat));
        QCOMPARE(count("SELECT COUNT(*) FROM d_nobat"), 1);
        key(Qt::Key_F5);
    }

    void filterAndEscape() {
        db::exec(d(), "INSERT INTO d_nobat (rid, c_doc, d_nobat, num_nobat, kind_nobat) VALUES "
                      "(4501, 2, '03/09/01', 1, 1), (12301, 1, '03/09/02', 2, 1), (12301, 1, '03/09/03', 3, 0)");
        f->hide();
        QVERIFY(showActive(f));
        key(Qt::Key_F9);
        // F9 opens the filter panel. Search is enabled and new and delete are disabled, with the
        // start date set to the server's date.
        QVERIFY(f->P_FILTER->isVisible());
        QVERIFY(enabled("But_search") && !enabled("but_new") && !enabled("But_del"));
        QCOMPARE(f->az_date->text(), ToShamsiDate8(mastdata().ServerDate()));
        type(f->sh_p_filter, "12301");
        QCOMPARE(f->n_filter->text(), QString("علي رضايي"));

        DialogRecorder dialogs;
        // Without an end date the range is refused with a message, but the patient filter still
        // narrows the list to visit 12301's two rows.
        f->az_date->setText("03/09/02");
        f->ta_date->clear();
        key(Qt::Key_F1);
        QCOMPARE(dialogs.last().text, QString("محدوده تاريخي ثبت ناقص مي باشد"));
        QCOMPARE(listRows(), 2);  // the patient still applies
        f->ta_date->setText("03/09/02");
        // Patient and one-day range together leave only the 03/09/02 row.
        key(Qt::Key_F1);
        QCOMPARE(listRows(), 1);
        QVERIFY(f->P_FILTER->isVisible());

        // The print shows the list as filtered, with the filter's dates.
        dialogs.script({DialogRecorder::reject()});
        key(Qt::Key_F7);
        const QString text = print::toText(f->lastPrint());
        QVERIFY2(text.contains("1 | 03/09/02 | 12301 | علي رضايي | دكتر احمدي"), qPrintable(text));
        QVERIFY(text.contains("از تاريخ : | 03/09/02 | تا تاريخ : | 03/09/02"));

        // Esc first closes only the filter panel and restores the full list; F10 then closes the
        // form.
        key(Qt::Key_Escape);
        QVERIFY(f->isVisible());
        QVERIFY(!f->P_FILTER->isVisible());
        QCOMPARE(listRows(), 3);
        QVERIFY(enabled("but_new") && !enabled("But_search"));
        key(Qt::Key_F10);
        QVERIFY(!f->isVisible());
    }

    // Esc during a new entry or an edit ends it as F5 does: the panel emptied and
    // closed, the list free, the toolbar browsing, and a save after it writes nothing.
    void escapeEndsAnEntry_data() {
        QTest::addColumn<int>("opener");
        QTest::newRow("F2") << int(Qt::Key_F2);
        QTest::newRow("F4") << int(Qt::Key_F4);
    }
    void escapeEndsAnEntry() {
        QFETCH(int, opener);
        addAppointment();
        f->hide();
        QVERIFY(showActive(f));
        pickFirstRow();
        key(opener);
        QVERIFY(f->P_nobat->isEnabled() && enabled("But_save"));
        // Slot 2 is typed so the later F3 would have something to save if the entry were still
        // open.
        f->c_time->setText("2");
        key(Qt::Key_Escape);
        QVERIFY(f->isVisible());
        QVERIFY(!f->P_nobat->isEnabled());
        QVERIFY(f->DBGrid1->isEnabled());
        QVERIFY(f->Mode.isEmpty());
        QVERIFY(f->parvendeh->text().isEmpty() && f->c_time->text().isEmpty());
        QVERIFY(enabled("but_new") && enabled("But_edit") && !enabled("But_save") && !enabled("but_enseraf"));
        DialogRecorder dialogs;
        key(Qt::Key_F3);
        // num_nobat is still 1, so the slot 2 typed before Esc was never written.
        QCOMPARE(count("SELECT num_nobat FROM d_nobat"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM d_nobat"), 1);
    }

    void receptionHandsItsVisitOver() {
        DialogRecorder dialogs;
        int curRid = 0;
        QString mode;
        // Mode and CurRid are captured while Tnobat is showing, as the reception opens it.
        dialogs.onShow = [&](QDialog &dialog) {
            if (dialog.objectName() == "Tnobat") {
                curRid = nobat().CurRid;
                mode = nobat().Mode;
            }
        };
        Tpaziresh &reception = paziresh();
        reception.CurRid2 = 4501;
        // The reception passes CurRid2 to the form as CurRid and opens it in "new" mode.
        reception.but_nobatClick();
        QCOMPARE(dialogs.names(), QStringList{"Tnobat"});
        QCOMPARE(curRid, 4501);
        QCOMPARE(mode, QString("new"));
    }
};

CLINIC_TEST_MAIN(TestNobat)
#include "tst_nobat.moc"

// The settings form's panels, the lookup-table editor and the support hub, driven
// through their keys and controls.
#include "core/admin/settings.h"
#include "core/claims/claimfile.h"
#include "core/database/dataset.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "forms/admin/TF_data_main.h"
#include "forms/admin/Tplace_bakhsh.h"
#include "forms/admin/Tsuport.h"
#include "forms/admin/Ttanzim.h"
#include "forms/admin/backupdialog.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/codepair.h"
#include "forms/shell/maskedit.h"
#include "formtest.h"
#include "testmain.h"
#include "workstations.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QFileDialog>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QStandardPaths>
#include <QTemporaryDir>

// Every case drives the single Ttanzim form through tanzim(), shown in init and closed by
// but_closeClick in cleanup. d is the test database and dialogs scripts and records each message
// box.
class TestTanzim : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> d;
    std::unique_ptr<DialogRecorder> dialogs;

    // Reads the stored row through admin::readSettings, not mastdata's in-memory copies. Its keys
    // are looked up in lowercase, as cash_previewfish and t_tarefeh below show.
    static QVariantMap settings() { return admin::readSettings(mastdata().Dent); }
    // Returned as qint64 to match the qint64 literals it is compared with.
    static qint64 count(const QString &sql) { return db::scalar(mastdata().Dent, sql).toLongLong(); }

private slots:
    void initTestCase() { d = std::make_unique<FormTestDatabase>(); }
    void cleanupTestCase() { d.reset(); }
    void init() {
        FormTest::init();
        // Each case starts from an empty settings row and empty tables.
        for (const char *sql : {"DELETE FROM d_tanzimat", "INSERT INTO d_tanzimat (nobat) VALUES (NULL)", "DELETE FROM d_time_nobat",
                                "DELETE FROM register", "DELETE FROM d_job", "DELETE FROM OrgGroup"})
            d->exec(QLatin1String(sql));
        dialogs = std::make_unique<DialogRecorder>();
        mastdata().LoadSettings();
        QVERIFY(showActive(&tanzim()));
    }
    void cleanup() {
        tanzim().but_closeClick();
        dialogs.reset();
    }

    void emptyAppointmentBoxesSaveDefaults() {
        Ttanzim &t = tanzim();
        // Twelve inactive slots.
        for (int i = 1; i <= 12; ++i)
            d->exec("INSERT INTO d_time_nobat (code, from_time, to_time, Active) VALUES (:c, '08:00', '08:20', 0)", {{"c", i}});
        // Ctrl+N opens the appointment panel, with the cash panel still hidden.
        pressKey(&t, Qt::Key_N, Qt::ControlModifier);
        QVERIFY(t.P_nobat->isVisible() && !t.P_cash->isVisible());
        t.rb_docN->click();
        // Cleared, so the save must fill in 10 appointments itself.
        t.N_TEDAD->clear();
        dialogs->script({DialogRecorder::accept()});
        // The defaults stored are nobat 10, unit 1 and doc 1. Ten of the twelve slots, one per
        // appointment, become active, and the panel closes.
        t.F3Click();
        QCOMPARE(dialogs->last().text, QString("اطلاعات شما ثبت گرديد"));
        QCOMPARE(settings().value("nobat").toInt(), 10);
        QCOMPARE(settings().value("unit").toInt(), 1);
        QCOMPARE(settings().value("doc").toInt(), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM d_time_nobat WHERE Active = 1"), qint64(10));
        QVERIFY(!t.P_nobat->isVisible());
    }

    // The doctor's caption stands only beside the doctor's box: with several
    // doctors the number box shows alone.
    void doctorCaptionGoesWithItsBox() {
        Ttanzim &t = tanzim();
        pressKey(&t, Qt::Key_N, Qt::ControlModifier);
        // labelForField finds the caption the form layout pairs with c_doctor.
        auto *rows = static_cast<QFormLayout *>(t.P_nobat->layout());
        QWidget *caption = rows->labelForField(t.c_doctor);
        QVERIFY(caption);
        // Both sides trimmed, so spacing around the caption text does not matter.
        QCOMPARE(qobject_cast<QLabel *>(caption)->text().trimmed(), QString("پزشك  :").trimmed());
        t.rb_docN->click();
        QVERIFY(t.n_DOC->isVisible());
        // With several doctors, n_DOC shows and c_doctor and its caption hide; one doctor reverses
        // this.
        QVERIFY(!t.c_doctor->isVisible());
        QVERIFY(!caption->isVisible());
        t.rb_doc1->click();
        QVERIFY(t.c_doctor->isVisible());
        QVERIFY(caption->isVisible());
    }

    void tooManyAppointmentsOpenTheSlotEditor() {
        Ttanzim &t = tanzim();
        t.but_nobatClick();
        // No slots exist, so 1 first exceeds the 0 slots: an error, then a warning offering the
        // slot editor, answered But_no. It then fails the lower limit, giving a second error, and
        // the panel is hidden.
        t.N_TEDAD->setText("1");  // more than the 0 slots, and below 2
        dialogs->script({DialogRecorder::accept(), DialogRecorder::click("But_no"), DialogRecorder::accept()});
        // Called directly, as leaving the box would.
        t.N_TEDADExit();
        QCOMPARE(dialogs->names(), (QStringList{"Terrore", "Twarning", "Terrore"}));
        QCOMPARE(dialogs->shown().at(0).text, QString("تعداد نويت بيش از حد مجاز است"));
        // The count typed, 1, is spliced into the warning's text.
        QCOMPARE(dialogs->shown().at(1).text, QString(" بايد در بانک زمان دهي به تعداد1اطلاعات وارد کنيد"));
        QCOMPARE(dialogs->last().text, QString("تعداد نوبت غير مجاز است"));
        QVERIFY(!t.P_nobat->isVisible());
        // "بله" opens the time-slot editor.
        dialogs->clear();
        t.but_nobatClick();
        t.N_TEDAD->setText("5");
        // With 5, But_yes opens TF_data_main, which the third answer rejects.
        dialogs->script({DialogRecorder::accept(), DialogRecorder::click("But_yes"), DialogRecorder::reject()});
        t.N_TEDADExit();
        QCOMPARE(dialogs->names(), (QStringList{"Terrore", "Twarning", "TF_data_main"}));
        // Left naming d_time_nobat, the table the editor was opened on.
        QCOMPARE(mastdata().LookupTable, QString("d_time_nobat"));
    }

    void optionsChangeCopiesAtOnce() {
        Ttanzim &t = tanzim();
        // Cancel on the language panel still changes mastdata().zaban for the run but stores
        // nothing.
        mastdata().zaban = 0;
        t.but_zabanClick();
        t.rb_english->click();
        t.P_zaban->findChild<QPushButton *>("P_zaban_cancel")->click();
        QCOMPARE(mastdata().zaban, 1);  // kept for the run
        QVERIFY(settings().value("zaban").isNull());  // not stored

        t.but_cashClick();
        t.rb_cash->click();
        t.rb_direct->click();
        // isHidden checks the group's own flag, whatever the panel's visibility. Direct payment
        // shows G_paz; indirect hides it.
        QVERIFY(!t.G_paz->isHidden());
        t.rb_paz_form->click();
        t.rb_indirect->click();
        QVERIFY(t.G_paz->isHidden());
        dialogs->script({DialogRecorder::accept()});
        // The confirm stores cash 1 with direct and paz 0 and updates mastdata().cash at once.
        t.cash_okClick();
        QCOMPARE(settings().value("cash").toInt(), 1);
        QCOMPARE(settings().value("cash_direct").toInt(), 0);
        QCOMPARE(settings().value("cash_paz").toInt(), 0);
        QCOMPARE(mastdata().cash, 1);
    }

    // Another workstation saves the settings after this one logged in: a panel opened
    // now shows the stored values, and its confirm saves what it shows (with the one
    // option clicked), never this workstation's older copies.
    void panelsSaveWhatTheyShow_data() {
        QTest::addColumn<QString>("before");   // the row when this workstation logged in
        QTest::addColumn<QString>("other");    // what the other workstation saved since
        QTest::addColumn<QString>("panel");    // the button that opens the panel
        QTest::addColumn<QString>("clicked");  // the one option clicked here; empty: none
        QTest::addColumn<QVariantMap>("stored");
        // Every cash column except cash_check is set to one value. chk_check, clicked here, turns
        // cash_check from 0 to 1 while the others keep the other workstation's values, e.g. cash 1
        // in the first row and 0 in the second.
        const QString cash = "UPDATE d_tanzimat SET cash = %1, cash_bon = %1, cash_check = 0, cash_direct = %1, cash_paz = %1, "
                             "cash_fish = %1, cash_PreviewFish = %1";
        QTest::newRow("cash desk turned on") << cash.arg(0) << cash.arg(1) << "but_cash" << "chk_check"
                                             << QVariantMap{{"cash", 1}, {"cash_bon", 1}, {"cash_check", 1}, {"cash_direct", 1},
                                                            {"cash_paz", 1}, {"cash_fish", 1}, {"cash_previewfish", 1}};
        QTest::newRow("cash desk turned off") << cash.arg(1) << cash.arg(0) << "but_cash" << "chk_check"
                                              << QVariantMap{{"cash", 0}, {"cash_bon", 0}, {"cash_check", 1}, {"cash_direct", 0},
                                                             {"cash_paz", 0}, {"cash_fish", 0}, {"cash_previewfish", 0}};
        QTest::newRow("language") << "UPDATE d_tanzimat SET zaban = 0" << "UPDATE d_tanzimat SET zaban = 1" << "but_zaban" << ""
                                  << QVariantMap{{"zaban", 1}};
        QTest::newRow("record print") << "UPDATE d_tanzimat SET T_tarefeh = 0" << "UPDATE d_tanzimat SET T_tarefeh = 1"
                                      << "but_print" << "" << QVariantMap{{"t_tarefeh", 1}};
        // nobat 2 comes from before, since the other workstation left it; doctor_statuse, c_doc 4
        // and doc 1 come from the other workstation.
        QTest::newRow("one doctor") << "UPDATE d_tanzimat SET nobat = 2, unit = 1, doctor_statuse = 0, c_doc = -1, doc = 2"
                                    << "UPDATE d_tanzimat SET doctor_statuse = 1, c_doc = 4, doc = 1" << "but_nobat" << ""
                                    << QVariantMap{{"doctor_statuse", 1}, {"c_doc", 4}, {"doc", 1}, {"nobat", 2}};
    }
    void panelsSaveWhatTheyShow() {
        QFETCH(QString, before);
        QFETCH(QString, other);
        QFETCH(QString, panel);
        QFETCH(QString, clicked);
        QFETCH(QVariantMap, stored);
        // Three slots, enough for the two appointments of the doctor row.
        for (int i = 1; i <= 3; ++i)
            d->exec("INSERT INTO d_time_nobat (code, from_time, to_time, Active) VALUES (:c, '08:00', '08:20', 0)", {{"c", i}});
        // Doctor 4 must exist so c_doc 4 can be shown. It is deleted first so the insert never
        // collides with an earlier row's.
        d->exec("DELETE FROM doctors WHERE code = 4");
        d->exec("INSERT INTO doctors (code, name, active) VALUES (4, 'پزشك معالج', 1)");
        d->exec(before);
        // LoadSettings takes the before row, as at login, and is not run again after the other
        // workstation's update, so mastdata keeps the older values.
        mastdata().LoadSettings();
        // The update runs on a separate workstation connection, standing for the other
        // workstation.
        QVERIFY(onWorkstations(d->database(), 1, [&](int, const QSqlDatabase &c) { db::exec(c, other); }));

        Ttanzim &t = tanzim();
        t.ActionList1->button(panel)->click();
        if (!clicked.isEmpty()) control<QAbstractButton>(&t, clicked)->click();
        dialogs->script({DialogRecorder::accept()});
        // The confirm's name comes from the opener: "but_cash".mid(4) gives "cash", so the button
        // is "P_cash_ok".
        control<QPushButton>(&t, "P_" + panel.mid(4) + "_ok")->click();
        QCOMPARE(dialogs->names(), QStringList{"Tok"});
        const QVariantMap s = settings();
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) QCOMPARE(s.value(it.key()).toInt(), it.value().toInt());
        // This workstation now works with what it saved.
        if (panel == "but_cash") {
            QCOMPARE(mastdata().cash, stored.value("cash").toInt());
            QCOMPARE(mastdata().cash_bon, stored.value("cash_bon").toInt());
            QCOMPARE(mastdata().cash_direct, stored.value("cash_direct").toInt());
        }
    }

    // A value its box refuses on leaving is refused by the panel's confirm pressed
    // while the focus is still in the box, F3 or the mouse on "تاييد F3": the box's
    // message, the focus kept there, and the settings row as it was.
    void confirmRefusesWhatTheBoxRefuses_data() {
        QTest::addColumn<QString>("panel");    // the button that opens the panel
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("mouse");       // the confirm button clicked, else F3
        QTest::addColumn<QStringList>("said");
        const QStringList fewSlots{"تعداد نوبت غير مجاز است"};
        QTest::newRow("one appointment, F3") << "but_nobat" << "N_TEDAD" << "1" << false << fewSlots;
        QTest::newRow("no appointment, mouse") << "but_nobat" << "N_TEDAD" << "0" << true << fewSlots;
        // 20 exceeds the 12 slots: the error, then the warning with 20 in its text.
        QTest::newRow("more than the slots, F3") << "but_nobat" << "N_TEDAD" << "20" << false
                                                 << QStringList{"تعداد نويت بيش از حد مجاز است", " بايد در بانک زمان دهي به تعداد20اطلاعات وارد کنيد"};
        QTest::newRow("month 13, F3") << "but_tanzim" << "date_nobat" << "03/13/01" << false << QStringList{kMsgInvalidDate};
        QTest::newRow("month 13, mouse") << "but_tanzim" << "date_search" << "03/13/01" << true << QStringList{kMsgInvalidDate};
    }
    void confirmRefusesWhatTheBoxRefuses() {
        QFETCH(QString, panel);
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(bool, mouse);
        QFETCH(QStringList, said);
        // Twelve inactive slots, and a settings row valid in every box, kept as stored.
        for (int i = 1; i <= 12; ++i)
            d->exec("INSERT INTO d_time_nobat (code, from_time, to_time, Active) VALUES (:c, '08:00', '08:20', 0)", {{"c", i}});
        d->exec("UPDATE d_tanzimat SET nobat = 10, unit = 1, doctor_statuse = 0, doc = 1, date_search = '03/01/01', "
                "date_nobat = '03/01/01', n_clinic = 'كلينيك', n_database = 'dent', c_moayeneh = 0");
        const QVariantMap stored = settings();
        Ttanzim &t = tanzim();
        t.ActionList1->button(panel)->click();
        // The bad value replaces the box's text while the box keeps focus, so only the confirm can
        // catch it.
        QLineEdit *edit = control<QLineEdit>(&t, box);
        focusOn(edit);
        edit->selectAll();
        typeText(edit, value);
        if (mouse)
            QTest::mouseClick(control<QPushButton>(&t, "P_" + panel.mid(4) + "_ok"), Qt::LeftButton);
        else
            pressKey(edit, Qt::Key_F3);
        QStringList texts;
        for (const ShownDialog &shown : dialogs->shown()) texts << shown.text;
        QCOMPARE(texts, said);
        // Focus stays in the box for every row except the too-many one, identified by its first
        // message.
        QCOMPARE(QApplication::focusWidget() == edit, !said.first().startsWith("تعداد نويت"));  // "خير" hid the panel
        // The whole settings map equals the one read before, and no slot was activated: nothing
        // was saved.
        QCOMPARE(settings(), stored);
        QCOMPARE(count("SELECT COUNT(*) FROM d_time_nobat WHERE Active = 1"), qint64(0));
    }

    void defaultsChecksInOrder_data() {
        QTest::addColumn<QString>("empty");  // the box left empty
        QTest::addColumn<QString>("message");
        QTest::newRow("search date") << "date_search" << "تاريخ را وارد کنيد";
        QTest::newRow("appointment date") << "date_nobat" << "تاريخ نوبت را وارد کنيد";
        QTest::newRow("clinic") << "n_his" << "نام را وارد کنيد";
        QTest::newRow("database") << "n_database" << "نام بانك اطلاعاتي را وارد کنيد";
        QTest::newRow("examination") << "c_ser" << "کد سرويس معاينه را وارد کنيد";
    }
    // All five boxes are given valid values and one is then cleared. Its own message shows which
    // check refused, and n_database still null shows nothing was stored.
    void defaultsChecksInOrder() {
        QFETCH(QString, empty);
        QFETCH(QString, message);
        Ttanzim &t = tanzim();
        t.but_tanzimClick();
        t.date_search->setText("03/01/01");
        t.date_nobat->setText("03/01/01");
        t.n_his->setText("كلينيك");
        t.n_database->setText("dent");
        // Set with signals blocked, so nothing the box's signals trigger runs for code 7, which no
        // Services row holds here.
        t.c_ser->blockSignals(true);
        t.c_ser->setText("7");
        t.c_ser->blockSignals(false);
        control<QLineEdit>(&t, empty)->clear();
        dialogs->script({DialogRecorder::accept()});
        t.tan_okClick();
        QCOMPARE(dialogs->last().text, message);
        QVERIFY(settings().value("n_database").isNull());
    }

    // After the save, mastdata holds the new values without a reload, and the clinic name is also
    // written to ts_s.
    void defaultsTakeEffectAtOnce() {
        Ttanzim &t = tanzim();
        t.but_tanzimClick();
        t.date_search->setText("03/01/01");
        t.date_nobat->setText("03/02/01");
        t.n_his->setText("كلينيك نمونه");
        t.n_database->setText("dent");
        t.c_ser->blockSignals(true);
        t.c_ser->setText("7");
        t.c_ser->blockSignals(false);
        t.chk_bimeh->setChecked(true);
        t.def_hesab->setText("1234-5");
        dialogs->script({DialogRecorder::accept()});
        t.tan_okClick();
        QCOMPARE(dialogs->last().text, QString("اطلاعات شما ثبت گرديد"));
        QCOMPARE(mastdata().c_moayeneh, 7);
        QCOMPARE(mastdata().n_clinic, QString("كلينيك نمونه"));
        QCOMPARE(mastdata().bimeh, 1);
        QCOMPARE(mastdata().def_hesab, QString("1234-5"));
        QCOMPARE(db::scalar(mastdata().Dent, "SELECT name FROM ts_s").toString(), QString("كلينيك نمونه"));
    }

    // A new clinic: the settings row holds no clinic name, and the box shows the
    // clinic row's. The user types the rest, leaves the name as shown and presses F3:
    // the name is stored in the settings row as shown, and the claim files written
    // then carry it in their header.
    void defaultsStoreTheClinicNameShown() {
        d->exec("UPDATE ts_s SET name = 'كلينيك دندانپزشكي'");
        d->exec("INSERT INTO Services (code, name, Tcode, active) VALUES (7, 'معاينه', 57, 1)");
        // The Services row for code 7 is removed by the guard even when a check fails.
        const auto dropService = qScopeGuard([this] { d->exec("DELETE FROM Services WHERE code = 7"); });
        QVERIFY(settings().value("n_clinic").isNull());
        Ttanzim &t = tanzim();
        t.ActionList1->button("but_tanzim")->click();
        QCOMPARE(t.n_his->text(), QString("كلينيك دندانپزشكي"));
        // Typed key by key, unlike setText, so each box's edit handling runs.
        for (const auto &[box, text] : {std::pair{"date_search", "03/01/01"}, std::pair{"date_nobat", "03/01/01"},
                                        std::pair{"n_database", "dent"}, std::pair{"c_ser", "7"}}) {
            QLineEdit *edit = control<QLineEdit>(&t, box);
            focusOn(edit);
            typeText(edit, QString::fromUtf8(text));
        }
        dialogs->script({DialogRecorder::accept()});
        // F3 is pressed in c_ser, which still has focus.
        pressKey(control<QLineEdit>(&t, "c_ser"), Qt::Key_F3);
        QCOMPARE(dialogs->last().text, QString("اطلاعات شما ثبت گرديد"));
        QCOMPARE(settings().value("n_clinic").toString(), QString("كلينيك دندانپزشكي"));
        QCOMPARE(settings().value("n_database").toString(), QString("dent"));

        // A claim file for insurer "0" over one month is written and read back. Its text is split
        // on CRLF, and the fourth line (index 3) must carry the clinic name.
        QTemporaryDir dir(QDir::tempPath() + "/claimXXXXXX");
        claims::Selection s;
        s.insurers = {"0"};
        s.fromDate = "03/01/01";
        s.toDate = "03/01/31";
        const QString path = dir.filePath("claim.txt");
        claims::writeClaimFile(mastdata().Dent, s, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = claims::decode1256(file.readAll()).split("\r\n");
        QVERIFY(lines.size() > 4);
        QCOMPARE(lines[3], QString("<DN>كلينيك دندانپزشكي</DN>"));
    }

    // The defaults panel opened with the internal-number counter at 500; another
    // workstation then gives five internal numbers (505) and changes the clinic's
    // name; this one confirms: only what was changed here is written, so the counter
    // and the name given meanwhile stand unless this panel changed them.
    void defaultsWriteOnlyWhatWasChanged_data() {
        QTest::addColumn<QString>("box");    // the box changed here; empty: none
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("counter");
        QTest::addColumn<QString>("clinic");
        QTest::addColumn<QString>("database");
        QTest::newRow("nothing changed") << "" << "" << qint64(505) << "كلينيك ب" << "dent";
        QTest::newRow("database name changed") << "n_database" << "dent2" << qint64(505) << "كلينيك ب" << "dent2";
        QTest::newRow("counter changed") << "rid_temp" << "600" << qint64(600) << "كلينيك ب" << "dent";
        QTest::newRow("clinic changed") << "n_his" << "كلينيك ج" << qint64(505) << "كلينيك ج" << "dent";
    }
    // Worked example: the panel opens showing 500, and the other workstation sets 505 and name ب.
    // With nothing changed, 505 and ب stand; typing 600 in rid_temp writes 600; typing ج in n_his
    // writes ج. c_moayeneh 7 stays in every row.
    void defaultsWriteOnlyWhatWasChanged() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(qint64, counter);
        QFETCH(QString, clinic);
        QFETCH(QString, database);
        d->exec("UPDATE d_tanzimat SET date_search = '03/01/01', date_nobat = '03/01/01', n_clinic = 'كلينيك', "
                "n_database = 'dent', c_moayeneh = 7, rid_temp = 1");
        d->exec("UPDATE ts_s SET name = 'كلينيك', Tserial_temp = 500");
        Ttanzim &t = tanzim();
        t.ActionList1->button("but_tanzim")->click();
        // rid_temp shows ts_s's counter, 500, not the settings row's rid_temp of 1.
        QCOMPARE(t.rid_temp->text(), QString("500"));
        QVERIFY(onWorkstations(d->database(), 1, [](int, const QSqlDatabase &c) {
            db::exec(c, "UPDATE ts_s SET Tserial_temp = 505, name = 'كلينيك ب'");
        }));
        if (!box.isEmpty()) {
            QLineEdit *edit = control<QLineEdit>(&t, box);
            focusOn(edit);
            edit->selectAll();
            typeText(edit, typed);
        }
        dialogs->script({DialogRecorder::accept()});
        // Confirmed by the mouse, after the typed box lost no focus of its own.
        QTest::mouseClick(control<QPushButton>(&t, "P_tanzim_ok"), Qt::LeftButton);
        QCOMPARE(dialogs->last().text, QString("اطلاعات شما ثبت گرديد"));
        QCOMPARE(db::scalar(mastdata().Dent, "SELECT Tserial_temp FROM ts_s").toLongLong(), counter);
        QCOMPARE(db::scalar(mastdata().Dent, "SELECT name FROM ts_s").toString(), clinic);
        QCOMPARE(settings().value("n_database").toString(), database);
        QCOMPARE(settings().value("c_moayeneh").toInt(), 7);
    }

    // A from date alone is refused with the date-range message. With both dates, the one register
    // row dated within the range gets TARKHIS 1.
    void endTreatmentAsksForBothDates() {
        Ttanzim &t = tanzim();
        t.ToolButton1Click();
        t.az_date->setText("03/01/01");
        dialogs->script({DialogRecorder::accept()});
        t.edar_okClick();
        QCOMPARE(dialogs->last().text, QString("محدوده تاريخي درست وارد نشده است"));
        d->exec("INSERT INTO register (RID, PID, FROM_DATE, TARKHIS) VALUES (1, 1, '03/01/31', 0)");
        t.ta_date->setText("03/01/31");
        dialogs->script({DialogRecorder::accept()});
        t.edar_okClick();
        QCOMPARE(dialogs->last().text, QString("دوره درمان بيماران مورد نظر اتمام يافت"));
        QCOMPARE(count("SELECT TARKHIS FROM register"), qint64(1));
    }

    void lookupEditorNewEditDelete() {
        TF_data_main &e = F_data_main();
        // The hub's lookup_d_job button opens TF_data_main modally, so the steps run in the
        // callback. The remaining answers go, in order, to the empty-name error, the saved notice
        // and the delete warning, which gets But_no.
        dialogs->script({DialogRecorder::then(
            [&e](QDialog &) {
                QCOMPARE(e.P_title->text(), QString("محل كار بيمار"));
                e.newClick();
                e.SAVEClick();  // empty name: refused
                e.name->setText("كارمند");
                e.SAVEClick();
                e.ADOTableE->first();
                e.delClick();  // answered "خير"
            },
            DialogRecorder::reject()),
                         DialogRecorder::accept(), DialogRecorder::accept(), DialogRecorder::click("But_no")});
        suport().button("lookup_d_job")->click();
        QCOMPARE(dialogs->names(), (QStringList{"TF_data_main", "Terrore", "Tok", "Twarning"}));
        QCOMPARE(dialogs->shown().at(1).text, QString("جهت ثبت نام را وارد كنيد"));
        // The first row saved into the emptied d_job gets code 1.
        QCOMPARE(db::scalar(mastdata().Dent, "SELECT name FROM d_job WHERE code = 1").toString(), QString("كارمند"));
        // Once the editor closes, delete, save and the entry group are disabled again.
        QVERIFY(!e.ActionList1->button("del")->isEnabled());
        QVERIFY(!e.ActionList1->button("SAVE")->isEnabled());
        QVERIFY(!e.GroupBox1->isEnabled());
    }

    // The edit is written into the row that was opened, wherever the grid's cursor
    // went while the panel was open.
    void lookupEditorEditsTheRowOpened() {
        d->exec("INSERT INTO d_job (code, name, Active) VALUES (1, 'اول', 1), (2, 'دوم', 1)");
        TF_data_main &e = F_data_main();
        dialogs->script({DialogRecorder::visible(DialogRecorder::then(
                             [&e](QDialog &) {
                                 // Row 0 is code 1. The double-click loads it into the panel, and
                                 // then the cursor moves to the second row, as recNo 1 confirms,
                                 // before SAVE.
                                 e.DBGrid1->setCurrentIndex(e.ADOTableE->index(0, 1));
                                 e.DBGrid1DblClick();
                                 QCOMPARE(e.code->text(), QString("1"));
                                 e.name->setText("نو");
                                 e.DBGrid1->setCurrentIndex(e.ADOTableE->index(1, 1));
                                 QCOMPARE(e.ADOTableE->recNo(), 1);
                                 e.SAVEClick();
                             },
                             DialogRecorder::reject())),
                         DialogRecorder::accept()});
        suport().button("lookup_d_job")->click();
        QCOMPARE(dialogs->names(), (QStringList{"TF_data_main", "Tok"}));
        QCOMPARE(dialogs->last().text, QString("اطلاعات شما ويرايش گرديد"));
        QCOMPARE(db::scalar(mastdata().Dent, "SELECT name FROM d_job WHERE code = 1").toString(), QString("نو"));
        QCOMPARE(db::scalar(mastdata().Dent, "SELECT name FROM d_job WHERE code = 2").toString(), QString("دوم"));
    }

    // Letters pasted into the appointment boxes are refused like letters typed.
    void appointmentBoxesRefusePastedLetters_data() {
        QTest::addColumn<QString>("box");
        QTest::newRow("appointments") << "N_TEDAD";
        QTest::newRow("units") << "N_unit";
        QTest::newRow("doctors") << "n_DOC";
    }
    void appointmentBoxesRefusePastedLetters() {
        QFETCH(QString, box);
        Ttanzim &t = tanzim();
        // Twelve active slots.
        for (int i = 1; i <= 12; ++i)
            d->exec("INSERT INTO d_time_nobat (code, from_time, to_time, Active) VALUES (:c, '08:00', '08:20', 1)", {{"c", i}});
        t.but_nobatClick();
        t.rb_docN->click();
        t.N_TEDAD->setText("10");
        t.N_unit->setText("2");
        t.n_DOC->setText("3");
        QLineEdit *edit = control<QLineEdit>(&t, box);
        const QString before = edit->text();
        // Pasting "ab" over the selected text leaves each box unchanged.
        QGuiApplication::clipboard()->setText("ab");
        edit->selectAll();
        edit->paste();
        QCOMPARE(edit->text(), before);
        dialogs->script({DialogRecorder::accept()});
        // The unchanged 10, 2 and 3 are stored, and only 10 of the twelve active slots stay
        // active.
        t.F3Click();
        QCOMPARE(settings().value("nobat").toInt(), 10);
        QCOMPARE(settings().value("unit").toInt(), 2);
        QCOMPARE(settings().value("doc").toInt(), 3);
        QCOMPARE(count("SELECT COUNT(*) FROM d_time_nobat WHERE Active = 1"), qint64(10));
    }

    // The examination service may be any service: the name is found and the list
    // offers it, whatever the service's group.
    void examinationServiceAmongAllServices() {
        // 903 hangs under service group 57, 907 under group 60, and 908 has no Tcode.
        d->exec("INSERT INTO Tservices (code, name, Tgroup_S, active) VALUES (905, 'ترميمي', 57, 1), (909, 'ويزيت', 60, 1)");
        d->exec("INSERT INTO Services (code, name, Tcode, active) VALUES (903, 'ترميم', 905, 1), (907, 'معاينه', 909, 1), "
                "(908, 'مشاوره', NULL, 1)");
        Ttanzim &t = tanzim();
        t.but_tanzimClick();
        // Each code typed shows its service's name in n_ser, whatever its group or lack of one.
        t.c_ser->setText("907");
        QCOMPARE(t.n_ser->text(), QString("معاينه"));
        t.c_ser->setText("908");
        QCOMPARE(t.n_ser->text(), QString("مشاوره"));
        t.c_ser->setText("903");
        QCOMPARE(t.n_ser->text(), QString("ترميم"));
        QStringList offered;
        // The lookup must offer all three codes. Picking 907 fills c_ser.
        dialogs->script({DialogRecorder::pickCode(907, &offered)});
        QVERIFY(t.serPair->openLookup());
        for (const char *code : {"903", "907", "908"}) QVERIFY2(offered.contains(code), code);
        QCOMPARE(t.c_ser->text(), QString("907"));
        d->exec("DELETE FROM Services WHERE code > 900");
        d->exec("DELETE FROM Tservices WHERE code > 900");
    }

    // d_opr is refused with an ErrorBox, and LookupTable is not set to it.
    void lookupEditorRefusesOtherTables() {
        dialogs->script({DialogRecorder::accept()});
        F_data_main().OpenTable("d_opr");
        QCOMPARE(dialogs->names(), QStringList{"ErrorBox"});
        QVERIFY(mastdata().LookupTable != "d_opr");
    }

    void twoColumnEditorKeepsNamesUnique() {
        Tplace_bakhsh &p = place_bakhsh();
        // Code 4 already holds the name.
        d->exec("INSERT INTO OrgGroup (code, name) VALUES (4, 'گروه الف')");
        dialogs->script({DialogRecorder::then(
            [&p](QDialog &) {
                QVERIFY(!p.ActionList1->trigger("k_saveClick"));  // F4 while browsing does nothing
                p.k_newClick();
                // The same name padded with spaces is refused as a duplicate and the panel stays
                // open. A new name is saved as code 5, one past 4, and the panel hides.
                p.Edit1->setText(" گروه الف ");
                p.k_saveClick();
                QVERIFY(!p.Panel1->isHidden());
                p.Edit1->setText("گروه ب");
                p.k_saveClick();
                QVERIFY(p.Panel1->isHidden());
            },
            DialogRecorder::reject()),
                         DialogRecorder::accept()});
        suport().button("but_orggroup")->click();
        QCOMPARE(dialogs->names(), (QStringList{"Tplace_bakhsh", "Terrore"}));
        QCOMPARE(dialogs->last().text, QString("اطلاعات تكراري است"));
        QCOMPARE(db::scalar(mastdata().Dent, "SELECT name FROM OrgGroup WHERE code = 5").toString(), QString("گروه ب"));
        // Closing the editor leaves LookupTable empty.
        QCOMPARE(mastdata().LookupTable, QString());
    }

    void hubBackupUsesSettingsDatabase() {
        login::Rights r;
        // Right M[12] shows the hub's backup button. The file dialog is given the path, and the
        // notice must follow with the file written.
        r.M[12] = true;
        MAINFORM().ApplyRights(r);
        QVERIFY(!suport().but_backup->isHidden());
        // The settings name the database to back up ("dent" when empty, the embedded
        // file's name); on a server it is the test's own database.
        if (d->postgres()) d->exec("UPDATE d_tanzimat SET n_database = :n", {{"n", d->database().params().database}});
        QTemporaryDir dir;
        const QString path = dir.filePath("copy.bak");
        dialogs->script({DialogRecorder::then([&](QDialog &dlg) {
                             static_cast<QFileDialog &>(dlg).selectFile(path);
                         },
                                              DialogRecorder::accept()),
                         DialogRecorder::accept()});
        suport().BackupClick();
        QCOMPARE(dialogs->names(), (QStringList{"SaveDialog1", "Tok"}));
        QCOMPARE(dialogs->last().text, QString("از اطلاعات فايل پشتيبان تهيه گرديد"));
        QVERIFY(QFile::exists(path));
        // With every right cleared, the button hides and BackupClick shows no dialog at all.
        MAINFORM().ApplyRights({});
        QVERIFY(suport().but_backup->isHidden());
        dialogs->clear();
        suport().BackupClick();  // without the right nothing happens
        QCOMPARE(dialogs->count(), 0);
    }
    // A backup that fails says why, by the hub's button and by the main menu alike:
    // below the message of the program, the words of the database or of pg_dump.
    void failedBackupSaysWhy_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("failure");
        // Each failure is tried by both the hub button and the main menu entry.
        for (const char *route : {"hub", "menu"}) {
            QTest::newRow(qPrintable(QString(route) + ": a folder that does not exist")) << route << "folder";
            QTest::newRow(qPrintable(QString(route) + ": a database that does not exist")) << route << "database";
        }
    }
    void failedBackupSaysWhy() {
        QFETCH(QString, route);
        QFETCH(QString, failure);
        // The database failure runs only on Postgres; on Postgres every case needs pg_dump.
        if (failure == "database" && !d->postgres()) QSKIP("the embedded database copies its own file");
        if (d->postgres() && QStandardPaths::findExecutable("pg_dump").isEmpty()) QSKIP("pg_dump is not installed");
        login::Rights r;
        r.M[12] = true;
        MAINFORM().ApplyRights(r);
        // no_such_clinic names a database absent from the server; otherwise the test's own
        // database is used.
        const QString database = failure == "database" ? QString("no_such_clinic") : d->database().params().database;
        const QString savedName = mastdata().DbName;
        if (d->postgres()) {
            d->exec("UPDATE d_tanzimat SET n_database = :n", {{"n", database}});
            mastdata().DbName = database;
        }
        QTemporaryDir dir;
        // The folder failure names a file inside a subfolder that is never created.
        const QString path = failure == "folder" ? dir.filePath("no-such-folder/copy.bak") : dir.filePath("copy.bak");
        QString chosen;  // as the dialog gives it back
        dialogs->script({DialogRecorder::then(
            [&](QDialog &dlg) {
                auto &files = static_cast<QFileDialog &>(dlg);
                files.selectFile(path);
                // Read back from the dialog, since the message quotes the path as the dialog
                // returns it.
                chosen = files.selectedFiles().value(0);
            },
            DialogRecorder::accept())});
        if (route == "hub") {
            suport().BackupClick();
        } else {
            // Registered so openEntry finds N_backup on the main form.
            registerAdminActions();
            QVERIFY(MAINFORM().openEntry("N_backup"));
        }
        // Restored right after the backup, before any check can stop the case.
        mastdata().DbName = savedName;
        QCOMPARE(dialogs->names(), (QStringList{"SaveDialog1", "ErrorBox"}));
        QVERIFY(chosen.endsWith("/copy.bak"));
        // The path sits between U+2066 and U+2069, the left-to-right isolate and its closing mark.
        // The program's line must end in a newline followed by the database's or pg_dump's own
        // words.
        const QString ours = QString("از اطلاعات فايل پشتيبان %1 تهيه نگرديد").arg(QChar(0x2066) + chosen + QChar(0x2069));
        const QString text = dialogs->last().text;
        QCOMPARE(text.left(ours.size() + 1), ours + "\n");
        QVERIFY2(!text.mid(ours.size()).trimmed().isEmpty(), qPrintable(text));
        if (failure == "database") QVERIFY2(text.contains("no_such_clinic"), qPrintable(text));
        // A failed backup leaves no file at the chosen path.
        QVERIFY(!QFile::exists(chosen));
        MAINFORM().ApplyRights({});
    }
};

CLINIC_TEST_MAIN(TestTanzim)
#include "tst_tanzim.moc"

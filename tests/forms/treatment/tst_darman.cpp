// The treatment record driven as a user drives it: loading a visit, entering and
// saving events priced by insurer, the save's checks, delete, end of treatment,
// the filter and the printout of the visit's services.

#include "core/database/columnwidth.h"
#include "core/database/db.h"
#include "core/database/dataset.h"
#include "core/print/document.h"
#include "core/shell/dates.h"
#include "core/shell/mastdata.h"
#include "closeroads.h"
#include "dialogs.h"
#include "formtest.h"
#include "toolbarcheck.h"
#include "gridcheck.h"
#include "forms/appointments/Tnobat.h"
#include "forms/cashier/Tpar_kol.h"
#include "forms/reception/Tpaziresh.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/screenfit.h"
#include "forms/treatment/Tdarman.h"
#include "forms/treatment/Tfilter_darman.h"
#include "testmain.h"

#include <QApplication>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLayout>
#include <QListWidget>
#include <QToolButton>
#include <functional>

class TestDarman : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;
    Tdarman *f = nullptr;

    static QVariant scalar(const QString &sql, const QVariantMap &p = {}) { return db::scalar(mastdata().Dent, sql, p); }
    // Columns of the visit's only event, joined by "/".
    static QString stored(const QString &columns) {
        QSqlQuery q = db::exec(mastdata().Dent, "SELECT " + columns + " FROM d_Events");
        QStringList values;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i) values << QString::number(q.value(i).toDouble());
        if (q.next()) return "more than one event";
        return values.join('/');
    }
    // A box typed over as the user does (all of it selected first) and left.
    void retype(QLineEdit *box, const QString &text) {
        focusOn(box);
        box->selectAll();
        typeText(box, text);
        leave(box);
    }
    void cashDirect(int cash) {
        base->exec("UPDATE d_tanzimat SET cash_direct = 1, cash = :c, cash_fish = 0", {{"c", cash}});
        mastdata().LoadSettings();
    }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget *target = QApplication::focusWidget() && QApplication::focusWidget()->window() == f
                              ? QApplication::focusWidget()
                              : static_cast<QWidget *>(f);
        pressKey(target, k, m);
    }
    void type(QWidget *box, const QString &text) {
        focusOn(box);
        typeText(box, text);
    }
    void load(qint64 rid2) {
        f->sh_p->clear();
        type(f->sh_p, QString::number(rid2));
        leave(f->sh_p);
    }
    // F2 and the event typed: service, page, doctor.
    void enter(const QString &service, const QString &page, const QString &doctor = "7") {
        key(Qt::Key_F2);
        QVERIFY(f->entryOpen());
        type(f->c_servic, service);
        f->PageNo->setText(page);
        f->c_doctor->setText(doctor);
    }

    // The money columns of the visit's only event: Sahmins/Sahmp/dar_bimar/Shift/Tarefeh/Mazad.
    static QString money() { return stored("Sahmins, Sahmp, dar_bimar, Shift, Tarefeh, Mazad"); }
    // F4 on the only event, then what the road does, then F3.
    void editAndSave(const std::function<void()> &road) {
        DialogRecorder dialogs;
        key(Qt::Key_F4);
        QVERIFY(f->entryOpen());
        QCOMPARE(f->EntryMode, QString("edit"));
        road();
        dialogs.script({DialogRecorder::accept()});
        key(Qt::Key_F3);
        QCOMPARE(dialogs.last().text, QString("اطلاعات ثبت گرديد"));
        QVERIFY(!f->entryOpen());
    }

private slots:
    void initTestCase() {
        base = std::make_unique<FormTestDatabase>();
        base->exec("INSERT INTO organs_m (CODE, NAME, ACTIVE) VALUES (7, 'ايران', 1)");
        base->exec("INSERT INTO organs_s (Code, From_d, To_d, Deduct) VALUES (7, '00/01/01', '49/01/01', 70)");
        base->exec("INSERT INTO Services (code, name, l_name, tarefeh, mazad, Tcode, tfix, active) VALUES "
                   "(101, 'ترميم', 'Filling', 150, 10, 57, 1, 1), (102, 'جرمگيري', NULL, 400, 0, 57, 1, 1), "
                   "(115, 'عصب كشي', NULL, 150, 0, 57, 0, 1), (116, 'بليچينگ', NULL, 300, 0, 57, 1, 0)");
        base->exec("INSERT INTO raftar (BIMEHCODE, SERCODE, SAZMAN) VALUES (7, 102, 90)");
        base->exec("INSERT INTO Services (code, name, l_name, tarefeh, mazad, Tcode, tfix, active) VALUES "
                   "(701, 'روكش', NULL, 150, 10, 57, 1, 1)");
        // An insurer whose period is open-ended, as clinics keep it "until changed".
        base->exec("INSERT INTO organs_m (CODE, NAME, ACTIVE) VALUES (8, 'دانا', 1)");
        base->exec("INSERT INTO organs_s (Code, From_d, To_d, Deduct) VALUES (8, '03/06/15', '99/12/30', 70)");
        base->exec("INSERT INTO doctors (code, name, darsad, madrak, active) VALUES (7, 'دكتر احمدي', 30, 5, 1)");
        // 720 and 703: tariffs that are typed (200 and none of its own); 730: a fixed
        // 1000 of which insurer 7's exception row pays 90 %.
        base->exec("INSERT INTO Services (code, name, tarefeh, mazad, Tcode, tfix, active) VALUES "
                   "(720, 'پروتز', 200, 0, 57, 0, 1), (703, 'ارتودنسي', 0, 0, 57, 0, 1), (730, 'ايمپلنت', 1000, 0, 57, 1, 1)");
        base->exec("INSERT INTO raftar (BIMEHCODE, SERCODE, darsad) VALUES (7, 730, 90)");
        mastdata().OprCode = 1;
        mastdata().OprName = "زهرا";
    }
    void init() {
        FormTest::init();
        base->exec("UPDATE d_tanzimat SET bimeh = 1");
        mastdata().LoadSettings();
        f = &darman();
        for (const char *t : {"bimar", "register", "d_register", "d_Events", "d_tozih_event", "d_pardakht", "cash_fish_par"}) base->exec(QString("DELETE FROM ") + t);
        base->exec("UPDATE d_tanzimat SET radif_bimeh = NULL");
        base->exec("INSERT INTO bimar (pid_s, name, family, Father) VALUES (5, 'علي', 'رضايي', 'حسن')");
        base->exec("INSERT INTO register (RID, PID, L_DATE, FROM_DATE, INS_CODE, InsNoTamin, bimar_kind, TARKHIS) "
                   "VALUES (5, 5, '03/02/10', '03/02/10', 7, '12345', 1, 0)");
        base->exec("INSERT INTO d_register (RID, RID2, PID, L_date) VALUES (5, 501, 5, '03/02/10')");
        if (f->entryOpen()) f->but_enserafClick();  // a failed test does not leave its entry to the next
        f->hide();
        QVERIFY(showActive(f));
    }

    // A new entry whose validity date another workstation changed on the admission after
    // F2 read it: the save is refused with nothing stored, the box shows the date as
    // stored now; the user types the date again and the save stores it with the event.
    // A date left as read is not written: the other workstation's stands.
    void aNewEntryRefusedForItsValidityDateIsTypedAgain_data() {
        QTest::addColumn<bool>("typed");
        QTest::newRow("typed") << true;
        QTest::newRow("left as read") << false;
    }
    void aNewEntryRefusedForItsValidityDateIsTypedAgain() {
        QFETCH(bool, typed);
        base->exec("UPDATE register SET etebar_date = '1403/06/01'");
        load(501);
        enter("101", "05");
        QCOMPARE(f->etebar_date->text(), QString("1403/06/01"));
        if (typed) f->etebar_date->setText("1403/12/29");
        {
            const OtherWorkstation other(base->database(), "validity");
            db::exec(other, "UPDATE register SET etebar_date = '1403/09/09'");
        }
        DialogRecorder dialogs;
        dialogs.script({DialogRecorder::accept()});
        key(Qt::Key_F3);
        if (!typed) {
            QCOMPARE(scalar("SELECT COUNT(*) FROM d_Events").toInt(), 1);
            QCOMPARE(scalar("SELECT etebar_date FROM register").toString(), QString("1403/09/09"));
            return;
        }
        QCOMPARE(dialogs.last().text, db::kRowChangedText);
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_Events").toInt(), 0);
        QVERIFY(f->entryOpen());
        QCOMPARE(f->etebar_date->text(), QString("1403/09/09"));
        f->etebar_date->setText("1403/12/29");
        dialogs.script({DialogRecorder::accept()});
        key(Qt::Key_F3);
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_Events").toInt(), 1);
        QCOMPARE(scalar("SELECT etebar_date FROM register").toString(), QString("1403/12/29"));
    }

    void loadingAVisitFillsTheHeader() {
        load(501);
        QCOMPARE(f->name->text(), QString("علي رضايي"));
        QCOMPARE(f->n_father->text(), QString("حسن"));
        QCOMPARE(f->InsurerCode, QString("7"));
        QCOMPARE(f->n_bimeh11->text(), QString("ايران"));
        QCOMPARE(f->sh_bimeh->text(), QString("12345"));
        QCOMPARE(f->L_STATUSE->text(), QString("*تحت درمان*"));
        QCOMPARE(f->FileNo, 5);
        QVERIFY(f->ActionList1->button("but_new")->isEnabled());
    }

    void unknownVisitIsRefused() {
        DialogRecorder dialogs;
        dialogs.script({DialogRecorder::accept()});
        load(777);
        QCOMPARE(dialogs.last().text, QString("براي اين بيمار اطلاعاتي ثبت نشده است"));
        QVERIFY(f->name->text().isEmpty());
        QVERIFY(!f->ActionList1->button("but_new")->isEnabled());
    }


    // After an unknown number the writing keys load the number typed next, as they do
    // otherwise: the first press shows its visit, the next one acts on it.
    void writingKeysLoadANumberTypedAfterAnUnknownOne() {
        load(501);
        DialogRecorder dialogs;
        f->sh_p->clear();
        type(f->sh_p, "999");
        key(Qt::Key_F2);
        QCOMPARE(dialogs.last().text, QString("براي اين بيمار اطلاعاتي ثبت نشده است"));
        QVERIFY(f->name->text().isEmpty());
        f->sh_p->clear();
        type(f->sh_p, "501");
        dialogs.clear();
        key(Qt::Key_F2);
        QCOMPARE(f->name->text(), QString("علي رضايي"));
        QVERIFY(!f->entryOpen());  // shown first: nothing opened on the press that loads
        QCOMPARE(dialogs.count(), 0);
        key(Qt::Key_F2);
        QVERIFY(f->entryOpen());
    }

    // An entry (F2 or F4) left by closing the window is cancelled: shown again, the
    // record browses with its grid and visit box free, and nothing was written.
    void closedMidEntryShowsAgainBrowsing_data() {
        QTest::addColumn<int>("open");
        QTest::addColumn<int>("road");
        for (int open : {int(Qt::Key_F2), int(Qt::Key_F4)})
            for (CloseRoad road : {CloseRoad::CloseBox, CloseRoad::AltF4, CloseRoad::F10})
                QTest::addRow("%s, %s", open == Qt::Key_F2 ? "F2" : "F4", closeRoadName(road)) << open << int(road);
    }
    void closedMidEntryShowsAgainBrowsing() {
        QFETCH(int, open);
        QFETCH(int, road);
        base->exec("INSERT INTO d_Events (Rid, PID, Service, date_moalejeh, PageNo, Tarefeh, snum) VALUES (501, 5, 102, '03/02/10', '01', 400, 1)");
        DialogRecorder dialogs;
        load(501);
        QCOMPARE(f->Events->recordCount(), 1);
        key(open);
        QVERIFY(f->entryOpen());
        QVERIFY(!f->DBGrid1->isEnabled());
        type(f->c_servic, "101");
        closeBy(f, CloseRoad(road));
        QVERIFY(!f->isVisible());
        QVERIFY(showActive(f));
        QVERIFY(!f->entryOpen());
        QVERIFY(f->EntryMode.isEmpty());
        QVERIFY(f->DBGrid1->isEnabled());
        QVERIFY(!f->sh_p->isReadOnly());
        QVERIFY(!f->ActionList1->button("but_save")->isEnabled());
        QVERIFY(!f->ActionList1->button("but_enseraf")->isEnabled());
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_Events").toInt(), 1);
        QCOMPARE(scalar("SELECT Service FROM d_Events").toInt(), 102);
        load(501);  // the visit box takes a number again, and F2 opens a new entry
        QCOMPARE(f->name->text(), QString("علي رضايي"));
        key(Qt::Key_F2);
        QVERIFY(f->entryOpen());
    }

    void savesPricedEventsWithPrescriptionNumbers() {
        load(501);
        DialogRecorder dialogs;
        enter("101", "5");
        QCOMPARE(f->tarefeh->text(), QString("150"));
        QCOMPARE(f->InsurerShare, 105);
        QCOMPARE(f->PatientShare, 55);  // tariff − insurer's share + surplus
        QCOMPARE(f->dar_bimar->text(), QString("65"));  // the patient's share and the surplus box
        dialogs.script({DialogRecorder::accept()});
        key(Qt::Key_F3);
        QCOMPARE(dialogs.last().name, QString("Tok"));
        QCOMPARE(dialogs.last().text, QString("اين سرويس با شماره نسخه0ثبت شد"));
        QVERIFY(!f->entryOpen());
        QCOMPARE(f->Events->recordCount(), 1);
        QCOMPARE(scalar("SELECT PageNo FROM d_Events").toString(), QString("05"));
        QCOMPARE(scalar("SELECT Sahmins FROM d_Events").toDouble(), 105.0);
        QCOMPARE(scalar("SELECT Doctormablagh FROM d_Events").toDouble(), 48.0);

        // The same page and date: the same prescription number, the plain message.
        enter("102", "05");
        QCOMPARE(f->InsurerShare, 90);  // the exception row's fixed amount
        dialogs.script({DialogRecorder::accept()});
        key(Qt::Key_F3);
        QCOMPARE(dialogs.last().text, QString("اطلاعات ثبت گرديد"));
        QCOMPARE(scalar("SELECT COUNT(DISTINCT radif) FROM d_Events").toInt(), 1);
        QCOMPARE(f->Events->recordCount(), 2);
    }

    // With the setting for direct payment, a new event's received amount is paid
    // through the case bill without showing it.
    void directPaymentAtSave() {
        base->exec("UPDATE d_tanzimat SET cash_direct = 1, cash = 0, cash_fish = 0");
        mastdata().LoadSettings();
        load(501);
        DialogRecorder dialogs;
        enter("101", "5");
        QCOMPARE(f->dar_bimar->text(), QString("65"));
        dialogs.script({DialogRecorder::accept(), DialogRecorder::accept()});
        key(Qt::Key_F3);
        base->exec("UPDATE d_tanzimat SET cash_direct = 0");
        mastdata().LoadSettings();
        for (const ShownDialog &d : dialogs.shown()) QVERIFY2(d.name != "Tpar_kol", "the case bill was shown");
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_pardakht WHERE rid = 501").toInt(), 1);
        QCOMPARE(scalar("SELECT par_shodeh FROM d_pardakht WHERE rid = 501").toLongLong(), 65LL);
        QCOMPARE(scalar("SELECT c_kind FROM d_pardakht WHERE rid = 501").toInt(), 1);
        QCOMPARE(scalar("SELECT dar_bimar FROM d_Events").toLongLong(), 65LL);
        QVERIFY(!f->DirectPaymentActive);
        QVERIFY(!par_kol().DirectPayment.active);
    }

    // A clinic's open-ended coverage period (03/06/15 to 99/12/30) covers today: the
    // insurer pays its share, and with it a count above 3 is refused.
    void openEndedPeriodCoversToday() {
        base->exec("UPDATE register SET INS_CODE = 8");
        load(501);
        DialogRecorder dialogs;
        enter("101", "1");
        QCOMPARE(f->InsurerShare, 105);
        QCOMPARE(f->dar_bimar->text(), QString("65"));
        retype(f->tedad, "4");
        QCOMPARE(dialogs.last().text, QString("تعداد بيش از حد مجاز است"));
        dialogs.script({DialogRecorder::accept()});
        key(Qt::Key_F3);
        QCOMPARE(dialogs.last().text, QString("تعداد بيش از حد مجاز است"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_Events").toInt(), 0);
        retype(f->tedad, "3");
        dialogs.script({DialogRecorder::accept()});
        key(Qt::Key_F3);
        QCOMPARE(dialogs.last().name, QString("Tok"));
        QCOMPARE(stored("Sahmins, list_ins, Sahmp, dar_bimar, Shift"), QString("315/1/165/175/165"));
    }

    // An edit stores what a new entry of the same values stores. Service 701 (150 and a
    // surplus of 10, the insurer 70 %) is entered with count 2 and edited: the count
    // passed through unchanged, changed to 3, or the surplus changed to 20. The new
    // entry of the final values is typed too, and both rows are compared.
    void editStoresWhatANewEntryStores_data() {
        QTest::addColumn<QString>("count");    // empty: the box is passed through unchanged
        QTest::addColumn<QString>("surplus");  // empty: left as it is
        QTest::addColumn<QString>("expected"); // Sahmins/Sahmp/dar_bimar/Shift/Snum/Mazad
        QTest::newRow("count passed through") << "" << "" << "210/110/120/110/2/10";
        QTest::newRow("count 2 to 3") << "3" << "" << "315/165/175/165/3/10";
        QTest::newRow("surplus 10 to 20") << "" << "20" << "210/110/130/110/2/20";
    }
    void editStoresWhatANewEntryStores() {
        QFETCH(QString, count);
        QFETCH(QString, surplus);
        QFETCH(QString, expected);
        const QString columns = "Sahmins, Sahmp, dar_bimar, Shift, Snum, Mazad";
        load(501);
        DialogRecorder dialogs;
        auto entry = [&](const QString &units, const QString &extra) {
            enter("701", "1");
            retype(f->tedad, units);
            if (!extra.isEmpty()) retype(f->mazad, extra);
            dialogs.script({DialogRecorder::accept()});
            key(Qt::Key_F3);
            QCOMPARE(dialogs.last().name, QString("Tok"));
        };
        entry(count.isEmpty() ? "2" : count, surplus);
        const QString typedNew = stored(columns);
        QCOMPARE(typedNew, expected);
        base->exec("DELETE FROM d_Events");

        entry("2", "");
        QCOMPARE(stored(columns), QString("210/110/120/110/2/10"));
        key(Qt::Key_F4);
        QVERIFY(f->entryOpen());
        if (count.isEmpty()) {
            focusOn(f->tedad);
            leave(f->tedad);
        } else {
            retype(f->tedad, count);
        }
        if (!surplus.isEmpty()) retype(f->mazad, surplus);
        dialogs.script({DialogRecorder::accept()});
        key(Qt::Key_F3);
        QCOMPARE(dialogs.last().text, QString("اطلاعات ثبت گرديد"));
        QCOMPARE(stored(columns), typedNew);
    }

    // A tariff typed over stands through every edit. Service 720 (200, not fixed) at
    // 250 for two units, the insurer at 70 %: the insurer keeps its share of the
    // service's tariff, 2 × 140, the patient pays 2 × 250. An edit with nothing
    // changed, or with the count passed through, keeps every amount; a surplus typed
    // at the edit is received on top.
    void typedTariffStandsThroughEdits_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing changed") << "" << "280/500/500/500/250/0";
        QTest::newRow("count passed through") << "count" << "280/500/500/500/250/0";
        QTest::newRow("surplus typed") << "surplus" << "280/500/520/500/250/20";
    }
    void typedTariffStandsThroughEdits() {
        QFETCH(QString, edit);
        QFETCH(QString, expected);
        load(501);
        DialogRecorder dialogs;
        enter("720", "1");
        retype(f->tarefeh, "250");
        retype(f->tedad, "2");
        dialogs.script({DialogRecorder::accept()});
        key(Qt::Key_F3);
        QCOMPARE(dialogs.last().name, QString("Tok"));
        const QString entered = money();
        editAndSave([&] {
            if (edit == "count") {
                focusOn(f->tedad);
                pressKey(f->tedad, Qt::Key_Tab);
            } else if (edit == "surplus") {
                retype(f->mazad, "20");
            }
        });
        if (edit != "surplus") QCOMPARE(money(), entered);  // the edit keeps what the entry stored
        QCOMPARE(entered, QString("280/500/500/500/250/0"));
        QCOMPARE(money(), expected);
    }

    // A tariff typed into its box and saved there charges it, by F3 or by the save
    // button: a visit without an insurer, service 703 (not fixed) at 500.
    void tariffSavedInItsBoxCharges_data() {
        QTest::addColumn<bool>("button");
        QTest::newRow("F3") << false;
        QTest::newRow("save button") << true;
    }
    void tariffSavedInItsBoxCharges() {
        QFETCH(bool, button);
        base->exec("UPDATE register SET INS_CODE = 0");
        load(501);
        DialogRecorder dialogs;
        enter("703", "1");
        focusOn(f->tarefeh);
        f->tarefeh->selectAll();
        typeText(f->tarefeh, "500");
        QCOMPARE(QApplication::focusWidget(), f->tarefeh);
        dialogs.script({DialogRecorder::accept()});
        if (button) f->ActionList1->button("but_save")->click();
        else key(Qt::Key_F3);
        QCOMPARE(dialogs.last().name, QString("Tok"));
        QCOMPARE(stored("NTarefeh, Tarefeh, Sahmins, Sahmp, dar_bimar, Shift"), QString("500/500/0/500/500/500"));
    }

    // The amounts the save derives from the tariff and the count are stored exactly or
    // the save is refused at the count with nothing stored: a visit without an insurer,
    // service 703 (not fixed) with its tariff typed, the count box at its largest.
    void derivedAmountsBeyondTheLimitAreRefused_data() {
        QTest::addColumn<QString>("tariff");
        QTest::addColumn<QString>("count");
        QTest::addColumn<qint64>("stored");  // the patient's share and the received amount; -1: refused
        QTest::newRow("at the limit") << "33333333333" << "3" << qint64(99999999999);
        QTest::newRow("one past") << "50000000000" << "2" << qint64(-1);
        QTest::newRow("beyond 2^53") << "99999999999" << "99999" << qint64(-1);
    }
    void derivedAmountsBeyondTheLimitAreRefused() {
        QFETCH(QString, tariff);
        QFETCH(QString, count);
        QFETCH(qint64, stored);
        base->exec("UPDATE register SET INS_CODE = 0");
        load(501);
        DialogRecorder dialogs;
        enter("703", "1");
        retype(f->tarefeh, tariff);
        retype(f->tedad, count);
        QCOMPARE(f->tedad->text(), count);
        dialogs.script({DialogRecorder::accept()});
        key(Qt::Key_F3);
        if (stored < 0) {
            QCOMPARE(dialogs.last().name, QString("Terrore"));
            QCOMPARE(dialogs.last().text, QString("مبلغ محاسبه شده بيش از حد مجاز است"));
            QCOMPARE(QApplication::focusWidget(), f->tedad);
            QVERIFY(f->entryOpen());
            QCOMPARE(scalar("SELECT COUNT(*) FROM d_Events").toInt(), 0);
            QVERIFY(scalar("SELECT radif_bimeh FROM d_tanzimat").isNull());
            key(Qt::Key_F5);
            return;
        }
        QCOMPARE(dialogs.last().name, QString("Tok"));
        for (const char *column : {"Sahmp", "dar_bimar"})
            QCOMPARE(qint64(scalar(QString("SELECT %1 FROM d_Events").arg(column)).toDouble()), stored);
    }

    // An edit that changes nothing writes nothing: service 730 (1000, the insurer's
    // exception at 90 %) with 40 typed as received keeps its received amount and the
    // part of it without the surplus.
    void unchangedEditKeepsTheReceivedAmount() {
        load(501);
        DialogRecorder dialogs;
        enter("730", "1");
        focusOn(f->dar_bimar);
        f->dar_bimar->selectAll();
        typeText(f->dar_bimar, "40");
        dialogs.script({DialogRecorder::accept()});
        key(Qt::Key_F3);
        QCOMPARE(dialogs.last().name, QString("Tok"));
        const QString entered = money();
        editAndSave([] {});
        QCOMPARE(money(), entered);
        QCOMPARE(entered, QString("900/100/40/40/1000/0"));
    }

    // A payment made at the case bill while an edit is open stands when the edit is
    // saved, and is not offered again. Service 730 × 3 (the patient's share 300) with
    // 40 received; F4, then F12: the event is picked (260 offered) and paid.
    void paymentDuringAnEditStands() {
        load(501);
        DialogRecorder dialogs;
        enter("730", "1");
        retype(f->tedad, "3");
        focusOn(f->dar_bimar);
        f->dar_bimar->selectAll();
        typeText(f->dar_bimar, "40");
        dialogs.script({DialogRecorder::accept()});
        key(Qt::Key_F3);
        const QString entered = money();
        QString offered;
        key(Qt::Key_F4);
        QVERIFY(f->entryOpen());
        dialogs.clear();
        dialogs.script({DialogRecorder::visible(DialogRecorder::then(
                            [&](QDialog &d) {
                                auto &bill = static_cast<Tpar_kol &>(d);
                                focusOn(bill.Sh_row);
                                pressKey(bill.Sh_row, Qt::Key_PageDown);
                                offered = bill.mab_naghd->text();
                                pressKey(bill.mab_naghd, Qt::Key_F2);
                                pressKey(bill.mab_naghd, Qt::Key_F10);
                            },
                            DialogRecorder::reject())),
                        DialogRecorder::press(Qt::Key_Return), DialogRecorder::click("But_yes")});
        key(Qt::Key_F12);
        QCOMPARE(dialogs.names().value(0), QString("Tpar_kol"));
        QVERIFY(f->entryOpen());
        dialogs.script({DialogRecorder::accept()});
        key(Qt::Key_F3);
        QCOMPARE(dialogs.last().text, QString("اطلاعات ثبت گرديد"));
        QCOMPARE(offered, QString("260"));
        QCOMPARE(scalar("SELECT SUM(par_shodeh) FROM d_pardakht").toLongLong(), 260LL);
        QCOMPARE(scalar("SELECT dar_bimar FROM d_Events").toLongLong(), 300LL);
        // Nothing of the event is offered again, and the rest of it is as entered.
        QCOMPARE(scalar("SELECT COUNT(*) FROM dent_event_v WHERE Rid = 501 AND bedehi <> 0").toInt(), 0);
        QCOMPARE(money(), QString(entered).replace("/40/40/", "/300/40/"));
        QCOMPARE(entered, QString("2700/300/40/40/1000/0"));
    }

    // With direct payment a new event and its chair payment land together or not at
    // all. The payment row is refused (a trigger), or the connection is lost while it
    // is written: nothing is stored, the entry stays for a repeat, no flag of the
    // hand-over is left up, so a payment at another patient's case bill is that
    // patient's own (asked for, against no event); the repeat stores one event paid once.
    void failedChairPaymentStoresNothing_data() {
        QTest::addColumn<int>("cash");
        QTest::addColumn<bool>("lost");
        QTest::newRow("direct mode, refused") << 0 << false;
        QTest::newRow("cash desk, refused") << 1 << false;
        QTest::newRow("direct mode, connection lost") << 0 << true;
        QTest::newRow("cash desk, connection lost") << 1 << true;
    }
    void failedChairPaymentStoresNothing() {
        QFETCH(int, cash);
        QFETCH(bool, lost);
        const bool pg = base->postgres();
        if (lost && !pg) QSKIP("an embedded database has no connection to lose");
        cashDirect(cash);
        base->exec("INSERT INTO bimar (pid_s, name, family, Father) VALUES (6, 'مريم', 'كريمي', 'رضا')");
        base->exec("INSERT INTO register (RID, PID, L_DATE, FROM_DATE, INS_CODE, bimar_kind, TARKHIS) "
                   "VALUES (6, 6, '03/02/10', '03/02/10', 0, 1, 0)");
        base->exec("INSERT INTO d_register (RID, RID2, PID, L_date) VALUES (6, 601, 6, '03/02/10')");
        if (pg) {
            base->exec(QString("CREATE FUNCTION pay_fault() RETURNS trigger AS $$ BEGIN %1; END $$ LANGUAGE plpgsql")
                           .arg(lost ? "PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW"
                                     : "RAISE EXCEPTION 'payment refused'"));
            base->exec("CREATE TRIGGER pay_fault BEFORE INSERT ON d_pardakht FOR EACH ROW EXECUTE FUNCTION pay_fault()");
        } else {
            base->exec("CREATE TRIGGER pay_fault BEFORE INSERT ON d_pardakht BEGIN SELECT RAISE(ABORT, 'payment refused'); END");
        }
        bool faulty = true;
        const auto dropFault = [&] {
            if (!faulty) return;
            faulty = false;
            base->exec(pg ? "DROP TRIGGER pay_fault ON d_pardakht" : "DROP TRIGGER pay_fault");
            if (pg) base->exec("DROP FUNCTION pay_fault()");
        };
        const auto dropAtTheEnd = qScopeGuard(dropFault);
        load(501);
        DialogRecorder dialogs;
        enter("101", "5");
        dialogs.script({DialogRecorder::accept()});
        key(Qt::Key_F3);
        // The database's own words, not a typing error of the user's; after a refusal
        // the chair's word that the treatment was not saved (a lost connection is
        // reported as everywhere else, by the one message that ends the work).
        if (lost) {
            QCOMPARE(dialogs.last().text, db::kConnectionLostText);
        } else {
            QVERIFY2(dialogs.count() >= 2, qPrintable(dialogs.names().join(',')));
            const QString refusal = dialogs.shown().at(dialogs.count() - 2).text;
            QVERIFY2(refusal.contains("payment refused"), qPrintable(refusal));
            QCOMPARE(dialogs.last().name, QString("Terrore"));
            QVERIFY2(dialogs.last().text.contains("ثبت نشد"), qPrintable(dialogs.last().text));
        }
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_Events").toInt(), 0);
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_pardakht").toInt(), 0);
        QCOMPARE(scalar("SELECT COUNT(*) FROM cash_fish_par").toInt(), 0);
        QVERIFY(f->entryOpen());
        QCOMPARE(f->EntryMode, QString("new"));
        QVERIFY(!f->DirectPaymentActive);
        QVERIFY(!par_kol().DirectPayment.active);
        dropFault();
        key(Qt::Key_F5);

        // A payment of 5 at another patient's case bill.
        Tpar_kol &bill = par_kol();
        bill.sh_p->setText("601");
        QVERIFY(showActive(&bill));
        bill.FormShow();
        bill.mab_naghd->setText("5");
        dialogs.clear();
        if (!cash) dialogs.script({DialogRecorder::click("But_yes")});
        cash ? bill.but_cashClick() : bill.but_parClick();
        QCOMPARE(dialogs.count("Twarning"), cash ? 0 : 1);
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_pardakht").toInt(), 1);
        QCOMPARE(scalar("SELECT rid FROM d_pardakht").toLongLong(), 601LL);
        QCOMPARE(scalar("SELECT row_event FROM d_pardakht").toLongLong(), 0LL);
        QCOMPARE(scalar("SELECT code_service FROM d_pardakht").toLongLong(), 2897LL);
        bill.But_closeClick();
        bill.hide();
        QVERIFY(showActive(f));

        // The repeat stores the event once, paid once.
        load(501);
        enter("101", "5");
        dialogs.script({DialogRecorder::accept()});
        key(Qt::Key_F3);
        QCOMPARE(dialogs.last().name, QString("Tok"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_Events").toInt(), 1);
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_pardakht WHERE rid = 501").toInt(), 1);
        QCOMPARE(scalar("SELECT row_event FROM d_pardakht WHERE rid = 501").toLongLong(),
                 scalar("SELECT row FROM d_Events").toLongLong());
        QCOMPARE(scalar("SELECT par_shodeh FROM d_pardakht WHERE rid = 501").toLongLong(), 65LL);
        QVERIFY(!f->DirectPaymentActive);
        QVERIFY(!par_kol().DirectPayment.active);
    }

    // Each chair payment of a visit stores the debt the visit has just before it. Two
    // events, each charging 55 and the surplus of 10, 65 paid at each save: the first
    // payment finds 65 owed, the second 130 − 65 = 65.
    void everyChairPaymentStoresItsDebtBefore() {
        cashDirect(0);
        load(501);
        DialogRecorder dialogs;
        for (int i = 0; i < 2; ++i) {
            enter("101", "5");
            dialogs.script({DialogRecorder::accept()});
            key(Qt::Key_F3);
        }
        QSqlQuery q = db::exec(mastdata().Dent, "SELECT bedehi, par_shodeh FROM d_pardakht ORDER BY row");
        QStringList got;
        while (q.next()) got << q.value(0).toString() + "/" + q.value(1).toString();
        QCOMPARE(got, (QStringList{"65/65", "65/65"}));
    }

    // F12 and F9 hand the visit to the case bill and the appointment book.
    void handsTheVisitOn() {
        load(501);
        DialogRecorder dialogs;
        enter("101", "5");
        dialogs.script({DialogRecorder::accept()});
        key(Qt::Key_F3);
        dialogs.script({DialogRecorder::accept()});
        key(Qt::Key_F12);
        QCOMPARE(dialogs.last().name, QString("Tpar_kol"));
        QCOMPARE(par_kol().sh_p->text(), QString("501"));
        dialogs.script({DialogRecorder::accept()});
        key(Qt::Key_F9);
        QCOMPARE(dialogs.last().name, QString("Tnobat"));
        QCOMPARE(nobat().CurRid, 501);
        QCOMPARE(nobat().Mode, QString("new"));
    }

    // F10 with reception open under the record (it opened the record): reception
    // forgets its file and closes too, then the record closes.
    void closeClosesReceptionToo() {
        Tpaziresh &reception = paziresh();
        QVERIFY(showActive(&reception));
        QVERIFY(showActive(f));
        load(501);
        reception.sh_parvendeh->setText(QStringLiteral("000005-01"));
        reception.CurPid = 5;
        reception.CurRid2 = 501;
        key(Qt::Key_F10);
        QVERIFY(!f->isVisible());
        QVERIFY(!reception.isVisible());
        QCOMPARE(reception.sh_parvendeh->text(), QString());
        QCOMPARE(reception.CurPid, 0);
        QCOMPARE(reception.CurRid2, 0);
        QCOMPARE(f->sh_p->text(), QString());
    }

    // The events grid shows its columns in the screen's order, whatever order the
    // view reads them in.
    void gridColumnsInTheScreensOrder() {
        load(501);
        QCOMPARE(shownTitles(f->DBGrid1),
                 (QStringList{"رديف ", "تاريخ نسخه", "دندان بالا", "دندان پايين", "سرويس", "تعداد", "تعرفه", "مازاد",
                              "سهم بيمار", "مبلغ دريافتي", "بيمه", "پزشك", "سهم دكتر", "اپراتور", "توضيح", "رديف سرويس"}));
    }

    // The form takes the area of 1031 x 765 with its window frame (a title bar of
    // 30 px): the frame fits a 1366 x 768 screen. Every toolbar button is in view.
    void everyToolbarButtonInView() {
        QCOMPARE(f->size(), QSize(1031, 765 - screenfit::kTitleBar));
        QVERIFY(toolbarFits(f, f->ActionList1->toolbar()));
    }

    // A visit whose referrer and medical warning are long: the header draws them within
    // the form, whole in their tooltips, and the form keeps its size; a visit with short
    // texts after it leaves the form as it was.
    void longHeaderTextsKeepTheFormsSize_data() {
        QTest::addColumn<int>("length");
        QTest::newRow("40 characters") << 40;
        QTest::newRow("60 characters") << 60;
        QTest::newRow("as long as the columns") << 100;
    }
    void longHeaderTextsKeepTheFormsSize() {
        QFETCH(int, length);
        const QSize size = f->size();
        const QString referrer = QString("دكتر محمدرضا عبدالحسيني ").repeated(5).left(length);
        const QString warning = QString("حساسيت به پني سيلين و ").repeated(5).left(length);
        base->exec("DELETE FROM d_ekhtar");
        base->exec("INSERT INTO d_ekhtar (code, name, active) VALUES (3, :n, 1)", {{"n", warning}});
        base->exec("UPDATE d_register SET moaref = :m, ekhtar = 3", {{"m", referrer}});
        base->exec("INSERT INTO d_register (RID, RID2, PID, L_date, moaref) VALUES (5, 502, 5, '03/02/10', 'رضا')");
        const auto laidOut = [this] {
            QCoreApplication::processEvents();
            f->layout()->activate();
            QCoreApplication::processEvents();
            return f->size();
        };
        const auto withinForm = [this](QWidget *w) { return f->rect().contains(QRect(w->mapTo(f, QPoint()), w->size())); };

        load(501);
        QCOMPARE(laidOut(), size);
        QVERIFY(f->width() <= screenfit::kScreen.width());
        QCOMPARE(f->moaref->toolTip(), referrer);
        QCOMPARE(f->n_ekhtar->toolTip(), warning);
        QCOMPARE(f->moaref->text(), referrer);  // what the form reads back is the whole text
        for (StoredTextLabel *l : {f->moaref, f->n_ekhtar})
            QVERIFY2(l->fontMetrics().horizontalAdvance(l->shownText()) <= l->contentsRect().width(), qPrintable(l->shownText()));
        if (length == 100) QVERIFY(f->n_ekhtar->shownText().endsWith(QChar(0x2026)));
        for (QWidget *w : {static_cast<QWidget *>(f->moaref), static_cast<QWidget *>(f->n_ekhtar),
                           static_cast<QWidget *>(f->sh_p), static_cast<QWidget *>(f->n_bimari)})
            QVERIFY2(withinForm(w), qPrintable(w->objectName()));

        load(502);
        QCOMPARE(laidOut(), size);
        QCOMPARE(f->moaref->toolTip(), QString("رضا"));
        QCOMPARE(f->n_ekhtar->toolTip(), QString());
    }

    void checksBeforeSave_data() {
        QTest::addColumn<QString>("doctor");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("doctor") << "" << "" << "9" << "نام پزشک  را وارد کنيد " << "c_doctor";
        QTest::newRow("page") << "7" << "" << "9" << "شماره صفحه  را وارد کنيد " << "PageNo";
        QTest::newRow("count above 3 insured") << "7" << "1" << "4" << "تعداد بيش از حد مجاز است" << "tedad";
        QTest::newRow("negative count") << "7" << "1" << "-2" << "مقدار وارد شده صحيح نيست" << "tedad";
        QTest::newRow("count not a number") << "7" << "1" << "2x" << "مقدار وارد شده صحيح نيست" << "tedad";
    }
    void checksBeforeSave() {
        QFETCH(QString, doctor);
        QFETCH(QString, page);
        QFETCH(QString, count);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        load(501);
        DialogRecorder dialogs;
        enter("101", page, doctor);
        f->tedad->setText(count);
        dialogs.script({DialogRecorder::accept()});
        key(Qt::Key_F3);
        QCOMPARE(dialogs.last().name, QString("Terrore"));
        QCOMPARE(dialogs.last().text, message);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QVERIFY(f->entryOpen());
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_Events").toInt(), 0);
        key(Qt::Key_F5);
    }

    // An emptied count box is one unit before anything is priced or stored.
    void emptyCountIsOne() {
        load(501);
        DialogRecorder dialogs;
        enter("101", "1");
        f->tedad->clear();
        dialogs.script({DialogRecorder::accept()});
        key(Qt::Key_F3);
        QCOMPARE(dialogs.last().name, QString("Tok"));
        QCOMPARE(scalar("SELECT Snum FROM d_Events").toLongLong(), 1LL);
        QCOMPARE(scalar("SELECT Sahmins FROM d_Events").toDouble(), 105.0);
        QCOMPARE(scalar("SELECT Sahmp FROM d_Events").toDouble(), 55.0);
        QCOMPARE(scalar("SELECT Doctormablagh FROM d_Events").toDouble(), 48.0);  // 30% of 150 × 1 + 10
    }

    // A code that names no active dentistry service is refused at the save as on
    // leaving the box: the message, the box emptied and focused, nothing written.
    void saveRefusesAnUnknownService_data() {
        QTest::addColumn<QString>("code");
        QTest::newRow("no such service") << "999";
        QTest::newRow("inactive service") << "116";
    }
    void saveRefusesAnUnknownService() {
        QFETCH(QString, code);
        load(501);
        DialogRecorder dialogs;
        enter(code, "1");
        QCOMPARE(QApplication::focusWidget(), f->c_servic);
        dialogs.script({DialogRecorder::accept()});
        key(Qt::Key_F3);
        QCOMPARE(dialogs.names(), QStringList{"Terrore"});
        QCOMPARE(dialogs.last().text, QString("اين كد موجود نمي باشد."));
        QCOMPARE(QApplication::focusWidget(), f->c_servic);
        QVERIFY(f->c_servic->text().isEmpty());
        QVERIFY(f->entryOpen());
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_Events").toInt(), 0);
        key(Qt::Key_F5);
    }

    // A service or doctor removed by another workstation after it was typed (its name
    // still on screen): F3 in its box is refused at that box with the box's message,
    // nothing written and no "saved" notice.
    void codesRemovedMeanwhileAreRefusedAtTheirBox_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("removal");
        QTest::newRow("service") << "c_servic" << "DELETE FROM Services WHERE code = 140";
        QTest::newRow("doctor") << "c_doctor" << "DELETE FROM doctors WHERE code = 8";
        QTest::newRow("prescribing doctor") << "c_doc_n" << "DELETE FROM doctors WHERE code = 8";
    }
    void codesRemovedMeanwhileAreRefusedAtTheirBox() {
        QFETCH(QString, box);
        QFETCH(QString, removal);
        base->exec("INSERT INTO Services (code, name, tarefeh, mazad, Tcode, tfix, active) VALUES (140, 'كشيدن', 100, 0, 57, 1, 1)");
        base->exec("INSERT INTO doctors (code, name, darsad, madrak, active) VALUES (8, 'دكتر هشتم', 30, 5, 1)");
        const auto removed = qScopeGuard([this] {
            base->exec("DELETE FROM Services WHERE code = 140");
            base->exec("DELETE FROM doctors WHERE code = 8");
        });
        load(501);
        enter(box == "c_servic" ? "140" : "101", "1", box == "c_doctor" ? "8" : "7");
        f->c_doc_n->setText(box == "c_doc_n" ? "8" : "7");
        auto *b = f->findChild<QLineEdit *>(box);
        QVERIFY(!f->findChild<QLineEdit *>(box == "c_servic" ? "n_servic" : box == "c_doctor" ? "n_doctor" : "n_doc_n")
                     ->text()
                     .isEmpty());
        base->exec(removal);
        DialogRecorder dialogs;
        dialogs.script({DialogRecorder::accept()});
        focusOn(b);
        key(Qt::Key_F3);
        QCOMPARE(dialogs.names(), QStringList{"Terrore"});
        QCOMPARE(dialogs.last().text, QString("اين كد موجود نمي باشد."));
        QCOMPARE(QApplication::focusWidget(), b);
        QVERIFY(f->entryOpen());
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_Events").toInt(), 0);
        QCOMPARE(scalar("SELECT COUNT(*) FROM register WHERE etebar_date IS NOT NULL").toInt(), 0);
        key(Qt::Key_F5);
    }

    // Editing an event and saving it unchanged stores the shares it had: the edit
    // prices the service once the treatment date and the count are on screen.
    void editThatChangesNothingKeepsTheShares_data() {
        QTest::addColumn<QString>("service");
        QTest::addColumn<qint64>("insurerShare");
        QTest::addColumn<qint64>("patientShare");
        QTest::addColumn<qint64>("received");
        QTest::newRow("tariff not fixed") << "115" << qint64(105) << qint64(45) << qint64(45);
        QTest::newRow("fixed tariff") << "101" << qint64(105) << qint64(55) << qint64(65);
    }
    void editThatChangesNothingKeepsTheShares() {
        QFETCH(QString, service);
        QFETCH(qint64, insurerShare);
        QFETCH(qint64, patientShare);
        QFETCH(qint64, received);
        load(501);
        DialogRecorder dialogs;
        enter(service, "1");
        dialogs.script({DialogRecorder::accept()});
        key(Qt::Key_F3);
        const QString saved = "SELECT Sahmins, list_ins, Sahmp, dar_bimar, darsad, Doctormablagh FROM d_Events";
        auto row = [&] {
            QSqlQuery q = db::exec(mastdata().Dent, saved);
            QStringList values;
            if (q.next())
                for (int i = 0; i < 6; ++i) values << QString::number(q.value(i).toDouble());
            return values.join('/');
        };
        const QString before = row();
        QCOMPARE(before, QString("%1/1/%2/%3/0/%4").arg(insurerShare).arg(patientShare).arg(received).arg(service == "115" ? 45 : 48));
        key(Qt::Key_F4);
        QVERIFY(f->entryOpen());
        QCOMPARE(f->InsurerShare, insurerShare);
        dialogs.script({DialogRecorder::accept()});
        key(Qt::Key_F3);
        QCOMPARE(dialogs.last().text, QString("اطلاعات ثبت گرديد"));
        QCOMPARE(row(), before);
    }

    // An event's stored texts as long as their columns are shown whole when it is
    // edited, and the last character retyped stores the whole text with it.
    void storedTextsShownWholeAndRetyped_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");  // as long as the column holds
        QTest::newRow("canal length") << "canal" << "canalt" << "طول كانال اول و دومي";
        QTest::newRow("page") << "PageNo" << "PageNo" << "1234567890";
        QTest::newRow("prescription serial") << "sh_noskheh" << "sh_noskheh" << QString(49, u'7') + "1";
    }
    void storedTextsShownWholeAndRetyped() {
        QFETCH(QString, box);
        QFETCH(QString, column);
        QFETCH(QString, text);
        QCOMPARE(text.size(), schema::maxChars("d_Events", column));
        load(501);
        DialogRecorder dialogs;
        enter("115", "1");
        dialogs.script({DialogRecorder::accept()});
        key(Qt::Key_F3);
        base->exec(QString("UPDATE d_Events SET %1 = :t").arg(column), {{"t", text}});
        auto *line = control<QLineEdit>(f, box);
        const QString retyped = text.chopped(1) + "5";
        key(Qt::Key_F4);
        QCOMPARE(f->EntryMode, QString("edit"));
        QCOMPARE(line->text(), text);
        focusOn(line);
        line->end(false);
        pressKey(line, Qt::Key_Backspace);
        typeText(line, "5");
        QCOMPARE(line->text(), retyped);
        dialogs.clear();
        dialogs.script({DialogRecorder::accept(), DialogRecorder::accept()});
        key(Qt::Key_F3);
        QVERIFY(!f->entryOpen());
        QCOMPARE(dialogs.count("Terrore"), 0);
        QCOMPARE(scalar(QString("SELECT %1 FROM d_Events").arg(column)).toString(), retyped);
    }

    // With insurance pricing off a fixed tariff is priced as for a visit without an
    // insurer, the count included: 3 × (150 + 10).
    void insurancePricingOffCountsTheUnits() {
        base->exec("UPDATE d_tanzimat SET bimeh = 0");
        mastdata().LoadSettings();
        load(501);
        DialogRecorder dialogs;
        enter("101", "1");
        f->tedad->setText("3");
        dialogs.script({DialogRecorder::accept()});
        key(Qt::Key_F3);
        base->exec("UPDATE d_tanzimat SET bimeh = 1");
        mastdata().LoadSettings();
        QCOMPARE(dialogs.last().name, QString("Tok"));
        QCOMPARE(f->PatientShare, 480);
        QCOMPARE(scalar("SELECT Sahmp FROM d_Events").toDouble(), 480.0);
        QCOMPARE(scalar("SELECT Sahmins FROM d_Events").toDouble(), 0.0);
        QCOMPARE(scalar("SELECT list_ins FROM d_Events").toInt(), 0);
        QCOMPARE(scalar("SELECT Snum FROM d_Events").toLongLong(), 3LL);
    }

    // The older settlement's button is there, hidden and without a key; clicked, it
    // opens the settlement of the visit.
    void hiddenOldPaymentButton() {
        load(501);
        QToolButton *b = f->ActionList1->button("but_pardakht");
        QVERIFY(b);
        QCOMPARE(b->text(), QString("F1 پرداختها"));
        QVERIFY(!f->ActionList1->buttonVisible("but_pardakht"));
        QVERIFY(!b->isVisible());
        QVERIFY(f->ActionList1->action("but_pardakhtClick")->shortcut().isEmpty());
        base->exec("INSERT INTO d_Events (Rid, PID, Service, date_moalejeh, Sdate, Tarefeh, Sahmp, recive) "
                   "VALUES (501, 5, 101, '03/02/10', '03/02/10', 150, 55, 0)");
        load(501);
        DialogRecorder dialogs;
        dialogs.script({DialogRecorder::reject()});
        b->click();
        QCOMPARE(dialogs.names(), QStringList{"Tpardakht"});
    }

    void deleteAsksThenRemovesTheRow() {
        load(501);
        DialogRecorder dialogs;
        enter("101", "1");
        dialogs.script({DialogRecorder::accept()});
        key(Qt::Key_F3);
        dialogs.script({DialogRecorder::click("But_no")});
        key(Qt::Key_F8);
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_Events").toInt(), 1);
        dialogs.script({DialogRecorder::click("But_yes"), DialogRecorder::accept()});
        key(Qt::Key_F8);
        QCOMPARE(dialogs.last().text, QString("اطلاعات حذف شد"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_Events").toInt(), 0);
        QCOMPARE(f->Events->recordCount(), 0);
    }

    void endOfTreatment() {
        load(501);
        DialogRecorder dialogs;
        dialogs.script({DialogRecorder::click("But_yes"), DialogRecorder::accept()});
        key(Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(dialogs.last().text, QString("دوره درمان اين بيمار به اتمام رسيد"));
        QCOMPARE(scalar("SELECT TARKHIS FROM register WHERE RID = 5").toInt(), 1);
        QCOMPARE(f->L_STATUSE->text(), QString("*اتمام دوره درمان*"));
        QVERIFY(!f->ActionList1->button("but_new")->isEnabled());
    }

    void endOfTreatmentWithoutAdmissionSaysNothing() {
        base->exec("UPDATE d_register SET L_date = '03/02/11'");  // no admission of that date
        load(501);
        DialogRecorder dialogs;
        dialogs.script({DialogRecorder::click("But_yes")});
        key(Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(dialogs.count(), 1);  // the question only
        QCOMPARE(scalar("SELECT TARKHIS FROM register WHERE RID = 5").toInt(), 0);
    }

    void filterNarrowsTheGridAndEveryRefreshKeepsIt() {
        load(501);
        for (const auto &[date, service] : {std::pair{"03/02/10", 101}, std::pair{"03/02/12", 102}, std::pair{"03/02/14", 101}})
            base->exec("INSERT INTO d_Events (Rid, PID, Service, date_moalejeh, PageNo) VALUES (501, 5, :s, :d, '01')",
                       {{"s", service}, {"d", QString(date)}});
        DialogRecorder dialogs;
        dialogs.script({DialogRecorder::visible(DialogRecorder::then(
            [](QDialog &) {
                Tfilter_darman &flt = filter_darman();
                flt.az_date->setText("03/02/11");
                flt.ta_date->setText("03/02/14");
                flt.c_servic->setText("101");
                flt.okClick();
            },
            [](QDialog &d) { return d.result(); }))});
        key(Qt::Key_F1);
        QCOMPARE(f->Events->recordCount(), 1);
        QCOMPARE(f->Events->value(0, "date_moalejeh").toString(), QString("03/02/14"));
        // A save re-reads the filtered statement, not all events.
        enter("101", "2");
        dialogs.script({DialogRecorder::accept()});
        f->date->setText("03/02/13");
        key(Qt::Key_F3);
        QCOMPARE(f->Events->recordCount(), 2);
        QCOMPARE(scalar("SELECT COUNT(*) FROM d_Events").toInt(), 4);
    }

    void printoutOfTheVisitsServices() {
        filter_darman().az_date->clear();  // no filter dates in the heading
        load(501);
        base->exec("UPDATE ts_s SET name = 'كلينيك نمونه'");
        base->exec("UPDATE d_tanzimat SET t_tarefeh = 1");
        mastdata().LoadSettings();
        for (const auto &[date, service, tariff, share] :
             {std::tuple{"03/02/10", 101, 150, 55}, std::tuple{"03/02/12", 102, 400, 310}})
            base->exec("INSERT INTO d_Events (Rid, PID, Service, date_moalejeh, stime, Tarefeh, Sahmp, Dcode, dandan_top, "
                       "dandan_but) VALUES (501, 5, :s, :d, '10:00', :t, :p, 7, '3<>5', '<>')",
                       {{"s", service}, {"d", QString(date)}, {"t", tariff}, {"p", share}});
        load(501);
        DialogRecorder dialogs;
        dialogs.script({DialogRecorder::reject()});
        key(Qt::Key_F7);
        QVERIFY(f->LastPrint.has_value());
        const QString got = print::toText(*f->LastPrint);
        QFile expected(QStringLiteral(TEST_DATA_DIR "/expected_services.txt"));
        if (!expected.exists() && expected.open(QIODevice::WriteOnly)) {
            expected.write(got.toUtf8());
            QFAIL("the expected printout was missing and has been written; check it");
        }
        QVERIFY(expected.open(QIODevice::ReadOnly));
        QCOMPARE(got, QString::fromUtf8(expected.readAll()));
    }
};

CLINIC_TEST_MAIN(TestDarman)
#include "tst_darman.moc"

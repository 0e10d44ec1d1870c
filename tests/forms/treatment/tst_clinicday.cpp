// One day of a small clinic, worked out by hand and every stored amount checked: two
// insurers (one with an open-ended coverage period, one with an exception row for a
// service), a fixed and a non-fixed tariff, counts above 1, chair payments at the
// saves, edits after paying, a payment at the case bill, the re-pricing of the month
// after a tariff changed, and the claim records of the month.
//
// Patient A (file 5, visit 501): insurer 7, 70 % from 03/06/15 to 99/12/30.
// Patient B (file 6, visit 601): insurer 8, 50 % in 1404; its exception row for
// service 701 gives 80 %.
// Service 701: fixed tariff 150, surplus 10. Service 702: tariff 400, not fixed.
// Doctor 7: 30 %. Every event is treated and prescribed on 04/02/10.
#include "core/claims/claimfile.h"
#include "core/database/db.h"
#include "core/masterdata/repricing.h"
#include "core/shell/mastdata.h"
#include "dialogs.h"
#include "formtest.h"
#include "forms/cashier/Tpar_kol.h"
#include "forms/shell/maskedit.h"
#include "forms/treatment/Tdarman.h"
#include "testmain.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>

class TestClinicDay : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;
    Tdarman *f = nullptr;

    static QVariant scalar(const QString &sql, const QVariantMap &p = {}) { return db::scalar(mastdata().Dent, sql, p); }
    // The money of an event: Tarefeh/NTarefeh/Snum/Mazad/Sahmins/Sahmp/dar_bimar/Shift/list_ins/darsad/Doctormablagh.
    static QString event(qint64 row) {
        QSqlQuery q = db::exec(mastdata().Dent,
                               "SELECT Tarefeh, NTarefeh, Snum, Mazad, Sahmins, Sahmp, dar_bimar, Shift, list_ins, darsad, "
                               "Doctormablagh FROM d_Events WHERE row = :r",
                               {{"r", row}});
        if (!q.next()) return "none";
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i) values << QString::number(q.value(i).toDouble());
        return values.join('/');
    }
    // The payment rows: rid/par_shodeh/mab_naghd/bedehi/talab/code_service/row_event/c_kind, in order.
    static QStringList payments() {
        QSqlQuery q = db::exec(mastdata().Dent, "SELECT rid, par_shodeh, mab_naghd, bedehi, talab, code_service, row_event, "
                                                "c_kind FROM d_pardakht ORDER BY row");
        QStringList rows;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i) values << QString::number(q.value(i).toDouble());
            rows << values.join('/');
        }
        return rows;
    }
    static qint64 lastEvent() { return scalar("SELECT MAX(row) FROM d_Events").toLongLong(); }

    void key(int k) {
        QWidget *target = QApplication::focusWidget() && QApplication::focusWidget()->window() == f
                              ? QApplication::focusWidget()
                              : static_cast<QWidget *>(f);
        pressKey(target, k);
    }
    void retype(QLineEdit *box, const QString &text) {
        focusOn(box);
        box->selectAll();
        typeText(box, text);
        leave(box);
    }
    void load(qint64 rid2) {
        f->sh_p->clear();
        focusOn(f->sh_p);
        typeText(f->sh_p, QString::number(rid2));
        leave(f->sh_p);
    }
    // F2, the day's dates, the service, its count, page 1 and doctor 7; then F3.
    void newEvent(const QString &service, const QString &count, DialogRecorder &dialogs) {
        key(Qt::Key_F2);
        QVERIFY(f->entryOpen());
        f->date->setText("04/02/10");
        f->date_nos->setText("04/02/10");
        focusOn(f->c_servic);
        typeText(f->c_servic, service);
        f->PageNo->setText("1");
        f->c_doctor->setText("7");
        retype(f->tedad, count);
        dialogs.script({DialogRecorder::accept()});
        key(Qt::Key_F3);
        QCOMPARE(dialogs.last().name, QString("Tok"));
        QVERIFY(!f->entryOpen());
    }
    // F4 on the grid's row of the event.
    void editEvent(qint64 row) {
        for (int i = 0; i < f->Events->recordCount(); ++i)
            if (f->Events->value(i, "row").toLongLong() == row)
                f->DBGrid1->setCurrentIndex(f->DBGrid1->model()->index(i, 0));
        QCOMPARE(f->Events->field("row").toLongLong(), row);
        key(Qt::Key_F4);
        QVERIFY(f->entryOpen());
    }

private slots:
    void initTestCase() {
        base = std::make_unique<FormTestDatabase>();
        for (const char *sql : {
                 "INSERT INTO organs_m (CODE, NAME, ACTIVE) VALUES (7, 'ايران', 1), (8, 'دانا', 1)",
                 "INSERT INTO organs_s (Code, From_d, To_d, Deduct) VALUES (7, '03/06/15', '99/12/30', 70), "
                 "(8, '04/01/01', '05/01/01', 50)",
                 "INSERT INTO raftar (BIMEHCODE, SERCODE, darsad) VALUES (8, 701, 80)",
                 "INSERT INTO Services (code, name, tarefeh, mazad, Tcode, tfix, active, HelpTypeID, Num) VALUES "
                 "(701, 'روكش', 150, 10, 57, 1, 1, '22', '701'), (702, 'عصب كشي', 400, 0, 57, 0, 1, '22', '702')",
                 "INSERT INTO doctors (code, name, nezam, darsad, madrak, active) VALUES (7, 'دكتر احمدي', '4455', 30, 5, 1)",
                 "INSERT INTO bimar (pid_s, name, family, Father) VALUES (5, 'علي', 'رضايي', 'حسن'), (6, 'مريم', 'كريمي', 'رضا')",
                 "INSERT INTO register (RID, PID, L_DATE, FROM_DATE, INS_CODE, InsNoTamin, bimar_kind, TARKHIS) VALUES "
                 "(5, 5, '04/02/10', '04/02/10', 7, '111', 1, 0), (6, 6, '04/02/10', '04/02/10', 8, '222', 1, 0)",
                 "INSERT INTO d_register (RID, RID2, PID, L_date) VALUES (5, 501, 5, '04/02/10'), (6, 601, 6, '04/02/10')"})
            base->exec(sql);
        mastdata().OprCode = 1;
        mastdata().OprName = "زهرا";
    }
    void init() {
        FormTest::init();
        base->exec("UPDATE d_tanzimat SET bimeh = 1, cash_direct = 1, cash = 0, cash_fish = 0");
        mastdata().LoadSettings();
        f = &darman();
        f->hide();
        QVERIFY(showActive(f));
    }

    void aDayOfTheClinic() {
        DialogRecorder dialogs;

        // A, 701 × 2 at 70 %: one unit 105 insured, 45 + 10 for the patient. The patient
        // pays 2 × 55 + 10 = 120 at the chair; the save prices the fixed tariff with the
        // count: insurer 210, patient 110. Doctor: 30 % of (150 × 2 + 10) = 93.
        load(501);
        newEvent("701", "2", dialogs);
        const qint64 a1 = lastEvent();
        QCOMPARE(event(a1), QString("150/150/2/10/210/110/120/110/1/0/93"));
        // A, 702 × 3 (tariff not fixed, left as the service's): 280 insured and 120 for
        // the patient a unit, 840 and 360 for three; the patient pays 360. Doctor: 30 % of 1200.
        newEvent("702", "3", dialogs);
        const qint64 a2 = lastEvent();
        QCOMPARE(event(a2), QString("400/400/3/0/840/360/360/360/1/0/360"));

        // B, 701 × 3 under the exception's 80 %: one unit 120 insured, 10 + 150 − 120 = 40
        // for the patient, who pays 3 × 40 + 10 = 130. Doctor: 30 % of 460 = 138.
        load(601);
        newEvent("701", "3", dialogs);
        const qint64 b1 = lastEvent();
        QCOMPARE(event(b1), QString("150/150/3/10/360/120/130/120/1/80/138"));

        // The chair payments, each with the visit's debt before it (shares plus surpluses
        // less what was paid): c_kind 1, the event's service, against the event.
        QCOMPARE(payments(), (QStringList{QString("501/120/120/120/0/701/%1/1").arg(a1),
                                          QString("501/360/360/360/0/702/%1/1").arg(a2),
                                          QString("601/130/130/130/0/701/%1/1").arg(b1)}));

        // B's count edited to 2 after paying: 2 × 40 + 10 = 90 received, insurer 240,
        // patient 80, doctor 30 % of 310 = 93. An edit pays nothing.
        editEvent(b1);
        retype(f->tedad, "2");
        dialogs.script({DialogRecorder::accept()});
        key(Qt::Key_F3);
        QCOMPARE(event(b1), QString("150/150/2/10/240/80/90/80/1/80/93"));

        // A's first surplus edited to 20 after paying: 20 + 110 received, the shares as
        // before, doctor 30 % of 320 = 96.
        load(501);
        editEvent(a1);
        retype(f->mazad, "20");
        dialogs.script({DialogRecorder::accept()});
        key(Qt::Key_F3);
        QCOMPARE(event(a1), QString("150/150/2/20/210/110/130/110/1/0/96"));
        QCOMPARE(payments().size(), 3);

        // A owes 110 + 20 + 360 − 480 = 10, paid at the case bill on account of the visit.
        Tpar_kol &bill = par_kol();
        bill.sh_p->setText("501");
        QVERIFY(showActive(&bill));
        bill.FormShow();
        QCOMPARE(bill.bedehi_kol->text(), QString("10"));
        bill.mab_naghd->setText("10");
        dialogs.script({DialogRecorder::click("But_yes")});
        bill.but_parClick();
        QCOMPARE(bill.bedehi_kol->text(), QString("0"));
        QCOMPARE(bill.par_koli->text(), QString("490"));
        bill.But_closeClick();
        bill.hide();
        QCOMPARE(payments().last(), QString("501/10/10/10/0/2897/0/1"));
        // B paid 130 for a charge now of 80 + 10: a credit of 40.
        bill.sh_p->setText("601");
        QVERIFY(showActive(&bill));
        bill.FormShow();
        QCOMPARE(bill.talab_kol->text(), QString("40"));
        bill.But_closeClick();
        bill.hide();

        // 701 costs 200 from now on; the month is re-priced for both insurers from the
        // master data (a surplus only from an insurer's exception, none here).
        // A: 701 at 70 %, 140 and 60, twice; 702 at 70 %, 280 and 120, three times, as
        // entered. B: 701 at 80 %, 160 and 40, twice. Nothing else of the events changes.
        base->exec("UPDATE Services SET tarefeh = 200 WHERE code = 701");
        QCOMPARE(repricing::reprice(mastdata().Dent, 7, std::nullopt, "04/02/01", "04/02/31").changed, 2);
        QCOMPARE(repricing::reprice(mastdata().Dent, 8, std::nullopt, "04/02/01", "04/02/31").changed, 1);
        QCOMPARE(event(a1), QString("200/200/2/20/280/120/130/110/1/0/96"));
        QCOMPARE(event(a2), QString("400/400/3/0/840/360/360/360/1/0/360"));
        QCOMPARE(event(b1), QString("200/200/2/10/320/80/90/80/1/80/93"));

        // The claim month: one record per visit's page (both services of kind 22), with
        // the unit tariffs and the shares summed; the file claims what the list claims.
        claims::Selection s;
        s.insurers = {"7", "8"};
        s.fromDate = "04/02/01";
        s.toDate = "04/02/31";
        const claims::ClaimData data = claims::collectRecords(mastdata().Dent, s);
        QStringList records;
        for (const claims::Record &r : data.records)
            records << QStringList{r.pid.toString(), r.ins_code.toString(), QString::number(r.s_tarefeh.toDouble()),
                                   QString::number(r.s_sahmins.toDouble()), QString::number(r.s_sahmp.toDouble()),
                                   QString::number(r.items.size())}
                           .join('/');
        records.sort();
        QCOMPARE(records, (QStringList{"5/7/600/1120/480/2", "6/8/200/320/80/1"}));
        QCOMPARE(data.listTotal, qint64(1120 + 320));
        QCOMPARE(data.fileTotal, data.listTotal);
    }
};

CLINIC_TEST_MAIN(TestClinicDay)
#include "tst_clinicday.moc"

// Every code column the schema description declares as naming a row of another
// table is written by a core save that refuses a code naming no row, inside its
// transaction, with nothing written; the column's "none" (0) and an existing code
// are written.
#include "core/admin/users.h"
#include "core/appointments/appointments.h"
#include "core/cashier/casebill.h"
#include "core/cashier/discounts.h"
#include "core/cashier/settlement.h"
#include "core/database/db.h"
#include "core/database/references.h"
#include "core/database/schema_model.h"
#include "core/reception/admission.h"
#include "core/reports/percase.h"
#include "core/treatment/events.h"
#include "core/treatment/laborders.h"
#include "core/treatment/visitfiles.h"
#include "clinictest.h"
#include "testdb.h"
#include "testmain.h"

#include <functional>
#include <algorithm>
#include <limits>

namespace {

// Visit 701 of file 7, and one row of each table a code names: the code 9.
void fillClinic(const QSqlDatabase &d) {
    db::exec(d, "INSERT INTO register (RID, PID, L_DATE, FROM_DATE, bimar_kind, DCODE, TARKHIS) "
                "VALUES (7, 7, '03/02/10', '03/02/10', 1, 9, 0)");
    db::exec(d, "INSERT INTO d_register (RID, RID2, PID, L_date) VALUES (7, 701, 7, '03/02/10')");
    db::exec(d, "INSERT INTO Services (code, name, tarefeh, Tcode, tfix, active) VALUES (9, 'ترميم', 100, 57, 1, 1)");
    db::exec(d, "INSERT INTO doctors (code, name, active) VALUES (9, 'نهم', 1)");
    db::exec(d, "INSERT INTO d_lab_company (code, name, active) VALUES (9, 'لابراتوار', 1)");
    db::exec(d, "INSERT INTO takhfif (Code, Name, active) VALUES (9, 'مديريت', 1)");
    db::exec(d, "INSERT INTO d_kasr (code, name, active) VALUES (9, 'بيمه', 1)");
    db::exec(d, "INSERT INTO organs_m (CODE, NAME, ACTIVE) VALUES (9, 'ايران', 1)");
    db::exec(d, "INSERT INTO opr (code, name, family, active, pass) VALUES (9, 'نهم', 'كاربر', 1, 'h')");
    for (const char *lookup : {"bank", "d_kind_par", "d_ekhtar", "d_elat_moraje", "d_radioghafy", "d_orjance", "d_laseh"})
        db::exec(d, QString("INSERT INTO %1 (code, name, active) VALUES (9, 'نهم', 1)").arg(lookup));
}

// The save that writes a declared code column, with code in that column and the
// code 9 in every other.
using Save = std::function<void(const QSqlDatabase &, const QString &column, qint64 code)>;

qint64 codeFor(const QString &wanted, const QString &column, qint64 code) {
    return wanted.compare(column, Qt::CaseInsensitive) == 0 ? code : 9;
}

// A treatment event of visit 701 and an appointment of it, coded as codeFor gives.
events::Entry treatmentEntry(const QString &column, qint64 code) {
    events::Entry e;
    e.rid2 = 701;
    e.pid = 7;
    e.service = QString::number(codeFor("Service", column, code));
    e.doctor = QString::number(codeFor("Dcode", column, code));
    e.prescribingDoctor = QString::number(codeFor("c_doc_noskheh", column, code));
    e.pageNo = "01";
    e.count = "1";
    e.treatmentDate = "03/02/12";
    e.prescriptionDate = "03/02/12";
    return e;
}
appointments::Appointment appointment(const QString &column, qint64 code) {
    appointments::Appointment a;
    a.rid = 701;
    a.doctor = int(codeFor("c_doc", column, code));
    a.date = "03/02/12";
    a.slot = 1;
    a.unit = "1";
    a.service = codeFor("c_service", column, code);
    return a;
}

const QHash<QString, Save> &saves() {
    static const QHash<QString, Save> all = [] {
        QHash<QString, Save> s;
        // A payment of the case bill (payment kind, account, cheque's bank), or of the
        // settlement screen (discount source).
        s.insert("d_pardakht", [](const QSqlDatabase &d, const QString &column, qint64 code) {
            const QString cheque = QString::number(codeFor("bank", column, code));
            if (column.compare("c_takhfif", Qt::CaseInsensitive) == 0) {
                settlement::Entry e;
                e.rid2 = 701;
                e.paid = e.cash = e.payable = "500";
                e.source = QString::number(code);
                e.payDate = "03/02/12";
                QVERIFY(settlement::record(d, e, "03/02/12", "10:30", 1).ok());
                return;
            }
            casebill::Entry e;
            e.rid2 = 701;
            e.fileNo = 7;
            e.opr = 1;
            e.cash = "200";
            e.cheque = "300";
            e.chequeResult = {"SR-1", "03/03/01", "55-1", "300", cheque, "مركزي", "كلينيك", "رضايي"};
            e.account = QString::number(codeFor("doc", column, code));
            e.kind = QString::number(codeFor("c_kind", column, code));
            const casebill::Outcome o = casebill::record(d, e, "03/02/12", "10:30");
            QVERIFY2(o.ok(), qPrintable(o.refused ? o.refused->message : QString()));
        });
        // A new admission: its register and d_register rows.
        const Save admit = [](const QSqlDatabase &d, const QString &column, qint64 code) {
            admission::AdmissionTexts t;
            t.name = "مريم";
            t.family = "كريمي";
            t.admissionDate = t.examinationDate = "03/02/12";
            const auto text = [&](const char *c) { return QString::number(codeFor(c, column, code)); };
            t.insurer = text("INS_CODE");
            t.doctor = text("DCODE");
            t.warning = text("EKHTAR");
            t.cause = text("C_ELAT");
            t.radiology = text("RADIO");
            t.emergency = text("ORJANS");
            t.gums = text("LASEH");
            admission::SaveAdmission(d, admission::Mode::New, admission::admissionOf(t), 0, 0, "03/02/12", "10:30");
        };
        s.insert("register", admit);
        s.insert("d_register", admit);
        s.insert("d_tosieh", [](const QSqlDatabase &d, const QString &column, qint64 code) {
            advice::Advice a;
            a.rid2 = 701;
            a.service = QString::number(codeFor("service", column, code));
            a.count = "1";
            a.teeth[0] = "1";
            advice::save(d, a, 0);
        });
        s.insert("d_lab", [](const QSqlDatabase &d, const QString &column, qint64 code) {
            laborders::OrderTexts t;
            t.visit = "701";
            t.lab = QString::number(codeFor("c_kind_lab", column, code));
            t.purpose = QString::number(codeFor("c_gehat", column, code));
            t.doctor = QString::number(codeFor("c_doc", column, code));
            t.count = "1";
            t.date = "03/02/12";
            t.patientAmount = "0";
            t.labCost = "0";
            laborders::saveNew(d, t, 7, {"03/02/12", "10:30", 1});
        });
        s.insert("d_takhfifb", [](const QSqlDatabase &d, const QString &column, qint64 code) {
            discounts::add(d, 701, {codeFor("manba", column, code), 500, "03/02/12", codeFor("c_doc", column, code), ""});
        });
        s.insert("d_kasr_doc", [](const QSqlDatabase &d, const QString &column, qint64 code) {
            percase::addDeduction(d, {codeFor("c_doc", column, code), codeFor("c_kasr", column, code), 500, "03/02/12"},
                                  {"03/02/12", "10:30", 1});
        });
        s.insert("d_Events", [](const QSqlDatabase &d, const QString &column, qint64 code) {
            events::saveEvent(d, treatmentEntry(column, code), 0, "03/02/12", "10:30");
        });
        // A user of the program: always the operator of its code.
        s.insert("d_opr", [](const QSqlDatabase &d, const QString &, qint64 code) {
            const admin::UserRow u{int(std::min<qint64>(code, std::numeric_limits<int>::max())), "نهم", "h", {}};
            QCOMPARE(admin::createUser(d, u, 1), admin::UserResult::Done);
        });
        s.insert("d_nobat", [](const QSqlDatabase &d, const QString &column, qint64 code) {
            appointments::save(d, appointment(column, code), 10);
        });
        return s;
    }();
    return all;
}

// A code column that is its row's own code (a user row is its operator's): a code
// there names a row always, 0 included.
bool ownCode(const schema::Reference &r) {
    return r.table.compare("d_opr", Qt::CaseInsensitive) == 0 && r.column.compare("code", Qt::CaseInsensitive) == 0;
}

qint64 count(const QSqlDatabase &d, const QString &table) {
    return db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
}

}  // namespace

class TestReferences : public ClinicTest {
    Q_OBJECT

private slots:
    void init() { openClinic(fillClinic); }
    void cleanup() { closeClinic(); }

    void everyDeclaredCodeIsChecked_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<qint64>("code");
        QTest::addColumn<bool>("written");
        for (const schema::Reference &r : schema::references())
            for (const auto &[code, written] : {std::pair<qint64, bool>{77, false}, {99999999999, false}, {0, true}, {9, true}}) {
                // A user's code is its own operator's: it has no "none".
                QTest::newRow(qPrintable(QString("%1.%2 %3").arg(r.table, r.column).arg(code)))
                    << r.table << r.column << code << (written && !(code == 0 && ownCode(r)));
            }
    }
    void everyDeclaredCodeIsChecked() {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(qint64, code);
        QFETCH(bool, written);
        QVERIFY2(saves().contains(table), qPrintable(table + " is declared and has no save here"));
        const qint64 before = count(d, table), events = count(d, "d_Events");
        if (written) {
            saves().value(table)(d, column, code);
            QCOMPARE(count(d, table), before + 1);
            return;
        }
        try {
            saves().value(table)(d, column, code);
            QFAIL("an unknown code was written");
        } catch (const references::UnknownCode &e) {
            QCOMPARE(QString::fromUtf8(e.what()), references::kUnknownCodeText);
            QCOMPARE(e.table, table);
            QCOMPARE(e.column, column);
        }
        QCOMPARE(count(d, table), before);
        QCOMPARE(count(d, "d_Events"), events);  // a laboratory order's charge event neither
    }

    // An edit checks the codes it writes, those the user changed: a doctor changed to
    // one that names no row is refused with nothing written; a stored doctor that
    // names no row any more (removed since) and is left as it was does not stop an
    // edit of another column.
    void editsCheckTheCodesTheyChange_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<qint64>("typed");
        QTest::addColumn<bool>("written");
        for (const char *table : {"d_Events", "d_nobat"}) {
            QTest::addRow("%s changed to 77", table) << QString(table) << qint64(9) << qint64(77) << false;
            QTest::addRow("%s 77 kept", table) << QString(table) << qint64(77) << qint64(77) << true;
        }
    }
    void editsCheckTheCodesTheyChange() {
        QFETCH(QString, table);
        QFETCH(qint64, stored);
        QFETCH(qint64, typed);
        QFETCH(bool, written);
        const bool event = table == "d_Events";
        const QString doctor = event ? "Dcode" : "c_doc", other = event ? "Tozih" : "num_nobat";
        saves().value(table)(d, doctor, 9);
        const qint64 row = db::scalar(d, "SELECT MAX(row) FROM " + table).toLongLong();
        db::exec(d, QString("UPDATE %1 SET %2 = :c").arg(table, doctor), {{"c", stored}});
        auto edit = [&] {
            if (event) {
                events::Entry loaded = treatmentEntry(doctor, stored), now = treatmentEntry(doctor, typed);
                now.note = "ديگر";
                events::saveEvent(d, now, row, "03/02/12", "10:30", &loaded);
            } else {
                appointments::Appointment loaded = appointment(doctor, stored), now = appointment(doctor, typed);
                now.slot = 2;
                appointments::save(d, now, 10, row, loaded);
            }
        };
        if (written) {
            edit();
        } else {
            QVERIFY_THROWS_EXCEPTION(references::UnknownCode, edit());
        }
        const QString columns = QString("SELECT %1, %2 FROM %3").arg(doctor, other, table);
        QSqlQuery q = db::exec(d, columns);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), stored);
        QCOMPARE(q.value(1).toString(), written ? QString(event ? "ديگر" : "2") : QString(event ? "" : "1"));
    }
};

CLINIC_TEST_MAIN(TestReferences)
#include "tst_references.moc"

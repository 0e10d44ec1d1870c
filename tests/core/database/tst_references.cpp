// Every code column the schema description declares as naming a row of another
// table is written by a core save that refuses a code naming no row, inside its
// transaction, with nothing written; the column's "none" (0) and an existing code
// are written.
#include "core/admin/users.h"
#include "core/admin/operators.h"
#include "core/admin/settings.h"
#include "core/appointments/appointments.h"
#include "core/cashier/casebill.h"
#include "core/cashier/discounts.h"
#include "core/cashier/settlement.h"
#include "core/database/db.h"
#include "core/database/references.h"
#include "core/database/schema_model.h"
#include "core/masterdata/doctors.h"
#include "core/masterdata/insurers.h"
#include "core/masterdata/services.h"
#include "core/reception/admission.h"
#include "core/reports/percase.h"
#include "core/treatment/events.h"
#include "core/shell/numbers.h"
#include "core/treatment/laborders.h"
#include "core/treatment/letters.h"
#include "core/treatment/visitfiles.h"
#include "clinictest.h"
#include "tablecontents.h"
#include "testdb.h"
#include "testmain.h"

#include <QRegularExpression>
#include <QSqlRecord>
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
    for (const char *lookup : {"bank", "d_kind_par", "d_ekhtar", "d_elat_moraje", "d_radioghafy", "d_orjance", "d_laseh",
                               "estekhdam", "madrak", "mahal", "d_savabegh_pezeshki"})
        db::exec(d, QString("INSERT INTO %1 (code, name, active) VALUES (9, 'نهم', 1)").arg(lookup));
    for (const char *named : {"tbl_HelpType", "OrgGroup", "g_letter", "code_v"})
        db::exec(d, QString("INSERT INTO %1 (code, name) VALUES (9, 'نهم')").arg(named));
    db::exec(d, "INSERT INTO Tservices (code, name, Tgroup_S, active) VALUES (9, 'گروه', 57, 1)");
    db::exec(d, "INSERT INTO d_time_nobat (code, name, from_time, to_time, Active) VALUES (9, 'نهم', '08:00', '08:30', 1)");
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
    a.slot = int(codeFor("num_nobat", column, code));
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
            t.history = {int(codeFor("c_savabegh", column, code))};
            admission::SaveAdmission(d, admission::Mode::New, admission::admissionOf(t), 0, 0, "03/02/12", "10:30");
        };
        s.insert("register", admit);
        s.insert("d_register", admit);
        s.insert("d_savabegh_reg", admit);
        // A letter template of a group, with a field group.
        s.insert("sub_g", [](const QSqlDatabase &d, const QString &column, qint64 code) {
            letters::Template t;
            t.group = codeFor("code_g", column, code);
            t.fieldGroup = codeFor("code_view", column, code);
            t.title = "گواهي";
            letters::addTemplate(d, t);
        });
        // A service of a group, with its kind and combined insurance group.
        s.insert("Services", [](const QSqlDatabase &d, const QString &column, qint64 code) {
            services::Service v = services::newService(codeFor("Tcode", column, code));
            v.name = "جرم گيري";
            v.helpType = QString::number(codeFor("HelpTypeID", column, code));
            v.orgGroup = QString::number(codeFor("OrgGroup", column, code));
            services::saveService(d, true, codeFor("Tcode", column, code), 0, v);
        });
        s.insert("organs_s", [](const QSqlDatabase &d, const QString &column, qint64 code) {
            insurers::saveCoverage(d, true, codeFor("Code", column, code), 0, {"50", "03/01/01", "04/01/01"});
        });
        s.insert("raftar", [](const QSqlDatabase &d, const QString &column, qint64 code) {
            exceptions::save(d, codeFor("SERCODE", column, code), codeFor("BIMEHCODE", column, code), {"0", "0", "0", "0", "0"});
        });
        s.insert("doctors", [](const QSqlDatabase &d, const QString &column, qint64 code) {
            doctors::Doctor doc;
            doc.name = "دهم";
            doc.percent = doc.basePay = doc.tax = "0";
            doc.employment = QString::number(codeFor("est", column, code));
            doc.speciality = QString::number(codeFor("madrak", column, code));
            doctors::save(d, true, 0, doc);
        });
        // The settings: the one doctor of the appointment panel, or the examination
        // service of the defaults.
        s.insert("d_tanzimat", [](const QSqlDatabase &d, const QString &column, qint64 code) {
            if (column.compare("c_moayeneh", Qt::CaseInsensitive) == 0) {
                admin::Defaults v;
                v.dateSearch = v.dateNobat = "03/02/12";
                v.clinicName = "كلينيك";
                v.databaseName = "dent";
                v.examination = code;
                admin::saveDefaults(d, v);
                return;
            }
            admin::saveAppointments(d, {10, 1, true, int(codeFor("c_doc", column, code)), 1});
        });
        s.insert("opr", [](const QSqlDatabase &d, const QString &column, qint64 code) {
            admin::OperatorRow op;
            op.name = "سارا";
            op.family = "احمدي";
            op.password = "1";
            op.madrak = int(codeFor("madrak", column, code));
            op.mahal1 = int(codeFor("mahal1", column, code));
            op.mahal2 = int(codeFor("mahal2", column, code));
            op.mahal3 = int(codeFor("mahal3", column, code));
            admin::insertKnownOperator(d, op);
        });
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


// Why a column of table looks like a code naming another table's row, decided from
// the names alone; empty when it does not. A column is passed over when it cannot
// hold a code (a truth value, a date or time text, a long text, a picture) or is its
// table's own key (its identity, or a column with a unique index of its own). Else it
// looks like a code when:
//  - its name is made like a code: words "c", "n", "code", "id", "rid", "pid" (c_doc,
//    n_lab, code_g), or it ends in "code" or "id" (Dcode, SERCODE, HelpTypeID, P_OPID);
//  - a word of it is a word a code column is named by (doc, doctor, service, opr,
//    kind, type, group, casher, bimeh, bank);
//  - its name, without a trailing number, is another table's name (without the
//    prefixes d_, tbl_, b_, g_), the beginning of one (doc, est, RADIO), or no longer
//    than one and sharing its first five letters (ORJANS, d_orjance);
//  - a word of it is another table's name or a word of four letters or more of it
//    (num_nobat, d_time_nobat).
QString looksLikeCode(const schema::Table &t, const schema::Column &c) {
    using schema::Kind;
    if (c.kind == Kind::Bit || c.kind == Kind::DateText || c.kind == Kind::LongText || c.kind == Kind::Blob ||
        c.kind == Kind::Identity)
        return {};
    for (const schema::Index &ix : t.indexes)
        if (ix.unique && ix.columns.size() == 1 && ix.columns.first().compare(c.name, Qt::CaseInsensitive) == 0) return {};
    static const QRegularExpression trailingNumber(QStringLiteral("\\d+$"));
    const QString name = c.name.toLower();
    const QString base = QString(name).remove(trailingNumber);
    const QStringList words = base.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    static const QStringList made = {"c", "n", "code", "id", "rid", "pid"};
    static const QStringList codeWords = {"doc", "doctor", "service", "opr", "kind", "type", "group", "casher", "bimeh", "bank", "manba"};
    for (const QString &w : words) {
        if (made.contains(w)) return QStringLiteral("named like a code (%1)").arg(w);
        if (codeWords.contains(w)) return QStringLiteral("a word of codes (%1)").arg(w);
    }
    if (base.endsWith(QLatin1String("code")) || base.endsWith(QLatin1String("id"))) return QStringLiteral("ends like a code");
    for (const schema::Table &other : schema::tables()) {
        if (other.name.compare(t.name, Qt::CaseInsensitive) == 0) continue;
        QString stem = other.name.toLower();
        for (const char *prefix : {"d_", "tbl_", "b_", "g_"})
            if (stem.startsWith(QLatin1String(prefix))) stem.remove(0, int(qstrlen(prefix)));
        const QString why = QStringLiteral("named like table %1").arg(other.name);
        if (base == stem || (base.size() >= 3 && stem.startsWith(base))) return why;
        if (base.size() >= 5 && base.size() <= stem.size() && base.left(5) == stem.left(5)) return why;
        for (const QString &w : words)
            if (w == stem || w + QLatin1Char('s') == stem) return why;
        for (const QString &s : stem.split(QLatin1Char('_'), Qt::SkipEmptyParts))
            if (s.size() >= 4 && words.contains(s)) return why;
    }
    return {};
}

bool declared(const QString &table, const QString &column) {
    for (const schema::Reference &r : schema::references())
        if (r.table.compare(table, Qt::CaseInsensitive) == 0 && r.column.compare(column, Qt::CaseInsensitive) == 0) return true;
    return false;
}

const schema::NotAReference *listedAsNone(const QString &table, const QString &column) {
    for (const schema::NotAReference &n : schema::notReferences())
        if ((n.table == QLatin1String("*") || n.table.compare(table, Qt::CaseInsensitive) == 0) &&
            n.column.compare(column, Qt::CaseInsensitive) == 0)
            return &n;
    return nullptr;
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
        const QStringList before = tableContents(d, table);
        const qint64 events = count(d, "d_Events");
        if (written) {
            saves().value(table)(d, column, code);
            QVERIFY2(tableContents(d, table) != before, "nothing written");
            return;
        }
        try {
            saves().value(table)(d, column, code);
            QFAIL("an unknown code was written");
        } catch (const references::UnknownCode &e) {
            QCOMPARE(QString::fromUtf8(e.what()), references::kUnknownCodeText);
            QCOMPARE(e.table, table);
            QCOMPARE(e.column, column);
        } catch (const db::Error &e) {
            // A code its int column cannot hold is refused as the number it is not.
            QVERIFY2(code > std::numeric_limits<int>::max(), e.what());
            QCOMPARE(QString::fromUtf8(e.what()), numbers::conversionMessage(QString::number(code)));
        }
        QCOMPARE(tableContents(d, table), before);
        QCOMPARE(count(d, "d_Events"), events);  // a laboratory order's charge event neither
    }

    // Every column whose name looks like a code of another table is declared as a
    // reference (and so checked by the saves above), or listed as none with its
    // reason; every declared column looks like a code by the same rule, and every
    // listing names a column of the schema and no declared one.
    void everyCodeColumnIsDeclaredOrListed() {
        QStringList undeclared;
        for (const schema::Table &t : schema::tables())
            for (const schema::Column &c : t.columns) {
                const QString why = looksLikeCode(t, c);
                if (why.isEmpty() || declared(t.name, c.name) || listedAsNone(t.name, c.name)) continue;
                undeclared << QStringLiteral("%1.%2 (%3)").arg(t.name, c.name, why);
            }
        for (const QString &u : undeclared) qWarning("neither declared nor listed: %s", qPrintable(u));
        QVERIFY2(undeclared.isEmpty(), qPrintable(QString::number(undeclared.size()) + " columns neither declared nor listed"));
        for (const schema::Reference &r : schema::references())
            QVERIFY2(!looksLikeCode(*schema::table(r.table), *schema::table(r.table)->column(r.column)).isEmpty(),
                     qPrintable(r.table + "." + r.column + " is declared and the rule misses it"));
        for (const schema::NotAReference &n : schema::notReferences()) {
            const QString name = n.table + "." + n.column;
            QVERIFY2(!n.reason.trimmed().isEmpty(), qPrintable(name + " has no reason"));
            bool named = false;
            for (const schema::Table &t : schema::tables()) {
                if (n.table != QLatin1String("*") && t.name.compare(n.table, Qt::CaseInsensitive) != 0) continue;
                const schema::Column *c = t.column(n.column);
                if (!c) continue;
                named = true;
                QVERIFY2(!declared(t.name, c->name), qPrintable(t.name + "." + c->name + " is declared and listed as none"));
                QVERIFY2(!looksLikeCode(t, *c).isEmpty(), qPrintable(t.name + "." + c->name + " is listed and no code by the rule"));
            }
            QVERIFY2(named, qPrintable(name + " names no column of the schema"));
        }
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
        const QString doctor = event ? "Dcode" : "c_doc", other = event ? "Tozih" : "unit";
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
                now.unit = "2";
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

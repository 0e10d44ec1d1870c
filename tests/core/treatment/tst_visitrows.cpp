// A row opened or picked for one visit is written only for that visit: the edit and
// the delete of a treatment event, of a laboratory order and of an advice row, the
// change and the removal of a discount refuse a row of another visit inside their
// transaction and write nothing; so do they, and every new row of a visit, for a
// visit that does not exist. A delete of a row gone says so and deletes nothing.
#include "core/appointments/appointments.h"
#include "core/cashier/dailycash.h"
#include "core/cashier/discounts.h"
#include "core/database/db.h"
#include "core/database/visitrow.h"
#include "core/treatment/events.h"
#include "core/treatment/laborders.h"
#include "core/treatment/visitfiles.h"
#include "clinictest.h"
#include "testdb.h"
#include "testmain.h"

#include <functional>

namespace {
// Two patients: file 7 with visit 701, file 8 with visit 801; one event, one order,
// one advice row and one discount each.
void fillClinic(const QSqlDatabase &d) {
    db::exec(d, "INSERT INTO Services (code, name, tarefeh, Tcode, tfix, active) VALUES (702, 'ترميم', 100, 57, 1, 1)");
    db::exec(d, "INSERT INTO doctors (code, name, active) VALUES (9, 'نهم', 1)");
    db::exec(d, "INSERT INTO d_lab_company (code, name, active) VALUES (1, 'يك', 1), (2, 'دو', 1)");
    db::exec(d, "INSERT INTO takhfif (Code, Name, active) VALUES (1, 'مديريت', 1)");
    for (qint64 file : {7, 8}) {
        const QVariantMap p{{"f", file}, {"r", file * 100 + 1}};
        db::exec(d, "INSERT INTO register (RID, PID, L_DATE, FROM_DATE, bimar_kind, DCODE, TARKHIS) "
                    "VALUES (:f, :f, '03/02/10', '03/02/10', 1, 9, 0)", p);
        db::exec(d, "INSERT INTO d_register (RID, RID2, PID, L_date) VALUES (:f, :r, :f, '03/02/10')", p);
        db::exec(d, "INSERT INTO d_Events (Rid, PID, Service, Sahmp, Tarefeh, Dcode, date_moalejeh) "
                    "VALUES (:r, :f, 702, 100, 100, 9, '03/02/10')", p);
        db::exec(d, "INSERT INTO d_lab (code, row_event, rid, c_kind_lab, c_gehat, tedad, c_doc) VALUES (:f, 0, :r, 1, 702, 1, 9)",
                 p);
        db::exec(d, "INSERT INTO d_tosieh (rid, service, snum) VALUES (:r, 702, 1)", p);
        db::exec(d, "INSERT INTO d_takhfifb (rid, manba, mablagh, Tdate, c_doc, tozih) VALUES (:r, 1, 500, '03/02/10', 0, '')",
                 p);
    }
}

// Every row of the tables the writes touch, as text.
QStringList contents(const QSqlDatabase &d) {
    QStringList out;
    for (const char *sql : {"SELECT row, rid, pid, service, snum, dcode, tarefeh FROM d_Events ORDER BY row",
                            "SELECT code, rid, c_kind_lab, tedad, c_doc FROM d_lab ORDER BY code",
                            "SELECT row, rid, service, snum FROM d_tosieh ORDER BY row",
                            "SELECT row, rid, manba, mablagh, Tdate, c_doc FROM d_takhfifb ORDER BY row",
                            "SELECT row_event, c_tozih FROM d_tozih_event ORDER BY row_event"}) {
        QSqlQuery q = db::exec(d, QString::fromLatin1(sql));
        while (q.next()) {
            QStringList r;
            for (int i = 0; i < q.record().count(); ++i) r << q.value(i).toString();
            out << r.join('|');
        }
    }
    return out;
}

qint64 rowOf(const QSqlDatabase &d, const char *table, qint64 rid2) {
    const QString key = QLatin1String(table) == QLatin1String("d_lab") ? "code" : "row";
    return db::scalar(d, QStringLiteral("SELECT %1 FROM %2 WHERE rid = :r").arg(key, QLatin1String(table)), {{"r", rid2}})
        .toLongLong();
}

events::Entry eventEntry(qint64 rid2) {
    events::Entry e;
    e.rid2 = rid2;
    e.pid = rid2 / 100;
    e.group = "57";
    e.service = "702";
    e.pageNo = "01";
    e.treatmentDate = e.registrationDate = e.prescriptionDate = e.printDate = "03/02/12";
    e.count = "2";
    e.tariff = "100";
    e.surplus = "0";
    e.doctorPercent = "30";
    e.received = "0";
    e.doctor = "9";
    e.serial = "000";
    e.remarks = {1};
    return e;
}

laborders::OrderTexts orderTexts(qint64 rid2) {
    laborders::OrderTexts t;
    t.visit = QString::number(rid2);
    t.lab = "2";
    t.purpose = "702";
    t.count = "3";
    t.doctor = "9";
    t.date = "03/02/12";
    t.patientAmount = "500";
    t.labCost = "300";
    return t;
}

advice::Advice adviceRow(qint64 rid2) {
    advice::Advice a;
    a.rid2 = rid2;
    a.service = "702";
    a.count = "4";
    a.date = "1403/02/12";
    return a;
}

// One write of a row of visit 701 asked for the visit given.
using Write = std::function<void(const QSqlDatabase &, qint64 row, qint64 forVisit)>;
struct Case {
    const char *table;
    Write write;
};
const Case kCases[] = {
    {"d_Events", [](const QSqlDatabase &d, qint64 row, qint64 v) { events::saveEvent(d, eventEntry(v), row, "03/02/12", "10:30"); }},
    {"d_Events", [](const QSqlDatabase &d, qint64 row, qint64 v) { events::deleteEvent(d, row, v, {}); }},
    {"d_lab", [](const QSqlDatabase &d, qint64 row, qint64 v) { laborders::saveEdit(d, row, orderTexts(v), v / 100, {"03/02/12", "10:30", 1}); }},
    {"d_tosieh", [](const QSqlDatabase &d, qint64 row, qint64 v) { advice::save(d, adviceRow(v), row); }},
    {"d_takhfifb", [](const QSqlDatabase &d, qint64 row, qint64 v) { discounts::change(d, v, row, {1, 900, "03/02/12", 9, "x"}); }},
    {"d_takhfifb", [](const QSqlDatabase &d, qint64 row, qint64 v) { discounts::remove(d, v, row, {}); }},
    {"d_lab", [](const QSqlDatabase &d, qint64 row, qint64 v) { laborders::remove(d, row, v, {}); }},
    {"d_tosieh", [](const QSqlDatabase &d, qint64 row, qint64 v) { advice::removeService(d, v, row, {}); }},
};
const char *kCaseNames[] = {"event edited", "event deleted", "order edited", "advice edited", "discount changed",
                            "discount removed", "order deleted", "advice deleted"};

// A new row of a visit, written for the visit given.
using Add = std::function<void(const QSqlDatabase &, qint64 forVisit)>;
const std::pair<const char *, Add> kAdds[] = {
    {"advice added", [](const QSqlDatabase &d, qint64 v) { advice::save(d, adviceRow(v), 0); }},
    {"order added", [](const QSqlDatabase &d, qint64 v) { laborders::saveNew(d, orderTexts(v), v / 100, {"03/02/12", "10:30", 1}); }},
    {"discount added", [](const QSqlDatabase &d, qint64 v) { discounts::add(d, v, {1, 900, "03/02/12", 9, "x"}); }},
};
}  // namespace

class TestVisitRows : public ClinicTest {
    Q_OBJECT

private slots:
    void init() { openClinic(fillClinic); }
    void cleanup() { closeClinic(); }

    // The row of visit 701 written for visit 801 is refused and nothing changes;
    // written for its own visit it is written.
    void aRowOfAnotherVisitIsRefused_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("own");
        for (int i = 0; i < int(std::size(kCases)); ++i) {
            QTest::newRow(qPrintable(QString("%1, another visit").arg(kCaseNames[i]))) << i << false;
            QTest::newRow(qPrintable(QString("%1, its own visit").arg(kCaseNames[i]))) << i << true;
        }
    }
    void aRowOfAnotherVisitIsRefused() {
        QFETCH(int, which);
        QFETCH(bool, own);
        const Case &c = kCases[which];
        const qint64 row = rowOf(d, c.table, 701);
        QVERIFY(row > 0);
        const QStringList before = contents(d);
        if (own) {
            c.write(d, row, 701);
            QVERIFY(contents(d) != before);
            return;
        }
        try {
            c.write(d, row, 801);
            QFAIL("written for another visit");
        } catch (const visitrow::NotOfVisit &e) {
            QCOMPARE(QString::fromUtf8(e.what()), visitrow::kNotOfVisitText);
        }
        QCOMPARE(contents(d), before);
    }

    // No visit, or a number no visit has: a new row and a write of a row of visit
    // 701 alike are refused and write nothing; for visit 701 the new row is written.
    void aVisitThatIsNotThereIsRefused_data() {
        QTest::addColumn<int>("add");     // an index of kAdds, or -1
        QTest::addColumn<int>("write");   // an index of kCases, or -1
        QTest::addColumn<qint64>("visit");
        for (qint64 v : {0, 99901, 701}) {
            for (int i = 0; i < int(std::size(kAdds)); ++i)
                QTest::newRow(qPrintable(QString("%1 for %2").arg(kAdds[i].first).arg(v))) << i << -1 << v;
            if (v == 701) continue;
            for (int i = 0; i < int(std::size(kCases)); ++i)
                QTest::newRow(qPrintable(QString("%1 for %2").arg(kCaseNames[i]).arg(v))) << -1 << i << v;
        }
    }
    void aVisitThatIsNotThereIsRefused() {
        QFETCH(int, add);
        QFETCH(int, write);
        QFETCH(qint64, visit);
        const QStringList before = contents(d);
        const auto run = [&] {
            if (add >= 0) kAdds[add].second(d, visit);
            else kCases[write].write(d, rowOf(d, kCases[write].table, 701), visit);
        };
        if (visit == 701) {
            run();
            QCOMPARE(contents(d).size(), before.size() + (add == 1 ? 2 : 1));  // an order adds its charge event
            return;
        }
        try {
            run();
            QFAIL("written without a visit");
        } catch (const db::Error &e) {
            QVERIFY2(dynamic_cast<const visitrow::NoVisit *>(&e), e.what());
            QCOMPARE(QString::fromUtf8(e.what()), visit == 0 ? visitrow::kNoVisitText : visitrow::kUnknownVisitText);
        }
        QCOMPARE(contents(d), before);
    }

    // A delete of a row another workstation deleted meanwhile says so and deletes
    // nothing else.
    void aDeleteOfARowGoneIsRefused_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::newRow("laboratory order") << "d_lab" << "code";
        QTest::newRow("advice") << "d_tosieh" << "row";
        QTest::newRow("appointment") << "d_nobat" << "row";
        QTest::newRow("daily account") << "d_cash_day" << "code";
        QTest::newRow("treatment event") << "d_Events" << "row";
    }
    void aDeleteOfARowGoneIsRefused() {
        QFETCH(QString, table);
        QFETCH(QString, key);
        db::exec(d, "INSERT INTO d_nobat (rid, c_doc, d_nobat) VALUES (701, 9, '03/02/12')");
        dailycash::insert(d, {}, {"03/02/12", "10:30", 1});
        const qint64 row = db::scalar(d, QStringLiteral("SELECT MIN(%1) FROM %2").arg(key, table)).toLongLong();
        const auto remove = [&] {
            if (table == "d_lab") laborders::remove(d, row, 701, {});
            if (table == "d_tosieh") advice::removeService(d, 701, row, {});
            if (table == "d_nobat") appointments::remove(d, row, {});
            if (table == "d_cash_day") dailycash::remove(d, row, {});
            if (table == "d_Events") events::deleteEvent(d, row, 701, {});
        };
        remove();  // the other workstation's
        const QString count = QStringLiteral("SELECT COUNT(*) FROM %1").arg(table);
        const qint64 left = db::scalar(d, count).toLongLong();
        QVERIFY_THROWS_EXCEPTION(db::RowGone, remove());
        QCOMPARE(db::scalar(d, count).toLongLong(), left);
    }

    // A deleted event takes its remark rows with it; another event's stay.
    void aDeletedEventTakesItsRemarks() {
        const qint64 a = rowOf(d, "d_Events", 701), b = rowOf(d, "d_Events", 801);
        for (qint64 e : {a, a, b})
            db::exec(d, "INSERT INTO d_tozih_event (row_event, c_service, rid, c_tozih) VALUES (:e, 702, :r, 1)",
                     {{"e", e}, {"r", e == a ? 701 : 801}});
        events::deleteEvent(d, a, 701, {});
        QCOMPARE(db::scalar(d, "SELECT COUNT(*) FROM d_tozih_event WHERE row_event = :e", {{"e", a}}).toInt(), 0);
        QCOMPARE(db::scalar(d, "SELECT COUNT(*) FROM d_tozih_event WHERE row_event = :e", {{"e", b}}).toInt(), 1);
    }

    // A row that no longer exists is no row of the visit either: the edit of the
    // event says it is gone and writes nothing.
    void aRowGoneIsRefused() {
        const QStringList before = contents(d);
        QVERIFY_THROWS_EXCEPTION(db::RowGone, events::saveEvent(d, eventEntry(701), 99999, "03/02/12", "10:30"));
        QCOMPARE(visitrow::refusal(d, visitrow::Table::Event, 99999, 701), db::kRowGoneText);
        QCOMPARE(visitrow::refusal(d, visitrow::Table::Event, rowOf(d, "d_Events", 701), 701), QString());
        QCOMPARE(contents(d), before);
    }
};

CLINIC_TEST_MAIN(TestVisitRows)
#include "tst_visitrows.moc"

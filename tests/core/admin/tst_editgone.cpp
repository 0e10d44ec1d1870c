// An edit of one row that another workstation deleted meanwhile: every editor's
// save refuses it with db::RowGone (the message of ours) and writes nothing, on
// both databases.
#include "admindb.h"
#include "core/admin/lookuptables.h"
#include "core/admin/places.h"
#include "core/admin/users.h"
#include "core/appointments/appointments.h"
#include "core/cashier/dailycash.h"
#include "core/masterdata/masterrows.h"
#include "core/treatment/laborders.h"
#include "testmain.h"

#include <functional>

namespace {
// The code of the row every case edits. No case inserts it first, and the tests take it to be
// absent from a fresh database.
constexpr qint64 kGone = 99;

// One data row: its row name, the edit to run against the connection, and the table counted before
// and after.
struct Case {
    const char *name;
    std::function<void(const QSqlDatabase &)> edit;
    const char *table;  // nothing is written into it
};

// A function-local static builds the list once on first use. The _data function and the test then
// see the same cases in the same order, and the fetched index picks the same entry.
const QList<Case> &cases() {
    static const QList<Case> list = {
        {"place", [](const QSqlDatabase &d) { admin::updatePlace(d, kGone, {"انبار", "بخش", "", true}); }, "d_place"},
        {"lookup row", [](const QSqlDatabase &d) { admin::updateLookup(d, "d_job", kGone, {"كارمند"}); }, "d_job"},
        {"two-column row", [](const QSqlDatabase &d) { admin::renameTwoColumn(d, "PLACE_TYPE", kGone, "بخش"); }, "PLACE_TYPE"},
        {"operator",
         [](const QSqlDatabase &d) {
             admin::OperatorRow o;
             o.code = int(kGone);
             o.name = "علي";
             o.family = "احمدي";
             o.password = "x";
             admin::updateOperator(d, o, 0);
         },
         "opr"},
        {"master row",
         [](const QSqlDatabase &d) { masterdata::updateRow(d, "doctors", "code", kGone, {{"name", "دكتر"}}); }, "doctors"},
        {"daily account",
         [](const QSqlDatabase &d) {
             dailycash::Account a;
             a.date = "03/05/01";
             dailycash::update(d, kGone, a, {"03/05/01", "10:00", 1});
         },
         "d_cash_day"},
        {"appointment",
         [](const QSqlDatabase &d) {
             appointments::Appointment a;
             a.rid = 4501;
             a.doctor = 1;
             a.date = "03/09/01";
             a.slot = 1;
             appointments::save(d, a, 10, kGone);
         },
         "d_nobat"},
        {"laboratory order",
         [](const QSqlDatabase &d) {
             laborders::OrderTexts t;
             t.visit = "4501";
             t.lab = "1";
             t.purpose = "10";
             t.doctor = "1";
             t.patientAmount = "500000";
             t.labCost = "0";
             laborders::saveEdit(d, kGone, t, 45, {"03/05/10", "11:00", 1});
         },
         "d_lab"},
    };
    return list;
}
}  // namespace

class TestEditGone : public QObject {
    Q_OBJECT
    std::unique_ptr<AdminDb> a;

private slots:
    void init() { a = std::make_unique<AdminDb>("editgone"); }
    void cleanup() { a.reset(); }

    void refusedAndNothingWritten_data() {
        QTest::addColumn<int>("index");
        // Only the index travels through the data table; the Case with its std::function stays in
        // the static list.
        for (int i = 0; i < cases().size(); ++i) QTest::newRow(cases()[i].name) << i;
    }
    void refusedAndNothingWritten() {
        QFETCH(int, index);
        const Case &c = cases()[index];
        // QLatin1String is enough because every table name in the list is plain ASCII.
        const QString count = QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(c.table));
        const qint64 before = a->count(count);
        // d_Events is counted too, so an edit that wrote an event row before failing would be
        // caught.
        const qint64 events = a->count("SELECT COUNT(*) FROM d_Events");
        try {
            c.edit(a->d);
            QFAIL("an edit of a row that is gone was taken as saved");
        } catch (const db::RowGone &e) {
            // Only db::RowGone is caught, and its text must equal db::kRowGoneText. Any other
            // exception leaves the test function and fails it.
            QCOMPARE(QString::fromUtf8(e.what()), db::kRowGoneText);
        }
        QCOMPARE(a->count(count), before);
        QCOMPARE(a->count("SELECT COUNT(*) FROM d_Events"), events);
    }

    // The edit of a row that is there still saves.
    void anExistingRowSaves() {
        // insertPlace returns the new code, which is the key the update then uses.
        const qint64 code = admin::insertPlace(a->d, {"انبار", "بخش", "", true});
        admin::updatePlace(a->d, code, {"انبار دارو", "بخش", "", true});
        QCOMPARE(a->value("SELECT Name FROM d_place WHERE code = :c", {{"c", code}}).toString(), QString("انبار دارو"));
    }
};

CLINIC_TEST_MAIN(TestEditGone)
#include "tst_editgone.moc"

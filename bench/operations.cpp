/*
 * Builds the benchmark's list of operations, each a name and a target in milliseconds paired with
 * a callable that runs the program's own code against a database and a Facts record of sample
 * files, visits, typed text and date bounds. Most entries are made by timed, which can add a floor
 * callable that reaches comparable rows by direct SQL, and a writes flag for entries that insert.
 * Entries made by measured time a chosen part of their work themselves and report their row count
 * through a pointer. The helpers search, keyRange, readAll and slowestPage open data sets as the
 * forms do, either fetched as needed or read whole, so timings include the data-set layer and not
 * just the statement.
 */
#include "bench/operations.h"

#include "core/appointments/appointments.h"
#include "core/cashier/casebill.h"
#include "core/database/dataset.h"
#include "core/database/db.h"
#include "core/database/searchkey.h"
#include "core/shell/textfold.h"
#include "core/print/document.h"
#include "core/print/rows.h"
#include "core/reception/admission.h"
#include "core/reception/patientsearch.h"
#include "core/reception/recordcard.h"
#include "core/claims/claimfile.h"
#include "core/claims/claimmerge.h"
#include "core/database/schema.h"
#include "core/reports/cashbox.h"
#include "core/reports/daily.h"
#include "core/reports/doctorwork.h"
#include "core/reports/general.h"
#include "core/reports/moto.h"
#include "core/reports/paymentlists.h"
#include "core/reports/percase.h"
#include "core/reports/worklists.h"
#include "core/treatment/events.h"
#include "core/treatment/pricing.h"

#include <QElapsedTimer>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace bench {

// Steps through every row with next and counts them, so a floor's time includes reading each row
// and not only preparing the statement; a statement with no rows gives 0.
qint64 countRows(const QSqlDatabase &db, const QString &sql, const QVariantMap &params) {
    QSqlQuery q = db::exec(db, sql, params);
    qint64 n = 0;
    while (q.next()) ++n;
    return n;
}

namespace {

using patientsearch::Trigger;

// The patient search as its form runs it: the statement into a data set.
qint64 search(const QSqlDatabase &db, Trigger trigger, const patientsearch::Boxes &boxes) {
    // Every search in this file passes the All state and the same fixed date string, so only the
    // trigger and the typed boxes differ between the search operations.
    const auto st = patientsearch::statementFor(trigger, patientsearch::State::All, boxes, QStringLiteral("00/00/00"));
    DataSet set;
    set.setDatabase(db);
    // Fetch::AsNeeded opens the set lazily, so a prefix that matches thousands of patients is
    // counted and timed only up to the first batch, unlike the floors, which read every match.
    set.open(st.sql, st.params, DataSet::Fetch::AsNeeded);
    return set.rowCount();  // the rows the grid shows at once
}

// The plainest way to the same patients: the indexed key in the prefix's range.
qint64 keyRange(const QSqlDatabase &db, const QString &keyColumn, const QString &typed) {
    // The typed text is folded with textfold::fold before searchkey::prefixRange turns it into lo
    // and hi bounds, which the statement below uses as a half-open range, lo <= key < hi.
    const auto r = searchkey::prefixRange(textfold::fold(typed));
    // The column name is spliced in with arg because a column cannot be a bound parameter; both %1
    // placeholders are replaced, and the callers pass only the literals family_key or name_key.
    return countRows(db, QStringLiteral("SELECT pid_s, family, name, father, paznum FROM bimar WHERE %1 >= :lo AND %1 < :hi").arg(keyColumn),
                     {{QStringLiteral("lo"), r.lo}, {QStringLiteral("hi"), r.hi}});
}

// A report statement read whole into a data set, as a report form shows and prints it.
qint64 readAll(const QSqlDatabase &db, const QString &sql, const QVariantMap &params) {
    // Unlike search, the set is opened with its default fetch mode and counted with recordCount,
    // so the time covers the whole result.
    DataSet set;
    set.setDatabase(db);
    set.open(sql, params);
    return set.recordCount();
}

// Only the start and end dates are set from the year bounds; every other field of the window keeps
// its default, and the year reports share this one shape.
reports::Window yearWindow(const Facts &f) {
    reports::Window w;
    w.startDate = f.yearFrom;
    w.endDate = f.yearTo;
    return w;
}

// The count is a sum of found flags and history rows: a patient found (1), a visit found (1) and 5
// history rows give 7, so 0 shows that nothing loaded.
qint64 loadReception(const QSqlDatabase &db, const Facts &f) {
    qint64 n = 0;
    n += admission::loadPatient(db, f.busyFile, f.busyVisit, true).has_value();
    n += admission::loadVisit(db, f.busyVisit).has_value();
    n += admission::loadHistory(db, f.busyVisit).size();
    return n;
}

// A long list read as its grid reads it when scrolled to the end, page by page:
// the milliseconds of the slowest page (the first included); *rows the rows read.
double slowestPage(const QSqlDatabase &db, const QString &sql, const QVariantMap &params, qint64 *rows) {
    // The timer starts before open, so the first page's time includes opening the statement as
    // well as its first fetch.
    DataSet set;
    set.setDatabase(db);
    QElapsedTimer t;
    t.start();
    set.open(sql, params, DataSet::Fetch::AsNeeded);
    // pages is seeded with one entry here, so it is never empty and the sorting and indexing below
    // always have an element.
    QList<double> pages{t.nsecsElapsed() / 1e6};
    // An empty QModelIndex addresses the list's root; the loop fetches until the set reports
    // nothing more, each pass timing one fetchMore alone.
    while (set.canFetchMore(QModelIndex())) {
        t.restart();
        set.fetchMore(QModelIndex());
        pages << t.nsecsElapsed() / 1e6;
    }
    *rows = set.rowCount();
    // A sorted copy is taken so that pages keeps its order and pages.first() still means the
    // opening page; the median is sorted[size/2], for 4 pages index 2, the upper of the two middle
    // values.
    QList<double> sorted = pages;
    std::sort(sorted.begin(), sorted.end());
    std::fprintf(stderr, "  %lld pages: the first %.1f ms, the median %.1f ms, the slowest %.1f ms\n", qint64(pages.size()),
                 pages.first(), sorted[sorted.size() / 2], sorted.last());
    return sorted.last();
}

// Only measured is filled in; run and floor stay empty, so the operation's own callable both does
// the work and returns the milliseconds.
Operation measured(const QString &name, double targetMs,
                   std::function<double(const QSqlDatabase &, const Facts &, qint64 *rows)> run) {
    Operation op;
    op.name = name;
    op.targetMs = targetMs;
    op.measured = std::move(run);
    return op;
}

}  // namespace

using Call = std::function<qint64(const QSqlDatabase &, const Facts &)>;
// floor defaults to empty and writes to false, so read-only operations without a floor pass just a
// name, target and call.
Operation timed(const QString &name, double targetMs, Call run, Call floor = {}, bool writes = false) {
    Operation op;
    op.name = name;
    op.targetMs = targetMs;
    op.run = std::move(run);
    op.floor = std::move(floor);
    op.writes = writes;
    return op;
}

QList<Operation> operations() {
    QList<Operation> ops;
    // An entry with an empty run, kept in the list so its target is reported with the rest.
    ops.append(timed(QStringLiteral("start-up to the login form"), 300, {}));  // timed by the runner

    // The Boxes fields go in the order used across this file: the file number first, the family
    // second, the given name third, and the fourth left empty.
    ops.append(timed(QStringLiteral("patient search: family, 1 letter"), 50,
                [](const QSqlDatabase &db, const Facts &f) { return search(db, Trigger::Family, {{}, f.familyOne, {}, {}}); },
                [](const QSqlDatabase &db, const Facts &f) {
                    return keyRange(db, QStringLiteral("family_key"), f.familyOne);
                }));
    ops.append(timed(QStringLiteral("patient search: family, 3 letters"), 50,
                [](const QSqlDatabase &db, const Facts &f) { return search(db, Trigger::Family, {{}, f.familyThree, {}, {}}); },
                [](const QSqlDatabase &db, const Facts &f) {
                    return keyRange(db, QStringLiteral("family_key"), f.familyThree);
                }));
    // Reads the longest family list, familyMost, to its end; the reported figure is the slowest
    // single page, not the total.
    ops.append(measured(QStringLiteral("patient search: the longest list read to its end, slowest page"), 100,
                        [](const QSqlDatabase &db, const Facts &f, qint64 *rows) {
                            const auto st = patientsearch::statementFor(Trigger::Family, patientsearch::State::All,
                                                                        {{}, f.familyMost, {}, {}}, QStringLiteral("00/00/00"));
                            return slowestPage(db, st.sql, st.params, rows);
                        }));
    ops.append(timed(QStringLiteral("patient search: given name, 3 letters"), 50,
                [](const QSqlDatabase &db, const Facts &f) { return search(db, Trigger::Name, {{}, {}, f.nameThree, {}}); },
                [](const QSqlDatabase &db, const Facts &f) {
                    return keyRange(db, QStringLiteral("name_key"), f.nameThree);
                }));
    // The floor reads the very same statement to its end, so the gap shows what the lazily fetched
    // data set costs beside reading every file number that begins with 1.
    ops.append(timed(QStringLiteral("patient search: file number, 1 digit"), 50,
                [](const QSqlDatabase &db, const Facts &) { return search(db, Trigger::FileNumber, {QStringLiteral("1"), {}, {}, {}}); },
                [](const QSqlDatabase &db, const Facts &) {
                    // The same statement read whole: every file number that begins with 1.
                    const auto st = patientsearch::statementFor(Trigger::FileNumber, patientsearch::State::All,
                                                                {QStringLiteral("1"), {}, {}, {}}, QStringLiteral("00/00/00"));
                    return countRows(db, st.sql, st.params);
                }));
    ops.append(timed(QStringLiteral("patient search: file number, 6 digits"), 50,
                [](const QSqlDatabase &db, const Facts &f) { return search(db, Trigger::FileNumber, {f.fileSix, {}, {}, {}}); },
                [](const QSqlDatabase &db, const Facts &f) {
                    // An exact match on the file number; fileSix is converted with toLongLong,
                    // which gives 0 for text that is not a number.
                    return countRows(db, QStringLiteral("SELECT pid_s, family, name, father, paznum FROM bimar WHERE pid_s = :p"),
                                     {{QStringLiteral("p"), f.fileSix.toLongLong()}});
                }));
    ops.append(timed(QStringLiteral("patient search: national code"), 50,
                [](const QSqlDatabase &db, const Facts &f) {
                    // The third argument is true only when nationalInsurer is 2 or less; the
                    // returned list's size is the count.
                    return qint64(admission::findKnownPatients(db, f.nationalCode, f.nationalInsurer, f.nationalInsurer <= 2).size());
                },
                [](const QSqlDatabase &db, const Facts &f) {
                    // The range runs from the code to the code followed by U+FFFF, so with code
                    // 123 the value 1234 sorts inside it while 124 falls outside: a prefix match
                    // that can use an index on InsNoTamin.
                    return countRows(db, QStringLiteral("SELECT b.pid_s FROM register r JOIN bimar b ON b.pid_s = r.PID "
                                                        "WHERE r.InsNoTamin >= :lo AND r.InsNoTamin < :hi AND r.INS_CODE = :i"),
                                     {{QStringLiteral("lo"), f.nationalCode},
                                      {QStringLiteral("hi"), f.nationalCode + QChar(0xFFFF)},
                                      {QStringLiteral("i"), f.nationalInsurer}});
                }));
    ops.append(timed(QStringLiteral("reception: load a visit"), 50, loadReception,
                [](const QSqlDatabase &db, const Facts &f) {
                    // The floor adds the register rows with RID equal to the busy file to the
                    // d_register rows with RID2 equal to the busy visit.
                    return countRows(db, QStringLiteral("SELECT * FROM register WHERE RID = :p"), {{QStringLiteral("p"), f.busyFile}}) +
                           countRows(db, QStringLiteral("SELECT * FROM d_register WHERE RID2 = :v"), {{QStringLiteral("v"), f.busyVisit}});
                }));
    // Marked as writing; the result is 1 when SaveAdmission returns a positive rid2 and 0
    // otherwise.
    ops.append(timed(QStringLiteral("reception: save an admission"), 20,
                [](const QSqlDatabase &db, const Facts &f) {
                    admission::Admission a;
                    a.patient = {{QStringLiteral("name"), QStringLiteral("علي")}, {QStringLiteral("family"), QStringLiteral("احمدي")}};
                    a.reg = {{QStringLiteral("FROM_DATE"), f.monthFrom}, {QStringLiteral("L_DATE"), f.monthFrom},
                             {QStringLiteral("INS_CODE"), 0}, {QStringLiteral("DCODE"), 1}};
                    a.visit = {{QStringLiteral("FROM_DATE"), f.monthFrom}, {QStringLiteral("L_date"), f.monthFrom}};
                    return admission::SaveAdmission(db, admission::Mode::New, a, 0, 0, f.monthFrom, QStringLiteral("10:00")).rid2 > 0;
                },
                {}, true));
    // Builds the record card of the busy visit over the whole year, with the visit's findings, and
    // counts its pages; the floor counts that visit's events in the same date range.
    ops.append(timed(QStringLiteral("record card of a year"), 1000,
                [](const QSqlDatabase &db, const Facts &f) {
                    recordcard::RecordCard card;
                    const auto doc = card.range(db, f.busyVisit, f.yearFrom, f.yearTo, recordcard::findingsOfVisit(db, f.busyVisit), {});
                    return qint64(doc.pages.size());
                },
                [](const QSqlDatabase &db, const Facts &f) {
                    return countRows(db, QStringLiteral("SELECT * FROM d_Events WHERE Rid = :v AND date_moalejeh >= :a AND date_moalejeh <= :b"),
                                     {{QStringLiteral("v"), f.busyVisit}, {QStringLiteral("a"), f.yearFrom}, {QStringLiteral("b"), f.yearTo}});
                }));
    ops.append(timed(QStringLiteral("printout of 10,000 rows: pagination"), 1000,
                [](const QSqlDatabase &db, const Facts &) {
                    // At most 10,000 rows of the view are turned into maps keyed by field name,
                    // taken from the record read once before the loop, and then paginated with the
                    // record card's layout; the result is the page count.
                    QSqlQuery q = db::exec(db, QStringLiteral("SELECT * FROM dent_event_v ORDER BY row LIMIT 10000"));
                    QList<QVariantMap> rows;
                    const QSqlRecord rec = q.record();
                    while (q.next()) {
                        QVariantMap m;
                        for (int i = 0; i < rec.count(); ++i) m.insert(rec.fieldName(i), q.value(i));
                        rows.append(m);
                    }
                    const auto doc = print::paginate(recordcard::cardLayout(), print::MapRows(rows));
                    return qint64(doc.pages.size());
                },
                [](const QSqlDatabase &db, const Facts &) {
                    // The floor reads d_Events with the same order and limit, not the view the
                    // operation paginates.
                    return countRows(db, QStringLiteral("SELECT * FROM d_Events ORDER BY row LIMIT 10000"));
                }));

    ops.append(timed(QStringLiteral("case bill: load a visit"), 50,
                [](const QSqlDatabase &db, const Facts &f) {
                    const auto row = admission::loadVisit(db, f.busyVisit);
                    // The result is 0 to 2: one for a visit found and one more when its computed
                    // charges are positive.
                    const casebill::Totals t = casebill::computeTotals(db, f.busyVisit);
                    return qint64(row.has_value()) + (t.charges > 0);
                },
                [](const QSqlDatabase &db, const Facts &f) {
                    // The two SUM queries always return exactly one row, so each adds 1 whatever
                    // the data; only the d_register count depends on the visit.
                    return countRows(db, QStringLiteral("SELECT * FROM d_register WHERE RID2 = :v"), {{QStringLiteral("v"), f.busyVisit}}) +
                           countRows(db, QStringLiteral("SELECT SUM(sahmp) FROM d_Events WHERE Rid = :v"), {{QStringLiteral("v"), f.busyVisit}}) +
                           countRows(db, QStringLiteral("SELECT SUM(mab_naghd) FROM d_pardakht WHERE rid = :v"), {{QStringLiteral("v"), f.busyVisit}});
                }));
    ops.append(timed(QStringLiteral("case bill: record a payment"), 20,
                [](const QSqlDatabase &db, const Facts &f) {
                    casebill::Entry e;
                    e.rid2 = f.busyVisit;
                    e.fileNo = f.busyFile;
                    e.opr = 1;
                    e.cash = QStringLiteral("10000");
                    e.kind = QStringLiteral("1");
                    e.account = QStringLiteral("1");
                    // The totals are read before recording so that debtBefore and creditBefore
                    // hold the balance the form would show at the moment of payment.
                    const auto t = casebill::computeTotals(db, f.busyVisit);
                    e.debtBefore = t.debt();
                    e.creditBefore = t.credit();
                    const auto out = casebill::record(db, e, f.monthFrom, QStringLiteral("10:00"));
                    // A refused payment is thrown as db::Error rather than returned as a count,
                    // and out.refused is read only after ok() has reported a refusal.
                    if (!out.ok()) throw db::Error(out.refused->message.toStdString());
                    // The receipt number stands in the row-count slot of the result.
                    return out.recorded.receiptNo;
                },
                {}, true));
    ops.append(timed(QStringLiteral("appointment book: show"), 50,
                [](const QSqlDatabase &db, const Facts &f) {
                    // The appointment statement is read through text() rather than a sql field;
                    // the floor below lists d_nobat after bookFrom, strictly later dates only.
                    const auto st = appointments::listStatement(f.bookFrom);
                    DataSet set;
                    set.setDatabase(db);
                    set.open(st.text(), st.params, DataSet::Fetch::AsNeeded);
                    return qint64(set.rowCount());  // the rows the grid shows at once
                },
                [](const QSqlDatabase &db, const Facts &f) {
                    return countRows(db, QStringLiteral("SELECT * FROM d_nobat WHERE d_nobat > :d ORDER BY d_nobat"),
                                     {{QStringLiteral("d"), f.bookFrom}});
                }));
    // The same statement as the show operation, read to its end and reporting its slowest page.
    ops.append(measured(QStringLiteral("appointment book: read to its end, slowest page"), 100,
                        [](const QSqlDatabase &db, const Facts &f, qint64 *rows) {
                            const auto st = appointments::listStatement(f.bookFrom);
                            return slowestPage(db, st.text(), st.params, rows);
                        }));
    ops.append(timed(QStringLiteral("appointment book: save"), 50,
                [](const QSqlDatabase &db, const Facts &f) {
                    appointments::Appointment a;
                    a.rid = f.busyVisit;
                    a.doctor = 1;
                    a.timeStart = QStringLiteral("10:00");
                    a.timeEnd = QStringLiteral("11:00");
                    a.date = f.bookFrom;
                    a.slot = 3;
                    // capacity is read from the database on each run before saving; the result is
                    // 1 only when save returns Saved.
                    return qint64(appointments::save(db, a, appointments::capacity(db)) == appointments::SaveResult::Saved);
                },
                {}, true));

    ops.append(timed(QStringLiteral("treatment record: load a visit"), 50,
                [](const QSqlDatabase &db, const Facts &f) {
                    // As the form loads a visit: the visit with its patient, the history, the events.
                    const auto v = admission::loadVisit(db, f.busyVisit);
                    const auto history = admission::loadHistory(db, f.busyVisit);
                    const events::Statement st = events::visitEventsStatement(f.busyVisit);
                    DataSet set;
                    set.setDatabase(db);
                    set.open(st.sql, st.params);
                    return qint64(v.has_value()) + history.size() + set.recordCount();
                },
                [](const QSqlDatabase &db, const Facts &f) {
                    return countRows(db, QStringLiteral("SELECT * FROM d_register WHERE RID2 = :v"), {{QStringLiteral("v"), f.busyVisit}}) +
                           countRows(db, QStringLiteral("SELECT * FROM d_Events WHERE Rid = :v"), {{QStringLiteral("v"), f.busyVisit}});
                }));
    ops.append(timed(QStringLiteral("treatment record: save an event"), 20,
                [](const QSqlDatabase &db, const Facts &f) {
                    // Priced by the insurer of the visit and written, as the form's save does.
                    events::Entry e;
                    e.rid2 = f.busyVisit;
                    e.pid = f.busyFile;
                    e.group = QStringLiteral("57");
                    e.service = QStringLiteral("7");
                    e.pageNo = QStringLiteral("05");
                    // The chained assignment gives all four dates the first day of the month.
                    e.treatmentDate = e.registrationDate = e.printDate = e.prescriptionDate = f.monthFrom;
                    e.count = QStringLiteral("1");
                    e.tariff = QStringLiteral("500000");
                    e.surplus = QStringLiteral("0");
                    e.doctorPercent = QStringLiteral("30");
                    e.received = QStringLiteral("0");
                    e.receivedTyped = true;
                    e.doctor = QStringLiteral("1");
                    e.operatorCode = 1;
                    e.serial = QStringLiteral("000");
                    // The insurer is the national insurer as text, and insurancePricing is set, so
                    // the event is priced as the form's save does before writing.
                    e.insurer = QString::number(f.nationalInsurer);
                    e.insurancePricing = true;
                    // The saved event's row is returned as the count.
                    return events::saveEvent(db, e, 0, f.monthFrom, QStringLiteral("10:00")).row;
                },
                {}, true));

    // The selection takes insurers 1 to 8 and tamin codes 1 and 2 over the month; the count is the
    // size of the rendered claim output.
    ops.append(timed(QStringLiteral("claim file of a month, all insurers"), 500,
                [](const QSqlDatabase &db, const Facts &f) {
                    claims::Selection sel;
                    for (int i = 1; i <= 8; ++i) sel.insurers << QString::number(i);
                    sel.fromDate = f.monthFrom;
                    sel.toDate = f.monthTo;
                    sel.taminCodes = {QStringLiteral("1"), QStringLiteral("2")};
                    return qint64(claims::render(claims::collect(db, sel)).size());
                },
                [](const QSqlDatabase &db, const Facts &f) {
                    // The floor counts events whose prescription date lies in the month, both
                    // bounds inclusive.
                    return countRows(db, QStringLiteral("SELECT * FROM d_Events WHERE date_noskheh >= :a AND date_noskheh <= :b"),
                                     {{QStringLiteral("a"), f.monthFrom}, {QStringLiteral("b"), f.monthTo}});
                }));

    ops.append(measured(QStringLiteral("claim merge: rebuild of a month's claim file"), 1000,
                        [](const QSqlDatabase &db, const Facts &f, qint64 *rows) {
                            // The temporary directory and both files in it are removed when dir
                            // goes out of scope at the end of each run.
                            QTemporaryDir dir;
                            claims::Selection sel;
                            for (int i = 1; i <= 8; ++i) sel.insurers << QString::number(i);
                            sel.fromDate = f.monthFrom;
                            sel.toDate = f.monthTo;
                            sel.taminCodes = {QStringLiteral("1"), QStringLiteral("2")};
                            const QString file = dir.filePath(QStringLiteral("claims.txt"));
                            const QString main = dir.filePath(QStringLiteral("main.txt"));
                            // The order matters: the main file is created, the merge is started on
                            // it, the month's claim file is written and appended, and only after
                            // that the timer starts, so the milliseconds cover rebuild alone.
                            claims::Merge::createMainFile(main);
                            claims::Merge merge;
                            merge.start(main);
                            try {
                                claims::writeClaimFile(db, sel, file);
                                *rows = merge.append(file);
                            } catch (const claims::Error &) {  // a month without claims
                                *rows = 0;
                                // A claims::Error while writing or appending is taken as a month
                                // without claims and reported as 0 rows in 0 ms.
                                return 0.0;
                            }
                            QElapsedTimer t;
                            t.start();
                            merge.rebuild(db);
                            return t.nsecsElapsed() / 1e6;
                        }));
    ops.append(timed(QStringLiteral("schema check of a clinic already up to date"), 1500,
                [](const QSqlDatabase &db, const Facts &) {
                    // Runs the full schema check against a database already brought up to date;
                    // the count is always 1.
                    schema::ensure(db);
                    return qint64(1);
                }));

    // The reports of one year, each as its form runs it.
    const auto year = [](const QString &name, Call run) { return timed(QStringLiteral("report of a year: ") + name, 1000, std::move(run)); };
    // Each year report is made through the year helper: its name prefixed, a target of 1000 ms and
    // no floor.
    ops.append(year(QStringLiteral("doctors' performance"), [](const QSqlDatabase &db, const Facts &f) {
        const auto st = doctorwork::allDoctors(yearWindow(f));
        return readAll(db, st.sql, st.params);
    }));
    ops.append(year(QStringLiteral("per-case payments"), [](const QSqlDatabase &db, const Facts &f) {
        return qint64(percase::paymentList(db, f.yearFrom, f.yearTo).size());
    }));
    ops.append(year(QStringLiteral("general"), [](const QSqlDatabase &db, const Facts &f) {
        general::Filter g;
        g.startDate = f.yearFrom;
        g.endDate = f.yearTo;
        const auto run = general::build(g);
        // The form shows the rows in its grid as they are read.
        DataSet set;
        set.setDatabase(db);
        // This report is opened as needed like the searches, so its count is the first batch
        // rather than the whole year.
        set.open(run.statement.sql, run.statement.params, DataSet::Fetch::AsNeeded);
        return qint64(set.rowCount());
    }));
    ops.append(year(QStringLiteral("daily admissions"), [](const QSqlDatabase &db, const Facts &f) {
        daily::Filter d;
        d.window = yearWindow(f);
        const auto st = daily::admissions(d);
        return readAll(db, st.sql, st.params);
    }));
    ops.append(year(QStringLiteral("daily cash box"), [](const QSqlDatabase &db, const Facts &f) {
        daily::Filter d;
        d.window = yearWindow(f);
        const auto st = daily::cashList(d, daily::CashMode::All);
        return readAll(db, st.sql, st.params);
    }));
    ops.append(year(QStringLiteral("service performance"), [](const QSqlDatabase &db, const Facts &f) {
        const auto st = worklists::serviceGroups(yearWindow(f), QStringLiteral("date_moalejeh"));
        return readAll(db, st.sql, st.params);
    }));
    ops.append(year(QStringLiteral("operator performance"), [](const QSqlDatabase &db, const Facts &f) {
        const auto total = worklists::operatorTotal(yearWindow(f));
        // The operator statement needs the overall total first, so the scalar query runs before it
        // and both are timed together; a null total becomes 0 through toLongLong.
        const auto st = worklists::operators(yearWindow(f), db::scalar(db, total.sql, total.params).toLongLong());
        return readAll(db, st.sql, st.params);
    }));
    ops.append(year(QStringLiteral("service statistics"), [](const QSqlDatabase &db, const Facts &f) {
        // Passed an empty list and a null QVariant, so the statistics statement is built without
        // either of those two extra filters.
        const auto st = worklists::statistics(f.yearFrom, f.yearTo, {}, QVariant());
        return readAll(db, st.sql, st.params);
    }));
    ops.append(year(QStringLiteral("debtors"), [](const QSqlDatabase &db, const Facts &f) {
        const auto st = moto::debtors(f.yearFrom, f.yearTo);
        return readAll(db, st.sql, st.params);
    }));
    ops.append(year(QStringLiteral("payments"), [](const QSqlDatabase &db, const Facts &f) {
        const auto st = paylists::paymentsReport(yearWindow(f), paylists::Kind::All);
        return readAll(db, st.sql, st.params);
    }));
    ops.append(year(QStringLiteral("discounts"), [](const QSqlDatabase &db, const Facts &f) {
        const auto st = paylists::discountList(f.yearFrom, f.yearTo, QString());
        return readAll(db, st.sql, st.params);
    }));

    // The cash-box reports of one month.
    const auto month = [](const QString &name, Call run) { return timed(QStringLiteral("cash box of a month: ") + name, 500, std::move(run)); };
    // Builds the month's bounds as cashbox::Boxes; each entry below captures this lambda by copy.
    const auto boxes = [](const Facts &f) { return cashbox::Boxes{f.monthFrom, f.monthTo}; };
    ops.append(month(QStringLiteral("per service"), [boxes](const QSqlDatabase &db, const Facts &f) {
        return qint64(cashbox::serviceLines(db, boxes(f)).count());
    }));
    ops.append(month(QStringLiteral("per doctor"), [boxes](const QSqlDatabase &db, const Facts &f) {
        return qint64(cashbox::doctorServiceLines(db, boxes(f), QString()).count());
    }));
    ops.append(month(QStringLiteral("doctors' statement"), [boxes](const QSqlDatabase &db, const Facts &f) {
        return qint64(cashbox::doctorStatement(db, boxes(f), QString()).count());
    }));
    ops.append(month(QStringLiteral("one doctor's statement"), [boxes](const QSqlDatabase &db, const Facts &f) {
        // The same statement as the one above, limited by the code 7 instead of the empty string.
        return qint64(cashbox::doctorStatement(db, boxes(f), QStringLiteral("7")).count());
    }));
    // Operations are returned in the order they were appended.
    return ops;
}

}  // namespace bench

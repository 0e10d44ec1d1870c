/*
 * Prices, saves, deletes and lists the treatment events of a visit. saveEvent is the main path,
 * and everything it does runs in one transaction. It checks that an edited row belongs to the
 * visit, then prices the entry through money, which combines the service lookup, pricing::price,
 * eventMoney and the doctor's amount. Next it builds the row with eventColumns, checks the codes
 * it writes, updates the admission's validity date and insurance number, assigns a prescription
 * number when one is due, inserts or updates d_Events, and rewrites the remarks. An edit reprices
 * the entry as it was opened, so that only the columns differing from the opened state are
 * written. The box readers here return 0 for text that checkBeforeSave would refuse.
 */
#include "core/treatment/events.h"
#include "core/database/shownrow.h"

#include "core/database/db.h"
#include "core/database/editedvalues.h"
#include "core/database/references.h"
#include "core/database/visitrow.h"
#include "core/reception/admission.h"
#include "core/treatment/pricing.h"
#include "core/database/servicegroup.h"
#include "core/database/nullorder.h"
#include "core/shell/numbers.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>

namespace events {

namespace {

using Params = QVariantMap;

using numbers::Kind;

// A box that must hold a whole number when it is filled (a code).
bool wholeNumberOrEmpty(const QString &text) { return text.trimmed().isEmpty() || numbers::wholeNumber(text); }

// The value of a filled box, NULL for an empty one (the column is then left alone);
// the boxes were checked before: amounts and counts by their kind, codes as whole numbers.
qint64 wholeOrZero(const QString &text) {
    // An amount reading is tried first, then a plain whole number, which covers codes with a sign
    // or more than eleven digits. Example: "-5" fails the Amount rule but gives -5. Text that
    // neither reads, an empty box included, gives 0.
    if (const auto v = numbers::read(text, Kind::Amount)) return qint64(*v);
    return numbers::wholeNumber(text).value_or(0);
}
// Read by the Percent rule; an empty or refused text gives 0.
double realOrZero(const QString &text) { return numbers::read(text, Kind::Percent).value_or(0); }
// An empty box gives an invalid QVariant, bound as NULL. On an edit, kWhenFilled drops such nulls
// so the stored value stays.
QVariant wholeOrNull(const QString &text) {
    return text.trimmed().isEmpty() ? QVariant() : QVariant(wholeOrZero(text));
}
QVariant realOrNull(const QString &text) {
    return text.trimmed().isEmpty() ? QVariant() : QVariant(realOrZero(text));
}

// The prescription number of the page (page, prescription date, visit), or the next
// number of the counter (a NULL counter gives 0), taken inside the caller's transaction.
std::pair<qint64, bool> prescriptionNumber(const QSqlDatabase &d, const Entry &e) {
    // Reuses the number already on the same page, prescription date and visit, taken from the
    // earliest such row.
    const QVariant own = db::scalar(
        d,
        QStringLiteral("SELECT radif FROM d_Events WHERE PageNo = :page AND date_noskheh = :date AND Rid = :rid "
                       "AND radif IS NOT NULL ORDER BY row LIMIT 1"),
        {{QStringLiteral("page"), e.pageNo}, {QStringLiteral("date"), e.prescriptionDate}, {QStringLiteral("rid"), e.rid2}});
    // An existing number is reported as not fresh. Otherwise the counter supplies the next one and
    // the flag tells the caller a new number was taken.
    if (own.isValid() && !own.isNull()) return {own.toLongLong(), false};
    return {db::nextCounter(d, QStringLiteral("d_tanzimat"), QStringLiteral("radif_bimeh"), 0), true};
}

// Columns set only when their box is filled: on a new row they stay NULL, on an
// edited row they keep their value.
const char *const kWhenFilled[] = {"Snum", "NTarefeh", "Mazad", "Doctorpercent", "Opr", "c_doc_noskheh"};

// The columns of the event row from the entry and its money, but for the received
// amount, its shift and the prescription number.
QVariantMap eventColumns(const Entry &e, const Money &m, const QString &time) {
    const pricing::EventMoney &a = m.amounts;
    // NTarefeh is written when the service has a fixed tariff or the tariff box is filled;
    // otherwise it is NULL. Tarefeh is written in every case.
    const bool tariffShown = (m.service && m.service->fixedTariff) || !e.tariff.trimmed().isEmpty();
    // Tservice falls back to the group box when no service was found. list_ins is 1 exactly when
    // the insurer pays a share, which is what insuredEventsOn counts. darsad is 0 when pricing
    // found no rule percent. dandan_top and dandan_but join boxes 2 and 1, and boxes 4 and 3.
    return {
        {QStringLiteral("Rid"), e.rid2},
        {QStringLiteral("PID"), e.pid},
        {QStringLiteral("Tservice"), m.service ? QVariant(m.service->group) : wholeOrNull(e.group)},
        {QStringLiteral("Service"), wholeOrZero(e.service)},
        {QStringLiteral("PageNo"), e.pageNo},
        {QStringLiteral("InsNoTamin"), e.insNoTamin},
        {QStringLiteral("date_moalejeh"), e.treatmentDate},
        {QStringLiteral("Sdate"), e.registrationDate},
        {QStringLiteral("stime"), time},
        {QStringLiteral("Snum"), wholeOrNull(e.count)},
        {QStringLiteral("NTarefeh"), tariffShown ? QVariant(double(a.unitTariff)) : QVariant()},
        {QStringLiteral("Tarefeh"), a.unitTariff},
        {QStringLiteral("Mazad"), wholeOrNull(e.surplus)},
        {QStringLiteral("nmazad"), double(m.surplus)},
        {QStringLiteral("Doctorpercent"), realOrNull(e.doctorPercent)},
        {QStringLiteral("Doctormablagh"), m.doctorAmount},
        {QStringLiteral("Sahmins"), double(a.insurerShare)},
        {QStringLiteral("list_ins"), a.insurerShare != 0 ? 1 : 0},
        {QStringLiteral("Sahmp"), double(a.patientShare)},
        {QStringLiteral("darsad"),
         m.priced.input.rulePercent == pricing::kNoRulePercent ? 0 : m.priced.input.rulePercent},
        {QStringLiteral("Dcode"), wholeOrZero(e.doctor)},
        {QStringLiteral("Tozih"), e.note},
        {QStringLiteral("Opr"), e.withOperator ? QVariant(e.operatorCode) : QVariant()},
        {QStringLiteral("dandan1"), e.teeth[0]},
        {QStringLiteral("dandan2"), e.teeth[1]},
        {QStringLiteral("dandan3"), e.teeth[2]},
        {QStringLiteral("dandan4"), e.teeth[3]},
        {QStringLiteral("dandan_top"), joinTeeth(e.teeth[1], e.teeth[0])},
        {QStringLiteral("dandan_but"), joinTeeth(e.teeth[3], e.teeth[2])},
        {QStringLiteral("canalt"), e.canal},
        {QStringLiteral("date_print"), e.printDate},
        {QStringLiteral("date_noskheh"), e.prescriptionDate},
        {QStringLiteral("c_doc_noskheh"), wholeOrNull(e.prescribingDoctor)},
        {QStringLiteral("sh_noskheh"), e.serial},
    };
}

// The event's remarks, replaced whole.
void writeRemarks(const QSqlDatabase &d, const Entry &e, qint64 row, const QString &today8) {
    // Deleting first and reinserting makes the stored remarks exactly the entry's list. An empty
    // list leaves none.
    db::exec(d, QStringLiteral("DELETE FROM d_tozih_event WHERE row_event = :row"), {{QStringLiteral("row"), row}});
    if (e.remarks.isEmpty()) return;
    // The first filled tooth box, in order 1 to 4, is copied to every remark. Example: teeth {"",
    // "14", "", ""} give tooth 1, so column dandan2 gets "14".
    int tooth = -1;
    for (int i = 0; i < 4 && tooth < 0; ++i)
        if (!e.teeth[i].isEmpty()) tooth = i;
    // The column and its placeholder are added together, so the statement and the bound values
    // agree.
    const QString toothColumn = tooth >= 0 ? QStringLiteral(", dandan%1").arg(tooth + 1) : QString();
    const QString toothMark = tooth >= 0 ? QStringLiteral(", :tooth") : QString();
    for (int code : e.remarks) {
        Params p{{QStringLiteral("row"), row},
                 {QStringLiteral("service"), wholeOrZero(e.service)},
                 {QStringLiteral("rid"), e.rid2},
                 {QStringLiteral("code"), code},
                 {QStringLiteral("sdate"), today8}};
        if (tooth >= 0) p.insert(QStringLiteral("tooth"), e.teeth[tooth]);
        db::exec(d,
                 QStringLiteral("INSERT INTO d_tozih_event (row_event, c_service, rid, c_tozih, sdate%1) "
                                "VALUES (:row, :service, :rid, :code, :sdate%2)")
                     .arg(toothColumn, toothMark),
                 p);
    }
}

}  // namespace

Statement visitEventsStatement(qint64 rid2) {
    // Newest treatment date first, newest row breaking ties; db::nullsLow decides where rows with
    // no date fall.
    return {QStringLiteral("SELECT * FROM dent_event_v WHERE rid = :rid ORDER BY ") +
                db::nullsLow(QStringLiteral("date_moalejeh DESC")) + QStringLiteral(", row DESC"),
            {{QStringLiteral("rid"), rid2}}};
}

int insuredEventsOn(const QSqlDatabase &d, qint64 rid2, const QString &date8) {
    // Only insured events (list_ins = 1) of the visit on that date are counted.
    return db::scalar(d,
                      QStringLiteral("SELECT COUNT(*) FROM d_Events WHERE Rid = :rid AND date_moalejeh = :d AND list_ins = 1"),
                      {{QStringLiteral("rid"), rid2}, {QStringLiteral("d"), date8}})
        .toInt();
}

edited::Stored admissionOfVisit(const QSqlDatabase &d, qint64 rid2) {
    const qint64 row = admission::admissionRowOfVisit(d, rid2);
    // A visit without an admission row gives an empty Stored.
    if (row == 0) return {};
    return edited::read(d, QStringLiteral("register"), QStringLiteral("row"), row);
}

QString validityDateOf(const edited::Stored &admission) {
    return admission.row(QStringLiteral("register")).value(QStringLiteral("etebar_date")).toString();
}

QString validityDateOfVisit(const QSqlDatabase &d, qint64 rid2) { return validityDateOf(admissionOfVisit(d, rid2)); }

NewEntry newEntryDefaults(const QSqlDatabase &d, qint64 rid2) {
    NewEntry n;
    n.admission = admissionOfVisit(d, rid2);
    n.validityDate = validityDateOf(n.admission);
    // The newest event of the visit supplies the serial and the prescribing doctor; a NULL column
    // keeps the empty default.
    QSqlQuery q = db::exec(d,
                           QStringLiteral("SELECT sh_noskheh, c_doc_noskheh FROM d_Events WHERE Rid = :rid "
                                          "ORDER BY row DESC LIMIT 1"),
                           {{QStringLiteral("rid"), rid2}});
    // Returns as soon as the visit has any event, even with both columns NULL. So the admission's
    // doctor is used only for a visit with no events.
    if (q.next()) {
        if (!q.value(0).isNull()) n.serial = q.value(0).toString();
        if (!q.value(1).isNull()) n.prescribingDoctor = q.value(1).toString();
        return n;
    }
    const qint64 row = admission::admissionRowOfVisit(d, rid2);
    const QVariant doctor =
        db::scalar(d, QStringLiteral("SELECT DCODE FROM register WHERE row = :row"), {{QStringLiteral("row"), row}});
    if (doctor.isValid() && !doctor.isNull()) n.prescribingDoctor = doctor.toString();
    return n;
}

QString padPageNo(const QString &page) {
    // A single character other than "0" is padded: "7" gives "07". "0" and "12" are returned as
    // they are.
    if (page.size() == 1 && page != QLatin1String("0")) return QLatin1Char('0') + page;
    return page;
}

// Right side first: joinTeeth("14", "21") gives "14<>21".
QString joinTeeth(const QString &right, const QString &left) { return right + QStringLiteral("<>") + left; }

std::optional<CheckFailure> checkPriced(bool sharesFit) {
    if (sharesFit) return std::nullopt;
    // The second field names the box the failure belongs to, here the count box.
    return CheckFailure{kMsgTooLarge, QStringLiteral("tedad")};
}

std::optional<CheckFailure> checkBeforeSave(const Entry &e, qint64 insurerShare) {
    // Checks run in order and the first failure is returned, so the message and box describe the
    // earliest problem found.
    if (e.doctor.trimmed().isEmpty()) return CheckFailure{kMsgDoctor, QStringLiteral("c_doctor")};
    if (e.pageNo.trimmed().isEmpty()) return CheckFailure{kMsgPage, QStringLiteral("PageNo")};
    if (!e.count.trimmed().isEmpty() && !pricing::countFactor(e.count))
        return CheckFailure{kMsgBadValue, QStringLiteral("tedad")};
    // An empty count reads as 0 here.
    if (pricing::countTooHigh(insurerShare, wholeOrZero(e.count)))
        return CheckFailure{kMsgCount, QStringLiteral("tedad")};
    // A missing service carries no message, only the box name.
    if (e.service.trimmed().isEmpty()) return CheckFailure{QString(), QStringLiteral("c_servic")};
    const std::pair<const QString *, const char *> amounts[] = {
        {&e.tariff, "tarefeh"}, {&e.surplus, "mazad"}, {&e.received, "dar_bimar"}};
    for (const auto &[text, box] : amounts)
        if (!numbers::takes(*text, Kind::Amount)) return CheckFailure{kMsgBadValue, QLatin1String(box)};
    // The serial is a text of digits as long as its column holds, never read as a number.
    static const QRegularExpression digits(QStringLiteral("^\\s*[0-9]*\\s*$"));
    if (!digits.match(e.serial).hasMatch()) return CheckFailure{kMsgBadValue, QStringLiteral("sh_noskheh")};
    // Codes must be whole numbers when filled. A sign is allowed here, unlike in the amount boxes.
    const std::pair<const QString *, const char *> codes[] = {{&e.prescribingDoctor, "c_doc_n"}, {&e.doctor, "c_doctor"}};
    for (const auto &[text, box] : codes)
        if (!wholeNumberOrEmpty(*text)) return CheckFailure{kMsgBadValue, QLatin1String(box)};
    if (!numbers::takes(e.doctorPercent, Kind::Percent)) return CheckFailure{kMsgBadValue, QStringLiteral("darsad_doc")};
    return std::nullopt;
}

Money money(const QSqlDatabase &d, const Entry &e) {
    Money m;
    // A non-numeric, inactive or unknown code gives no service; pricing is then skipped and
    // m.priced keeps its default.
    m.service = findService(d, e.service);
    // An empty or unreadable count counts as 1 for the shares.
    m.count = pricing::countFactor(e.count).value_or(1);
    m.surplus = wholeOrZero(e.surplus);
    // A fixed-tariff service ignores the tariff box. Otherwise the typed tariff is used, and an
    // empty box gives 0.
    const std::optional<qint64> typed =
        m.service && m.service->fixedTariff ? std::nullopt : std::optional<qint64>(wholeOrZero(e.tariff));
    if (m.service) {
        bool insured = false;
        // A non-numeric insurer box is handed to pricing as no insurer.
        const qint64 insurer = e.insurer.trimmed().toLongLong(&insured);
        m.priced = pricing::price(d, e.insurancePricing, insured ? std::optional<qint64>(insurer) : std::nullopt,
                                  wholeOrZero(e.service), m.service->tariff, m.service->surplus, e.treatmentDate, m.count);
    }
    m.amounts = pricing::eventMoney(m.priced, typed, m.count, m.surplus);
    // The doctor's amount uses the typed percent and the typed count, each 0 when empty, rather
    // than m.count.
    m.doctorAmount = pricing::doctorAmount(realOrZero(e.doctorPercent), m.amounts.unitTariff, wholeOrZero(e.count), m.surplus);
    // An amount over the limit empties all amounts and clears fits, so saveEvent refuses with
    // kMsgTooLarge before writing anything.
    if (!numbers::withinAmountLimit(m.doctorAmount)) {
        m.amounts = {};
        m.amounts.fits = false;
        m.doctorAmount = 0;
    }
    return m;
}

qint64 receivedOf(const Entry &e, const Money &m) {
    // A typed received amount takes precedence over the computed one.
    return e.receivedTyped ? wholeOrZero(e.received) : m.amounts.received;
}

Saved saveEvent(const QSqlDatabase &d, const Entry &e, qint64 editRow, const QString &today8, const QString &time,
                const Entry *loaded, const edited::Stored &stored) {
    // An editRow of 0 means a new row; the opened entry is dropped so it cannot affect the insert.
    if (editRow == 0) loaded = nullptr;
    return db::inTransaction(d, [&] {
        // The edited row must belong to this visit; this is checked inside the transaction, before
        // any pricing.
        if (editRow != 0) visitrow::require(d, visitrow::Table::Event, editRow, e.rid2);
        const Money m = money(d, e);
        if (!m.amounts.fits) throw db::Error(kMsgTooLarge.toStdString());
        QVariantMap v = eventColumns(e, m, time);
        // What the edit opened with, priced as it was: the columns it differs in are
        // the ones written.
        std::optional<Money> before;
        edited::Opened was;
        if (loaded) {
            // Repricing the opened entry yields the columns it would have produced, so changedOnly
            // compares like with like.
            before = money(d, *loaded);
            was = eventColumns(*loaded, *before, time);
            // The row as read when the edit opened; the time of this save is not its own.
            if (stored.holds(QStringLiteral("d_Events"))) {
                was = edited::Opened(edited::asLoaded(was, stored.row(QStringLiteral("d_Events"))),
                                     stored.row(QStringLiteral("d_Events")));
                // The save's own time is put back into the opened state, so a new time alone never
                // counts as a change.
                was.insert(QStringLiteral("stime"), time);
            }
        }
        // The codes written (an edit's: those it changed) name rows, before anything is written.
        references::require(d, QStringLiteral("d_Events"), loaded ? edited::changedOnly(v, was) : v);
        Saved s;
        // The visit's admission: validity date, and the social-security number with its page.
        // Each is written where the entry differs from the admission as read when it
        // opened, and checked to hold still what was read.
        const qint64 admissionRow = admission::admissionRowOfVisit(d, e.rid2);
        // A visit without an admission row writes nothing to register.
        if (admissionRow != 0) {
            QVariantMap now{{QStringLiteral("etebar_date"), e.validityDate}};
            if (!e.admissionInsNo.isEmpty()) now.insert(QStringLiteral("InsNoTamin"), e.admissionInsNo);
            const QVariantMap read = stored.row(QStringLiteral("register"));
            // When the admission was read as it opened, only what differs from that read is
            // written.
            if (!read.isEmpty() && read.value(QStringLiteral("row")).toLongLong() == admissionRow) {
                const edited::Opened was(edited::asLoaded(now, read), read);
                if (!edited::changedOnly(now, was).isEmpty())
                    edited::updateChanged(d, QStringLiteral("register"), QStringLiteral("row"), admissionRow, now, was);
            } else if (!loaded || !edited::changedOnly(now, {{QStringLiteral("etebar_date"), loaded->validityDate},
                                                             {QStringLiteral("InsNoTamin"), loaded->admissionInsNo}})
                                       .isEmpty()) {
                // A save given no admission as read writes what the entry holds.
                QStringList sets;
                Params p{{QStringLiteral("row"), admissionRow}};
                for (auto it = now.cbegin(); it != now.cend(); ++it) {
                    // Column names come from the fixed keys of now; the values are bound, not
                    // spliced in.
                    sets << it.key() + QStringLiteral(" = :") + it.key();
                    p.insert(it.key(), it.value());
                }
                db::exec(d, QStringLiteral("UPDATE register SET %1 WHERE row = :row").arg(sets.join(QStringLiteral(", "))), p);
            }
        }

        const qint64 received = receivedOf(e, m);
        // A number is assigned to a new row, and to an edit that changes the page or the
        // prescription date. Any other edit keeps the row's radif.
        const bool numbered = !loaded || loaded->pageNo != e.pageNo || loaded->prescriptionDate != e.prescriptionDate;
        if (numbered) {
            const auto [radif, fresh] = prescriptionNumber(d, e);
            s.prescriptionNo = radif;
            s.newPrescription = fresh;
            v.insert(QStringLiteral("radif"), radif);
        }

        if (editRow == 0) {
            v.insert(QStringLiteral("dar_bimar"), received);
            // Shift is the received amount less the surplus: 500000 received with 200000 surplus
            // gives 300000.
            v.insert(QStringLiteral("Shift"), received - m.surplus);
            QStringList cols, marks;
            // Columns and placeholders come from the same map in the same order, so each value
            // binds to its column.
            for (auto it = v.cbegin(); it != v.cend(); ++it) {
                cols << it.key();
                marks << QLatin1Char(':') + it.key();
            }
            s.row = db::insertReturning(d,
                                        QStringLiteral("INSERT INTO d_Events (%1) VALUES (%2) RETURNING row")
                                            .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                        v);
        } else {
            // A column set only when its box is filled keeps its value for an empty box.
            for (const char *c : kWhenFilled)
                if (v.value(QLatin1String(c)).isNull()) v.remove(QLatin1String(c));
            // On an edit, the received amount is written directly when it was typed or when there
            // is no opened entry to compare with.
            if (!loaded || e.receivedTyped) {
                v.insert(QStringLiteral("dar_bimar"), received);
                v.insert(QStringLiteral("Shift"), received - m.surplus);
            }
            // An event deleted meanwhile: RowGone, and the transaction leaves nothing of the save.
            edited::updateChanged(d, QStringLiteral("d_Events"), QStringLiteral("row"), editRow, v, was);
            // The received amount nobody typed follows what it is computed from, unless
            // the row holds another amount by now (typed at the entry, or paid since).
            if (before && !e.receivedTyped &&
                (before->amounts.received != m.amounts.received || before->surplus != m.surplus))
                db::exec(d,
                         QStringLiteral("UPDATE d_Events SET "
                                        "dar_bimar = CASE WHEN COALESCE(dar_bimar, 0) = :before THEN :now ELSE dar_bimar END, "
                                        "Shift = CASE WHEN COALESCE(dar_bimar, 0) = :before THEN :now "
                                        "ELSE COALESCE(dar_bimar, 0) END - :surplus WHERE row = :row"),
                         {{QStringLiteral("before"), before->amounts.received},
                          {QStringLiteral("now"), m.amounts.received},
                          {QStringLiteral("surplus"), m.surplus},
                          {QStringLiteral("row"), editRow}});
            s.row = editRow;
            // An unnumbered edit reports the number the row already holds, or 0 when it has none.
            if (!numbered)
                s.prescriptionNo = db::scalar(d, QStringLiteral("SELECT COALESCE(radif, 0) FROM d_Events WHERE row = :row"),
                                              {{QStringLiteral("row"), editRow}})
                                       .toLongLong();
        }

        // Each remark row copies the service and a tooth, so remarks are rewritten for a new row
        // and when the remarks, teeth or service change.
        if (!loaded || loaded->remarks != e.remarks || loaded->teeth != e.teeth || loaded->service != e.service)
            writeRemarks(d, e, s.row, today8);
        return s;
    });
}

std::optional<qint64> visitOfPrescription(const QSqlDatabase &d, qint64 radif) {
    // Takes the visit of the earliest event carrying this number. An invalid result gives none.
    const QVariant rid = db::scalar(d, QStringLiteral("SELECT Rid FROM d_Events WHERE radif = :r ORDER BY row LIMIT 1"),
                                    {{QStringLiteral("r"), radif}});
    if (!rid.isValid()) return std::nullopt;
    return rid.toLongLong();
}

QList<Remark> eventRemarks(const QSqlDatabase &d, qint64 eventRow) {
    QList<Remark> out;
    // The LEFT JOIN keeps remarks whose code has no d_tozih row; their name then reads as an empty
    // string.
    QSqlQuery q = db::exec(d,
                           QStringLiteral("SELECT e.c_tozih, t.name FROM d_tozih_event e LEFT JOIN d_tozih t "
                                          "ON t.code = e.c_tozih WHERE e.row_event = :row ORDER BY e.row"),
                           {{QStringLiteral("row"), eventRow}});
    while (q.next()) out.append({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

void deleteEvent(const QSqlDatabase &d, qint64 eventRow, qint64 rid2, const QVariantMap &shown) {
    db::inTransaction(d, [&] {
        // The visit ownership and the shown values are checked first. The remarks are deleted
        // before the event, all in one transaction.
        visitrow::require(d, visitrow::Table::Event, eventRow, rid2);
        shown::require(d, QStringLiteral("d_Events"), QStringLiteral("row"), eventRow, shown);
        // The event's remarks go with it.
        db::exec(d, QStringLiteral("DELETE FROM d_tozih_event WHERE row_event = :row"), {{QStringLiteral("row"), eventRow}});
        db::exec(d, QStringLiteral("DELETE FROM d_Events WHERE row = :row"), {{QStringLiteral("row"), eventRow}});
    });
}

bool endTreatment(const QSqlDatabase &d, qint64 rid2, int operatorCode, const QString &today8, const QString &time) {
    return db::inTransaction(d, [&] {
        const QVariant date =
            db::scalar(d, QStringLiteral("SELECT L_date FROM d_register WHERE RID2 = :rid2"), {{QStringLiteral("rid2"), rid2}});
        // A visit with no L_date returns false and writes nothing.
        if (!date.isValid() || date.isNull()) return false;
        // Integer division drops the last two digits: rid2 123405 gives pid 1234. The latest
        // register row of that id and date is the one closed.
        const QVariant row = db::scalar(d, QStringLiteral("SELECT MAX(row) FROM register WHERE RID = :pid AND L_DATE = :d"),
                                        {{QStringLiteral("pid"), rid2 / 100}, {QStringLiteral("d"), date}});
        if (!row.isValid() || row.isNull()) return false;
        db::exec(d,
                 QStringLiteral("UPDATE register SET T_OPID = :opr, TO_DATE = :today, TO_HOUR = :time, TARKHIS = 1 "
                                "WHERE row = :row"),
                 {{QStringLiteral("opr"), operatorCode},
                  {QStringLiteral("today"), today8},
                  {QStringLiteral("time"), time},
                  {QStringLiteral("row"), row}});
        return true;
    });
}

Statement filterStatement(const Filter &f) {
    Statement s;
    // Rows numbered 0 are excluded from every listing.
    QStringList where{QStringLiteral("rid = :rid"), QStringLiteral("row <> 0")};
    s.params.insert(QStringLiteral("rid"), f.rid2);
    // The date range applies only when both ends are filled; one end alone is ignored.
    if (!f.from.trimmed().isEmpty() && !f.to.trimmed().isEmpty()) {
        where << QStringLiteral("date_moalejeh >= :from") << QStringLiteral("date_moalejeh <= :to");
        s.params.insert(QStringLiteral("from"), f.from.trimmed());
        s.params.insert(QStringLiteral("to"), f.to.trimmed());
    }
    if (!f.doctor.trimmed().isEmpty()) {
        where << QStringLiteral("dcode = :doctor");
        // Codes are read with toLongLong, so a non-numeric box filters on 0.
        s.params.insert(QStringLiteral("doctor"), f.doctor.trimmed().toLongLong());
    }
    if (!f.service.trimmed().isEmpty()) {
        where << QStringLiteral("service = :service");
        s.params.insert(QStringLiteral("service"), f.service.trimmed().toLongLong());
    }
    // Each filled tooth box adds an equality on its own column, dandan1 to dandan4.
    for (int i = 0; i < 4; ++i) {
        if (f.teeth[i].trimmed().isEmpty()) continue;
        const QString name = QStringLiteral("dandan%1").arg(i + 1);
        where << name + QStringLiteral(" = :") + name;
        s.params.insert(name, f.teeth[i].trimmed());
    }
    // Oldest treatment first, the reverse of visitEventsStatement.
    s.sql = QStringLiteral("SELECT * FROM dent_event_v WHERE %1 ORDER BY %2, row")
                .arg(where.join(QStringLiteral(" AND ")), db::nullsLow(QStringLiteral("date_moalejeh")));
    return s;
}

std::optional<Service> findService(const QSqlDatabase &d, const QString &code) {
    bool number = false;
    const qint64 c = code.trimmed().toLongLong(&number);
    // A non-numeric code returns none without querying.
    if (!number) return std::nullopt;
    // Only active services whose type belongs to the dentistry group are found.
    QSqlQuery q = db::exec(d,
                           QStringLiteral("SELECT s.name, s.l_name, s.Tcode, s.TFIX, s.tarefeh, s.mazad FROM Services s "
                                          "LEFT JOIN Tservices t ON s.Tcode = t.code "
                                          "WHERE t.Tgroup_S = :g AND s.active = 1 AND s.code = :code"),
                           {{QStringLiteral("code"), c}, {QStringLiteral("g"), schema::kDentistryGroup}});
    if (!q.next()) return std::nullopt;
    Service s;
    s.name = q.value(0).toString();
    // A NULL Latin name is replaced by a fixed text.
    s.latinName = q.value(1).isNull() ? QStringLiteral("Not Found Value") : q.value(1).toString();
    s.group = q.value(2).toLongLong();
    s.fixedTariff = q.value(3).toInt() != 0;
    s.tariff = q.value(4).toLongLong();
    s.surplus = q.value(5).toLongLong();
    return s;
}

}  // namespace events

#include "core/treatment/events.h"

#include "core/database/db.h"
#include "core/database/visitrow.h"
#include "core/reception/admission.h"
#include "core/treatment/pricing.h"
#include "core/database/servicegroup.h"
#include "core/database/nullorder.h"
#include "core/shell/numbers.h"

#include <QSqlQuery>
#include <QStringList>

namespace events {

namespace {

using Params = QVariantMap;

// A box that must hold a whole number when it is filled.
bool wholeNumberOrEmpty(const QString &text) { return text.trimmed().isEmpty() || numbers::wholeNumber(text); }
bool numberOrEmpty(const QString &text) { return text.trimmed().isEmpty() || numbers::decimalNumber(text); }

// The value of a filled box, NULL for an empty one (the column is then left alone);
// the boxes were checked before.
qint64 wholeOrZero(const QString &text) { return numbers::wholeNumber(text).value_or(0); }
double realOrZero(const QString &text) { return numbers::decimalNumber(text).value_or(0); }
QVariant wholeOrNull(const QString &text) {
    return text.trimmed().isEmpty() ? QVariant() : QVariant(wholeOrZero(text));
}
QVariant realOrNull(const QString &text) {
    return text.trimmed().isEmpty() ? QVariant() : QVariant(realOrZero(text));
}

// The prescription number of the page (page, prescription date, visit), or the next
// number of the counter (a NULL counter gives 0), taken inside the caller's transaction.
std::pair<qint64, bool> prescriptionNumber(const QSqlDatabase &d, const Entry &e) {
    const QVariant own = db::scalar(
        d,
        QStringLiteral("SELECT radif FROM d_Events WHERE PageNo = :page AND date_noskheh = :date AND Rid = :rid "
                       "AND radif IS NOT NULL ORDER BY row LIMIT 1"),
        {{QStringLiteral("page"), e.pageNo}, {QStringLiteral("date"), e.prescriptionDate}, {QStringLiteral("rid"), e.rid2}});
    if (own.isValid() && !own.isNull()) return {own.toLongLong(), false};
    const QVariant next = db::scalar(
        d, QStringLiteral("UPDATE d_tanzimat SET radif_bimeh = COALESCE(radif_bimeh + 1, 0) RETURNING radif_bimeh"));
    if (!next.isValid()) throw db::Error("the settings row is missing");
    return {db::passHeldNumbers(d, QStringLiteral("d_tanzimat"), QStringLiteral("radif_bimeh"), next.toLongLong(),
                                {{QStringLiteral("d_Events"), QStringLiteral("radif")}}),
            true};
}

// Columns set only when their box is filled: on a new row they stay NULL, on an
// edited row they keep their value.
const char *const kWhenFilled[] = {"Snum", "NTarefeh", "Mazad", "Doctorpercent", "Shift", "Opr", "c_doc_noskheh"};

}  // namespace

Statement visitEventsStatement(qint64 rid2) {
    return {QStringLiteral("SELECT * FROM dent_event_v WHERE rid = :rid ORDER BY ") +
                db::nullsLow(QStringLiteral("date_moalejeh DESC")) + QStringLiteral(", row DESC"),
            {{QStringLiteral("rid"), rid2}}};
}

int insuredEventsOn(const QSqlDatabase &d, qint64 rid2, const QString &date8) {
    return db::scalar(d,
                      QStringLiteral("SELECT COUNT(*) FROM d_Events WHERE Rid = :rid AND date_moalejeh = :d AND list_ins = 1"),
                      {{QStringLiteral("rid"), rid2}, {QStringLiteral("d"), date8}})
        .toInt();
}

QString validityDateOfVisit(const QSqlDatabase &d, qint64 rid2) {
    const qint64 row = admission::admissionRowOfVisit(d, rid2);
    if (row == 0) return {};
    return db::scalar(d, QStringLiteral("SELECT etebar_date FROM register WHERE row = :row"), {{QStringLiteral("row"), row}})
        .toString();
}

NewEntry newEntryDefaults(const QSqlDatabase &d, qint64 rid2) {
    NewEntry n;
    n.validityDate = validityDateOfVisit(d, rid2);
    QSqlQuery q = db::exec(d,
                           QStringLiteral("SELECT sh_noskheh, c_doc_noskheh FROM d_Events WHERE Rid = :rid "
                                          "ORDER BY row DESC LIMIT 1"),
                           {{QStringLiteral("rid"), rid2}});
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
    if (page.size() == 1 && page != QLatin1String("0")) return QLatin1Char('0') + page;
    return page;
}

QString joinTeeth(const QString &right, const QString &left) { return right + QStringLiteral("<>") + left; }

std::optional<CheckFailure> checkPriced(bool sharesFit) {
    if (sharesFit) return std::nullopt;
    return CheckFailure{kMsgTooLarge, QStringLiteral("tedad")};
}

std::optional<CheckFailure> checkBeforeSave(const Entry &e) {
    if (e.doctor.trimmed().isEmpty()) return CheckFailure{kMsgDoctor, QStringLiteral("c_doctor")};
    if (e.pageNo.trimmed().isEmpty()) return CheckFailure{kMsgPage, QStringLiteral("PageNo")};
    if (!e.count.trimmed().isEmpty() && !pricing::countFactor(e.count))
        return CheckFailure{kMsgBadValue, QStringLiteral("tedad")};
    if (pricing::countTooHigh(e.insurerShare, wholeOrZero(e.count)))
        return CheckFailure{kMsgCount, QStringLiteral("tedad")};
    if (e.service.trimmed().isEmpty()) return CheckFailure{QString(), QStringLiteral("c_servic")};
    const std::pair<const QString *, const char *> whole[] = {
        {&e.tariff, "tarefeh"}, {&e.surplus, "mazad"}, {&e.received, "dar_bimar"}, {&e.shift, "shift"},
        {&e.serial, "sh_noskheh"}, {&e.prescribingDoctor, "c_doc_n"}, {&e.doctor, "c_doctor"}};
    for (const auto &[text, box] : whole)
        if (!wholeNumberOrEmpty(*text)) return CheckFailure{kMsgBadValue, QLatin1String(box)};
    if (!numberOrEmpty(e.doctorPercent)) return CheckFailure{kMsgBadValue, QStringLiteral("darsad_doc")};
    return std::nullopt;
}

Saved saveEvent(const QSqlDatabase &d, const Entry &e, qint64 editRow, const QString &today8, const QString &time) {
    const qint64 count = wholeOrZero(e.count);
    const double doctorAmount =
        pricing::doctorAmount(realOrZero(e.doctorPercent), realOrZero(e.tariff), double(count), realOrZero(e.surplus));

    return db::inTransaction(d, [&] {
        if (editRow != 0) visitrow::require(d, visitrow::Table::Event, editRow, e.rid2);
        Saved s;
        // The visit's admission: validity date, and the social-security number with its page.
        const qint64 admissionRow = admission::admissionRowOfVisit(d, e.rid2);
        if (admissionRow != 0) {
            Params p{{QStringLiteral("v"), e.validityDate}, {QStringLiteral("row"), admissionRow}};
            QString set = QStringLiteral("etebar_date = :v");
            if (!e.admissionInsNo.isEmpty()) {
                set += QStringLiteral(", InsNoTamin = :ins");
                p.insert(QStringLiteral("ins"), e.admissionInsNo);
            }
            db::exec(d, QStringLiteral("UPDATE register SET %1 WHERE row = :row").arg(set), p);
        }

        const auto [radif, fresh] = prescriptionNumber(d, e);
        s.prescriptionNo = radif;
        s.newPrescription = fresh;

        Params v{
            {QStringLiteral("Rid"), e.rid2},
            {QStringLiteral("PID"), e.pid},
            {QStringLiteral("Tservice"), wholeOrNull(e.group)},
            {QStringLiteral("Service"), wholeOrZero(e.service)},
            {QStringLiteral("PageNo"), e.pageNo},
            {QStringLiteral("InsNoTamin"), e.insNoTamin},
            {QStringLiteral("date_moalejeh"), e.treatmentDate},
            {QStringLiteral("Sdate"), e.registrationDate},
            {QStringLiteral("stime"), time},
            {QStringLiteral("Snum"), wholeOrNull(e.count)},
            {QStringLiteral("NTarefeh"), realOrNull(e.tariff)},
            {QStringLiteral("Tarefeh"), wholeOrZero(e.tariff)},
            {QStringLiteral("Mazad"), wholeOrNull(e.surplus)},
            {QStringLiteral("nmazad"), realOrZero(e.surplus)},
            {QStringLiteral("Doctorpercent"), realOrNull(e.doctorPercent)},
            {QStringLiteral("Doctormablagh"), doctorAmount},
            {QStringLiteral("Sahmins"), double(e.insurerShare)},
            {QStringLiteral("list_ins"), e.insurerShare != 0 ? 1 : 0},
            {QStringLiteral("Sahmp"), e.fixedTariff ? double(e.patientShare) : realOrZero(e.received)},
            {QStringLiteral("darsad"), e.rulePercent == pricing::kNoRulePercent ? 0 : e.rulePercent},
            {QStringLiteral("dar_bimar"), wholeOrZero(e.received)},
            {QStringLiteral("Dcode"), wholeOrZero(e.doctor)},
            {QStringLiteral("Tozih"), e.note},
            {QStringLiteral("Shift"), wholeOrNull(e.shift)},
            {QStringLiteral("Opr"), e.withOperator ? QVariant(e.operatorCode) : QVariant()},
            {QStringLiteral("dandan1"), e.teeth[0]},
            {QStringLiteral("dandan2"), e.teeth[1]},
            {QStringLiteral("dandan3"), e.teeth[2]},
            {QStringLiteral("dandan4"), e.teeth[3]},
            {QStringLiteral("dandan_top"), joinTeeth(e.teeth[1], e.teeth[0])},
            {QStringLiteral("dandan_but"), joinTeeth(e.teeth[3], e.teeth[2])},
            {QStringLiteral("canalt"), e.canal},
            {QStringLiteral("radif"), radif},
            {QStringLiteral("date_print"), e.printDate},
            {QStringLiteral("date_noskheh"), e.prescriptionDate},
            {QStringLiteral("c_doc_noskheh"), wholeOrNull(e.prescribingDoctor)},
            {QStringLiteral("sh_noskheh"), e.serial},
        };

        if (editRow == 0) {
            QStringList cols, marks;
            for (auto it = v.cbegin(); it != v.cend(); ++it) {
                cols << it.key();
                marks << QLatin1Char(':') + it.key();
            }
            s.row = db::insertReturning(d,
                                        QStringLiteral("INSERT INTO d_Events (%1) VALUES (%2) RETURNING row")
                                            .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                        v);
        } else {
            QStringList sets;
            Params p;
            for (auto it = v.cbegin(); it != v.cend(); ++it) {
                bool keep = false;
                for (const char *c : kWhenFilled) keep = keep || (it.key() == QLatin1String(c) && it.value().isNull());
                if (keep) continue;
                sets << it.key() + QStringLiteral(" = :") + it.key();
                p.insert(it.key(), it.value());
            }
            p.insert(QStringLiteral("w_row"), editRow);
            // An event deleted meanwhile: RowGone, and the transaction leaves nothing of the save.
            db::updateEdited(d, QStringLiteral("UPDATE d_Events SET %1 WHERE row = :w_row").arg(sets.join(QStringLiteral(", "))), p);
            s.row = editRow;
        }

        // The event's remarks, replaced whole.
        db::exec(d, QStringLiteral("DELETE FROM d_tozih_event WHERE row_event = :row"), {{QStringLiteral("row"), s.row}});
        if (!e.remarks.isEmpty()) {
            int tooth = -1;
            for (int i = 0; i < 4 && tooth < 0; ++i)
                if (!e.teeth[i].isEmpty()) tooth = i;
            const QString toothColumn = tooth >= 0 ? QStringLiteral(", dandan%1").arg(tooth + 1) : QString();
            const QString toothMark = tooth >= 0 ? QStringLiteral(", :tooth") : QString();
            for (int code : e.remarks) {
                Params p{{QStringLiteral("row"), s.row},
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
        return s;
    });
}

std::optional<qint64> visitOfPrescription(const QSqlDatabase &d, qint64 radif) {
    const QVariant rid = db::scalar(d, QStringLiteral("SELECT Rid FROM d_Events WHERE radif = :r ORDER BY row LIMIT 1"),
                                    {{QStringLiteral("r"), radif}});
    if (!rid.isValid()) return std::nullopt;
    return rid.toLongLong();
}

QList<Remark> eventRemarks(const QSqlDatabase &d, qint64 eventRow) {
    QList<Remark> out;
    QSqlQuery q = db::exec(d,
                           QStringLiteral("SELECT e.c_tozih, t.name FROM d_tozih_event e LEFT JOIN d_tozih t "
                                          "ON t.code = e.c_tozih WHERE e.row_event = :row ORDER BY e.row"),
                           {{QStringLiteral("row"), eventRow}});
    while (q.next()) out.append({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

void deleteEvent(const QSqlDatabase &d, qint64 eventRow, qint64 rid2) {
    db::inTransaction(d, [&] {
        visitrow::require(d, visitrow::Table::Event, eventRow, rid2);
        db::exec(d, QStringLiteral("DELETE FROM d_Events WHERE row = :row"), {{QStringLiteral("row"), eventRow}});
    });
}

bool endTreatment(const QSqlDatabase &d, qint64 rid2, int operatorCode, const QString &today8, const QString &time) {
    return db::inTransaction(d, [&] {
        const QVariant date =
            db::scalar(d, QStringLiteral("SELECT L_date FROM d_register WHERE RID2 = :rid2"), {{QStringLiteral("rid2"), rid2}});
        if (!date.isValid() || date.isNull()) return false;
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
    QStringList where{QStringLiteral("rid = :rid"), QStringLiteral("row <> 0")};
    s.params.insert(QStringLiteral("rid"), f.rid2);
    if (!f.from.trimmed().isEmpty() && !f.to.trimmed().isEmpty()) {
        where << QStringLiteral("date_moalejeh >= :from") << QStringLiteral("date_moalejeh <= :to");
        s.params.insert(QStringLiteral("from"), f.from.trimmed());
        s.params.insert(QStringLiteral("to"), f.to.trimmed());
    }
    if (!f.doctor.trimmed().isEmpty()) {
        where << QStringLiteral("dcode = :doctor");
        s.params.insert(QStringLiteral("doctor"), f.doctor.trimmed().toLongLong());
    }
    if (!f.service.trimmed().isEmpty()) {
        where << QStringLiteral("service = :service");
        s.params.insert(QStringLiteral("service"), f.service.trimmed().toLongLong());
    }
    for (int i = 0; i < 4; ++i) {
        if (f.teeth[i].trimmed().isEmpty()) continue;
        const QString name = QStringLiteral("dandan%1").arg(i + 1);
        where << name + QStringLiteral(" = :") + name;
        s.params.insert(name, f.teeth[i].trimmed());
    }
    s.sql = QStringLiteral("SELECT * FROM dent_event_v WHERE %1 ORDER BY %2, row")
                .arg(where.join(QStringLiteral(" AND ")), db::nullsLow(QStringLiteral("date_moalejeh")));
    return s;
}

std::optional<Service> findService(const QSqlDatabase &d, const QString &code) {
    bool number = false;
    const qint64 c = code.trimmed().toLongLong(&number);
    if (!number) return std::nullopt;
    QSqlQuery q = db::exec(d,
                           QStringLiteral("SELECT s.name, s.l_name, s.Tcode, s.TFIX, s.tarefeh, s.mazad FROM Services s "
                                          "LEFT JOIN Tservices t ON s.Tcode = t.code "
                                          "WHERE t.Tgroup_S = :g AND s.active = 1 AND s.code = :code"),
                           {{QStringLiteral("code"), c}, {QStringLiteral("g"), schema::kDentistryGroup}});
    if (!q.next()) return std::nullopt;
    Service s;
    s.name = q.value(0).toString();
    s.latinName = q.value(1).isNull() ? QStringLiteral("Not Found Value") : q.value(1).toString();
    s.group = q.value(2).toLongLong();
    s.fixedTariff = q.value(3).toInt() != 0;
    s.tariff = q.value(4).toLongLong();
    s.surplus = q.value(5).toLongLong();
    return s;
}

}  // namespace events

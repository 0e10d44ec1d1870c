/*
 * The appointment book's queries and writes. Each list is a Statement whose sql ends inside a
 * WHERE clause, with its ORDER BY held apart in order. This lets filtered, narrowedToDay and
 * openSlotList append " AND …" conditions before text() joins the two. Lookups return the first
 * row of a query, or nullopt. save runs the reference checks, the per-doctor-and-day lock, the
 * capacity count and the insert or update in one transaction. listLayout names the labels that
 * printList later fills.
 */
#include "core/appointments/appointments.h"
#include "core/database/shownrow.h"

#include "core/database/dataset.h"
#include "core/database/columnwidth.h"
#include "core/database/db.h"
#include "core/database/editedvalues.h"
#include "core/database/nullorder.h"
#include "core/database/references.h"
#include "core/print/rows.h"
#include "core/shell/dates.h"
#include "core/masterdata/services.h"
#include "core/shell/numbers.h"

#include <QSqlRecord>

namespace appointments {

namespace {

const QString kMain = QStringLiteral("اصلي");
const QString kReserve = QStringLiteral("رزرو");

// kind_nobat 0 shows the reserve text and 1 the main text; any other value, or null, gives a null
// active_view.
QString kindView() {
    return QStringLiteral("CASE WHEN n.kind_nobat = 0 THEN '%1' WHEN n.kind_nobat = 1 THEN '%2' END AS active_view")
        .arg(kReserve, kMain);
}

bool blank(const QString &s) { return s.trimmed().isEmpty(); }
// The date box's empty mask counts as blank, as does text of only whitespace.
bool blankDate(const QString &s) { return blank(s) || s == kEmptyShamsiDate8; }

// A typed number as a bound value; nullopt when it is no whole number.
using numbers::wholeNumber;

// A condition on an integer column of d_nobat (n.<column>) compared with a typed
// text; a text that is no number, or a number the column cannot hold, matches nothing.
void addNumberCondition(Statement &s, const QString &column, const QString &param, const QString &typed) {
    // The bare column name is looked up in d_nobat: "n.c_doc" gives "c_doc". When the typed text
    // yields no value, "1 = 0" keeps the statement valid but makes it match no row.
    if (const auto v = schema::codeValue(QStringLiteral("d_nobat"), column.section(QLatin1Char('.'), -1), typed)) {
        s.sql += QStringLiteral(" AND %1 = :%2").arg(column, param);
        s.params.insert(param, *v);
    } else {
        s.sql += QStringLiteral(" AND 1 = 0");
    }
}

// column is spliced into the SQL, so it must be one of the fixed names passed by findByVisit and
// findByFile. Rows are ordered by RID2 descending with nulls low, so only the newest visit of a
// file is read.
std::optional<Patient> patientWhere(const QSqlDatabase &d, const QString &column, qint64 value) {
    QSqlQuery q = db::exec(d,
                           QStringLiteral("SELECT RID, RID2, name, family, DCODE FROM dent_bimar_reg_v "
                                          "WHERE %1 = :n AND PID IS NOT NULL ORDER BY %2")
                               .arg(column, db::nullsLow(QStringLiteral("RID2 DESC"))),
                           {{QStringLiteral("n"), value}});
    if (!q.next()) return std::nullopt;
    Patient p;
    p.rid = q.value(0).toLongLong();
    p.rid2 = q.value(1).toLongLong();
    p.name = q.value(2).toString() + QLatin1Char(' ') + q.value(3).toString();
    // A null DCODE gives an empty doctor rather than the text of a null.
    p.doctor = q.value(4).isNull() ? QString() : q.value(4).toString();
    return p;
}

std::optional<Slot> slotOf(QSqlQuery &q) {
    if (!q.next()) return std::nullopt;
    // Both slot queries select code, from_time, to_time in this order; only the first row is read.
    return Slot{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()};
}

// A lock number for a doctor's day: the digits of the date.
int dayKey(const QString &date8) {
    // Only digits are kept and at most nine of them, so the number always fits an int. For
    // example, "1402/05/17" gives 14020517. A date with no digits gives 0.
    QString digits;
    for (QChar c : date8)
        if (c.isDigit()) digits += c;
    return digits.left(9).toInt();
}

// The book's order by keys: equal keys in the order the rows were written, so that
// every row has one place and a long book read on page by page follows on.
QString orderBy(const QString &keys) { return QStringLiteral(" ORDER BY ") + keys + QStringLiteral(", n.row"); }

// The book's rows dated after start: the kind, every column of d_nobat, the doctor's
// name, the patient's name (patientName), then extraColumns; joins bring the doctor
// (alias dr).
Statement bookStatement(const QString &patientName, const QString &extraColumns, const QString &joins,
                        const QString &start, const QString &order) {
    // The statement ends with the start condition so that callers can append AND clauses. The
    // comparison is strict, so appointments on the start date itself are left out.
    Statement s;
    s.sql = QStringLiteral("SELECT ") + kindView() + QStringLiteral(", n.*, dr.name AS n_doc, ") + patientName +
            QStringLiteral(" AS name_b") + extraColumns +
            QStringLiteral(" FROM d_nobat n ") + joins + QStringLiteral(" WHERE n.d_nobat > :start");
    s.params.insert(QStringLiteral("start"), start);
    s.order = order;
    return s;
}

}  // namespace

// No join can drop a row here. An appointment whose visit has no d_register row is still listed,
// with a null name_b.
Statement listStatement(const QString &start) {
    // The patient of each row looked up by its visit as the row is read (a visit is
    // one row of d_register), so that the rows come in date order from the index
    // without joining and sorting the whole book first.
    return bookStatement(QStringLiteral("(SELECT b.name || ' ' || b.family FROM d_register v "
                                        "JOIN bimar b ON v.PID = b.pid_s WHERE v.RID2 = n.rid)"),
                         QStringLiteral(", sv.name AS n_ser"),
                         QStringLiteral("LEFT JOIN Services sv ON n.c_service = sv.code "
                                        "LEFT JOIN doctors dr ON n.c_doc = dr.code"),
                         start, orderBy(QStringLiteral("n.d_nobat")));
}

// The inner joins drop appointments whose rid names no register row or no patient. The MIN(row)
// subquery picks one register row, so an appointment is not repeated once per visit of the file.
Statement gridBookListStatement(const QString &start) {
    // One admission per file: the file's first register row (RID = PID).
    return bookStatement(QStringLiteral("b.name || ' ' || b.family"), QString(),
                         QStringLiteral("INNER JOIN register r ON r.row = "
                                        "(SELECT MIN(r2.row) FROM register r2 WHERE r2.RID = n.rid) "
                                        "INNER JOIN bimar b ON r.PID = b.pid_s "
                                        "LEFT JOIN doctors dr ON n.c_doc = dr.code"),
                         start, orderBy(QStringLiteral("n.d_nobat, ") + db::nullsLow(QStringLiteral("n.num_nobat"))));
}

FilterResult filtered(const Statement &list, const Filter &f, bool orderByDateOnly) {
    FilterResult r;
    Statement &s = r.statement;
    s = list;
    // Rows with row 0 are excluded from every filtered list.
    s.sql += QStringLiteral(" AND n.row <> 0");
    const bool hasFrom = !blankDate(f.from), hasTo = !blankDate(f.to);
    // Dates are used only as a pair, both inclusive. One date alone adds no date condition and
    // sets incompleteDates so the caller can warn.
    if (hasFrom && hasTo) {
        s.sql += QStringLiteral(" AND n.d_nobat >= :f_from AND n.d_nobat <= :f_to");
        s.params.insert(QStringLiteral("f_from"), f.from);
        s.params.insert(QStringLiteral("f_to"), f.to);
    } else if (hasFrom || hasTo) {
        r.incompleteDates = true;
    }
    if (!blank(f.doctor)) addNumberCondition(s, QStringLiteral("n.c_doc"), QStringLiteral("f_doc"), f.doctor);
    if (!blank(f.patient)) addNumberCondition(s, QStringLiteral("n.rid"), QStringLiteral("f_rid"), f.patient);
    if (!blank(f.slot)) addNumberCondition(s, QStringLiteral("n.num_nobat"), QStringLiteral("f_slot"), f.slot);
    // The list's own order is replaced. By default rows are ordered by doctor name, then slot code
    // with nulls low, then date, with n.row last.
    s.order = orderByDateOnly ? orderBy(QStringLiteral("n.d_nobat")) : orderBy(db::nullsLow(QStringLiteral("dr.name, n.num_nobat")) + QStringLiteral(", n.d_nobat"));
    return r;
}

Statement narrowedToDay(const Statement &list, const QString &date8) {
    // Only sql and params change, so the list's order is kept.
    Statement s = list;
    s.sql += QStringLiteral(" AND n.d_nobat = :day");
    s.params.insert(QStringLiteral("day"), date8);
    return s;
}

bool listHolds(const DataSet &list, qint64 rid, const QString &date8) {
    // Only the given date is trimmed; the stored d_nobat text is compared as read, ignoring case.
    // The scan is linear over the rows already loaded.
    const QString date = date8.trimmed();
    for (int i = 0; i < list.recordCount(); ++i)
        if (list.value(i, QStringLiteral("rid")).toLongLong() == rid &&
            list.value(i, QStringLiteral("d_nobat")).toString().compare(date, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString patientNameInList(const QSqlDatabase &d, const Statement &list, const QString &rid) {
    Statement s = list;
    addNumberCondition(s, QStringLiteral("n.rid"), QStringLiteral("p_rid"), rid);
    // The list's own order is dropped for date order, so the name comes from the earliest
    // appointment of the rid. A rid that is not a number matches nothing and gives an empty name.
    QSqlQuery q = db::exec(d, s.sql + QStringLiteral(" ORDER BY n.d_nobat"), s.params);
    return q.next() ? q.record().value(QStringLiteral("name_b")).toString() : QString();
}

int capacity(const QSqlDatabase &d) {
    const QVariant v = db::scalar(d, QStringLiteral("SELECT nobat FROM d_tanzimat"));
    // No settings row and a null nobat both read as null, giving the default of 10.
    return v.isNull() ? 10 : v.toInt();
}

std::optional<int> parseDayCount(const QString &text) {
    const QString t = text.trimmed();
    // At most three characters, all ASCII digits. Signs, inner blanks and non-Latin digits are
    // refused, so the parsed value can never be negative. For example, "007" gives 7, while "300"
    // passes the digit check but fails the bound of 255.
    if (t.isEmpty() || t.size() > 3) return std::nullopt;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    const int n = t.toInt();
    return n <= 255 ? std::optional<int>(n) : std::nullopt;
}

QString weekdayName(const QDate &date) {
    // Qt numbers weekdays from 1 (Monday) to 7 (Sunday). Case 6 (Saturday) starts the list as the
    // first day of the week. An invalid date gives 0 and an empty name.
    switch (date.dayOfWeek()) {
    case 6: return QStringLiteral(" شنبه");
    case 7: return QStringLiteral("يک شنبه");
    case 1: return QStringLiteral("دو شنبه");
    case 2: return QStringLiteral("سه شنبه");
    case 3: return QStringLiteral("چهار شنبه");
    case 4: return QStringLiteral("پنج شنبه");
    case 5: return QStringLiteral("جمعه");
    }
    return QString();
}

NextDate nextAppointmentDate(const QSqlDatabase &d, const QDate &today, int dayCount) {
    auto at = [&](int count) {
        const QDate day = today.addDays(count);
        return NextDate{count, ToShamsiDate8(MiladiToShamsi(day)), weekdayName(day)};
    };
    NextDate next = at(dayCount);
    const QVariant closed = db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM lab_tarikh WHERE tarikh = :d"),
                                       {{QStringLiteral("d"), next.date8}});
    // The closed-day check is made once. If dayCount 3 lands on a date in lab_tarikh, dayCount 4
    // is given, even when that day is closed too.
    if (closed.toInt() > 0) next = at(dayCount + 1);
    return next;
}

std::optional<Patient> findByVisit(const QSqlDatabase &d, qint64 rid2) { return patientWhere(d, QStringLiteral("RID2"), rid2); }
std::optional<Patient> findByFile(const QSqlDatabase &d, qint64 rid) { return patientWhere(d, QStringLiteral("RID"), rid); }

QString dashedNumber(qint64 n) {
    // 12301 becomes "00012301" and then "000123-01". Longer numbers are not cut; the dash still
    // goes before the last two digits.
    QString text = QString::number(n).rightJustified(8, QLatin1Char('0'));
    return text.insert(text.size() - 2, QLatin1Char('-'));
}

std::optional<Slot> activeSlot(const QSqlDatabase &d, int code) {
    QSqlQuery q = db::exec(d, QStringLiteral("SELECT code, from_time, to_time FROM d_time_nobat WHERE active = 1 AND code = :c"),
                           {{QStringLiteral("c"), code}});
    return slotOf(q);
}

// Unlike openSlotList, any appointment of the doctor on the date, main or reserve, makes the slot
// taken.
std::optional<Slot> freeSlot(const QSqlDatabase &d, int code, int doctor, const QString &date8) {
    QSqlQuery q = db::exec(d,
                           QStringLiteral("SELECT code, from_time, to_time FROM d_time_nobat WHERE active = 1 AND code = :c "
                                          "AND NOT EXISTS (SELECT 1 FROM d_nobat n WHERE n.num_nobat = d_time_nobat.code "
                                          "AND n.c_doc = :doc AND n.d_nobat = :d)"),
                           {{QStringLiteral("c"), code}, {QStringLiteral("doc"), doctor}, {QStringLiteral("d"), date8}});
    return slotOf(q);
}

Statement activeSlotList() {
    // The name is to_time, "-", from_time, the same text Slot::text() builds. The braces fill sql,
    // params and order in that order.
    return {QStringLiteral("SELECT code, to_time || '-' || from_time AS name, from_time, to_time FROM d_time_nobat "
                           "WHERE active = 1"),
            {},
            QStringLiteral(" ORDER BY ") + db::nullsLow(QStringLiteral("code"))};
}

Statement openSlotList(int doctor, const QString &date8) {
    Statement s = activeSlotList();
    s.sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM d_nobat n WHERE n.num_nobat = d_time_nobat.code "
                            "AND n.kind_nobat = 1 AND n.c_doc = :doc AND n.d_nobat = :d)");
    // The parameters are set whole; activeSlotList binds none.
    s.params = {{QStringLiteral("doc"), doctor}, {QStringLiteral("d"), date8}};
    return s;
}

Statement serviceList(bool latin) {
    return {services::dentistryServicesSelect(latin), {}, services::dentistryServicesOrder(latin)};
}

std::optional<qint64> slotCode(const QString &text) { return wholeNumber(text); }

std::optional<CheckFailure> checkBeforeSave(const EntryTexts &t, bool withDoctor) {
    // Each failure carries the message and the name of the field to focus. An empty focus means no
    // field.
    auto fail = [](const char *message, const char *focus) {
        return std::optional<CheckFailure>(CheckFailure{QString::fromUtf8(message), QString::fromLatin1(focus)});
    };
    // Checks run in this order and the first failure is returned. So a blank date is reported
    // before an invalid one, and a blank slot before a slot that is not a number.
    if (blank(t.mode)) return fail("وضعيت رکورد مشخص نيست!(جديد/ويرايش)", "");
    if (blank(t.visit)) return fail("هيچ بيماري انتخاب نشده است", "");
    if (withDoctor && blank(t.doctor)) return fail("هيچ پزشكي انتخاب نشده است", "c_doctor");
    if (blankDate(t.date)) return fail("جهت ثبت تاريخ را وارد كنيد", "d_nobat");
    if (!IsValidShamsiDate(t.date)) return CheckFailure{kMsgInvalidDate, QStringLiteral("d_nobat")};
    if (blank(t.slot)) return fail("جهت ثبت شماره نوبت را وارد كنيد", "c_time");
    if (!slotCode(t.slot)) return CheckFailure{kBadSlot, QStringLiteral("c_time")};
    return std::nullopt;
}

namespace {
// The same mapping builds both the values to write and the snapshot of the loaded appointment, so
// their keys always match. main is stored as kind_nobat 1, reserve as 0.
QVariantMap columnsOf(const Appointment &a) {
    QVariantMap values{{QStringLiteral("rid"), a.rid},
                       {QStringLiteral("c_doc"), a.doctor},
                       {QStringLiteral("time_start"), a.timeStart},
                       {QStringLiteral("time_end"), a.timeEnd},
                       {QStringLiteral("d_nobat"), a.date},
                       {QStringLiteral("num_nobat"), a.slot},
                       {QStringLiteral("kind_nobat"), a.main ? 1 : 0}};
    // Unset unit and service are left out of the map, so an insert leaves those columns to their
    // defaults and an update leaves them as stored.
    if (a.unit) values.insert(QStringLiteral("unit"), *a.unit);
    if (a.service) values.insert(QStringLiteral("c_service"), *a.service);
    return values;
}
}  // namespace

SaveResult save(const QSqlDatabase &d, const Appointment &a, int cap, qint64 editRow, const edited::Loaded<Appointment> &loaded) {
    db::Transaction tx(d);
    // An edit of an appointment deleted meanwhile is that first; then the doctor and
    // service written (an edit's: those it changed) name rows.
    if (editRow != 0 &&
        !db::scalar(d, QStringLiteral("SELECT 1 FROM d_nobat WHERE row = :r"), {{QStringLiteral("r"), editRow}}).isValid())
        throw db::RowGone();
    const QVariantMap values = columnsOf(a);
    const edited::Opened loadedValues = edited::loadedValues(loaded, columnsOf, QStringLiteral("d_nobat"));
    // A new row has every reference checked. An edit checks only the columns it changed, so an
    // unchanged doctor or service code is not looked up again.
    references::require(d, QStringLiteral("d_nobat"), editRow == 0 ? values : edited::changedOnly(values, loadedValues));
    // SQLite: BEGIN IMMEDIATE already keeps every other writer out until the commit.
    if (db::dialectOf(d) == db::Dialect::Postgres)
        db::exec(d, QStringLiteral("SELECT pg_advisory_xact_lock(CAST(:doc AS INTEGER), CAST(:day AS INTEGER))"),
                 {{QStringLiteral("doc"), a.doctor}, {QStringLiteral("day"), dayKey(a.date)}});
    // Only main appointments (kind_nobat 1) already stored are counted, whatever kind is being
    // saved. An edited row is counted as it is stored.
    const int taken = db::scalar(d,
                                 QStringLiteral("SELECT COUNT(*) FROM d_nobat WHERE kind_nobat = 1 AND c_doc = :doc "
                                                "AND d_nobat = :d"),
                                 {{QStringLiteral("doc"), a.doctor}, {QStringLiteral("d"), a.date}})
                          .toInt();
    if (taken > cap) return SaveResult::Full;

    if (editRow == 0) {
        // QVariantMap iterates its keys in sorted order, so the column list and the placeholder
        // list stay aligned.
        QStringList names, marks;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            names << it.key();
            marks << QLatin1Char(':') + it.key();
        }
        db::exec(d, QStringLiteral("INSERT INTO d_nobat (%1) VALUES (%2)").arg(names.join(u", "), marks.join(u", ")), values);
    } else {
        // Only the columns whose values differ from the loaded snapshot are updated.
        edited::updateChanged(d, QStringLiteral("d_nobat"), QStringLiteral("row"), editRow, values, loadedValues);
    }
    tx.commit();
    return SaveResult::Saved;
}

void remove(const QSqlDatabase &d, qint64 row, const QVariantMap &shown) {
    // An appointment another workstation deleted or changed meanwhile: db::RowGone.
    shown::deleteRow(d, QStringLiteral("d_nobat"), QStringLiteral("row"), row, shown);
}

// Label names set here (QRLabel1, az_date, ta_date, date_rep) are the ones printList fills, so
// renaming one means renaming it in both places.
print::Layout listLayout() {
    using namespace print;
    Layout l;
    l.title = QStringLiteral("نوبت دهي");
    l.orientation = QPageLayout::Landscape;
    Band &h = l.band(BandKind::PageHeader, 26);
    h.text(QStringLiteral("بسمه تعالي "), 0, 0, 277, 6).center();
    h.label(QStringLiteral("QRLabel1"), 0, 6, 277, 7, QStringLiteral("كلينيك دندانپزشكي")).center().bold().size(12);
    h.text(QStringLiteral(" از تاريخ  :"), 0, 15, 20, 6);
    h.label(QStringLiteral("az_date"), 20, 15, 20, 6);
    h.text(QStringLiteral(" تا تاريخ :"), 45, 15, 20, 6);
    h.label(QStringLiteral("ta_date"), 65, 15, 20, 6);
    h.text(QStringLiteral(" تاريخ گزارش :"), 200, 15, 25, 6);
    h.label(QStringLiteral("date_rep"), 225, 15, 25, 6);

    // Column heads right to left; the detail repeats their places.
    const struct { const char *caption; double x, w; } heads[] = {
        {"رديف", 0, 12},   {" تاريخ ", 12, 20}, {"شماره پرونده", 32, 25}, {"بيمار", 57, 55},
        {"پزشك", 112, 45}, {"سرويس", 157, 50},  {"زمان نوبت", 207, 40},   {"نوع نوبت", 247, 30},
    };
    Band &cols = l.band(BandKind::ColumnHeader, 8);
    for (const auto &c : heads) cols.text(QString::fromUtf8(c.caption), c.x, 0, c.w, 8).center().bold().frame();
    Band &d = l.band(BandKind::Detail, 6);
    d.rowNumber(0, 0, 12, 6).center();
    d.field(QStringLiteral("d_nobat"), 12, 0, 20, 6).center();
    d.field(QStringLiteral("rid"), 32, 0, 25, 6).center();
    d.field(QStringLiteral("name_b"), 57, 0, 55, 6);
    d.field(QStringLiteral("n_doc"), 112, 0, 45, 6);
    d.field(QStringLiteral("n_ser"), 157, 0, 50, 6);
    // Both time fields sit under the one "زمان نوبت" head, which spans 207 to 247: time_end on the
    // left half, time_start on the right.
    d.field(QStringLiteral("time_end"), 207, 0, 20, 6).center();
    d.field(QStringLiteral("time_start"), 227, 0, 20, 6).center();
    d.field(QStringLiteral("active_view"), 247, 0, 30, 6).center();
    return l;
}

print::Document printList(print::Layout &layout, const print::RowSource &rows, const PrintHeader &h,
                          const print::Stamp &stamp) {
    // An empty clinic name leaves the label's own text.
    if (!h.clinic.isEmpty()) layout.setLabel(QStringLiteral("QRLabel1"), h.clinic);
    layout.setLabel(QStringLiteral("az_date"), h.from);
    layout.setLabel(QStringLiteral("ta_date"), h.to);
    layout.setLabel(QStringLiteral("date_rep"), h.today);
    return print::paginate(layout, rows, stamp);
}

// For k from 1 to 16, start runs from 8 to 23. For example, k = 5 gives start 12: "12" and "1-". k
// = 16 gives start 23: "11" and "12-".
QPair<QString, QString> slotHourLabels(int k) {
    const int start = 7 + k;  // 8 … 23
    return {QString::number((start - 1) % 12 + 1), QString::number(start % 12 + 1) + QLatin1Char('-')};
}

QList<QVariantMap> mainAppointments(const QSqlDatabase &d, int doctor, const QString &date8) {
    // The same register join as gridBookListStatement: rid is a file number and appointments
    // without a patient are dropped. Only main appointments are read, ordered by slot code with
    // nulls low.
    QSqlQuery q = db::exec(
        d,
        QStringLiteral("SELECT n.num_nobat AS code, n.rid, b.name || ' ' || b.family AS n_bimar, dr.name AS name, "
                       "sv.name AS n_service FROM d_nobat n "
                       "INNER JOIN register r ON r.row = (SELECT MIN(r2.row) FROM register r2 WHERE r2.RID = n.rid) "
                       "INNER JOIN bimar b ON r.PID = b.pid_s "
                       "LEFT JOIN Services sv ON n.c_service = sv.code LEFT JOIN doctors dr ON n.c_doc = dr.code "
                       "WHERE n.kind_nobat = 1 AND n.c_doc = :doc AND n.d_nobat = :d ORDER BY ") +
            db::nullsLow(QStringLiteral("n.num_nobat")),
        {{QStringLiteral("doc"), doctor}, {QStringLiteral("d"), date8}});
    QList<QVariantMap> rows;
    while (q.next()) rows << print::rowMap(q);
    return rows;
}

}  // namespace appointments

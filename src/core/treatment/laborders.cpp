/*
 * Handles laboratory orders of a visit: the empty-box checks, saving a new order together with a
 * charge row in d_Events, editing an order and its charge, deleting, the list statements and the
 * printed list's layout. valuesOf converts every typed number before any transaction opens, so a
 * bad text throws before anything is written. saveNew and saveEdit then run in db::inTransaction:
 * they check the visit, the codes and whether the course of treatment has ended, and only then
 * write. An edit with what was loaded compares the boxes column by column (orderColumns,
 * eventColumns) and writes only what differs; without it, both rows are rewritten whole.
 */
#include "core/treatment/laborders.h"
#include "core/database/shownrow.h"

#include "core/database/db.h"
#include "core/database/references.h"
#include "core/database/editedvalues.h"
#include "core/database/visitrow.h"
#include "core/database/servicegroup.h"
#include "core/database/nullorder.h"
#include "core/reception/admission.h"
#include "core/shell/numbers.h"

namespace laborders {

namespace {

const QString kNoVisit = QStringLiteral("شماره پرونده وارد نشده است");
const QString kNoLab = QStringLiteral(" لابراتوار وارد نشده است");
const QString kNoPurpose = QStringLiteral("جهت وارد نشده است");
const QString kNoDoctor = QStringLiteral("سفارش دهنده وارد نشده است");

// Places "<>" between two teeth texts. The callers pass teeth[1] before teeth[0] for the upper
// pair and teeth[3] before teeth[2] for the lower pair, so teeth[0] "3" and teeth[1] "5" give
// dandan_top "5<>3".
QString joined(const QString &a, const QString &b) { return a + QStringLiteral("<>") + b; }

// Every value the save writes, converted before the first write so that a bad
// number leaves nothing half-saved.
struct Values {
    // count starts at 1, the value an order gets when no count is typed.
    qint64 visit = 0, lab = 0, purpose = 0, doctor = 0, count = 1, amount = 0, labCost = 0;
    QVariant eventCount;  // NULL when the count box is empty
};

Values valuesOf(const OrderTexts &t) {
    Values v;
    v.visit = numbers::wholeOf(t.visit);
    v.lab = numbers::wholeOf(t.lab);
    v.purpose = numbers::wholeOf(t.purpose);
    v.doctor = numbers::wholeOf(t.doctor, 0);
    // The count is converted against d_lab.tedad, with 1 passed for an empty box. eventCount keeps
    // empty apart from typed, so the order's tedad always gets a number while the charge's Snum
    // can be left as stored.
    v.count = numbers::columnValue(t.count, QStringLiteral("d_lab"), QStringLiteral("tedad"), 1).toLongLong();
    // A QVariant of the LongLong type holding no value binds as a NULL integer. In kEventUpdate,
    // COALESCE then keeps Snum, and eventColumns leaves Snum out.
    v.eventCount = t.count.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(v.count);
    // The two amounts must be filled.
    const auto amount = [](const QString &text, const char *column) {
        // Both amounts are required: an empty box throws a conversion error with no text before
        // any write, unlike the count, which may stay empty.
        if (text.trimmed().isEmpty()) throw numbers::conversionError(QString());
        return numbers::columnValue(text, QStringLiteral("d_lab"), QLatin1String(column)).toLongLong();
    };
    v.amount = amount(t.patientAmount, "dar_bimar");
    v.labCost = amount(t.labCost, "par_lab");
    return v;
}

// Builds the bound values of the charge row. tservice is always the dentistry group, and the
// order's purpose code is written as the service. kEventInsert binds the one amount to NTarefeh,
// Tarefeh, Sahmp and dar_bimar, so the patient pays the whole charge and no insurer share appears.
QVariantMap eventParams(const OrderTexts &t, const Values &v, qint64 fileNo, const SaveStamp &s) {
    QVariantMap p{
        {QStringLiteral("rid"), v.visit},
        {QStringLiteral("pid"), fileNo},
        {QStringLiteral("tservice"), schema::kDentistryGroup},
        {QStringLiteral("service"), v.purpose},
        {QStringLiteral("date"), t.date},
        {QStringLiteral("sdate"), s.today8},
        {QStringLiteral("stime"), s.time},
        {QStringLiteral("snum"), v.eventCount},
        {QStringLiteral("amount"), v.amount},
        {QStringLiteral("dcode"), v.doctor},
        {QStringLiteral("opr"), s.operatorCode},
        {QStringLiteral("top"), joined(t.teeth[1], t.teeth[0])},
        {QStringLiteral("but"), joined(t.teeth[3], t.teeth[2])},
    };
    // d1..d4 carry the four teeth boxes unjoined, beside the joined top and bottom pairs.
    for (int i = 0; i < 4; ++i) p.insert(QStringLiteral("d%1").arg(i + 1), t.teeth[i]);
    return p;
}

// The order's row (code) with its charge event (0: none).
QVariantMap orderParams(const OrderTexts &t, const Values &v, const SaveStamp &s, qint64 code, qint64 event) {
    // saveNew passes the new code and the row of the charge it just inserted; the whole-row edit
    // passes the order's code and the row_event read inside its transaction.
    QVariantMap p{
        {QStringLiteral("code"), code},
        {QStringLiteral("event"), event},
        {QStringLiteral("rid"), v.visit},
        {QStringLiteral("lab"), v.lab},
        {QStringLiteral("gehat"), v.purpose},
        {QStringLiteral("tedad"), v.count},
        {QStringLiteral("date"), t.date},
        {QStringLiteral("doc"), v.doctor},
        {QStringLiteral("tozih"), t.remarks},
        {QStringLiteral("sdate"), s.today8},
        {QStringLiteral("stime"), s.time},
        {QStringLiteral("opr"), s.operatorCode},
        {QStringLiteral("amount"), v.amount},
        {QStringLiteral("cost"), v.labCost},
    };
    for (int i = 0; i < 4; ++i) p.insert(QStringLiteral("d%1").arg(i + 1), t.teeth[i]);
    return p;
}

// The charge's own columns; the zeros are the shares and fields a laboratory
// charge does not have.
const QString kEventInsert = QStringLiteral(
    "INSERT INTO d_Events (Rid, PID, Tservice, Service, date_moalejeh, Sdate, stime, Snum, NTarefeh, Tarefeh, "
    "Sahmp, dar_bimar, Mazad, nmazad, Doctorpercent, Doctormablagh, Sahmins, darsad, Shift, canalt, radif, "
    "sh_noskheh, Dcode, Tozih, Opr, dandan1, dandan2, dandan3, dandan4, dandan_top, dandan_but, date_print, "
    "date_noskheh, c_doc_noskheh) VALUES (:rid, :pid, :tservice, :service, :date, :sdate, :stime, :snum, :amount, "
    ":amount, :amount, :amount, 0, 0, 0, 0, 0, 0, 0, '0', 0, '0', :dcode, '', :opr, :d1, :d2, :d3, :d4, :top, "
    ":but, :sdate, :date, :dcode) RETURNING row");

// Rewrites the whole charge row with the values kEventInsert writes, except that a NULL :snum
// keeps the stored Snum. Only the edit without loaded values uses it.
const QString kEventUpdate = QStringLiteral(
    "UPDATE d_Events SET Rid = :rid, PID = :pid, Tservice = :tservice, Service = :service, date_moalejeh = :date, "
    "Sdate = :sdate, stime = :stime, Snum = COALESCE(:snum, Snum), NTarefeh = :amount, Tarefeh = :amount, "
    "Sahmp = :amount, dar_bimar = :amount, Mazad = 0, nmazad = 0, Doctorpercent = 0, Doctormablagh = 0, "
    "Sahmins = 0, darsad = 0, Shift = 0, canalt = '0', radif = 0, sh_noskheh = '0', Dcode = :dcode, Tozih = '', "
    "Opr = :opr, dandan1 = :d1, dandan2 = :d2, dandan3 = :d3, dandan4 = :d4, dandan_top = :top, "
    "dandan_but = :but, date_print = :sdate, date_noskheh = :date, c_doc_noskheh = :dcode WHERE row = :row");

// The codes the order and its charge event write each name a row (or none).
void requireCodes(const QSqlDatabase &d, const Values &v) {
    // Each code is checked against the columns that will hold it, in both tables. The check runs
    // inside the caller's transaction before any write, so an unknown code leaves nothing saved.
    references::require(d, QStringLiteral("d_lab"),
                        {{QStringLiteral("c_kind_lab"), v.lab}, {QStringLiteral("c_gehat"), v.purpose}, {QStringLiteral("c_doc"), v.doctor}});
    references::require(d, QStringLiteral("d_Events"),
                        {{QStringLiteral("Service"), v.purpose},
                         {QStringLiteral("Dcode"), v.doctor},
                         {QStringLiteral("c_doc_noskheh"), v.doctor}});
}

// The columns of an order (d_lab) and of its charge event (d_Events) that its boxes
// give, by column: what an edit compares with the order as it was loaded. The
// event's count is left as it is when the count box is empty.
QVariantMap orderColumns(const OrderTexts &t) {
    // valuesOf runs here as well, so comparing the loaded texts fails on a bad number just as
    // saving does.
    const Values v = valuesOf(t);
    QVariantMap c{{QStringLiteral("rid"), v.visit},        {QStringLiteral("c_kind_lab"), v.lab},
                  {QStringLiteral("c_gehat"), v.purpose},  {QStringLiteral("tedad"), v.count},
                  {QStringLiteral("date_sef"), t.date},    {QStringLiteral("c_doc"), v.doctor},
                  {QStringLiteral("tozih"), t.remarks},    {QStringLiteral("dar_bimar"), v.amount},
                  {QStringLiteral("par_lab"), v.labCost}};
    for (int i = 0; i < 4; ++i) c.insert(QStringLiteral("dandan%1").arg(i + 1), t.teeth[i]);
    return c;
}
QVariantMap eventColumns(const OrderTexts &t, qint64 fileNo) {
    const Values v = valuesOf(t);
    QVariantMap c{{QStringLiteral("Rid"), v.visit},          {QStringLiteral("PID"), fileNo},
                  {QStringLiteral("Service"), v.purpose},    {QStringLiteral("date_moalejeh"), t.date},
                  {QStringLiteral("NTarefeh"), v.amount},    {QStringLiteral("Tarefeh"), v.amount},
                  {QStringLiteral("Sahmp"), v.amount},       {QStringLiteral("dar_bimar"), v.amount},
                  {QStringLiteral("Dcode"), v.doctor},       {QStringLiteral("dandan_top"), joined(t.teeth[1], t.teeth[0])},
                  {QStringLiteral("dandan_but"), joined(t.teeth[3], t.teeth[2])},
                  {QStringLiteral("date_noskheh"), t.date},  {QStringLiteral("c_doc_noskheh"), v.doctor}};
    // With an empty count box, Snum is absent from the map, so the changed-column edit never
    // touches the charge's count.
    if (!v.eventCount.isNull()) c.insert(QStringLiteral("Snum"), v.eventCount);
    for (int i = 0; i < 4; ++i) c.insert(QStringLiteral("dandan%1").arg(i + 1), t.teeth[i]);
    return c;
}

// A finished course of treatment takes no new order and no edit of an order.
void refuseEnded(const QSqlDatabase &d, qint64 visit) {
    // The course counts as ended when the visit's admission row has tarkhis 1. A visit with no
    // admission row passes.
    const auto row = admission::loadVisit(d, visit);
    if (row && row->value(QStringLiteral("tarkhis")).toInt() == 1) throw db::Error(kMsgCourseEnded.toStdString());
}

}  // namespace

// Only emptiness is checked, in the order visit, lab, purpose, doctor; the first empty box is
// returned with the name of the box that takes the focus. Numbers are checked later by valuesOf
// during the save.
std::optional<CheckFailure> checkOrder(const OrderTexts &t) {
    if (t.visit.trimmed().isEmpty()) return CheckFailure{kNoVisit, QStringLiteral("sh_p")};
    if (t.lab.trimmed().isEmpty()) return CheckFailure{kNoLab, QStringLiteral("c_lab")};
    if (t.purpose.trimmed().isEmpty()) return CheckFailure{kNoPurpose, QStringLiteral("c_gehat")};
    if (t.doctor.trimmed().isEmpty()) return CheckFailure{kNoDoctor, QStringLiteral("c_doctor")};
    return std::nullopt;
}

qint64 saveNew(const QSqlDatabase &d, const OrderTexts &t, qint64 fileNo, const SaveStamp &stamp) {
    const Values v = valuesOf(t);
    return db::inTransaction(d, [&] {
        // These three checks come before any write, so a wrong visit, an unknown code or an ended
        // course throws and the transaction writes nothing.
        visitrow::requireVisit(d, v.visit);
        requireCodes(d, v);
        refuseEnded(d, v.visit);
        // The charge is inserted first because the order row stores its row in row_event.
        const qint64 event = db::insertReturning(d, kEventInsert, eventParams(t, v, fileNo, stamp));
        // The next code is taken inside the transaction that inserts the order.
        const qint64 code = db::nextCode(d, QStringLiteral("d_lab"));
        db::exec(d,
                 QStringLiteral("INSERT INTO d_lab (code, row_event, rid, c_kind_lab, c_gehat, tedad, date_sef, c_doc, "
                                "tozih, dandan1, dandan2, dandan3, dandan4, sdate, stime, c_opr, dar_bimar, par_lab) "
                                "VALUES (:code, :event, :rid, :lab, :gehat, :tedad, :date, :doc, :tozih, :d1, :d2, :d3, "
                                ":d4, :sdate, :stime, :opr, :amount, :cost)"),
                 orderParams(t, v, stamp, code, event));
        return code;
    });
}

edited::Stored storedOrder(const QSqlDatabase &d, qint64 code) {
    // Reads the order row, then its charge row. A NULL row_event is read as row 0.
    edited::Stored s = edited::read(d, QStringLiteral("d_lab"), QStringLiteral("code"), code);
    const QVariant event = s.row(QStringLiteral("d_lab")).value(QStringLiteral("row_event"));
    return s << edited::read(d, QStringLiteral("d_Events"), QStringLiteral("row"), event.isNull() ? QVariant(0) : event);
}

void saveEdit(const QSqlDatabase &d, qint64 code, const OrderTexts &t, qint64 fileNo, const SaveStamp &stamp,
              const edited::Loaded<OrderTexts> &loaded) {
    const Values v = valuesOf(t);
    db::inTransaction(d, [&] {
        // The current row_event and rid are read inside the transaction; an order deleted
        // meanwhile throws RowGone.
        QSqlQuery q = db::exec(d, QStringLiteral("SELECT row_event, rid FROM d_lab WHERE code = :code"),
                               {{QStringLiteral("code"), code}});
        if (!q.next()) throw db::RowGone();
        visitrow::require(d, visitrow::Table::LabOrder, code, v.visit);
        requireCodes(d, v);
        // Both the visit stored on the order and the visit typed are checked, so an order cannot
        // be moved out of or into an ended course.
        refuseEnded(d, q.value(1).toLongLong());
        refuseEnded(d, v.visit);
        // NULL and 0 both mean: no charge event.
        const qint64 event = q.value(0).isNull() ? 0 : q.value(0).toLongLong();
        // Without loaded values, the charge is rewritten only when the order has one; the order
        // row is then written whole through db::updateEdited.
        if (!loaded) {
            // Nothing known of what was loaded: the order and its charge written whole.
            if (event != 0) {
                QVariantMap p = eventParams(t, v, fileNo, stamp);
                p.insert(QStringLiteral("row"), event);
                db::exec(d, kEventUpdate, p);
            }
            db::updateEdited(d,
                             QStringLiteral("UPDATE d_lab SET row_event = :event, rid = :rid, c_kind_lab = :lab, "
                                            "c_gehat = :gehat, tedad = :tedad, date_sef = :date, c_doc = :doc, "
                                            "tozih = :tozih, dandan1 = :d1, dandan2 = :d2, dandan3 = :d3, dandan4 = :d4, "
                                            "sdate = :sdate, stime = :stime, c_opr = :opr, dar_bimar = :amount, "
                                            "par_lab = :cost WHERE code = :code"),
                             orderParams(t, v, stamp, code, event));
            return;
        }
        // What differs from the rows as read when the edit opened; who saved and when
        // go with a change. An empty count box gives a count of 1 to the order.
        const QVariantMap emptyCount{{QStringLiteral("tedad"), 1}};
        // The charge is updated only while its row still exists. A charge deleted meanwhile is
        // skipped and the order is still saved. The stamp columns are written only together with a
        // change.
        if (event != 0 && db::scalar(d, QStringLiteral("SELECT 1 FROM d_Events WHERE row = :r"), {{QStringLiteral("r"), event}})
                              .isValid())
            edited::updateChanged(d, QStringLiteral("d_Events"), QStringLiteral("row"), event, eventColumns(t, fileNo),
                                  edited::loadedValues(loaded, [fileNo](const OrderTexts &l) { return eventColumns(l, fileNo); },
                                                       QStringLiteral("d_Events")),
                                  {{QStringLiteral("Sdate"), stamp.today8},
                                   {QStringLiteral("stime"), stamp.time},
                                   {QStringLiteral("Opr"), stamp.operatorCode},
                                   {QStringLiteral("date_print"), stamp.today8}});
        // The loaded texts go through the same orderColumns, so only boxes the user changed reach
        // d_lab, and what another workstation wrote to the other columns stands.
        edited::updateChanged(d, QStringLiteral("d_lab"), QStringLiteral("code"), code, orderColumns(t),
                              edited::loadedValues(loaded, orderColumns, QStringLiteral("d_lab"), emptyCount),
                              {{QStringLiteral("sdate"), stamp.today8},
                               {QStringLiteral("stime"), stamp.time},
                               {QStringLiteral("c_opr"), stamp.operatorCode}});
    });
}

void remove(const QSqlDatabase &d, qint64 code, qint64 rid2, const QVariantMap &shown) {
    db::inTransaction(d, [&] {
        // The order must belong to rid2 before shown::deleteRow, which is handed the row as the
        // grid showed it.
        visitrow::require(d, visitrow::Table::LabOrder, code, rid2);
        shown::deleteRow(d, QStringLiteral("d_lab"), QStringLiteral("code"), code, shown);
    });
}

namespace {
const QString kList = QStringLiteral("SELECT * FROM dent_lab");
// Rows are ordered by code, with NULL codes placed by db::nullsLow.
const QString kOrder = QStringLiteral(" ORDER BY ") + db::nullsLow(QStringLiteral("code"));
// A date box holding only slashes and spaces counts as blank; for example, "  /  /    " gives
// true.
bool blank(const QString &date8) { return date8.trimmed().remove(QLatin1Char('/')).trimmed().isEmpty(); }
}  // namespace

Statement allOrders() { return {kList + kOrder, {}}; }

Statement ordersOfVisit(qint64 rid2) {
    return {kList + QStringLiteral(" WHERE rid = :rid") + kOrder, {{QStringLiteral("rid"), rid2}}};
}

Statement ordersInWindow(const QString &from8, const QString &to8) {
    // A blank end date leaves the window open-ended from from8. from8 itself is bound as given,
    // even when blank.
    if (blank(to8))
        return {kList + QStringLiteral(" WHERE date_sef >= :from") + kOrder, {{QStringLiteral("from"), from8}}};
    return {kList + QStringLiteral(" WHERE date_sef >= :from AND date_sef <= :to") + kOrder,
            {{QStringLiteral("from"), from8}, {QStringLiteral("to"), to8}}};
}

print::Layout listLayout() {
    using print::BandKind;
    print::Layout l;
    l.title = QStringLiteral("لابراتوار");
    l.orientation = QPageLayout::Landscape;
    // The printable width right-aligns the report-date caption and label at w - 55 and w - 27.
    const double w = l.printableWidth();

    print::Band &head = l.band(BandKind::PageHeader, 30);
    head.text(QStringLiteral("بسمه تعالي "), 0, 0, w, 6).center();
    head.label(QStringLiteral("QRL_titr_lab"), 0, 7, w, 8, QStringLiteral("كلينيك دندانپزشكي")).center().bold();
    head.text(QStringLiteral(" از تاريخ  :"), 0, 17, 22, 6);
    head.label(QStringLiteral("QRL_az_lab"), 22, 17, 25, 6);
    head.text(QStringLiteral(" تا تاريخ :"), 50, 17, 20, 6);
    head.label(QStringLiteral("QRL_to_lab"), 70, 17, 25, 6);
    head.text(QStringLiteral(" تاريخ گزارش :"), w - 55, 17, 28, 6);
    head.label(QStringLiteral("QRL_sdate_lab"), w - 27, 17, 27, 6);

    // Columns from the right: number, date, patient, doctor, service, visit, teeth, costs.
    struct Col { const char *title; double width; };
    // There are nine columns, 273 units wide in all. at[] holds each column's running left edge:
    // 0, 12, 32, 82, 122, 142, 167, 217 and 245.
    const Col cols[] = {{"رديف", 12},          {" تاريخ ", 20},       {"بيمار", 50},         {"پزشك", 40},
                        {"سرويس", 20},         {"شماره پرونده", 25}, {"ش دندان بالا     پايين", 50},
                        {"هزينه لابراتوار", 28}, {"دريافتي بيمار", 28}};
    print::Band &columns = l.band(BandKind::ColumnHeader, 8);
    print::Band &detail = l.band(BandKind::Detail, 6);
    double x = 0;
    double at[9];
    // The column headers and the detail fields share at[] and the widths, so changing a width
    // moves both together.
    for (int i = 0; i < 9; ++i) {
        at[i] = x;
        columns.text(QString::fromUtf8(cols[i].title), x, 1, cols[i].width, 6).frame().center();
        x += cols[i].width;
    }
    detail.rowNumber(at[0], 0, cols[0].width, 6);
    detail.field(QStringLiteral("date_sef"), at[1], 0, cols[1].width, 6);
    detail.field(QStringLiteral("N_BIMAR"), at[2], 0, cols[2].width, 6);
    detail.field(QStringLiteral("n_doc"), at[3], 0, cols[3].width, 6);
    detail.field(QStringLiteral("c_gehat"), at[4], 0, cols[4].width, 6);
    detail.field(QStringLiteral("rid"), at[5], 0, cols[5].width, 6);
    // The teeth column is split into halves: dandan_top at 167 and dandan_but at 192, each 25
    // wide.
    detail.field(QStringLiteral("dandan_top"), at[6], 0, cols[6].width / 2, 6);
    detail.field(QStringLiteral("dandan_but"), at[6] + cols[6].width / 2, 0, cols[6].width / 2, 6);
    detail.field(QStringLiteral("par_lab"), at[7], 0, cols[7].width, 6);
    detail.field(QStringLiteral("dar_bimar"), at[8], 0, cols[8].width, 6);

    // The sums are defined on the layout before the summary band refers to them by name;
    // Scope::All totals every printed row.
    l.defineSum(QStringLiteral("par_lab"), print::column(QStringLiteral("par_lab")));
    l.defineSum(QStringLiteral("dar_bimar"), print::column(QStringLiteral("dar_bimar")));
    print::Band &sum = l.band(BandKind::Summary, 8);
    // The total label sits in the teeth column, beside the two sums at at[7] and at[8].
    sum.text(QStringLiteral("جمع"), at[6], 1, cols[6].width, 6);
    sum.sum(QStringLiteral("par_lab"), print::Scope::All, at[7], 1, cols[7].width, 6);
    sum.sum(QStringLiteral("dar_bimar"), print::Scope::All, at[8], 1, cols[8].width, 6);
    return l;
}

}  // namespace laborders

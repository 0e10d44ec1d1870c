/*
 * Builds the cash-box performance reports. windowCondition turns the filter boxes into an SQL
 * condition over a date and a time column, with every value bound. The query functions join that
 * condition into fixed statements over the payment, discount and doctor-receipt tables and return
 * the rows as maps. The layout functions describe the printed bands, and fillServiceHead and
 * fillDiscount later set their labels. The title functions give the text for the title label.
 */
#include "core/reports/cashbox.h"

#include "core/database/db.h"
#include "core/database/nullorder.h"
#include "core/reports/filter.h"
#include "core/reports/table.h"
#include "core/reports/totals.h"

#include <QSqlQuery>

namespace cashbox {

namespace {

// A date box holding only blanks or the empty date mask counts as not given.
bool dateGiven(const QString &text) { return !text.trimmed().isEmpty() && text != reports::kEmptyDate; }

// Every row of a statement as a map of lower-case column names.
print::MapRows readRows(const QSqlDatabase &db, const QString &sql, const QVariantMap &params) {
    QSqlQuery q = db::exec(db, sql, params);
    return print::readRows(q);
}

// The doctor condition of a code box; none when the box is empty.
QString doctorCondition(const QString &column, const QString &code, QVariantMap &params) {
    // When typedCode yields no number for the box, nothing is bound and "1 = 1" keeps every
    // doctor's rows.
    const std::optional<qlonglong> n = reports::typedCode(code, QStringLiteral("doctors"), QStringLiteral("code"));
    if (!n) return QStringLiteral("1 = 1");
    // Always the name :doc, so one statement can carry only one doctor condition.
    params.insert(QStringLiteral("doc"), *n);
    return column + QStringLiteral(" = :doc");
}

QString datesPart(const Boxes &b, const char *from, const char *to) {
    // from and to are the captions placed before each date; the dates are inserted as typed.
    return QString::fromUtf8(from) + b.startDate + QString::fromUtf8(to) + b.endDate;
}

}  // namespace

WindowCase windowCase(const Boxes &b) {
    // Either date missing opens the window whatever the times hold.
    if (!dateGiven(b.startDate) || !dateGiven(b.endDate)) return WindowCase::Open;
    // One time reading "00:00" is enough to drop both times.
    if (b.startTime == kNoTime || b.endTime == kNoTime) return WindowCase::DatesOnly;
    return WindowCase::DatesAndTimes;
}

// d and t are spliced into the SQL as text, so they must be column names; only the box values go
// through params.
QString windowCondition(const Boxes &b, const QString &d, const QString &t, QVariantMap &params) {
    switch (windowCase(b)) {
    case WindowCase::Open:
        return QStringLiteral("1 = 1");
    case WindowCase::DatesOnly:
        params.insert(QStringLiteral("ws"), b.startDate);
        params.insert(QStringLiteral("we"), b.endDate);
        return QStringLiteral("%1 >= :ws AND %1 <= :we").arg(d);
    case WindowCase::DatesAndTimes:
        break;
    }
    params.insert(QStringLiteral("ws"), b.startDate);
    params.insert(QStringLiteral("we"), b.endDate);
    params.insert(QStringLiteral("wt1"), b.startTime);
    params.insert(QStringLiteral("wt2"), b.endTime);
    // Equal dates: that one day between the two times, e.g. 03/05/10 from 08:00 to 12:00.
    if (b.startDate == b.endDate) return QStringLiteral("%1 = :ws AND %2 >= :wt1 AND %2 <= :wt2").arg(d, t);
    // The same rows as "(D = s AND T >= t1) OR (s < D < e) OR (D = e AND T <= t2)",
    // written so that the date index bounds the search.
    if (b.startDate < b.endDate)
        return QStringLiteral("%1 >= :ws AND %1 <= :we AND (%1 <> :ws OR %2 >= :wt1) AND (%1 <> :we OR %2 <= :wt2)")
            .arg(d, t);
    // A start date after the end date (compared as text) leaves only the start day from the start
    // time and the end day up to the end time; no days lie between.
    return QStringLiteral("(%1 = :ws AND %2 >= :wt1) OR (%1 = :we AND %2 <= :wt2)").arg(d, t);
}

// spaced puts a blank after each date caption in the dates-only title; the dates-and-times title
// is always spaced, and an open window adds nothing.
static QString windowTitle(const Boxes &b, bool spaced) {
    switch (windowCase(b)) {
    case WindowCase::Open:
        return {};
    case WindowCase::DatesOnly:
        return spaced ? datesPart(b, "  ازتاريخ ", "  تاتاريخ ") : datesPart(b, "  ازتاريخ", "  تاتاريخ");
    case WindowCase::DatesAndTimes:
        break;
    }
    return datesPart(b, "  ازتاريخ ", "  تاتاريخ ") + QStringLiteral("  ازساعت ") + b.startTime +
           QStringLiteral("  تاساعت ") + b.endTime;
}

QString servicesTitle(const Boxes &b) {
    return QStringLiteral(" كاركرد") + QStringLiteral(" صندوق ") + windowTitle(b, false);
}

QString doctorsTitle(const Boxes &b, const QString &doctorName) {
    // With no doctor name the desk caption stands in its place.
    return QStringLiteral(" كاركرد ") + (doctorName.isEmpty() ? QStringLiteral(" صندوق ") : doctorName) +
           windowTitle(b, true);
}

print::MapRows serviceLines(const QSqlDatabase &db, const Boxes &b) {
    QVariantMap params;
    // The window is bound on the payment date and time columns.
    const QString where = windowCondition(b, QStringLiteral("p.pardate"), QStringLiteral("p.PAR_TIME"), params);
    // Rows whose operator is not a known operator are left out; EXISTS keeps a row
    // once even where two operators share a code.
    return readRows(db,
                    QStringLiteral("SELECT CAST(SUM(p.par_shodeh) AS BIGINT) AS sum_d, "
                                   "CAST(SUM(p.barghasht) AS BIGINT) AS sum_b, COUNT(*) AS count_b, p.code_service, "
                                   "s.name AS service_name FROM d_pardakht p "
                                   "LEFT JOIN Services s ON s.code = p.code_service "
                                   "WHERE p.code_service IS NOT NULL "
                                   "AND EXISTS (SELECT 1 FROM opr o WHERE o.code = p.opr) AND (%1) "
                                   "GROUP BY p.code_service, s.name ORDER BY p.code_service")
                        .arg(where),
                    params);
}

// Unlike serviceLines, this filters neither on the operator nor on a set service code, so rows
// without a code form one NULL-code line, placed in the order through db::nullsLow.
print::MapRows doctorServiceLines(const QSqlDatabase &db, const Boxes &b, const QString &doctorCode) {
    QVariantMap params;
    const QString where = windowCondition(b, QStringLiteral("p.pardate"), QStringLiteral("p.PAR_TIME"), params);
    // The doctor filter goes on the payment's doctor column; an unreadable code leaves all
    // doctors.
    const QString doctor = doctorCondition(QStringLiteral("p.doc"), doctorCode, params);
    // dar and bar count only rows with a service code and a nonzero amount, so the NULL-code line
    // shows 0 in both while count_b still counts its rows.
    return readRows(
        db,
        QStringLiteral("SELECT CAST(SUM(p.par_shodeh) AS BIGINT) AS sum_d, CAST(SUM(p.barghasht) AS BIGINT) AS sum_b, "
                       "COUNT(*) AS count_b, p.code_service, s.name AS service_name, "
                       "SUM(CASE WHEN p.code_service IS NOT NULL AND p.par_shodeh <> 0 THEN 1 ELSE 0 END) AS dar, "
                       "SUM(CASE WHEN p.code_service IS NOT NULL AND p.barghasht <> 0 THEN 1 ELSE 0 END) AS bar "
                       "FROM d_pardakht p LEFT JOIN Services s ON s.code = p.code_service "
                       "WHERE (%1) AND (%2) GROUP BY p.code_service, s.name ORDER BY %3")
            .arg(doctor, where, db::nullsLow(QStringLiteral("p.code_service"))),
        params);
}

QVariant periodDiscounts(const QSqlDatabase &db, const Boxes &b, const QString &doctorCode) {
    QVariantMap params;
    // Only discount rows with row <> 0 are summed; the doctor condition is "1 = 1" when no code is
    // read.
    QString sql = QStringLiteral("SELECT CAST(SUM(mablagh) AS BIGINT) FROM d_takhfifb WHERE row <> 0 AND ") +
                  doctorCondition(QStringLiteral("c_doc"), doctorCode, params);
    // In both non-open cases only the two dates bound Tdate; the time boxes are not used here.
    if (windowCase(b) != WindowCase::Open) {
        sql += QStringLiteral(" AND Tdate >= :ds AND Tdate <= :de");
        params.insert(QStringLiteral("ds"), b.startDate);
        params.insert(QStringLiteral("de"), b.endDate);
    }
    const QVariant v = db::scalar(db, sql, params);
    // SUM over no rows is NULL and stays an invalid QVariant; any other value is made a 64-bit
    // integer, whatever type the driver returned.
    return v.isNull() ? QVariant() : QVariant(v.toLongLong());
}

print::MapRows doctorStatement(const QSqlDatabase &db, const Boxes &b, const QString &doctorCode) {
    QVariantMap params;
    QString where = QStringLiteral("1 = 1");
    QString onDates;
    // The window here is dates only, on the treatment date of dent_dar_doc, even when times are
    // given.
    if (windowCase(b) != WindowCase::Open) {
        params.insert(QStringLiteral("ds"), b.startDate);
        params.insert(QStringLiteral("de"), b.endDate);
        where = QStringLiteral("a.date_moalejeh >= :ds AND a.date_moalejeh <= :de");
        // The same bounds on the discounts' side, so that only the period's days are summed.
        onDates = QStringLiteral(" AND t.Tdate >= :ds AND t.Tdate <= :de");
    }
    // A blank code means all doctors: the name column and the doctors join are added and the rows
    // are ordered by doctor, then date. A non-blank code that typedCode rejects appends "1 = 1".
    const bool one = !doctorCode.trimmed().isEmpty();
    if (one) where += QStringLiteral(" AND ") + doctorCondition(QStringLiteral("a.dcode"), doctorCode, params);
    // khales is s_dar when no discount row joined, and s_dar plus S_TAKH (NULL read as 0) when one
    // did.
    return readRows(
        db,
        QStringLiteral("SELECT CAST(a.s_dar AS BIGINT) AS s_dar, a.date_moalejeh AS pardate, a.dcode, "
                       "CAST(t.S_TAKH AS BIGINT) AS S_TAKH, t.Tdate, "
                       "CAST(CASE WHEN t.c_doc IS NULL THEN a.s_dar ELSE a.s_dar + COALESCE(t.S_TAKH, 0) END AS BIGINT) "
                       "AS khales%1 FROM dent_dar_doc a "
                       "LEFT JOIN dent_takh_doc t ON t.c_doc = a.dcode AND t.Tdate = a.date_moalejeh%2 %3"
                       "WHERE %4 ORDER BY %5")
            .arg(one ? QString() : QStringLiteral(", d.name"), onDates,
                 one ? QString() : QStringLiteral("LEFT JOIN doctors d ON d.code = a.dcode "), where,
                 db::nullsLow(one ? QStringLiteral("a.date_moalejeh") : QStringLiteral("a.dcode, a.date_moalejeh"))),
        params);
}

QString monthSentence(const QString &startDate, const QString &doctorName) {
    // Cuts the start date by position: "03/05/10" gives month "05" and year "03"; a shorter text
    // gives shorter or empty pieces.
    return QStringLiteral("بدين وسيله صورت کارکرد ماه") + startDate.mid(3, 2) + QStringLiteral("سال ") +
           startDate.left(2) + doctorName + QStringLiteral("  به شرح ذيل به اطلاع ميرساند.");
}

namespace {

using namespace print;


// A NULL sum reads as 0, so a line with no refunds nets to its received amount.
Expr netOfRow() {
    return [](const Context &c) -> QVariant {
        return c.value(QStringLiteral("sum_d")).toLongLong() - c.value(QStringLiteral("sum_b")).toLongLong();
    };
}

// The title band of the two service reports.
void addServiceTitle(Layout &l) {
    // Positions and sizes are in layout units, measured from the printable width; the title label
    // fills the w - 90 between the left and right caption columns.
    const double w = l.printableWidth();
    Band &t = l.band(BandKind::Title, 26);
    t.label(QStringLiteral("hospital"), 0, 0, w, 7, unsetText).center().size(12).bold();
    t.text(QStringLiteral("تاريخ :"), 0, 8, 15, 5);
    t.label(QStringLiteral("date"), 15, 8, 25, 5, unsetText);
    t.text(QStringLiteral("ساعت :"), 0, 14, 15, 5);
    t.printTime(15, 14, 25, 5);
    t.label(QStringLiteral("title"), 45, 8, w - 90, 11, unsetText).center().bold().wrap();
    t.text(QStringLiteral("گزارش گيرنده :"), w - 45, 8, 22, 5);
    t.label(QStringLiteral("opr"), w - 23, 8, 23, 5, unsetText);
    t.text(QStringLiteral("تعداد كل رديف :"), w - 45, 14, 22, 5);
    // Counts every row of the report, not per page.
    t.count(Scope::All, w - 23, 14, 23, 5);
}

// These names are the ones addServiceSums and netOfAll read back.
void defineServiceSums(Layout &l) {
    l.defineSum(QStringLiteral("sum_d"), column(QStringLiteral("sum_d")));
    l.defineSum(QStringLiteral("sum_b"), column(QStringLiteral("sum_b")));
    l.defineSum(QStringLiteral("count_b"), column(QStringLiteral("count_b")));
}

Expr netOfAll() {
    return [](const Context &c) -> QVariant {
        // The report's net comes from the two whole-report sums rather than from adding netOfRow
        // per line.
        return qint64(c.sum(QStringLiteral("sum_d"), Scope::All) - c.sum(QStringLiteral("sum_b"), Scope::All));
    };
}

// "جمع كل مبلغ دريافتي :", "جمع كل مبلغ برگشتي :", "تعداد كل فيش صادر شده  :" on one line.
void addServiceSums(Band &s) {
    s.text(QStringLiteral("جمع كل مبلغ دريافتي :"), 0, 0, 35, 6);
    s.sum(QStringLiteral("sum_d"), Scope::All, 35, 0, 28, 6);
    s.text(QStringLiteral("جمع كل مبلغ برگشتي :"), 65, 0, 35, 6);
    s.sum(QStringLiteral("sum_b"), Scope::All, 100, 0, 28, 6);
    s.text(QStringLiteral("تعداد كل فيش صادر شده  :"), 130, 0, 40, 6);
    s.sum(QStringLiteral("count_b"), Scope::All, 170, 0, 20, 6);
}

// sentence selects the one-doctor head: a taller band, a wrapped sentence label in place of the
// hospital line, the date row moved down to 17 and a request line below. firstLine is the hospital
// label's design text and only matters when sentence is false.
void addStatementHead(Layout &l, const QString &firstLine, bool sentence) {
    const double w = l.printableWidth();
    Band &h = l.band(BandKind::PageHeader, sentence ? 34 : 28);
    h.text(reports::kInvocation, 0, 0, w, 5).center();
    if (sentence) h.label(QStringLiteral("sentence"), 0, 6, w, 10, unsetText).wrap();
    else h.label(QStringLiteral("hospital"), 0, 6, w, 7, firstLine).center().size(12).bold();
    const double y = sentence ? 17 : 14;
    h.text(QStringLiteral(" از تاريخ  :"), 0, y, 18, 5);
    h.label(reports::kLabelFrom, 18, y, 18, 5, unsetText);
    h.text(QStringLiteral(" تا تاريخ :"), 38, y, 16, 5);
    h.label(reports::kLabelTo, 54, y, 18, 5, unsetText);
    h.text(QStringLiteral(" تاريخ گزارش :"), w - 45, y, 25, 5);
    h.label(reports::kLabelDate, w - 20, y, 20, 5, unsetText);
    if (sentence) h.label(QStringLiteral("request"), 0, 24, w, 6, unsetText);
}

void addStatementSummary(Layout &l) {
    // khales is summed over all rows for the summary's total.
    l.defineSum(QStringLiteral("khales"), column(QStringLiteral("khales")));
    Band &s = l.band(BandKind::Summary, 20);
    s.text(QStringLiteral("جمع خالص دريافتي:"), 0, 0, 30, 6).bold();
    s.sum(QStringLiteral("khales"), Scope::All, 30, 0, 30, 6).bold();
    s.text(QStringLiteral("باتشكر"), 0, 12, 30, 6);
}

}  // namespace

print::Layout servicesLayout() {
    Layout l;
    l.title = QStringLiteral("كاركرد سرويسهاي صندوق");
    l.zoom = 110;
    addServiceTitle(l);
    // The net column has no database field; netOfRow computes it per row.
    reports::addTable(l, {{QStringLiteral("رديف"), {}, 12},
                                {QStringLiteral("عنوان سرويس"), QStringLiteral("service_name"), 60},
                                {QStringLiteral("جمع مبلغ دريافتي"), QStringLiteral("sum_d"), 30},
                                {QStringLiteral("جمع مبلغ يرگشتي"), QStringLiteral("sum_b"), 30},
                                {QStringLiteral("تعداد فيش"), QStringLiteral("count_b"), 25},
                                {QStringLiteral(" كاركرد كل"), QStringLiteral("net"), 33, false, netOfRow()}}, reports::TableStyle::list());
    defineServiceSums(l);
    Band &s = l.band(BandKind::Summary, 14);
    addServiceSums(s);
    s.text(QStringLiteral("مبلغ كاركرد كل سرويسها :"), 0, 7, 40, 6).bold();
    s.computed(netOfAll(), 40, 7, 30, 6).bold();
    return l;
}

print::Layout doctorServicesLayout() {
    Layout l;
    l.title = QStringLiteral("كاركرد پزشكان صندوق");
    l.zoom = 110;
    addServiceTitle(l);
    reports::addTable(l, {{QStringLiteral("رديف"), {}, 10},
                                {QStringLiteral("عنوان سرويس"), QStringLiteral("service_name"), 46},
                                {QStringLiteral("جمع مبلغ دريافتي"), QStringLiteral("sum_d"), 25},
                                {QStringLiteral("فيش دريافتي"), QStringLiteral("dar"), 18},
                                {QStringLiteral("جمع مبلغ يرگشتي"), QStringLiteral("sum_b"), 25},
                                {QStringLiteral("فيش برگشتي"), QStringLiteral("bar"), 18},
                                {QStringLiteral("كل فيشها"), QStringLiteral("count_b"), 18},
                                {QStringLiteral(" كاركرد كل"), QStringLiteral("net"), 30, false, netOfRow()}}, reports::TableStyle::list());
    defineServiceSums(l);
    Band &s = l.band(BandKind::Summary, 14);
    addServiceSums(s);
    s.text(QStringLiteral("مبلغ كاركرد كل سرويس :"), 0, 7, 35, 6).bold();
    s.computed(netOfAll(), 35, 7, 28, 6).bold();
    s.text(QStringLiteral("تخفيف"), 65, 7, 12, 6);
    // bardasht and khales start empty and are set by fillDiscount after the lines are read.
    s.label(QStringLiteral("bardasht"), 77, 7, 25, 6, QString());
    s.text(QStringLiteral("مبلغ خالص باقيمانده :"), 105, 7, 35, 6).bold();
    s.label(QStringLiteral("khales"), 140, 7, 30, 6, QString()).bold();
    return l;
}

print::Layout allDoctorsLayout() {
    Layout l;
    l.title = QStringLiteral("خالص دريافتي پزشكان");
    // The hospital line starts unset and is filled by the caller.
    addStatementHead(l, unsetText, false);
    reports::addTable(l, {{QStringLiteral("رديف"), {}, 15},
                                {QStringLiteral("پزشک  "), QStringLiteral("name"), 80},
                                {QStringLiteral("خالص دريافتي"), QStringLiteral("khales"), 40}}, reports::TableStyle::list());
    addStatementSummary(l);
    return l;
}

print::Layout oneDoctorLayout() {
    Layout l;
    l.title = QStringLiteral("كاركرد پزشك");
    l.paper = Paper::A5;
    // The empty first line is unused because the sentence head replaces the hospital label.
    addStatementHead(l, {}, true);
    reports::addTable(l, {{QStringLiteral("رديف"), {}, 15},
                                {QStringLiteral("تاريخ"), QStringLiteral("pardate"), 35},
                                {QStringLiteral("خالص دريافتي"), QStringLiteral("khales"), 40}}, reports::TableStyle::list());
    addStatementSummary(l);
    return l;
}

void fillServiceHead(print::Layout &layout, const HeadValues &v) {
    layout.setLabel(QStringLiteral("title"), v.title);
    layout.setLabel(QStringLiteral("date"), v.today);
    layout.setLabel(QStringLiteral("hospital"), v.clinic);
    layout.setLabel(QStringLiteral("opr"), v.operatorName);
}

// The net is summed from the rows themselves, not from the layout's sums. A null bardasht prints
// empty and adds 0. Rows (1000, 200) and (500, 0) with bardasht 100 give khales 1400.
void fillDiscount(print::Layout &layout, const print::RowSource &lines, const QVariant &bardasht) {
    qint64 net = 0;
    for (int i = 0; i < lines.count(); ++i)
        net += lines.value(i, QStringLiteral("sum_d")).toLongLong() - lines.value(i, QStringLiteral("sum_b")).toLongLong();
    layout.setLabel(QStringLiteral("bardasht"), bardasht.isNull() ? QString() : QString::number(bardasht.toLongLong()));
    layout.setLabel(QStringLiteral("khales"), QString::number(net + bardasht.toLongLong()));
}

}  // namespace cashbox

/*
 * Provides the pieces shared by the claim list and the combined and dynamic insurance reports,
 * plus those reports' rows and layouts. A layout calls addClaimPageHead, then addClaimColumns,
 * then addClaimTotals and addShareTotals, since the totals need the column positions the table
 * step returns. combinedRows and dynamicRows build filtered, grouped queries over the insurance
 * event view. Their rows are keyed by the SQL aliases the matching layouts bind. clinicCodeAt
 * looks up an insurer's code, and the title functions build the report headings.
 */
#include "core/claims/insurancereports.h"

#include "core/database/db.h"
#include "core/database/nullorder.h"
#include "core/reports/filter.h"
#include "core/reports/table.h"
#include "core/reports/totals.h"


namespace claims {

namespace {

// The LEFT JOINs keep events whose doctor or service is missing, with null names. The trailing
// space lets the next clause follow directly.
const QString kFrom = QStringLiteral(" FROM dent_v_event_ins e LEFT JOIN doctors d ON d.code = e.Dcode "
                                     "LEFT JOIN Services s ON s.code = e.Service ");

// Text order that is the same on both databases.
QString textOrder(const QSqlDatabase &db, const QString &column) {
    // On Postgres the column is ordered under the C collation, comparing by character codes as
    // SQLite does by default; other dialects get the column unchanged. db::nullsLow wraps the
    // result in both cases.
    return db::nullsLow(column + (db::dialectOf(db) == db::Dialect::Postgres ? QStringLiteral(" COLLATE \"C\"") : QString()));
}

}  // namespace

// The band is 26 high. Each label shows unsetText until its value is set. The band is returned so
// callers can add to it.
print::Band &addClaimPageHead(print::Layout &l) {
    using namespace print;
    const double w = l.printableWidth();
    Band &head = l.band(BandKind::PageHeader, 26);
    head.text(QStringLiteral("دندانپزشکي"), 0, 0, 40, 5);
    head.label(QStringLiteral("hospital"), 0, 5, w, 7, unsetText).center().size(12).bold();
    head.label(QStringLiteral("titr"), 0, 12, w, 5, unsetText).center();
    head.text(QStringLiteral("بيمه :"), 0, 18, 12, 5);
    head.label(QStringLiteral("bimeh"), 12, 18, 45, 5, unsetText);
    head.text(QStringLiteral("کد بيمه:"), 60, 18, 15, 5);
    head.label(QStringLiteral("code_bimeh"), 75, 18, 25, 5, unsetText);
    head.label(QStringLiteral("date"), 105, 18, 22, 5, unsetText);
    head.printTime(127, 18, 12, 5);
    head.text(QStringLiteral(": شمارة صفحه"), 145, 18, 25, 5);
    head.pageNumber(170, 18, 20, 5);
    return head;
}

// Captions are read as UTF-8 and bound names as Latin-1. A null name gives an unbound column such
// as the row number. Callers use the returned hash as each bound column's x position keyed by
// name.
QHash<QString, double> addClaimColumns(print::Layout &l, const QList<ClaimColumn> &columns, double detailHeight) {
    QList<reports::TableColumn> list;
    for (const ClaimColumn &c : columns)
        list.append({QString::fromUtf8(c.caption), c.column ? QString::fromLatin1(c.column) : QString(), c.width});
    return reports::addTable(l, list, reports::TableStyle::list(6, detailHeight, 5, false));
}

// Defines a sum per named column, then fills a page footer with running sums and a summary band
// with grand totals, each placed at its column's x with the given width. columns must not be
// empty. The caption sits 20 left of the first column's x, and a name missing from at places its
// sum at x 0.
print::Band &addClaimTotals(print::Layout &l, const QHash<QString, double> &at, const QStringList &columns,
                            double width) {
    using namespace print;
    for (const QString &c : columns) l.defineSum(c, column(c));
    const double first = at.value(columns.first());
    Band &foot = l.band(BandKind::PageFooter, 6);
    foot.text(QStringLiteral(": جمع كل"), first - 20, 0, 20, 6);
    for (const QString &c : columns) foot.sum(c, Scope::Running, at.value(c), 0, width, 6);

    Band &sum = l.band(BandKind::Summary, 20);
    sum.text(QStringLiteral(": جمع كل"), first - 20, 0, 20, 6);
    for (const QString &c : columns) sum.sum(c, Scope::All, at.value(c), 0, width, 6);
    return sum;
}

// Places three caption-and-sum pairs on one line at height y. The parameters run total, insurer,
// patient, so callers pass the insurer column before the patient one.
void addShareTotals(print::Band &sum, const QString &total, const QString &insurer, const QString &patient, double y) {
    using print::Scope;
    sum.text(QStringLiteral(": جمع كل"), 0, y, 18, 6);
    sum.sum(total, Scope::All, 18, y, 25, 6);
    sum.text(QStringLiteral(" :جمع سهم بيمه"), 50, y, 25, 6);
    sum.sum(insurer, Scope::All, 75, y, 25, 6);
    sum.text(QStringLiteral("جمع سهم بيمار:"), 110, y, 25, 6);
    sum.sum(patient, Scope::All, 135, y, 25, 6);
}

// Only an insurer whose trimmed text is a whole number is looked up; for example " 12 " looks up
// CODE 12, while "12a" gives an empty string without a query. A null result also gives an empty
// string.
QString clinicCodeAt(const QSqlDatabase &db, const QVariant &insurer) {
    bool number = false;
    const qint64 code = insurer.toString().trimmed().toLongLong(&number);
    if (!number) return {};
    const QVariant v =
        db::scalar(db, QStringLiteral("SELECT code_bimeh FROM organs_m WHERE CODE = :c"), {{QStringLiteral("c"), code}});
    return v.isNull() ? QString() : v.toString();
}

QString combinedTitle(const QString &from, const QString &to) {
    return reports::rangeTitle(QStringLiteral(" گزارش تلفيقي بيمه از تاريخ:  "), from, to);
}

QString dynamicTitle(const QString &from, const QString &to) {
    return reports::rangeTitle(QStringLiteral("گزارش پوياي بيمه:"), from, to);
}

// Groups the events of the date range and insurer by the service's org group, and also by doctor
// when byDoctor is set. Without byDoctor the doctor columns are selected as NULL, so rows carry
// the same keys either way. Events whose service has no org group are left out.
print::MapRows combinedRows(const QSqlDatabase &db, const CombinedFilter &filter) {
    reports::Where where;
    where.between(QStringLiteral("e.date_noskheh"), filter.fromDate, filter.toDate)
        .equals(QStringLiteral("e.ins_code"), filter.insurer);
    if (filter.byDoctor) where.equals(QStringLiteral("e.Dcode"), filter.doctor);
    const QString doctorColumns = filter.byDoctor
                                      ? QStringLiteral("e.Dcode AS dcode, d.name AS name_doctor, d.nezam")
                                      : QStringLiteral("NULL AS dcode, NULL AS name_doctor, NULL AS nezam");
    const QString groupBy = filter.byDoctor ? QStringLiteral("s.OrgGroup, g.name, e.Dcode, d.name, d.nezam")
                                            : QStringLiteral("s.OrgGroup, g.name");
    // With doctors, rows are ordered by council number in the C order, then group, then doctor
    // code; otherwise by group alone.
    const QString orderBy = filter.byDoctor ? textOrder(db, QStringLiteral("d.nezam")) +
                                                  QStringLiteral(", s.OrgGroup, ") + db::nullsLow(QStringLiteral("e.Dcode"))
                                            : QStringLiteral("s.OrgGroup");
    QSqlQuery q = db::exec(db,
                           QStringLiteral("SELECT s.OrgGroup AS orggroup, g.name AS name_org, ") + doctorColumns +
                               QStringLiteral(", COUNT(*) AS count_org, SUM(e.Tarefeh) AS s_tarefeh, "
                                              "SUM(e.Sahmins) AS s_sahmins, SUM(e.Sahmp) AS s_sahmp") +
                               kFrom + QStringLiteral("LEFT JOIN OrgGroup g ON g.code = s.OrgGroup "
                                                      "WHERE s.OrgGroup IS NOT NULL AND ") +
                               where.sql() + QStringLiteral(" GROUP BY ") + groupBy + QStringLiteral(" ORDER BY ") +
                               orderBy,
                           where.params());
    return print::readRows(q);
}

// Returns one row per doctor, service and unit price, so the same service at two prices gives two
// rows. Each row carries its event count and its price total.
print::MapRows dynamicRows(const QSqlDatabase &db, const DynamicFilter &filter) {
    reports::Where where;
    where.between(QStringLiteral("e.date_noskheh"), filter.fromDate, filter.toDate)
        .inList(QStringLiteral("e.ins_code"), filter.insurers)
        .equals(QStringLiteral("e.Dcode"), filter.doctor)
        .inList(QStringLiteral("e.Service"), filter.services);
    QSqlQuery q = db::exec(
        db,
        QStringLiteral("SELECT e.Dcode AS dcode, e.Service AS service, s.name AS SerName, s.Num, d.name AS DoctorName, "
                       "d.nezam, e.Tarefeh AS tarefeh, COUNT(*) AS count_ser, SUM(e.Tarefeh) AS s_tarefeh") +
            kFrom + QStringLiteral("WHERE ") + where.sql() +
            QStringLiteral(" GROUP BY e.Dcode, e.Service, s.name, s.Num, d.name, d.nezam, e.Tarefeh "
                           "ORDER BY ") +
                db::nullsLow(QStringLiteral("e.Dcode, e.Service, e.Tarefeh")),
        where.params());
    return print::readRows(q);
}

print::Layout combinedLayout() {
    using namespace print;
    Layout l;
    l.title = QStringLiteral("گزارش تلفيقي بيمه");
    l.pageFooterOnLastPage = false;
    addClaimPageHead(l);
    // The eight widths add to 190, the same total as the claim list's columns.
    QHash<QString, double> at = addClaimColumns(l, {{"رديف", nullptr, 10},
                                               {"نام", "name_org", 40},
                                               {"نام پزشک", "name_doctor", 36},
                                               {"نظام پزشکي", "nezam", 20},
                                               {"تعداد", "count_org", 12},
                                               {"جمع", "s_tarefeh", 24},
                                               {" سهم بيمار", "s_sahmp", 24},
                                               {"سهم بيمه", "s_sahmins", 24}});
    Band &sum = addClaimTotals(l, at, {QStringLiteral("s_tarefeh"), QStringLiteral("s_sahmp"), QStringLiteral("s_sahmins")}, 24);
    // count_org is summed separately because addClaimTotals covers only the three amounts. Its
    // total is printed on the summary at y 7, and the share totals at y 13.
    l.defineSum(QStringLiteral("count_org"), column(QStringLiteral("count_org")));
    sum.text(QStringLiteral(": تعداد کل"), 0, 7, 25, 6);
    sum.sum(QStringLiteral("count_org"), Scope::All, 25, 7, 20, 6);
    addShareTotals(sum, QStringLiteral("s_tarefeh"), QStringLiteral("s_sahmins"), QStringLiteral("s_sahmp"), 13);
    return l;
}

print::Layout dynamicLayout() {
    using namespace print;
    Layout l;
    l.title = QStringLiteral("گزارش پوياي بيمه");
    l.pageFooterOnLastPage = false;
    addClaimPageHead(l);
    // These widths also add to 190.
    QHash<QString, double> at = addClaimColumns(l, {{"رديف", nullptr, 10},
                                               {"نام پزشک", "DoctorName", 34},
                                               {"نظام پزشکي", "nezam", 20},
                                               {"نام سرويس", "SerName", 44},
                                               {"کد سرويس", "Num", 18},
                                               {"قيمت واحد", "tarefeh", 22},
                                               {"تعداد", "count_ser", 14},
                                               {"مبلغ ريالي", "s_tarefeh", 28}});
    // Only s_tarefeh gets page and grand totals. The summary repeats its grand total at y 7 beside
    // count_ser's total, which is printed on the summary alone.
    Band &sum = addClaimTotals(l, at, {QStringLiteral("s_tarefeh")}, 28);
    l.defineSum(QStringLiteral("count_ser"), column(QStringLiteral("count_ser")));
    sum.text(QStringLiteral(": جمع كل"), 0, 7, 18, 6);
    sum.sum(QStringLiteral("s_tarefeh"), Scope::All, 18, 7, 28, 6);
    sum.text(QStringLiteral(": تعداد کل"), 60, 7, 25, 6);
    sum.sum(QStringLiteral("count_ser"), Scope::All, 85, 7, 20, 6);
    return l;
}

}  // namespace claims

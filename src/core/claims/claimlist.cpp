/*
 * Builds the printed insurance list. claimListLayout lays out the page head, the columns and the
 * total bands. listRows or listKoliRows supply the rows, keyed by the column names that layout
 * binds. listRows takes a claim form's selection and rounds its amounts, while listKoliRows reads
 * the merged list_koli table, creating it first when the connection lacks it. The page footer
 * carries running sums and is left off the last page, where the summary band gives the totals, the
 * share totals and the patient count.
 */
#include "core/claims/claimlist.h"

#include "core/claims/claimmerge.h"
#include "core/claims/insurancereports.h"
#include "core/database/db.h"
#include "core/database/nullorder.h"
#include "core/reports/totals.h"

namespace claims {

QString listTitle(const QString &from, const QString &to) {
    return reports::rangeTitle(QStringLiteral("ليست بيمه از تاريخ:  "), from, to);
}

print::Layout claimListLayout(bool withPage) {
    using namespace print;
    Layout l;
    l.title = QStringLiteral("ليست بيمه");
    l.pageFooterOnLastPage = false;
    const double w = l.printableWidth();  // 190

    addClaimPageHead(l);

    // The family column holds a whole family name (25 characters) and the insurance
    // number column a whole social-security number (21 characters, no blank to wrap
    // at) in the list's font; a longer first name or doctor's name wraps inside its cell.
    QList<ClaimColumn> cols{{"رديف", nullptr, 7},        {"نام", "name", 14},         {" نام خانوادگي", "family", 35},
                            {"صفحه", "page", 7},          {"تاريخ نسخه", "date", 14},  {" پزشك معالج", "doctor", 14},
                            {" نظام پزشكي", "nezam", 12}, {"شماره بيمه", "insno", 36}, {"جمع", "total", 17},
                            {" سهم بيمار", "patient", 17}, {"سهم بيمه", "insurer", 17}};
    // Removing index 3 (the page column) shifts the date column into index 3, which is then
    // widened from 14 to 21. The 7 freed by the page column are reused, so the widths still add to
    // 190.
    if (!withPage) {
        cols.removeAt(3);
        cols[3].caption = "تاريخ";
        cols[3].width = 21;
    }
    // The returned hash holds each bound column's x position, keyed by column name, and the total
    // bands use it to place sums under their columns. 10 is the detail band's height.
    QHash<QString, double> at = addClaimColumns(l, cols, 10);
    Band &detail = l.band(BandKind::Detail);
    // This is the second line of each row. The services text starts 5 below the values, is
    // indented by the row-number column (7 wide in both variants) and runs to the printable width.
    detail.field(QStringLiteral("services"), cols[0].width, 5, w - cols[0].width, 5).wrap();

    // The three amount columns get running page sums and grand totals, each 17 wide to match its
    // column. The returned summary band then gets the patient count at y 7 and the share totals at
    // y 13.
    Band &sum = addClaimTotals(l, at, {QStringLiteral("total"), QStringLiteral("patient"), QStringLiteral("insurer")}, 17);
    sum.text(QStringLiteral(": تعداد بيمار"), 0, 7, 25, 6);
    // Each row is one record, so counting all rows gives the number of patients.
    sum.count(Scope::All, 25, 7, 15, 6);
    addShareTotals(sum, QStringLiteral("total"), QStringLiteral("insurer"), QStringLiteral("patient"), 13);
    return l;
}

// Produces one row per record in data.records order. The three amounts go through rials, which
// keeps a null amount null instead of rounding it to 0.
print::MapRows listRows(const ClaimData &data) {
    // Whole rials, each rounded as the claim form's list total rounds it, so that the
    // printed sums equal that total.
    const auto rials = [](const QVariant &v) { return v.isNull() ? v : QVariant(reports::roundHalfEven(v.toDouble())); };
    print::MapRows rows;
    for (const Record &r : data.records) {
        rows.append({{"name", r.name},
                     {"family", r.family},
                     {"page", r.pageno},
                     {"date", r.date_noskheh},
                     {"doctor", r.d_name},
                     {"nezam", r.nezam},
                     {"insno", r.insnotamin},
                     {"total", rials(r.s_tarefeh)},
                     {"patient", rials(r.s_sahmp)},
                     {"insurer", rials(r.s_sahmins)},
                     {"services", r.services}});
    }
    return rows;
}

print::MapRows listKoliRows(const QSqlDatabase &db) {
    // Creating the table first keeps the SELECT from failing on a connection where no merge has
    // run; a freshly made table simply yields no rows.
    ensureListKoli(db);
    print::MapRows rows;
    // Rows come back in the numbering the rebuild gave them. kol, price_bimar and price_bimeh were
    // stored already in whole rials, so nothing is rounded here. There is no page value, matching
    // the layout built with withPage false.
    QSqlQuery q = db::exec(db, QStringLiteral("SELECT name_b, family_b, date_no, name_p, nezam_p, sh_bimeh, kol, "
                                              "price_bimar, price_bimeh, services FROM list_koli ORDER BY ") +
                                              db::nullsLow(QStringLiteral("count")));
    while (q.next())
        rows.append({{"name", q.value(0)},
                     {"family", q.value(1)},
                     {"date", q.value(2)},
                     {"doctor", q.value(3)},
                     {"nezam", q.value(4)},
                     {"insno", q.value(5)},
                     {"total", q.value(6)},
                     {"patient", q.value(7)},
                     {"insurer", q.value(8)},
                     {"services", q.value(9)}});
    return rows;
}

}  // namespace claims

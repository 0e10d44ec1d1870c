/*
 * Builds the referrer-list and debtor-list statements and their print layouts. Each statement is
 * SQL text with named date parameters, compared as text with both bounds included. The column
 * fields of the layouts name the statements' result columns.
 */
#include "core/reports/moto.h"

#include "core/database/db.h"
#include "core/database/nullorder.h"

namespace moto {

// The referrer text is trimmed, passed through db::containsPattern and matched with LIKE, using
// backslash as the escape character. The LEFT JOIN keeps admissions whose DCODE matches no doctor,
// with n_doc NULL, and COALESCE keeps n_bimar non-null when name or family is missing.
reports::Statement referrers(const QString &from, const QString &to, const QString &referrer) {
    return {QStringLiteral("SELECT v.RID2, COALESCE(v.name, '') || ' ' || COALESCE(v.family, '') AS n_bimar, "
                           "v.Father, v.DCODE, "
                           "v.moaref, v.FROM_DATE, d.name AS n_doc FROM dent_bimar_reg_v v "
                           "LEFT JOIN doctors d ON d.code = v.DCODE WHERE v.moaref LIKE :p ESCAPE '\\' "
                           "AND v.FROM_DATE >= :f AND v.FROM_DATE <= :t ORDER BY v.row"),
            {{"p", db::containsPattern(referrer.trimmed())}, {"f", from}, {"t", to}}};
}

// Subquery a fixes the visits: only rids with d_Events rows whose date_moalejeh is in the window.
// b and c are left joined, so a visit with no payments or discounts counts 0 for them. The one
// window is bound six times because each subquery uses parameter names of its own. Example:
// s_sahmp 500000, s_par 300000, s_bar 50000 and s_takh 100000 give khales 250000 and bedeh 150000,
// so the visit is listed.
reports::Statement debtors(const QString &from, const QString &to) {
    const QString khales = QStringLiteral("COALESCE(b.khales, 0)");
    const QString takh = QStringLiteral("COALESCE(c.s_takh, 0)");
    return {QStringLiteral(
                "SELECT %2 AS s_takh, %1 AS khales, COALESCE(b.s_par, 0) AS s_par, COALESCE(b.s_bar, 0) AS s_bar, "
                "a.s_sahmp - (%1 + %2) AS bedeh, a.s_sahmp, a.rid, "
                "COALESCE(m.name, '') || ' ' || COALESCE(m.family, '') AS N_BIMAR, v.moaref AS MOAREF "
                "FROM (SELECT Rid AS rid, SUM(Sahmp) AS s_sahmp FROM d_Events "
                "WHERE date_moalejeh >= :f1 AND date_moalejeh <= :t1 GROUP BY Rid) a "
                "LEFT JOIN (SELECT rid, SUM(COALESCE(par_shodeh, 0)) AS s_par, SUM(COALESCE(barghasht, 0)) AS s_bar, "
                "SUM(COALESCE(par_shodeh, 0)) - SUM(COALESCE(barghasht, 0)) AS khales FROM d_pardakht "
                "WHERE pardate >= :f2 AND pardate <= :t2 GROUP BY rid) b ON b.rid = a.rid "
                "LEFT JOIN (SELECT rid, SUM(mablagh) AS s_takh FROM d_takhfifb "
                "WHERE Tdate >= :f3 AND Tdate <= :t3 GROUP BY rid) c ON c.rid = a.rid "
                // The visit and its patient joined directly (as dent_bim_reg_main does),
                // so that each debtor visit is one index look-up.
                "LEFT JOIN d_register v ON v.RID2 = a.rid LEFT JOIN bimar m ON m.pid_s = v.PID "
                "WHERE a.s_sahmp - (%1 + %2) > 0 ORDER BY %3")
                .arg(khales, takh, db::nullsLow(QStringLiteral("a.rid"))),
            {{"f1", from}, {"t1", to}, {"f2", from}, {"t2", to}, {"f3", from}, {"t3", to}}};
}

print::Layout referrerLayout() {
    print::Layout l;
    l.title = QStringLiteral("گزارش بر اساس معرف");
    reports::addPageHead(l, l.title);
    reports::addTable(l, {{QStringLiteral(" تاريخ  پذيرش :"), QStringLiteral("FROM_DATE"), 22},
                          {QStringLiteral("شماره پرونده"), QStringLiteral("rid2"), 22},
                          {QStringLiteral("بيمار"), QStringLiteral("n_bimar"), 40},
                          {QStringLiteral("نام پدر"), QStringLiteral("Father"), 25},
                          {QStringLiteral("پزشك"), QStringLiteral("n_doc"), 30},
                          {QStringLiteral("معرف"), QStringLiteral("moaref"), 40}});
    return l;
}

// Landscape page; among the table columns only bedeh carries the extra true flag.
print::Layout debtorLayout() {
    print::Layout l;
    l.title = QStringLiteral("بيماران بدهکار");
    l.orientation = QPageLayout::Landscape;
    reports::addPageHead(l, l.title);
    reports::addTable(l,
                      {{QStringLiteral("شماره پرونده"), QStringLiteral("rid"), 25},
                       {QStringLiteral("بيمار"), QStringLiteral("N_BIMAR"), 50},
                       {QStringLiteral("شماره پرسنلي"), QStringLiteral("moaref"), 35},
                       {QStringLiteral("قابل پرداخت"), QStringLiteral("s_sahmp"), 30},
                       {QStringLiteral("دريافتي"), QStringLiteral("khales"), 30},
                       {QStringLiteral("تخفيف"), QStringLiteral("S_TAKH"), 25},
                       {QStringLiteral("بدهي"), QStringLiteral("bedeh"), 30, true}},
                      QStringLiteral("جمع كل : "));
    return l;
}

}  // namespace moto

/*
 * Builds the discount-list and payments-report statements and their printed layouts. discountList
 * adds optional date and doctor conditions to a fixed SELECT under parameter names of its own.
 * paymentsReport leaves the window and the kind to a reports::Where. Each layout first defines its
 * sums with defineSum, then places the summary cells by the column positions that
 * reports::addTable returns.
 */
#include "core/reports/paymentlists.h"

#include "core/database/db.h"
#include "core/database/nullorder.h"
#include "core/reports/table.h"
#include "core/reports/totals.h"

namespace paylists {

// N_BIMAR is NULL when no dent_bim_reg_main row matches t.rid, rather than a lone space.
Statement discountList(const QString &from, const QString &to, const QString &doctorCode) {
    Statement s;
    s.sql = QStringLiteral(
        "SELECT t.*, k.Name AS n_manba, d.name AS n_doc, "
        "CASE WHEN b.RID2 IS NULL THEN NULL ELSE COALESCE(b.name, '') || ' ' || COALESCE(b.family, '') END AS N_BIMAR "
        "FROM d_takhfifb t LEFT JOIN takhfif k ON k.Code = t.manba LEFT JOIN doctors d ON d.code = t.c_doc "
        "LEFT JOIN dent_bim_reg_main b ON b.RID2 = t.rid WHERE t.rid <> 0");
    const auto given = [](const QString &date) { return !date.trimmed().isEmpty() && date != reports::kEmptyDate; };
    // The date condition needs both dates; with only one given, rows of every date are listed.
    if (given(from) && given(to)) {
        s.sql += QStringLiteral(" AND t.Tdate >= :from AND t.Tdate <= :to");
        s.params.insert(QStringLiteral("from"), from);
        s.params.insert(QStringLiteral("to"), to);
    }
    // When typedCode gives no value, no doctor condition is added; otherwise the code it returns
    // is bound as :doc.
    if (const std::optional<qlonglong> doctor =
            reports::typedCode(doctorCode, QStringLiteral("d_takhfifb"), QStringLiteral("c_doc"))) {
        s.sql += QStringLiteral(" AND t.c_doc = :doc");
        s.params.insert(QStringLiteral("doc"), *doctor);
    }
    s.sql += QStringLiteral(" ORDER BY t.row");
    return s;
}

// window throws std::invalid_argument through to the caller when a date or one of the times is
// missing. Because the window always adds a part, where.sql() never gives "1 = 1" here.
Statement paymentsReport(const reports::Window &window, Kind kind) {
    reports::Where where;
    where.window(window, QStringLiteral("pardate"), QStringLiteral("PAR_TIME"));
    // Kind picks the c_kind value: 2 for Deposits, 1 for WithoutDeposit; any other kind adds no
    // c_kind condition.
    if (kind == Kind::Deposits) where.equals(QStringLiteral("c_kind"), 2);
    else if (kind == Kind::WithoutDeposit) where.equals(QStringLiteral("c_kind"), 1);
    // row after the date and time breaks ties, so rows with the same date and time keep a fixed
    // order.
    return {QStringLiteral("SELECT * FROM dent_par_ser WHERE rid > 0 AND ") + where.sql() +
                QStringLiteral(" ORDER BY ") + db::nullsLow(QStringLiteral("pardate, PAR_TIME")) + QStringLiteral(", row"),
            where.params()};
}

using namespace print;

print::Layout discountLayout() {
    Layout l;
    l.title = QStringLiteral("ليست تخفيفات");
    reports::addPageHead(l, QStringLiteral("ليست تخفيفات"));
    const auto at = reports::addTable(l, {{QStringLiteral("رديف"), {}, 12},
                                                {QStringLiteral(" تاريخ "), QStringLiteral("Tdate"), 20},
                                                {QStringLiteral("شماره پرونده"), QStringLiteral("rid"), 24},
                                                {QStringLiteral("بيمار"), QStringLiteral("N_BIMAR"), 40},
                                                {QStringLiteral("پزشك"), QStringLiteral("n_doc"), 34},
                                                {QStringLiteral("معرف"), QStringLiteral("n_manba"), 30},
                                                {QStringLiteral("  مبلغ"), QStringLiteral("mablagh"), 30}}, reports::TableStyle::list());
    // The sum is defined before the summary band refers to it by name.
    l.defineSum(QStringLiteral("mablagh"), column(QStringLiteral("mablagh")));
    Band &s = l.band(BandKind::Summary, 8);
    // The caption ends where the amount column starts (that column's x less 25, width 25), and the
    // total sits in the column's own 30 units.
    s.text(QStringLiteral("جمع كل   :"), at["mablagh"] - 25, 0, 25, 6).bold();
    s.sum(QStringLiteral("mablagh"), Scope::All, at["mablagh"], 0, 30, 6).center().bold();
    return l;
}

print::Layout paymentsLayout() {
    Layout l;
    l.title = QStringLiteral("گزارش پر داختي ها");
    l.orientation = QPageLayout::Landscape;
    l.zoom = 80;
    Band &head = reports::addPageHead(l, QStringLiteral("گزارش پر داختي ها"));
    const double w = l.printableWidth();
    // The report's name keeps to the middle of its line, clear of the doctor's caption.
    for (print::Item &i : head.items)
        if (i.kind == print::Item::Kind::Label && i.y == 20 && i.w == w) {
            // The label matched is the one at y 20 spanning the whole width; narrowed to x 90 .. w
            // - 90, it leaves w - 90 .. w - 40 free for the doctor caption and its value box.
            i.x = 90;
            i.w = w - 180;
        }
    head.label(QStringLiteral("doctor"), w - 90, 20, 30, 6, QStringLiteral("کارکرد پزشک :"));
    head.text(unsetText, w - 60, 20, 20, 6);
    const auto at = reports::addTable(l, {{QStringLiteral("رديف"), {}, 12},
                                                {QStringLiteral("شماره پرونده"), QStringLiteral("rid"), 22},
                                                {QStringLiteral("بيمار"), QStringLiteral("b_name"), 40},
                                                {QStringLiteral(" سرويس"), QStringLiteral("n_ser"), 36},
                                                {QStringLiteral("تاريخ"), QStringLiteral("pardate"), 18},
                                                {QStringLiteral("ساعت"), QStringLiteral("PAR_TIME"), 14},
                                                {QStringLiteral(" تاريخ معالجه "), QStringLiteral("date_moalejeh"), 22},
                                                {QStringLiteral("تعرفه"), QStringLiteral("tarefeh"), 24},
                                                {QStringLiteral("سهم  بيمار"), QStringLiteral("sahmp"), 24},
                                                {QStringLiteral("مبلغ دريافتي"), QStringLiteral("dar_bimar"), 24},
                                                {QStringLiteral("پزشك"), QStringLiteral("n_doc"), 37}}, reports::TableStyle::list());
    // doctormablagh has no table column of its own; its total is printed in the doctor column's
    // cell, at that column's width of 37.
    for (const char *c : {"tarefeh", "sahmp", "dar_bimar", "doctormablagh"})
        l.defineSum(QLatin1String(c), column(QLatin1String(c)));
    Band &s = l.band(BandKind::Summary, 8);
    // The caption takes the treatment-date cell, the one just before the tarefeh column, at its
    // width of 22.
    s.text(QStringLiteral("جمع كل   :"), at["date_moalejeh"], 0, 22, 6).bold();
    for (const char *c : {"tarefeh", "sahmp", "dar_bimar"})
        s.sum(QLatin1String(c), Scope::All, at[QLatin1String(c)], 0, 24, 6).center().bold();
    s.sum(QStringLiteral("doctormablagh"), Scope::All, at["n_doc"], 0, 37, 6).center().bold();
    return l;
}

}  // namespace paylists

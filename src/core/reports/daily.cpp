/*
 * Builds the daily reception reports as SQL statements with bound parameters, plus their print
 * layouts: the day's admissions, the cash desk's payment list with its totals, and the payments
 * per doctor. conditions turns the filter into a reports::Where over either the admission or the
 * payment columns. Each statement function joins that condition into fixed SQL. The column lists
 * and layouts describe how the rows appear in the grid and on paper.
 */
#include "core/reports/daily.h"

#include "core/database/db.h"
#include "core/database/nullorder.h"

namespace daily {

reports::Where conditions(Kind kind, const Filter &f) {
    const bool adm = kind == Kind::Admissions;
    // Admissions filter the view's own date and time columns, unqualified; cash filters the
    // payment table's columns under alias p.
    const QString D = adm ? QStringLiteral("s_date") : QStringLiteral("p.pardate");
    const QString T = adm ? QStringLiteral("s_time") : QStringLiteral("p.par_time");
    reports::Where w;
    w.equals(adm ? QStringLiteral("DCODE") : QStringLiteral("p.doc"), f.doctor);
    const reports::Window &win = f.window;
    // Without a start time only the date range applies.
    if (!win.hasStartTime()) {
        w.between(D, win.startDate, win.endDate);
    } else if (win.startDate == win.endDate || f.shift) {
        w.between(D, win.startDate, win.endDate).between(T, win.startTime, win.endTime);
    } else {
        // Otherwise w.window handles the window that spans days, with the times applying at its
        // two ends.
        w.window(win, D, T);
    }
    return w;
}

namespace {
QString modeCondition(CashMode mode, bool list) {
    switch (mode) {
    case CashMode::WithCashier: return QStringLiteral("p.cash = 1");
    case CashMode::WithoutCashier: return QStringLiteral("p.cash = 0");
    case CashMode::All: break;
    }
    // With all modes, the list keeps rows with rid <> 0 and the totals keep rows whose cash flag
    // is set, so the two can count different rows.
    return list ? QStringLiteral("p.rid <> 0") : QStringLiteral("p.cash IS NOT NULL");
}
}  // namespace

reports::Statement admissions(const Filter &f) {
    const reports::Where w = conditions(Kind::Admissions, f);
    return {QStringLiteral("SELECT COALESCE(v.name, '') || ' ' || COALESCE(v.family, '') AS n_bimar, "
                           "COALESCE(o.name, '') || ' ' || COALESCE(o.family, '') AS o_name, v.RID2, v.n_bimeh, "
                           "d.name AS d_name, v.s_date AS sdate, v.s_time AS stime FROM dent_bimar_reg_v v "
                           "LEFT JOIN doctors d ON d.code = v.DCODE LEFT JOIN opr o ON o.code = v.code_opr WHERE ") +
                w.sql() + QStringLiteral(" ORDER BY v.row"),
            w.params()};
}

reports::Statement cashList(const Filter &f, CashMode mode) {
    const reports::Where w = conditions(Kind::Cash, f);
    const QString cond = modeCondition(mode, true) + QStringLiteral(" AND ") + w.sql();
    // A copy, so that rowBounds can add its own parameters next to the condition's.
    QVariantMap params = w.params();
    // Listed in payment order: read in that order, not sorted after the whole window.
    const QString bounds = reports::rowBounds(QStringLiteral("p.row"), QStringLiteral("d_pardakht p"), cond, w.params(), params);
    return {QStringLiteral("SELECT p.rid, COALESCE(b.name, '') || ' ' || COALESCE(b.family, '') AS n_bimar, p.par_shodeh, "
                           "p.barghasht, p.pardate, p.PAR_TIME, p.OPR, p.bedehi, p.talab FROM d_pardakht p "
                           "LEFT JOIN d_register v ON v.RID2 = p.rid LEFT JOIN bimar b ON b.pid_s = v.PID WHERE ") +
                cond + QStringLiteral(" AND ") + bounds + QStringLiteral(" ORDER BY p.row"),
            params};
}

reports::Statement cashTotals(const Filter &f, CashMode mode) {
    const reports::Where w = conditions(Kind::Cash, f);
    // A NULL amount counts as 0 in every term, so the net is never lost to one NULL refund.
    return {QStringLiteral("SELECT SUM(COALESCE(p.par_shodeh, 0)) AS sum_par, SUM(COALESCE(p.barghasht, 0)) AS sum_bar, "
                           "SUM(COALESCE(p.par_shodeh, 0) - COALESCE(p.barghasht, 0)) AS khal FROM d_pardakht p WHERE ") +
                modeCondition(mode, false) + QStringLiteral(" AND ") + w.sql(),
            w.params()};
}

// Bounded by dates only, with no doctor or time filter and only rows with rid <> 0. The bedehi and
// talab sums are read although the layout shows neither.
reports::Statement perDoctor(const QString &from, const QString &to) {
    return {QStringLiteral("SELECT p.doc, d.name AS DocName, SUM(p.par_shodeh) AS par_shodeh, SUM(p.barghasht) AS barghasht, "
                           "SUM(p.bedehi) AS bedehi, SUM(p.talab) AS talab FROM d_pardakht p "
                           "LEFT JOIN doctors d ON d.code = p.doc WHERE p.rid <> 0 AND p.pardate >= :f AND p.pardate <= :t "
                           "GROUP BY p.doc, d.name ORDER BY ") + db::nullsLow(QStringLiteral("p.doc")),
            {{"f", from}, {"t", to}}};
}

using reports::InGrid;
using reports::InPrint;

// Built once on first call and shared by every caller. gridCaption gives the grid a heading
// spelled differently from the printed one.
const QList<reports::TableColumn> &admissionColumns() {
    static const QList<reports::TableColumn> list = {
        {.caption = QStringLiteral("شماره پرونده"), .field = QStringLiteral("rid2"), .width = 20, .shown = InPrint | InGrid},
        {.caption = QStringLiteral("بيمار"), .field = QStringLiteral("n_bimar"), .width = 40, .shown = InPrint | InGrid},
        {.caption = QStringLiteral("بيمه"), .field = QStringLiteral("n_bimeh"), .width = 25, .shown = InPrint | InGrid},
        {.caption = QStringLiteral(" پزشک"), .field = QStringLiteral("d_name"), .width = 30, .shown = InPrint | InGrid,
         .gridCaption = QStringLiteral("پزشك")},
        {.caption = QStringLiteral("اپراتور"), .field = QStringLiteral("o_name"), .width = 30, .shown = InPrint | InGrid},
        {.caption = QStringLiteral("تاريخ"), .field = QStringLiteral("sdate"), .width = 18, .shown = InPrint | InGrid,
         .gridCaption = QStringLiteral("تاريخ ")},
        {.caption = QStringLiteral("ساعت"), .field = QStringLiteral("stime"), .width = 14, .shown = InPrint | InGrid},
    };
    return list;
}

const QList<reports::TableColumn> &cashColumns() {
    static const QList<reports::TableColumn> list = {
        {.caption = QStringLiteral("شماره پرونده"), .field = QStringLiteral("rid"), .width = 20, .shown = InPrint | InGrid,},
        {.caption = QStringLiteral("بيمار"), .field = QStringLiteral("n_bimar"), .width = 40, .shown = InPrint | InGrid,},
        {.caption = QStringLiteral("پرداختي"), .field = QStringLiteral("par_shodeh"), .width = 22, .shown = InPrint | InGrid},
        {.caption = QStringLiteral("برگشتي"), .field = QStringLiteral("barghasht"), .width = 22, .shown = InPrint | InGrid},
        {.caption = QStringLiteral("اپراتور"), .field = QStringLiteral("OPR"), .width = 15, .shown = InPrint | InGrid,},
        {.caption = QStringLiteral("تاريخ"), .field = QStringLiteral("pardate"), .width = 18, .shown = InPrint | InGrid,},
        {.caption = QStringLiteral("ساعت"), .field = QStringLiteral("PAR_TIME"), .width = 14, .shown = InPrint | InGrid,},
        {.caption = QStringLiteral("بدهي تااين تاريخ"), .field = QStringLiteral("bedehi"), .shown = InGrid},
        {.caption = QStringLiteral("طلب تا اين تاريخ"), .field = QStringLiteral("talab"), .shown = InGrid},
    };
    return list;
}

const QStringList &cashGridOrder() {
    // The grid's field order, which places OPR after PAR_TIME rather than where cashColumns lists
    // it.
    static const QStringList order = {"rid", "n_bimar", "par_shodeh", "barghasht", "pardate", "PAR_TIME", "OPR", "bedehi", "talab"};
    return order;
}

print::Layout admissionsLayout(const QList<reports::TableColumn> &columns) {
    print::Layout l;
    l.title = QStringLiteral("گزارش روزانه بيماران پذيرش شده");
    reports::addPageHead(l, l.title);
    reports::addTable(l, columns);
    print::Band &s = l.band(print::BandKind::Summary, 8);
    // The count label is left for the caller to set after the rows are read.
    reports::addCaptionedLabel(s, QStringLiteral("تعداد كل بيمارهاي ثبت شده"), kLabelCount, 0, 1, 50, 25);
    return l;
}

print::Layout cashLayout(const QList<reports::TableColumn> &columns) {
    print::Layout l;
    l.title = kCashReportName;
    print::Band &head = reports::addPageHead(l, kCashReportName);
    // The head grows by 6 to hold the time row added at y 26.
    head.height += 6;
    head.text(QStringLiteral(" از ساعت  :"), 0, 26, 20, 5);
    head.label(kLabelFromTime, 20, 26, 15, 5, print::unsetText);
    head.text(QStringLiteral(" تا ساعت :"), 40, 26, 20, 5);
    head.label(kLabelToTime, 60, 26, 15, 5, print::unsetText);
    reports::addTable(l, columns);
    print::Band &s = l.band(print::BandKind::Summary, 8);
    reports::addCaptionedLabel(s, QStringLiteral("جمع پرداختي"), kLabelPaid, 0, 1, 25, 25);
    reports::addCaptionedLabel(s, QStringLiteral("جمع  برگشتي"), kLabelBack, 55, 1, 25, 25);
    reports::addCaptionedLabel(s, QStringLiteral("جمع كل : "), kLabelNet, 110, 1, 20, 25);
    return l;
}

print::Layout perDoctorLayout() {
    print::Layout l;
    l.title = QStringLiteral("گزارش پرداختي بيمار به تفکيک پزشک");
    reports::addPageHead(l, l.title);
    const QList<reports::TableColumn> cols = {
        {QStringLiteral("نام پزشک"), QStringLiteral("DocName"), 50},
        {QStringLiteral("دريافتي از بيمار"), QStringLiteral("par_shodeh"), 30},
        {QStringLiteral("برگشتي"), QStringLiteral("barghasht"), 30}};
    reports::addTable(l, cols);
    l.defineSum(QStringLiteral("net"), [](const print::Context &c) -> QVariant {
        return c.value("par_shodeh").toDouble() - c.value("barghasht").toDouble();
    });
    print::Band &s = l.band(print::BandKind::Summary, 8);
    s.text(QStringLiteral("خالص دريافتي"), 0, 1, 30, 6).bold();
    s.sum(QStringLiteral("net"), print::Scope::All, 30, 1, 30, 6).bold();
    return l;
}

}  // namespace daily

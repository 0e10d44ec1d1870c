/*
 * Builds the statements, totals, column lists and print layouts of the doctors' performance
 * report. allDoctors and detail turn a window and filter into SQL whose conditions and parameters
 * come from one reports::Where. detailTotals and summaryTotals then fold a data set into the fixed
 * values shown under the tables. Each column list feeds its page's grid, printout and, for the
 * events, the Excel sheet. The layouts place those tables with labels named by the kLabel
 * constants, whose values the layouts do not compute themselves.
 */
#include "core/reports/doctorwork.h"

#include "core/database/dataset.h"
#include "core/reports/totals.h"

namespace doctorwork {

namespace {

// One event's work: a null tariff or surplus counts as 0 and a null count as 1. For example,
// tarefeh 50000, snum 2 and mazad 10000 give 110000, and tarefeh 50000 with snum and mazad null
// gives 50000. detailTotals applies the same rule, so its tariff agrees with sumtarefeh.
const QString kWork = QStringLiteral("COALESCE(tarefeh, 0) * COALESCE(snum, 1) + COALESCE(mazad, 0)");

// Reads one cell as a whole number: a null cell gives 0, and any other value goes through
// reports::roundHalfEven, so each row is rounded before it is added.
qint64 whole(const DataSet &set, int row, const QString &column) {
    const QVariant v = set.value(row, column);
    return v.isNull() ? 0 : reports::roundHalfEven(v.toDouble());
}

}  // namespace

// The window filters date_moalejeh and stime inside the inner query, so only events in the window
// are summed. Events with a null Dcode are dropped. The left joins keep a code that has no doctor
// row, with null doctor columns. The outer GROUP BY lists every non-aggregate column. mab and
// mab_maliyat divide by 100.0 to keep fractions, which the columns' wholeOf rounds later: work
// 1000000 at darsad 30 gives mab 300000, and at dar_maliyat 10 gives mab_maliyat 100000.
reports::Statement allDoctors(const reports::Window &window) {
    reports::Where where;
    where.window(window, QStringLiteral("date_moalejeh"), QStringLiteral("stime"));
    // The events of the window are summed per doctor code first (from the index that
    // carries these columns), then each code meets its doctor's row once.
    const QString sql =
        QStringLiteral("SELECT a.dcode, d.name, d.nezam, d.darsad, d.dar_maliyat, d.accunt, x.name AS n_estekh, "
                       "SUM(a.summablagh) AS summablagh, SUM(a.work) AS sumtarefeh, "
                       "SUM(a.work) * COALESCE(d.darsad, 0) / 100.0 AS mab, "
                       "SUM(a.work) * COALESCE(d.dar_maliyat, 0) / 100.0 AS mab_maliyat "
                       "FROM (SELECT Dcode AS dcode, SUM(doctormablagh) AS summablagh, SUM(%1) AS work FROM d_Events "
                       "WHERE Dcode IS NOT NULL AND %2 GROUP BY Dcode) a "
                       "LEFT JOIN doctors d ON d.code = a.dcode LEFT JOIN estekhdam x ON x.code = d.est "
                       "GROUP BY d.nezam, d.dar_maliyat, d.accunt, a.dcode, d.name, x.name, d.darsad ORDER BY a.dcode")
            .arg(kWork, where.sql());
    // The parameters match the placeholders that where.sql() put into the inner WHERE.
    return {sql, where.params()};
}

// The azad/ghabz split always adds up to dar_bimar (a null counts as 0). With no insurer share,
// everything is azad. With a share and a surplus, the surplus is azad and the rest is ghabz. With
// a share and no surplus, everything is ghabz. For example, sahmins 20000, mazad 5000 and
// dar_bimar 15000 give azad 5000 and ghabz 10000.
reports::Statement detail(const DetailFilter &f) {
    reports::Where where;
    // Without a window, no date condition is added. The date column can be date_moalejeh or sdate,
    // but the time column is always stime.
    if (f.window) where.window(*f.window, f.dateColumn, QStringLiteral("stime"));
    where.equals(QStringLiteral("dcode"), f.doctor);
    QString sql = QStringLiteral(
        "SELECT CASE WHEN COALESCE(sahmins, 0) = 0 THEN COALESCE(dar_bimar, 0) "
        "WHEN COALESCE(mazad, 0) <> 0 THEN mazad ELSE 0 END AS azad, "
        "CASE WHEN COALESCE(sahmins, 0) = 0 THEN 0 "
        "WHEN COALESCE(mazad, 0) <> 0 THEN COALESCE(dar_bimar, 0) - mazad ELSE COALESCE(dar_bimar, 0) END AS ghabz, "
        "date_moalejeh, d_name, b_name, n_bimeh, INS_NO, s_name_f, tarefeh, dar_bimar AS DAR_BIMAR, "
        "rid, tservice, service, sdate, mazad, snum, dcode, doctorpercent, doctormablagh, stime, s_name_l, "
        "sahmp, PID, INS_CODE, sahmins");
    // The event's debt as the events view gives it (the debtor print's column), and
    // under the report's own name BEDEH where the list shows it.
    sql += QStringLiteral(", bedehi");
    // bedehi is always selected because debtorColumns reads it. BEDEH only repeats it under
    // another name.
    if (f.withBedeh) sql += QStringLiteral(", bedehi AS BEDEH");
    // These fixed conditions come before the caller's, which are joined on with AND.
    sql += QStringLiteral(" FROM dent_v_event_reg WHERE dcode IS NOT NULL AND bimar_kind = 1 AND ") + where.sql();
    // A null bedehi fails the comparison in SQL, so only rows with a known non-zero debt remain,
    // negative ones included.
    if (f.debtorsOnly) sql += QStringLiteral(" AND bedehi <> 0");
    sql += QStringLiteral(" ORDER BY row_event");
    return {sql, where.params()};
}

// A data set that is not open returns all zeros. Every amount is rounded per row before it is
// added, so the totals are sums of whole values. A row with tarefeh 50000, snum null and mazad 0
// adds 50000 to tariff and 1 to services.
DetailTotals detailTotals(const DataSet &set) {
    DetailTotals t;
    if (!set.isOpen()) return t;
    for (int r = 0; r < set.recordCount(); ++r) {
        const QVariant count = set.value(r, QStringLiteral("snum"));
        const qint64 snum = count.isNull() ? 1 : reports::roundHalfEven(count.toDouble());
        t.tariff += whole(set, r, QStringLiteral("tarefeh")) * snum + whole(set, r, QStringLiteral("mazad"));
        t.doctorShare += whole(set, r, QStringLiteral("doctormablagh"));
        t.services += snum;  // the count as the work total takes it: a missing count is one
        t.azad += whole(set, r, QStringLiteral("azad"));
        const qint64 ghabz = whole(set, r, QStringLiteral("ghabz"));
        t.ghabz += ghabz;
        // A row counts as an insurance receipt when its ghabz is non-zero, even if it also has
        // azad (the surplus case).
        if (ghabz != 0) ++t.ghabzCount;
        t.insurerShare += whole(set, r, QStringLiteral("sahmins"));
    }
    t.rows = set.recordCount();
    // received is the sum of the already-rounded azad and ghabz, so it matches the two totals
    // shown beside it.
    t.received = t.azad + t.ghabz;
    // Every other row counts as free, including rows where both amounts are 0. With 10 rows and 3
    // non-zero ghabz, azadCount is 7.
    t.azadCount = t.rows - t.ghabzCount;
    return t;
}

// The brace order follows SummaryTotals: work (sumtarefeh) first, then share (mab).
SummaryTotals summaryTotals(const DataSet &set) {
    return {reports::columnTotal(set, QStringLiteral("sumtarefeh")), reports::columnTotal(set, QStringLiteral("mab"))};
}

namespace {

using reports::wholeOf;

double num(const print::Context &c, const char *column) { return c.value(QLatin1String(column)).toDouble(); }

// Shared start of the one-doctor pages: the title and the page head carry the same name, and the
// page is set to landscape.
print::Layout landscape(const QString &name) {
    print::Layout l;
    l.title = name;
    l.orientation = QPageLayout::Landscape;
    reports::addPageHead(l, name);
    return l;
}

// The doctor's line under the page head; the head grows to hold it with a gap above
// the table's head, also when the name takes one line.
void doctorHead(print::Layout &l) {
    // The doctor's label sits at y 26 with a height of 5.
    print::Band &head = l.band(print::BandKind::PageHeader);
    constexpr double top = 26, height = 5, gap = 2;
    reports::addCaptionedLabel(head, QStringLiteral("کارکرد پزشک :"), kLabelDoctor, 0, top, 30, 60, height);
    // The head grows to at least 26 + 5 + 2 = 33, but a head that is already taller is never
    // shrunk.
    head.height = std::max(head.height, top + height + gap);
}

// Gives the split summary's fixed values one common size (45, 30), so they line up.
void fixedValue(print::Band &band, const QString &caption, const QString &label, double x, double y) {
    reports::addCaptionedLabel(band, caption, label, x, y, 45, 30);
}

}  // namespace

using reports::Everywhere;
using reports::InGrid;
using reports::InPrint;
using reports::InSheet;

// khales has no SQL column; it is computed per row as mab minus mab_maliyat, so 300000 and 100000
// give 200000. sumtarefeh and khales are summed; dcode and dar_maliyat appear only in the grid.
const QList<reports::TableColumn> &allDoctorsColumns() {
    static const QList<reports::TableColumn> list = {
        {.caption = QStringLiteral("پزشك"), .field = QStringLiteral("name"), .width = 35, .shown = InPrint | InGrid},
        {.caption = QStringLiteral("کد ملي"), .field = QStringLiteral("nezam"), .width = 20, .shown = InPrint | InGrid},
        {.caption = QStringLiteral("کل کارکرد"), .field = QStringLiteral("sumtarefeh"), .width = 22, .summed = true,
         .value = wholeOf([](const auto &c) { return num(c, "sumtarefeh"); }), .shown = InPrint | InGrid,
         .gridCaption = QStringLiteral(" مبلغ كل")},
        {.caption = QStringLiteral("درصد"), .field = QStringLiteral("darsad"), .width = 10, .shown = InPrint | InGrid},
        {.caption = QStringLiteral("سهم پزشك"), .field = QStringLiteral("mab"), .width = 20,
         .value = wholeOf([](const auto &c) { return num(c, "mab"); }), .shown = InPrint | InGrid},
        {.caption = QStringLiteral("ماليات"), .field = QStringLiteral("mab_maliyat"), .width = 18,
         .value = wholeOf([](const auto &c) { return num(c, "mab_maliyat"); })},
        {.caption = QStringLiteral("خالص دريافتي"), .field = QStringLiteral("khales"), .width = 22, .summed = true,
         .value = wholeOf([](const auto &c) { return num(c, "mab") - num(c, "mab_maliyat"); })},
        {.caption = QStringLiteral("شماره حساب"), .field = QStringLiteral("accunt"), .width = 28, .shown = InPrint | InGrid},
        {.caption = QStringLiteral("كد"), .field = QStringLiteral("dcode"), .shown = InGrid},
        {.caption = QStringLiteral("درصد ماليات"), .field = QStringLiteral("dar_maliyat"), .shown = InGrid},
    };
    return list;
}

// The shown flags decide which of grid, printout and sheet carry each column, and sheetCaption
// replaces the heading in the sheet. excelColumns is derived from this list.
const QList<reports::TableColumn> &eventColumns() {
    static const QList<reports::TableColumn> list = {
        {.caption = QStringLiteral("تاريخ معالجه"), .field = QStringLiteral("date_moalejeh"), .width = 22, .shown = Everywhere},
        {.caption = QStringLiteral("بيمار"), .field = QStringLiteral("b_name"), .width = 45, .shown = Everywhere},
        {.caption = QStringLiteral("پرونده"), .field = QStringLiteral("rid"), .width = 22, .shown = InPrint | InGrid},
        {.caption = QStringLiteral("بيمه"), .field = QStringLiteral("n_bimeh"), .width = 35, .shown = Everywhere,
         .sheetCaption = QStringLiteral("نوع بيمه")},
        {.caption = QStringLiteral("خدمت"), .field = QStringLiteral("s_name_f"), .width = 50, .shown = Everywhere,
         .sheetCaption = QStringLiteral("نوع خدمت ارائه شده")},
        {.caption = QStringLiteral("تعرفه"), .field = QStringLiteral("tarefeh"), .width = 22, .shown = Everywhere,
         .number = true},
        {.caption = QStringLiteral("پرداختي بيمار"), .field = QStringLiteral("DAR_BIMAR"), .width = 25, .summed = true,
         .shown = InPrint | InSheet, .number = true},
        {.caption = QStringLiteral("سهم پزشك"), .field = QStringLiteral("doctormablagh"), .width = 25,
         .value = wholeOf([](const auto &c) { return num(c, "doctormablagh"); }), .shown = InPrint | InGrid},
        {.caption = QStringLiteral("شماره دفترچه"), .field = QStringLiteral("INS_NO"), .shown = InGrid | InSheet},
        {.caption = QStringLiteral("تعداد"), .field = QStringLiteral("snum"), .shown = InGrid | InSheet, .number = true},
        {.caption = QStringLiteral("درصد پزشك"), .field = QStringLiteral("doctorpercent"), .shown = InGrid},
        {.caption = QStringLiteral("تاريخ ثبت"), .field = QStringLiteral("sdate"), .shown = InGrid},
        {.caption = QStringLiteral("ساعت"), .field = QStringLiteral("stime"), .shown = InGrid},
        {.caption = QStringLiteral("مازاد"), .field = QStringLiteral("mazad"), .shown = InGrid | InSheet, .number = true},
        {.caption = QStringLiteral("پزشك"), .field = QStringLiteral("d_name"), .shown = InGrid},
        {.caption = QStringLiteral("كد پزشك"), .field = QStringLiteral("dcode"), .shown = InGrid},
    };
    return list;
}

namespace {
// A row's patient payment. Through detail's CASE it equals dar_bimar.
double received(const print::Context &c) { return num(c, "azad") + num(c, "ghabz"); }

// The events' grid columns, shown on the split page's grid too (not printed there).
QList<reports::TableColumn> eventGridColumns() {
    QList<reports::TableColumn> out;
    for (reports::TableColumn c : eventColumns()) {
        if (!(c.shown & InGrid)) continue;
        // Setting shown to InGrid alone means the event columns appended to the split list never
        // print, even those that print on the one-doctor page.
        c.shown = InGrid;
        out << c;
    }
    return out;
}
}  // namespace

// The total column has no field; it computes azad + ghabz + sahmins per row, so 5000, 10000 and
// 20000 give 35000. Appending eventGridColumns repeats fields such as date_moalejeh, but the
// repeated copies are grid-only.
const QList<reports::TableColumn> &splitColumns() {
    static const QList<reports::TableColumn> list = QList<reports::TableColumn>{
        {QStringLiteral("تاريخ معالجه"), QStringLiteral("date_moalejeh"), 20},
        {QStringLiteral("پرونده"), QStringLiteral("rid"), 20},
        {QStringLiteral("بيمار"), QStringLiteral("b_name"), 40},
        {QStringLiteral("بيمه"), QStringLiteral("n_bimeh"), 28},
        {QStringLiteral("خدمت"), QStringLiteral("s_name_f"), 40},
        {QStringLiteral("تعرفه"), QStringLiteral("tarefeh"), 18},
        {QStringLiteral("تعداد"), QStringLiteral("snum"), 10},
        {.caption = QStringLiteral("سهم بيمه"), .field = QStringLiteral("sahmins"), .width = 20, .summed = true,
         .value = wholeOf([](const auto &c) { return num(c, "sahmins"); }), .shown = InPrint | InGrid},
        {.caption = QStringLiteral("بيمه"), .field = QStringLiteral("ghabz"), .width = 20, .summed = true,
         .shown = InPrint | InGrid},
        {.caption = QStringLiteral("آزاد"), .field = QStringLiteral("azad"), .width = 20, .summed = true,
         .shown = InPrint | InGrid},
        {QStringLiteral("جمع کل"), QString(), 22, false,
         wholeOf([](const auto &c) { return received(c) + num(c, "sahmins"); })},
    } + eventGridColumns();
    return list;
}

// These are field names in screen order, which differs from the list order the printout uses.
const QStringList &allDoctorsGridOrder() {
    static const QStringList order = {"dcode", "name", "nezam", "darsad", "sumtarefeh", "mab", "dar_maliyat", "accunt"};
    return order;
}

const QStringList &eventGridOrder() {
    static const QStringList order = {"date_moalejeh", "b_name", "n_bimeh",       "INS_NO", "rid",
                                      "s_name_f",      "tarefeh", "snum",         "doctorpercent", "doctormablagh",
                                      "sdate",         "stime",  "mazad",         "d_name", "dcode"};
    return order;
}

const QStringList &splitGridOrder() {
    // The three split columns come first, followed by the events grid's order.
    static const QStringList order = QStringList{"sahmins", "ghabz", "azad"} + eventGridOrder();
    return order;
}

// The last column, bedehi, is summed, which gives the table's total line in debtorLayout.
const QList<reports::TableColumn> &debtorColumns() {
    static const QList<reports::TableColumn> list = {
        {QStringLiteral("تاريخ معالجه"), QStringLiteral("date_moalejeh"), 20},
        {QStringLiteral("بيمار"), QStringLiteral("b_name"), 40},
        {QStringLiteral("پزشك"), QStringLiteral("d_name"), 30},
        {QStringLiteral("خدمت"), QStringLiteral("s_name_f"), 40},
        {QStringLiteral("تعرفه"), QStringLiteral("tarefeh"), 18},
        {QStringLiteral("تعداد"), QStringLiteral("snum"), 10},
        {QStringLiteral("سهم بيمه"), QStringLiteral("sahmins"), 20, false,
         wholeOf([](const auto &c) { return num(c, "sahmins"); })},
        {QStringLiteral("بيمه"), QStringLiteral("ghabz"), 18},
        {QStringLiteral("آزاد"), QStringLiteral("azad"), 18},
        {QStringLiteral("جمع پرداختي"), QString(), 20, false,
         wholeOf([](const auto &c) { return received(c) + num(c, "sahmins"); })},
        {QStringLiteral("بدهي بيمار"), QStringLiteral("bedehi"), 22, true,
         wholeOf([](const auto &c) { return num(c, "bedehi"); })},
    };
    return list;
}

// No orientation is set here, unlike the landscape one-doctor pages.
print::Layout allDoctorsLayout(const QList<reports::TableColumn> &columns) {
    print::Layout l;
    l.title = QStringLiteral("کارکرد پزشکان");
    reports::addPageHead(l, QStringLiteral("کارکرد پزشکان"));
    reports::addTable(l, columns, QStringLiteral("جمع كل :"));
    return l;
}

print::Layout oneDoctorLayout(const QList<reports::TableColumn> &columns) {
    print::Layout l = landscape(QStringLiteral("کارکرد يک پزشک"));
    doctorHead(l);
    reports::addTable(l, columns);
    print::Band &s = l.band(print::BandKind::Summary);
    s.height = 16;
    reports::addCaptionedLabel(s, QStringLiteral("جمع كل (با احتساب تعدادو مازاد)"), kLabelTariff, 0, 8, 60, 30);
    reports::addCaptionedLabel(s, QStringLiteral("سهم پزشك :"), kLabelShare, 95, 8, 25, 30);
    return l;
}

// The summary sums are read by the names that reports::sumName gives to the table's ghabz, azad
// and sahmins columns, over Scope::All. The receipts total adds the ghabz and azad sums.
print::Layout splitLayout(const QList<reports::TableColumn> &columns) {
    using reports::sumName;
    print::Layout l = landscape(QStringLiteral("کارکرد يک پزشک  تفكيك شده"));
    doctorHead(l);
    reports::addTable(l, columns);
    const QString ghabz = sumName(QStringLiteral("ghabz")), azad = sumName(QStringLiteral("azad"));
    print::Band &s = l.band(print::BandKind::Summary);
    // The band has rows at y 9, 16 and 23, each 6 high, so 30 holds the last row, which ends at
    // 29.
    s.height = 30;
    fixedValue(s, QStringLiteral("جمع كل (با احتساب تعدادو مازاد)"), kLabelTariff, 0, 9);
    s.text(QStringLiteral("جمع کل قبوض"), 80, 9, 30, 6).bold();
    s.computed([ghabz, azad](const print::Context &c) -> QVariant {
        return c.sum(ghabz, print::Scope::All) + c.sum(azad, print::Scope::All);
    }, 110, 9, 30, 6).bold();
    s.text(QStringLiteral("جمع قبوض آزاد"), 150, 9, 30, 6).bold();
    s.sum(azad, print::Scope::All, 180, 9, 25, 6).bold();
    s.text(QStringLiteral("جمع قبوض بيمه"), 0, 16, 30, 6).bold();
    s.sum(ghabz, print::Scope::All, 30, 16, 25, 6).bold();
    s.text(QStringLiteral("سهم بيمه "), 60, 16, 20, 6).bold();
    s.sum(sumName(QStringLiteral("sahmins")), print::Scope::All, 80, 16, 25, 6).bold();
    fixedValue(s, QStringLiteral("تعداد ق آزاد"), kLabelAzadCount, 110, 16);
    fixedValue(s, QStringLiteral("تعداد ق بيمه "), kLabelGhabzCount, 0, 23);
    return l;
}

print::Layout debtorLayout(const QList<reports::TableColumn> &columns) {
    print::Layout l = landscape(QStringLiteral("بيماران بدهكار"));
    doctorHead(l);
    reports::addTable(l, columns, QStringLiteral("جمع طلب پزشك "));
    return l;
}

// Built once from eventColumns through reports::sheetColumns, as field and caption pairs.
const QList<QPair<QString, QString>> &excelColumns() {
    static const QList<QPair<QString, QString>> map = reports::sheetColumns(eventColumns()).columns;
    return map;
}

}  // namespace doctorwork

#include "core/reports/doctorwork.h"

#include "core/database/dataset.h"
#include "core/reports/totals.h"

namespace doctorwork {

namespace {

const QString kWork = QStringLiteral("COALESCE(tarefeh, 0) * COALESCE(snum, 1) + COALESCE(mazad, 0)");
const QString kBedeh = QStringLiteral("(COALESCE(sahmp, 0) + COALESCE(mazad, 0)) - COALESCE(dar_bimar, 0)");

qint64 whole(const DataSet &set, int row, const QString &column) {
    const QVariant v = set.value(row, column);
    return v.isNull() ? 0 : reports::roundHalfEven(v.toDouble());
}

}  // namespace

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
    return {sql, where.params()};
}

reports::Statement detail(const DetailFilter &f) {
    reports::Where where;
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
    if (f.withBedeh) sql += QStringLiteral(", ") + kBedeh + QStringLiteral(" AS BEDEH");
    sql += QStringLiteral(" FROM dent_v_event_reg WHERE dcode IS NOT NULL AND bimar_kind = 1 AND ") + where.sql();
    if (f.debtorsOnly) sql += QStringLiteral(" AND ") + kBedeh + QStringLiteral(" <> 0");
    sql += QStringLiteral(" ORDER BY row_event");
    return {sql, where.params()};
}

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
        if (ghabz != 0) ++t.ghabzCount;
        t.insurerShare += whole(set, r, QStringLiteral("sahmins"));
    }
    t.rows = set.recordCount();
    t.received = t.azad + t.ghabz;
    t.azadCount = t.rows - t.ghabzCount;
    return t;
}

SummaryTotals summaryTotals(const DataSet &set) {
    return {reports::columnTotal(set, QStringLiteral("sumtarefeh")), reports::columnTotal(set, QStringLiteral("mab"))};
}

namespace {

using reports::wholeOf;

double num(const print::Context &c, const char *column) { return c.value(QLatin1String(column)).toDouble(); }

print::Layout landscape(const QString &name) {
    print::Layout l;
    l.title = name;
    l.orientation = QPageLayout::Landscape;
    reports::addPageHead(l, name);
    return l;
}

void doctorHead(print::Layout &l) {
    print::Band &head = l.band(print::BandKind::PageHeader);
    reports::addCaptionedLabel(head, QStringLiteral("کارکرد پزشک :"), kLabelDoctor, 0, 26, 30, 60, 5);
}

void fixedValue(print::Band &band, const QString &caption, const QString &label, double x, double y) {
    reports::addCaptionedLabel(band, caption, label, x, y, 45, 30);
}

}  // namespace

print::Layout allDoctorsLayout() {
    print::Layout l;
    l.title = QStringLiteral("کارکرد پزشکان");
    reports::addPageHead(l, QStringLiteral("کارکرد پزشکان"));
    reports::addTable(l,
                      {{QStringLiteral("پزشك"), QStringLiteral("name"), 35},
                       {QStringLiteral("کد ملي"), QStringLiteral("nezam"), 20},
                       {QStringLiteral("کل کارکرد"), QStringLiteral("sumtarefeh"), 22, true,
                        wholeOf([](const auto &c) { return num(c, "sumtarefeh"); })},
                       {QStringLiteral("درصد"), QStringLiteral("darsad"), 10},
                       {QStringLiteral("سهم پزشك"), QStringLiteral("mab"), 20, false,
                        wholeOf([](const auto &c) { return num(c, "mab"); })},
                       {QStringLiteral("ماليات"), QStringLiteral("mab_maliyat"), 18, false,
                        wholeOf([](const auto &c) { return num(c, "mab_maliyat"); })},
                       {QStringLiteral("خالص دريافتي"), QString(), 22, true,
                        wholeOf([](const auto &c) { return num(c, "mab") - num(c, "mab_maliyat"); })},
                       {QStringLiteral("شماره حساب"), QStringLiteral("accunt"), 28}},
                      QStringLiteral("جمع كل :"));
    return l;
}

print::Layout oneDoctorLayout() {
    print::Layout l = landscape(QStringLiteral("کارکرد يک پزشک"));
    doctorHead(l);
    reports::addTable(l, {{QStringLiteral("تاريخ معالجه"), QStringLiteral("date_moalejeh"), 22},
                          {QStringLiteral("بيمار"), QStringLiteral("b_name"), 45},
                          {QStringLiteral("پرونده"), QStringLiteral("rid"), 22},
                          {QStringLiteral("بيمه"), QStringLiteral("n_bimeh"), 35},
                          {QStringLiteral("خدمت"), QStringLiteral("s_name_f"), 50},
                          {QStringLiteral("تعرفه"), QStringLiteral("tarefeh"), 22},
                          {QStringLiteral("پرداختي بيمار"), QStringLiteral("DAR_BIMAR"), 25, true},
                          {QStringLiteral("سهم پزشك"), QStringLiteral("doctormablagh"), 25, false,
                           wholeOf([](const auto &c) { return num(c, "doctormablagh"); })}});
    print::Band &s = l.band(print::BandKind::Summary);
    s.height = 16;
    reports::addCaptionedLabel(s, QStringLiteral("جمع كل (با احتساب تعدادو مازاد)"), kLabelTariff, 0, 8, 60, 30);
    reports::addCaptionedLabel(s, QStringLiteral("سهم پزشك :"), kLabelShare, 95, 8, 25, 30);
    return l;
}

namespace {
double received(const print::Context &c) { return num(c, "azad") + num(c, "ghabz"); }
}  // namespace

print::Layout splitLayout() {
    print::Layout l = landscape(QStringLiteral("کارکرد يک پزشک  تفكيك شده"));
    doctorHead(l);
    const QList<reports::TableColumn> cols = {
        {QStringLiteral("تاريخ معالجه"), QStringLiteral("date_moalejeh"), 20},
        {QStringLiteral("پرونده"), QStringLiteral("rid"), 20},
        {QStringLiteral("بيمار"), QStringLiteral("b_name"), 40},
        {QStringLiteral("بيمه"), QStringLiteral("n_bimeh"), 28},
        {QStringLiteral("خدمت"), QStringLiteral("s_name_f"), 40},
        {QStringLiteral("تعرفه"), QStringLiteral("tarefeh"), 18},
        {QStringLiteral("تعداد"), QStringLiteral("snum"), 10},
        {QStringLiteral("سهم بيمه"), QStringLiteral("sahmins"), 20, true,
         wholeOf([](const auto &c) { return num(c, "sahmins"); })},
        {QStringLiteral("بيمه"), QStringLiteral("ghabz"), 20, true},
        {QStringLiteral("آزاد"), QStringLiteral("azad"), 20, true},
        {QStringLiteral("جمع کل"), QString(), 22, false,
         wholeOf([](const auto &c) { return received(c) + num(c, "sahmins"); })},
    };
    reports::addTable(l, cols);
    print::Band &s = l.band(print::BandKind::Summary);
    s.height = 30;
    fixedValue(s, QStringLiteral("جمع كل (با احتساب تعدادو مازاد)"), kLabelTariff, 0, 9);
    s.text(QStringLiteral("جمع کل قبوض"), 80, 9, 30, 6).bold();
    s.computed([cols](const print::Context &c) -> QVariant {
        return c.sum(reports::sumName(cols, 8), print::Scope::All) + c.sum(reports::sumName(cols, 9), print::Scope::All);
    }, 110, 9, 30, 6).bold();
    s.text(QStringLiteral("جمع قبوض آزاد"), 150, 9, 30, 6).bold();
    s.sum(reports::sumName(cols, 9), print::Scope::All, 180, 9, 25, 6).bold();
    s.text(QStringLiteral("جمع قبوض بيمه"), 0, 16, 30, 6).bold();
    s.sum(reports::sumName(cols, 8), print::Scope::All, 30, 16, 25, 6).bold();
    s.text(QStringLiteral("سهم بيمه "), 60, 16, 20, 6).bold();
    s.sum(reports::sumName(cols, 7), print::Scope::All, 80, 16, 25, 6).bold();
    fixedValue(s, QStringLiteral("تعداد ق آزاد"), kLabelAzadCount, 110, 16);
    fixedValue(s, QStringLiteral("تعداد ق بيمه "), kLabelGhabzCount, 0, 23);
    return l;
}

print::Layout debtorLayout() {
    print::Layout l = landscape(QStringLiteral("بيماران بدهكار"));
    doctorHead(l);
    reports::addTable(
        l,
        {{QStringLiteral("تاريخ معالجه"), QStringLiteral("date_moalejeh"), 20},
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
         {QStringLiteral("بدهي بيمار"), QString(), 22, true,
          wholeOf([](const auto &c) { return num(c, "sahmp") + num(c, "mazad") - received(c); })}},
        QStringLiteral("جمع طلب پزشك "));
    return l;
}

const QList<QPair<QString, QString>> &excelColumns() {
    static const QList<QPair<QString, QString>> map = {
        {QStringLiteral("date_moalejeh"), QStringLiteral("تاريخ معالجه")},
        {QStringLiteral("b_name"), QStringLiteral("بيمار")},
        {QStringLiteral("n_bimeh"), QStringLiteral("نوع بيمه")},
        {QStringLiteral("INS_NO"), QStringLiteral("شماره دفترچه")},
        {QStringLiteral("s_name_f"), QStringLiteral("نوع خدمت ارائه شده")},
        {QStringLiteral("tarefeh"), QStringLiteral("تعرفه")},
        {QStringLiteral("DAR_BIMAR"), QStringLiteral("پرداختي بيمار")},
        {QStringLiteral("mazad"), QStringLiteral("مازاد")},
        {QStringLiteral("snum"), QStringLiteral("تعداد")},
    };
    return map;
}

}  // namespace doctorwork

/*
 * Builds the SQL statements, the column lists and the print layouts of the service work, operator
 * work and service statistics reports. Each statement function fills a reports::Where with a
 * window or filters, splices where.sql() into its query and returns that text with where.params().
 * operators and operatorCount also bind :total, the divisor of their percentage text, from the
 * total the caller passes in. The column lists name the result fields each grid and printout
 * shows. Each layout function starts with reports::addPageHead, adds a table over a column list,
 * and places summary labels or sums that the caller fills by label name.
 */
#include "core/reports/worklists.h"

#include "core/database/db.h"
#include "core/database/servicegroup.h"
#include "core/database/nullorder.h"

namespace worklists {

namespace {

// NULL parts become empty strings because in SQL a NULL operand makes the whole || result NULL;
// name NULL and family "X" give " X".
const QString kPersonName = QStringLiteral("COALESCE(name, '') || ' ' || COALESCE(family, '')");

// Returns SQL text, not a value: "%" followed by count x 100 divided by the bound :total, so any
// statement using it must bind "total". With integer operands the division is whole, e.g. 3 of 8
// events gives 300 / 8 = 37 and the text "%37".
QString percentOf(const QString &count) {
    return QStringLiteral("'%' || CAST(%1 * 100 / :total AS VARCHAR(20))").arg(count);
}

// QVariantMap::insert replaces an existing key, so a value in more overrides a parameter of the
// same name already in s.
void merge(reports::Statement &s, const QVariantMap &more) {
    for (auto it = more.begin(); it != more.end(); ++it) s.params.insert(it.key(), it.value());
}

}  // namespace

// dateColumn is spliced into the SQL text here, so it goes through db::checkedIdentifier; the
// window's values come with where.params().
reports::Statement serviceCount(const reports::Window &w, const QString &dateColumn) {
    reports::Where where;
    where.window(w, dateColumn, QStringLiteral("stime"));
    return {QStringLiteral("SELECT COUNT(*) FROM d_Events WHERE %1 IS NOT NULL AND %2")
                .arg(db::checkedIdentifier(dateColumn), where.sql()),
            where.params()};
}

// The LEFT JOIN keeps events whose Tservice has no Tservices row, as a group with NULL names, and
// e.Tservice > 0 leaves out events without a positive group code. The names join the GROUP BY
// because they are selected.
reports::Statement serviceGroups(const reports::Window &w, const QString &dateColumn) {
    reports::Where where;
    where.window(w, dateColumn, QStringLiteral("stime"));
    // The events and their group names only: the admission of each event, which the
    // treatments view also finds, adds nothing to these sums and costs a look-up per event.
    return {QStringLiteral("SELECT e.Tservice AS tservice, g.name AS tf_name, g.l_name AS tl_name, SUM(e.Sahmp) AS sumtarefeh "
                           "FROM d_Events e LEFT JOIN Tservices g ON g.code = e.Tservice "
                           "WHERE e.Tservice > 0 AND %1 GROUP BY e.Tservice, g.name, g.l_name ORDER BY e.Tservice")
                .arg(where.sql()),
            where.params()};
}

// Reads the view dent_v_tot_rep rather than d_Events, for the person, service and group names and
// the tariff of each event; rid > 0 keeps only rows with a positive rid.
reports::Statement serviceEvents(const reports::Window &w, const QString &dateColumn, const QVariant &group,
                                 const QVariant &service) {
    reports::Where where;
    where.equals(QStringLiteral("tservice"), group).equals(QStringLiteral("service"), service);
    where.window(w, dateColumn, QStringLiteral("stime"));
    return {QStringLiteral("SELECT ") + kPersonName +
                QStringLiteral(" AS n_bimar, sdate, date_moalejeh, stime, sahmp, sf_name, sl_name, tf_name, tl_name, "
                               "tarefeh, rid, service FROM dent_v_tot_rep WHERE rid > 0 AND ") +
                where.sql() + QStringLiteral(" ORDER BY row_event"),
            where.params()};
}

// Columns are unqualified here, while operators prefixes them with e. because it joins opr.
reports::Statement operatorTotal(const reports::Window &w) {
    reports::Where where;
    where.window(w, QStringLiteral("sdate"), QStringLiteral("stime"));
    return {QStringLiteral("SELECT COUNT(*) FROM d_Events WHERE sdate IS NOT NULL AND ") + where.sql(), where.params()};
}

// The INNER JOIN drops events whose Opr has no opr row, so the t_opr counts can add up to less
// than total and the percentages to less than 100.
reports::Statement operators(const reports::Window &w, qint64 total) {
    reports::Where where;
    where.window(w, QStringLiteral("e.sdate"), QStringLiteral("e.stime"));
    reports::Statement s{QStringLiteral("SELECT e.Opr AS opr, COALESCE(o.name, '') || ' ' || COALESCE(o.family, '') AS o_name, "
                                        "COUNT(*) AS t_opr, %1 AS darsad_opr FROM d_Events e "
                                        "INNER JOIN opr o ON o.code = e.Opr WHERE e.sdate IS NOT NULL AND %2 "
                                        "GROUP BY e.Opr, o.name, o.family ORDER BY e.Opr")
                             .arg(percentOf(QStringLiteral("COUNT(*)")), where.sql()),
                         where.params()};
    // percentOf refers to :total, so without this binding the query would have an unbound
    // parameter.
    s.params.insert(QStringLiteral("total"), total);
    return s;
}

reports::Statement operatorEvents(const reports::Window &w, const QVariant &opr) {
    reports::Where where;
    where.equals(QStringLiteral("opr"), opr).window(w, QStringLiteral("sdate"), QStringLiteral("stime"));
    return {QStringLiteral("SELECT rid AS RID, ") + kPersonName +
                QStringLiteral(" AS n_bimar, INS_CODE, d_name, sf_name, sdate, stime, opr, Org_name FROM dent_v_tot_rep "
                               "WHERE ") +
                where.sql() + QStringLiteral(" ORDER BY row_event"),
            where.params()};
}

// An aggregate without GROUP BY returns exactly one row, so an operator with no events in the
// window gets t_opr 0 and d_opr "%0".
reports::Statement operatorCount(const reports::Window &w, const QVariant &opr, qint64 total) {
    reports::Where where;
    where.equals(QStringLiteral("opr"), opr).window(w, QStringLiteral("sdate"), QStringLiteral("stime"));
    reports::Statement s{QStringLiteral("SELECT COUNT(*) AS t_opr, %1 AS d_opr FROM d_Events WHERE %2")
                             .arg(percentOf(QStringLiteral("COUNT(*)")), where.sql()),
                         where.params()};
    // Same effect as a direct insert: "total" overwrites any parameter of that name.
    merge(s, {{QStringLiteral("total"), total}});
    return s;
}

// Two forms. An empty part lists every active service of the group, ordered with db::nullsLow on
// name. Otherwise name must match the db::containsPattern pattern with backslash as the escape
// character, and no NULL placement is needed because a NULL name never matches LIKE.
reports::Statement statisticsServices(const QString &part) {
    if (part.isEmpty())
        return {QStringLiteral("SELECT code, name FROM Services WHERE active = 1 AND tcode = :g ORDER BY ") + db::nullsLow(QStringLiteral("name")),
                {{QStringLiteral("g"), schema::kDentistryGroup}}};
    return {QStringLiteral("SELECT code, name FROM Services WHERE active = 1 AND tcode = :g "
                           "AND name LIKE :p ESCAPE '\\' ORDER BY name"),
            {{QStringLiteral("p"), db::containsPattern(part)}, {QStringLiteral("g"), schema::kDentistryGroup}}};
}

reports::Statement statistics(const QString &from, const QString &to, const QStringList &services, const QVariant &doctor) {
    reports::Where where;
    where.between(QStringLiteral("e.date_moalejeh"), from, to)
        .inList(QStringLiteral("e.service"), services)
        .equals(QStringLiteral("e.dcode"), doctor);
    // Sums e.Snum per service, so c counts units given rather than events. The LEFT JOIN keeps
    // service codes absent from Services, with a NULL name, and db::nullsLow decides where a NULL
    // service code sorts.
    return {QStringLiteral("SELECT e.service, s.name, SUM(e.Snum) AS c FROM d_Events e "
                           "LEFT JOIN Services s ON s.code = e.service WHERE ") +
                where.sql() + QStringLiteral(" GROUP BY e.service, s.name ORDER BY ") + db::nullsLow(QStringLiteral("e.service")),
            where.params()};
}

using reports::InGrid;
using reports::InPrint;

// latin only swaps the field of the name column between tl_name and tf_name; the captions stay the
// same.
QList<reports::TableColumn> serviceGroupColumns(bool latin) {
    return {
        {.caption = QStringLiteral("كد"), .field = QStringLiteral("tservice"), .width = 20, .shown = InPrint | InGrid,
         .gridCaption = QStringLiteral("کدسرويس")},
        {.caption = QStringLiteral("گروه سرويس"), .field = latin ? QStringLiteral("tl_name") : QStringLiteral("tf_name"),
         .width = 70, .shown = InPrint | InGrid, .gridCaption = QStringLiteral("نام سرويس")},
        {.caption = QStringLiteral("مبلغ"), .field = QStringLiteral("sumtarefeh"), .width = 35, .shown = InPrint | InGrid,
         .gridCaption = QStringLiteral("مبلغ کل دريافتي")},
    };
}

QList<reports::TableColumn> serviceEventColumns(bool latin) {
    // name is the service name field that is printed, and otherName is the one only the grid
    // shows, so the grid gets both the Persian and the Latin service name of each event.
    const QString name = latin ? QStringLiteral("sl_name") : QStringLiteral("sf_name");
    const QString otherName = latin ? QStringLiteral("sf_name") : QStringLiteral("sl_name");
    // The grid shows every field of the events; those the printout leaves out are
    // titled as the services' and groups' grids and the general report title them.
    auto printed = [](const QString &caption, const QString &field, double width, bool summed = false) {
        return reports::TableColumn{.caption = caption, .field = field, .width = width, .summed = summed,
                                    .shown = InPrint | InGrid};
    };
    // Grid-only columns get no width, as they never reach the printout.
    auto gridOnly = [](const QString &field, const QString &caption) {
        return reports::TableColumn{.caption = caption, .field = field, .shown = InGrid};
    };
    return {
        printed(QStringLiteral("شماره پرونده"), QStringLiteral("rid"), 22),
        printed(QStringLiteral("بيمار"), QStringLiteral("n_bimar"), 50),
        printed(QStringLiteral(" سرويس"), name, 55),
        printed(QStringLiteral("تاريخ معاينه"), QStringLiteral("date_moalejeh"), 22),
        printed(QStringLiteral("تاريخ ثبت"), QStringLiteral("sdate"), 22),
        printed(QStringLiteral("ساعت"), QStringLiteral("stime"), 15),
        printed(QStringLiteral("تعرفه"), QStringLiteral("tarefeh"), 25, true),
        printed(QStringLiteral("مبلغ دريافتي"), QStringLiteral("sahmp"), 25, true),
        gridOnly(otherName, latin ? QStringLiteral("نام سرويس") : QStringLiteral("نام  لاتين")),
        gridOnly(QStringLiteral("tf_name"), QStringLiteral("نام گروه")),
        gridOnly(QStringLiteral("tl_name"), QStringLiteral("نام لاتين")),
        gridOnly(QStringLiteral("service"), QStringLiteral("كد سرويس")),
    };
}

// Built once on the first call as a function-local static and returned by reference, so the list
// lives to the end of the program.
const QList<reports::TableColumn> &operatorColumns() {
    static const QList<reports::TableColumn> list = {
        {.caption = QStringLiteral("كد اپراتور"), .field = QStringLiteral("opr"), .width = 22, .shown = InPrint | InGrid},
        {.caption = QStringLiteral("نام اپراتور"), .field = QStringLiteral("o_name"), .width = 60, .shown = InPrint | InGrid},
        {.caption = QStringLiteral("تعداد كاركرد"), .field = QStringLiteral("t_opr"), .width = 25, .shown = InPrint | InGrid},
        {.caption = QStringLiteral("درصد كاركرد"), .field = QStringLiteral("darsad_opr"), .width = 25, .shown = InPrint | InGrid},
    };
    return list;
}

const QList<reports::TableColumn> &operatorEventColumns() {
    static const QList<reports::TableColumn> list = {
        {.caption = QStringLiteral("شماره پرونده"), .field = QStringLiteral("rid"), .width = 22, .shown = InPrint | InGrid},
        {.caption = QStringLiteral("بيمار"), .field = QStringLiteral("n_bimar"), .width = 50, .shown = InPrint | InGrid},
        {.caption = QStringLiteral(" سرويس"), .field = QStringLiteral("sf_name"), .width = 55, .shown = InPrint | InGrid,
         .gridCaption = QStringLiteral("نام سرويس")},
        {.caption = QStringLiteral("تاريخ"), .field = QStringLiteral("sdate"), .width = 22, .shown = InPrint | InGrid,
         .gridCaption = QStringLiteral("تاريخ ")},
        {.caption = QStringLiteral("ساعت"), .field = QStringLiteral("stime"), .width = 15, .shown = InPrint | InGrid},
        {.caption = QStringLiteral("بيمه"), .field = QStringLiteral("Org_name"), .width = 35, .shown = InPrint | InGrid},
        {.caption = QStringLiteral(" پزشک"), .field = QStringLiteral("d_name"), .width = 40, .shown = InPrint | InGrid,
         .gridCaption = QStringLiteral("پزشك")},
    };
    return list;
}

// Puts Org_name and d_name before sf_name on the screen, while the printout keeps the order of
// operatorEventColumns.
const QStringList &operatorEventGridOrder() {
    static const QStringList order = {"rid", "n_bimar", "Org_name", "d_name", "sf_name", "sdate", "stime"};
    return order;
}

// Landscape: with the default columns the printed widths add to 22+50+55+22+22+15+25+25 = 236.
print::Layout serviceEventsLayout(const QList<reports::TableColumn> &columns) {
    print::Layout l;
    l.title = QStringLiteral("  كاركرد  سرويس / گروه سرويس");
    l.orientation = QPageLayout::Landscape;
    print::Band &head = reports::addPageHead(l, QStringLiteral("کارکرد يک سرويس / يک گروه سرويس"));
    // The head grows 6 mm past kPageHeadHeight (30 to 36) to hold the service row: a caption box
    // and, beside it at 20, a box holding print::unsetText.
    head.height += 6;
    head.text(QStringLiteral("سرويس"), 0, 26, 20, 5);
    head.text(print::unsetText, 20, 26, 60, 5);
    // Here the summary caption goes to addTable, while the groups' and operators' layouts add
    // their own summary band with a named label instead.
    reports::addTable(l, columns, QStringLiteral("جمع كل   :"));
    return l;
}

print::Layout serviceGroupsLayout(const QList<reports::TableColumn> &columns) {
    print::Layout l;
    l.title = QStringLiteral("کارکرد   كليه گروه سرويسها");
    reports::addPageHead(l, l.title);
    reports::addTable(l, columns);
    // Summary band 8 high whose "total" label the caller fills by the name kLabelTotal.
    print::Band &s = l.band(print::BandKind::Summary, 8);
    reports::addCaptionedLabel(s, QStringLiteral("جمع كل تعرفه :"), kLabelTotal, 0, 1, 40, 30);
    return l;
}

print::Layout operatorEventsLayout(const QList<reports::TableColumn> &columns) {
    print::Layout l;
    l.title = QStringLiteral("کارکرد اپراتور");
    l.orientation = QPageLayout::Landscape;
    print::Band &head = reports::addPageHead(l, QStringLiteral("کارکرد اپراتور"));
    head.height += 6;
    // A bold operator label 80 wide at y 26, inside the 6 mm added to the head.
    head.label(kLabelOperator, 0, 26, 80, 5, print::unsetText).bold();
    reports::addTable(l, columns);
    // Summary band 22 high for three captioned labels stacked at 1, 8 and 15, 7 apart.
    print::Band &s = l.band(print::BandKind::Summary, 22);
    reports::addCaptionedLabel(s, QStringLiteral("تعداد كل سرويس هاي ثبت شده"), kLabelTotal, 0, 1, 60, 25);
    reports::addCaptionedLabel(s, QStringLiteral("تعدادسرويس ثبت شده توسط اپراتور :"), kLabelCount, 0, 8, 60, 25);
    reports::addCaptionedLabel(s, QStringLiteral("درصد كاركرد اپراتور:"), kLabelPercent, 0, 15, 60, 25);
    return l;
}

print::Layout operatorsLayout(const QList<reports::TableColumn> &columns) {
    print::Layout l;
    l.title = QStringLiteral("کارکرد   كليه اپراتورها");
    reports::addPageHead(l, l.title);
    reports::addTable(l, columns);
    print::Band &s = l.band(print::BandKind::Summary, 8);
    reports::addCaptionedLabel(s, QStringLiteral("تعداد كل بيماران پذيرش شده :"), kLabelTotal, 0, 1, 55, 25);
    return l;
}

print::Layout statisticsLayout() {
    print::Layout l;
    l.title = QStringLiteral("آمار سرويس هاي دندانپزشكي");
    // An empty report name line, and the healer invocation in place of kInvocation.
    reports::addPageHead(l, QString(), reports::kInvocationHealer);
    reports::addTable(l, {{QStringLiteral("نام سرويس"), QStringLiteral("name"), 100},
                          {QStringLiteral("تعداد"), QStringLiteral("c"), 30}});
    print::Band &s = l.band(print::BandKind::Summary, 8);
    // The sum "units" adds column c; the summary shows it with Scope::All at x 40, just right of
    // its 40-wide caption.
    l.defineSum(QStringLiteral("units"), print::column(QStringLiteral("c")));
    s.text(QStringLiteral("تعداد سرويس ها :"), 0, 1, 40, 6).bold();
    s.sum(QStringLiteral("units"), print::Scope::All, 40, 1, 30, 6).bold();
    return l;
}

}  // namespace worklists

#include "core/reports/worklists.h"

#include "core/database/db.h"
#include "core/database/servicegroup.h"

namespace worklists {

namespace {

const QString kPersonName = QStringLiteral("COALESCE(name, '') || ' ' || COALESCE(family, '')");

QString percentOf(const QString &count) {
    return QStringLiteral("'%' || CAST(%1 * 100 / :total AS VARCHAR(20))").arg(count);
}

void merge(reports::Statement &s, const QVariantMap &more) {
    for (auto it = more.begin(); it != more.end(); ++it) s.params.insert(it.key(), it.value());
}

}  // namespace

reports::Statement serviceCount(const reports::Window &w, const QString &dateColumn) {
    reports::Where where;
    where.window(w, dateColumn, QStringLiteral("stime"));
    return {QStringLiteral("SELECT COUNT(*) FROM d_Events WHERE %1 IS NOT NULL AND %2")
                .arg(db::checkedIdentifier(dateColumn), where.sql()),
            where.params()};
}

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

reports::Statement operatorTotal(const reports::Window &w) {
    reports::Where where;
    where.window(w, QStringLiteral("sdate"), QStringLiteral("stime"));
    return {QStringLiteral("SELECT COUNT(*) FROM d_Events WHERE sdate IS NOT NULL AND ") + where.sql(), where.params()};
}

reports::Statement operators(const reports::Window &w, qint64 total) {
    reports::Where where;
    where.window(w, QStringLiteral("e.sdate"), QStringLiteral("e.stime"));
    reports::Statement s{QStringLiteral("SELECT e.Opr AS opr, COALESCE(o.name, '') || ' ' || COALESCE(o.family, '') AS o_name, "
                                        "COUNT(*) AS t_opr, %1 AS darsad_opr FROM d_Events e "
                                        "INNER JOIN opr o ON o.code = e.Opr WHERE e.sdate IS NOT NULL AND %2 "
                                        "GROUP BY e.Opr, o.name, o.family ORDER BY e.Opr")
                             .arg(percentOf(QStringLiteral("COUNT(*)")), where.sql()),
                         where.params()};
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

reports::Statement operatorCount(const reports::Window &w, const QVariant &opr, qint64 total) {
    reports::Where where;
    where.equals(QStringLiteral("opr"), opr).window(w, QStringLiteral("sdate"), QStringLiteral("stime"));
    reports::Statement s{QStringLiteral("SELECT COUNT(*) AS t_opr, %1 AS d_opr FROM d_Events WHERE %2")
                             .arg(percentOf(QStringLiteral("COUNT(*)")), where.sql()),
                         where.params()};
    merge(s, {{QStringLiteral("total"), total}});
    return s;
}

reports::Statement statisticsServices(const QString &part) {
    if (part.isEmpty())
        return {QStringLiteral("SELECT code, name FROM Services WHERE active = 1 AND tcode = :g ORDER BY name"),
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
    return {QStringLiteral("SELECT e.service, s.name, SUM(e.Snum) AS c FROM d_Events e "
                           "LEFT JOIN Services s ON s.code = e.service WHERE ") +
                where.sql() + QStringLiteral(" GROUP BY e.service, s.name ORDER BY e.service"),
            where.params()};
}

print::Layout serviceEventsLayout() {
    print::Layout l;
    l.title = QStringLiteral("  كاركرد  سرويس / گروه سرويس");
    l.orientation = QPageLayout::Landscape;
    print::Band &head = reports::addPageHead(l, QStringLiteral("کارکرد يک سرويس / يک گروه سرويس"));
    head.height += 6;
    head.text(QStringLiteral("سرويس"), 0, 26, 20, 5);
    head.text(print::unsetText, 20, 26, 60, 5);
    reports::addTable(l,
                      {{QStringLiteral("شماره پرونده"), QStringLiteral("rid"), 22},
                       {QStringLiteral("بيمار"), QStringLiteral("n_bimar"), 50},
                       {QStringLiteral(" سرويس"), QStringLiteral("service_name"), 55},
                       {QStringLiteral("تاريخ معاينه"), QStringLiteral("date_moalejeh"), 22},
                       {QStringLiteral("تاريخ ثبت"), QStringLiteral("sdate"), 22},
                       {QStringLiteral("ساعت"), QStringLiteral("stime"), 15},
                       {QStringLiteral("تعرفه"), QStringLiteral("tarefeh"), 25, true},
                       {QStringLiteral("مبلغ دريافتي"), QStringLiteral("sahmp"), 25, true}},
                      QStringLiteral("جمع كل   :"));
    l.bindField(QStringLiteral("service_name"), QStringLiteral("sf_name"));
    return l;
}

print::Layout serviceGroupsLayout() {
    print::Layout l;
    l.title = QStringLiteral("کارکرد   كليه گروه سرويسها");
    reports::addPageHead(l, l.title);
    reports::addTable(l, {{QStringLiteral("كد"), QStringLiteral("tservice"), 20},
                          {QStringLiteral("گروه سرويس"), QStringLiteral("group_name"), 70},
                          {QStringLiteral("مبلغ"), QStringLiteral("sumtarefeh"), 35}});
    l.bindField(QStringLiteral("group_name"), QStringLiteral("tf_name"));
    print::Band &s = l.band(print::BandKind::Summary, 8);
    reports::addCaptionedLabel(s, QStringLiteral("جمع كل تعرفه :"), kLabelTotal, 0, 1, 40, 30);
    return l;
}

print::Layout operatorEventsLayout() {
    print::Layout l;
    l.title = QStringLiteral("کارکرد اپراتور");
    l.orientation = QPageLayout::Landscape;
    print::Band &head = reports::addPageHead(l, QStringLiteral("کارکرد اپراتور"));
    head.height += 6;
    head.label(kLabelOperator, 0, 26, 80, 5, print::unsetText).bold();
    reports::addTable(l, {{QStringLiteral("شماره پرونده"), QStringLiteral("rid"), 22},
                          {QStringLiteral("بيمار"), QStringLiteral("n_bimar"), 50},
                          {QStringLiteral(" سرويس"), QStringLiteral("sf_name"), 55},
                          {QStringLiteral("تاريخ"), QStringLiteral("sdate"), 22},
                          {QStringLiteral("ساعت"), QStringLiteral("stime"), 15},
                          {QStringLiteral("بيمه"), QStringLiteral("Org_name"), 35},
                          {QStringLiteral(" پزشک"), QStringLiteral("d_name"), 40}});
    print::Band &s = l.band(print::BandKind::Summary, 22);
    reports::addCaptionedLabel(s, QStringLiteral("تعداد كل سرويس هاي ثبت شده"), kLabelTotal, 0, 1, 60, 25);
    reports::addCaptionedLabel(s, QStringLiteral("تعدادسرويس ثبت شده توسط اپراتور :"), kLabelCount, 0, 8, 60, 25);
    reports::addCaptionedLabel(s, QStringLiteral("درصد كاركرد اپراتور:"), kLabelPercent, 0, 15, 60, 25);
    return l;
}

print::Layout operatorsLayout() {
    print::Layout l;
    l.title = QStringLiteral("کارکرد   كليه اپراتورها");
    reports::addPageHead(l, l.title);
    reports::addTable(l, {{QStringLiteral("كد اپراتور"), QStringLiteral("opr"), 22},
                          {QStringLiteral("نام اپراتور"), QStringLiteral("o_name"), 60},
                          {QStringLiteral("تعداد كاركرد"), QStringLiteral("t_opr"), 25},
                          {QStringLiteral("درصد كاركرد"), QStringLiteral("darsad_opr"), 25}});
    print::Band &s = l.band(print::BandKind::Summary, 8);
    reports::addCaptionedLabel(s, QStringLiteral("تعداد كل بيماران پذيرش شده :"), kLabelTotal, 0, 1, 55, 25);
    return l;
}

print::Layout statisticsLayout() {
    print::Layout l;
    l.title = QStringLiteral("آمار سرويس هاي دندانپزشكي");
    reports::addPageHead(l, QString(), reports::kInvocationHealer);
    reports::addTable(l, {{QStringLiteral("نام سرويس"), QStringLiteral("name"), 100},
                          {QStringLiteral("تعداد"), QStringLiteral("c"), 30}});
    print::Band &s = l.band(print::BandKind::Summary, 8);
    l.defineSum(QStringLiteral("units"), print::column(QStringLiteral("c")));
    s.text(QStringLiteral("تعداد سرويس ها :"), 0, 1, 40, 6).bold();
    s.sum(QStringLiteral("units"), print::Scope::All, 40, 1, 30, 6).bold();
    return l;
}

}  // namespace worklists

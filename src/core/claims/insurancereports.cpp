#include "core/claims/insurancereports.h"

#include "core/database/db.h"
#include "core/reports/filter.h"

#include <QSqlRecord>

namespace claims {

namespace {

const QString kFrom = QStringLiteral(" FROM dent_v_event_ins e LEFT JOIN doctors d ON d.code = e.Dcode "
                                     "LEFT JOIN Services s ON s.code = e.Service ");

// Text order that is the same on both databases.
QString textOrder(const QSqlDatabase &db, const QString &column) {
    return column + (db::dialectOf(db) == db::Dialect::Postgres ? QStringLiteral(" COLLATE \"C\"") : QString()) +
           QStringLiteral(" NULLS FIRST");
}

print::MapRows rowsOf(QSqlQuery &q) {
    print::MapRows rows;
    while (q.next()) {
        QVariantMap m;
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i) m.insert(r.fieldName(i).toLower(), q.value(i));
        rows.append(m);
    }
    return rows;
}

}  // namespace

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

QHash<QString, double> addClaimColumns(print::Layout &l, const QList<ClaimColumn> &columns, double detailHeight) {
    using namespace print;
    Band &ch = l.band(BandKind::ColumnHeader, 6);
    Band &detail = l.band(BandKind::Detail, detailHeight);
    QHash<QString, double> at;
    double x = 0;
    for (const ClaimColumn &c : columns) {
        ch.text(QString::fromUtf8(c.caption), x, 0, c.width, 6).center().bold().frame();
        if (c.column) {
            detail.field(QLatin1String(c.column), x, 0, c.width, 5);
            at.insert(QLatin1String(c.column), x);
        } else {
            detail.rowNumber(x, 0, c.width, 5).center();
        }
        x += c.width;
    }
    return at;
}

QString clinicCodeAt(const QSqlDatabase &db, const QVariant &insurer) {
    bool number = false;
    const qint64 code = insurer.toString().trimmed().toLongLong(&number);
    if (!number) return {};
    const QVariant v =
        db::scalar(db, QStringLiteral("SELECT code_bimeh FROM organs_m WHERE CODE = :c"), {{QStringLiteral("c"), code}});
    return v.isNull() ? QString() : v.toString();
}

QString combinedTitle(const QString &from, const QString &to) {
    return QStringLiteral(" گزارش تلفيقي بيمه از تاريخ:  ") + from + QStringLiteral("   لغايت  :  ") + to;
}

QString dynamicTitle(const QString &from, const QString &to) {
    return QStringLiteral("گزارش پوياي بيمه:") + from + QStringLiteral("   لغايت  :  ") + to;
}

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
    const QString orderBy = filter.byDoctor ? textOrder(db, QStringLiteral("d.nezam")) +
                                                  QStringLiteral(", s.OrgGroup, e.Dcode NULLS FIRST")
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
    return rowsOf(q);
}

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
                           "ORDER BY e.Dcode NULLS FIRST, e.Service NULLS FIRST, e.Tarefeh NULLS FIRST"),
        where.params());
    return rowsOf(q);
}

print::Layout combinedLayout() {
    using namespace print;
    Layout l;
    l.title = QStringLiteral("گزارش تلفيقي بيمه");
    l.pageFooterOnLastPage = false;
    addClaimPageHead(l);
    QHash<QString, double> at = addClaimColumns(l, {{"رديف", nullptr, 10},
                                               {"نام", "name_org", 40},
                                               {"نام پزشک", "name_doctor", 36},
                                               {"نظام پزشکي", "nezam", 20},
                                               {"تعداد", "count_org", 12},
                                               {"جمع", "s_tarefeh", 24},
                                               {" سهم بيمار", "s_sahmp", 24},
                                               {"سهم بيمه", "s_sahmins", 24}});
    const char *sums[] = {"s_tarefeh", "s_sahmp", "s_sahmins", "count_org"};
    for (const char *s : sums) l.defineSum(QLatin1String(s), column(QLatin1String(s)));
    Band &foot = l.band(BandKind::PageFooter, 6);
    foot.text(QStringLiteral(": جمع كل"), at["s_tarefeh"] - 20, 0, 20, 6);
    for (int i = 0; i < 3; ++i) foot.sum(QLatin1String(sums[i]), Scope::Running, at[QLatin1String(sums[i])], 0, 24, 6);

    Band &sum = l.band(BandKind::Summary, 20);
    sum.text(QStringLiteral(": جمع كل"), at["s_tarefeh"] - 20, 0, 20, 6);
    for (int i = 0; i < 3; ++i) sum.sum(QLatin1String(sums[i]), Scope::All, at[QLatin1String(sums[i])], 0, 24, 6);
    sum.text(QStringLiteral(": تعداد کل"), 0, 7, 25, 6);
    sum.sum(QStringLiteral("count_org"), Scope::All, 25, 7, 20, 6);
    sum.text(QStringLiteral(": جمع كل"), 0, 13, 18, 6);
    sum.sum(QStringLiteral("s_tarefeh"), Scope::All, 18, 13, 25, 6);
    sum.text(QStringLiteral(" :جمع سهم بيمه"), 50, 13, 25, 6);
    sum.sum(QStringLiteral("s_sahmins"), Scope::All, 75, 13, 25, 6);
    sum.text(QStringLiteral("جمع سهم بيمار:"), 110, 13, 25, 6);
    sum.sum(QStringLiteral("s_sahmp"), Scope::All, 135, 13, 25, 6);
    return l;
}

print::Layout dynamicLayout() {
    using namespace print;
    Layout l;
    l.title = QStringLiteral("گزارش پوياي بيمه");
    l.pageFooterOnLastPage = false;
    addClaimPageHead(l);
    QHash<QString, double> at = addClaimColumns(l, {{"رديف", nullptr, 10},
                                               {"نام پزشک", "DoctorName", 34},
                                               {"نظام پزشکي", "nezam", 20},
                                               {"نام سرويس", "SerName", 44},
                                               {"کد سرويس", "Num", 18},
                                               {"قيمت واحد", "tarefeh", 22},
                                               {"تعداد", "count_ser", 14},
                                               {"مبلغ ريالي", "s_tarefeh", 28}});
    l.defineSum(QStringLiteral("s_tarefeh"), column(QStringLiteral("s_tarefeh")));
    l.defineSum(QStringLiteral("count_ser"), column(QStringLiteral("count_ser")));
    const double amount = at["s_tarefeh"];
    Band &foot = l.band(BandKind::PageFooter, 6);
    foot.text(QStringLiteral(": جمع كل"), amount - 20, 0, 20, 6);
    foot.sum(QStringLiteral("s_tarefeh"), Scope::Running, amount, 0, 28, 6);

    Band &sum = l.band(BandKind::Summary, 20);
    sum.text(QStringLiteral(": جمع كل"), amount - 20, 0, 20, 6);
    sum.sum(QStringLiteral("s_tarefeh"), Scope::All, amount, 0, 28, 6);
    sum.text(QStringLiteral(": جمع كل"), 0, 7, 18, 6);
    sum.sum(QStringLiteral("s_tarefeh"), Scope::All, 18, 7, 28, 6);
    sum.text(QStringLiteral(": تعداد کل"), 60, 7, 25, 6);
    sum.sum(QStringLiteral("count_ser"), Scope::All, 85, 7, 20, 6);
    return l;
}

}  // namespace claims

/*
 * Builds the insurance list. One query joins each treatment event to its patient's registration,
 * its service and its doctor. Each row gets a group key from its prescription and patient columns,
 * a count capped at three, and an amount equal to tariff times count. The layout groups
 * consecutive rows by that key into a patient line with event lines below it. It sums amounts per
 * group, per page, brought forward and in all, and shows the insurer's share as 70 percent of each
 * sum. A separate query totals the recorded insurer shares over a treatment period.
 */
#include "core/claims/insurerlist.h"

#include "core/database/db.h"
#include "core/database/nullorder.h"
#include "core/reports/filter.h"
#include "core/reports/totals.h"

#include <QSqlRecord>
#include <algorithm>

namespace claims {

namespace {

// Picks the column the period filter compares. Print, and any value not listed, fall through to
// e.date_print.
QString dateColumn(ListDate basis) {
    switch (basis) {
    case ListDate::Admission: return QStringLiteral("e.sdate");
    case ListDate::Prescription: return QStringLiteral("e.date_noskheh");
    case ListDate::Print: break;
    }
    return QStringLiteral("e.date_print");
}

// A null column becomes a marker character instead of its text, so it still takes a part of its
// own in the group key.
QString keyPart(const QVariant &v) { return v.isNull() ? QStringLiteral("\x01") : v.toString(); }

}  // namespace

QString insurerListTitle(const QString &from, const QString &to, const QString &doctorName) {
    QString t = reports::rangeTitle(QStringLiteral("گزارش بيماران دندانپزشکي از تاريخ : "), from, to);
    // The doctor part is added only for a non-empty name.
    if (!doctorName.isEmpty()) t += QStringLiteral(" پزشک:") + doctorName;
    return t;
}

// The result is not rounded: 1000 gives 700, and 1001 gives 700.7.
double insurerShare(double amount) { return amount * 70 / 100; }

print::MapRows insurerListRows(const QSqlDatabase &db, const InsurerListFilter &filter) {
    // The period applies to the chosen date column, followed by the insurer, doctor and service
    // conditions. Their text and bound parameters go into the statement below.
    reports::Where where;
    where.between(dateColumn(filter.basis), filter.fromDate, filter.toDate)
        .equals(QStringLiteral("p.INS_CODE"), filter.insurer)
        .equals(QStringLiteral("e.Dcode"), filter.doctor)
        .equals(QStringLiteral("e.Service"), filter.service);
    // Rows are sorted first by four of the group key's columns, then by e.row, so rows sharing
    // those columns reach the layout's grouping next to each other.
    QSqlQuery q = db::exec(
        db,
        QStringLiteral("SELECT e.Rid, e.radif, e.date_noskheh, e.Service, p.INS_CODE, p.INS_NO, p.name, p.family, "
                       "d.name AS d_name, s.name AS s_name, e.dandan_top, e.dandan_but, e.Snum, e.Tarefeh "
                       "FROM d_Events e INNER JOIN dent_bimar_reg_v p ON p.RID2 = e.Rid "
                       "LEFT JOIN Services s ON s.code = e.Service LEFT JOIN doctors d ON d.code = e.Dcode WHERE ") +
            where.sql() +
            QStringLiteral(" ORDER BY ") + db::nullsLow(QStringLiteral("e.date_noskheh, e.Rid, e.radif, e.Service")) +
            QStringLiteral(", e.row"),
        where.params());
    print::MapRows rows;
    while (q.next()) {
        QString key;
        // The key joins columns 0 to 7 (Rid, radif, date_noskheh, Service, INS_CODE, INS_NO, name,
        // family), each followed by a separator character. Two rows share a group only when all
        // eight parts match.
        for (int c = 0; c < 8; ++c) key += keyPart(q.value(c)) + QLatin1Char('\x02');
        // Snum is capped at three, and a null Snum reads as 0. For example, Snum 5 gives 3, and a
        // tariff of 20000 then gives an amount of 60000.
        const qint64 count = std::min<qint64>(q.value(12).toLongLong(), 3);
        const QVariant tariff = q.value(13);
        // A null tariff leaves the amount null rather than zero.
        rows.append({{QStringLiteral("grp"), key},
                     {QStringLiteral("name"), q.value(6)},
                     {QStringLiteral("family"), q.value(7)},
                     {QStringLiteral("ins_no"), q.value(5)},
                     {QStringLiteral("d_name"), q.value(8)},
                     {QStringLiteral("date_noskheh"), q.value(2)},
                     {QStringLiteral("s_name"), q.value(9)},
                     {QStringLiteral("dandan_top"), q.value(10)},
                     {QStringLiteral("dandan_but"), q.value(11)},
                     {QStringLiteral("count"), count},
                     {QStringLiteral("amount"), tariff.isNull() ? QVariant() : QVariant(tariff.toLongLong() * count)}});
    }
    return rows;
}

std::optional<qint64> insurerShareTotal(const QSqlDatabase &db, const QString &from, const QString &to) {
    reports::Where where;
    where.between(QStringLiteral("date_moalejeh"), from, to);
    const QVariant sum = db::scalar(
        db, QStringLiteral("SELECT SUM(Sahmins) FROM d_Events WHERE Sahmins <> 0 AND ") + where.sql(), where.params());
    // No row, or a null SUM (no event with a non-zero share in the period), gives none. Every
    // insurer is counted, and the period is taken on date_moalejeh rather than on the list's date
    // basis.
    if (!sum.isValid() || sum.isNull()) return std::nullopt;
    return reports::roundHalfEven(sum.toDouble());
}

print::Layout insurerListLayout() {
    using namespace print;
    Layout l;
    l.title = QStringLiteral("ليست بيمه");
    const double w = l.printableWidth();  // 190
    // Consecutive rows with the same grp string form one group, which gets its own group header
    // and group footer bands.
    l.groupKey = column(QStringLiteral("grp"));
    l.defineSum(QStringLiteral("amount"), column(QStringLiteral("amount")));
    // Builds a computed field that takes 70 percent of the amount sum in the given scope, so each
    // share follows the same scope as the amount printed beside it.
    const auto share = [](Scope scope) {
        return [scope](const Context &c) { return QVariant(insurerShare(c.sum(QStringLiteral("amount"), scope))); };
    };

    // The head of every page, with the amounts brought forward.
    Band &head = l.band(BandKind::ColumnHeader, 36);
    head.text(QStringLiteral("هوالشافي"), 0, 0, w, 5).center();
    head.label(QStringLiteral("QRLabel2"), 0, 5, w, 7, unsetText).center().size(12).bold();
    head.label(QStringLiteral("titel"), 0, 12, w, 6, unsetText).center();
    head.text(QStringLiteral("شماره صفحه:"), 0, 19, 22, 5);
    head.pageNumber(22, 19, 15, 5);
    head.text(QStringLiteral("نقل از صفحه قبل:"), 100, 19, 30, 5);
    head.text(QStringLiteral("جمع كل مبلغ :"), 130, 19, 25, 5);
    head.sum(QStringLiteral("amount"), Scope::BroughtForward, 155, 19, 35, 5);

    struct Col { const char *caption; double w; };
    const Col cols[] = {{"سطر", 8},   {"نام", 16},  {"نام خانوادگي", 22}, {"شماره بيمه شده", 26}, {"پزشك مربوطه", 24},
                        {"تاريخ", 15}, {"نام سرويس", 30}, {"ش دندان ", 21},  {"تعداد", 10},         {"مبلغ كل", 18}};
    double at[10];
    double x = 0;
    // Lays the ten captions side by side from x 0. The widths add up to 190, the printable width,
    // and at[i] keeps each column's left edge; for example, at[7] = 141 for the tooth column.
    for (int i = 0; i < 10; ++i) {
        at[i] = x;
        head.text(QString::fromUtf8(cols[i].caption), x, 25, cols[i].w, 6).center().bold().frame();
        x += cols[i].w;
    }
    // A second caption line under the tooth column names its two halves, which the detail band
    // fills.
    head.text(QStringLiteral("بالا          پايين"), at[7], 31, cols[7].w, 5).center();

    // The patient of a master row, then one line per event.
    Band &master = l.band(BandKind::GroupHeader, 6);
    master.groupNumber(at[0], 0, cols[0].w, 6).center();
    master.field(QStringLiteral("name"), at[1], 0, cols[1].w, 6);
    master.field(QStringLiteral("family"), at[2], 0, cols[2].w, 6);
    master.field(QStringLiteral("ins_no"), at[3], 0, cols[3].w, 6);

    Band &detail = l.band(BandKind::Detail, 5);
    detail.field(QStringLiteral("d_name"), at[4], 0, cols[4].w, 5);
    detail.field(QStringLiteral("date_noskheh"), at[5], 0, cols[5].w, 5).center();
    detail.field(QStringLiteral("s_name"), at[6], 0, cols[6].w, 5);
    // The tooth column is split into halves of 10.5: dandan_but at 141 and dandan_top at 151.5.
    detail.field(QStringLiteral("dandan_but"), at[7], 0, cols[7].w / 2, 5).center();
    detail.field(QStringLiteral("dandan_top"), at[7] + cols[7].w / 2, 0, cols[7].w / 2, 5).center();
    detail.field(QStringLiteral("count"), at[8], 0, cols[8].w, 5).center();
    detail.field(QStringLiteral("amount"), at[9], 0, cols[9].w, 5);

    // The subtotal of a master row, only when it has more than one event.
    Band &sub = l.band(BandKind::GroupFooter, 6);
    // A height of 0 hides the subtotal of a single-event group, whose one detail line already
    // shows its amount.
    sub.heightFor = [](const Context &c) { return c.groupRows() > 1 ? 6.0 : 0.0; };
    sub.text(QStringLiteral("مجموع:"), at[6], 0, cols[6].w, 6);
    sub.count(Scope::Group, at[8], 0, cols[8].w, 6).center();
    sub.sum(QStringLiteral("amount"), Scope::Group, at[9], 0, cols[9].w, 6);

    Band &foot = l.band(BandKind::PageFooter, 12);
    foot.text(QStringLiteral("جمع كل مبلغ كل:"), 0, 0, 30, 6);
    foot.sum(QStringLiteral("amount"), Scope::Running, 30, 0, 30, 6);
    foot.text(QStringLiteral("جمع كل سهم سازمان:"), 65, 0, 32, 6);
    foot.computed(share(Scope::Running), 97, 0, 30, 6);
    // This line repeats the running sum printed above, here as the amount carried to the next
    // page.
    foot.text(QStringLiteral("نقل به صفحه بعد:"), 0, 6, 30, 6);
    foot.sum(QStringLiteral("amount"), Scope::Running, 30, 6, 30, 6);
    foot.text(QStringLiteral("شماره صفحه:"), w - 40, 6, 22, 6);
    foot.pageNumber(w - 18, 6, 18, 6);

    Band &sum = l.band(BandKind::Summary, 8);
    sum.text(QStringLiteral("جمع كل مبلغ كل:"), 0, 1, 30, 6).bold();
    // Scope::All sums every row of the report on the summary band that follows the last group.
    sum.sum(QStringLiteral("amount"), Scope::All, 30, 1, 30, 6).bold();
    sum.text(QStringLiteral("جمع كل سهم سازمان:"), 65, 1, 32, 6).bold();
    sum.computed(share(Scope::All), 97, 1, 30, 6).bold();
    return l;
}

}  // namespace claims

/*
 * Stores the deductions recorded against dentists and builds the per-case payment list and its
 * printout. addDeduction and updateDeduction build their columns with values and check the
 * referenced codes inside the same transaction that writes. paymentList reads the grouped
 * treatment sums first and the deductions of the same dates second, collecting both in one
 * per-doctor map that only the first pass adds to. It then turns each doctor's percents into
 * PaymentRow entries, which paymentRows renames for paymentLayout's table.
 */
#include "core/reports/percase.h"

#include "core/database/db.h"
#include "core/database/editedvalues.h"
#include "core/database/nullorder.h"
#include "core/database/references.h"
#include "core/reports/totals.h"

#include <QMap>
#include <algorithm>
#include <QSqlQuery>

namespace percase {

namespace {

// The amount is split by kind: kind 1 goes wholly to mablagh_bim and kind 2 wholly to mablagh_bar,
// the other set to 0. For any other kind neither split column is in the map, so an update leaves
// them as they were.
QVariantMap values(const Deduction &d, const Stamp &s) {
    QVariantMap v{{"c_doc", d.doctor}, {"c_kasr", d.kind}, {"mablagh", d.amount}, {"date_kasr", d.date},
                  {"sdate", s.today8}, {"stime", s.time}, {"c_opr", s.operatorCode}};
    if (d.kind == 1) {
        v["mablagh_bim"] = d.amount;
        v["mablagh_bar"] = 0;
    } else if (d.kind == 2) {
        v["mablagh_bim"] = 0;
        v["mablagh_bar"] = d.amount;
    }
    return v;
}

}  // namespace

qint64 addDeduction(const QSqlDatabase &db, const Deduction &d, const Stamp &s) {
    const QVariantMap v = values(d, s);
    QStringList cols, marks;
    // QVariantMap iterates in key order, so the names and the :key placeholders come out in the
    // same order and each placeholder binds its own column.
    for (auto it = v.begin(); it != v.end(); ++it) {
        cols << db::checkedIdentifier(it.key());
        marks << QLatin1Char(':') + it.key();
    }
    // The reference check shares the insert's transaction, so a refused code leaves nothing
    // written.
    return db::inTransaction(db, [&] {
        references::require(db, QStringLiteral("d_kasr_doc"), v);
        return db::insertReturning(db, QStringLiteral("INSERT INTO d_kasr_doc (%1) VALUES (%2) RETURNING row").arg(cols.join(", "), marks.join(", ")), v);
    });
}

void updateDeduction(const QSqlDatabase &db, qint64 row, const Deduction &d, const Stamp &s,
                     const edited::Loaded<Deduction> &loaded) {
    // The deduction's own columns, compared with those loaded; who saved and when go
    // with a change.
    const auto columns = [&s](const Deduction &x) {
        QVariantMap v = values(x, s);
        // Stamps differ on every save, so they are kept out of the comparison; left in, each save
        // would count as a change.
        for (const char *stamp : {"sdate", "stime", "c_opr"}) v.remove(QLatin1String(stamp));
        return v;
    };
    db::inTransaction(db, [&] {
        references::require(db, QStringLiteral("d_kasr_doc"), values(d, s));
        // The loaded deduction goes through the same columns lambda as the new one, so both maps
        // are built by one rule.
        edited::updateChanged(db, QStringLiteral("d_kasr_doc"), QStringLiteral("row"), row, columns(d),
                              edited::loadedValues(loaded, columns, QStringLiteral("d_kasr_doc")),
                              {{"sdate", s.today8}, {"stime", s.time}, {"c_opr", s.operatorCode}});
    });
}

reports::Statement deductionList() {
    // Left joins keep a deduction whose kind or doctor names no row, with a null name or n_doc;
    // k.row fixes the order within one date.
    return {QStringLiteral("SELECT k.row, k.c_doc, k.c_kasr, k.mablagh_bim, k.mablagh_bar, k.mablagh, k.date_kasr, "
                           "k.sdate, k.stime, k.c_opr, t.name, d.name AS n_doc FROM d_kasr_doc k "
                           "LEFT JOIN d_kasr t ON t.code = k.c_kasr LEFT JOIN doctors d ON d.code = k.c_doc "
                           "ORDER BY ") + db::nullsLow(QStringLiteral("k.date_kasr")) + QStringLiteral(", k.row"),
            {}};
}

const QList<reports::TableColumn> &deductionColumns() {
    using reports::InGrid;
    // Built once, on the first call. Every column is InGrid only, so addTable prints none of them
    // and sheetColumns writes none.
    static const QList<reports::TableColumn> list = {
        {.caption = QStringLiteral("تاريخ"), .field = QStringLiteral("date_kasr"), .shown = InGrid},
        {.caption = QStringLiteral("پزشك"), .field = QStringLiteral("n_doc"), .shown = InGrid},
        {.caption = QStringLiteral("كسورات"), .field = QStringLiteral("name"), .shown = InGrid},
        {.caption = QStringLiteral("مبلغ "), .field = QStringLiteral("mablagh"), .shown = InGrid},
        {.caption = QStringLiteral("كد كاربر"), .field = QStringLiteral("c_opr"), .shown = InGrid},
    };
    return list;
}

QList<PaymentRow> paymentList(const QSqlDatabase &db, const QString &from, const QString &to) {
    const QVariantMap range{{"f", from}, {"t", to}};
    // Rows are keyed by percent as text that sorts as the percents do; no percent: "", first.
    struct Doctor {
        QString name, account;
        double salary = 0, tax = 0;
        qint64 bim = 0;
        QMap<QString, qint64> work;           // percent key -> s_tar
        QMap<QString, qint64> returns;        // percent key -> returns deductions
        QMap<QString, QVariant> percentOf;    // percent key -> percent
        QMap<QString, QVariant> dayPercent;   // day he treated on -> the highest percent of that day
    };
    // No percent gives the empty key, which sorts before any number. A percent gets six decimals
    // and is zero-padded to 24 characters, so non-negative percents sort as numbers: 7 becomes
    // sixteen zeros then 7.000000, and 12.5 becomes fifteen zeros then 12.500000, so 7 comes
    // first.
    const auto key = [](const QVariant &percent) {
        return percent.isNull() ? QString() : QString::number(percent.toDouble(), 'f', 6).rightJustified(24, QLatin1Char('0'));
    };
    // Equal percents give false, so the value already stored stays.
    const auto higher = [](const QVariant &a, const QVariant &b) {  // no percent lowest
        return !a.isNull() && (b.isNull() || a.toDouble() > b.toDouble());
    };
    QMap<qint64, Doctor> doctors;
    // The first use of a code reads the doctors row; a code with no row still gets an entry, with
    // an empty name and zeros.
    auto doctor = [&](qint64 code) -> Doctor & {
        auto it = doctors.find(code);
        if (it != doctors.end()) return *it;
        Doctor d;
        QSqlQuery q = db::exec(db, QStringLiteral("SELECT name, accunt, payeh_ho, dar_maliyat FROM doctors WHERE code = :c"),
                               {{"c", code}});
        if (q.next()) {
            d.name = q.value(0).toString();
            d.account = q.value(1).toString();
            d.salary = q.value(2).toDouble();
            d.tax = q.value(3).toDouble();
        }
        return *doctors.insert(code, d);
    };
    // One row per doctor, day and percent, so a day worked at two percents gives two rows.
    QSqlQuery w = db::exec(db, QStringLiteral("SELECT dcode, date_moalejeh, doctorpercent, SUM(sum_tar) FROM dent_event_per_kase "
                                              "WHERE dcode IS NOT NULL AND date_moalejeh >= :f AND date_moalejeh <= :t "
                                              "GROUP BY dcode, date_moalejeh, doctorpercent"),
                           range);
    while (w.next()) {
        Doctor &d = doctor(w.value(0).toLongLong());
        const QVariant percent = w.value(2).isNull() ? QVariant() : QVariant(w.value(2).toDouble());
        // Each group is rounded before adding: two groups of 100.5 give 100 + 100 = 200.
        d.work[key(percent)] += reports::roundHalfEven(w.value(3).toDouble());
        d.percentOf[key(percent)] = percent;
        // A day's percent is the highest he was paid at that day.
        const QString day = w.value(1).toString();
        const auto at = d.dayPercent.find(day);
        if (at == d.dayPercent.end()) d.dayPercent.insert(day, percent);
        else if (higher(percent, *at)) *at = percent;
    }
    QSqlQuery k = db::exec(db, QStringLiteral("SELECT c_doc, date_kasr, sum_bim, sum_bar FROM dent_kasr "
                                              "WHERE c_doc IS NOT NULL AND date_kasr >= :f AND date_kasr <= :t"),
                           range);
    while (k.next()) {
        // Deductions count only on days the doctor has treatment rows.
        const auto treated = doctors.constFind(k.value(0).toLongLong());
        const QString day = k.value(1).toString();
        // An entry exists here only for a doctor with work rows, so doctor() below runs no query,
        // and a doctor with deductions only gets no row.
        if (treated == doctors.cend() || !treated->dayPercent.contains(day)) continue;
        Doctor &d = doctor(k.value(0).toLongLong());
        d.bim += reports::roundHalfEven(k.value(2).toDouble());
        const qint64 bar = reports::roundHalfEven(k.value(3).toDouble());
        if (bar == 0) continue;
        // Returns are taken once, at the highest percent of their day.
        const QVariant percent = d.dayPercent.value(day);
        d.returns[key(percent)] += bar;
        d.percentOf[key(percent)] = percent;
    }
    QList<PaymentRow> out;
    for (const Doctor &d : std::as_const(doctors)) {
        // QMap keys come sorted: the empty key first, the highest percent last.
        QStringList keys = d.percentOf.keys();  // null first, then by percent
        if (keys.isEmpty()) keys << QString();
        // Salary and insurance deductions once per doctor, on the row of his highest percent.
        const QString fixedRow = keys.last();
        for (const QString &p : std::as_const(keys)) {
            PaymentRow r;
            r.doctorName = d.name;
            r.account = d.account;
            r.percent = d.percentOf.value(p);
            r.returns = d.returns.value(p);
            // Example: s_tar 1,000,000 and returns 100,000 give work 900,000. At 40 % the share is
            // 360,000, and a salary of 50,000 leaves 310,000. Tax at 10 is 31,000, and insurance
            // of 20,000 leaves a net of 259,000. A null percent reads as 0, so that row's share is
            // 0.
            r.work = d.work.value(p) - r.returns;
            r.share = reports::roundHalfEven(r.work * r.percent.toDouble() / 100.0);
            r.salary = p == fixedRow ? reports::roundHalfEven(d.salary) : 0;
            r.remaining = r.share - r.salary;
            r.tax = reports::roundHalfEven(r.remaining * d.tax / 100.0);
            r.insurance = p == fixedRow ? d.bim : 0;
            r.net = r.remaining - (r.tax + r.insurance);
            out << r;
        }
    }
    // A stable sort keeps each doctor's rows in key order, and doctors of the same name in code
    // order.
    std::stable_sort(out.begin(), out.end(), [](const PaymentRow &a, const PaymentRow &b) { return a.doctorName < b.doctorName; });
    return out;
}

print::MapRows paymentRows(const QList<PaymentRow> &rows) {
    print::MapRows out;
    for (const PaymentRow &r : rows)
        out.append({{"accunt", r.account}, {"name", r.doctorName}, {"doctorpercent", r.percent}, {"kasr_bar", r.returns},
                    {"kol", r.work}, {"sahm", r.share}, {"payeh", r.salary}, {"mandeh", r.remaining},
                    {"maliyat", r.tax}, {"kasr_bim", r.insurance}, {"khales", r.net}});
    return out;
}

print::Layout paymentLayout() {
    print::Layout l;
    l.title = QStringLiteral("ليست پرداخت پر كيس دندانپزشكان");
    l.orientation = QPageLayout::Landscape;
    reports::addPageHead(l, QStringLiteral("ليست پرداخت پر كيس دندانپزشكان"));
    // The default style puts a 10 mm row-number column first. Only khales is summed, and the
    // caption fills the width to the left of its sum.
    reports::addTable(l,
                      {{QStringLiteral("شماره حساب"), QStringLiteral("accunt"), 28},
                       {QStringLiteral("نام ونام خانوادگي"), QStringLiteral("name"), 45},
                       {QStringLiteral("درصد"), QStringLiteral("doctorpercent"), 12},
                       {QStringLiteral("كسر  برگشتي"), QStringLiteral("kasr_bar"), 20},
                       {QStringLiteral("كل كاركرد"), QStringLiteral("kol"), 22},
                       {QStringLiteral("سهم  پزشك"), QStringLiteral("sahm"), 20},
                       {QStringLiteral("كسر حقوق"), QStringLiteral("payeh"), 20},
                       {QStringLiteral("مانده پرداختي"), QStringLiteral("mandeh"), 22},
                       {QStringLiteral("ماليات"), QStringLiteral("maliyat"), 18},
                       {QStringLiteral("كسر بيمه"), QStringLiteral("kasr_bim"), 18},
                       {QStringLiteral("خالص پرداختي"), QStringLiteral("khales"), 22, true}},
                      QStringLiteral("جمع كل :"));
    print::Band &s = l.band(print::BandKind::Summary);
    s.height = 25;
    // Each signature caption gets a quarter of the printable width, and caption i starts at i × w,
    // at y 15 within the 25 mm band.
    const double w = l.printableWidth() / 4;
    s.text(QStringLiteral("مسئول واحد بهداشت ودندان"), 0, 15, w, 6).center();
    s.text(QStringLiteral("مسئول درآمد مركز"), w, 15, w, 6).center();
    s.text(QStringLiteral("رئيس اداره حسابداري مركز"), 2 * w, 15, w, 6).center();
    s.text(QStringLiteral("رئيس مركز بهداشت"), 3 * w, 15, w, 6).center();
    return l;
}

}  // namespace percase

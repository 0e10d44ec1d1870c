/*
 * Stores, reads, lists and prints the cashier's daily cash accounts in d_cash_day. The
 * amountColumns table pairs each amount column name with its Account member, so values (for insert
 * and update), read and fillSlip all walk one list and stay in step when a column is added. insert
 * writes the full map from values; update strips the stamp columns from it before the comparison
 * with the loaded account and hands them to edited::updateChanged apart. listStatement builds the
 * filtered list query, and slipLayout and listLayout define the printouts whose label and field
 * names fillSlip and the list query supply.
 */
#include "core/cashier/dailycash.h"
#include "core/database/shownrow.h"

#include "core/database/db.h"
#include "core/database/editedvalues.h"
#include "core/database/nullorder.h"
#include "core/reports/table.h"
#include "core/reports/totals.h"
#include "core/shell/numbers.h"

#include <limits>

namespace dailycash {

namespace {

// The amount columns in the order of the table, with the Account member each holds.
struct AmountColumn {
    // The d_cash_day column name, used also as the bind name in insert and as the slip's label
    // name in slipLayout and fillSlip.
    const char *name;
    // Pointer to the Account member, read as a.*member in values and fillSlip and written the same
    // way in read.
    qint64 Account::*member;
};
// A function-local static, so the list is built once on first use and every caller iterates the
// same entries.
const QList<AmountColumn> &amountColumns() {
    static const QList<AmountColumn> list{
        {"sandogh", &Account::sandogh}, {"dar_pro", &Account::dar_pro},     {"dar_unpro", &Account::dar_unpro},
        {"bede_pro", &Account::bede_pro}, {"bed_unpro", &Account::bed_unpro}, {"mah", &Account::mah},
        {"ghabl", &Account::ghabl},     {"takh", &Account::takh},           {"bar", &Account::bar},
        {"kol", &Account::kol},
    };
    return list;
}

// The full row map of an insert: the account's text columns, the stamp's sdate, stime and c_opr,
// then one entry per amount column. Each key is both the column name and the bind name.
QVariantMap values(const Account &a, const Stamp &s) {
    QVariantMap v{{"date_cash", a.date}, {"hesab", a.hesab},  {"sh_fish", a.sh_fish},
                  {"sdate", s.date8},    {"stime", s.time},   {"c_opr", s.opr}};
    // QVariantMap keeps its keys sorted, so the map's order is alphabetical rather than the
    // list's; callers depend only on each key matching its column.
    for (const AmountColumn &c : amountColumns()) v.insert(QLatin1String(c.name), a.*c.member);
    return v;
}

}  // namespace

// The qint64 conversion truncates toward zero, so a read of 1234.7 gives 1234.
std::optional<qint64> amount(const QString &text) {
    const std::optional<double> n = numbers::read(text, numbers::Kind::Amount);
    if (!n) return std::nullopt;
    return qint64(*n);
}

// kol is not derived here; it is a stored field of its own. Example: dar_pro 500, dar_unpro 300,
// mah 100, ghabl 50, bar 20 give 500 + 300 + 100 + 50 - 20 = 930.
qint64 total(const Account &a) { return a.dar_pro + a.dar_unpro + a.mah + a.ghabl - a.bar; }

// Column names and bind marks come from the same pass over one map, so the n-th column always
// meets the n-th mark: key hesab gives column hesab and mark :hesab.
qint64 insert(const QSqlDatabase &db, const Account &a, const Stamp &stamp) {
    const QVariantMap v = values(a, stamp);
    QStringList cols, marks;
    for (auto it = v.cbegin(); it != v.cend(); ++it) {
        cols << it.key();
        marks << QLatin1Char(':') + it.key();
    }
    return db::insertReturning(
        db, QStringLiteral("INSERT INTO d_cash_day (%1) VALUES (%2) RETURNING code").arg(cols.join(", "), marks.join(", ")), v);
}

void update(const QSqlDatabase &db, qint64 code, const Account &a, const Stamp &stamp, const edited::Loaded<Account> &loaded) {
    // The account's own columns, compared with those loaded; who saved and when go with a change.
    const auto columns = [&stamp](const Account &x) {
        // values needs a stamp, hence the capture; the three stamp keys are dropped so that only
        // the account's own columns are compared. The same lambda is given to loadedValues, so the
        // loaded account is mapped exactly as the edited one.
        QVariantMap v = values(x, stamp);
        for (const char *s : {"sdate", "stime", "c_opr"}) v.remove(QLatin1String(s));
        return v;
    };
    // The compare-and-write runs as one transaction, so a failure leaves no part of the change
    // written.
    db::inTransaction(db, [&] {
        edited::updateChanged(db, QStringLiteral("d_cash_day"), QStringLiteral("code"), code, columns(a),
                              edited::loadedValues(loaded, columns, QStringLiteral("d_cash_day")),
                              {{"sdate", stamp.date8}, {"stime", stamp.time}, {"c_opr", stamp.opr}});
    });
}

// A missing row gives nullopt. Columns are read by name from SELECT *, so a NULL amount reads as 0
// through toLongLong; the stamp columns are not read back into the account.
std::optional<Account> read(const QSqlDatabase &db, qint64 code) {
    QSqlQuery q = db::exec(db, QStringLiteral("SELECT * FROM d_cash_day WHERE code = :c"), {{"c", code}});
    if (!q.next()) return std::nullopt;
    Account a;
    a.date = q.value(QStringLiteral("date_cash")).toString();
    for (const AmountColumn &c : amountColumns()) a.*c.member = q.value(QLatin1String(c.name)).toLongLong();
    a.hesab = q.value(QStringLiteral("hesab")).toString();
    a.sh_fish = q.value(QStringLiteral("sh_fish")).toString();
    return a;
}

void remove(const QSqlDatabase &db, qint64 code, const QVariantMap &shown) {
    // The table and its key column go with the row as the list showed it, so shown::deleteRow can
    // act on that row alone.
    shown::deleteRow(db, QStringLiteral("d_cash_day"), QStringLiteral("code"), code, shown);
}

// WHERE 1 = 1 lets each optional bound begin with AND. Example: from "14020101" and to "" give
// "... WHERE 1 = 1 AND date_cash >= :from ORDER BY ...", with only "from" bound.
Statement listStatement(const QString &from, const QString &to) {
    Statement s{QStringLiteral("SELECT code, date_cash, kol, sandogh, dar_pro, dar_unpro, bede_pro, bed_unpro, mah, ghabl, "
                               "takh, bar, hesab, sh_fish, sdate, stime, c_opr FROM d_cash_day WHERE 1 = 1"),
                {}};
    if (!from.isEmpty()) {
        s.sql += QStringLiteral(" AND date_cash >= :from");
        s.params.insert(QStringLiteral("from"), from);
    }
    if (!to.isEmpty()) {
        s.sql += QStringLiteral(" AND date_cash <= :to");
        s.params.insert(QStringLiteral("to"), to);
    }
    // code DESC breaks ties, so rows of one date come with the highest code first.
    s.sql += QStringLiteral(" ORDER BY ") + db::nullsLow(QStringLiteral("date_cash DESC")) + QStringLiteral(", code DESC");
    return s;
}

// One Title band 150 high; every label starts as unsetText until fillSlip sets it, so the label
// names here must match those fillSlip uses.
print::Layout slipLayout() {
    using namespace print;
    Layout l;
    l.title = QStringLiteral("حساب روزانه");
    l.fontSize = 10;
    // w places the right-hand date label at w - 25 and spans the full-width heading and clinic
    // lines.
    const double w = l.printableWidth();
    Band &b = l.band(BandKind::Title, 150);
    b.text(QStringLiteral("بسمه تعالي"), 0, 0, w, 6).center().bold();
    b.text(QStringLiteral("تاريخ  چاپ:"), 0, 7, 20, 6);
    b.label(QStringLiteral("print_date"), 20, 7, 25, 6, unsetText);
    b.text(QStringLiteral("ساعت چاپ "), 50, 7, 18, 6);
    b.label(QStringLiteral("print_time"), 68, 7, 15, 6, unsetText);
    b.text(QStringLiteral("تاريخ ثبت :"), w - 45, 7, 20, 6);
    b.label(QStringLiteral("date_cash"), w - 25, 7, 25, 6, unsetText);
    b.label(QStringLiteral("clinic"), 0, 14, w, 7, unsetText).center().bold();
    // Each pair is a caption and the label name that fillSlip sets. The opr label is filled from
    // the operator name passed to fillSlip, not from a stamp.
    const QList<std::pair<QString, QString>> lines{
        {QStringLiteral("صندوق "), QStringLiteral("sandogh")},
        {QStringLiteral("  دريافتي  پروتز  "), QStringLiteral("dar_unpro")},
        {QStringLiteral("دريافتي غير پروتز"), QStringLiteral("dar_pro")},
        {QStringLiteral("بدهكاران پروتز"), QStringLiteral("bede_pro")},
        {QStringLiteral("بدهكاران  غير پروتز "), QStringLiteral("bed_unpro")},
        {QStringLiteral("بدهكاران قبل "), QStringLiteral("ghabl")},
        {QStringLiteral("دريافت بدهي ماه قبل"), QStringLiteral("mah")},
        {QStringLiteral("تخفيف"), QStringLiteral("takh")},
        {QStringLiteral("برگشتي"), QStringLiteral("bar")},
        {QStringLiteral("شماره حساب"), QStringLiteral("hesab")},
        {QStringLiteral("شماره فيش "), QStringLiteral("sh_fish")},
        {QStringLiteral("كل صندوق :"), QStringLiteral("kol")},
        {QStringLiteral("اپراتور"), QStringLiteral("opr")},
    };
    // Rows start below the clinic line (14 + 7 = 21) and step by 8: thirteen rows leave y at 23 +
    // 13 * 8 = 127, so the signature at 131, 7 high, ends at 138, inside the 150 band.
    double y = 23;
    for (const auto &[caption, name] : lines) {
        b.text(caption, 20, y, 45, 7);
        b.label(name, 65, y, 50, 7, unsetText);
        // A rule just below each 7-high row.
        b.hline(20, y + 7.5, 95);
        y += 8;
    }
    b.text(QStringLiteral("امضاء"), 20, y + 4, 30, 7);
    return l;
}

// A landscape list under a page head. The first column binds no field; kol and sandogh get totals
// over the whole report in a Summary band.
print::Layout listLayout() {
    using namespace print;
    Layout l;
    l.title = QStringLiteral("حساب روزانه");
    l.orientation = QPageLayout::Landscape;
    reports::addPageHead(l, QStringLiteral("حساب روزانه"));
    const auto at = reports::addTable(
        l, {{QStringLiteral("رديف"), {}, 12},
            {QStringLiteral("تاريخ"), QStringLiteral("date_cash"), 20},
            {QStringLiteral("کل"), QStringLiteral("kol"), 25},
            {QStringLiteral("صندوق"), QStringLiteral("sandogh"), 25},
            {QStringLiteral("دريافتي پروتز"), QStringLiteral("dar_unpro"), 22},
            {QStringLiteral("دريافتي غ پروتز"), QStringLiteral("dar_pro"), 22},
            {QStringLiteral("بدهي پروتز"), QStringLiteral("bede_pro"), 22},
            {QStringLiteral("بدهي غ پروتز"), QStringLiteral("bed_unpro"), 22},
            {QStringLiteral("بدهي ماه قبل"), QStringLiteral("mah"), 22},
            {QStringLiteral("بدهي قبل"), QStringLiteral("ghabl"), 22},
            {QStringLiteral("تخفيف"), QStringLiteral("takh"), 22},
            {QStringLiteral("برگشتي"), QStringLiteral("bar"), 22}}, reports::TableStyle::list());
    // The names given here are those the summary's sum cells refer to.
    l.defineSum(QStringLiteral("kol"), column(QStringLiteral("kol")));
    l.defineSum(QStringLiteral("sandogh"), column(QStringLiteral("sandogh")));
    Band &s = l.band(BandKind::Summary, 8);
    // at maps each field name to its column's x position as addTable laid it out, so the summary
    // cells line up under their columns.
    s.text(QStringLiteral("جمع"), at[QStringLiteral("date_cash")], 0, 20, 6).bold();
    s.sum(QStringLiteral("kol"), Scope::All, at[QStringLiteral("kol")], 0, 25, 6).center().bold();
    s.sum(QStringLiteral("sandogh"), Scope::All, at[QStringLiteral("sandogh")], 0, 25, 6).center().bold();
    return l;
}

void fillSlip(print::Layout &slip, const Account &a, const QString &today, const QString &time, const QString &clinic,
              const QString &operatorName) {
    slip.setLabel(QStringLiteral("print_date"), today);
    slip.setLabel(QStringLiteral("print_time"), time);
    slip.setLabel(QStringLiteral("date_cash"), a.date);
    slip.setLabel(QStringLiteral("clinic"), clinic);
    // Amounts are written as plain QString::number text with no separators: 1500000 gives
    // "1500000".
    for (const AmountColumn &c : amountColumns()) slip.setLabel(QLatin1String(c.name), QString::number(a.*c.member));
    slip.setLabel(QStringLiteral("hesab"), a.hesab);
    slip.setLabel(QStringLiteral("sh_fish"), a.sh_fish);
    slip.setLabel(QStringLiteral("opr"), operatorName);
}

}  // namespace dailycash

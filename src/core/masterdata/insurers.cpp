/*
 * Holds the saves and lookups for insurers, their coverage periods and the older insurers table,
 * plus the exception rows of a service and an insurer with their printed list. Every save builds a
 * column map from the panel texts. A new row is inserted; an edit is handed, with the loaded panel
 * mapped by the same function, to masterdata::updateRow. The exception save instead writes raftar
 * inside its own transaction: it checks the pair of codes, inserts when no row has the pair, and
 * otherwise updates only the changed boxes. The list SQL functions add WHERE conditions and fill
 * the caller's params map together.
 */
#include "core/masterdata/insurers.h"

#include "core/database/columnwidth.h"
#include "core/database/db.h"
#include "core/database/editedvalues.h"
#include "core/database/nullorder.h"
#include "core/database/references.h"
#include "core/masterdata/listprint.h"
#include "core/masterdata/masterrows.h"
#include "core/masterdata/services.h"
#include "core/print/rows.h"
#include "core/shell/insno.h"
#include "core/treatment/pricing.h"
#include "core/shell/numbers.h"

namespace insurers {

using numbers::integerOf;

QStringList insurerProblems(const QSqlDatabase &d, bool isNew, const Insurer &i) {
    QStringList out;
    // Both problems can be returned together. The duplicate-name check runs only for a new
    // insurer, so renaming an insurer to a taken name is not reported here.
    if (i.name.isEmpty()) out << services::kIncomplete;
    if (isNew && masterdata::nameTaken(d, QStringLiteral("organs_m"), QStringLiteral("NAME"), i.name))
        out << services::kDuplicate;
    return out;
}

namespace {
QVariantMap insurerValues(const Insurer &i) {
    return {{QStringLiteral("NAME"), i.name},
            {QStringLiteral("code_bimeh"), i.ownCode},
            {QStringLiteral("ACTIVE"), i.active ? 1 : 0},
            {QStringLiteral("bimeh_type"), numbers::int32Of(i.type)}};
}
QVariantMap coverageValues(const Coverage &c) {
    // The percent is converted for organs_s.Deduct with an empty QVariant as the fourth argument.
    // An invalid result throws a conversion error before the map is built, so no write follows.
    const QVariant percent = numbers::columnValue(c.percent, QStringLiteral("organs_s"), QStringLiteral("Deduct"), QVariant());
    if (!percent.isValid()) throw numbers::conversionError(QString());
    return {{QStringLiteral("Deduct"), percent}, {QStringLiteral("From_d"), c.from}, {QStringLiteral("To_d"), c.to}};
}
QVariantMap olderValues(const OlderInsurer &i) {
    return {{QStringLiteral("Name"), i.name},
            {QStringLiteral("code_bimeh"), i.ownCode},
            {QStringLiteral("PathName"), i.path},
            {QStringLiteral("Darsad"), numbers::columnValue(i.percent, QStringLiteral("d_organs"), QStringLiteral("Darsad"))},
            {QStringLiteral("active"), i.active ? 1 : 0}};
}
}  // namespace

qint64 saveInsurer(const QSqlDatabase &d, bool isNew, qint64 code, const Insurer &i, const edited::Loaded<Insurer> &loaded) {
    const QVariantMap v = insurerValues(i);
    if (isNew) return masterdata::insertNew(d, QStringLiteral("organs_m"), QStringLiteral("CODE"), v);
    masterdata::updateRow(d, QStringLiteral("organs_m"), QStringLiteral("CODE"), code, v,
                          edited::loadedValues(loaded, insurerValues, QStringLiteral("organs_m")));
    return code;
}

void saveCoverage(const QSqlDatabase &d, bool isNew, qint64 insurer, qint64 row, const Coverage &c,
                  const edited::Loaded<Coverage> &loaded) {
    QVariantMap v = coverageValues(c);
    if (isNew) {
        // A new period carries its insurer's code in Code and is inserted as given. An edit finds
        // the period by its Row alone, so insurer is not used then.
        v.insert(QStringLiteral("Code"), insurer);
        masterdata::insertRow(d, QStringLiteral("organs_s"), v);
    } else {
        masterdata::updateRow(d, QStringLiteral("organs_s"), QStringLiteral("Row"), row, v,
                              edited::loadedValues(loaded, coverageValues, QStringLiteral("organs_s")));
    }
}

bool olderComplete(const OlderInsurer &i) {
    return !i.name.isEmpty() && !i.ownCode.isEmpty() && !i.path.isEmpty();
}

qint64 saveOlderInsurer(const QSqlDatabase &d, bool isNew, qint64 code, const OlderInsurer &i,
                        const edited::Loaded<OlderInsurer> &loaded) {
    const QVariantMap v = olderValues(i);
    if (isNew) return masterdata::insertNew(d, QStringLiteral("d_organs"), QStringLiteral("code"), v);
    masterdata::updateRow(d, QStringLiteral("d_organs"), QStringLiteral("code"), code, v,
                          edited::loadedValues(loaded, olderValues, QStringLiteral("d_organs")));
    return code;
}

std::optional<Shown> findActive(const QSqlDatabase &d, qint64 code) {
    QSqlQuery q = db::exec(d, QStringLiteral("SELECT name, deduct FROM vlab_organ WHERE active = 1 AND code = :c"),
                           {{QStringLiteral("c"), code}});
    if (!q.next()) return std::nullopt;
    // A NULL deduction shows as 0. Any other value is rounded to a whole percent by
    // pricing::roundPercent.
    return Shown{q.value(0), q.value(1).isNull() ? 0 : pricing::roundPercent(q.value(1).toDouble())};
}

QStringList taminCodes(const QSqlDatabase &d) {
    // A database without ts_s.TaminCode gives an empty list, and isTaminInsurer then decides
    // against that empty list.
    if (!db::hasColumn(d, QStringLiteral("ts_s"), QStringLiteral("TaminCode"))) return {};
    // Only the first value the statement returns is read. Each piece is trimmed and blank pieces
    // are dropped: "12, 15, ,3" gives "12", "15" and "3".
    const QString list = db::scalar(d, QStringLiteral("SELECT TaminCode FROM ts_s")).toString();
    QStringList out;
    for (const QString &s : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!s.trimmed().isEmpty()) out << s.trimmed();
    return out;
}

bool isTaminInsurer(const QSqlDatabase &d, const QString &insCode) {
    return insno::isTaminInsurer(insCode, taminCodes(d));
}

}  // namespace insurers

namespace exceptions {

using numbers::integerOf;

namespace {
// A NULL column gives an empty box text instead of going through print::displayText.
QString text(const QVariant &v) { return v.isNull() ? QString() : print::displayText(v); }
const QVariantMap pairOf(qint64 service, qint64 insurer) {
    return {{QStringLiteral("s"), service}, {QStringLiteral("b"), insurer}};
}
}  // namespace

std::optional<Exception> load(const QSqlDatabase &d, qint64 service, qint64 insurer) {
    QSqlQuery q = db::exec(d,
                           QStringLiteral("SELECT TAREFEH, TAFAVOT, darsad, bimar, SAZMAN FROM raftar "
                                          "WHERE SERCODE = :s AND BIMEHCODE = :b"),
                           pairOf(service, insurer));
    if (!q.next()) return std::nullopt;
    return Exception{text(q.value(0)), text(q.value(1)), text(q.value(2)), text(q.value(3)), text(q.value(4))};
}

namespace {
QVariantMap exceptionValues(const Exception &e) {
    // Each box is converted for its own raftar column, so a box that cannot be held by its column
    // throws before the transaction starts.
    const auto typed = [](const QString &text, const char *column) {
        return numbers::columnValue(text, QStringLiteral("raftar"), QLatin1String(column));
    };
    return {{QStringLiteral("TAREFEH"), typed(e.tariff, "TAREFEH")},
            {QStringLiteral("TAFAVOT"), typed(e.surplus, "TAFAVOT")},
            {QStringLiteral("darsad"), typed(e.percent, "darsad")},
            {QStringLiteral("bimar"), typed(e.patient, "bimar")},
            {QStringLiteral("SAZMAN"), typed(e.insurer, "SAZMAN")}};
}
}  // namespace

void save(const QSqlDatabase &d, qint64 service, qint64 insurer, const Exception &e, const edited::Loaded<Exception> &loaded) {
    const QVariantMap v = exceptionValues(e);
    db::inTransaction(d, [&] {
        // The pair names a service and an insurer (a code beyond the columns names none).
        references::require(d, QStringLiteral("raftar"), {{QStringLiteral("SERCODE"), service}, {QStringLiteral("BIMEHCODE"), insurer}});
        QVariantMap p = v;
        // A new row always gets BIMPARDA 0, plus both codes of the pair.
        p.insert(QStringLiteral("BIMPARDA"), 0);
        p.insert(QStringLiteral("SERCODE"), service);
        p.insert(QStringLiteral("BIMEHCODE"), insurer);
        const bool exists =
            db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM raftar WHERE SERCODE = :s AND BIMEHCODE = :b"),
                       pairOf(service, insurer))
                .toLongLong() > 0;
        if (!exists) {
            masterdata::insertRow(d, QStringLiteral("raftar"), p);
            return;
        }
        // The boxes the user changed; the insurer's paying of the surplus has no box and
        // every save of an exception clears it.
        QVariantMap changed = edited::changedOnly(v, edited::loadedValues(loaded, exceptionValues, QStringLiteral("raftar")));
        // BIMPARDA is always in the SET, so even a save with no changed box gives a valid UPDATE
        // and still clears it.
        changed.insert(QStringLiteral("BIMPARDA"), 0);
        QStringList set;
        QVariantMap bound = pairOf(service, insurer);
        // Column names in the SET come only from the map keys built above, never from typed text.
        // The values are bound next to :s and :b.
        for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
            set << QStringLiteral("%1 = :%1").arg(it.key());
            bound.insert(it.key(), it.value());
        }
        db::exec(d,
                 QStringLiteral("UPDATE raftar SET %1 WHERE SERCODE = :s AND BIMEHCODE = :b").arg(set.join(", ")),
                 bound);
    });
}

QString servicesSql(const QString &search, bool byCode, QVariantMap *params) {
    QString sql = QStringLiteral("SELECT code, name, tarefeh, mazad, Tcode FROM Services WHERE active = 1");
    if (!search.isEmpty())
        sql += QStringLiteral(" AND ") + masterdata::containing(QStringLiteral("code"), QStringLiteral("name"), search, byCode, params);
    return sql + QStringLiteral(" ORDER BY ") + db::nullsLow(QStringLiteral("code"));
}

QString insurersSql(const QString &search, bool byCode, QVariantMap *params) {
    // Without a search every insurer is offered, inactive ones included. A search narrows the list
    // to active insurers.
    const QString sql = QStringLiteral("SELECT CODE AS code, NAME AS name FROM organs_m");
    if (search.isEmpty()) return sql + QStringLiteral(" ORDER BY ") + db::nullsLow(QStringLiteral("CODE"));
    return sql + QStringLiteral(" WHERE ACTIVE = 1 AND ") +
           masterdata::containing(QStringLiteral("CODE"), QStringLiteral("NAME"), search, byCode, params) +
           QStringLiteral(" ORDER BY ") + db::nullsLow(QStringLiteral("CODE"));
}

QString listSql(const ListFilter &f, QVariantMap *params) {
    QString sql = QStringLiteral(
        "SELECT o.NAME AS n_bimeh, r.SERCODE AS sercode, s.name AS n_service, r.bimar AS bimar, "
        "s.tarefeh AS t_service, r.BIMEHCODE AS bimehcode, r.TAREFEH AS tarefeh "
        "FROM raftar r LEFT JOIN organs_m o ON r.BIMEHCODE = o.CODE LEFT JOIN Services s ON s.code = r.SERCODE "
        "WHERE r.SERCODE <> 0");
    const QString from = f.fromService.trimmed(), to = f.toService.trimmed(), ins = f.insurer.trimmed();
    // A range is applied only when both ends are typed; one end alone filters nothing. Each end
    // goes through integerOf before it is bound.
    if (!from.isEmpty() && !to.isEmpty()) {
        sql += QStringLiteral(" AND r.SERCODE BETWEEN :from AND :to");
        params->insert(QStringLiteral("from"), integerOf(from));
        params->insert(QStringLiteral("to"), integerOf(to));
    }
    if (!ins.isEmpty()) {
        sql += QStringLiteral(" AND r.BIMEHCODE = :ins");
        // A text that is no number is refused as every box refuses it; a number the
        // column cannot hold names no row.
        integerOf(ins);
        params->insert(QStringLiteral("ins"),
                       schema::codeValue(QStringLiteral("raftar"), QStringLiteral("BIMEHCODE"), ins).value_or(-1));
    }
    return sql + QStringLiteral(" ORDER BY ") + db::nullsLow(QStringLiteral("r.SERCODE, r.BIMEHCODE"));
}

print::Layout listLayout() {
    print::Layout l;
    l.title = QStringLiteral("گزارش  استثنائات بيمه وسرويس");
    // 190 is the portrait heading width. The last column starts at 166 and is 24 wide, so the
    // columns end at 190.
    masterdata::addListHead(l, l.title, 190);
    masterdata::addListColumns(l, {
        {"رديف", "", 0, 12},          {"بيمه", "n_bimeh", 12, 45},  {"کدسرويس", "sercode", 57, 20},
        {"سرويس", "n_service", 77, 65}, {"سهم بيمار", "bimar", 142, 24}, {"تعرفه", "t_service", 166, 24},
    });
    return l;
}

print::Document list(print::Layout &layout, const QSqlDatabase &d, const ListFilter &f, const QString &clinic,
                     const QString &today, const print::Stamp &stamp) {
    QVariantMap params;
    const QString sql = listSql(f, &params);
    // The query runs with the params that listSql filled, and every row is read into memory before
    // pagination. The date label is set on every call, while the clinic label is set only when a
    // clinic is given.
    QSqlQuery q = db::exec(d, sql, params);
    const print::MapRows rows = print::readRows(q);
    if (!clinic.isNull()) layout.setLabel(QStringLiteral("clinic"), clinic);
    layout.setLabel(QStringLiteral("date"), today);
    return print::paginate(layout, rows, stamp);
}

}  // namespace exceptions

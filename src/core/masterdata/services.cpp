/*
 * Maintains the service catalogue: groups in Tservices and services in Services, each saved from
 * the texts of its panel. The value builders turn a panel into a column map, and the same builder
 * is applied to the panel as loaded (edited::loadedValues), so an edit writes only the columns
 * that differ. The save functions choose how a new row gets its code and then hand the row to
 * masterdata's insertNew or updateRow. The printed list pairs the dentistry services two per line,
 * and the last functions build the SQL text for the dentistry lookups.
 */
#include "core/masterdata/services.h"

#include "core/database/db.h"
#include "core/database/editedvalues.h"
#include "core/database/servicegroup.h"
#include "core/database/nullorder.h"
#include "core/masterdata/listprint.h"
#include "core/masterdata/masterrows.h"
#include "core/shell/numbers.h"

namespace services {

using numbers::integerOf;

namespace {
const QString kServices = QStringLiteral("Services");
const QString kGroups = QStringLiteral("Tservices");
const QString kCode = QStringLiteral("code");

// Flags are stored as the integers 1 and 0.
QVariant bit(bool b) { return b ? 1 : 0; }

// Writes a service row: new with the code allocate gives, or the row currentCode.
qint64 writeService(const QSqlDatabase &d, bool isNew, qint64 currentCode, const QVariantMap &values,
                    const masterdata::Allocate &allocate, const edited::Opened &loaded) {
    if (isNew) return masterdata::insertNew(d, kServices, kCode, values, allocate);
    masterdata::updateRow(d, kServices, kCode, currentCode, values, loaded);
    // In groups with typed codes the code travels in values, so an edit can change the key and the
    // new code is returned. Otherwise the row keeps currentCode.
    return values.contains(kCode) ? values.value(kCode).toLongLong() : currentCode;
}

// The two lookup columns are written only when their box holds a code.
void putLookups(QVariantMap &v, const QString &helpType, const QString &orgGroup) {
    // A blank or whitespace-only box leaves the column out of the map, so the save does not write
    // it.
    if (!helpType.trimmed().isEmpty()) v.insert(QStringLiteral("HelpTypeID"), integerOf(helpType));
    if (!orgGroup.trimmed().isEmpty()) v.insert(QStringLiteral("OrgGroup"), integerOf(orgGroup));
}
}  // namespace

QStringList groupProblems(const QSqlDatabase &d, bool isNew, const Group &g) {
    QStringList out;
    if (g.name.isEmpty()) out << kIncomplete;
    // The duplicate-name check applies only to new groups, and it compares the name exactly across
    // all groups.
    if (isNew && masterdata::nameTaken(d, kGroups, QStringLiteral("name"), g.name)) out << kDuplicate;
    return out;
}

namespace {
QVariantMap groupValues(const Group &g) {
    return {{QStringLiteral("name"), g.name}, {QStringLiteral("l_name"), g.latinName}, {QStringLiteral("active"), bit(g.active)}};
}
// Leaves out l_name, so the older editor never overwrites a Latin name on an edit.
QVariantMap olderGroupValues(const Group &g) {
    return {{QStringLiteral("name"), g.name}, {QStringLiteral("active"), bit(g.active)}};
}
}  // namespace

qint64 saveGroup(const QSqlDatabase &d, bool isNew, qint64 code, const Group &g, const edited::Loaded<Group> &loaded) {
    const QVariantMap v = groupValues(g);
    if (isNew) return masterdata::insertNew(d, kGroups, kCode, v);
    // The loaded panel goes through groupValues too, so the two maps are compared column by
    // column.
    masterdata::updateRow(d, kGroups, kCode, code, v, edited::loadedValues(loaded, groupValues, kGroups));
    return code;
}

qint64 saveOlderGroup(const QSqlDatabase &d, bool isNew, qint64 code, const Group &g, const edited::Loaded<Group> &loaded) {
    QVariantMap v = olderGroupValues(g);
    if (!isNew) {
        masterdata::updateRow(d, kGroups, kCode, code, v, edited::loadedValues(loaded, olderGroupValues, kGroups));
        return code;
    }
    if (!g.latinName.isEmpty()) v.insert(QStringLiteral("l_name"), g.latinName);
    return masterdata::insertNew(d, kGroups, kCode, v);
}

Service newService(qint64 group) {
    Service s;
    s.nationalCode = QStringLiteral("1");
    s.tariff = s.surplus = s.percent = QStringLiteral("0");
    // Services of groups 1 and 41 start with the surgical flag set; all others start with it
    // cleared.
    s.surgical = typedCodes(group);
    return s;
}

QStringList serviceProblems(const QSqlDatabase &d, bool isNew, qint64 group, const Service &s) {
    QStringList out;
    if (s.name.isEmpty()) out << kIncomplete;
    // An edit checks only that a name is present; the duplicate checks run only for new services.
    if (!isNew) return out;
    if (masterdata::nameTaken(d, kServices, QStringLiteral("name"), s.name, QStringLiteral("Tcode"), group))
        out << kDuplicate;
    // The ICD is checked only when it reads as an integer, so a non-numeric ICD skips this check.
    // Example: " 123 " is trimmed to 123 and compared within this group's services.
    if (!s.icd.trimmed().isEmpty()) {
        bool number = false;
        const qint64 icd = s.icd.trimmed().toLongLong(&number);
        if (number && db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM Services WHERE Tcode = :g AND Icd_code = :icd"),
                                 {{QStringLiteral("g"), group}, {QStringLiteral("icd"), icd}})
                              .toLongLong() > 0)
            out << kDuplicateIcd;
    }
    return out;
}

qint64 nextServiceCode(const QSqlDatabase &d, qint64 group) {
    const qint64 next = db::nextCode(d, kServices, kCode);  // locks the table against other writers
    // A result of 1 means the table's largest code was 0 or absent. Example: group 7 on an empty
    // table gets 350; otherwise the code is the global largest plus one.
    return next == 1 ? group * 50 : next;
}

qint64 nextServiceCodeInGroup(const QSqlDatabase &d, qint64 group) {
    // The code returned here is discarded; the call is kept only for the table lock.
    db::nextCode(d, kServices, kCode);  // the same lock as every other new service
    const QVariant max = db::scalar(d, QStringLiteral("SELECT MAX(code) FROM Services WHERE Tcode = :g"),
                                    {{QStringLiteral("g"), group}});
    // MAX is NULL when the group has no services yet. Example: group 3 with largest code 162 gets
    // 163; group 3 with no services gets 150.
    const qint64 largest = max.isNull() ? 0 : max.toLongLong();
    return largest == 0 ? group * 50 : largest + 1;
}

namespace {
// A service's columns as its panel gives them; in the groups whose codes are typed,
// the code among them.
QVariantMap serviceValues(qint64 group, const Service &s) {
    // An empty ICD box becomes a typed LongLong null, so the column is written as NULL rather than
    // left out.
    QVariantMap v{
        {QStringLiteral("Icd_code"), integerOf(s.icd, QVariant(QMetaType(QMetaType::LongLong)))},
        {QStringLiteral("name"), s.name},
        {QStringLiteral("l_name"), s.latinName},
        {QStringLiteral("Num"), s.nationalCode},
        {QStringLiteral("tarefeh"), numbers::columnValue(s.tariff, kServices, QStringLiteral("tarefeh"))},
        {QStringLiteral("mazad"), numbers::columnValue(s.surplus, kServices, QStringLiteral("mazad"))},
        {QStringLiteral("pesc"), numbers::columnValue(s.percent, kServices, QStringLiteral("pesc"))},
        {QStringLiteral("Tcode"), group},
        {QStringLiteral("active"), bit(s.active)},
        {QStringLiteral("Type"), bit(s.surgical)},
        {QStringLiteral("internal"), bit(s.internal)},
        {QStringLiteral("tfix"), bit(s.fixedTariff)},
        {QStringLiteral("sarpaee"), bit(s.outpatient)},
        {QStringLiteral("mogry"), bit(s.executor)},
    };
    putLookups(v, s.helpType, s.orgGroup);
    if (typedCodes(group)) {
        // The code typed in these groups, also on an edit; an empty box is no code.
        const QVariant typed = integerOf(s.code, QVariant());
        // The throw happens while the map is being built, before saveService opens any
        // transaction, so nothing is written.
        if (!typed.isValid()) throw numbers::conversionError(QString());
        v.insert(kCode, typed);
    }
    return v;
}
}  // namespace

qint64 saveService(const QSqlDatabase &d, bool isNew, qint64 group, qint64 currentCode, const Service &s,
                   const edited::Loaded<Service> &loaded) {
    QVariantMap v = serviceValues(group, s);
    masterdata::Allocate allocate;
    // Untyped groups allocate from the whole table. A new service in a typed group takes its typed
    // code out of the map and returns it through the allocator, and insertNew puts it back as the
    // key. Example: group 1 with box "205" is inserted as code 205. A typed-group edit leaves the
    // code in the map.
    if (!typedCodes(group)) {
        allocate = [group](const QSqlDatabase &db) { return nextServiceCode(db, group); };
    } else if (isNew) {
        const qint64 code = v.take(kCode).toLongLong();
        allocate = [code](const QSqlDatabase &) { return code; };
    }
    return writeService(d, isNew, currentCode, v, allocate,
                        edited::loadedValues(
                            loaded, [group](const Service &l) { return serviceValues(group, l); }, kServices));
}

namespace {
QVariantMap olderServiceValues(qint64 group, const OlderService &s) {
    QVariantMap v{
        {QStringLiteral("name"), s.name},
        {QStringLiteral("l_name"), s.latinName},
        {QStringLiteral("Num"), s.nationalCode},
        {QStringLiteral("tarefeh"), numbers::columnValue(s.tariff, kServices, QStringLiteral("tarefeh"))},
        {QStringLiteral("mazad"), numbers::columnValue(s.surplus, kServices, QStringLiteral("mazad"))},
        {QStringLiteral("Tcode"), group},
        {QStringLiteral("active"), bit(s.active)},
    };
    putLookups(v, s.helpType, s.orgGroup);
    // The private-practice and government tariffs are the boxes' on a new service as on
    // an edit: a tariff typed and saved is never dropped.
    v.insert(QStringLiteral("Matab"), numbers::columnValue(s.privateTariff, kServices, QStringLiteral("Matab")));
    v.insert(QStringLiteral("Dolati"), numbers::columnValue(s.publicTariff, kServices, QStringLiteral("Dolati")));
    return v;
}
}  // namespace

qint64 saveOlderService(const QSqlDatabase &d, bool isNew, qint64 group, qint64 currentCode, const OlderService &s,
                        const edited::Loaded<OlderService> &loaded) {
    // The per-group allocator is passed on every save, but writeService uses it only for a new
    // service.
    return writeService(d, isNew, currentCode, olderServiceValues(group, s),
                        [group](const QSqlDatabase &db) { return nextServiceCodeInGroup(db, group); },
                        edited::loadedValues(loaded, [group](const OlderService &l) {
                            return olderServiceValues(group, l);
                        }, kServices));
}

print::Layout servicesListLayout() {
    using namespace print;
    Layout l;
    l.title = QStringLiteral("ليست کليه سرويسها");
    l.paper = Paper::A4;
    l.orientation = QPageLayout::Portrait;

    // The page head spans 190 mm, the same width as the two 95 mm halves below it.
    masterdata::addListHead(l, l.title, 190);

    // Two columns of services side by side, each 95 mm wide.
    Band &cols = l.band(BandKind::ColumnHeader, 6);
    Band &detail = l.band(BandKind::Detail, 5);
    for (int half = 0; half < 2; ++half) {
        // The second half repeats the first at x0 = 95, so its cells sit at 95, 105, 120 and 170
        // mm from the right. Its field names end in "2", and the first half's end in "1".
        const double x0 = half * 95.0;
        const QString n = QString::number(half + 1);
        cols.text(QStringLiteral("رديف"), x0, 0, 10, 6).center().bold().frame();
        cols.text(QStringLiteral("کد"), x0 + 10, 0, 15, 6).center().bold().frame();
        cols.text(QStringLiteral("سرويس"), x0 + 25, 0, 50, 6).center().bold().frame();
        cols.text(QStringLiteral("تعرفه"), x0 + 75, 0, 20, 6).center().bold().frame();
        detail.field(QStringLiteral("n") + n, x0, 0, 10, 5).center();
        detail.field(QStringLiteral("code") + n, x0 + 10, 0, 15, 5).center();
        detail.field(QStringLiteral("name") + n, x0 + 25, 0, 50, 5);
        detail.field(QStringLiteral("tarefeh") + n, x0 + 75, 0, 20, 5).left();
    }
    return l;
}

print::Document servicesList(print::Layout &layout, const print::RowSource &rows, const QString &clinic,
                             const QString &today, const print::Stamp &stamp) {
    QList<QVariantMap> dentistry;
    // Rows outside the dentistry group are dropped, and the rest keep their order.
    for (int r = 0; r < rows.count(); ++r)
        if (rows.value(r, QStringLiteral("Tcode")).toLongLong() == schema::kDentistryGroup)
            dentistry << QVariantMap{{QStringLiteral("code"), rows.value(r, QStringLiteral("code"))},
                                     {QStringLiteral("name"), rows.value(r, QStringLiteral("name"))},
                                     {QStringLiteral("tarefeh"), rows.value(r, QStringLiteral("tarefeh"))}};
    print::MapRows lines;
    // Services are paired across each line, and the row numbers run 1 and 2 on the first line,
    // then 3 and 4. With five services the third line holds only the fields ending in "1",
    // numbered 5.
    for (int i = 0; i < dentistry.size(); i += 2) {
        QVariantMap line;
        for (int half = 0; half < 2 && i + half < dentistry.size(); ++half) {
            const QString n = QString::number(half + 1);
            const QVariantMap &s = dentistry[i + half];
            line.insert(QStringLiteral("n") + n, i + half + 1);
            for (auto it = s.cbegin(); it != s.cend(); ++it) line.insert(it.key() + n, it.value());
        }
        lines.append(line);
    }
    // The labels are set on the caller's layout before pagination, which is why the layout is
    // taken by non-const reference.
    layout.setLabel(QStringLiteral("clinic"), clinic);
    layout.setLabel(QStringLiteral("date"), today);
    return print::paginate(layout, lines, stamp);
}

namespace {
QString nameColumn(bool latin, const QString &prefix = QString()) {
    return prefix + (latin ? QStringLiteral("l_name") : QStringLiteral("name"));
}
}  // namespace

QString dentistryServicesSelect(bool latin) {
    // Requires both the group's Tgroup_S and the service's Tcode to equal the dentistry group. The
    // statement ends at its WHERE clause so a caller can add " and …" before the order.
    return QStringLiteral("select s.code, %1 as name from Services s join Tservices t on s.Tcode = t.code "
                          "where t.Tgroup_S = %2 and s.Tcode = %2")
        .arg(nameColumn(latin, QStringLiteral("s.")))
        .arg(schema::kDentistryGroup);
}

QString dentistryServicesOrder(bool latin) {
    // Orders by the prefixed name column through db::nullsLow, so the same expression serves both
    // name languages.
    return QStringLiteral(" order by %1").arg(db::nullsLow(nameColumn(latin, QStringLiteral("s."))));
}

QString dentistryServicesSql(bool latin) { return dentistryServicesSelect(latin) + dentistryServicesOrder(latin); }

QString dentistryServiceNameSql(bool activeOnly) {
    // The caller binds :code, and the active filter is appended after it only when activeOnly.
    return QStringLiteral("select s.name, s.l_name from Services s join Tservices t on s.Tcode = t.code "
                          "where t.Tgroup_S = %1 and s.code = :code%2")
        .arg(schema::kDentistryGroup)
        .arg(activeOnly ? QStringLiteral(" and s.active = 1") : QString());
}

QString dentistryGroupsSql(bool latin) {
    // Only active groups are listed, whatever the language.
    return QStringLiteral("select code, %1 as name from Tservices where Tgroup_S = %2 and active = 1 order by %3")
        .arg(nameColumn(latin))
        .arg(schema::kDentistryGroup)
        .arg(db::nullsLow(nameColumn(latin)));
}

QString dentistryGroupNameSql(bool activeOnly) {
    return QStringLiteral("select name, l_name from Tservices where Tgroup_S = %1 and code = :code%2")
        .arg(schema::kDentistryGroup)
        .arg(activeOnly ? QStringLiteral(" and active = 1") : QString());
}

}  // namespace services

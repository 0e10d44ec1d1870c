#pragma once
// The catalogue of services: service groups (Tservices) and their services
// (Services) with tariffs and flags; the checks before a save, the codes of new
// rows, the writes, and the printed list of the dentistry services.

#include "core/print/document.h"
#include "core/print/layout.h"
#include "core/print/rows.h"

#include "core/database/editedvalues.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace services {

inline const QString kProblemsTitle = QStringLiteral(" قبل از ذخيره سازي اشكالات زيرا رفع نمائيد!");
inline const QString kIncomplete = QStringLiteral(" ) اطلاعات بطور كامل وارد نشده است");
inline const QString kDuplicate = QStringLiteral(" ) اطلاعات تكراري است");
inline const QString kDuplicateIcd = QStringLiteral(" ) کد ICD تکراري است");
// The older editor's single refusal.
inline const QString kMissing = QStringLiteral(" اطلاعات ناقص است");

// Groups whose services carry a typed code and an ICD code.
inline bool typedCodes(qint64 group) { return group == 1 || group == 41; }

// A group panel as typed.
struct Group {
    QString name;
    QString latinName;
    bool active = true;
};

// The problems of a group before its save, in order (empty: none).
QStringList groupProblems(const QSqlDatabase &db, bool isNew, const Group &g);
// Saves a new group (code: largest plus one) or the group code; gives its code.
// An edit given its panel as it was loaded writes only the columns whose boxes differ
// from it; so does every other save of this file.
qint64 saveGroup(const QSqlDatabase &db, bool isNew, qint64 code, const Group &g,
                 const edited::Loaded<Group> &loaded = {});

// A service panel as typed (the texts of its boxes).
struct Service {
    QString code;        // typed in groups 1 and 41
    QString icd;         // empty: NULL
    QString name;
    QString latinName;
    QString nationalCode;
    QString helpType;    // empty: the column keeps its value
    QString orgGroup;    // empty: the column keeps its value
    QString tariff;
    QString surplus;
    QString percent;
    bool surgical = false;
    bool internal = true;
    bool fixedTariff = true;
    bool executor = false;
    bool outpatient = true;
    bool active = true;
};

// The boxes of a new service in group.
Service newService(qint64 group);

// The problems of a service of group before its save, in order.
QStringList serviceProblems(const QSqlDatabase &db, bool isNew, qint64 group, const Service &s);

// The code of a new service outside groups 1 and 41: the largest code of all
// services plus one, or group × 50 while that largest code is 0 (or there is none).
// Call inside the transaction that writes the service.
qint64 nextServiceCode(const QSqlDatabase &db, qint64 group);
// The older editor's rule: the largest code of the group's own services plus one,
// or group × 50 while that is 0.
qint64 nextServiceCodeInGroup(const QSqlDatabase &db, qint64 group);

// Saves a new service of group, or the service whose code is currentCode; gives
// the code it has after the save. A code or number box that holds no number
// throws db::Error (the conversion error) and nothing is written.
qint64 saveService(const QSqlDatabase &db, bool isNew, qint64 group, qint64 currentCode, const Service &s,
                   const edited::Loaded<Service> &loaded = {});

// The older editor's service panel.
struct OlderService {
    QString name, latinName, nationalCode, helpType, orgGroup, tariff, surplus, privateTariff, publicTariff;
    bool active = true;
};
qint64 saveOlderService(const QSqlDatabase &db, bool isNew, qint64 group, qint64 currentCode, const OlderService &s,
                        const edited::Loaded<OlderService> &loaded = {});
// The older editor's group save: the latin name only when typed on a new group;
// an edit writes name and active.
qint64 saveOlderGroup(const QSqlDatabase &db, bool isNew, qint64 code, const Group &g,
                      const edited::Loaded<Group> &loaded = {});

// The printed list of services: two services per line; only the services of the dentistry group
// among rows (columns code, name, tarefeh, Tcode), in their order.
print::Layout servicesListLayout();
print::Document servicesList(print::Layout &layout, const print::RowSource &rows, const QString &clinic,
                             const QString &today, const print::Stamp &stamp);

// The statements of the dentistry group (schema::kDentistryGroup) that the lookup
// lists and code boxes read, with the Latin names when latin:
// its services, code and name, ordered by the name (the select and its order apart,
// for a list that adds a filter between them);
QString dentistryServicesSelect(bool latin);
QString dentistryServicesOrder(bool latin);
QString dentistryServicesSql(bool latin);
// the name and Latin name of its service :code (of an active one when activeOnly);
QString dentistryServiceNameSql(bool activeOnly);
// its active service groups (Tservices), code and name, ordered by the name;
QString dentistryGroupsSql(bool latin);
// the name and Latin name of its group :code (of an active one when activeOnly).
QString dentistryGroupNameSql(bool activeOnly);

}  // namespace services

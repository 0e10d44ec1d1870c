#pragma once
// Insurers (organs_m) with their dated coverage periods (organs_s), the older
// insurers table (d_organs), and the exception rows of an insurer and a service
// (raftar) with their printed list.

#include "core/print/document.h"
#include "core/print/layout.h"

#include "core/database/editedvalues.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace insurers {

// An insurer panel as typed.
struct Insurer {
    QString name;
    QString ownCode;  // code_bimeh: the insurer's own code for the clinic
    bool active = true;
    QString type = QStringLiteral("0");  // hidden: 0 for a new insurer, the stored type on an edit
};

// The problems of an insurer before its save (the services editor's messages).
QStringList insurerProblems(const QSqlDatabase &db, bool isNew, const Insurer &i);
// Saves a new insurer (code: largest plus one) or the insurer code; gives its code.
// An edit of any of these rows given its panel as it was loaded writes only the
// columns whose boxes differ from it.
qint64 saveInsurer(const QSqlDatabase &db, bool isNew, qint64 code, const Insurer &i,
                   const edited::Loaded<Insurer> &loaded = {});

// An active insurer (vlab_organ) as the treatment form shows it: its name and its
// deduction as a whole percent (rounded; none is 0). nullopt when no active insurer
// has the code.
struct Shown {
    QVariant name;
    int percent = 0;
};
std::optional<Shown> findActive(const QSqlDatabase &db, qint64 code);

// The insurer codes that count as the social-security insurer: ts_s.TaminCode
// read as a comma-separated list; empty when the column is missing.
QStringList taminCodes(const QSqlDatabase &db);
// Is the insurer code one of them?
bool isTaminInsurer(const QSqlDatabase &db, const QString &insCode);

// A coverage panel as typed: the percent and the two ShamsiDate8 mask texts.
struct Coverage {
    QString percent;
    QString from;
    QString to;
};
// Saves a new coverage period of insurer, or the period whose Row is row. The dates
// are stored as they stand; a percent that is no number throws db::Error.
void saveCoverage(const QSqlDatabase &db, bool isNew, qint64 insurer, qint64 row, const Coverage &c,
                  const edited::Loaded<Coverage> &loaded = {});

// The older insurer editor's row (d_organs).
struct OlderInsurer {
    QString name, ownCode, path, percent;
    bool active = true;
};
inline const QString kMissing = QStringLiteral(" اطلاعات ناقص است");
// Name, own code and diskette path are required.
bool olderComplete(const OlderInsurer &i);
qint64 saveOlderInsurer(const QSqlDatabase &db, bool isNew, qint64 code, const OlderInsurer &i,
                        const edited::Loaded<OlderInsurer> &loaded = {});

}  // namespace insurers

namespace exceptions {

// The five boxes of an exception: tariff, surplus, percent, patient share, insurer share.
struct Exception {
    QString tariff, surplus, percent, patient, insurer;
};

// The exception row of the service and the insurer as box texts; nullopt when none.
std::optional<Exception> load(const QSqlDatabase &db, qint64 service, qint64 insurer);
// Writes the exception of the service and the insurer (a new row or the existing
// one), empty boxes as 0 and BIMPARDA false, in one transaction. A box that holds
// no whole number (a decimal percent is taken) throws db::Error, nothing written.
// An existing row given the boxes as they were loaded takes only the boxes changed.
void save(const QSqlDatabase &db, qint64 service, qint64 insurer, const Exception &e,
          const edited::Loaded<Exception> &loaded = {});

// The services the exceptions form offers: code, name, tarefeh, mazad and Tcode of
// every active service; with a search text the active ones whose name (or code,
// byCode) contains it.
QString servicesSql(const QString &search, bool byCode, QVariantMap *params);
// The insurers it offers: every insurer with code and name; with a search text
// the active ones whose name (or code) contains it.
QString insurersSql(const QString &search, bool byCode, QVariantMap *params);

// The selection of the printed list: a service code range (used only when both
// ends are typed) and an insurer (empty: all).
struct ListFilter {
    QString fromService, toService, insurer;
};
// The list's rows: n_bimeh, sercode, n_service, bimar, t_service, BIMEHCODE, TAREFEH.
QString listSql(const ListFilter &f, QVariantMap *params);

print::Layout listLayout();
print::Document list(print::Layout &layout, const QSqlDatabase &db, const ListFilter &f, const QString &clinic,
                     const QString &today, const print::Stamp &stamp);

}  // namespace exceptions

#pragma once
// The clinic's doctors (doctors) and the sources of discounts (takhfif): the
// lists the editors show, the saves, the refused deletes, the doctors' printout.

#include "core/print/document.h"
#include "core/print/layout.h"
#include "core/print/rows.h"

#include "core/database/editedvalues.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace doctors {

inline const QString kNoName = QStringLiteral("نام و نام خانوادگي را  وارد کنيد");
inline const QString kNothingToDelete = QStringLiteral("اطلاعاتي براي حذف وجود ندارد");
inline const QString kDeleteQuestion = QStringLiteral("آيا مايل به حذف اطلاعات مي باشيد ؟");

// A doctor panel as typed.
struct Doctor {
    QString name, council, percent, employment, basePay, tax, speciality, tel, address, start, end, account, bank;
    bool active = true;
};

// The doctors list: every doctor with active_view, estekhdam_name, madrak_name and
// an empty bank_name;
// with a search text the doctors whose name (or code, byCode) contains it.
QString listSql(const QString &search, bool byCode, QVariantMap *params);

// Saves a new doctor (code: largest plus one) or the doctor code; gives its code.
// An edit given the panel as it was loaded writes only the columns whose boxes differ.
// A percent, base pay or tax that is no number throws db::Error.
qint64 save(const QSqlDatabase &db, bool isNew, qint64 code, const Doctor &d,
            const edited::Loaded<Doctor> &loaded = {});

// Deletes the doctor; refused (false, *usedIn naming the records) while treatment
// events, admissions, appointments, payments or laboratory orders name it.
bool remove(const QSqlDatabase &db, qint64 code, const QVariantMap &shown, QString *usedIn);

print::Layout listLayout();
print::Document list(print::Layout &layout, const print::RowSource &rows, const QString &clinic,
                     const print::Stamp &stamp);

// An active doctor as the treatment form shows it: name, percent and council
// number as stored; nullopt when no active doctor has the code.
struct Shown {
    QVariant name, percent, nezam;
};
std::optional<Shown> findActive(const QSqlDatabase &db, qint64 code);

// The active treating doctors (speciality 5), code and name, for a code-and-name list.
QString treatingListSql();

}  // namespace doctors

namespace discountsources {

inline const QString kNoName = QStringLiteral("نام را وارد كنيد");
inline const QString kSaved = QStringLiteral("اطلاعات ثبت گرديد ");
inline const QString kEdited = QStringLiteral("اطلاعات ويرايش گرديد ");

struct Source {
    QString name;
    bool refundable = false;  // type 1, else 2
    bool active = true;
    bool free = false;        // ray 1, else 0
};

QString listSql();
// An edit given the panel as it was loaded writes only the columns whose boxes differ.
qint64 save(const QSqlDatabase &db, bool isNew, qint64 code, const Source &s,
            const edited::Loaded<Source> &loaded = {});
// Deletes the source; refused while a discount of a visit names it.
bool remove(const QSqlDatabase &db, qint64 code, const QVariantMap &shown, QString *usedIn);

}  // namespace discountsources

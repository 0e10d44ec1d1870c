/*
 * Loads a visit's admission row by its number and reads from it the tarkhis flag, the patient's
 * name with family, the father and rid2.
 */
#include "forms/treatment/visitheader.h"

#include "core/reception/admission.h"
#include "core/shell/mastdata.h"
#include "forms/shell/Terrore.h"

#include <QLineEdit>

namespace {
const QString kNoData = QStringLiteral("براي اين بيمار اطلاعاتي ثبت نشده است");
}

bool VisitHeader::finished() const { return row.value(QStringLiteral("tarkhis")).toInt() == 1; }

QString VisitHeader::patientName() const {
    return row.value(QStringLiteral("name")).toString() + QLatin1Char(' ') + row.value(QStringLiteral("family")).toString();
}

QString VisitHeader::father() const { return row.value(QStringLiteral("father")).toString(); }

QString VisitHeader::visitNo() const { return QString::number(row.value(QStringLiteral("rid2")).toLongLong()); }

// A visit text that is not a whole number, such as "12a", never reaches the database and is
// treated like a missing visit. Either way the error shows, focus returns to visitBox and the
// result is empty.
std::optional<VisitHeader> loadVisitHeader(const QString &visit, QLineEdit *visitBox) {
    bool number = false;
    const qint64 rid = visit.trimmed().toLongLong(&number);
    auto row = number ? admission::loadVisit(mastdata().Dent, rid) : std::nullopt;
    if (!row) {
        errore().Show(kNoData);
        visitBox->setFocus();
        return std::nullopt;
    }
    return VisitHeader{rid, std::move(*row)};
}

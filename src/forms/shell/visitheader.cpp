/*
 * Turns a typed visit number into the admission row behind the patient header, and builds and lays
 * out that header's widgets. loadVisitHeader asks admission::loadVisit for the row and wraps it
 * with its number; the accessors read named columns of that row. placeVisitHeader takes the parent
 * for its captions from the visit box, so it is given the widgets that makeVisitHeader made.
 */
#include "forms/shell/visitheader.h"

#include "core/reception/admission.h"
#include "core/shell/mastdata.h"
#include "forms/shell/digits.h"
#include "forms/shell/Terrore.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {
const QString kNoData = QStringLiteral("براي اين بيمار اطلاعاتي ثبت نشده است");
}

// Only a stored 1 counts as ended; a missing column converts to 0 and reads as still under
// treatment.
bool VisitHeader::finished() const { return row.value(QStringLiteral("tarkhis")).toInt() == 1; }

QString VisitHeader::patientName() const {
    return row.value(QStringLiteral("name")).toString() + QLatin1Char(' ') + row.value(QStringLiteral("family")).toString();
}

QString VisitHeader::father() const { return row.value(QStringLiteral("father")).toString(); }

QString VisitHeader::visitNo() const { return QString::number(row.value(QStringLiteral("rid2")).toLongLong()); }

std::optional<VisitHeader> loadVisitHeader(const QString &visit, QLineEdit *visitBox) {
    bool number = false;
    // Surrounding spaces are dropped; any other non-digit leaves number false, so the database is
    // not asked and the same message follows as for an unknown visit.
    const qint64 rid = visit.trimmed().toLongLong(&number);
    auto row = number ? admission::loadVisit(mastdata().Dent, rid) : std::nullopt;
    if (!row) {
        errore().Show(kNoData);
        visitBox->setFocus();
        return std::nullopt;
    }
    return VisitHeader{rid, std::move(*row)};
}

VisitHeaderWidgets makeVisitHeader(QWidget *parent) {
    auto *visit = new QLineEdit(parent);
    visit->setObjectName(QStringLiteral("sh_p"));
    visit->setLayoutDirection(Qt::LeftToRight);
    acceptDigitsOnly(visit);
    auto *name = new StoredTextLabel(QStringLiteral("name"), parent);
    auto *father = new StoredTextLabel(QStringLiteral("n_father"), parent);
    return {visit, name, father};
}

void placeVisitHeader(QGridLayout *grid, const VisitHeaderWidgets &w) {
    QWidget *parent = w.visit->parentWidget();
    grid->addWidget(new QLabel(QStringLiteral(" پرونده دندانپزشكي :"), parent), 0, 0);
    grid->addWidget(w.visit, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral(" بيمار:"), parent), 0, 2);
    grid->addWidget(w.name, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral(" نام پدر:"), parent), 0, 4);
    grid->addWidget(w.father, 0, 5);
}

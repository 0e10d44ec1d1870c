#pragma once
// The clinic's departments (d_place).

#include <QVariantMap>
#include "core/database/editedvalues.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace admin {

struct Place {
    QString name;
    QString type;  // "بخش", "پاراكلينيك" or "ساير"
    QString tel;
    bool active = true;
};

// A new department with the next code (taken in the same transaction); gives the code.
qint64 insertPlace(const QSqlDatabase &db, const Place &p);
// db::RowGone when the department is no longer there.
// Writes the columns of p that differ from the place as the edit loaded it (all without it).
void updatePlace(const QSqlDatabase &db, qint64 code, const Place &p, const edited::Loaded<Place> &loaded = {});
void deletePlace(const QSqlDatabase &db, qint64 code, const QVariantMap &shown);

}  // namespace admin

#pragma once
// The clinic's departments (d_place).

#include <QSqlDatabase>
#include <QString>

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
void updatePlace(const QSqlDatabase &db, qint64 code, const Place &p);
void deletePlace(const QSqlDatabase &db, qint64 code);

}  // namespace admin

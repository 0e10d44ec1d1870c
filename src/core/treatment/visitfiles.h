#pragma once
// The advice rows and the pictures of a visit.

#include "core/shell/checkfailure.h"

#include <QVariantMap>
#include <QByteArray>
#include <QList>
#include "core/database/editedvalues.h"

#include <QSqlDatabase>
#include <QString>
#include <array>
#include <optional>

namespace advice {

// One advice row as its entry panel holds it.
struct Advice {
    qint64 rid2 = 0;
    QString service, count;         // digits
    std::array<QString, 4> teeth;   // upper left, upper right, lower left, lower right
    QString canal, remark, date;    // remark: the name of the picked d_tozih row; date ShamsiDate10
    int operatorCode = 0;
};

inline const QString kMsgService = QStringLiteral("جهت ثبت توصيه را وارد کنيد");
inline const QString kMsgCount = QStringLiteral("جهت ثبت تعداد را وارد  کنيد");
inline const QString kMsgTooth = QStringLiteral("جهت ثبت شماره دندان را وارد  کنيد");

// The first failing check: message and the box for the focus ("c_servic", "tedad",
// "dandan1"); nullopt when the row may be saved. A count that is not a whole number
// is refused with the count's message.
using ::CheckFailure;
std::optional<CheckFailure> check(const Advice &a);

// The statement of the grid: the visit's rows of dent_v_tosieh ordered by service.
QString listSql();

// Appends (row 0) or rewrites the row; gives its row. Refused with nothing written:
// a visit a.rid2 that does not exist (visitrow::NoVisit), a row of another visit
// (visitrow::NotOfVisit), a row no longer there (db::RowGone), a service code that
// names no service (references::UnknownCode). Given the row as the edit loaded it,
// only the columns that differ from it are written.
qint64 save(const QSqlDatabase &db, const Advice &a, qint64 row, const edited::Loaded<Advice> &loaded = {});

// Deletes every advice of the service of that row for the visit; refused as save
// refuses a row.
void removeService(const QSqlDatabase &db, qint64 rid2, qint64 row, const QVariantMap &shown);

}  // namespace advice

namespace pictures {

// Pictures larger than this are refused.
inline constexpr qint64 kMaxBytes = 20LL * 1024 * 1024;
inline const QString kMsgTooLarge = QStringLiteral("حجم تصوير بيش از 20 مگابايت است");
inline const QString kMsgNotPicture = QStringLiteral("فايل انتخاب شده تصوير نيست");

struct Picture {
    qint64 row = 0;
    QByteArray bytes;  // empty for a NULL image
};

// The visit's pictures, oldest first.
QList<Picture> ofVisit(const QSqlDatabase &db, qint64 rid2);

// Reads a picture file: its bytes when it is a readable picture within the size
// limit, else the message that refuses it. One of the embedded database's files is
// refused before it is opened.
struct Read {
    QByteArray bytes;
    QString refusal;  // empty: accepted
};
Read readFile(const QString &fileName);

// Appends the picture's bytes unchanged; gives the new row.
qint64 add(const QSqlDatabase &db, qint64 rid2, const QByteArray &bytes);
void remove(const QSqlDatabase &db, qint64 row, const QVariantMap &shown);

}  // namespace pictures

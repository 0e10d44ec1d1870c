/*
 * Stores a visit's advice rows and pictures. An advice entry is checked by check() before save(),
 * which runs in one transaction: the service code is checked, then either the visit is required
 * and a row inserted, or the row is required to belong to the visit and only changed columns are
 * written. removeService deletes every advice of a service for the visit. A picture file is read
 * and decoded by readFile, and only its raw bytes are stored by add; ofVisit lists and remove
 * deletes picture rows.
 */
#include "core/treatment/visitfiles.h"
#include "core/database/shownrow.h"

#include "core/database/db.h"
#include "core/database/editedvalues.h"
#include "core/database/dbfiles.h"
#include "core/database/nullorder.h"
#include "core/database/references.h"
#include "core/database/visitrow.h"
#include "core/treatment/events.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include "core/shell/numbers.h"

#include <QImageReader>
#include <QSqlQuery>

namespace advice {

std::optional<CheckFailure> check(const Advice &a) {
    // The checks run service, count, tooth, so the first failure names the box that takes the
    // focus.
    if (a.service.trimmed().isEmpty()) return CheckFailure{kMsgService, QStringLiteral("c_servic")};
    // A blank count, or one numbers::takes refuses as a Count, fails with the count's message.
    if (a.count.trimmed().isEmpty() || !numbers::takes(a.count, numbers::Kind::Count))
        return CheckFailure{kMsgCount, QStringLiteral("tedad")};
    bool anyTooth = false;
    // One non-blank tooth box among the four is enough.
    for (const QString &t : a.teeth) anyTooth = anyTooth || !t.trimmed().isEmpty();
    if (!anyTooth) return CheckFailure{kMsgTooth, QStringLiteral("dandan1")};
    return std::nullopt;
}

QString listSql() {
    // Rows whose service is NULL take the low end of the order; row breaks ties within a service.
    return QStringLiteral("SELECT * FROM dent_v_tosieh WHERE rid = :rid ORDER BY ") + db::nullsLow(QStringLiteral("service")) +
           QStringLiteral(", row");
}

namespace {
// The row's columns as the entry gives them; who saved goes with them.
QVariantMap columnsOf(const Advice &a) {
    // The same map serves as insert values and as the mapper of the loaded row, so each column
    // listed here is written and compared alike.
    return {
        {QStringLiteral("rid"), a.rid2},
        {QStringLiteral("service"), a.service.trimmed().toLongLong()},
        {QStringLiteral("snum"), numbers::columnValue(a.count, QStringLiteral("d_tosieh"), QStringLiteral("snum"))},
        {QStringLiteral("dandan1"), a.teeth[0]},
        {QStringLiteral("dandan2"), a.teeth[1]},
        {QStringLiteral("dandan3"), a.teeth[2]},
        {QStringLiteral("dandan4"), a.teeth[3]},
        // This list reads left to right: upper left <> upper right.
        {QStringLiteral("dandan_top"), events::joinTeeth(a.teeth[0], a.teeth[1])},
        {QStringLiteral("dandan_but"), events::joinTeeth(a.teeth[2], a.teeth[3])},
        {QStringLiteral("canal"), a.canal},
        {QStringLiteral("tozih"), a.remark},
        {QStringLiteral("sdate"), a.date},
    };
}
}  // namespace

qint64 save(const QSqlDatabase &d, const Advice &a, qint64 row, const edited::Loaded<Advice> &loaded) {
    QVariantMap v = columnsOf(a);
    // The operator goes only into the insert's values; an update passes it apart from the compared
    // columns.
    v.insert(QStringLiteral("opr"), a.operatorCode);
    return db::inTransaction(d, [&] {
        // The service code is checked before either branch, so an unknown code writes nothing.
        references::require(d, QStringLiteral("d_tosieh"), v);
        // Row 0 means a new row: the visit must exist, then the insert gives back the new row.
        if (row == 0) {
            visitrow::requireVisit(d, a.rid2);
            return db::insertReturning(
                d,
                QStringLiteral("INSERT INTO d_tosieh (rid, service, snum, dandan1, dandan2, dandan3, dandan4, dandan_top, "
                               "dandan_but, canal, tozih, sdate, opr) VALUES (:rid, :service, :snum, :dandan1, :dandan2, "
                               ":dandan3, :dandan4, :dandan_top, :dandan_but, :canal, :tozih, :sdate, :opr) RETURNING row"),
                v);
        }
        // An existing row must belong to a.rid2 before only its columns differing from the loaded
        // values are written.
        visitrow::require(d, visitrow::Table::Advice, row, a.rid2);
        edited::updateChanged(d, QStringLiteral("d_tosieh"), QStringLiteral("row"), row, columnsOf(a),
                              edited::loadedValues(loaded, columnsOf, QStringLiteral("d_tosieh")), {{QStringLiteral("opr"), a.operatorCode}});
        return row;
    });
}

void removeService(const QSqlDatabase &d, qint64 rid2, qint64 row, const QVariantMap &shown) {
    db::inTransaction(d, [&] {
        visitrow::require(d, visitrow::Table::Advice, row, rid2);
        // The row is checked against the values the grid shows for it.
        shown::require(d, QStringLiteral("d_tosieh"), QStringLiteral("row"), row, shown);
        // Deletes every row of the visit sharing the given row's service; "OR row = :row" still
        // removes the given row when its service is NULL, since a comparison with NULL matches
        // nothing.
        db::exec(d,
                 QStringLiteral("DELETE FROM d_tosieh WHERE rid = :rid AND (service = (SELECT service FROM d_tosieh "
                                "WHERE row = :row) OR row = :row)"),
                 {{QStringLiteral("rid"), rid2}, {QStringLiteral("row"), row}});
    });
}

}  // namespace advice

namespace pictures {

QList<Picture> ofVisit(const QSqlDatabase &d, qint64 rid2) {
    QList<Picture> out;
    QSqlQuery q = db::exec(d, QStringLiteral("SELECT row, image FROM d_tasvir WHERE rid = :rid ORDER BY row"),
                           {{QStringLiteral("rid"), rid2}});
    while (q.next()) out.append({q.value(0).toLongLong(), q.value(1).toByteArray()});
    return out;
}

Read readFile(const QString &fileName) {
    Read r;
    // A file dbfiles refuses is turned away before it is sized or opened.
    if (r.refusal = dbfiles::refusal(fileName); !r.refusal.isEmpty()) return r;
    // The size comes from the file's metadata, so a file above 20 MiB is never read into memory.
    if (QFileInfo(fileName).size() > kMaxBytes) {
        r.refusal = kMsgTooLarge;
        return r;
    }
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        r.refusal = f.errorString();
        return r;
    }
    const QByteArray bytes = f.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    // The bytes are decoded only to prove they are a picture; the decoded image is dropped and the
    // file's own bytes are kept.
    QImageReader reader(&buffer);
    if (reader.read().isNull()) {
        r.refusal = kMsgNotPicture;
        return r;
    }
    r.bytes = bytes;
    return r;
}

qint64 add(const QSqlDatabase &d, qint64 rid2, const QByteArray &bytes) {
    return db::insertReturning(d, QStringLiteral("INSERT INTO d_tasvir (rid, image) VALUES (:rid, :image) RETURNING row"),
                               {{QStringLiteral("rid"), rid2}, {QStringLiteral("image"), bytes}});
}

void remove(const QSqlDatabase &d, qint64 row, const QVariantMap &shown) {
    // The delete is given the values shown for the row along with its key.
    shown::deleteRow(d, QStringLiteral("d_tasvir"), QStringLiteral("row"), row, shown);
}

}  // namespace pictures

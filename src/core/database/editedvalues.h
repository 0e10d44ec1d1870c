#pragma once
// An edit writes only what the user changed. The form keeps the values its boxes
// gave when the edit opened (read with the same function the save reads them with),
// and the save hands both to the core: a column whose value at the save equals the
// one loaded is not written, so what another workstation or another form wrote to it
// meanwhile stands.
//
//   Loaded = valuesOf(readBoxes());                    // when the edit opens
//   edited::updateChanged(db, "doctors", "code", code, valuesOf(readBoxes()), Loaded);

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace edited {

// Two values of one column are the same when both are NULL (or invalid), or when
// neither is and they compare equal (numbers by value, texts by their characters).
bool sameValue(const QVariant &a, const QVariant &b);

// The columns of now whose values differ from loaded's; a column loaded does not
// hold counts as changed.
QVariantMap changedOnly(const QVariantMap &now, const QVariantMap &loaded);

// Updates the row of table whose keyColumn holds key with the columns of now that
// differ from loaded; withChange (who saved and when) is written along only when some
// column of now is. With nothing changed nothing is written, but a row deleted
// meanwhile still gives db::RowGone, as an edit that writes does. Table and column
// names come from the code's fixed lists. Run it inside the save's transaction.
// Returns the columns written.
QVariantMap updateChanged(const QSqlDatabase &db, const QString &table, const QString &keyColumn,
                          const QVariant &key, const QVariantMap &now, const QVariantMap &loaded,
                          const QVariantMap &withChange = {});

// The values an edit loaded, for a save that is given them only when it edits:
// valuesOf(*loaded), or nothing (every column counts as changed) without them.
template <class T, class F>
QVariantMap loadedValues(const std::optional<T> &loaded, F valuesOf) {
    return loaded ? QVariantMap(valuesOf(*loaded)) : QVariantMap();
}

}  // namespace edited

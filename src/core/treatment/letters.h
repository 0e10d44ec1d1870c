#pragma once
// Letter and certificate templates (sub_g) in groups (g_letter), the fields a
// template's field group offers (code_v_f), the merge of a template's body with one
// patient's values, and the letter's printout.

#include "core/print/document.h"
#include "core/print/layout.h"

#include <QVariantMap>
#include <QList>
#include "core/database/editedvalues.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>
#include <stdexcept>

namespace letters {

// The six parts of a letter.
struct Parts {
    QString header, onvan, matn, emza, ronevesht, pavaraghi;
};

// The six parts of a template as its stored row holds them (column names in any letter case).
Parts partsOf(const QVariantMap &row);

struct Template {
    qint64 code = 0;
    qint64 group = 0;       // code_g
    QString title;          // name_n
    qint64 fieldGroup = 0;  // code_view, 0 = none
    Parts parts;
};

// A line of a pick list or of the group's template list.
struct Entry {
    qint64 code = 0;
    QString name;
};

// The name of the letter group (or of a field group); nullopt when there is none.
std::optional<QString> groupName(const QSqlDatabase &db, qint64 group);
std::optional<QString> fieldGroupName(const QSqlDatabase &db, qint64 fieldGroup);

// The templates of a group (title and number), in the table's order.
QList<Entry> templatesOfGroup(const QSqlDatabase &db, qint64 group);

// A template by its number; nullopt when there is none.
std::optional<Template> loadTemplate(const QSqlDatabase &db, qint64 code);

// A field of a field group: the label shown and the column of the merge source.
struct Field {
    QString label;
    QString column;
};
QList<Field> fieldsOf(const QSqlDatabase &db, qint64 fieldGroup);

// The number a new template would get now (shown before the save; the save takes
// its own).
qint64 nextTemplateCode(const QSqlDatabase &db);
// Adds the template with the next number, taken in the same transaction; gives it.
qint64 addTemplate(const QSqlDatabase &db, const Template &t);
// Writes the six parts of the template; db::RowGone when it no longer exists.
// Writes only the parts that differ from those the edit loaded (all without them).
void saveParts(const QSqlDatabase &db, qint64 code, const Parts &parts, const edited::Loaded<Parts> &loaded = {});
void removeTemplate(const QSqlDatabase &db, qint64 code, const QVariantMap &shown);

// The body with its "#" marks replaced, in order, by the values of the letter's
// fields: a NULL value by a blank, any other by a blank and the value quoted as a
// text literal ('…', inner quotes doubled); marks after the last field are dropped.
QString merge(const QString &body, const QList<QVariant> &values);

// A merge refused before any SQL: the source or a column is not in the database.
struct MergeRefused : std::runtime_error {
    explicit MergeRefused(const QString &message);
    QString message;
};
inline const QString kMsgNoSource = QStringLiteral("منبع اطلاعات اين نامه در بانك اطلاعاتي موجود نمي باشد");
// "%1" is the column's name.
inline const QString kMsgNoColumn = QStringLiteral("فيلد %1 در منبع اطلاعات اين نامه موجود نمي باشد");

// The values of columns for the file number, read from the template's merge source
// (nameh_view.name_f1), one per column in order; all NULL when the source has no
// row for the file. The source and every column must be found in the database's
// catalogue (the source needs a rid column too); otherwise MergeRefused. A letter
// without fields reads nothing and needs no source.
QList<QVariant> mergeValues(const QSqlDatabase &db, qint64 templateCode, qint64 fileNo, const QStringList &columns);

// The letter's print layout and its labels: header, onvan, matn_n, emza_v,
// ronevesht_v, pavaraghi and the date QRLabel1.
print::Layout letterLayout();
struct LabelFonts {
    double size = 0;  // points; 0 = the layout's
    bool bold = false;
    QString family{};  // empty = the layout's
    bool italic = false;
};
// The letter as printed: the six parts, each in its font, and "تاريخ :" with the
// Jalali date (yyyy/mm/dd).
print::Document letterDocument(print::Layout &layout, const Parts &parts, const QString &date,
                               const QList<LabelFonts> &fonts = {});

}  // namespace letters

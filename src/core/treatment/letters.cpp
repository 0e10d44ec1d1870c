/*
 * Keeps letter templates in sub_g under groups in g_letter, reads the fields a field group offers
 * from code_v_f, fills a template's body with one patient's values and lays the letter out for
 * printing. Reads are single parameterised queries. addTemplate and saveParts write inside
 * db::inTransaction, and saveParts hands the loaded parts to edited::updateChanged alongside the
 * new ones. A merge takes two calls: mergeValues reads the listed columns for one file number from
 * the template's source, then merge puts those values into the body at its "#" marks. For
 * printing, letterLayout builds the bands and labels, and letterDocument sets fonts and texts on
 * that layout and paginates it.
 */
#include "core/treatment/letters.h"
#include "core/database/shownrow.h"

#include "core/database/db.h"
#include "core/database/editedvalues.h"
#include "core/database/nullorder.h"
#include "core/database/references.h"
#include "core/print/rows.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace letters {

namespace {

// Runs the lookup with the code bound to :c and gives the first column of the first row. The
// result is nullopt only when no row comes back, so a row whose name is NULL gives an empty
// string.
std::optional<QString> nameOf(const QSqlDatabase &d, const QString &sql, qint64 code) {
    QSqlQuery q = db::exec(d, sql, {{QStringLiteral("c"), code}});
    if (!q.next()) return std::nullopt;
    return q.value(0).toString();
}

// Maps the six parts to the parameter names the sub_g INSERT uses. saveParts passes this map as
// the new values and also uses this function to turn the loaded parts into their map.
QVariantMap partParams(const Parts &p) {
    return {{QStringLiteral("header"), p.header},   {QStringLiteral("onvan"), p.onvan},
            {QStringLiteral("matn"), p.matn},       {QStringLiteral("emza"), p.emza},
            {QStringLiteral("ronevesht"), p.ronevesht}, {QStringLiteral("pavaraghi"), p.pavaraghi}};
}

// The name of a table or view as the catalogue spells it; empty when there is none.
QString catalogueTable(const QSqlDatabase &d, const QString &name) {
    const QString want = name.trimmed().toLower();
    // A blank name matches nothing, which mergeValues turns into MergeRefused.
    if (want.isEmpty()) return {};
    // Tables are searched before views, so a table wins over a view whose name differs only in
    // letter case.
    for (auto kind : {QSql::Tables, QSql::Views})
        for (const QString &t : d.tables(kind))
            if (t.toLower() == want) return t;
    return {};
}

// The value as the letter shows it: whole numbers without decimals.
QString textOf(const QVariant &v) { return print::displayText(v); }

}  // namespace

MergeRefused::MergeRefused(const QString &m) : std::runtime_error(m.toStdString()), message(m) {}

std::optional<QString> groupName(const QSqlDatabase &d, qint64 group) {
    return nameOf(d, QStringLiteral("SELECT name FROM g_letter WHERE code = :c"), group);
}

std::optional<QString> fieldGroupName(const QSqlDatabase &d, qint64 fieldGroup) {
    return nameOf(d, QStringLiteral("SELECT name FROM code_v WHERE code = :c"), fieldGroup);
}

QList<Entry> templatesOfGroup(const QSqlDatabase &d, qint64 group) {
    QList<Entry> out;
    QSqlQuery q = db::exec(d, QStringLiteral("SELECT code, name_n FROM sub_g WHERE code_g = :g ORDER BY ") + db::nullsLow(QStringLiteral("code")),
                           {{QStringLiteral("g"), group}});
    while (q.next()) out << Entry{q.value(0).toLongLong(), q.value(1).toString()};
    return out;
}

std::optional<Template> loadTemplate(const QSqlDatabase &d, qint64 code) {
    QSqlQuery q = db::exec(d,
                           QStringLiteral("SELECT code, code_g, name_n, code_view, header, onvan, matn, emza, ronevesht, "
                                          "pavaraghi FROM sub_g WHERE code = :c"),
                           {{QStringLiteral("c"), code}});
    if (!q.next()) return std::nullopt;
    Template t;
    t.code = q.value(0).toLongLong();
    t.group = q.value(1).toLongLong();
    t.title = q.value(2).toString();
    t.fieldGroup = q.value(3).toLongLong();
    QVariantMap row;
    // Columns 4 to 9 are the six parts. They are stored under the names the driver reports, and
    // partsOf lowercases them, so the letter case the database uses does not matter.
    for (int i = 4; i < 10; ++i) row.insert(q.record().fieldName(i), q.value(i));
    t.parts = partsOf(row);
    return t;
}

Parts partsOf(const QVariantMap &row) {
    QVariantMap lower;
    // Keys are lowercased first. A part whose column is absent comes out as an empty string.
    for (auto it = row.cbegin(); it != row.cend(); ++it) lower.insert(it.key().toLower(), it.value());
    const auto part = [&](const char *column) { return lower.value(QLatin1String(column)).toString(); };
    return {part("header"), part("onvan"), part("matn"), part("emza"), part("ronevesht"), part("pavaraghi")};
}

QList<Field> fieldsOf(const QSqlDatabase &d, qint64 fieldGroup) {
    QList<Field> out;
    QSqlQuery q = db::exec(d, QStringLiteral("SELECT label, name FROM code_v_f WHERE code_v = :c"),
                           {{QStringLiteral("c"), fieldGroup}});
    while (q.next()) out << Field{q.value(0).toString(), q.value(1).toString()};
    return out;
}

qint64 nextTemplateCode(const QSqlDatabase &d) {
    // Gives one past the largest code, or 1 when sub_g is empty, because MAX gives NULL there and
    // COALESCE makes it 0. For example, codes 3 and 7 give 8. The number is only read, not
    // reserved.
    return db::scalar(d, QStringLiteral("SELECT COALESCE(MAX(code), 0) + 1 FROM sub_g")).toLongLong();
}

qint64 addTemplate(const QSqlDatabase &d, const Template &t) {
    return db::inTransaction(d, [&] {
        // The group and field-group codes are checked before a number is taken or the row is
        // written.
        references::require(d, QStringLiteral("sub_g"),
                            {{QStringLiteral("code_g"), t.group}, {QStringLiteral("code_view"), t.fieldGroup}});
        // The number is taken here inside the transaction, not from nextTemplateCode, so the
        // number shown before the save may differ from the one returned.
        const qint64 code = db::nextCode(d, QStringLiteral("sub_g"));
        QVariantMap p = partParams(t.parts);
        p.insert(QStringLiteral("code"), code);
        p.insert(QStringLiteral("g"), t.group);
        p.insert(QStringLiteral("title"), t.title);
        p.insert(QStringLiteral("view"), t.fieldGroup);
        db::exec(d,
                 QStringLiteral("INSERT INTO sub_g (code, code_g, name_n, code_view, header, onvan, matn, emza, "
                                "ronevesht, pavaraghi) VALUES (:code, :g, :title, :view, :header, :onvan, :matn, "
                                ":emza, :ronevesht, :pavaraghi)"),
                 p);
        return code;
    });
}

void saveParts(const QSqlDatabase &d, qint64 code, const Parts &parts, const edited::Loaded<Parts> &loaded) {
    db::inTransaction(d, [&] {
        edited::updateChanged(d, QStringLiteral("sub_g"), QStringLiteral("code"), code, partParams(parts),
                              edited::loadedValues(loaded, partParams, QStringLiteral("sub_g")));
    });
}

void removeTemplate(const QSqlDatabase &d, qint64 code, const QVariantMap &shown) {
    // The row is removed through shown::deleteRow, which gets the values the list shows for it.
    shown::deleteRow(d, QStringLiteral("sub_g"), QStringLiteral("code"), code, shown);
}

QString merge(const QString &body, const QList<QVariant> &values) {
    QString out;
    out.reserve(body.size());
    qsizetype next = 0;
    // Each "#" takes the next value in order. For example, body "a#b#c#" with values "O'K" and
    // NULL gives "a 'O''K'b c": the first mark becomes a blank and the quoted text, the second a
    // lone blank, and the third finds no value and vanishes.
    for (QChar c : body) {
        if (c != QLatin1Char('#')) {
            out += c;
            continue;
        }
        // A mark beyond the last value adds nothing at all, not even the blank.
        if (next >= values.size()) continue;
        const QVariant &v = values.at(next++);
        out += QLatin1Char(' ');
        if (v.isNull() || !v.isValid()) continue;
        QString quoted = textOf(v);
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        out += QLatin1Char('\'') + quoted + QLatin1Char('\'');
    }
    return out;
}

QList<QVariant> mergeValues(const QSqlDatabase &d, qint64 templateCode, qint64 fileNo, const QStringList &columns) {
    // Starts as one invalid, NULL QVariant per column. These stay when the source has no row for
    // the file.
    QList<QVariant> values(columns.size());
    if (columns.isEmpty()) return values;
    const QString named = db::scalar(d, QStringLiteral("SELECT name_f1 FROM nameh_view WHERE code = :c"),
                                     {{QStringLiteral("c"), templateCode}})
                              .toString();
    // Only names the catalogue knows, spelt as it spells them, reach the statement.
    const QString source = catalogueTable(d, named);
    // Only plain identifiers may be pasted into the SQL, because table and column names cannot be
    // bound as parameters.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // A name_f1 that is NULL, blank or absent from the catalogue is refused just as a name with
    // other characters is.
    if (source.isEmpty() || !plain.match(source).hasMatch()) throw MergeRefused(kMsgNoSource);
    const QSqlRecord record = d.record(source);
    auto column = [&](const QString &name) {
        // QSqlRecord::indexOf matches field names regardless of case, and a blank name counts as
        // missing. The record's own spelling goes into the statement, while the message keeps the
        // name as it was asked for.
        const int i = name.trimmed().isEmpty() ? -1 : record.indexOf(name.trimmed());
        const QString found = i >= 0 ? record.fieldName(i) : QString();
        if (found.isEmpty() || !plain.match(found).hasMatch()) throw MergeRefused(kMsgNoColumn.arg(name));
        return found;
    };
    // rid is looked up first, so a source without it is refused before any listed column is
    // checked.
    const QString rid = column(QStringLiteral("rid"));
    QStringList selected;
    for (const QString &c : columns) selected << column(c);

    QSqlQuery q = db::exec(d,
                           QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :rid")
                               .arg(selected.join(QStringLiteral(", ")), source, rid),
                           {{QStringLiteral("rid"), fileNo}});
    // Only the first row for the file is read. The values keep the order of columns, and a column
    // asked for twice is selected twice.
    if (q.next())
        for (int i = 0; i < columns.size(); ++i) values[i] = q.value(i);
    return values;
}

print::Layout letterLayout() {
    using print::BandKind;
    print::Layout l;
    l.title = QStringLiteral("نامه");
    l.orientation = QPageLayout::Landscape;
    l.fontSize = 12;
    // Positions are derived from the printable width. For example, the header label starts at 70
    // and is w - 140 wide, leaving 70 free on each side.
    const double w = l.printableWidth();

    print::Band &head = l.band(BandKind::PageHeader, 30);
    head.label(QStringLiteral("header"), 70, 0, w - 140, 20).wrap();
    // The right-hand 60 units hold a fixed caption, with QRLabel1 beneath it at 8; letterDocument
    // fills that label with the date.
    head.text(QStringLiteral("شماره"), w - 60, 0, 60, 7);
    head.label(QStringLiteral("QRLabel1"), w - 60, 8, 60, 7);

    l.band(BandKind::ColumnHeader, 12).label(QStringLiteral("onvan"), 20, 0, w - 40, 10).wrap();
    l.band(BandKind::Detail, 40).label(QStringLiteral("matn_n"), 10, 0, w - 20, 30).wrap();

    print::Band &end = l.band(BandKind::Summary, 30);
    end.text(QStringLiteral("رونوشت :"), 0, 4, 25, 7);
    // ronevesht_v runs from 25 to w/2 - 10 and emza_v from w/2 + 10 to w - 10, leaving a gap of 20
    // between them.
    end.label(QStringLiteral("ronevesht_v"), 25, 4, w / 2 - 35, 20).wrap();
    end.label(QStringLiteral("emza_v"), w / 2 + 10, 4, w / 2 - 20, 20).wrap().center();

    l.band(BandKind::PageFooter, 20).label(QStringLiteral("pavaraghi"), 10, 0, w - 20, 15).wrap();
    return l;
}

print::Document letterDocument(print::Layout &layout, const Parts &parts, const QString &date,
                               const QList<LabelFonts> &fonts) {
    // Index i ties fonts[i], names[i] and texts[i] together, so the three lists must stay in the
    // same order.
    static const QStringList names = {QStringLiteral("header"), QStringLiteral("onvan"),
                                      QStringLiteral("matn_n"), QStringLiteral("emza_v"),
                                      QStringLiteral("ronevesht_v"), QStringLiteral("pavaraghi")};
    const QStringList texts = {parts.header, parts.onvan, parts.matn, parts.emza, parts.ronevesht, parts.pavaraghi};
    // The fonts first, then the texts, as the memos hand them over.
    for (int i = 0; i < fonts.size() && i < names.size(); ++i)
        for (print::BandKind k : {print::BandKind::PageHeader, print::BandKind::ColumnHeader, print::BandKind::Detail,
                                  print::BandKind::Summary, print::BandKind::PageFooter})
            for (print::Item &item : layout.band(k).items)
                if (item.name == names.at(i)) {
                    item.fontSize = fonts.at(i).size;
                    item.isBold = fonts.at(i).bold;
                    item.fontFamily = fonts.at(i).family;
                    item.isItalic = fonts.at(i).italic;
                }
    // matn goes into label matn_n, emza into emza_v and ronevesht into ronevesht_v.
    for (int i = 0; i < names.size(); ++i) layout.setLabel(names.at(i), texts.at(i));
    layout.setLabel(QStringLiteral("QRLabel1"), QStringLiteral("تاريخ :") + date);
    // One empty row gives paginate a single detail row to print.
    print::MapRows one({QVariantMap()});
    return print::paginate(layout, one);
}

}  // namespace letters

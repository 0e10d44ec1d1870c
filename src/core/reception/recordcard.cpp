/*
 * Builds the printed dental record card of one visit: a fixed A4 layout whose title band holds the
 * patient, admission and findings, and whose detail rows list the visit's treatment events.
 * cardLayout describes the card once; RecordCard keeps that layout and, on each build, fills its
 * labels from dent_bimar_reg_v, the medical history and the Findings read by findingsOfVisit, then
 * paginates the event rows into a Document. visit prints every event of the visit, range only
 * those between two treatment dates; both go through build, so labels are always set before the
 * rows are laid out.
 */
#include "core/database/clinicrow.h"
#include "core/reception/recordcard.h"

#include "core/database/db.h"
#include "core/database/nullorder.h"
#include "core/print/rows.h"

#include <QSqlRecord>

namespace recordcard {

namespace {

using namespace print;

// Printed in a framed gum box to tick it.
const QString kMark = QStringLiteral("##");
// Default texts of the two prosthesis labels; they share their place with the prosthesis text, so
// only one of the two is shown.
const QString kFixed = QStringLiteral("ثابت:");
const QString kRemovable = QStringLiteral("متحرك");

// Four framed labels as a two-by-two tooth grid: 1 upper left, 2 upper right,
// 3 lower left, 4 lower right (x runs from the right edge).
void toothGrid(Band &b, const QString &prefix, double x, double y, double w, double h) {
    // Each cell is half the frame; since x counts from the right edge, the cell at x is the
    // right-hand one, which is why 2 and 4 take x and 1 and 3 take x + cw.
    const double cw = w / 2, ch = h / 2;
    b.label(prefix + QLatin1Char('2'), x, y, cw, ch).center().frame();
    b.label(prefix + QLatin1Char('1'), x + cw, y, cw, ch).center().frame();
    b.label(prefix + QLatin1Char('4'), x, y + ch, cw, ch).center().frame();
    b.label(prefix + QLatin1Char('3'), x + cw, y + ch, cw, ch).center().frame();
}

// The same two-by-two frame as toothGrid but with blank cells, for the B.W box, which has no field
// of its own.
void emptyGrid(Band &b, double x, double y, double w, double h) {
    const double cw = w / 2, ch = h / 2;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) b.text(QString(), x + c * cw, y + r * ch, cw, ch).frame();
}

// A null code gives an empty name without a query. The table name is spliced into the SQL, since
// identifiers cannot be bound, so it goes through db::checkedIdentifier first.
QString nameOf(const QSqlDatabase &db, const QString &table, const QVariant &code) {
    if (code.isNull()) return {};
    return db::scalar(db, QStringLiteral("SELECT name FROM %1 WHERE code = :c").arg(db::checkedIdentifier(table)),
                      {{QStringLiteral("c"), code}})
        .toString();
}

// Each row becomes a map keyed by the field names the record reports, the form MapRows takes for
// the detail band.
QList<QVariantMap> rowsOf(QSqlQuery q) {
    QList<QVariantMap> rows;
    while (q.next()) {
        QVariantMap row;
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i) row.insert(rec.fieldName(i), q.value(i));
        rows.append(row);
    }
    return rows;
}

// A name that is empty or "no" prints nothing.
QString shownName(const QString &name) { return name.isEmpty() || name == QLatin1String("no") ? QString() : name; }

// Kept without its ORDER BY so that range can append its date conditions before kEventOrder is
// added.
const QString kEventsOfVisit = QStringLiteral("SELECT * FROM dent_event_v WHERE rid = :rid");
// Events sort by treatment date, with nulls placed as db::nullsLow places them, and row breaks
// ties between events of the same date.
const QString kEventOrder = QStringLiteral(" ORDER BY ") + db::nullsLow(QStringLiteral("date_moalejeh")) + QStringLiteral(", row");

}  // namespace

// The labels filled straight from the visit's row, by column name: ten patient and visit fields,
// then RADIO1..4, DARMAN1..4, TARMIM1..4 and JAR1..4, the names toothGrid gives its cells. Built
// once on first call.
const QStringList &visitFields() {
    static const QStringList list = [] {
        QStringList l = {QStringLiteral("RID2"),    QStringLiteral("name"),  QStringLiteral("family"),
                         QStringLiteral("Father"),  QStringLiteral("INS_NO"), QStringLiteral("n_bimeh"),
                         QStringLiteral("Phone"),   QStringLiteral("AGE"),   QStringLiteral("semat"),
                         QStringLiteral("Job")};
        for (const char *group : {"RADIO", "DARMAN", "TARMIM", "JAR"})
            for (int i = 1; i <= 4; ++i) l.append(QLatin1String(group) + QString::number(i));
        return l;
    }();
    return list;
}

// Coordinates are in the page's units from the right edge; A4 with 10 on each side leaves 190
// across, the width that the title lines and the column heads each span.
Layout cardLayout() {
    Layout l;
    l.title = QStringLiteral("پرونده دندانپزشكي");
    l.paper = Paper::A4;
    l.orientation = QPageLayout::Portrait;
    l.margins = QMarginsF(10, 10, 10, 10);
    l.fontSize = 9;

    // The title band, 150 tall, holds the whole card head, from the clinic name down to the care
    // notice at 141.
    Band &t = l.band(BandKind::Title, 150);
    t.text(QStringLiteral("هوالشافي"), 0, 0, 190, 6).center();
    t.label(QStringLiteral("QRLabel1"), 0, 6, 190, 8).center().size(13).bold();

    t.text(QStringLiteral(" شماره پرونده  :"), 0, 16, 26, 8);
    t.label(QStringLiteral("RID2"), 26, 16, 40, 8).size(14).bold();
    t.text(QStringLiteral(" ساعت تنظيم :"), 100, 16, 22, 8);
    t.printTime(122, 16, 16, 8);
    t.text(QStringLiteral(" تاريخ تنظيم :"), 140, 16, 24, 8);
    t.label(QStringLiteral("Ldate"), 164, 16, 26, 8);

    t.text(QStringLiteral(" نام بيمار:"), 0, 26, 18, 6);
    t.label(QStringLiteral("name"), 18, 26, 25, 6);
    t.label(QStringLiteral("family"), 43, 26, 32, 6);
    t.text(QStringLiteral(" نام پدر :"), 75, 26, 16, 6);
    t.label(QStringLiteral("Father"), 91, 26, 28, 6);
    t.text(QStringLiteral(" شماره دفترچه :"), 119, 26, 25, 6);
    t.label(QStringLiteral("INS_NO"), 144, 26, 46, 6);

    t.text(QStringLiteral("بيمه :"), 0, 33, 12, 6);
    t.label(QStringLiteral("n_bimeh"), 12, 33, 45, 6);
    t.text(QStringLiteral(" تلفن :"), 57, 33, 12, 6);
    t.label(QStringLiteral("Phone"), 69, 33, 40, 6);
    t.text(QStringLiteral(" سن :"), 109, 33, 10, 6);
    t.label(QStringLiteral("AGE"), 119, 33, 15, 6);

    t.text(QStringLiteral(" سمت  :"), 0, 40, 14, 6);
    t.label(QStringLiteral("semat"), 14, 40, 50, 6);
    t.text(QStringLiteral(" محل خدمت :"), 64, 40, 20, 6);
    t.label(QStringLiteral("Job"), 84, 40, 106, 6);

    t.text(QStringLiteral("سوابق بيماري :"), 0, 47, 24, 6);
    t.label(QStringLiteral("QRLabel52"), 24, 47, 166, 6);

    t.text(QStringLiteral("اخطار پزشكي"), 0, 55, 40, 7).bold().size(11);
    t.text(QStringLiteral("قابل توجه :«اول جرمگيري؛ بعد درمان»"), 70, 55, 120, 7).bold();

    // Findings, numbered; tooth grids two by two.
    t.text(QStringLiteral("1"), 0, 64, 5, 6);
    t.text(QStringLiteral("راديوگرافي"), 5, 64, 22, 6);
    t.text(QStringLiteral("P.A"), 27, 64, 10, 6).center();
    toothGrid(t, QStringLiteral("RADIO"), 37, 64, 50, 12);
    t.text(QStringLiteral("B.W"), 90, 64, 10, 6).center();
    emptyGrid(t, 100, 64, 50, 12);
    t.label(QStringLiteral("QRLabel36"), 152, 64, 38, 6);

    t.text(QStringLiteral("2"), 0, 80, 5, 6);
    t.text(QStringLiteral("اورژانس"), 5, 80, 22, 6);
    t.label(QStringLiteral("QRLabel13"), 27, 80, 60, 6);
    t.text(QStringLiteral("3"), 90, 80, 5, 6);
    t.text(QStringLiteral("معاينه لثه"), 95, 80, 22, 6);
    t.label(QStringLiteral("QRLabel16"), 117, 80, 7, 6).center().frame();
    t.text(QStringLiteral("جرم گيري"), 124, 80, 20, 6);
    t.label(QStringLiteral("QRLabel34"), 146, 80, 7, 6).center().frame();
    t.text(QStringLiteral("مشاوره پريو"), 153, 80, 37, 6);

    t.text(QStringLiteral("4"), 0, 90, 5, 6);
    t.text(QStringLiteral("درمان "), 5, 90, 22, 6);
    t.text(QStringLiteral(" ريشه"), 5, 96, 22, 6);
    toothGrid(t, QStringLiteral("DARMAN"), 37, 90, 50, 12);
    t.text(QStringLiteral("5"), 90, 90, 5, 6);
    t.text(QStringLiteral("ترميمي"), 95, 90, 22, 6);
    toothGrid(t, QStringLiteral("TARMIM"), 130, 90, 50, 12);

    t.text(QStringLiteral("6"), 0, 106, 5, 6);
    t.text(QStringLiteral("جراحي/"), 5, 106, 22, 6);
    t.text(QStringLiteral("كشيدن"), 5, 112, 22, 6);
    toothGrid(t, QStringLiteral("JAR"), 37, 106, 50, 12);
    t.text(QStringLiteral("7"), 90, 106, 5, 6);
    t.text(QStringLiteral("مشاوره ارتودنسي :"), 95, 106, 30, 6);
    t.label(QStringLiteral("QRLabel18"), 125, 106, 65, 6);

    t.text(QStringLiteral("8"), 0, 122, 5, 6);
    t.text(QStringLiteral("پروتز"), 5, 122, 22, 6);
    // The prosthesis text at QRLabel17 spans 27 to 97 and so covers both of these labels;
    // setLabels blanks them when that text is filled.
    t.label(QStringLiteral("QRLabel63"), 27, 122, 15, 6, kFixed);
    t.label(QStringLiteral("QRLabel69"), 62, 122, 15, 6, kRemovable);
    t.label(QStringLiteral("QRLabel17"), 27, 122, 70, 6);
    t.text(QStringLiteral("10"), 100, 122, 5, 6);
    t.text(QStringLiteral("مشاوره اطفال"), 105, 122, 30, 6);

    t.text(QStringLiteral("نام و امضاء پزشك تشخيص دهنده"), 110, 132, 80, 6);
    t.text(QStringLiteral("لطفا درحفظ ونگهداري اين پرونده كوشاباشيد"), 0, 141, 190, 6).center().size(8);

    // Column heads, right to left; the detail repeats their places.
    Band &cols = l.band(BandKind::ColumnHeader, 10);
    // Head places match the detail fields below; the tooth-number head at 30 to 66 is split into
    // two rows instead, over dandan_top and dandan_but.
    const struct { const char *caption; double x, w; } heads[] = {
        {"رديف ", 0, 10},  {"تاريخ", 10, 20},    {"سرويس انجام شده", 66, 40}, {"دندانپزشك", 106, 28},
        {"طول", 134, 10},  {"توضيح", 144, 22},   {"مبلغ", 166, 14},          {" كاربر", 180, 10},
    };
    for (const auto &h : heads) cols.text(QString::fromUtf8(h.caption), h.x, 0, h.w, 10).center().bold().frame();
    cols.text(QStringLiteral("شماره دندان"), 30, 0, 36, 5).center().bold().frame();
    cols.text(QStringLiteral("بالا         پايين"), 30, 5, 36, 5).center().frame();

    Band &d = l.band(BandKind::Detail, 6);
    d.rowNumber(0, 0, 10, 6).center();
    d.field(QStringLiteral("date_moalejeh"), 10, 0, 20, 6).center();
    d.field(QStringLiteral("dandan_top"), 30, 0, 18, 6).center();
    d.field(QStringLiteral("dandan_but"), 48, 0, 18, 6).center();
    d.field(QStringLiteral("s_name_f"), 66, 0, 40, 6);
    d.field(QStringLiteral("d_name"), 106, 0, 28, 6);
    d.field(QStringLiteral("canalt"), 134, 0, 10, 6).center();
    d.field(QStringLiteral("tozih"), 144, 0, 22, 6);
    // The amount column is bound to sahmp here, but setLabels rebinds it on every build and leaves
    // it unbound when tariffs are off.
    d.field(QStringLiteral("amount"), 166, 0, 14, 6, QStringLiteral("sahmp")).left();
    d.field(QStringLiteral("opr"), 180, 0, 10, 6).center();

    return l;
}

// With no d_register row for the visit the findings stay default-constructed, so the card prints
// no findings. Radiography and emergency codes are turned into names; a null gum code becomes
// empty rather than a text.
Findings findingsOfVisit(const QSqlDatabase &db, qint64 rid2) {
    QSqlQuery q = db::exec(db, QStringLiteral("SELECT RADIO, ORJANS, LASEH, PROTEZ, ORTO FROM d_register WHERE RID2 = :r"),
                           {{QStringLiteral("r"), rid2}});
    Findings f;
    if (!q.next()) return f;
    f.radioKindName = nameOf(db, QStringLiteral("d_radioghafy"), q.value(0));
    f.emergencyName = nameOf(db, QStringLiteral("d_orjance"), q.value(1));
    f.gumCode = q.value(2).isNull() ? QString() : q.value(2).toString();
    f.prosthesis = q.value(3).toString();
    f.orthodontics = q.value(4).toString();
    return f;
}

// The layout is built once and reused, so every build must reset every label it fills.
RecordCard::RecordCard() : m_layout(cardLayout()) {}

// Each item is prefixed with " / ": no items give "", items A and B give " / A / B".
QString RecordCard::historyLine(const QSqlDatabase &db, qint64 rid2) {
    QString line;
    QSqlQuery q = db::exec(db, QStringLiteral("SELECT n_savabegh FROM dent_savabegh_v WHERE rid = :rid ORDER BY ") +
                               db::nullsLow(QStringLiteral("row")),
                           {{QStringLiteral("rid"), rid2}});
    while (q.next()) line += QStringLiteral(" / ") + q.value(0).toString();
    return line;
}

// All visit fields are written on each call, as empty when the visit has no row, so nothing is
// left over from a card built earlier with the same layout.
void RecordCard::setLabels(const QSqlDatabase &db, qint64 rid2, const Findings &f, const Options &o) {
    // The patient, admission and visit fields: from the visit's row, empty without one.
    QSqlQuery q = db::exec(db, QStringLiteral("SELECT * FROM dent_bimar_reg_v WHERE rid2 = :rid"),
                           {{QStringLiteral("rid"), rid2}});
    const bool found = q.next();
    for (const QString &field : visitFields())
        m_layout.setLabel(field, found ? displayText(q.value(field)) : QString());

    m_layout.setLabel(QStringLiteral("QRLabel52"), historyLine(db, rid2));
    m_layout.setLabel(QStringLiteral("QRLabel13"), shownName(f.emergencyName));
    const QString gum = f.gumCode.trimmed();
    // Gum code 1 ticks the gum examination, 2 the scaling box, 3 both; e.g. " 3 " trims to "3" and
    // marks QRLabel16 and QRLabel34.
    m_layout.setLabel(QStringLiteral("QRLabel16"), gum == QLatin1String("1") || gum == QLatin1String("3") ? kMark : QString());
    m_layout.setLabel(QStringLiteral("QRLabel34"), gum == QLatin1String("2") || gum == QLatin1String("3") ? kMark : QString());
    m_layout.setLabel(QStringLiteral("QRLabel36"), shownName(f.radioKindName));
    const bool prosthesis = !f.prosthesis.isEmpty();
    m_layout.setLabel(QStringLiteral("QRLabel63"), prosthesis ? QString() : kFixed);
    m_layout.setLabel(QStringLiteral("QRLabel69"), prosthesis ? QString() : kRemovable);
    m_layout.setLabel(QStringLiteral("QRLabel17"), f.prosthesis);
    m_layout.setLabel(QStringLiteral("QRLabel18"), f.orthodontics);
    m_layout.setLabel(QStringLiteral("Ldate"), o.stamp.date);
    // The clinic's name is set only when clinicrow::name gives one; otherwise the label keeps
    // whatever text it had before.
    if (const auto clinic = clinicrow::name(db)) m_layout.setLabel(QStringLiteral("QRLabel1"), *clinic);
    m_layout.bindField(QStringLiteral("amount"), o.tariffs ? QStringLiteral("sahmp") : QString());
}

// Labels go first, then the events of eventsSql with kEventOrder appended; paginate lays out the
// filled layout over those rows with the options' stamp.
Document RecordCard::build(const QSqlDatabase &db, qint64 rid2, const QString &eventsSql, const QVariantMap &params,
                           const Findings &f, const Options &o) {
    setLabels(db, rid2, f, o);
    const MapRows rows(rowsOf(db::exec(db, eventsSql + kEventOrder, params)));
    return paginate(m_layout, rows, o.stamp);
}

Document RecordCard::visit(const QSqlDatabase &db, qint64 rid2, const Findings &f, const Options &o) {
    return build(db, rid2, kEventsOfVisit, {{QStringLiteral("rid"), rid2}}, f, o);
}

// Both date bounds are inclusive: an event dated exactly from8 or to8 is listed.
Document RecordCard::range(const QSqlDatabase &db, qint64 rid2, const QString &from8, const QString &to8,
                           const Findings &f, const Options &o) {
    return build(db, rid2, kEventsOfVisit + QStringLiteral(" AND date_moalejeh >= :from AND date_moalejeh <= :to"),
                 {{QStringLiteral("rid"), rid2}, {QStringLiteral("from"), from8}, {QStringLiteral("to"), to8}}, f, o);
}

}  // namespace recordcard

/*
 * Turns a Filter into one statement over dent_v_tot_rep, plus the text naming the filters used,
 * and describes the report's grid and printout. build starts from rid > 0 and appends each given
 * filter under a fixed name g_…. It adds the row bounds from reports::rowBounds (names lo_… and
 * hi_…) and the insurer and service lists from a reports::Where (names w…), so the merged
 * parameter map holds each name once. columns() is the one list that both the grid and the
 * printout draw from, and gridColumns reorders its grid part.
 */
#include "core/reports/general.h"

#include "core/reports/filter.h"
#include "core/reports/totals.h"

namespace general {

namespace {
// Same test as the report filter boxes: whitespace or the exact mask text "  /  /  " means no
// date.
bool dateGiven(const QString &text) { return !text.trimmed().isEmpty() && text != reports::kEmptyDate; }
}  // namespace

Run build(const Filter &f) {
    QStringList conds{QStringLiteral("rid > 0")};
    QVariantMap params;
    QString text;
    // Puts the placeholder into cond and stores the value: ("sdate >= %1", "g_from", d) appends
    // "sdate >= :g_from".
    auto add = [&](const QString &cond, const QString &name, const QVariant &value) {
        conds << cond.arg(QLatin1Char(':') + name);
        params.insert(name, value);
    };
    const bool from = dateGiven(f.startDate);
    // This compares against the raw start box text. An empty start "  /  /  " begins with spaces,
    // which sort before digits, so an end date given alone always bounds. A start of "02/05/01"
    // with an end of "02/04/30" gives no upper bound and leaves the end date out of the text.
    const bool to = dateGiven(f.endDate) && f.endDate >= f.startDate;
    if (from) {
        add(QStringLiteral("sdate >= %1"), QStringLiteral("g_from"), f.startDate);
        text += QStringLiteral(" از تاريخ ") + f.startDate;
    }
    if (to) {
        add(QStringLiteral("sdate <= %1"), QStringLiteral("g_to"), f.endDate);
        text += QStringLiteral(" تا تاريخ ") + f.endDate;
    }
    // The sdate conditions above still select the rows. This adds a row_event range taken from the
    // d_Events rows in the same window, with the values bound again as lo_g_from, hi_g_to and so
    // on, beside g_from and g_to.
    if (from || to) {
        // Shown in event order: read in that order, not sorted after the whole window.
        QStringList window;
        QVariantMap values;
        if (from) {
            window << QStringLiteral("Sdate >= :g_from");
            values.insert(QStringLiteral("g_from"), f.startDate);
        }
        if (to) {
            window << QStringLiteral("Sdate <= :g_to");
            values.insert(QStringLiteral("g_to"), f.endDate);
        }
        conds << reports::rowBounds(QStringLiteral("row_event"), QStringLiteral("d_Events"),
                                    window.join(QStringLiteral(" AND ")), values, params);
    }
    if (!f.ageFrom.trimmed().isEmpty()) {
        add(QStringLiteral("AGE >= %1"), QStringLiteral("g_age1"), f.ageFrom.trimmed().toLongLong());
        text += QStringLiteral(" سن از ") + f.ageFrom.trimmed();
    }
    if (!f.ageTo.trimmed().isEmpty()) {
        add(QStringLiteral("AGE <= %1"), QStringLiteral("g_age2"), f.ageTo.trimmed().toLongLong());
        text += QStringLiteral(" سن تا ") + f.ageTo.trimmed();
    }
    // The doctor counts only when its name was found, while the code itself is taken from the
    // doctor box; the group below works the same way.
    if (!f.doctorName.isEmpty()) {
        add(QStringLiteral("dcode = %1"), QStringLiteral("g_doc"), f.doctor.trimmed().toLongLong());
        text += QStringLiteral(" پزشك ") + f.doctorName;
    }
    if (!f.groupName.isEmpty()) {
        add(QStringLiteral("tservice = %1"), QStringLiteral("g_group"), f.group.trimmed().toLongLong());
        text += QStringLiteral(" گروه ") + f.groupName;
    }
    // Empty lists add no part, so sql() is appended only when something was added and never
    // contributes its "1 = 1"; the params copy below is then empty.
    reports::Where lists;
    lists.inList(QStringLiteral("INS_CODE"), f.insurers).inList(QStringLiteral("service"), f.services);
    if (!lists.isEmpty()) conds << lists.sql();
    for (auto it = lists.params().begin(); it != lists.params().end(); ++it) params.insert(it.key(), it.value());
    if (!f.insurerNames.isEmpty()) text += QStringLiteral(" بيمه ") + f.insurerNames.join(QStringLiteral("، "));
    if (!f.serviceNames.isEmpty()) text += QStringLiteral(" سرويس ") + f.serviceNames.join(QStringLiteral("، "));
    // ORDER BY row_event follows the same column the row bounds limit, so rows can be read in that
    // order.
    const QString sql = QStringLiteral(
                            "SELECT dcode, d_name, service, tservice, rid, name, family, Org_name, sdate, tarefeh, "
                            "doctorpercent, doctormablagh, darsad, sahmins, sahmp, INS_CODE, AGE, PID, Sex, sf_name, "
                            "sl_name, tf_name, tl_name FROM dent_v_tot_rep WHERE ") +
                        conds.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY row_event");
    return {{sql, params}, text};
}

// Built once on first call. The amount columns take their value from reports::wholeRials on their
// own field and are marked summed; the grid-only columns give no width.
const QList<reports::TableColumn> &columns() {
    using reports::InGrid;
    using reports::InPrint;
    // The printed columns and the row number fill the page's 190 mm; an amount column
    // holds a sum of nine digits with the room kept inside its cell.
    static const QList<reports::TableColumn> list = {
        {.caption = QStringLiteral("سرويس"), .field = QStringLiteral("sf_name"), .width = 24, .shown = InPrint | InGrid},
        // A whole date (1405/09/24) in the list's font.
        {.caption = QStringLiteral("تاريخ"), .field = QStringLiteral("sdate"), .width = 18, .shown = InPrint | InGrid},
        {.caption = QStringLiteral("پرونده"), .field = QStringLiteral("rid"), .width = 15, .shown = InPrint | InGrid},
        {QStringLiteral("بيمار"), QString(), 22, false,
         [](const print::Context &c) -> QVariant {
             // Family then name: family "X" with an empty name gives "X" after trimming, with no
             // trailing space.
             return (c.value("family").toString() + QLatin1Char(' ') + c.value("name").toString()).trimmed();
         }},
        {.caption = QStringLiteral("پزشك"), .field = QStringLiteral("d_name"), .width = 20, .shown = InPrint | InGrid},
        {.caption = QStringLiteral("درصد"), .field = QStringLiteral("doctorpercent"), .width = 9, .shown = InPrint | InGrid,
         .gridCaption = QStringLiteral("درصد پزشك")},
        {.caption = QStringLiteral("سهم پزشك"), .field = QStringLiteral("doctormablagh"), .width = 18, .summed = true,
         .value = reports::wholeRials(QStringLiteral("doctormablagh")), .shown = InPrint | InGrid},
        {.caption = QStringLiteral("سهم بيمه"), .field = QStringLiteral("sahmins"), .width = 18, .summed = true,
         .value = reports::wholeRials(QStringLiteral("sahmins")), .shown = InPrint | InGrid},
        {.caption = QStringLiteral("سهم بيمار"), .field = QStringLiteral("sahmp"), .width = 18, .summed = true,
         .value = reports::wholeRials(QStringLiteral("sahmp")), .shown = InPrint | InGrid},
        {.caption = QStringLiteral("كل"), .field = QStringLiteral("tarefeh"), .width = 18, .summed = true,
         .value = reports::wholeRials(QStringLiteral("tarefeh")), .shown = InPrint | InGrid,
         .gridCaption = QStringLiteral("تعرفه")},
        {.caption = QStringLiteral("نام"), .field = QStringLiteral("name"), .shown = InGrid},
        {.caption = QStringLiteral("نام خانوادگي"), .field = QStringLiteral("family"), .shown = InGrid},
        {.caption = QStringLiteral("كد بيمه"), .field = QStringLiteral("INS_CODE"), .shown = InGrid},
        {.caption = QStringLiteral("بيمه"), .field = QStringLiteral("Org_name"), .shown = InGrid},
        {.caption = QStringLiteral("گروه"), .field = QStringLiteral("tservice"), .shown = InGrid},
        {.caption = QStringLiteral("نام گروه"), .field = QStringLiteral("tf_name"), .shown = InGrid},
        {.caption = QStringLiteral("كد سرويس"), .field = QStringLiteral("service"), .shown = InGrid},
        {.caption = QStringLiteral("سن"), .field = QStringLiteral("AGE"), .shown = InGrid},
        {.caption = QStringLiteral("جنسيت"), .field = QStringLiteral("Sex"), .shown = InGrid},
    };
    return list;
}

// Sorts by position in order. A field missing from order gets index -1 and so comes first, and the
// stable sort keeps such fields, like any equal ones, in the order reports::gridColumns gave.
QList<QPair<QString, QString>> gridColumns() {
    static const QStringList order = {"rid", "name", "family", "INS_CODE", "Org_name", "sdate", "d_name", "tservice", "tf_name",
                                      "service", "sf_name", "AGE", "Sex", "tarefeh", "doctorpercent", "doctormablagh",
                                      "sahmins", "sahmp"};
    QList<QPair<QString, QString>> shown = reports::gridColumns(columns());
    std::stable_sort(shown.begin(), shown.end(), [](const auto &a, const auto &b) {
        return order.indexOf(a.first) < order.indexOf(b.first);
    });
    return shown;
}

// The head grows by 6 to make room for the line at y 26. The caption fills 0..40, the conditions
// label runs from 40 to printableWidth - 30, and the page caption and number fill the last 25.
// With a width of 190 these come to 40..160, 165..177 and 177..190.
print::Layout layout(const QList<reports::TableColumn> &columns) {
    print::Layout l;
    l.title = QStringLiteral("گزارش كلي");
    print::Band &head = reports::addPageHead(l, QStringLiteral("*گزارش كلي*"));
    l.setLabel(reports::kLabelTitle, QStringLiteral("كلينيك دندانپزشكي"));
    head.height += 6;
    head.text(QStringLiteral("  گزارش مشروح بر اساس  :"), 0, 26, 40, 5);
    head.label(kLabelConditions, 40, 26, l.printableWidth() - 70, 5, print::unsetText);
    head.text(QStringLiteral("صفحه :"), l.printableWidth() - 25, 26, 12, 5);
    head.pageNumber(l.printableWidth() - 13, 26, 13, 5);
    reports::addTable(l, columns, QStringLiteral("  :   جمع كل "));
    return l;
}

}  // namespace general

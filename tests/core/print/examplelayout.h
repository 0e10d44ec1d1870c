#pragma once
// An example layout: THE PATTERN THAT LATER LAYOUTS FOLLOW.
//
// A layout is built once, by a function like this one, and kept by the form that
// prints it (so labels keep the texts the form last set). Before each print the form
// sets its labels and field bindings, then paginates its rows and shows or prints
// the document:
//
//     static print::Layout layout = insuranceListLayout();
//     layout.setLabel("hospital", clinicName);
//     layout.bindField("share", printShares ? "sahmins" : QString());   // or bound to nothing
//     print::DataSetRows rows(query);                                     // or print::MapRows
//     const print::Document doc = print::paginate(layout, rows, {ServerDate(), ServerTime()});
//     printing::preview(doc, this);            // or printing::printDirect(doc)
//
// Places are millimetres; x runs from the right edge of the printable area (190 mm
// wide on A4 portrait with 10 mm margins), so the first column is at x = 0.

#include "core/print/layout.h"

#include <QList>
#include <QVariantMap>

inline print::Layout insuranceListLayout() {
    using namespace print;
    Layout l;
    l.title = QStringLiteral("ليست بيمه");
    l.paper = Paper::A4;
    l.orientation = QPageLayout::Portrait;
    l.margins = QMarginsF(10, 10, 10, 10);
    l.zoom = 100;
    l.pageFooterOnLastPage = false;  // the summary stands on the last page instead

    Band &head = l.band(BandKind::PageHeader, 26);
    head.text(QStringLiteral("بسمه تعالي"), 0, 0, 190, 6).center();
    head.label(QStringLiteral("hospital"), 0, 6, 190, 7, unsetText).center().size(12).bold();
    head.text(QStringLiteral("بيمه :"), 0, 14, 14, 5);
    head.label(QStringLiteral("bimeh"), 14, 14, 60, 5, unsetText);
    head.text(QStringLiteral("تاريخ :"), 120, 14, 14, 5);
    head.printDate(134, 14, 22, 5);
    head.text(QStringLiteral("صفحه :"), 160, 14, 14, 5);
    head.pageNumber(174, 14, 16, 5);
    head.label(QStringLiteral("titr"), 0, 20, 190, 5, unsetText).center();

    // Column heads, right to left; the detail below repeats the same x and widths.
    Band &cols = l.band(BandKind::ColumnHeader, 6);
    const struct { const char *caption; double x, w; } columns[] = {
        {"رديف", 0, 10},   {"نام", 10, 30},        {"نام خانوادگي", 40, 35}, {"تاريخ نسخه", 75, 22},
        {"شماره بيمه", 97, 35}, {"مبلغ", 132, 28}, {"سهم بيمه", 160, 30},
    };
    for (const auto &c : columns) cols.text(QString::fromUtf8(c.caption), c.x, 0, c.w, 6).center().bold().frame();

    // Two lines per row: the row's values, then a long text wrapped inside its cell.
    Band &detail = l.band(BandKind::Detail, 10);
    detail.rowNumber(0, 0, 10, 5).center();
    detail.field(QStringLiteral("name"), 10, 0, 30, 5);
    detail.field(QStringLiteral("family"), 40, 0, 35, 5);
    detail.field(QStringLiteral("date_noskheh"), 75, 0, 22, 5).center();
    detail.field(QStringLiteral("ins_no"), 97, 0, 35, 5).center();
    detail.field(QStringLiteral("amount"), 132, 0, 28, 5).left();
    detail.field(QStringLiteral("share"), 160, 0, 30, 5, QStringLiteral("sahmins")).left();
    detail.computed([](const Context &c) { return c.value(QStringLiteral("services")); }, 10, 5, 180, 5).wrap();

    l.defineSum(QStringLiteral("share"), column(QStringLiteral("sahmins")));

    Band &foot = l.band(BandKind::PageFooter, 6);
    foot.text(QStringLiteral(": جمع تا اين صفحه"), 97, 0, 35, 6);
    foot.sum(QStringLiteral("amount"), Scope::Running, 132, 0, 28, 6).left();
    foot.sum(QStringLiteral("share"), Scope::Running, 160, 0, 30, 6).left();

    Band &summary = l.band(BandKind::Summary, 12);
    summary.text(QStringLiteral(": جمع كل"), 97, 0, 35, 6);
    summary.sum(QStringLiteral("amount"), Scope::All, 132, 0, 28, 6).left();
    summary.sum(QStringLiteral("share"), Scope::All, 160, 0, 30, 6).left();
    summary.text(QStringLiteral(": تعداد بيمار"), 0, 6, 30, 6);
    summary.count(Scope::All, 30, 6, 20, 6);
    return l;
}

// Rows for the example: row i (from 1) has amount i * 1000 and share i * 700; every
// fifth row lists so many services that its second line wraps.
inline QList<QVariantMap> exampleRows(int count) {
    QList<QVariantMap> rows;
    for (int i = 1; i <= count; ++i) {
        QString services = QStringLiteral("جرمگيري (%1);").arg(i * 1000);
        if (i % 5 == 0)
            for (int k = 0; k < 12; ++k) services += QStringLiteral(" ترميم كامپوزيت دندان (%1);").arg(k * 250);
        rows.append(QVariantMap{
            {QStringLiteral("name"), QStringLiteral("علي")},
            {QStringLiteral("family"), QStringLiteral("رضايي %1").arg(i)},
            {QStringLiteral("date_noskheh"), QStringLiteral("1403/05/%1").arg(i % 30 + 1, 2, 10, QLatin1Char('0'))},
            {QStringLiteral("ins_no"), QStringLiteral("000123-%1").arg(i, 2, 10, QLatin1Char('0'))},
            {QStringLiteral("amount"), double(i * 1000)},
            {QStringLiteral("sahmins"), qlonglong(i * 700)},
            {QStringLiteral("services"), services},
        });
    }
    return rows;
}

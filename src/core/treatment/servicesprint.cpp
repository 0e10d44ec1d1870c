/*
 * Builds the printout of a visit's service rows and fills it in for one print. layout() stacks
 * four bands: a page header of fixed captions and named labels, a framed column-header row, a
 * detail line per row read from the dataset's fields, and a summary holding two column sums.
 * prepare() then writes the heading's labels into that layout and binds the two amount fields, or
 * unbinds them when amounts are hidden, so it runs on a layout already built by layout().
 */
#include "core/treatment/servicesprint.h"

namespace servicesprint {

using namespace print;

Layout layout() {
    Layout l;
    l.title = QStringLiteral("سرويس هاي بيمار");
    l.paper = Paper::A4;
    l.orientation = QPageLayout::Portrait;

    // Positions read x, y, width, height inside a band 190 wide; the header's lines sit at y 0, 6,
    // 14 and 21 within its height of 30.
    Band &head = l.band(BandKind::PageHeader, 30);
    head.text(QStringLiteral("بسمه تعالي "), 0, 0, 190, 6).center();
    head.label(QStringLiteral("clinic"), 0, 6, 190, 7, QStringLiteral("كلينيك دندانپزشكي")).center().size(12).bold();
    head.text(QStringLiteral(" از تاريخ  :"), 0, 14, 20, 5);
    head.label(QStringLiteral("from"), 20, 14, 22, 5);
    head.text(QStringLiteral(" تا تاريخ :"), 45, 14, 20, 5);
    head.label(QStringLiteral("to"), 65, 14, 22, 5);
    head.text(QStringLiteral(" تاريخ گزارش :"), 130, 14, 25, 5);
    // prepare never writes "reportDate", so it starts as unsetText.
    head.label(QStringLiteral("reportDate"), 155, 14, 35, 5, unsetText);
    head.text(QStringLiteral("بيمار :"), 0, 21, 15, 5);
    head.label(QStringLiteral("patient"), 15, 21, 80, 5);
    head.text(QStringLiteral("شماره پرونده :"), 130, 21, 25, 5);
    head.label(QStringLiteral("file"), 155, 21, 35, 5);

    // Right to left as the columns stand on the page.
    const struct { const char *caption; double x, w; } columns[] = {
        {"مبلغ دريافتي", 0, 22}, {"تعرفه", 22, 22}, {"ساعت", 44, 14}, {"تاريخ", 58, 18}, {" سرويس", 76, 44},
        {"رديف", 120, 10}, {"د-بالا    د-پايين", 130, 30}, {"دندانپزشك", 160, 30},
    };
    Band &cols = l.band(BandKind::ColumnHeader, 6);
    // Each caption cell has the x and width of the detail cells below it; the tooth caption at 130
    // (width 30) spans the two tooth fields at 130 and 145, each 15 wide.
    for (const auto &c : columns) cols.text(QString::fromUtf8(c.caption), c.x, 0, c.w, 6).center().bold().frame();

    Band &detail = l.band(BandKind::Detail, 5);
    detail.field(QStringLiteral("sahmp"), 0, 0, 22, 5).left();
    detail.field(QStringLiteral("tarefeh"), 22, 0, 22, 5).left();
    detail.field(QStringLiteral("stime"), 44, 0, 14, 5).center();
    detail.field(QStringLiteral("date_moalejeh"), 58, 0, 18, 5).center();
    detail.field(QStringLiteral("S_name_f"), 76, 0, 44, 5);
    // The row column numbers the lines itself instead of reading a field.
    detail.rowNumber(120, 0, 10, 5).center();
    detail.field(QStringLiteral("dandan_top"), 130, 0, 15, 5).center();
    detail.field(QStringLiteral("dandan_but"), 145, 0, 15, 5).center();
    detail.field(QStringLiteral("d_name"), 160, 0, 30, 5);

    // The summary's sum cells refer to these two definitions by name, each adding its column over
    // all rows.
    l.defineSum(QStringLiteral("sahmp"), column(QStringLiteral("sahmp")));
    l.defineSum(QStringLiteral("tarefeh"), column(QStringLiteral("tarefeh")));
    Band &summary = l.band(BandKind::Summary, 7);
    summary.sum(QStringLiteral("sahmp"), Scope::All, 0, 1, 22, 5).left();
    summary.sum(QStringLiteral("tarefeh"), Scope::All, 22, 1, 22, 5).left();
    summary.text(QStringLiteral("جمع كل   :"), 44, 1, 20, 5);
    return l;
}

void prepare(Layout &l, const Heading &h) {
    // An empty clinic name keeps the design text "كلينيك دندانپزشكي".
    if (!h.clinic.isEmpty()) l.setLabel(QStringLiteral("clinic"), h.clinic);
    l.setLabel(QStringLiteral("from"), h.from);
    l.setLabel(QStringLiteral("to"), h.to);
    l.setLabel(QStringLiteral("patient"), h.patient);
    l.setLabel(QStringLiteral("file"), h.file);
    // Binding to an empty name leaves the patient's-share and tariff cells with no field when
    // amounts are hidden.
    l.bindField(QStringLiteral("sahmp"), h.showAmounts ? QStringLiteral("sahmp") : QString());
    l.bindField(QStringLiteral("tarefeh"), h.showAmounts ? QStringLiteral("tarefeh") : QString());
}

}  // namespace servicesprint

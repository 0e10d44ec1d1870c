/*
 * Builds banded layouts in code and answers the questions printing asks of them. Band adders
 * append items to the band's vector and return them for chained styling. Layout keeps bands by
 * kind, sum definitions, and run-time label texts and field bindings that override what items were
 * designed with. Context only reads pagination state through pointers that Paginator, its friend,
 * sets; until they are set, values are empty and sums are zero.
 */
#include "core/print/layout.h"

#include "core/print/rows.h"

namespace print {

Expr column(const QString &name) {
    // The name is captured by copy and looked up on each evaluation, so it yields the row current
    // at that moment.
    return [name](const Context &c) { return c.value(name); };
}

Expr fixed(const QVariant &value) {
    return [value](const Context &) { return value; };
}

// ---- Band

Item &Band::add(Item::Kind kind, double x, double y, double w, double h) {
    // Every adder goes through here, so the kind and geometry are set the same way for all items.
    Item &i = items.emplace_back();
    i.kind = kind;
    i.x = x;
    i.y = y;
    i.w = w;
    i.h = h;
    return i;
}

Item &Band::text(const QString &text, double x, double y, double w, double h) {
    Item &i = add(Item::Kind::Text, x, y, w, h);
    i.text = text;
    return i;
}

Item &Band::label(const QString &name, double x, double y, double w, double h, const QString &designText) {
    Item &i = add(Item::Kind::Label, x, y, w, h);
    i.name = name;
    i.text = designText;
    return i;
}

Item &Band::field(const QString &name, double x, double y, double w, double h, const QString &column) {
    Item &i = add(Item::Kind::Field, x, y, w, h);
    i.name = name;
    // Only a null column defaults to the field's own name. An empty but non-null string is stored
    // as is, binding the field to nothing.
    i.text = column.isNull() ? name : column;
    return i;
}

Item &Band::computed(Expr expr, double x, double y, double w, double h) {
    Item &i = add(Item::Kind::Computed, x, y, w, h);
    i.expr = std::move(expr);
    return i;
}

Item &Band::rowNumber(double x, double y, double w, double h) { return add(Item::Kind::RowNumber, x, y, w, h); }
Item &Band::groupNumber(double x, double y, double w, double h) { return add(Item::Kind::GroupNumber, x, y, w, h); }
Item &Band::pageNumber(double x, double y, double w, double h) { return add(Item::Kind::PageNumber, x, y, w, h); }
Item &Band::printDate(double x, double y, double w, double h) { return add(Item::Kind::PrintDate, x, y, w, h); }
Item &Band::printTime(double x, double y, double w, double h) { return add(Item::Kind::PrintTime, x, y, w, h); }

Item &Band::sum(const QString &name, Scope scope, double x, double y, double w, double h) {
    Item &i = add(Item::Kind::Sum, x, y, w, h);
    i.name = name;
    i.scope = scope;
    return i;
}

Item &Band::count(Scope scope, double x, double y, double w, double h) {
    Item &i = add(Item::Kind::Count, x, y, w, h);
    i.scope = scope;
    return i;
}

Item &Band::grid(const std::array<Expr, 4> &cells, double x, double y, double w, double h) {
    Item &i = add(Item::Kind::Grid, x, y, w, h);
    i.cells = cells;
    // Grid cells are centred, unlike the right-aligned default of other items.
    i.alignment = Qt::AlignCenter;
    return i;
}

Item &Band::picture(const QImage &image, double x, double y, double w, double h) {
    Item &i = add(Item::Kind::Picture, x, y, w, h);
    i.image = image;
    return i;
}

// Lines are items with zero height (horizontal) or zero width (vertical).
Item &Band::hline(double x, double y, double w) { return add(Item::Kind::Line, x, y, w, 0); }
Item &Band::vline(double x, double y, double h) { return add(Item::Kind::Line, x, y, 0, h); }

// ---- Layout

Band &Layout::band(BandKind kind, double height) {
    Band &b = band(kind);
    b.height = height;
    return b;
}

Band &Layout::band(BandKind kind) {
    // operator[] makes a default band on first use. The kind is set every time because a new Band
    // would otherwise say Detail.
    Band &b = m_bands[kind];
    b.kind = kind;
    return b;
}

// Unlike band(), this never creates a band.
const Band *Layout::find(BandKind kind) const {
    const auto it = m_bands.find(kind);
    return it == m_bands.end() ? nullptr : &it->second;
}

// A later definition under the same name replaces the earlier one.
void Layout::defineSum(const QString &name, Expr value) { m_sums.insert(name, std::move(value)); }

Expr Layout::sumValue(const QString &name) const {
    const auto it = m_sums.constFind(name);
    // Without a definition the sum falls back to the column of the same name, so sum("amount")
    // adds each row's "amount".
    return it != m_sums.constEnd() ? *it : column(name);
}

void Layout::setLabel(const QString &name, const QString &text) { m_labels.insert(name, text); }

const Item *Layout::findItem(Item::Kind kind, const QString &name) const {
    // Bands are searched in BandKind order and then in item order; the first item with that kind
    // and name wins.
    for (const auto &[k, band] : m_bands)
        for (const Item &i : band.items)
            if (i.kind == kind && i.name == name) return &i;
    return nullptr;
}

namespace {
// The run-time text of a named item, or its design text.
QString runTimeText(const QHash<QString, QString> &set, const Item *item, const QString &name) {
    // A run-time text wins even when empty, which is how bindField with an empty column unbinds a
    // field. With neither a run-time text nor an item, the result is a null string.
    const auto it = set.constFind(name);
    if (it != set.constEnd()) return *it;
    return item ? item->text : QString();
}
}  // namespace

QString Layout::label(const QString &name) const { return runTimeText(m_labels, findItem(Item::Kind::Label, name), name); }
QString Layout::label(const Item &item) const { return runTimeText(m_labels, &item, item.name); }

// Only labels are reset; field bindings stay.
void Layout::resetLabels() { m_labels.clear(); }

void Layout::bindField(const QString &name, const QString &column) { m_fields.insert(name, column); }

QString Layout::fieldColumn(const QString &name) const {
    return runTimeText(m_fields, findItem(Item::Kind::Field, name), name);
}
QString Layout::fieldColumn(const Item &item) const { return runTimeText(m_fields, &item, item.name); }

QSizeF Layout::paperSize() const {
    // Any paper other than A5 is treated as A4. Landscape swaps the sides: A4 210 by 297 mm
    // becomes 297 by 210.
    const QSizeF s = QPageSize(paper == Paper::A5 ? QPageSize::A5 : QPageSize::A4).size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? s.transposed() : s;
}

QPageLayout Layout::pageLayout() const {
    // The page carries zero margins; the layout's own margins are kept separately.
    return QPageLayout(QPageSize(paper == Paper::A5 ? QPageSize::A5 : QPageSize::A4), orientation,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// ---- Context

QVariant Context::value(const QString &column) const {
    // An invalid QVariant is returned before Paginator sets rows or when there is no current row.
    if (!m_rows || m_row < 0) return {};
    return m_rows->value(m_row, column);
}

double Context::sum(const QString &name, Scope scope) const {
    // Before pagination, or for a name not in the index, the sum is 0.
    if (!m_sumIndex) return 0;
    const auto it = m_sumIndex->constFind(name);
    if (it == m_sumIndex->constEnd()) return 0;
    const int i = *it;
    switch (scope) {
    // The page total is the running total minus the total at the page's start: 1500 running and
    // 1000 brought forward give 500.
    case Scope::Page: return (*m_running)[i] - (*m_pageStart)[i];
    case Scope::BroughtForward: return (*m_pageStart)[i];
    case Scope::Running: return (*m_running)[i];
    case Scope::Group: return (*m_group)[i];
    case Scope::All: return (*m_all)[i];
    }
    return 0;
}

int Context::count(Scope scope) const {
    switch (scope) {
    // Counted like sums: rows so far minus the rows before this page.
    case Scope::Page: return m_countRunning - m_countPageStart;
    case Scope::BroughtForward: return m_countPageStart;
    case Scope::Running: return m_countRunning;
    case Scope::Group: return m_countGroup;
    case Scope::All: return m_countAll;
    }
    return 0;
}

}  // namespace print

#include "forms/shell/grid.h"

#include "core/database/dataset.h"
#include "forms/shell/platformbox.h"

#include <QEvent>
#include <QHeaderView>
#include <QLayout>
#include <QLocale>
#include <QPointer>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace {
// Lays the form out anew from the grid up: every widget between them gives its
// size again (a grid on a hidden page of a tab widget counts too: the tab widget
// is as wide as its widest page) and the form's layout is run at once, setting
// the form's minimum size.
void relayout(QWidget *grid, QWidget *form) {
    for (QWidget *w = grid; w && w != form; w = w->parentWidget()) {
        w->updateGeometry();
        if (w->layout()) w->layout()->invalidate();
    }
    if (form->layout()) {
        form->layout()->invalidate();
        form->layout()->activate();
    }
}
}  // namespace

namespace {
// A grid keeps its columns when its model is reset (a data set read anew after a
// save, a refresh, a filter): the header would give the columns back all shown, in
// the model's order, at their default widths. The columns as they stood before the
// reset (which shown, their order on screen, their widths) are placed again when
// the model comes back with the same columns (the same titles in the same order);
// a model that comes back with other columns (another statement) is laid out by its
// form. A model is followed from the moment the grid is given it.
class KeptColumns : public QObject {
public:
    explicit KeptColumns(QTableView *grid) : QObject(grid), m_grid(grid) {
        setObjectName(kName);
        grid->installEventFilter(this);
        follow();
    }
    static constexpr const char *kName = "keptColumns";

protected:
    // A view given a model makes its selection model as its child: the moment to follow it.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == m_grid && event->type() == QEvent::ChildAdded) follow();
        return QObject::eventFilter(watched, event);
    }

private:
    struct Column {
        bool hidden = false;
        int visual = 0;
        int size = 0;
    };

    QStringList titles() const {
        QStringList out;
        const QAbstractItemModel *m = m_grid->model();
        for (int c = 0; m && c < m->columnCount(); ++c) out << m->headerData(c, Qt::Horizontal).toString();
        return out;
    }

    void follow() {
        QAbstractItemModel *model = m_grid->model();
        if (model == m_model) return;
        disconnect(m_aboutToReset);
        disconnect(m_reset);
        m_model = model;
        m_titles.clear();
        m_columns.clear();
        if (!model) return;
        m_aboutToReset = connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { keep(); });
        m_reset = connect(model, &QAbstractItemModel::modelReset, this, [this] { place(); });
    }

    void keep() {
        const QStringList now = titles();
        if (now.isEmpty()) return;  // a set closed before it is opened again: keep what it showed
        const QHeaderView *h = m_grid->horizontalHeader();
        if (h->count() != now.size()) return;
        m_titles = now;
        m_columns.clear();
        for (int c = 0; c < now.size(); ++c)
            m_columns << Column{h->isSectionHidden(c), h->visualIndex(c), h->sectionSize(c)};
    }

    void place() {
        if (m_titles.isEmpty() || titles() != m_titles) return;
        QHeaderView *h = m_grid->horizontalHeader();
        if (h->count() != m_columns.size()) return;
        QList<int> byPlace(m_columns.size());
        for (int c = 0; c < m_columns.size(); ++c) byPlace[c] = c;
        std::sort(byPlace.begin(), byPlace.end(), [&](int a, int b) { return m_columns[a].visual < m_columns[b].visual; });
        for (int i = 0; i < byPlace.size(); ++i) h->moveSection(h->visualIndex(byPlace[i]), i);
        for (int c = 0; c < m_columns.size(); ++c) {
            m_grid->setColumnHidden(c, m_columns[c].hidden);
            if (!m_columns[c].hidden && m_columns[c].size > 0) h->resizeSection(c, m_columns[c].size);
        }
    }

    QTableView *m_grid;
    QPointer<QAbstractItemModel> m_model;
    QMetaObject::Connection m_aboutToReset, m_reset;
    QStringList m_titles;  // the model's column titles when the columns were kept
    QList<Column> m_columns;
};
}  // namespace

void setUpGrid(QTableView *grid) {
    // A grid reads the next page of its data set as it scrolls, where no handler of its
    // form runs: a page that fails is shown in the error box as a handler's failure is.
    static const bool failuresShown = [] {
        DataSet::setReadFailureHandler(
            [](std::exception_ptr failure) { platform::guarded([&] { std::rethrow_exception(failure); }); });
        return true;
    }();
    Q_UNUSED(failuresShown);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    // The item texts follow the grid's locale: C gives ASCII digits, no grouping.
    grid->setLocale(QLocale::c());
    if (!grid->findChild<QObject *>(QLatin1String(KeptColumns::kName), Qt::FindDirectChildrenOnly)) new KeptColumns(grid);
}

void fitColumns(QTableView *grid) {
    grid->resizeColumnsToContents();
    // Room for every shown column as far as the form's size allows; beyond that the
    // columns scroll inside the grid: the form never grows past its size.
    QHeaderView *header = grid->horizontalHeader();
    int width = 2 * grid->frameWidth() + grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    for (int c = 0; c < header->count(); ++c)
        if (!header->isSectionHidden(c)) width += header->sectionSize(c);
    QWidget *form = grid->window();
    const QSize size = form->size();
    const bool sized = form->testAttribute(Qt::WA_Resized) || form->isVisible();
    grid->setMinimumWidth(width);
    if (form == grid) return;
    // The form laid out anew says whether the room is there; without it the grid
    // lets go, and a form the new layout widened gets its size back.
    relayout(grid, form);
    if (form->minimumWidth() > size.width() || form->width() > size.width()) {
        grid->setMinimumWidth(0);
        relayout(grid, form);
        if (sized && form->size() != size) form->resize(size);
    }
}

namespace {
// The columns a grid was told to show, placed again each time its model is reset
// (a data set read anew): a reset gives the header its columns back in the set's
// order, all shown.
class ShownColumns : public QObject {
public:
    explicit ShownColumns(QTableView *grid) : QObject(grid), m_grid(grid) { setObjectName(kName); }
    static constexpr const char *kName = "shownColumns";
    void keep(const DataSet &set, const QStringList &fields) {
        m_set = &set;
        m_fields = fields;
        if (m_model != m_grid->model()) {
            disconnect(m_reset);
            m_model = m_grid->model();
            if (m_model) m_reset = connect(m_model, &QAbstractItemModel::modelReset, this, [this] { place(); });
        }
        place();
    }

private:
    void place() {
        if (!m_set || m_grid->model() != m_model) return;
        QHeaderView *h = m_grid->horizontalHeader();
        const int count = h->count();
        QList<int> order;  // logical indexes, in the order asked
        for (const QString &f : std::as_const(m_fields)) {
            const int c = m_set->columnIndex(f);
            if (c >= 0 && c < count && !order.contains(c)) order << c;
        }
        for (int c = 0; c < count; ++c) m_grid->setColumnHidden(c, !order.contains(c));
        // Placed from the first position on: a move shifts only the sections after the
        // place it fills, none placed before.
        for (int i = 0; i < order.size(); ++i) h->moveSection(h->visualIndex(order[i]), i);
    }

    QTableView *m_grid;
    QPointer<const DataSet> m_set;
    QPointer<QAbstractItemModel> m_model;
    QMetaObject::Connection m_reset;
    QStringList m_fields;
};
}  // namespace

void showColumns(QTableView *grid, const DataSet &set, const QStringList &fields) {
    auto *shown = static_cast<ShownColumns *>(
        grid->findChild<QObject *>(QLatin1String(ShownColumns::kName), Qt::FindDirectChildrenOnly));
    if (!shown) shown = new ShownColumns(grid);
    shown->keep(set, fields);
}

/*
 * A modal pick dialog with two uses. PickMany opens one of the tables in tickTables and lets the
 * operator tick rows of its code and name list. Each tick is written at once into the table's
 * SELECTION column and kept in m_ticked, and the ticked codes are returned, or nothing on cancel.
 * ShowCharges instead shows mastdata's shared charge query in a panel beside the list and leaves
 * that query on the row picked. Both report through mastdata().SearchOk, which they reset to 0 and
 * which a confirm sets to 1. Grid key presses go through eventFilter to the two key-press
 * routines, which type into the filter boxes.
 */
#include "forms/shell/grid.h"
#include "forms/shell/onsignal.h"
#include "forms/shell/oneform.h"
#include "forms/shell/escape.h"
#include "forms/reception/Tsearch_s.h"

#include "core/database/nullorder.h"
#include "core/database/db.h"
#include "core/shell/mastdata.h"
#include "core/shell/textfold.h"
#include "forms/shell/modal.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QVBoxLayout>

// The list as the grid shows it: rows whose name begins with the filter text (ي/ی
// and ك/ک as one letter), the selection column from the form's ticks, ticked rows red.
class TickListProxy : public QSortFilterProxyModel {
public:
    // The form is asked for its ticks on every data() call, so it must outlive the proxy; here the
    // form is also the proxy's parent.
    TickListProxy(const Tsearch_s *form, QObject *parent) : QSortFilterProxyModel(parent), m_form(form) {}

    // The filter is folded once here, and each name is folded in filterAcceptsRow, so ي/ی and ك/ک
    // compare equal; invalidateFilter runs the row test again over every row.
    void setFilterText(const QString &text) {
        m_text = textfold::fold(text);
        invalidateFilter();
    }

    // Looks the column up by name in the source DataSet; gives -1 when the source is not a DataSet
    // or has no such column, which callers treat as no filter or no code.
    int sourceColumn(const QString &name) const {
        auto *set = qobject_cast<DataSet *>(sourceModel());
        return set ? set->columnIndex(name) : -1;
    }

    // Ticks come from the form and not from the row's stored selection field, so a toggle shows
    // without reading the query again. The colour applies to every column of a row; only the
    // selection column has its text and check state replaced.
    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid()) return {};
        const int row = mapToSource(index).row();
        const bool ticked = m_form->isTicked(codeAt(row));
        if (role == Qt::ForegroundRole) return QColor(ticked ? QColor(0xFF, 0, 0) : QColor(Qt::black));
        if (mapToSource(index).column() == sourceColumn(QStringLiteral("selection"))) {
            if (role == Qt::DisplayRole) return ticked ? QStringLiteral("True") : QStringLiteral("False");
            if (role == Qt::CheckStateRole) return ticked ? Qt::Checked : Qt::Unchecked;
        }
        return QSortFilterProxyModel::data(index, role);
    }

    // Takes a source row, not a proxy row, so callers map first. Gives a null QVariant when there
    // is no code column.
    QVariant codeAt(int sourceRow) const {
        const int c = sourceColumn(QStringLiteral("code"));
        return c < 0 ? QVariant() : sourceModel()->index(sourceRow, c).data();
    }

protected:
    // An empty filter, or no name column, lets every row through. Only the start of the name is
    // matched: the filter "ab" keeps "abc" but not "cab".
    bool filterAcceptsRow(int sourceRow, const QModelIndex &parent) const override {
        if (m_text.isEmpty()) return true;
        const int c = sourceColumn(QStringLiteral("name"));
        if (c < 0) return true;
        return textfold::fold(sourceModel()->index(sourceRow, c, parent).data().toString()).startsWith(m_text);
    }

private:
    const Tsearch_s *m_form;
    QString m_text;
};

namespace {

// An icon-only tool button whose icon comes from the parent's style; the object name lets it be
// found by name.
QToolButton *picture(QWidget *parent, const char *name, QStyle::StandardPixmap icon) {
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(parent->style()->standardIcon(icon));
    b->setIconSize(QSize(32, 32));
    return b;
}

QTableView *grid(QWidget *parent, const char *name) {
    auto *g = new QTableView(parent);
    g->setObjectName(QLatin1String(name));
    setUpGrid(g);
    return g;
}

// The only fields of the charge query that showChargeColumnsOnly leaves visible; they are matched
// case-insensitively.
const QStringList kChargeColumns = {QStringLiteral("row"),    QStringLiteral("s_name_f"),      QStringLiteral("sahmp"),
                                    QStringLiteral("dar_bimar"), QStringLiteral("bedehi"), QStringLiteral("date_moalejeh"),
                                    QStringLiteral("stime")};

// The dialog width in list mode. ShowCharges widens the dialog to kChargesWidth and restores this
// width on return.
constexpr int kListWidth = 391;
constexpr int kChargesWidth = 656;

}  // namespace

// The only tables Open accepts. The spelling here, not the caller's, is what goes into the SQL
// text.
const QStringList &Tsearch_s::tickTables() {
    static const QStringList list = {QStringLiteral("d_savabegh_pezeshki"), QStringLiteral("d_tozih")};
    return list;
}

// The tick list reads ADOQuery1 through the TickListProxy. The charge grid shows
// mastdata().ADOQuery1 directly, with no filter.
Tsearch_s::Tsearch_s(QWidget *parent) : QDialog(parent) {
    escape::letClose(this);  // reject() cancels the pick
    setObjectName(QStringLiteral("Tsearch_s"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);

    ADOQuery1 = new DataSet(this);
    ADOQuery1->setObjectName(QStringLiteral("ADOQuery1"));

    Label1 = new QLabel(QStringLiteral("جستجو بر اساس نام:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->installEventFilter(this);
    Image1 = picture(this, "Image1", QStyle::SP_DialogApplyButton);

    m_list = new TickListProxy(this, this);
    m_list->setSourceModel(ADOQuery1);
    DBGrid1 = grid(this, "DBGrid1");
    DBGrid1->setModel(m_list);
    DBGrid1->installEventFilter(this);

    P_daryaft = new QWidget(this);
    P_daryaft->setObjectName(QStringLiteral("P_daryaft"));
    Label2 = new QLabel(QStringLiteral("جستجو بر اساس نام:"), P_daryaft);
    Label2->setObjectName(QStringLiteral("Label2"));
    Edit2 = new QLineEdit(P_daryaft);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->installEventFilter(this);
    DBGrid_dar = grid(P_daryaft, "DBGrid_dar");
    DBGrid_dar->setModel(mastdata().ADOQuery1);
    DBGrid_dar->installEventFilter(this);
    Image3 = picture(P_daryaft, "Image3", QStyle::SP_DialogApplyButton);
    Image4 = picture(P_daryaft, "Image4", QStyle::SP_DialogCancelButton);

    // Edit2 is wired to the same handler as Edit1, so either box filters the tick list; the charge
    // grid has no filter of its own.
    platform::onSignal(Edit1, &QLineEdit::textChanged, this, &Tsearch_s::Edit1Change);
    platform::onSignal(Edit2, &QLineEdit::textChanged, this, &Tsearch_s::Edit1Change);
    // A single click on any cell toggles that row's tick.
    platform::onSignal(DBGrid1, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) { ToggleRow(i.row()); });
    platform::onSignal(Image1, &QToolButton::clicked, this, &Tsearch_s::ConfirmList);
    platform::onSignal(DBGrid_dar, &QAbstractItemView::doubleClicked, this, &Tsearch_s::ConfirmPick);
    platform::onSignal(Image3, &QToolButton::clicked, this, &Tsearch_s::ConfirmPick);
    platform::onSignal(Image4, &QToolButton::clicked, this, &Tsearch_s::reject);
    // Moving to another column of the charge list takes the charge.
    platform::onSignal(DBGrid_dar->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &now, const QModelIndex &before) {
                // This acts only in charge mode and while the dialog is shown. A row change within
                // the same column does not confirm, so Up and Down browse, while Left, Right or a
                // click in another column takes the charge.
                if (m_charges && isVisible() && before.isValid() && now.isValid() && now.column() != before.column())
                    ConfirmPick();
            });
    // When the shared charge query is reset, its columns become visible again; this hides the
    // extra ones after each reset.
    platform::onSignal(mastdata().ADOQuery1, &QAbstractItemModel::modelReset, this, &Tsearch_s::showChargeColumnsOnly);

    auto *top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(Edit1, 1);
    top->addWidget(Image1);
    auto *listSide = new QVBoxLayout;
    listSide->addLayout(top);
    listSide->addWidget(DBGrid1, 1);

    auto *chargeTop = new QHBoxLayout;
    chargeTop->addWidget(Label2);
    chargeTop->addWidget(Edit2, 1);
    chargeTop->addWidget(Image3);
    chargeTop->addWidget(Image4);
    auto *chargeSide = new QVBoxLayout(P_daryaft);
    chargeSide->setContentsMargins(0, 0, 0, 0);
    chargeSide->addLayout(chargeTop);
    chargeSide->addWidget(DBGrid_dar, 1);
    P_daryaft->hide();

    auto *l = new QHBoxLayout(this);
    l->addLayout(listSide, 1);
    l->addWidget(P_daryaft, 2);
    resize(kListWidth, 420);
    // Up and Down on any control of the form reach the list (see eventFilter).
    installEventFilter(this);
    for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);
}

// Throws db::Error for a table outside tickTables. Every SELECTION in the table is cleared before
// the table is read, so each opening starts with nothing ticked. m_ticked is then rebuilt from any
// nonzero selection the query returns.
void Tsearch_s::Open(const QString &table) {
    const QString *known = nullptr;
    for (const QString &t : tickTables())
        if (t.compare(table, Qt::CaseInsensitive) == 0) known = &t;
    if (!known) throw db::Error(("the pick list does not list the table " + table).toStdString());
    m_table = *known;
    mastdata().LookupTable = m_table;
    m_ticked.clear();
    db::exec(mastdata().Dent, QStringLiteral("UPDATE %1 SET SELECTION = 0").arg(m_table));
    ADOQuery1->setDatabase(mastdata().Dent);
    ADOQuery1->open((QStringLiteral("SELECT code, name, selection FROM %1 ORDER BY ") + db::nullsLow(QStringLiteral("name"))).arg(m_table));
    for (int r = 0; r < ADOQuery1->rowCount(); ++r)
        if (ADOQuery1->value(r, QStringLiteral("selection")).toInt() != 0)
            m_ticked.insert(ADOQuery1->value(r, QStringLiteral("code")).toLongLong());
}

// Tick-list mode: hides the charge panel, shows only the code, name and selection columns, and
// runs the dialog modally. Returns 1 after ConfirmList, otherwise the 0 set here or by CancelPick.
int Tsearch_s::Show() {
    mastdata().SearchOk = 0;
    m_charges = false;
    P_daryaft->hide();
    const int code = m_list->sourceColumn(QStringLiteral("code"));
    const int name = m_list->sourceColumn(QStringLiteral("name"));
    const int selection = m_list->sourceColumn(QStringLiteral("selection"));
    // Columns are hidden by index. A name that is not found gives -1, which matches no column, so
    // nothing is shown for it.
    for (int c = 0; c < m_list->columnCount(); ++c) DBGrid1->setColumnHidden(c, c != code && c != name && c != selection);
    FormShow();
    modal::exec(*this);
    return mastdata().SearchOk;
}

// Codes come back in query order, by name, not in the order they were ticked. Rows hidden by the
// filter count too, because this walks ADOQuery1 and not the proxy.
QList<int> Tsearch_s::Ticked() const {
    QList<int> codes;
    for (int r = 0; r < ADOQuery1->rowCount(); ++r) {
        const QVariant code = ADOQuery1->value(r, QStringLiteral("code"));
        if (isTicked(code)) codes.append(code.toInt());
    }
    return codes;
}

// Gives nullopt on cancel, and an empty list when the pick is confirmed with nothing ticked.
std::optional<QList<int>> Tsearch_s::PickMany(const QString &table) {
    Open(table);
    if (Show() != 1) return std::nullopt;
    return Ticked();
}

// Hides every charge-query column not in kChargeColumns. For example, a query with row, bedehi and
// an id column shows only row and bedehi.
void Tsearch_s::showChargeColumnsOnly() {
    for (int c = 0; c < mastdata().ADOQuery1->columnCount(); ++c) {
        const QString name = mastdata().ADOQuery1->fieldName(c);
        DBGrid_dar->setColumnHidden(c, !kChargeColumns.contains(name, Qt::CaseInsensitive));
    }
}

// Charge mode: the caller opens mastdata().ADOQuery1 first. The form widens, centres on the
// primary screen and, on return, goes back to list mode and list width. SearchOk 1 means
// ConfirmPick has moved that query to the chosen row.
int Tsearch_s::ShowCharges() {
    mastdata().SearchOk = 0;
    m_charges = true;
    // The caller may have opened the charges before this form was first made.
    showChargeColumnsOnly();
    P_daryaft->show();
    resize(kChargesWidth, height());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // When there are rows but no current cell, the first visible column of row 0 becomes current.
    // The loop stops at the last column, so the index stays in range: with columns 0 and 1 hidden
    // and column 2 shown, first is 2.
    if (mastdata().ADOQuery1->rowCount() > 0 && !DBGrid_dar->currentIndex().isValid()) {
        int first = 0;
        while (first < mastdata().ADOQuery1->columnCount() - 1 && DBGrid_dar->isColumnHidden(first)) ++first;
        DBGrid_dar->setCurrentIndex(mastdata().ADOQuery1->index(0, first));
    }
    FormShow();
    modal::exec(*this);
    P_daryaft->hide();
    m_charges = false;
    resize(kListWidth, height());
    return mastdata().SearchOk;
}

// Writes one row's tick straight to the table. m_table only ever holds a name from tickTables.
void Tsearch_s::writeTick(qint64 code, bool ticked) {
    db::exec(mastdata().Dent, QStringLiteral("UPDATE %1 SET SELECTION = :s WHERE code = :c").arg(m_table),
             {{QStringLiteral("s"), ticked ? 1 : 0}, {QStringLiteral("c"), code}});
}

// gridRow is a row of the filtered view and is mapped to its source row before the code is read.
// With no table open, a row out of range or a row without a code, nothing happens. The database is
// written before m_ticked changes.
void Tsearch_s::ToggleRow(int gridRow) {
    if (m_table.isEmpty() || gridRow < 0 || gridRow >= m_list->rowCount()) return;
    const int sourceRow = m_list->mapToSource(m_list->index(gridRow, 0)).row();
    const QVariant code = m_list->codeAt(sourceRow);
    if (code.isNull()) return;
    const qint64 c = code.toLongLong();
    const bool ticked = !m_ticked.contains(c);
    writeTick(c, ticked);
    if (ticked) m_ticked.insert(c);
    else m_ticked.remove(c);
    // Leaves the dataset's current record on the row just toggled.
    ADOQuery1->setRecNo(sourceRow);
    // The row's colour and selection cell follow the tick.
    emit m_list->dataChanged(m_list->index(gridRow, 0), m_list->index(gridRow, m_list->columnCount() - 1));
}

// Unticks everything in memory and, when a table is open, in the table too.
void Tsearch_s::clearTicks() {
    m_ticked.clear();
    if (!m_table.isEmpty()) db::exec(mastdata().Dent, QStringLiteral("UPDATE %1 SET SELECTION = 0").arg(m_table));
}

// Sets the current cell to the name column of the first filtered row, or to column 0 when there is
// no name column. It is set to none when the filter leaves no rows.
void Tsearch_s::setFilter(const QString &text) {
    m_list->setFilterText(text);
    const int name = qMax(0, m_list->sourceColumn(QStringLiteral("name")));
    DBGrid1->setCurrentIndex(m_list->rowCount() > 0 ? m_list->index(0, name) : QModelIndex());
}

void Tsearch_s::Edit1Change(const QString &text) { setFilter(text); }

// The ticks stay in both m_ticked and the table for Ticked to read. The filter is dropped so the
// list shows every row again.
void Tsearch_s::ConfirmList() {
    mastdata().SearchOk = 1;
    m_list->setFilterText(QString());
    done(QDialog::Accepted);
}

// In list mode, the ticks of this run are wiped and the query is closed, so nothing picked
// survives a cancel. In charge mode the shared query is left as it was. QDialog::done is called
// directly because reject() itself leads here.
void Tsearch_s::CancelPick() {
    mastdata().SearchOk = 0;
    if (!m_charges) {
        clearTicks();
        ADOQuery1->close();
    }
    QDialog::done(QDialog::Rejected);
}

// With no current cell, the query is set to record -1.
void Tsearch_s::ConfirmPick() {
    mastdata().SearchOk = 1;
    const QModelIndex current = DBGrid_dar->currentIndex();
    mastdata().ADOQuery1->setRecNo(current.isValid() ? current.row() : -1);
    done(QDialog::Accepted);
}

// Every rejection made through reject() goes through CancelPick, which sets SearchOk and the
// ticks.
void Tsearch_s::reject() { CancelPick(); }

// Clearing Edit1 filters again only when the box had text. The explicit setFilter also resets the
// current row when the box was already empty.
void Tsearch_s::FormShow() {
    Edit1->clear();
    if (!m_charges) setFilter(QString());
    focusGrid();
}

void Tsearch_s::focusGrid() {
    if (m_charges) DBGrid_dar->setFocus(Qt::OtherFocusReason);
    else DBGrid1->setFocus(Qt::OtherFocusReason);
}

void Tsearch_s::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    focusGrid();
}

// Space toggles, Enter confirms, Escape cancels and Backspace drops the last filter character. Any
// other single digit is added to Edit1, whose change filters again, and letters are ignored. For
// example, typing 1 then 2 keeps names starting with "12".
void Tsearch_s::DBGrid1KeyPress(QKeyEvent *k) {
    switch (k->key()) {
    case Qt::Key_Space:
        ToggleRow(DBGrid1->currentIndex().row());
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ConfirmList();
        return;
    case Qt::Key_Escape:
        CancelPick();
        return;
    case Qt::Key_Backspace:
        if (!Edit1->text().isEmpty()) Edit1->setText(Edit1->text().chopped(1));
        return;
    default:
        break;
    }
    const QString text = k->text();
    if (text.size() == 1 && text[0].isDigit()) Edit1->setText(Edit1->text() + text);
}

// Digits go to Edit2 and letters go to Edit1. Both boxes filter the tick list, not the charge
// grid.
void Tsearch_s::DBGrid_darKeyPress(QKeyEvent *k) {
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ConfirmPick();
        return;
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_Backspace:
        if (!Edit2->text().isEmpty()) Edit2->setText(Edit2->text().chopped(1));
        return;
    default:
        break;
    }
    const QString text = k->text();
    if (text.size() != 1) return;
    if (text[0].isDigit()) Edit2->setText(Edit2->text() + text);
    else if (text[0].isLetter()) Edit1->setText(Edit1->text() + text);
}

// On the two grids, navigation keys pass through to the view, and every other key goes to a
// key-press routine and is then swallowed. In list mode, Up or Down on any other watched widget
// only moves the focus to the list. That key is dropped, so a second press is needed to move the
// row.
bool Tsearch_s::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const bool navigation = k->key() == Qt::Key_Up || k->key() == Qt::Key_Down || k->key() == Qt::Key_PageUp ||
                                k->key() == Qt::Key_PageDown || k->key() == Qt::Key_Home || k->key() == Qt::Key_End ||
                                k->key() == Qt::Key_Left || k->key() == Qt::Key_Right || k->key() == Qt::Key_Tab;
        if (watched == DBGrid1 && !navigation) {
            platform::guarded([&] { DBGrid1KeyPress(k); });
            return true;
        }
        if (watched == DBGrid_dar && !navigation) {
            platform::guarded([&] { DBGrid_darKeyPress(k); });
            return true;
        }
        if (watched != DBGrid1 && watched != DBGrid_dar && !m_charges &&
            (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) {
            DBGrid1->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Returns the one Tsearch_s instance that oneForm keeps.
Tsearch_s &search_s() { return oneForm<Tsearch_s>(); }

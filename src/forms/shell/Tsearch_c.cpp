/*
 * A modal pick-list over the data module's ADOQuery2. LookupListProxy filters it by name and
 * titles its code and name columns, and DBGrid1 shows just those two, code first. Typing on the
 * grid edits the filter box. Show resets SearchOk, the pick and the filter, makes the first row
 * current and runs the dialog; Accept and reject end it and set SearchOk to 1 or 0. Lookup opens
 * ADOQuery2 on the given statement before showing, whereas Show works on whatever ADOQuery2
 * already holds.
 */
#include "forms/shell/grid.h"
#include "forms/shell/onsignal.h"
#include "forms/shell/oneform.h"
#include "forms/shell/escape.h"
#include "forms/shell/Tsearch_c.h"

#include "core/shell/mastdata.h"
#include "core/shell/namefilter.h"
#include "core/shell/textfold.h"
#include "forms/shell/modal.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// The list's own column names shown with the grid's titles.
class LookupListProxy : public NameFilterProxy {
public:
    using NameFilterProxy::NameFilterProxy;
    // Column names are matched regardless of case, so "CODE" or "Name" also get the titles. Other
    // columns keep their own titles.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            const QString own = NameFilterProxy::headerData(section, orientation, role).toString();
            if (own.compare(QLatin1String("code"), Qt::CaseInsensitive) == 0) return QStringLiteral("كد");
            if (own.compare(QLatin1String("name"), Qt::CaseInsensitive) == 0) return QStringLiteral("نام");
        }
        return NameFilterProxy::headerData(section, orientation, role);
    }
};
}  // namespace

Tsearch_c::Tsearch_c(QWidget *parent) : QDialog(parent) {
    escape::letClose(this);  // reject() cancels the lookup
    setObjectName(QStringLiteral("Tsearch_c"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);

    Label1 = new QLabel(QStringLiteral("جستجو بر اساس نام:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label1->setBuddy(Edit1);

    m_filter = new LookupListProxy(this);
    m_filter->setSourceModel(mastdata().ADOQuery2);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_filter);
    setUpGrid(DBGrid1);
    DBGrid1->installEventFilter(this);

    Image_ok = new QToolButton(this);
    Image_ok->setObjectName(QStringLiteral("Image_ok"));
    Image_ok->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    Image_ok->setIconSize(QSize(32, 32));
    Image_cancel = new QToolButton(this);
    Image_cancel->setObjectName(QStringLiteral("Image_cancel"));
    Image_cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    Image_cancel->setIconSize(QSize(32, 32));

    platform::onSignal(Edit1, &QLineEdit::textChanged, this, &Tsearch_c::Edit1Change);
    // A single click already accepts the row, as do a double click, Enter and the accept picture.
    platform::onSignal(DBGrid1, &QAbstractItemView::clicked, this, &Tsearch_c::Accept);
    platform::onSignal(DBGrid1, &QAbstractItemView::doubleClicked, this, &Tsearch_c::Accept);
    platform::onSignal(Image_ok, &QToolButton::clicked, this, &Tsearch_c::Accept);
    platform::onSignal(Image_cancel, &QToolButton::clicked, this, &Tsearch_c::reject);
    // showColumns is connected to the proxy's modelReset, so the column layout is redone whenever
    // the list is reset.
    platform::onSignal(m_filter, &QAbstractItemModel::modelReset, this, &Tsearch_c::showColumns);

    auto *top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(Edit1, 1);
    top->addWidget(Image_ok);
    top->addWidget(Image_cancel);
    auto *l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addWidget(DBGrid1, 1);
    resize(460, 420);
}

int Tsearch_c::Show() {
    // SearchOk and the pick are reset before showing, so a dialog closed any other way reads as
    // cancelled.
    mastdata().SearchOk = 0;
    m_picked.reset();
    Edit1->clear();
    m_filter->setFilterText(QString());
    showColumns();
    makeFirstRowCurrent();
    DBGrid1->setFocus();
    modal::exec(*this);
    return mastdata().SearchOk;
}

std::optional<Tsearch_c::Pick> Tsearch_c::Lookup(const QString &sql, const QVariantMap &params) {
    mastdata().OpenQuery2(sql, params);
    Show();
    // The pick is given only when the dialog was accepted. An accepted row with no pick still
    // gives none.
    return mastdata().SearchOk == 1 ? m_picked : std::nullopt;
}

void Tsearch_c::Accept() {
    mastdata().SearchOk = 1;
    m_picked.reset();
    const QModelIndex current = DBGrid1->currentIndex();
    if (!current.isValid()) mastdata().ADOQuery2->setRecNo(-1);  // nothing taken from an empty list
    if (current.isValid()) {
        // The view's row is mapped back through the filter. With a filter typed, the second
        // visible row may be row 7 of ADOQuery2, and that is the record made current.
        const int row = m_filter->mapToSource(current).row();
        DataSet &list = *mastdata().ADOQuery2;
        list.setRecNo(row);
        const QVariant code = list.value(row, QStringLiteral("code"));
        // A row with a null code is still accepted (SearchOk 1) but gives no pick.
        if (!code.isNull()) m_picked = Pick{code, list.value(row, QStringLiteral("name")).toString()};
    }
    done(QDialog::Accepted);
}

void Tsearch_c::reject() {
    mastdata().SearchOk = 0;
    m_picked.reset();
    QDialog::reject();
}

void Tsearch_c::Edit1Change(const QString &text) {
    // Each change refilters the list and moves the current row to the first match, so Enter takes
    // the top match.
    m_filter->setFilterText(text);
    makeFirstRowCurrent();
}

void Tsearch_c::showColumns() {
    const int code = m_filter->sourceColumn(QStringLiteral("code"));
    const int name = m_filter->sourceColumn(QStringLiteral("name"));
    // Every column other than code and name is hidden. A missing column gives -1, which matches no
    // index.
    for (int c = 0; c < m_filter->columnCount(); ++c) DBGrid1->setColumnHidden(c, c != code && c != name);
    // If code sits visually after name, the two sections are swapped so code shows first. When
    // either column is missing, nothing moves.
    if (code >= 0 && name >= 0 && DBGrid1->horizontalHeader()->visualIndex(code) > DBGrid1->horizontalHeader()->visualIndex(name))
        DBGrid1->horizontalHeader()->swapSections(DBGrid1->horizontalHeader()->visualIndex(code),
                                                  DBGrid1->horizontalHeader()->visualIndex(name));
}

void Tsearch_c::makeFirstRowCurrent() {
    // The current cell is in the name column, or column 0 when there is no name column. An empty
    // list clears the current index.
    const int name = qMax(0, m_filter->sourceColumn(QStringLiteral("name")));
    DBGrid1->setCurrentIndex(m_filter->rowCount() > 0 ? m_filter->index(0, name) : QModelIndex());
}

bool Tsearch_c::eventFilter(QObject *watched, QEvent *event) {
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Accept();
            return true;
        case Qt::Key_Escape:
            reject();
            return true;
        case Qt::Key_Backspace:
            // Backspace on the grid removes the filter's last character. On an empty filter, the
            // key is simply swallowed.
            if (!Edit1->text().isEmpty()) Edit1->setText(Edit1->text().chopped(1));
            return true;
        default:
            break;
        }
        const QString text = k->text();
        // Any single printable character is swallowed whether or not it passes isFilterChar.
        // Arrows and other keys fall through to the grid.
        if (text.size() == 1 && text[0].isPrint()) {
            // Typing on the list edits the filter; other characters do nothing.
            if (textfold::isFilterChar(text[0])) Edit1->setText(Edit1->text() + text);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tsearch_c::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Focus stays on the grid, so typed characters reach the filter through eventFilter rather
    // than through the text box.
    DBGrid1->setFocus();
}

Tsearch_c &search_c() { return oneForm<Tsearch_c>(); }

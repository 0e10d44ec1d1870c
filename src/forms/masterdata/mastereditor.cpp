#include "forms/masterdata/mastereditor.h"

#include "forms/shell/editedrow.h"
#include "forms/shell/listhold.h"

#include "core/shell/mastdata.h"
#include "core/shell/textfold.h"
#include "forms/shell/grid.h"
#include "forms/shell/onsignal.h"
#include "forms/shell/Tmymsg1.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/exitchecks.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/navigation.h"
#include "forms/shell/platformbox.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStringEncoder>

// The base of the master-data editors: lists of rows (sheets) over data sets, each with a grid and
// a hidden entry panel, plus a toolbar with a browse state and an edit state. openPanel and
// openEdit start an entry: they hide the other panels, disable every grid, hold the form's other
// controls through listhold and switch the toolbar. closePanel undoes all of this. The app-wide
// eventFilter chooses the active list from clicks and focus on the grids, passes grid keys to
// gridKey and carries out the arrow moves registered with move and order.
MasterEditor::MasterEditor(const QString &name, const QString &caption, QWidget *parent) : QDialog(parent) {
    setObjectName(name);
    setWindowTitle(caption);
    setLayoutDirection(Qt::RightToLeft);
    new EnterToNextControl(this);
    // After the Enter filter, so that the grids' and boxes' own keys come first.
    qApp->installEventFilter(this);
}

bool MasterEditor::isSearchLetter(QChar c) {
    if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
        return true;
    // Digits and other ASCII characters fail here; typeToSearch handles digits before calling
    // this.
    if (c.unicode() < 0x80) return false;
    QStringEncoder encode("windows-1256");
    const QByteArray b = encode(QString(c));
    // A character the code page cannot encode, or one that needs more than one byte, is not a
    // search letter.
    if (encode.hasError() || b.size() != 1) return false;
    const int code = static_cast<unsigned char>(b[0]);
    return (code >= 199 && code <= 237) || code == 129 || code == 141 || code == 142 || code == 144 || code == 194 ||
           code == 196;
}

bool MasterEditor::typeToSearch(QKeyEvent *key, QString &code, QString &name,
                                const std::function<void(const QString &, bool)> &reopen) {
    // Backspace shortens both texts, name first, and reopens once for each text it changed. It is
    // taken even when both texts are already empty.
    if (key->key() == Qt::Key_Backspace) {
        if (!name.isEmpty()) {
            name.chop(1);
            reopen(name, false);
        }
        if (!code.isEmpty()) {
            code.chop(1);
            reopen(code, true);
        }
        return true;
    }
    const QString t = key->text();
    // Only a key that yields exactly one character can search; other keys go back to the caller.
    if (t.size() != 1) return false;
    const QChar c = t[0];
    // Only ASCII digits extend the code. Typing 1 then 2 gives reopen("12", true) on the second
    // key.
    if (c.isDigit() && c.unicode() < 0x80) {
        code += c;
        reopen(code, true);
        return true;
    }
    if (isSearchLetter(c)) {
        name += c;
        reopen(name, false);
        return true;
    }
    return false;
}

DataSet *MasterEditor::dataSet(const char *name) {
    // The form is the parent, so the data set lives as long as the form.
    auto *set = new DataSet(this);
    set->setObjectName(QLatin1String(name));
    return set;
}

QTableView *MasterEditor::grid(const char *name, DataSet *set, const QList<QPair<QString, QString>> &columns) {
    auto *g = new QTableView(this);
    g->setObjectName(QLatin1String(name));
    g->setModel(set);
    setUpGrid(g);
    // The titles are kept in m_titles and set again on every show, since a shared data set may
    // carry another form's titles.
    auto titles = [set, columns] {
        for (const auto &[column, title] : columns) set->setTitle(column, title);
    };
    titles();
    m_titles << titles;
    auto ownColumns = [g, set, columns] {
        QStringList fields;
        for (const auto &col : columns) fields << col.first;
        showColumns(g, *set, fields);
    };
    // The grid's current cell follows the data set's row, on the first visible column. It is
    // skipped when the grid is already on that row, so it does not echo the currentRowChanged
    // handler below.
    auto showCurrent = [g, set] {
        if (set->recNo() < 0 || g->currentIndex().row() == set->recNo()) return;
        int c = 0;
        while (c < set->columnCount() && g->isColumnHidden(c)) ++c;
        g->setCurrentIndex(set->index(set->recNo(), c));
    };
    platform::onSignal(set, &DataSet::afterOpen, g, ownColumns);
    platform::onSignal(set, &DataSet::afterScroll, g, showCurrent);
    platform::onSignal(g->selectionModel(), &QItemSelectionModel::currentRowChanged, set, [set](const QModelIndex &current) {
        if (current.isValid()) set->setRecNo(current.row());
    });
    connect(g, &QTableView::doubleClicked, this, [this] { platform::guarded([this] { editRow(); }); });
    return g;
}

// The caption fills row 0 across all three columns; addRow fills from row 1 down.
QFrame *MasterEditor::frame(const char *name, const QString &caption) {
    auto *p = new QFrame(this);
    p->setObjectName(QLatin1String(name));
    p->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(p);
    auto *title = new QLabel(caption, p);
    title->setAlignment(Qt::AlignCenter);
    grid->addWidget(title, 0, 0, 1, 3);
    return p;
}

QFrame *MasterEditor::panel(const char *name, const QString &caption, const char *saveName, const char *cancelName) {
    QFrame *p = frame(name, caption);
    auto *grid = static_cast<QGridLayout *>(p->layout());
    auto *save = new QPushButton(QStringLiteral("ذخيره"), p);
    save->setObjectName(QLatin1String(saveName));
    // The property, not the object name, is what saveButton and cancelButton look for, so each
    // editor may name its buttons freely.
    save->setProperty("clinicPanelButton", QStringLiteral("save"));
    auto *cancel = new QPushButton(QStringLiteral("انصراف"), p);
    cancel->setObjectName(QLatin1String(cancelName));
    cancel->setProperty("clinicPanelButton", QStringLiteral("cancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    // Row 100 keeps the buttons below every row addRow adds, since freeRow takes the first empty
    // row from 1 upward.
    grid->addLayout(buttons, 100, 0, 1, 3);
    ::saveButton(save, p, [this] { saveRow(); });
    connect(cancel, &QPushButton::clicked, this, [this] { platform::guarded([this] { cancelRow(); }); });
    p->hide();
    return p;
}

QPushButton *MasterEditor::saveButton(const QFrame *panel) const {
    for (auto *b : panel->findChildren<QPushButton *>())
        if (b->property("clinicPanelButton").toString() == QLatin1String("save")) return b;
    return nullptr;
}

QPushButton *MasterEditor::cancelButton(const QFrame *panel) const {
    for (auto *b : panel->findChildren<QPushButton *>())
        if (b->property("clinicPanelButton").toString() == QLatin1String("cancel")) return b;
    return nullptr;
}

namespace {
// A panel's first free row below its caption.
int freeRow(const QGridLayout *grid) {
    int row = 1;
    while (grid->itemAtPosition(row, 1) || grid->itemAtPosition(row, 0)) ++row;
    return row;
}
}  // namespace

void MasterEditor::addRow(QFrame *panel, const QString &label, QWidget *w, QWidget *extra) {
    auto *grid = static_cast<QGridLayout *>(panel->layout());
    const int row = freeRow(grid);
    auto *l = new QLabel(label, panel);
    l->setObjectName(w->objectName() + QStringLiteral("Label"));
    l->setBuddy(w);
    grid->addWidget(l, row, 0);
    // With no extra widget, the field spans both remaining columns.
    grid->addWidget(w, row, 1, 1, extra ? 1 : 2);
    if (extra) grid->addWidget(extra, row, 2);
}

QLineEdit *MasterEditor::box(QFrame *panel, const char *name, const QString &label, int width) {
    auto *e = new QLineEdit(panel);
    e->setObjectName(QLatin1String(name));
    // A width of 0 or less leaves the box's length unlimited.
    if (width > 0) e->setMaxLength(width);
    addRow(panel, label, e);
    return e;
}

std::pair<QLineEdit *, QLineEdit *> MasterEditor::codeNameBoxes(QFrame *panel, const char *codeName,
                                                                 const char *nameName, const QString &label) {
    auto *code = new QLineEdit(panel);
    code->setObjectName(QLatin1String(codeName));
    auto *name = new QLineEdit(panel);
    name->setObjectName(QLatin1String(nameName));
    addRow(panel, label, code, name);
    return {code, name};
}

QCheckBox *MasterEditor::check(QFrame *panel, const char *name, const QString &label) {
    auto *c = new QCheckBox(panel);
    c->setObjectName(QLatin1String(name));
    addRow(panel, label, c);
    return c;
}

QList<QCheckBox *> MasterEditor::checks(QFrame *panel, const QList<QPair<const char *, QString>> &named) {
    auto *grid = static_cast<QGridLayout *>(panel->layout());
    const int row = freeRow(grid);
    auto *line = new QHBoxLayout;
    QList<QCheckBox *> out;
    for (const auto &[name, label] : named) {
        auto *c = new QCheckBox(panel);
        c->setObjectName(QLatin1String(name));
        auto *l = new QLabel(label, panel);
        l->setObjectName(c->objectName() + QStringLiteral("Label"));
        l->setBuddy(c);
        line->addWidget(l);
        line->addWidget(c);
        line->addStretch();
        out << c;
    }
    grid->addLayout(line, row, 0, 1, 3);
    return out;
}

MaskEdit *MasterEditor::dateBox(QFrame *panel, const char *name, const QString &label) {
    auto *e = new MaskEdit(MaskEdit::ShamsiDate8, QLatin1String(name), panel);
    addRow(panel, label, e);
    return e;
}

int MasterEditor::addSheet(DataSet *set, QTableView *g, QFrame *p) {
    // Every list is opened on the Dent database; the first sheet added gets index 0.
    set->setDatabase(mastdata().Dent);
    g->installEventFilter(this);
    g->viewport()->installEventFilter(this);
    m_sheets.append({set, g, p});
    return int(m_sheets.size()) - 1;
}

void MasterEditor::setActiveList(int sheet) {
    // An index out of range is ignored. Choosing the list that is already active still calls
    // listActivated again.
    if (sheet < 0 || sheet >= m_sheets.size()) return;
    // An entry under way holds its list: its save writes that list's row.
    if (m_entering && sheet != m_active) return;
    m_active = sheet;
    listActivated(sheet);
}

bool MasterEditor::panelOpen() const {
    for (const Sheet &s : m_sheets)
        if (s.panel && s.panel->isVisible()) return true;
    return false;
}

void MasterEditor::setStates(const QStringList &browse, const QStringList &edit) {
    m_browse = browse;
    m_edit = edit;
}

void MasterEditor::browseState() {
    ActionList1->setButtonsEnabled(m_edit, false);
    // Disabling first and enabling second means a button named in both lists ends up enabled in
    // browse; editState does the reverse.
    ActionList1->setButtonsEnabled(m_browse, true);
}

void MasterEditor::editState() {
    ActionList1->setButtonsEnabled(m_browse, false);
    ActionList1->setButtonsEnabled(m_edit, true);
}

void MasterEditor::openPanel(int sheet, const QString &mode, QWidget *first) {
    EditMode = mode;
    m_entering = true;
    // Disabling a grid hands its focus on to the next one: that is no choice of a list.
    const QScopedValueRollback<bool> hold(m_holdActive, true);
    for (const Sheet &s : m_sheets) {
        // The sheet's own grid is disabled as well; the sheet must have a panel, since it is shown
        // below.
        if (s.panel && s.panel != m_sheets[sheet].panel) s.panel->hide();
        s.grid->setEnabled(false);
    }
    m_sheets[sheet].panel->show();
    listhold::hold(this, entryPanels());
    editState();
    if (first) first->setFocus(Qt::OtherFocusReason);
}

edited::Stored MasterEditor::openEdit(int sheet, const QString &table, const QString &keyColumn,
                                      std::function<void()> again) {
    Sheet &s = m_sheets[sheet];
    // The EditedRow is made once per sheet and reused. The refusal handlers are set again on each
    // call, so they always carry the latest retry.
    if (!s.edit) s.edit = new EditedRow(s.grid, s.set, keyColumn, table);
    s.edit->afterRefusal(
        [this, sheet, again = std::move(again)] {
            // Before retrying, the refused sheet is made the active list again.
            setActiveList(sheet);
            again();
        },
        [this, sheet] {
            EditMode.clear();
            closePanel(sheet);
        });
    // The edit holds its grid (disabled): the focus it hands on is no choice of a list.
    const QScopedValueRollback<bool> hold(m_holdActive, true);
    s.edit->open();
    return s.edit->read();
}

QList<QWidget *> MasterEditor::entryPanels() const {
    QList<QWidget *> panels;
    for (const Sheet &s : m_sheets)
        if (s.panel) panels << s.panel;
    return panels;
}

void MasterEditor::closePanel(int sheet) {
    // m_entering is cleared before the grids are enabled, so clicks can choose a list again
    // afterwards.
    m_entering = false;
    listhold::release(this);
    const QScopedValueRollback<bool> hold(m_holdActive, true);
    for (const Sheet &s : m_sheets) {
        if (s.edit && s.edit->isOpen()) s.edit->close();
        if (s.panel) s.panel->hide();
        s.grid->setEnabled(true);
        s.grid->viewport()->update();
    }
    browseState();
    // The hold is still in force here, so this focus does not count as the user choosing a list.
    m_sheets[sheet].grid->setFocus(Qt::OtherFocusReason);
}

bool MasterEditor::showProblems(const QString &title, const QStringList &problems) {
    // A true return tells the caller that problems were shown, so it can stop the save.
    if (problems.isEmpty()) return false;
    Tmymsg1 &m = mymsg1();
    m.Clear(title);
    for (const QString &p : problems) m.Add(p);
    m.Show();
    return true;
}

void MasterEditor::reopenAt(DataSet *set, const QString &column, const QVariant &value) {
    set->refresh();
    if (!set->locate(column, value)) set->first();
}

void MasterEditor::filterRows(int sheet, const QString &column, const QString &text) {
    const Sheet &s = m_sheets[sheet];
    int firstShown = -1;
    for (int r = 0; r < s.set->recordCount(); ++r) {
        const bool shown = textfold::contains(s.set->value(r, column).toString(), text);
        s.grid->setRowHidden(r, !shown);
        if (shown && firstShown < 0) firstShown = r;
    }
    // The current row moves only when it got hidden and some row is still shown. For example, with
    // rows a, b, c, the text b and the current row 0, the current row becomes 1. When nothing
    // matches, the current row stays where it was.
    if (s.set->recNo() >= 0 && s.grid->isRowHidden(s.set->recNo()) && firstShown >= 0) s.set->setRecNo(firstShown);
}

void MasterEditor::order(const QList<QWidget *> &forward) {
    // Each neighbouring pair is linked for Enter and Down, so n widgets give n-1 links and the
    // last one gets none.
    for (int i = 0; i + 1 < forward.size(); ++i) {
        setNextControl(forward[i], forward[i + 1]);
        move(forward[i], Qt::Key_Down, forward[i + 1]);
    }
}

// A later call for the same widget and key replaces the earlier target.
void MasterEditor::move(QWidget *from, int key, QWidget *to) { m_moves[from][key] = to; }

void MasterEditor::showEvent(QShowEvent *event) {
    // A form shown anew shows its lists (the editors hide their panels): no entry holds
    // a list or a row from before.
    m_entering = false;
    listhold::release(this);
    for (const Sheet &s : std::as_const(m_sheets))
        if (s.edit && s.edit->isOpen()) s.edit->close();
    for (const auto &titles : m_titles) titles();
    QDialog::showEvent(event);
}

void MasterEditor::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        // Escape is swallowed so that QDialog does not reject and close the form.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool MasterEditor::eventFilter(QObject *watched, QEvent *event) {
    if (!watched->isWidgetType()) return false;
    auto *w = static_cast<QWidget *>(watched);
    if (w->window() != this) return false;
    for (int i = 0; i < m_sheets.size(); ++i) {
        QTableView *g = m_sheets[i].grid;
        if (w != g && w != g->viewport()) continue;
        // An entry under way holds its list: a click on another (disabled) grid chooses none.
        if (((event->type() == QEvent::FocusIn && !m_holdActive) || event->type() == QEvent::MouseButtonPress) &&
            !m_entering)
            setActiveList(i);
        // Keys reach gridKey only from the grid itself, not from its viewport. A true result
        // consumes the key.
        if (event->type() == QEvent::KeyPress && w == g) {
            bool taken = false;
            platform::guarded([&] { taken = gridKey(i, static_cast<QKeyEvent *>(event)); });
            if (taken) return true;
        }
        // Grid events never go on to the arrow moves below.
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto it = m_moves.constFind(w);
        if (it != m_moves.cend()) {
            QWidget *to = it->value(static_cast<QKeyEvent *>(event)->key());
            // A hidden or disabled target lets the key take its normal course.
            if (to && to->isVisible() && to->isEnabled()) {
                to->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    }
    return false;
}

/*
 * Edits the stored letter templates of a group, merges a patient's data into a template's body and
 * previews the result. A group code typed in c_nameh lists that group's templates in sub, and each
 * template's code sits on the same row of the hidden code_sub. Choosing a line shows the
 * template's six text parts in read-only memos and lists its fields in field, with their columns
 * on the same rows of the hidden ListBox1. Checked fields are copied, label and column together,
 * into w_space and the hidden ListBox2, and that order sets which values are merged for a typed
 * file number. Editing opens the template through an EditedRow; the save compares against it, and
 * the end of the edit closes it.
 */
#include "forms/treatment/Tletter.h"

#include "core/database/columnwidth.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"

#include "core/database/nullorder.h"
#include "core/print/document.h"
#include "core/shell/mastdata.h"
#include "core/treatment/letters.h"
#include "forms/shell/digits.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/Tok.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/editedrow.h"
#include "forms/shell/codepair.h"
#include "forms/shell/imagelist.h"
#include "forms/shell/modal.h"
#include "forms/shell/navigation.h"
#include "forms/shell/platformbox.h"
#include "forms/treatment/Tfname.h"
#include "forms/treatment/Tnew.h"
#include "forms/treatment/Tqus.h"
#include "forms/treatment/Tview_l.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Messages shown through the error, confirmation and question dialogs.
const QString kNoFileNo = QStringLiteral("شماره پرونده را وارد كنيد");
const QString kNoTemplate = QStringLiteral("نامه اي انتخاب نشده است");
const QString kEdited = QStringLiteral("ويرايش ثبت گرديد");
const QString kDeleteQuestion = QStringLiteral("آيا مايل به حذف اين نامه هستيد");
const QString kBadFileNo = QStringLiteral("شماره پرونده وارد شده عدد صحيح نيست");
}  // namespace

Tletter &letter() { return oneForm<Tletter>(); }

// Only builds the widgets, their layout and their connections. No group or template is read until
// FormShow runs.
Tletter::Tletter(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tletter"));
    setWindowTitle(QStringLiteral(" تنظيم نامه ها"));
    setLayoutDirection(Qt::RightToLeft);

    // The captions name F3, F4 and F5 for the entries. The ActionTable rows below bind those keys
    // and test each entry's enabled state, so disabling an entry also silences its key.
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    N_edit = menu->addAction(QStringLiteral("ويرايش متن   F3"));
    N_edit->setObjectName(QStringLiteral("N_edit"));
    N_font = menu->addAction(QStringLiteral("تغيير فونت     F4"));
    N_font->setObjectName(QStringLiteral("N_font"));
    N_delete = menu->addAction(QStringLiteral("حذف نامه      F5"));
    N_delete->setObjectName(QStringLiteral("N_delete"));
    platform::onSignal(N_edit, &QAction::triggered, this, [this] { editClick(); });
    platform::onSignal(N_font, &QAction::triggered, this, [this] { fontClick(); });
    platform::onSignal(N_delete, &QAction::triggered, this, [this] { deleteClick(); });

    // F3, F4 and F5 act only while their menu entries are enabled.
    ActionList1 = new ActionTable(this, {
        {.name = "newClick", .button = "new", .caption = " نامه جديد F1", .key = Qt::Key_F1,
         .handler = [this] { newClick(); }, .image = ImageList::New, .startsNew = true},
        {.name = "saveClick", .button = "save", .caption = "ذخيره F2", .key = Qt::Key_F2,
         .handler = [this] { saveClick(); }, .testsButton = true, .image = ImageList::Save, .saves = true},
        {.name = "editMenu", .button = "edit", .caption = "ويرايش ", .key = {},
         .handler = [menu] { menu->popup(QCursor::pos()); }, .image = ImageList::Edit},
        {.name = "editClick", .key = Qt::Key_F3, .handler = [this] { if (N_edit->isEnabled()) editClick(); }},
        {.name = "fontClick", .key = Qt::Key_F4, .handler = [this] { if (N_font->isEnabled()) fontClick(); }},
        {.name = "deleteClick", .key = Qt::Key_F5, .handler = [this] { if (N_delete->isEnabled()) deleteClick(); }},
        {.name = "SpeedButton1Click", .key = Qt::Key_F6, .handler = [this] { SpeedButton1Click(); }},
        {.name = "viewClick", .button = "view", .caption = " پيش نمايش F8", .key = Qt::Key_F8,
         .handler = [this] { viewClick(); }, .image = ImageList::Print},
        {.name = "closeClick", .button = "close", .caption = " خروج F10", .key = Qt::Key_F10,
         .handler = [this] { closeClick(); }, .image = ImageList::Close},
    });

    auto *panel = new QWidget(this);
    auto *g = new QGridLayout(panel);
    // These helpers give each widget its object name, which the ActionTable and the other lookups
    // can go by.
    auto box = [panel](const char *name) {
        auto *e = new QLineEdit(panel);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    auto list = [panel](const char *name, bool hidden = false) {
        auto *w = new QListWidget(panel);
        w->setObjectName(QLatin1String(name));
        if (hidden) w->hide();
        return w;
    };
    auto button = [panel](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, panel);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    c_nameh = box("c_nameh");
    acceptDigitsOnly(c_nameh);
    // A group code has at most three digits, so 999 is the largest that can be typed.
    c_nameh->setMaxLength(3);
    n_nameh = box("n_nameh");
    n_nameh->setReadOnly(true);
    n_nameh->setFocusPolicy(Qt::NoFocus);
    sub = list("sub");
    // Hidden and kept in step with sub: row i holds the code of the template on row i of sub.
    // chosenTemplate reads the code from here, never from the title.
    code_sub = list("code_sub", true);
    // Tracks the template open for editing as a row of sub_g keyed by its code. Of the two
    // handlers given to afterRefusal, the first reopens the same template by Opened's id,
    // reloading the stored text. The second puts the memos back to read-only and ends the edit.
    Opened = new EditedRow(sub, QStringLiteral("code"), QStringLiteral("sub_g"));
    Opened->afterRefusal([this] { openTemplate(Opened->id()); }, [this] {
        setMemosReadOnly(true);
        setEditing(false);
    });
    // makeParts returns the six memos in the order of a letter's parts, and the tie assigns them
    // in that same order.
    std::tie(titr, onvan, matn_n, emza, ronevesht, pavaraghi) = makeParts(panel);
    m1 = button("m1", QStringLiteral("...."));
    m2 = button("m2", QStringLiteral("...."));
    field = list("field");
    // Hidden and kept in step with field: row i holds the column name for the field label on row
    // i.
    ListBox1 = list("ListBox1", true);
    all = new QCheckBox(QStringLiteral("انتخاب تمام فيلدها"), panel);
    all->setObjectName(QStringLiteral("all"));
    w_space = list("w_space");
    // Multiple selection lets two lines be selected at once, which moveClick needs to swap them.
    w_space->setSelectionMode(QAbstractItemView::MultiSelection);
    // Hidden and kept in step with w_space. Its rows, top to bottom, are the columns whose values
    // SpeedButton1Click merges into the body.
    ListBox2 = list("ListBox2", true);
    BitBtn4 = button("BitBtn4", QStringLiteral("<<"));
    BitBtn2 = button("BitBtn2", QStringLiteral(">>"));
    up = button("up", QStringLiteral("up"));
    move = button("move", QStringLiteral("move"));
    down = button("down", QStringLiteral("down"));
    Edit1 = box("Edit1");
    // Takes the patient's file number for the merge.
    acceptDigitsOnly(Edit1);
    SpeedButton1 = new QToolButton(panel);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("جايگزينيF6"));

    auto *left = new QVBoxLayout;
    auto *groupRow = new QHBoxLayout;
    groupRow->addWidget(c_nameh);
    groupRow->addWidget(n_nameh, 1);
    left->addLayout(groupRow);
    left->addWidget(new QLabel(QStringLiteral("    عناوين نامه ها"), panel));
    left->addWidget(sub, 1);
    left->addWidget(new QLabel(QStringLiteral("    فيلدهاي انتخابي"), panel));
    left->addWidget(field, 1);
    left->addWidget(all);
    auto *moves = new QHBoxLayout;
    for (QPushButton *b : {BitBtn4, BitBtn2, up, move, down}) moves->addWidget(b);
    left->addLayout(moves);
    left->addWidget(new QLabel(QStringLiteral("   فيلدهاي اين نامه "), panel));
    left->addWidget(w_space, 1);
    left->addWidget(new QLabel(QStringLiteral("شماره پرونده بيمار را وارد كنيد"), panel));
    auto *mergeRow = new QHBoxLayout;
    mergeRow->addWidget(Edit1, 1);
    mergeRow->addWidget(SpeedButton1);
    left->addLayout(mergeRow);
    auto *right = new QGridLayout;
    right->addWidget(titr, 0, 0, 1, 2);
    right->addWidget(onvan, 1, 0, 1, 2);
    right->addWidget(matn_n, 2, 0, 1, 2);
    right->setRowStretch(2, 1);
    right->addWidget(emza, 3, 0);
    right->addWidget(m1, 3, 1);
    right->addWidget(ronevesht, 4, 0);
    right->addWidget(m2, 4, 1);
    right->addWidget(pavaraghi, 5, 0, 1, 2);
    g->addLayout(left, 0, 0);
    g->addLayout(right, 0, 1);
    g->setColumnStretch(1, 2);
    auto *l = new QVBoxLayout(this);
    l->addWidget(ActionList1->toolbar());
    l->addWidget(panel, 1);
    resize(1000, 700);

    // Every keystroke runs c_namehChange, so the list of templates always belongs to the code as
    // typed so far.
    connect(c_nameh, &QLineEdit::textChanged, this, [this] { platform::guarded([this] { c_namehChange(); }); });
    // On leaving the box, a code that matches no group is refused and cleared.
    onLeave(c_nameh, [this] { c_namehExit(); });
    // Lets eventFilter catch PageDown and Insert in the group box.
    c_nameh->installEventFilter(this);
    setNextControl(c_nameh, sub);
    connect(sub, &QListWidget::itemClicked, this, [this] { platform::guarded([this] { subClick(); }); });
    // A template another workstation changed or deleted: the group's list as stored.
    platform::onRereading(sub, [this](const QString &table) {
        // An empty table name counts as a change to every table. A change to sub_g, in any letter
        // case, also relists the group's templates.
        if (table.isEmpty() || table.compare(QLatin1String("sub_g"), Qt::CaseInsensitive) == 0) listTemplates();
    });
    platform::onSignal(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    platform::onSignal(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    platform::onSignal(all, &QCheckBox::clicked, this, [this] { allClick(); });
    platform::onSignal(w_space, &QListWidget::itemClicked, this, [this] { w_spaceClick(); });
    platform::onSignal(move, &QPushButton::clicked, this, [this] { moveClick(); });
    platform::onSignal(down, &QPushButton::clicked, this, [this] { downClick(); });
    connect(up, &QPushButton::clicked, this, [this] { platform::guarded([this] { SpeedButton1Click(); }); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { platform::guarded([this] { SpeedButton1Click(); }); });
    // The chosen signatory or recipient name is appended to the end of its memo. A cancelled pick
    // adds nothing.
    platform::onSignal(m1, &QPushButton::clicked, this, [this] { appendPicked(emza, QStringLiteral("b_emza")); });
    platform::onSignal(m2, &QPushButton::clicked, this, [this] { appendPicked(ronevesht, QStringLiteral("b_ronevesht")); });
    // Enter moves focus to the next control.
    new EnterToNextControl(this);
}

// Runs the dialog modally and returns its result code.
int Tletter::Show() { return modal::exec(*this); }

void Tletter::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example restoring a minimised window.
    // Skipping them means only a show by the program resets the dialog.
    if (!event->spontaneous()) platform::guarded([this] { FormShow(); });
}

bool Tletter::eventFilter(QObject *watched, QEvent *event) {
    // PageDown or Insert in the group box opens a picker over g_letter sorted by name. The key is
    // consumed and never reaches the box.
    if (watched == c_nameh &&
        pickOnKey(event, c_nameh, n_nameh, QStringLiteral("SELECT code, name FROM g_letter ORDER BY ") + db::nullsLow(QStringLiteral("name"))))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Creates the memos one after another, so the order here also becomes their tab order.
Tletter::Parts Tletter::makeParts(QWidget *panel) {
    auto memo = [panel](const char *name) {
        auto *m = new QPlainTextEdit(panel);
        m->setObjectName(QLatin1String(name));
        m->setTabChangesFocus(true);
        return m;
    };
    // Made one by one, in this order (the tab order follows it).
    QPlainTextEdit *titr = memo("titr");
    QPlainTextEdit *onvan = memo("onvan");
    QPlainTextEdit *matn_n = memo("matn_n");
    QPlainTextEdit *emza = memo("emza");
    QPlainTextEdit *ronevesht = memo("ronevesht");
    QPlainTextEdit *pavaraghi = memo("pavaraghi");
    return {titr, onvan, matn_n, emza, ronevesht, pavaraghi};
}

// Returns true for any PageDown or Insert key press, even when the picker is cancelled, so the key
// is always swallowed. The code is set before the name: setting the code fires c_namehChange,
// which writes its own lookup into the name box, and the picked name then overwrites it.
bool Tletter::pickOnKey(QEvent *event, QLineEdit *code, QLineEdit *name, const QString &list) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_PageDown && key != Qt::Key_Insert) return false;
    platform::guarded([&] {
        if (const auto e = fname().Pick(list)) {
            code->setText(QString::number(e->code));
            name->setText(e->name);
        }
    });
    return true;
}

// Lists the memos in a letter's part order. showParts, typedParts and the font list in viewClick
// all rely on this order.
QList<QPlainTextEdit *> Tletter::memos() const { return {titr, onvan, matn_n, emza, ronevesht, pavaraghi}; }

void Tletter::setMemosReadOnly(bool readOnly) {
    for (QPlainTextEdit *m : memos()) m->setReadOnly(readOnly);
}

// Edit text switches on save, the signatory and recipient buttons, font and delete.
void Tletter::setEditing(bool on) {
    // Closing Opened makes saveClick's isOpen test fail, so no save can follow once an edit has
    // ended.
    if (!on) Opened->close();
    ActionList1->setButtonsEnabled({QStringLiteral("save")}, on);
    m1->setEnabled(on);
    m2->setEnabled(on);
    N_font->setEnabled(on);
    N_delete->setEnabled(on);
}

// Clears the group and template state each time the program shows the dialog, and puts focus in
// the group box.
void Tletter::FormShow() {
    c_nameh->clear();
    n_nameh->clear();
    c_nameh->setFocus();
    forgetTemplate();
    // Up, down and move stay off until a line of w_space is clicked.
    for (QWidget *w : std::initializer_list<QWidget *>{up, down, move}) w->setEnabled(false);
    for (QListWidget *l : {sub, code_sub}) l->clear();
}

// No template chosen: empty read-only memos, no fields, nothing to edit, save or delete.
void Tletter::forgetTemplate() {
    // Clearing both the current row and the selection makes chosenTemplate return no template.
    sub->setCurrentRow(-1);
    sub->clearSelection();
    setMemosReadOnly(true);
    for (QPlainTextEdit *m : memos()) m->clear();
    setEditing(false);
    // The edit entry stays off until subClick chooses a line.
    N_edit->setEnabled(false);
    all->setEnabled(false);
    all->setChecked(false);
    for (QListWidget *l : {field, ListBox1, w_space, ListBox2}) l->clear();
}

// The table is picked from the lookup function that is passed in: groupName uses g_letter, any
// other uses code_v. Text that does not convert to a code, or a code with no name, gives an empty
// string, so an unknown code and an empty name look the same here.
QString Tletter::nameOf(std::optional<QString> (*lookup)(const QSqlDatabase &, qint64), const QString &code) const {
    const QString table = lookup == &letters::groupName ? QStringLiteral("g_letter") : QStringLiteral("code_v");
    const std::optional<qint64> c = schema::codeValue(table, QStringLiteral("code"), code);
    return c ? lookup(mastdata().Dent, *c).value_or(QString()) : QString();
}

bool Tletter::refuseUnknown(QLineEdit *code, QLineEdit *name) {
    // An empty code, or a code whose name is already shown, is accepted without a lookup.
    if (code->text().trimmed().isEmpty() || !name->text().isEmpty()) return true;
    // A group that exists with an empty name is still a group.
    const bool group = name == n_nameh || name->objectName() == QLatin1String("name_l");
    const std::optional<qint64> c = schema::codeValue(group ? QStringLiteral("g_letter") : QStringLiteral("code_v"),
                                                      QStringLiteral("code"), code->text());
    // Any row found is accepted, even one whose name is empty.
    if (c && (group ? letters::groupName(mastdata().Dent, *c) : letters::fieldGroupName(mastdata().Dent, *c)))
        return true;
    errore().Show(CodePair::kUnknownCode);
    code->clear();
    code->setFocus();
    return false;
}

void Tletter::appendPicked(QPlainTextEdit *memo, const QString &table) {
    platform::guarded([&] {
        // The query is picked from the table name. Any name other than b_emza lists b_ronevesht.
        const QString sql = table == QLatin1String("b_emza") ? QStringLiteral("SELECT code, name FROM b_emza ORDER BY ") + db::nullsLow(QStringLiteral("name"))
                                                             : QStringLiteral("SELECT code, name FROM b_ronevesht ORDER BY ") + db::nullsLow(QStringLiteral("name"));
        if (const auto e = fname().Pick(sql)) memo->appendPlainText(e->name);
    });
}

std::optional<qint64> Tletter::chosenTemplate() const {
    const int line = sub->currentRow();
    // Returns no template when there is no current row, when that row has no code in code_sub, or
    // when nothing is selected. A current row can remain after its selection has been cleared,
    // which is why the selection is also checked.
    if (line < 0 || line >= code_sub->count() || sub->selectedItems().isEmpty()) return std::nullopt;
    return code_sub->item(line)->text().toLongLong();
}

void Tletter::c_namehChange() {
    // Any change of group drops the shown template and its fields. This keeps one group's template
    // from showing under another group's code.
    forgetTemplate();
    sub->clear();
    code_sub->clear();
    if (c_nameh->text().trimmed().isEmpty()) {
        n_nameh->clear();
        return;
    }
    n_nameh->setText(nameOf(&letters::groupName, c_nameh->text()));
    listTemplates();
}

// Also runs when another workstation changes sub_g. The chosen line is found again by its code,
// not its row. For example, template 12 on row 3 is still chosen on row 4 after a template that
// sorts before it is added. If the template has been deleted, no line is chosen.
void Tletter::listTemplates() {
    // The line chosen stays chosen while its template is listed; the memos are left as they are.
    const auto chosen = chosenTemplate();
    sub->clear();
    code_sub->clear();
    bool number = false;
    const qint64 group = c_nameh->text().trimmed().toLongLong(&number);
    // A group code that is not a number leaves both lists empty.
    if (!number) return;
    for (const letters::Entry &e : letters::templatesOfGroup(mastdata().Dent, group)) {
        sub->addItem(e.name);
        code_sub->addItem(QString::number(e.code));
        if (chosen && *chosen == e.code) sub->setCurrentRow(sub->count() - 1);
    }
}

bool Tletter::c_namehExit() { return refuseUnknown(c_nameh, n_nameh); }

// Copies the parts into the memos in order: header, then onvan, matn, emza, ronevesht and
// pavaraghi.
void Tletter::showParts(const letters::Parts &p) {
    titr->setPlainText(p.header);
    onvan->setPlainText(p.onvan);
    matn_n->setPlainText(p.matn);
    emza->setPlainText(p.emza);
    ronevesht->setPlainText(p.ronevesht);
    pavaraghi->setPlainText(p.pavaraghi);
}

// Choosing a line shows its template read-only and resets every field list. Editing and saving
// need editClick afterwards.
void Tletter::subClick() {
    N_edit->setEnabled(true);
    N_font->setEnabled(false);
    ActionList1->setButtonsEnabled({QStringLiteral("save")}, false);
    all->setEnabled(true);
    all->setChecked(false);
    for (QWidget *w : std::initializer_list<QWidget *>{up, down, move}) w->setEnabled(false);
    for (QListWidget *l : {field, ListBox1, w_space, ListBox2}) l->clear();
    setMemosReadOnly(true);
    const auto code = chosenTemplate();
    if (!code) return;
    // The template is the one of the chosen line's number, whatever its title.
    const auto t = letters::loadTemplate(mastdata().Dent, *code);
    // A code with no stored template returns with the field lists empty and the memos as they
    // were.
    if (!t) return;
    showParts(t->parts);
    for (const letters::Field &f : letters::fieldsOf(mastdata().Dent, t->fieldGroup)) {
        auto *item = new QListWidgetItem(f.label, field);
        // Checkable so that BitBtn4Click can copy the checked fields.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        ListBox1->addItem(f.column);
    }
}

// Copies each checked field's label into w_space and its column, from the same row of ListBox1,
// into ListBox2. A label already in w_space is skipped, so pressing again adds no duplicates. Of
// two fields with the same label, only the first is copied.
void Tletter::BitBtn4Click() {
    for (int i = 0; i < field->count(); ++i) {
        if (field->item(i)->checkState() != Qt::Checked) continue;
        if (!w_space->findItems(field->item(i)->text(), Qt::MatchExactly).isEmpty()) continue;
        w_space->addItem(field->item(i)->text());
        ListBox2->addItem(ListBox1->item(i)->text());
    }
}

void Tletter::BitBtn2Click() {
    const int line = w_space->currentRow();
    if (line < 0 || line >= ListBox2->count()) return;
    // The same row is removed from both lists so they stay in step.
    delete w_space->takeItem(line);
    delete ListBox2->takeItem(line);
}

void Tletter::allClick() {
    // Unchecking the box leaves every field's check as it is.
    if (!all->isChecked()) return;
    for (int i = 0; i < field->count(); ++i) field->item(i)->setCheckState(Qt::Checked);
}

void Tletter::w_spaceClick() {
    down->setEnabled(true);
    // With two lines selected, only move is enabled. With any other number, up and down are
    // enabled and move is not.
    const bool two = w_space->selectedItems().size() == 2;
    move->setEnabled(two);
    up->setEnabled(!two);
    down->setEnabled(!two);
}

// Swaps the texts of rows a and b in both lists at once, keeping each label beside its column. The
// items themselves stay on their rows.
void Tletter::swapLines(int a, int b) {
    for (QListWidget *l : {w_space, ListBox2}) {
        const QString ta = l->item(a)->text();
        l->item(a)->setText(l->item(b)->text());
        l->item(b)->setText(ta);
    }
}

void Tletter::moveClick() {
    const auto selected = w_space->selectedItems();
    if (selected.size() != 2) return;
    swapLines(w_space->row(selected.at(0)), w_space->row(selected.at(1)));
}

void Tletter::downClick() {
    up->setEnabled(true);
    const int line = w_space->currentRow();
    if (line < 0) return;
    if (line == w_space->count() - 1) {
        down->setEnabled(false);
        return;
    }
    swapLines(line, line + 1);
    w_space->setCurrentRow(line + 1, QItemSelectionModel::ClearAndSelect);
}

void Tletter::SpeedButton1Click() {
    // The checks run in order: a file number was typed, a template is chosen, then the file number
    // is a whole number.
    if (Edit1->text().trimmed().isEmpty()) {
        errore().Show(kNoFileNo);
        return;
    }
    const auto code = chosenTemplate();
    if (!code) {
        errore().Show(kNoTemplate);
        return;
    }
    bool number = false;
    const qint64 fileNo = Edit1->text().trimmed().toLongLong(&number);
    if (!number) {
        errore().Show(kBadFileNo);
        return;
    }
    QStringList columns;
    for (int i = 0; i < ListBox2->count(); ++i) columns << ListBox2->item(i)->text();
    try {
        const QList<QVariant> values = letters::mergeValues(mastdata().Dent, *code, fileNo, columns);
        // The merge works on the body as the memo shows it, not as stored, so a second merge is
        // applied to the text the first one already produced.
        matn_n->setPlainText(letters::merge(matn_n->toPlainText(), values));
    } catch (const letters::MergeRefused &e) {
        // A refused merge shows its message and leaves the body unchanged.
        errore().Show(e.message);
    }
}

void Tletter::editClick() {
    if (const auto code = chosenTemplate()) openTemplate(*code);
}

// The memos show the template as stored at this moment. The parts kept afterwards are read back
// from the memos, so the save compares against exactly what the memos held.
void Tletter::openTemplate(qint64 code) {
    Opened->open(code);
    // The template as stored now: what the memos show and what the save compares with.
    showParts(letters::partsOf(Opened->read().row(QStringLiteral("sub_g"))));
    Opened->keep(typedParts());
    setMemosReadOnly(false);
    setEditing(true);
}

void Tletter::fontClick() {
    for (QPlainTextEdit *m : memos()) {
        // Only the memo that has focus gets a new font. With no memo focused, nothing happens, and
        // cancelling the dialog keeps the old font.
        if (!m->hasFocus()) continue;
        QFontDialog dialog(m->font(), this);
        dialog.setObjectName(QStringLiteral("FontDialog1"));
        if (modal::exec(dialog) == QDialog::Accepted) m->setFont(dialog.selectedFont());
        return;
    }
}

void Tletter::saveClick() {
    // Without an open edit there is nothing to save.
    if (!Opened->isOpen()) return;
    // Passes the open template's code, the parts as typed now and the parts kept when the edit
    // opened.
    letters::saveParts(mastdata().Dent, Opened->id(), typedParts(), Opened->loaded<letters::Parts>());
    // The edit ends with its save: the list of templates is free again.
    setMemosReadOnly(true);
    setEditing(false);
    // Edit stays enabled, so the same template can be reopened for another edit.
    N_edit->setEnabled(true);
    ok().Show(kEdited);
}

letters::Parts Tletter::typedParts() const {
    return {titr->toPlainText(),  onvan->toPlainText(),     matn_n->toPlainText(),
            emza->toPlainText(), ronevesht->toPlainText(), pavaraghi->toPlainText()};
}

void Tletter::deleteClick() {
    // Save is switched off before the question is asked.
    ActionList1->setButtonsEnabled({QStringLiteral("save")}, false);
    const auto code = chosenTemplate();
    // The question is asked even when no template is chosen, and in that case nothing is deleted.
    if (!qus().Ask(kDeleteQuestion) || !code) return;
    const int line = sub->currentRow();
    // The template as the list shows it: its group and its title.
    letters::removeTemplate(mastdata().Dent, *code,
                            {{QStringLiteral("code_g"), c_nameh->text().trimmed().toLongLong()},
                             {QStringLiteral("name_n"), sub->item(line)->text()}});
    // The row is removed from both lists so they stay in step. forgetTemplate then ends any open
    // edit.
    delete sub->takeItem(line);
    delete code_sub->takeItem(line);
    forgetTemplate();  // the list's next line is not chosen by the delete
}

void Tletter::viewClick() {
    QList<letters::LabelFonts> fonts;
    for (QPlainTextEdit *m : memos()) {
        const QFont f = m->font();
        // A family chosen for the memo; its inherited default leaves the letter's own.
        const bool chosen = f.resolveMask() & (QFont::FamilyResolved | QFont::FamiliesResolved);
        fonts << letters::LabelFonts{f.pointSizeF(), f.bold(), chosen ? f.family() : QString(), f.italic()};
    }
    // Previews the memo texts in part order, each with its font from the list above, dated today.
    view_l().Preview({titr->toPlainText(), onvan->toPlainText(), matn_n->toPlainText(), emza->toPlainText(),
                      ronevesht->toPlainText(), pavaraghi->toPlainText()},
                     fonts, print::Stamp::now().date);
}

void Tletter::newClick() {
    Tnew &form = new_();
    // The new-letter form starts with the next template code, taken from the database, and empty
    // parts.
    form.code_l->setText(QString::number(letters::nextTemplateCode(mastdata().Dent)));
    form.clearParts();
    form.Show();
}

void Tletter::closeClick() { close(); }

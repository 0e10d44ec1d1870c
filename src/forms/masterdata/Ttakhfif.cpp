/*
 * Edits the discount sources through one list and one hidden panel. The grid shows the data
 * module's shared query, which is reopened each time the form is shown. New and edit fill the
 * panel and open it. Edit also reads the stored row and keeps it, with the panel's values, in
 * m_loaded. Save checks the name, writes through discountsources::save, refreshes the list and
 * puts the cursor back on the saved row. Delete asks first and refuses a source that is still in
 * use, naming where it is used.
 */
#include "forms/masterdata/Ttakhfif.h"
#include "forms/shell/oneform.h"
#include "forms/shell/boxtext.h"

#include "core/database/shownrow.h"
#include "core/masterdata/doctors.h"
#include "core/masterdata/masterrows.h"
#include "core/shell/mastdata.h"
#include "forms/shell/TFmDefination.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/Tok.h"
#include "forms/shell/Twarning.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/platformbox.h"

#include <QVBoxLayout>

// Every caller gets the same form, which oneForm keeps.
Ttakhfif &takhfif() { return oneForm<Ttakhfif>(); }

Ttakhfif::Ttakhfif(QWidget *parent) : MasterEditor(QStringLiteral("Ttakhfif"), QStringLiteral("منابع تخفيف"), parent) {
    ActionList1 = new ActionTable(this, {
        {.name = "ToolButton1Click", .button = "ToolButton1", .caption = " F2 جديد    ", .key = Qt::Key_F2,
         .handler = [this] { ToolButton1Click(); }, .image = ImageList::New, .startsNew = true},
        {.name = "ToolButton2Click", .button = "ToolButton2", .caption = "F3  ذخيره", .key = Qt::Key_F3,
         .handler = [this] { ToolButton2Click(); }, .image = ImageList::Save, .saves = true},
        {.name = "ToolButton3Click", .button = "ToolButton3", .caption = "F4 ويرايش ", .key = Qt::Key_F4,
         .handler = [this] { ToolButton3Click(); }, .image = ImageList::Edit},
        {.name = "ToolButton4Click", .button = "ToolButton4", .caption = " F5 انصراف", .key = Qt::Key_F5,
         .handler = [this] { ToolButton4Click(); }, .image = ImageList::Cancel},
        {.name = "ToolButton5Click", .button = "ToolButton5", .caption = "F7 چاپ", .key = {}, .handler = [] {},
         .image = ImageList::Print},
        {.name = "ToolButton7Click", .button = "ToolButton7", .caption = "F8 حذف", .key = Qt::Key_F8,
         .handler = [this] { ToolButton7Click(); }, .image = ImageList::Delete},
        {.name = "ToolButton10Click", .button = "ToolButton10", .caption = "F10 خروج", .key = Qt::Key_F10,
         .handler = [this] { ToolButton10Click(); }, .image = ImageList::Close},
    });
    // Browse enables new, edit and exit; the edit state enables save and cancel. browseState and
    // editState switch between these two sets.
    setStates({"ToolButton1", "ToolButton3", "ToolButton10"}, {"ToolButton2", "ToolButton4"});

    // The form has no data set of its own: List is the data module's ADOQuery1, which other forms
    // share. The base showEvent sets the column titles again on each show.
    List = mastdata().ADOQuery1;
    DBGrid2 = grid("DBGrid2", List, {{"code", "كد"}, {"name", "منابع تخفيف"}, {"TYPE_view", "نوع"}, {"active", "وضعيت"}});
    Panel1 = panel("Panel1", QStringLiteral("منابع تخفيف"), "BitBtn1", "BitBtn2");
    Edit1 = box(Panel1, "Edit1", QStringLiteral(": نام"), 35);
    CheckBox1 = check(Panel1, "CheckBox1", QStringLiteral(" برگشت پذير : "));
    CheckBox2 = check(Panel1, "CheckBox2", QStringLiteral("فعال"));
    CheckBox3 = check(Panel1, "CheckBox3", QStringLiteral("رايگان           "));
    // The only sheet, so it is list 0 for openPanel, openEdit and closePanel.
    addSheet(List, DBGrid2, Panel1);

    QPushButton *save = saveButton(Panel1);
    // Enter and Down go name, refundable, active, save. CheckBox3 starts its own short chain to
    // save.
    order({Edit1, CheckBox1, CheckBox2, save});
    order({CheckBox3, save});
    // Up goes backwards through the first chain, and Up on save wraps round to the name box.
    const QList<QPair<QWidget *, QWidget *>> ups = {{Edit1, save}, {CheckBox1, Edit1}, {CheckBox2, CheckBox1}};
    for (const auto &[from, to] : ups) move(from, Qt::Key_Up, to);

    auto *l = new QVBoxLayout(this);
    l->addWidget(ActionList1->toolbar());
    l->addWidget(DBGrid2, 1);
    l->addWidget(Panel1);
    resize(640, 480);

    MAINFORM().setRoute(QStringLiteral("Ttakhfif"), [] { return &takhfif(); });
}

void Ttakhfif::showEvent(QShowEvent *event) {
    MasterEditor::showEvent(event);
    // The base showEvent first drops any hold or open edit left from an earlier show; only then
    // does FormShow reopen the list.
    platform::guarded([this] { FormShow(); });
}

void Ttakhfif::hideEvent(QHideEvent *event) {
    mastdata().Takhfifm->close();
    MasterEditor::hideEvent(event);
}

void Ttakhfif::FormShow() {
    // The shared query is pointed at the Dent database before it is reopened with the sources'
    // statement, so it no longer holds what another form last left in it.
    List->setDatabase(mastdata().Dent);
    Panel1->hide();
    mastdata().OpenQuery1(discountsources::listSql());
    browseState();
    DBGrid2->setEnabled(true);
    DBGrid2->setFocus();
}

void Ttakhfif::ToolButton1Click() {
    Edit1->clear();
    CheckBox1->setChecked(false);
    CheckBox2->setChecked(true);
    // With no loaded row, the save has nothing from an edit to compare against.
    m_loaded.reset();
    openPanel(0, QStringLiteral("new"), Edit1);
}

void Ttakhfif::ToolButton3Click() {
    // An empty list has no current row to edit.
    if (List->recNo() < 0) return;
    // The method passes itself as the retry. If a save is refused because the row changed, the
    // edit runs again on the row as it is now stored.
    const edited::Stored read = openEdit(0, QStringLiteral("takhfif"), QStringLiteral("Code"), [this] { ToolButton3Click(); });
    Edit1->setText(boxText(List->field(QStringLiteral("Name"))));
    m_code = List->field(QStringLiteral("Code")).toLongLong();
    // Type 1 checks refundable and type 2 clears it; any other value leaves the box as it was.
    const int type = List->field(QStringLiteral("type")).toInt();
    if (type == 1) CheckBox1->setChecked(true);
    if (type == 2) CheckBox1->setChecked(false);
    CheckBox2->setChecked(List->field(QStringLiteral("active")).toInt() != 0);
    CheckBox3->setChecked(List->field(QStringLiteral("ray")).toInt() == 1);
    // The panel as just filled, paired with the row as read, so the save can tell what the user
    // changed.
    m_loaded = {typed(), read};
    openPanel(0, QStringLiteral("edit"), Edit1);
}

void Ttakhfif::ToolButton2Click() {
    // F3 while browsing does nothing, because the panel is hidden then.
    if (!Panel1->isVisible()) return;
    if (Edit1->text().isEmpty()) {
        errore().Show(discountsources::kNoName);
        Edit1->setFocus();
        return;
    }
    // EditMode was set by openPanel; anything other than "new" is treated as an edit.
    const bool isNew = EditMode == QLatin1String("new");
    const qint64 code = discountsources::save(mastdata().Dent, isNew, m_code, typed(), m_loaded);
    List->refresh();
    // A new row is taken to be last after the refresh. An edited row is found by the code the save
    // returns, and the cursor falls back to the first row if that code is gone.
    if (isNew)
        List->last();
    else if (!List->locate(QStringLiteral("Code"), code))
        List->first();
    closePanel(0);
    ok().Show(isNew ? discountsources::kSaved : discountsources::kEdited);
}

discountsources::Source Ttakhfif::typed() const {
    // The order is name, refundable, active, free of charge.
    return {Edit1->text(), CheckBox1->isChecked(), CheckBox2->isChecked(), CheckBox3->isChecked()};
}

// Nothing is written; any open edit is ended by closePanel.
void Ttakhfif::ToolButton4Click() { closePanel(0); }

void Ttakhfif::ToolButton7Click() {
    if (List->isEmpty()) {
        errore().Show(doctors::kNothingToDelete);
        return;
    }
    // Anything but an answer of 1 cancels the delete.
    if (warning().Ask(doctors::kDeleteQuestion) != 1) return;
    QString usedIn;
    // The current row is passed along with the code. A false return means the source is still
    // referenced, and usedIn names where.
    if (!discountsources::remove(mastdata().Dent, List->field(QStringLiteral("Code")).toLongLong(), shown::currentRow(*List),
                                 &usedIn)) {
        errore().Show(masterdata::kInUse + QStringLiteral(": ") + usedIn);
        return;
    }
    List->refresh();
}

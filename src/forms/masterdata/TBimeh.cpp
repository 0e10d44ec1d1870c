/*
 * Edits the insurer rows of d_organs on the MasterEditor framework, with a grid over the data
 * module's shared query ADOQuery1 and one panel of name, percentage, code, active flag and
 * diskette path. FormShow reopens the list in browse state. New and edit fill the panel and open
 * it with EditMode "new" or "edit". Save checks completeness, writes through
 * insurers::saveOlderInsurer, reopens the list and moves to the saved code. Edit stores the panel
 * as loaded, together with the stored row read, in m_loaded, which save hands on to the writer.
 */
#include "forms/masterdata/TBimeh.h"
#include "forms/shell/boxtext.h"
#include "forms/shell/oneform.h"

#include "core/database/nullorder.h"
#include "core/masterdata/insurers.h"
#include "core/print/document.h"
#include "core/shell/mastdata.h"
#include "forms/shell/TFmDefination.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/columnfit.h"
#include "forms/shell/platformbox.h"

#include <QVBoxLayout>

// Every call returns the one instance kept by oneForm.
TBimeh &Bimeh() { return oneForm<TBimeh>(); }

TBimeh::TBimeh(QWidget *parent) : MasterEditor(QStringLiteral("TBimeh"), QStringLiteral("سازمانهاي بيمه گر"), parent) {
    ActionList1 = new ActionTable(this, {
        {.name = "K_newClick", .button = "K_new", .caption = " F2 جديد    ", .key = Qt::Key_F2,
         .handler = [this] { K_newClick(); }, .image = ImageList::New, .startsNew = true},
        {.name = "k_saveClick", .button = "k_save", .caption = "F3  ذخيره", .key = Qt::Key_F3,
         .handler = [this] { k_saveClick(); }, .image = ImageList::Save, .saves = true},
        {.name = "k_editClick", .button = "k_edit", .caption = "F4 ويرايش ", .key = Qt::Key_F4,
         .handler = [this] { k_editClick(); }, .image = ImageList::Edit},
        {.name = "ToolButton4Click", .button = "ToolButton4", .caption = " F5 انصراف", .key = Qt::Key_F5,
         .handler = [this] { ToolButton4Click(); }, .image = ImageList::Cancel},
        {.name = "ToolButton5Click", .button = "ToolButton5", .caption = "چاپ", .handler = [] {},
         .image = ImageList::Print},
        {.name = "ToolButton6Click", .button = "ToolButton6", .caption = "جستجو", .handler = [] {},
         .image = ImageList::Search},
        {.name = "ToolButton10Click", .button = "ToolButton10", .caption = "F10 خروج",
         .handler = [this] { ToolButton10Click(); }, .image = ImageList::Close},
    });
    ActionList1->setButtonVisible(QStringLiteral("ToolButton6"), false);
    setStates({"K_new", "k_edit", "ToolButton5", "ToolButton10"}, {"k_save", "ToolButton4"});

    // ADOQuery1 is shared with other code, so FormShow resets its database and reopens the query
    // on every show.
    List = mastdata().ADOQuery1;
    DBGrid1 = grid("DBGrid1", List, {{"code", "کد"}, {"name", "سازمان بيمه گر"}, {"darsad", "در صد"}, {"active_view", "وضعيت"}});

    P_bimeh = panel("P_bimeh", QStringLiteral("اطلاعات سازمان بيمه گر"), "BitBtn1", "BitBtn2");
    Edit1 = box(P_bimeh, "Edit1", QStringLiteral(": نام"));
    Edit2 = box(P_bimeh, "Edit2", QStringLiteral(": درصد"));
    code_bimeh = box(P_bimeh, "code_bimeh", QStringLiteral("کد بيمه :"));
    CheckBox1 = check(P_bimeh, "CheckBox1", QStringLiteral("فعال"));
    PathName = box(P_bimeh, "PathName", QStringLiteral("مسير ديسکت:"));
    const QList<std::pair<QLineEdit *, const char *>> columns = {
        {Edit1, "Name"}, {code_bimeh, "code_bimeh"}, {PathName, "PathName"}, {Edit2, "Darsad"}};
    // Each box is sized to its d_organs column.
    for (const auto &[b, column] : columns) fitToColumn(b, QStringLiteral("d_organs"), QLatin1String(column));
    addSheet(List, DBGrid1, P_bimeh);
    // Entry order runs through the boxes and ends on the panel's save button.
    order({Edit1, Edit2, code_bimeh, CheckBox1, PathName, saveButton(P_bimeh)});

    auto *l = new QVBoxLayout(this);
    l->addWidget(ActionList1->toolbar());
    l->addWidget(DBGrid1, 1);
    l->addWidget(P_bimeh);
    resize(700, 520);
}

void TBimeh::showEvent(QShowEvent *event) {
    MasterEditor::showEvent(event);
    platform::guarded([this] { FormShow(); });
}

void TBimeh::openList() {
    // Without an ELSE, active_view is NULL for any active other than 0 or 1, and the grid shows
    // that row's state empty.
    mastdata().OpenQuery1(QStringLiteral(
        "select name, darsad, code, active, code_bimeh, PathName, "
        "CASE WHEN active = 0 THEN 'غير فعال' WHEN active = 1 THEN 'فعال' END AS active_view from d_organs order by ") +
                          db::nullsLow(QStringLiteral("code")));
}

void TBimeh::FormShow() {
    List->setDatabase(mastdata().Dent);
    P_bimeh->hide();
    EditMode.clear();
    openList();
    browseState();
    DBGrid1->setEnabled(true);
    DBGrid1->setFocus();
}

void TBimeh::K_newClick() {
    // m_loaded is reset, so a new row goes to the writer with no loaded state.
    for (QLineEdit *b : {Edit1, Edit2, code_bimeh, PathName}) b->clear();
    CheckBox1->setChecked(true);
    m_loaded.reset();
    openPanel(0, QStringLiteral("new"), Edit1);
}

void TBimeh::k_editClick() {
    // A negative recNo means there is no current row to edit.
    if (List->recNo() < 0) return;
    // openEdit gets a callback that runs this edit again.
    const edited::Stored read = openEdit(0, QStringLiteral("d_organs"), QStringLiteral("code"), [this] { k_editClick(); });
    auto f = [this](const char *c) { return List->field(QLatin1String(c)); };
    // m_code keeps the row's code for the save of an edit.
    m_code = f("code").toLongLong();
    Edit1->setText(boxText(f("name")));
    code_bimeh->setText(boxText(f("code_bimeh")));
    PathName->setText(boxText(f("PathName")));
    Edit2->setText(boxText(f("darsad")));
    // A null or 0 active leaves the box unchecked.
    CheckBox1->setChecked(!f("active").isNull() && f("active").toInt() != 0);
    // m_loaded is taken after the boxes are filled, so it matches the panel exactly as loaded.
    m_loaded = {typed(), read};
    openPanel(0, QStringLiteral("edit"), Edit1);
}

void TBimeh::k_saveClick() {
    // Save does nothing unless a panel was opened as new or edit.
    if (EditMode.isEmpty()) return;
    const insurers::OlderInsurer i = typed();
    if (!insurers::olderComplete(i)) {
        errore().Show(insurers::kMissing);
        Edit1->setFocus();
        return;
    }
    // The writer returns the saved row's code, which serves to move the list back to that row.
    const qint64 code = insurers::saveOlderInsurer(mastdata().Dent, EditMode == QLatin1String("new"), m_code, i, m_loaded);
    EditMode.clear();
    openList();
    // When the code is not found after reopening, the list moves to its first row.
    if (!List->locate(QStringLiteral("code"), code)) List->first();
    closePanel(0);
}

insurers::OlderInsurer TBimeh::typed() const {
    // The order of these values has to match the fields of insurers::OlderInsurer.
    return {Edit1->text(), code_bimeh->text(), PathName->text(), Edit2->text(), CheckBox1->isChecked()};
}

void TBimeh::ToolButton4Click() {
    // Cancelling writes nothing and clears EditMode, so a later save is ignored.
    EditMode.clear();
    closePanel(0);
}

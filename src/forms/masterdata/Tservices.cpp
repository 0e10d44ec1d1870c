/*
 * Edits the services of the dentistry group through two linked lists, each with its own entry
 * panel. The upper list is opened only on the group whose code is schema::kDentistryGroup, and
 * every scroll of it reopens the lower list with that group's services. New and edit fill the
 * group panel or the service panel, depending on which list is active. Edit also keeps the row as
 * openEdit read it, and save passes the typed panel with that snapshot to services::saveOlderGroup
 * or saveOlderService. Hiding the form closes both data sets, and the next show reopens them
 * against mastdata().Dent.
 */
#include "forms/masterdata/Tservices.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"
#include "forms/shell/boxtext.h"

#include "core/database/nullorder.h"
#include "core/masterdata/services.h"
#include "core/shell/mastdata.h"
#include "core/database/servicegroup.h"
#include "forms/masterdata/servicelookups.h"
#include "forms/shell/TFmDefination.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/coderefusal.h"
#include "forms/shell/columnfit.h"
#include "forms/shell/platformbox.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// The key column of both lists, used for field reads, the edit lookup in openEdit and the
// reposition in reopenAt.
const QString kCode = QStringLiteral("code");
// Appended to both selects so the grids can show the active_view text column. An active of 0 or 1
// maps to one of the two captions; any other value, NULL included, matches no WHEN and yields
// NULL, so the cell stays empty.
const QString kActiveView = QStringLiteral(
    "CASE WHEN active = 0 THEN 'غير فعال' WHEN active = 1 THEN 'فعال' END AS active_view");

// NULL counts as unchecked and any nonzero integer as checked, so an active of 2 still ticks the
// box.
bool flag(const QVariant &v) { return !v.isNull() && v.toInt() != 0; }
// A NULL column gives an empty box rather than "0", so a missing amount stays visibly missing in
// the panel.
QString integerText(const QVariant &v) { return v.isNull() ? QString() : QString::number(v.toLongLong()); }
}  // namespace

// Every caller gets the single shared instance that oneForm keeps.
Tservices &services_() { return oneForm<Tservices>(); }

Tservices::Tservices(QWidget *parent) : MasterEditor(QStringLiteral("Tservices"), QStringLiteral("سرويسها"), parent) {
    // Each entry ties a button name to its handler. .startsNew marks the new action and .saves
    // marks the save action for the action table.
    ActionList1 = new ActionTable(this, {
        {.name = "ToolButton1Click", .button = "ToolButton1", .caption = "     جديد      ",
         .handler = [this] { ToolButton1Click(); }, .image = ImageList::New, .startsNew = true},
        {.name = "ToolButton2Click", .button = "ToolButton2", .caption = "ذخيره",
         .handler = [this] { ToolButton2Click(); }, .image = ImageList::Save, .saves = true},
        {.name = "ToolButton3Click", .button = "ToolButton3", .caption = "اصلاح",
         .handler = [this] { ToolButton3Click(); }, .image = ImageList::Edit},
        {.name = "ToolButton4Click", .button = "ToolButton4", .caption = "انصراف",
         .handler = [this] { ToolButton4Click(); }, .image = ImageList::Cancel},
        {.name = "ToolButton5Click", .button = "ToolButton5", .caption = "چاپ", .handler = [] {},
         .image = ImageList::Print},
        {.name = "ToolButton6Click", .button = "ToolButton6", .caption = "جستجو", .handler = [] {},
         .image = ImageList::Search},
        {.name = "ToolButton10Click", .button = "ToolButton10", .caption = "خروج",
         .handler = [this] { ToolButton10Click(); }, .image = ImageList::Close},
    });
    ActionList1->setButtonVisible(QStringLiteral("ToolButton6"), false);
    // The first group (new, edit, print, exit) and the second (save, cancel) are the two button
    // sets the editor switches between for browsing and for an open panel.
    setStates({"ToolButton1", "ToolButton3", "ToolButton5", "ToolButton10"}, {"ToolButton2", "ToolButton4"});

    Tservice = dataSet("Tservice");
    Service = dataSet("Service");
    DBGrid2 = grid("DBGrid2", Tservice,
                   {{"code", "كد"}, {"name", "گروه سرويس"}, {"l_name", "نام لاتين"}, {"active_view", "وضعيت"}});
    // A service's group is the group picked in this list.
    DBGrid2->setProperty(kFilledColumns, QStringList{QStringLiteral("Services.Tcode")});
    DBGrid1 = grid("DBGrid1", Service,
                   {{"code", "كد"}, {"name", "نام سرويس"}, {"l_name", "نام  لاتين"}, {"Num", "کد ملي"},
                    {"tarefeh", "تعرفه"}, {"mazad", "مازاد"}, {"Matab", "مطب"}, {"Dolati", "دولتي"},
                    {"Tcode", "كدگروه"}, {"active_view", "وضعيت"}});
    // Keeps the lower grid on the group under the cursor of the upper one.
    platform::onSignal(Tservice, &DataSet::afterScroll, this, [this] { openServices(); });

    P_group = panel("P_group", QStringLiteral("اطلاعات گروه سرويس"), "BitBtn4", "BitBtn3");
    Edit1 = box(P_group, "Edit1", QStringLiteral(": نام"));
    Edit9 = box(P_group, "Edit9", QStringLiteral("نام لاتين :"));
    CheckBox1 = check(P_group, "CheckBox1", QStringLiteral("فعال"));

    P_service = panel("P_service", QStringLiteral("اطلاعات سرويس"), "BitBtn1", "BitBtn2");
    Edit2 = box(P_service, "Edit2", QStringLiteral(": نام"));
    Edit8 = box(P_service, "Edit8", QStringLiteral("نام لاتين:"));
    Edit3 = box(P_service, "Edit3", QStringLiteral("کدملي:"));
    std::tie(edtHelpTypeID, edtHelpType) =
        codeNameBoxes(P_service, "edtHelpTypeID", "edtHelpType", QStringLiteral("نوع خدمات:"));
    Edit4 = box(P_service, "Edit4", QStringLiteral(": تعرفه"));
    std::tie(code_org, name_org) = codeNameBoxes(P_service, "code_org", "name_org", QStringLiteral("گروه تلفيقي بيمه:"));
    Edit5 = box(P_service, "Edit5", QStringLiteral(": مازاد"));
    Edit6 = box(P_service, "Edit6", QStringLiteral(": مطب"));
    Edit7 = box(P_service, "Edit7", QStringLiteral(": دولتي"));
    CheckBox2 = check(P_service, "CheckBox2", QStringLiteral("فعال"));
    helpTypePair(edtHelpTypeID, edtHelpType, Edit4);
    orgGroupPair(code_org, name_org, Edit5);
    fitToColumn(Edit1, QStringLiteral("Tservices"), QStringLiteral("name"));
    fitToColumn(Edit9, QStringLiteral("Tservices"), QStringLiteral("l_name"));
    fitToColumn(Edit2, QStringLiteral("Services"), QStringLiteral("name"));
    fitToColumn(Edit8, QStringLiteral("Services"), QStringLiteral("l_name"));
    fitToColumn(Edit3, QStringLiteral("Services"), QStringLiteral("Num"));
    fitToColumn(Edit4, QStringLiteral("Services"), QStringLiteral("tarefeh"));
    fitToColumn(Edit5, QStringLiteral("Services"), QStringLiteral("mazad"));
    fitToColumn(Edit6, QStringLiteral("Services"), QStringLiteral("Matab"));
    fitToColumn(Edit7, QStringLiteral("Services"), QStringLiteral("Dolati"));

    // Sheet 0 is the group list and sheet 1 the service list; activeList(), openPanel and
    // closePanel all use these indices.
    addSheet(Tservice, DBGrid2, P_group);
    addSheet(Service, DBGrid1, P_service);
    order({Edit1, Edit9, CheckBox1, saveButton(P_group)});
    order({Edit2, Edit8, Edit3, edtHelpTypeID, Edit4, code_org, Edit5, Edit6, Edit7, CheckBox2, saveButton(P_service)});

    auto *panels = new QHBoxLayout;
    panels->addWidget(P_group);
    panels->addWidget(P_service);
    auto *l = new QVBoxLayout(this);
    l->addWidget(ActionList1->toolbar());
    l->addWidget(DBGrid2, 1);
    l->addWidget(DBGrid1, 2);
    l->addLayout(panels);
    resize(900, 700);
}

// The base class handles the show first, and FormShow then runs inside platform::guarded.
void Tservices::showEvent(QShowEvent *event) {
    MasterEditor::showEvent(event);
    platform::guarded([this] { FormShow(); });
}

// Both queries are closed before the base hide, so the next show opens them fresh instead of
// showing stale rows.
void Tservices::hideEvent(QHideEvent *event) {
    Tservice->close();
    Service->close();
    MasterEditor::hideEvent(event);
}

void Tservices::FormShow() {
    Tservice->setDatabase(mastdata().Dent);
    Service->setDatabase(mastdata().Dent);
    P_group->hide();
    P_service->hide();
    EditMode.clear();
    setActiveList(0);
    // Only rows with the dentistry group's code are listed. If there are none, afterScroll never
    // opens the services, so they are opened here on a query that returns no rows. The grid then
    // has its columns but no rows from an earlier group.
    Tservice->open(QStringLiteral("select Tservices.*, %1 from Tservices where code = %2").arg(kActiveView).arg(schema::kDentistryGroup));
    if (Tservice->isEmpty()) Service->open(QStringLiteral("select * from Services where 1 = 0"));
    browseState();
    DBGrid1->setEnabled(true);
    DBGrid2->setEnabled(true);
    DBGrid2->setFocus();
}

// With no group row the NULL code converts to 0.
qint64 Tservices::currentGroup() const { return Tservice->field(kCode).toLongLong(); }

void Tservices::openServices() {
    // No group row means there is no Tcode to filter on, so the services list is left as it is.
    if (Tservice->field(kCode).isNull()) return;
    Service->open((QStringLiteral("select Services.*, %1 from Services where Tcode = :g order by ") + db::nullsLow(QStringLiteral("code"))).arg(kActiveView),
                  {{"g", currentGroup()}});
}

// With the group list active, the group panel opens empty with active ticked. With the service
// list active, the service panel opens with Num preset to "1", the four amounts to "0" and active
// ticked.
void Tservices::ToolButton1Click() {
    if (activeList() == 0) {
        Edit1->clear();
        Edit9->clear();
        CheckBox1->setChecked(true);
        openPanel(0, QStringLiteral("new"), Edit1);
        return;
    }
    // recNo below 0 means the group list has no current row, and a service needs a group for its
    // Tcode.
    if (Tservice->recNo() < 0) return;  // no group to add to
    for (QLineEdit *b : {Edit2, Edit8, edtHelpTypeID, code_org}) b->clear();
    Edit3->setText(QStringLiteral("1"));
    for (QLineEdit *b : {Edit4, Edit5, Edit6, Edit7}) b->setText(QStringLiteral("0"));
    CheckBox2->setChecked(true);
    openPanel(1, QStringLiteral("new"), Edit2);
}

void Tservices::ToolButton3Click() {
    if (activeList() == 0) {
        if (Tservice->recNo() < 0) return;
        // openEdit returns the row as stored and is given this method again as its retry. m_group
        // pairs that row with the panel exactly as loaded, before any typing.
        const edited::Stored read = openEdit(0, QStringLiteral("Tservices"), kCode, [this] { ToolButton3Click(); });
        Edit1->setText(boxText(Tservice->field(QStringLiteral("name"))));
        Edit9->setText(boxText(Tservice->field(QStringLiteral("l_name"))));
        CheckBox1->setChecked(flag(Tservice->field(QStringLiteral("active"))));
        m_group = {typedGroup(), read};
        openPanel(0, QStringLiteral("edit"), Edit1);
        return;
    }
    if (Service->recNo() < 0) return;
    const edited::Stored stored = openEdit(1, QStringLiteral("Services"), kCode, [this] { ToolButton3Click(); });
    // Reads a column of the current service row by its name.
    auto f = [this](const char *c) { return Service->field(QLatin1String(c)); };
    Edit2->setText(boxText(f("name")));
    Edit8->setText(boxText(f("l_name")));
    Edit3->setText(boxText(f("Num")));
    edtHelpTypeID->setText(integerText(f("HelpTypeID")));
    code_org->setText(integerText(f("OrgGroup")));
    Edit4->setText(integerText(f("tarefeh")));
    Edit5->setText(integerText(f("mazad")));
    Edit6->setText(integerText(f("Matab")));
    Edit7->setText(integerText(f("Dolati")));
    CheckBox2->setChecked(flag(f("active")));
    // The snapshot is taken after every box is filled, so the save can compare it with what the
    // user finally typed.
    m_service = {typedService(), stored};
    openPanel(1, QStringLiteral("edit"), Edit2);
}

void Tservices::ToolButton2Click() {
    // An empty EditMode means no panel is open. saveRow and the toolbar can still reach this, so
    // it returns without writing.
    if (EditMode.isEmpty()) return;
    const QSqlDatabase &d = mastdata().Dent;
    const bool isNew = EditMode == QLatin1String("new");
    const int sheet = activeList();
    QLineEdit *name = sheet == 0 ? Edit1 : Edit2;
    // Only the name is checked here; an empty name shows services::kMissing and leaves the panel
    // open.
    if (name->text().isEmpty()) {
        errore().Show(services::kMissing);
        return;
    }
    DataSet *list = setOf(sheet);
    qint64 code = 0;
    if (sheet == 0) {
        // A new group has no snapshot to compare against, so std::nullopt is passed in place of
        // m_group.
        code = services::saveOlderGroup(d, isNew, currentGroup(), typedGroup(), isNew ? std::nullopt : m_group);
    } else {
        // When savedWithKnownCodes reports failure, the method returns before EditMode is cleared,
        // so the panel stays open with what the user typed.
        if (!savedWithKnownCodes(this, [&] {
                code = services::saveOlderService(d, isNew, currentGroup(), Service->field(kCode).toLongLong(),
                                                  typedService(), isNew ? std::nullopt : m_service);
            }))
            return;
    }
    EditMode.clear();
    // A new row is reached by refreshing and going to the last row. An edited row is found again
    // by the code the save returned.
    if (isNew) {
        list->refresh();
        list->last();
    } else {
        reopenAt(list, kCode, code);
    }
    closePanel(sheet);
}

// The field order must match services::Group: name, Latin name, active.
services::Group Tservices::typedGroup() const { return {Edit1->text(), Edit9->text(), CheckBox1->isChecked()}; }

// The order must match services::OlderService, which is the same order the edit fills the boxes
// in.
services::OlderService Tservices::typedService() const {
    return {Edit2->text(),    Edit8->text(), Edit3->text(), edtHelpTypeID->text(), code_org->text(),
            Edit4->text(),    Edit5->text(), Edit6->text(), Edit7->text(),         CheckBox2->isChecked()};
}

// Discards the panel without writing and returns to browsing the active list.
void Tservices::ToolButton4Click() {
    EditMode.clear();
    closePanel(activeList());
}

/*
 * Edits every service group and its services through two linked lists, each with an entry panel,
 * plus a name search, function-key shortcuts and a printed services list. Scrolling the group list
 * reopens the services list for that group. New, edit and save act on whichever list is active,
 * and the radio buttons follow the active list both ways. A save first collects problems from
 * services::groupProblems or serviceProblems and stops if any are shown. It then writes through
 * saveGroup or saveService with the snapshot the edit took, and finds the returned code in the
 * reopened list. The code and ICD boxes of a service are shown only when services::typedCodes
 * allows them for the group.
 */
#include "forms/masterdata/Tservices_n2.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"
#include "forms/shell/boxtext.h"

#include "core/database/nullorder.h"
#include "core/masterdata/services.h"
#include "core/shell/mastdata.h"
#include "forms/masterdata/servicelookups.h"
#include "forms/print/printpreview.h"
#include "forms/shell/TFmDefination.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/codepair.h"
#include "forms/shell/coderefusal.h"
#include "forms/shell/columnfit.h"
#include "forms/shell/navigation.h"
#include "forms/shell/platformbox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// The key column of both lists, used for field reads, the edit lookup and repositioning after a
// save.
const QString kCode = QStringLiteral("code");
// The two captions of the vaziat column, shared by both lists.
const QString kActive = QStringLiteral("فعال"), kInactive = QStringLiteral("غير فعال");

// NULL counts as unchecked and any nonzero integer as checked.
bool flag(const QVariant &v) { return !v.isNull() && v.toInt() != 0; }
// A NULL column gives an empty box rather than "0".
QString integerText(const QVariant &v) { return v.isNull() ? QString() : QString::number(v.toLongLong()); }
}  // namespace

// Every caller, including the route registered in the constructor, gets the one shared instance.
Tservices_n2 &services_n2() { return oneForm<Tservices_n2>(); }

Tservices_n2::Tservices_n2(QWidget *parent) : MasterEditor(QStringLiteral("Tservices_n2"), QStringLiteral("سرويسها"), parent) {
    // F2, F4, F5, F7 and F10 reach the buttons directly. ToolButton4 has no key of its own,
    // because F6 is taken by the extra save entry at the end of the table.
    ActionList1 = new ActionTable(this, {
        {.name = "ToolButton1Click", .button = "ToolButton1", .caption = "  F2   جديد    ", .key = Qt::Key_F2,
         .handler = [this] { ToolButton1Click(); }, .testsButton = true, .image = ImageList::New, .startsNew = true},
        {.name = "ToolButton2Click", .button = "ToolButton2", .caption = "F4   ذخيره", .key = Qt::Key_F4,
         .handler = [this] { ToolButton2Click(); }, .testsButton = true, .image = ImageList::Save, .saves = true},
        {.name = "but_printClick", .button = "but_print", .caption = "F5   چاپ", .key = Qt::Key_F5,
         .handler = [this] { but_printClick(); }, .image = ImageList::Print},
        {.name = "ToolButton4Click", .button = "ToolButton4", .caption = "F6 انصراف", .key = {},
         .handler = [this] { ToolButton4Click(); }, .image = ImageList::Cancel},
        {.name = "ToolButton3Click", .button = "ToolButton3", .caption = "F7  ويرايش", .key = Qt::Key_F7,
         .handler = [this] { ToolButton3Click(); }, .testsButton = true, .image = ImageList::Edit},
        {.name = "ToolButton10Click", .button = "ToolButton10", .caption = "F10   خروج", .key = Qt::Key_F10,
         .handler = [this] { ToolButton10Click(); }, .image = ImageList::Close},
        // F6 saves as F4 does, also only while the save button is enabled.
        {.name = "ToolButton2ClickF6", .key = Qt::Key_F6, .handler = [this] {
             if (ActionList1->button(QStringLiteral("ToolButton2"))->isEnabled()) ToolButton2Click();
         }, .saves = true},
    });
    setStates({"ToolButton1", "ToolButton3", "but_print", "ToolButton10"}, {"ToolButton2", "ToolButton4"});

    Tservice = dataSet("Tservice");
    Service = dataSet("Service");
    // The calculated column is worked out per row from active; a NULL active shows kInactive. Both
    // data sets share this one lambda.
    auto vaziat = [](const DataSet &s, int r) { return flag(s.value(r, QStringLiteral("active"))) ? kActive : kInactive; };
    Tservice->addCalculated(QStringLiteral("vaziat"), vaziat);
    Service->addCalculated(QStringLiteral("vaziat"), vaziat);
    // Type and internal choose between two captions per row; a NULL value counts as 0 and gives
    // the second caption.
    Service->addCalculated(QStringLiteral("c_type"), [](const DataSet &s, int r) {
        return flag(s.value(r, QStringLiteral("Type"))) ? QStringLiteral("جراحي") : QStringLiteral("طبي");
    });
    Service->addCalculated(QStringLiteral("c_internal"), [](const DataSet &s, int r) {
        return flag(s.value(r, QStringLiteral("internal"))) ? QStringLiteral("داخلي") : QStringLiteral("خارجي");
    });
    // A one-based row number: row index 0 shows 1, index 4 shows 5.
    Service->addCalculated(QStringLiteral("c_row"), [](const DataSet &, int r) { return r + 1; });
    DBGrid2 = grid("DBGrid2", Tservice, {{"code", "كد"}, {"name", "گروه سرويس"}, {"vaziat", "وضعيت"}});
    // A service's group is the group picked in this list.
    DBGrid2->setProperty(kFilledColumns, QStringList{QStringLiteral("Services.Tcode")});
    // The OrgGroup column has an empty title.
    DBGrid1 = grid("DBGrid1", Service,
                   {{"code", "كد"}, {"name", "نام سرويس"}, {"Num", "کد  بين المللي"}, {"tarefeh", "تعرفه"},
                    {"mazad", "مازاد"}, {"pesc", "درصد"}, {"vaziat", "وضعيت"}, {"c_type", "نوع"},
                    {"c_internal", "داخلي"}, {"OrgGroup", ""}});
    // Keeps the services grid on the group under the cursor of the group grid.
    platform::onSignal(Tservice, &DataSet::afterScroll, this, [this] { TserviceAfterScroll(); });

    P_group = panel("P_group", QStringLiteral("اطلاعات گروه سرويس"), "BitBtn4", "BitBtn3");
    Edit1 = box(P_group, "Edit1", QStringLiteral(": نام"));
    Edit13 = box(P_group, "Edit13", QStringLiteral("نام لاتين :"));
    CheckBox1 = check(P_group, "CheckBox1", QStringLiteral("فعال"));

    P_sevice = panel("P_sevice", QStringLiteral("اطلاعات سرويس"), "BitBtn1", "BitBtn2");
    Edit7 = box(P_sevice, "Edit7", QStringLiteral(": كد"));
    Edit8 = box(P_sevice, "Edit8", QStringLiteral("کد ICD :"));
    Edit2 = box(P_sevice, "Edit2", QStringLiteral(": نام"));
    Edit9 = box(P_sevice, "Edit9", QStringLiteral("نام لاتين:"));
    Edit3 = box(P_sevice, "Edit3", QStringLiteral("کد بين المللي :"));
    std::tie(edtHelpTypeID, edtHelpType) =
        codeNameBoxes(P_sevice, "edtHelpTypeID", "edtHelpType", QStringLiteral("نوع خدمات:"));
    std::tie(code_org, name_org) = codeNameBoxes(P_sevice, "code_org", "name_org", QStringLiteral("گروه تلفيقي بيمه:"));
    Edit4 = box(P_sevice, "Edit4", QStringLiteral(": تعرفه"));
    Edit5 = box(P_sevice, "Edit5", QStringLiteral(": مازاد"));
    Edit6 = box(P_sevice, "Edit6", QStringLiteral(": درصد"));
    // The six marks on two rows: the panel then fits under the lists within the form.
    const QList<QCheckBox *> kinds = checks(P_sevice, {{"CheckBox3", QStringLiteral("جراحي:")},
                                                        {"CheckBox4", QStringLiteral("داخلي")},
                                                        {"tfix", QStringLiteral("تعرفه ثابت:")}});
    const QList<QCheckBox *> marks = checks(P_sevice, {{"mogry", QStringLiteral("مجري دارد:")},
                                                        {"sarpaee", QStringLiteral("سرپايي")},
                                                        {"CheckBox2", QStringLiteral("فعال")}});
    CheckBox3 = kinds[0];
    CheckBox4 = kinds[1];
    tfix = kinds[2];
    mogry = marks[0];
    sarpaee = marks[1];
    CheckBox2 = marks[2];
    // The third arguments here are code_org and Edit4, the boxes placed after each code box in
    // this panel.
    helpTypePair(edtHelpTypeID, edtHelpType, code_org);
    orgGroupPair(code_org, name_org, Edit4);

    // Each box is sized to its table column. Edit7, Edit8 and the two lookup name boxes are not in
    // the list.
    const QList<std::pair<QLineEdit *, ColumnName>> columns = {
        {Edit1, {"Tservices", "name"}}, {Edit13, {"Tservices", "l_name"}}, {Edit2, {"Services", "name"}},
        {Edit9, {"Services", "l_name"}}, {Edit3, {"Services", "Num"}}, {Edit4, {"Services", "tarefeh"}},
        {Edit5, {"Services", "mazad"}}, {Edit6, {"Services", "pesc"}}};
    for (const auto &[b, column] : columns) fitToColumn(b, column.first, column.second);

    addSheet(Tservice, DBGrid2, P_group);
    addSheet(Service, DBGrid1, P_sevice);

    // Keys inside the panels.
    QPushButton *saveService = saveButton(P_sevice), *saveGroup = saveButton(P_group);
    // The Enter chains run code, ICD, name, Latin name, national code and help type, then the
    // three amounts. Edit6 points at itself, so neither Enter nor Down leaves the last amount.
    // CheckBox2 and sarpaee lead to the save button; the other four marks are in no chain.
    order({Edit7, Edit8, Edit2, Edit9, Edit3, edtHelpTypeID});
    order({Edit4, Edit5, Edit6});
    setNextControl(Edit6, Edit6);  // Enter goes nowhere from the last amount
    move(Edit6, Qt::Key_Down, Edit6);
    order({CheckBox2, saveService});
    order({sarpaee, saveService});
    order({Edit1, Edit13, CheckBox1, saveGroup});
    // Up from the first box of each panel wraps to that panel's save button. Up from Edit4 skips
    // the help type and insurance group boxes and returns to Edit3. showCodeBoxes sets Up from
    // Edit9, since it depends on whether Edit7 is shown.
    const QList<QPair<QWidget *, QWidget *>> ups = {
        {Edit7, saveService}, {Edit8, Edit7}, {Edit2, Edit8}, {Edit3, Edit2}, {edtHelpTypeID, Edit3},
        {code_org, edtHelpTypeID}, {Edit4, Edit3}, {Edit5, Edit4}, {Edit6, Edit5},
        {Edit1, saveGroup}, {Edit13, saveGroup}, {CheckBox1, Edit1},
    };
    for (const auto &[from, to] : ups) move(from, Qt::Key_Up, to);

    // The search.
    RadioButton1 = new QRadioButton(QStringLiteral("گروه سرويس"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("سرويس "), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    Edit10 = new QLineEdit(this);
    Edit10->setObjectName(QStringLiteral("Edit10"));
    // A radio click makes its list active and moves focus to the search box, so the next keys
    // filter that list.
    platform::onSignal(RadioButton1, &QRadioButton::clicked, this, [this] { setActiveList(0); Edit10->setFocus(); });
    platform::onSignal(RadioButton2, &QRadioButton::clicked, this, [this] { setActiveList(1); Edit10->setFocus(); });
    // Every change of the search text filters the active list on its name column. Keys typed on a
    // grid are appended here by gridKey.
    platform::onSignal(Edit10, &QLineEdit::textChanged, this, [this](const QString &t) {
        filterRows(activeList(), QStringLiteral("name"), t);
    });

    auto *search = new QHBoxLayout;
    search->addWidget(RadioButton1);
    search->addWidget(RadioButton2);
    search->addWidget(new QLabel(QStringLiteral("جستجو بر اساس نام "), this));
    search->addWidget(Edit10, 1);
    auto *panels = new QHBoxLayout;
    panels->addWidget(P_group);
    panels->addWidget(P_sevice);
    auto *l = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("  ثبت سرويس / گروه سرويس"), this);
    title->setObjectName(QStringLiteral("Title"));
    l->addWidget(ActionList1->toolbar());
    l->addWidget(title);
    l->addLayout(search);
    l->addWidget(DBGrid2, 1);
    l->addWidget(DBGrid1, 2);
    l->addLayout(panels);
    resize(900, 700);

    // The print layout is built once, when the form is constructed.
    m_layout = services::servicesListLayout();
    // The main form can open this editor by its name; the factory returns the shared instance.
    MAINFORM().setRoute(QStringLiteral("Tservices_n2"), [] { return &services_n2(); });
}

void Tservices_n2::showEvent(QShowEvent *event) {
    MasterEditor::showEvent(event);
    platform::guarded([this] { FormShow(); });
}

// Closing both queries before the base hide makes the next show read them fresh.
void Tservices_n2::hideEvent(QHideEvent *event) {
    Tservice->close();
    Service->close();
    MasterEditor::hideEvent(event);
}

void Tservices_n2::FormShow() {
    Tservice->setDatabase(mastdata().Dent);
    Service->setDatabase(mastdata().Dent);
    P_group->hide();
    P_sevice->hide();
    setActiveList(0);
    // All groups are listed, ordered by code with NULL codes placed low. An empty group list
    // leaves the services list on a query that returns no rows.
    Tservice->open(QStringLiteral("select * from Tservices order by ") + db::nullsLow(QStringLiteral("code")));
    if (Tservice->isEmpty()) Service->open(QStringLiteral("select * from Services where 1 = 0"));
    browseState();
    DBGrid1->setEnabled(true);
    DBGrid2->setEnabled(true);
    DBGrid2->setFocus();
}

// With no group row the NULL code converts to 0.
qint64 Tservices_n2::currentGroup() const { return Tservice->field(kCode).toLongLong(); }

void Tservices_n2::TserviceAfterScroll() {
    // Without a group row there is no Tcode to filter on, so the services list is left as it is.
    if (Tservice->field(kCode).isNull()) return;
    Service->open(QStringLiteral("select * from Services where Tcode = :g order by ") + db::nullsLow(QStringLiteral("code")), {{"g", currentGroup()}});
}

// Checks the radio button of the list made active elsewhere. The blocker keeps that radio button's
// signals from firing while it is checked, so the radio and the active list stay in step without a
// loop.
void Tservices_n2::listActivated(int sheet) {
    QRadioButton *r = sheet == 0 ? RadioButton1 : RadioButton2;
    const QSignalBlocker block(r);
    r->setChecked(true);
}

// Only one-character keys that are a search letter, a digit or a space go to the search; they are
// appended and the key is consumed. Arrows, Enter and other keys return false and reach the grid.
// Typing "a" then "b" on either grid leaves "ab" in Edit10 and filters the active list by that
// text.
bool Tservices_n2::gridKey(int, QKeyEvent *key) {
    const QString t = key->text();
    if (t.size() != 1) return false;
    const QChar c = t[0];
    if (!isSearchLetter(c) && !c.isDigit() && c != QLatin1Char(' ')) return false;
    Edit10->setText(Edit10->text() + c);
    return true;
}

// Shows or hides Edit7 and Edit8 together with their labels, which are found by the box's object
// name followed by "Label". Up from Edit9 goes to Edit7 when the boxes are shown, and to the save
// button when they are hidden.
void Tservices_n2::showCodeBoxes(bool shown) {
    for (QWidget *w : {static_cast<QWidget *>(Edit7), static_cast<QWidget *>(Edit8)}) {
        w->setVisible(shown);
        if (auto *label = findChild<QLabel *>(w->objectName() + QStringLiteral("Label"))) label->setVisible(shown);
    }
    move(Edit9, Qt::Key_Up, shown ? static_cast<QWidget *>(Edit7) : saveButton(P_sevice));
}

// On the group list, the list is refreshed and the group panel opens empty with active ticked.
void Tservices_n2::ToolButton1Click() {
    if (activeList() == 0) {
        Tservice->refresh();
        Edit1->clear();
        Edit13->clear();
        CheckBox1->setChecked(true);
        openPanel(0, QStringLiteral("new"), Edit1);
        return;
    }
    const qint64 group = currentGroup();
    // typedCodes decides whether the code boxes are shown, and focus starts on Edit7 when they
    // are, otherwise on Edit2. Every box and mark is then filled from services::newService for the
    // group.
    const bool typed = services::typedCodes(group);
    showCodeBoxes(typed);
    Service->refresh();
    const services::Service s = services::newService(group);
    Edit7->setText(s.code);
    Edit8->setText(s.icd);
    Edit2->setText(s.name);
    Edit9->setText(s.latinName);
    Edit3->setText(s.nationalCode);
    edtHelpTypeID->setText(s.helpType);
    code_org->setText(s.orgGroup);
    Edit4->setText(s.tariff);
    Edit5->setText(s.surplus);
    Edit6->setText(s.percent);
    CheckBox3->setChecked(s.surgical);
    CheckBox4->setChecked(s.internal);
    tfix->setChecked(s.fixedTariff);
    mogry->setChecked(s.executor);
    sarpaee->setChecked(s.outpatient);
    CheckBox2->setChecked(s.active);
    openPanel(1, QStringLiteral("new"), typed ? Edit7 : Edit2);
}

void Tservices_n2::ToolButton3Click() {
    if (activeList() == 0) {
        // recNo below 0 means the list has no current row to edit.
        if (Tservice->recNo() < 0) return;
        // openEdit returns the row as read and takes this method as its retry. The panel is then
        // filled, and m_group keeps it as loaded.
        const edited::Stored read = openEdit(0, QStringLiteral("Tservices"), kCode, [this] { ToolButton3Click(); });
        Edit1->setText(boxText(Tservice->field(QStringLiteral("name"))));
        Edit13->setText(boxText(Tservice->field(QStringLiteral("l_name"))));
        CheckBox1->setChecked(flag(Tservice->field(QStringLiteral("active"))));
        m_group = {typedGroup(), read};
        openPanel(0, QStringLiteral("edit"), Edit1);
        return;
    }
    if (Service->recNo() < 0) return;
    // The code boxes are set up for the group before they are filled, so a hidden Edit7 still
    // holds the row's code for typedService.
    const edited::Stored stored = openEdit(1, QStringLiteral("Services"), kCode, [this] { ToolButton3Click(); });
    showCodeBoxes(services::typedCodes(currentGroup()));
    auto f = [this](const char *c) { return Service->field(QLatin1String(c)); };
    Edit7->setText(integerText(f("code")));
    Edit8->setText(integerText(f("Icd_code")));
    Edit2->setText(boxText(f("name")));
    Edit9->setText(boxText(f("l_name")));
    Edit3->setText(boxText(f("Num")));
    Edit4->setText(integerText(f("tarefeh")));
    edtHelpTypeID->setText(integerText(f("HelpTypeID")));
    code_org->setText(integerText(f("OrgGroup")));
    Edit5->setText(integerText(f("mazad")));
    Edit6->setText(integerText(f("pesc")));
    CheckBox2->setChecked(flag(f("active")));
    CheckBox3->setChecked(flag(f("Type")));
    CheckBox4->setChecked(flag(f("internal")));
    // When the sarpaee, tfix or mogry column is NULL, its box keeps whatever the last new or edit
    // set.
    if (!f("sarpaee").isNull()) sarpaee->setChecked(flag(f("sarpaee")));
    if (!f("tfix").isNull()) tfix->setChecked(flag(f("tfix")));
    if (!f("mogry").isNull()) mogry->setChecked(flag(f("mogry")));
    // The snapshot is taken after every box is filled, so the save compares the loaded panel with
    // the one finally typed.
    m_service = {typedService(), stored};
    openPanel(1, QStringLiteral("edit"), Edit2);
}

void Tservices_n2::ToolButton2Click() {
    const QSqlDatabase &d = mastdata().Dent;
    const bool isNew = EditMode == QLatin1String("new");
    if (activeList() == 0) {
        const services::Group g = typedGroup();
        // showProblems returns true when there are problems and it has shown them; the panel then
        // stays open for correction.
        if (showProblems(services::kProblemsTitle, services::groupProblems(d, isNew, g))) return;
        // A new group passes std::nullopt instead of the edit snapshot. The whole group list is
        // reopened afterwards, and if the returned code cannot be found the cursor goes to the
        // first row.
        const qint64 code = services::saveGroup(d, isNew, currentGroup(), g, isNew ? std::nullopt : m_group);
        EditMode.clear();
        Tservice->open(QStringLiteral("select * from Tservices order by ") + db::nullsLow(QStringLiteral("code")));
        if (!Tservice->locate(kCode, code)) Tservice->first();
        closePanel(0);
        return;
    }
    const services::Service s = typedService();
    const qint64 group = currentGroup();
    // The problems are checked against the group under the cursor, the same group the row is saved
    // into.
    if (showProblems(services::kProblemsTitle, services::serviceProblems(d, isNew, group, s))) return;
    qint64 code = 0;
    // When savedWithKnownCodes reports failure, the method returns before EditMode is cleared, so
    // the panel stays open.
    if (!savedWithKnownCodes(this, [&] {
            code = services::saveService(d, isNew, group, Service->field(kCode).toLongLong(), s,
                                         isNew ? std::nullopt : m_service);
        }))
        return;
    EditMode.clear();
    // Both new and edited services are found again by the code the save returned.
    reopenAt(Service, kCode, code);
    closePanel(1);
}

// The field order must match services::Group: name, Latin name, active.
services::Group Tservices_n2::typedGroup() const { return {Edit1->text(), Edit13->text(), CheckBox1->isChecked()}; }

// The boxes are read in the same pairing that ToolButton1Click fills them from newService, so a
// new service with no typing gives back those defaults.
services::Service Tservices_n2::typedService() const {
    services::Service s;
    s.code = Edit7->text();
    s.icd = Edit8->text();
    s.name = Edit2->text();
    s.latinName = Edit9->text();
    s.nationalCode = Edit3->text();
    s.helpType = edtHelpTypeID->text();
    s.orgGroup = code_org->text();
    s.tariff = Edit4->text();
    s.surplus = Edit5->text();
    s.percent = Edit6->text();
    s.surgical = CheckBox3->isChecked();
    s.internal = CheckBox4->isChecked();
    s.fixedTariff = tfix->isChecked();
    s.executor = mogry->isChecked();
    s.outpatient = sarpaee->isChecked();
    s.active = CheckBox2->isChecked();
    return s;
}

// Leaves the panel without writing anything.
void Tservices_n2::ToolButton4Click() {
    panelOf(activeList())->hide();
    closePanel(activeList());
}

// The printed rows are those of the Service data set, which holds the current group's services.
// The document is kept in lastPrint before it is previewed.
void Tservices_n2::but_printClick() {
    Tmastdata &m = mastdata();
    const print::DataSetRows rows(*Service);
    lastPrint = services::servicesList(m_layout, rows, m.n_clinic, m.ServerDate(), {m.ServerDate(), m.ServerTime()});
    printing::preview(*lastPrint, this);
}

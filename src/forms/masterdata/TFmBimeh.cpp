/*
 * Edits insurers in organs_m and their coverage periods in organs_s as two linked grids. Adoq1
 * lists the insurers, and each scroll reopens Adoq2 with the periods of the current CODE ordered
 * by Row. activeList() picks the sheet the toolbar acts on: 0 for the insurer panel P_bimeh, 1 for
 * the coverage panel P_sub. New and edit fill the chosen panel and keep its loaded state in
 * m_insurer or m_coverage. Save checks problems or refused codes, writes through
 * insurers::saveInsurer or saveCoverage, and refreshes the matching list.
 */
#include "forms/masterdata/TFmBimeh.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"
#include "forms/shell/boxtext.h"

#include "core/database/nullorder.h"
#include "core/masterdata/insurers.h"
#include "core/masterdata/services.h"
#include "core/print/document.h"
#include "core/shell/mastdata.h"
#include "forms/shell/digits.h"
#include "forms/shell/TFmDefination.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/coderefusal.h"
#include "forms/shell/columnfit.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/platformbox.h"

#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TFmBimeh &FmBimeh() { return oneForm<TFmBimeh>(); }

TFmBimeh::TFmBimeh(QWidget *parent) : MasterEditor(QStringLiteral("TFmBimeh"), QStringLiteral("سازمانهاي بيمه گر"), parent) {
    ActionList1 = new ActionTable(this, {
        {.name = "K_newClick", .button = "K_new", .caption = "  F2   جديد    ", .key = Qt::Key_F2,
         .handler = [this] { K_newClick(); }, .testsButton = true, .image = ImageList::New, .startsNew = true},
        {.name = "k_saveClick", .button = "k_save", .caption = "F4   ذخيره", .key = Qt::Key_F4,
         .handler = [this] { k_saveClick(); }, .testsButton = true, .image = ImageList::Save, .saves = true},
        {.name = "ToolButton4Click", .button = "ToolButton4", .caption = "F6 انصراف", .key = {},
         .handler = [this] { ToolButton4Click(); }, .image = ImageList::Cancel},
        {.name = "k_editClick", .button = "k_edit", .caption = "F7  ويرايش", .key = Qt::Key_F7,
         .handler = [this] { k_editClick(); }, .testsButton = true, .image = ImageList::Edit},
        {.name = "ToolButton10Click", .button = "ToolButton10", .caption = "F10   خروج", .key = Qt::Key_F10,
         .handler = [this] { ToolButton10Click(); }, .image = ImageList::Close},
    });
    setStates({"K_new", "k_edit", "ToolButton10"}, {"k_save", "ToolButton4"});

    Adoq1 = dataSet("Adoq1");
    Adoq2 = dataSet("Adoq2");
    qbimehtype = dataSet("qbimehtype");
    qbimehtype->setDatabase(mastdata().Dent);
    // Example: a null ACTIVE or 0 shows "غير فعال", and any nonzero value such as 2 shows "فعال".
    Adoq1->addCalculated(QStringLiteral("vaziat"), [](const DataSet &s, int r) {
        const QVariant a = s.value(r, QStringLiteral("ACTIVE"));
        return !a.isNull() && a.toInt() != 0 ? QStringLiteral("فعال") : QStringLiteral("غير فعال");
    });
    DBGrid2 = grid("DBGrid2", Adoq1, {{"CODE", "كد"}, {"NAME", "سازمان بيمه گر"}, {"vaziat", "وضعيت"}});
    DBGrid1 = grid("DBGrid1", Adoq2, {{"Deduct", "درصد تعهد"}, {"From_d", "از تاريخ"}, {"To_d", "تا تاريخ"}});
    // A coverage period's insurer is the insurer picked in the list.
    DBGrid2->setProperty(kFilledColumns, QStringList{QStringLiteral("organs_s.Code")});
    // A null CODE leaves Adoq2 showing the periods of the previous insurer.
    platform::onSignal(Adoq1, &DataSet::afterScroll, this, [this] {
        const QVariant code = Adoq1->field(QStringLiteral("CODE"));
        if (!code.isNull())
            Adoq2->open(QStringLiteral("select * from organs_s where Code = :c order by Row"), {{"c", code.toLongLong()}});
    });

    P_bimeh = panel("P_bimeh", QStringLiteral("اطلاعات سازمان بيمه گر"), "BitBtn1", "BitBtn2");
    Edit1 = box(P_bimeh, "Edit1", QStringLiteral(": نام"));
    CheckBox1 = check(P_bimeh, "CheckBox1", QStringLiteral("فعال : "));
    EdtBimeCode = box(P_bimeh, "EdtBimeCode", QStringLiteral("کد مخصوص بيمه :"));
    acceptDigitsOnly(EdtBimeCode);
    Edit2 = box(P_bimeh, "Edit2", QStringLiteral(": نوع"));
    // Edit2 and its label are hidden, but Edit2 still carries bimeh_type into the save, with "0"
    // for a new insurer.
    Edit2->hide();
    findChild<QWidget *>(QStringLiteral("Edit2Label"))->hide();

    P_sub = panel("P_sub", QStringLiteral("درصد اين سازمان"), "BitBtn3", "BitBtn4");
    Edit3 = box(P_sub, "Edit3", QStringLiteral(": درصد"));
    MaskEdit1 = dateBox(P_sub, "MaskEdit1", QStringLiteral(": از تاريخ"));
    MaskEdit2 = dateBox(P_sub, "MaskEdit2", QStringLiteral(": تا تاريخ"));
    fitToColumn(Edit1, QStringLiteral("organs_m"), QStringLiteral("NAME"));
    fitToColumn(EdtBimeCode, QStringLiteral("organs_m"), QStringLiteral("code_bimeh"));
    fitToColumn(Edit3, QStringLiteral("organs_s"), QStringLiteral("Deduct"));

    addSheet(Adoq1, DBGrid2, P_bimeh);
    addSheet(Adoq2, DBGrid1, P_sub);

    QPushButton *saveInsurer = saveButton(P_bimeh), *saveCoverage = saveButton(P_sub);
    order({Edit1, CheckBox1, EdtBimeCode, saveInsurer});
    order({Edit3, MaskEdit1, MaskEdit2, saveCoverage});
    const QList<QPair<QWidget *, QWidget *>> ups = {{Edit1, EdtBimeCode}, {CheckBox1, Edit1}, {EdtBimeCode, CheckBox1},
                                                    {Edit3, saveCoverage}, {MaskEdit1, Edit3}, {MaskEdit2, MaskEdit1}};
    // Up moves backward through each panel and wraps around, so Up in Edit1 goes to EdtBimeCode
    // and Up in Edit3 goes to the coverage save button.
    for (const auto &[from, to] : ups) move(from, Qt::Key_Up, to);

    auto *panels = new QHBoxLayout;
    panels->addWidget(P_bimeh);
    panels->addWidget(P_sub);
    auto *l = new QVBoxLayout(this);
    l->addWidget(ActionList1->toolbar());
    l->addWidget(DBGrid2, 2);
    l->addWidget(DBGrid1, 1);
    l->addLayout(panels);
    DBGrid2->setFocus();
    resize(700, 600);

    MAINFORM().setRoute(QStringLiteral("TFmBimeh"), [] { return &FmBimeh(); });
}

void TFmBimeh::showEvent(QShowEvent *event) {
    MasterEditor::showEvent(event);
    platform::guarded([this] { FormShow(); });
}

void TFmBimeh::hideEvent(QHideEvent *event) {
    // Both lists are closed on hide, and FormShow reopens them on the next show.
    Adoq1->close();
    Adoq2->close();
    MasterEditor::hideEvent(event);
}

void TFmBimeh::FormShow() {
    for (DataSet *s : {Adoq1, Adoq2, qbimehtype}) s->setDatabase(mastdata().Dent);
    P_bimeh->hide();
    P_sub->hide();
    // The form always starts on the insurer sheet.
    setActiveList(0);
    Adoq1->open(QStringLiteral("select * from organs_m order by ") + db::nullsLow(QStringLiteral("CODE")));
    // With no insurers no row is current, so Adoq2 is opened on a condition no row meets and shows
    // its columns empty.
    if (Adoq1->isEmpty()) Adoq2->open(QStringLiteral("select * from organs_s where 1 = 0"));
    qbimehtype->open(QStringLiteral("select * from BIMEH_type"));
    browseState();
    DBGrid1->setEnabled(true);
    DBGrid2->setEnabled(true);
    DBGrid2->setFocus();
}

void TFmBimeh::K_newClick() {
    if (activeList() == 0) {
        Adoq1->refresh();
        Edit1->clear();
        EdtBimeCode->clear();
        CheckBox1->setChecked(true);
        Edit2->setText(QStringLiteral("0"));
        // m_insurer is reset, so a new insurer goes to the writer with no loaded state.
        m_insurer.reset();
        openPanel(0, QStringLiteral("new"), Edit1);
    } else {
        Adoq2->refresh();
        Edit3->setText(QStringLiteral("0"));  // the dates keep what they held
        m_coverage.reset();
        openPanel(1, QStringLiteral("new"), Edit3);
    }
}

void TFmBimeh::k_editClick() {
    if (activeList() == 0) {
        if (Adoq1->recNo() < 0) return;
        const edited::Stored read = openEdit(0, QStringLiteral("organs_m"), QStringLiteral("CODE"), [this] { k_editClick(); });
        Edit1->setText(boxText(Adoq1->field(QStringLiteral("NAME"))));
        EdtBimeCode->setText(boxText(Adoq1->field(QStringLiteral("code_bimeh"))));
        const QVariant active = Adoq1->field(QStringLiteral("ACTIVE"));
        CheckBox1->setChecked(!active.isNull() && active.toInt() != 0);
        const QVariant type = Adoq1->field(QStringLiteral("bimeh_type"));
        // A null bimeh_type becomes "0" in the hidden box.
        Edit2->setText(type.isNull() ? QStringLiteral("0") : type.toString());
        m_insurer = {typedInsurer(), read};
        openPanel(0, QStringLiteral("edit"), Edit1);
    } else {
        if (Adoq2->recNo() < 0) return;
        const edited::Stored read = openEdit(1, QStringLiteral("organs_s"), QStringLiteral("Row"), [this] { k_editClick(); });
        for (auto [box, column] : {std::pair<QLineEdit *, const char *>{Edit3, "Deduct"}, {MaskEdit1, "From_d"},
                                   {MaskEdit2, "To_d"}}) {
            const QVariant v = Adoq2->field(QLatin1String(column));
            // A null field leaves its box as it was, so a null To_d keeps the previous text.
            // Deduct is shown through print::displayText.
            if (!v.isNull()) box->setText(box == Edit3 ? print::displayText(v) : v.toString());
        }
        m_coverage = {typedCoverage(), read};
        openPanel(1, QStringLiteral("edit"), Edit3);
    }
}

void TFmBimeh::k_saveClick() {
    const QSqlDatabase &d = mastdata().Dent;
    // Any EditMode other than "new" counts as an edit.
    const bool isNew = EditMode == QLatin1String("new");
    if (activeList() == 0) {
        const insurers::Insurer i = typedInsurer();
        // When problems are listed, the save stops and the panel stays open.
        if (showProblems(services::kProblemsTitle, insurers::insurerProblems(d, isNew, i))) return;
        // The current row's CODE is passed with isNew, and the returned code serves to find the
        // saved row after reopening.
        const qint64 code = insurers::saveInsurer(d, isNew, Adoq1->field(QStringLiteral("CODE")).toLongLong(), i, m_insurer);
        EditMode.clear();
        Adoq1->open(QStringLiteral("select * from organs_m order by ") + db::nullsLow(QStringLiteral("CODE")));
        if (!Adoq1->locate(QStringLiteral("CODE"), code)) Adoq1->first();
        closePanel(0);
        return;
    }
    // The period is saved under the insurer's current CODE and the period's Row. When
    // savedWithKnownCodes returns false, the panel stays open.
    if (!savedWithKnownCodes(this, [&] {
            insurers::saveCoverage(d, isNew, Adoq1->field(QStringLiteral("CODE")).toLongLong(),
                                   Adoq2->field(QStringLiteral("Row")).toLongLong(), typedCoverage(), m_coverage);
        }))
        return;
    EditMode.clear();
    // Refresh keeps Adoq2 on the current insurer's periods.
    Adoq2->refresh();
    closePanel(1);
}

insurers::Insurer TFmBimeh::typedInsurer() const {
    // An empty type goes out as "0".
    return {Edit1->text(), EdtBimeCode->text(), CheckBox1->isChecked(),
            Edit2->text().isEmpty() ? QStringLiteral("0") : Edit2->text()};
}

insurers::Coverage TFmBimeh::typedCoverage() const { return {Edit3->text(), MaskEdit1->text(), MaskEdit2->text()}; }

// Cancelling closes only the panel of the active sheet.
void TFmBimeh::ToolButton4Click() { closePanel(activeList()); }

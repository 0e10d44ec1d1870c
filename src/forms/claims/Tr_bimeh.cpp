/*
 * Runs the claim dialog: it gathers chosen insurers, an optional doctor, a date period, a sort
 * order and a service-code width into a claims::Selection. mnuDisctBimeClick writes the claim file
 * for that selection and shows the list and file totals of insurer shares. mnuPrintClick collects
 * the same kind of records and previews rep_bimeh. The toolbar, popup menu and buttons all reach
 * these handlers. A hidden set of controls prints the combined report, rep_talfigh, for the same
 * dates.
 */
#include "forms/claims/Tr_bimeh.h"
#include "forms/shell/oneform.h"

#include "core/database/nullorder.h"
#include "core/claims/claimfile.h"
#include "core/claims/insurancereports.h"
#include "core/claims/claimlist.h"
#include "core/masterdata/insurers.h"
#include "core/shell/mastdata.h"
#include "forms/claims/claimreportform.h"
#include "forms/claims/claimwidgets.h"
#include "forms/print/printpreview.h"
#include "forms/reports/reportwidgets.h"
#include "forms/shell/digits.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/Tok.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/imagelist.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/modal.h"
#include "forms/shell/platformbox.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

Tr_bimeh::Tr_bimeh(QWidget *parent)
    : QDialog(parent), rep_bimeh(claims::claimListLayout(true)), rep_talfigh(claims::combinedLayout()) {
    setObjectName(QStringLiteral("Tr_bimeh"));
    setWindowTitle(QStringLiteral("گزارش ليست بيمه"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);

    edtInsID = namedLineEdit("edtInsID", this);
    lstIns = new QListWidget(this);
    lstIns->setObjectName(QStringLiteral("lstIns"));
    lstInsID = new QListWidget(this);
    lstInsID->setObjectName(QStringLiteral("lstInsID"));
    BitBtn2 = new QPushButton(QStringLiteral("حذف"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setToolTip(QStringLiteral("حذف"));
    user_c = namedLineEdit("user_c", this);
    user_n = namedLineEdit("user_n", this);
    // Default name text for when no doctor is chosen.
    user_n->setText(QStringLiteral("همة پزشكان"));
    MaskEdit1 = new MaskEdit(MaskEdit::ShamsiDate8, QStringLiteral("MaskEdit1"), this);
    MaskEdit2 = new MaskEdit(MaskEdit::ShamsiDate8, QStringLiteral("MaskEdit2"), this);
    Radio1 = namedRadio("Radio1", QStringLiteral("مرتب براساس تاريخ نسخه"), this);
    Radio2 = namedRadio("Radio2", QStringLiteral("مرتب براساس پزشک"), this);
    Radio1->setChecked(true);
    auto *digits = new QGroupBox(QStringLiteral("نحوه نمايش کدهاي ملي سرويس در ديسکت بيمه"), this);
    R5 = namedRadio("R5", QStringLiteral(" 5 رقمي(بيمه ارتش)"), digits);
    R6 = namedRadio("R6", QStringLiteral("6 رقمي(ساير بيمه ها)"), digits);
    // The six-digit width is the default; selection() sets sixDigits to true unless R5 is checked.
    R6->setChecked(true);
    Edit2 = namedLineEdit("Edit2", this);
    Edit3 = namedLineEdit("Edit3", this);
    // Both totals are read-only and are reset to 0 at the start of each file run.
    for (QLineEdit *e : {Edit2, Edit3}) {
        e->setReadOnly(true);
        e->setText(QStringLiteral("0"));
    }
    btnDisctBime = new QPushButton(QStringLiteral("ديسكت بيمه"), this);
    btnDisctBime->setObjectName(QStringLiteral("btnDisctBime"));
    btnPrint = new QPushButton(QStringLiteral("چاپ گزارش"), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    bimeh_c2 = namedLineEdit("bimeh_c2", this);
    acceptDigitsOnly(bimeh_c2);
    bimeh_n2 = namedLineEdit("bimeh_n2", this);
    bimeh_n2->setText(QStringLiteral("همة بيمه ها"));
    bimeh_n2->setReadOnly(true);
    BitBtn1 = new QPushButton(QStringLiteral("چاپ گزارش"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // These combined-report controls stay hidden, but BitBtn1 is still connected to BitBtn1Click
    // below.
    for (QWidget *w : {static_cast<QWidget *>(bimeh_c2), static_cast<QWidget *>(bimeh_n2), static_cast<QWidget *>(BitBtn1)})
        w->hide();
    // Each button handler runs inside platform::guarded, both here and for the two main buttons
    // further down.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { platform::guarded([this] { BitBtn1Click(); }); });
    SaveDialog1.setMaker([this] {
        // With DontConfirmOverwrite, choosing an existing file gives no overwrite prompt, and the
        // file is written over.
        return ownFileDialog(this, "SaveDialog1", QFileDialog::AcceptSave, QFileDialog::AnyFile, QFileDialog::DontConfirmOverwrite);
    });

    // The insurer picker lists organs_m sorted by name, with nulls placed by db::nullsLow, and
    // passes focus on to the doctor code.
    insurers = new MultiSelectList(edtInsID, lstIns, lstInsID, BitBtn2,
                                   {.table = QStringLiteral("Organs_m"), .check = CodePair::NameCheck::AllRows,
                                    .listSql = QStringLiteral("select code, name from organs_m order by ") + db::nullsLow(QStringLiteral("name")),
                                    .next = user_c});
    // The doctor pair's next stop is the start date.
    doctor = new ClaimDoctor(user_c, user_n, MaskEdit1);
    useClaimDates(this, MaskEdit1, MaskEdit2);

    ActionList1 = new ActionTable(this, {
        {.name = "mnuDisctBimeClick", .button = "tbDisctBime", .caption = "ديسكت بيمه", .key = {},
         .handler = [this] { mnuDisctBimeClick(); }, .image = ImageList::Save},
        {.name = "mnuPrintClick", .button = "tbPrint", .caption = "چاپ گزارش", .key = {},
         .handler = [this] { mnuPrintClick(); }, .image = ImageList::Print},
        {.name = "ToolButton1Click", .button = "ToolButton1", .caption = "پاک نمودن تاريخها", .key = {},
         .handler = [this] { ToolButton1Click(); }, .image = ImageList::Delete},
        {.name = "mnuShowClick", .button = "tbShow", .caption = "نمايش ليست", .key = {}, .handler = [] {},
         .image = ImageList::List},
        {.name = "mnuCloseClick", .button = "tbClose", .caption = "خروج Esc", .key = Qt::Key_Escape,
         .handler = [this] { mnuCloseClick(); }, .image = ImageList::Close},
    });
    // The popup entries point to actions by name, so each one runs the same handler as its toolbar
    // button.
    addPopupMenu(this, ActionList1,
                 {{QStringLiteral("mnuDisctBime"), QStringLiteral("ديسكت بيمه"), QStringLiteral("mnuDisctBimeClick")},
                  {QStringLiteral("mnuPrint"), QStringLiteral("چاپ گزارش"), QStringLiteral("mnuPrintClick")},
                  {QStringLiteral("mnuShow"), QStringLiteral("نمايش ليست"), QStringLiteral("mnuShowClick")},
                  {QStringLiteral("mnuClose"), QStringLiteral("خروج"), QStringLiteral("mnuCloseClick")}});
    connect(btnDisctBime, &QPushButton::clicked, this, [this] { platform::guarded([this] { mnuDisctBimeClick(); }); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { platform::guarded([this] { mnuPrintClick(); }); });

    auto *digitsLayout = new QHBoxLayout(digits);
    digitsLayout->addWidget(R5);
    digitsLayout->addWidget(R6);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("بيمه :"), edtInsID);
    form->addRow(QString(), lstIns);
    form->addRow(QString(), BitBtn2);
    form->addRow(QStringLiteral("پزشك :"), codeNameRow(user_c, user_n));
    form->addRow(QStringLiteral("از تاريخ:"), MaskEdit1);
    form->addRow(QStringLiteral("لغايت تاريخ:"), MaskEdit2);
    form->addRow(Radio1);
    form->addRow(Radio2);
    form->addRow(digits);
    form->addRow(QStringLiteral("جمع سهم بيمه ليست :"), Edit2);
    form->addRow(QStringLiteral("جمع سهم بيمه ديسکت:"), Edit3);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnDisctBime);
    buttons->addWidget(btnPrint);
    auto *l = new QVBoxLayout(this);
    l->addWidget(ActionList1->toolbar());
    l->addLayout(form);
    l->addLayout(buttons);
    lstInsID->hide();

    MAINFORM().setRoute(QStringLiteral("Tr_bimeh"), [] { return &r_bimeh(); });
}

// FormShow runs after the base show handling, inside a guard.
void Tr_bimeh::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    platform::guarded([this] { FormShow(); });
}

// Only the typed insurer text is cleared; the insurers already chosen in lstIns stay as they were.
void Tr_bimeh::FormShow() {
    edtInsID->clear();
    edtInsID->setFocus(Qt::OtherFocusReason);
}

bool Tr_bimeh::eventFilter(QObject *watched, QEvent *event) {
    // claimDateKey handles key moves among the date boxes, the insurer box and the file button;
    // when it returns true, the event is consumed.
    if (claimDateKey(watched, event, MaskEdit1, MaskEdit2, edtInsID, btnDisctBime)) return true;
    return QDialog::eventFilter(watched, event);
}

void Tr_bimeh::ToolButton1Click() {
    MaskEdit1->clear();
    MaskEdit2->clear();
}

claims::Selection Tr_bimeh::selection(const QStringList &insurerCodes) const {
    claims::Selection s;
    s.insurers = insurerCodes;
    s.doctor = doctor->chosen();
    s.fromDate = MaskEdit1->text();
    s.toDate = MaskEdit2->text();
    s.byDoctor = Radio2->isChecked();
    s.sixDigits = !R5->isChecked();
    return s;
}

void Tr_bimeh::mnuDisctBimeClick() {
    Edit2->setText(QStringLiteral("0"));
    Edit3->setText(QStringLiteral("0"));
    // Totals are zeroed before any check, so a refused, cancelled or failed run shows 0 instead of
    // the previous run's numbers. A blank date stops the run without a message.
    if (MaskEdit1->isBlank() || MaskEdit2->isBlank()) return;
    claims::Selection s = selection(insurers->codes());
    // Tamin codes are added only for the file; the printed list does not use them.
    s.taminCodes = insurers::taminCodes(mastdata().Dent);
    // Refusals come before the save dialog: nothing is asked, nothing written.
    if (s.insurers.isEmpty()) {
        errore().Show(claims::kMsgNoInsurer);
        return;
    }
    // den.txt is the suggested file name; cancelling, or accepting with no file selected, ends the
    // run with nothing written.
    SaveDialog1->selectFile(QStringLiteral("den.txt"));
    if (modal::exec(*SaveDialog1) != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty()) return;
    try {
        // Edit2 gets the list total and Edit3 the file total. On claims::Error only the message
        // appears, and both totals stay at 0.
        const claims::ClaimData data = claims::writeClaimFile(mastdata().Dent, s, SaveDialog1->selectedFiles().first());
        Edit2->setText(QString::number(data.listTotal));
        Edit3->setText(QString::number(data.fileTotal));
    } catch (const claims::Error &e) {
        errore().Show(e.text);
        return;
    }
    // The success message ends with the list total.
    ok().Show(claims::kMsgDone + Edit2->text());
}

void Tr_bimeh::mnuPrintClick() {
    Tmastdata &dm = mastdata();
    const QStringList codes = insurers->codes();
    if (!codes.isEmpty()) {
        // The code label is set before the date check, even when the dates are blank. With no
        // insurers, both insurer labels are cleared so an earlier insurer does not show on this
        // list.
        rep_bimeh.setLabel(QStringLiteral("code_bimeh"), claims::clinicCodeAt(dm.Dent, codes.first()));
    } else {
        rep_bimeh.setLabel(QStringLiteral("code_bimeh"), QString());
        rep_bimeh.setLabel(QStringLiteral("bimeh"), QString());
    }
    if (MaskEdit1->isBlank() || MaskEdit2->isBlank()) return;
    rep_bimeh.setLabel(QStringLiteral("titr"), claims::listTitle(MaskEdit1->text(), MaskEdit2->text()));
    // The same server date goes into the label and the page stamp, so the two always match.
    const QString today = dm.ServerDate();
    rep_bimeh.setLabel(QStringLiteral("date"), today);
    rep_bimeh.setLabel(QStringLiteral("hospital"), dm.n_clinic);
    const claims::Selection s = selection(codes);
    claims::ClaimData data;
    try {
        data = claims::collectRecords(dm.Dent, s);
    } catch (const claims::Error &e) {
        errore().Show(e.text);
        return;
    }
    if (data.records.isEmpty()) {
        platform::messageBox(claims::kMsgNoData);
        return;
    }
    // The insurer name label is set only after records are found, using the first chosen insurer.
    if (!codes.isEmpty()) rep_bimeh.setLabel(QStringLiteral("bimeh"), insurers->names().first());
    const print::MapRows rows = claims::listRows(data);
    printing::preview(print::paginate(rep_bimeh, rows, {today, dm.ServerTime()}), this);
}

void Tr_bimeh::BitBtn1Click() {
    // The combined report takes the hidden code and name boxes and the two dialog dates.
    printCombinedReport(this, rep_talfigh, bimeh_c2->text(), bimeh_n2->text(), QString(), MaskEdit1->text(),
                        MaskEdit2->text(), false);
}

// Every caller gets the same dialog instance through oneForm.
Tr_bimeh &r_bimeh() { return oneForm<Tr_bimeh>(); }

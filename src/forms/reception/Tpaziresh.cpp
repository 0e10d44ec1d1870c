/*
 * Drives the reception dialog, whose boxes are read from and written to the patient, admission and
 * visit rows through the admission module. The string Mode says which entry is under way: "new"
 * from F2, "edit" from F4, "renew" from F8, and "from_cash" set by the patient search for a
 * patient without a visit. But_saveClick maps Mode to admission::Mode and clears it after a save.
 * CurPid and CurRid2 name the patient and visit the form shows: ClearReceptionForm zeroes them,
 * and LoadAdmission and a save set them. The form switches between a browse state, with panels
 * disabled and navigation buttons on, and an edit state, with only save and cancel on. An
 * application-wide event filter routes this window's keys through m_moves; printing goes through
 * QRCART, and toolbar actions open the other forms.
 */
#include "forms/reception/Tpaziresh.h"
#include "forms/shell/editedrow.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"
#include "forms/shell/boxtext.h"

#include "core/print/document.h"
#include "core/shell/dates.h"
#include "core/shell/insno.h"
#include "core/shell/mastdata.h"
#include "core/shell/numbers.h"
#include "forms/appointments/Tnobat.h"
#include "forms/cashier/Tpar_kol.h"
#include "forms/reception/TDandan.h"
#include "forms/reception/TQRCART.h"
#include "forms/reception/TSearch_bimar.h"
#include "forms/reception/Tsearch_s.h"
#include "forms/shell/checkfailure.h"
#include "forms/shell/digits.h"
#include "forms/shell/TFmDefination.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/TfraInsNo.h"
#include "forms/shell/Tpass.h"
#include "forms/shell/Tok.h"
#include "forms/shell/Tsearch_c.h"
#include "forms/shell/Twarning.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/codepair.h"
#include "forms/shell/coderefusal.h"
#include "forms/shell/columnfit.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/modal.h"
#include "forms/shell/pickinto.h"
#include "forms/shell/exitchecks.h"
#include "forms/shell/navigation.h"
#include "forms/shell/platformbox.h"
#include "forms/shell/screenfit.h"
#include "forms/treatment/TTasavir.h"
#include "forms/treatment/Tdarman.h"
#include "forms/treatment/Ttosieh.h"
#include "forms/shell/storedtextlabel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <algorithm>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// These message texts go to errore and lblStatus; several handlers show the same texts.
const QString kNotFound = QStringLiteral("اين كد موجود نمي باشد.");
const QString kUnderTreatment = QStringLiteral("تحت درمان");
const QString kTreatmentEnded = QStringLiteral("اتمام دوره درمان");
const QString kStillUnderTreatment = QStringLiteral("بيمار مذکور تحت درمان مي باشد ");
const QString kNoData = QStringLiteral("براي اين بيمار اطلاعاتي ثبت نشده است");
const QString kBadValue = QStringLiteral("مقدار وارد شده صحيح نيست");
const QString kHasInternalNumber = QStringLiteral("اين بيمار شماره پرونده داخلي دارد");

// kWhite marks the insurance-number parts while enabled and kGrey while disabled, as c_bimehChange
// sets them.
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kGrey(0xD6, 0xD6, 0xD6);

// Copies the widget's palette, changes one role and sets it back. The default role is the
// background of text entry; Shape10 is painted through the Window role instead.
void paint(QWidget *w, const QColor &colour, QPalette::ColorRole role = QPalette::Base) {
    QPalette p = w->palette();
    p.setColor(role, colour);
    w->setPalette(p);
}

}  // namespace

Tpaziresh &paziresh() { return oneForm<Tpaziresh>(); }

Tpaziresh::~Tpaziresh() = default;

QLineEdit *Tpaziresh::edit(const char *objectName, QWidget *parent) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(objectName));
    return e;
}

Tpaziresh::Tpaziresh(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tpaziresh"));
    setWindowTitle(QStringLiteral("پذيرش"));
    setLayoutDirection(Qt::RightToLeft);

    // The panels are built first because declarePairs, declareMoves and fitBoxesToColumns all
    // refer to the boxes they create.
    buildToolbar();
    buildPatientPanel();
    buildExaminationPanel();
    buildFindingsPanel();

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    // The four panels hold the date (0), the operator (1), the time (2) and a key hint that
    // keyFilter sets (3).
    for (int i = 0; i < 4; ++i) {
        StatusBar1[i] = new StoredTextLabel(status);  // the operator's name among them
        StatusBar1[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        status->addWidget(StatusBar1[i], 1);
    }

    auto *panels = new QHBoxLayout;
    panels->addWidget(Panel5, 3);
    auto *right = new QVBoxLayout;
    right->addWidget(Panel2);
    right->addWidget(Panel4, 1);
    panels->addLayout(right, 4);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->setSpacing(4);
    l->addWidget(ActionList1->toolbar());
    l->addLayout(panels, 1);
    l->addWidget(status);

    // Pairs come before moves so that, in a code box, the pair's Enter and Down apply and only Up
    // and Left come from m_moves.
    declarePairs();
    declareMoves();
    fitBoxesToColumns();
    new EnterToNextControl(this);
    // Installed after the Enter filter, so that this form's own keys come first.
    qApp->installEventFilter(this);

    // The patient search's side of reception.
    TSearch_bimar &search = Search_bimar();
    // The search reads Mode live on each call.
    search.receptionMode = [this] { return Mode; };
    // A patient counts as held when the first or family name is non-blank, or when the insurer and
    // the national code are both filled.
    search.receptionHoldsPatient = [this] {
        return !name->text().trimmed().isEmpty() || !family->text().trimmed().isEmpty() ||
               (!c_bimeh->text().trimmed().isEmpty() && !daftar->edtMeliCode->text().isEmpty());
    };
    // This is how the patient search sets "from_cash", or clears it when a visit is picked.
    search.setReceptionMode = [this](const QString &mode) { Mode = mode; };

    // A save refused because another workstation changed the patient, the admission or
    // the visit opens the edit again on them as stored now; a row gone ends it.
    EditedRow::onRefused(
        this,
        [this](const QString &table) {
            // A refusal reopens the edit only for these three tables, or for a refusal that names
            // no table.
            static const QStringList rows{QStringLiteral("bimar"), QStringLiteral("register"), QStringLiteral("d_register")};
            // A refusal outside "edit" and "renew" is left alone.
            return (Mode == QLatin1String("edit") || Mode == QLatin1String("renew")) &&
                   (table.isEmpty() || rows.contains(table.toLower()));
        },
        [this] {
            // Each entry reruns its own opening handler, which reads the stored rows again and
            // rebuilds the baseline.
            if (Mode == QLatin1String("renew")) but_mojadadClick();
            else But_editClick();
        },
        [this] { but_enserafClick(); });

    // The main menu's route (F1), and the support button for operators with M9.
    TMAINFORM &menu = MAINFORM();
    // The main menu opens reception through this route.
    menu.setRoute(QStringLiteral("Tpaziresh"), [] { return &paziresh(); });
    platform::onSignal(&menu, &TMAINFORM::rightsApplied, this, [this](const login::Rights &r) { applyRights(r); });
    // Rights are applied once now; the signal covers only later changes.
    applyRights(menu.currentRights());
}

void Tpaziresh::buildToolbar() {
    // Each entry joins a handler to a key and, where named, to a toolbar button. F7 and Ctrl+F7
    // have no button and are reached from the print button's menu. The status button's handler
    // does nothing, because its menu carries the actions.
    ActionList1 = new ActionTable(this, {
        {.name = "but_tosiehClick", .button = "but_tosieh", .caption = "F1 توصيه ", .key = Qt::Key_F1,
         .handler = [this] { but_tosiehClick(); }, .testsButton = true, .image = ImageList::Information},
        {.name = "but_newClick", .button = "but_new", .caption = "F2  جديد", .key = Qt::Key_F2,
         .handler = [this] { but_newClick(); }, .testsButton = true, .image = ImageList::New, .startsNew = true},
        {.name = "But_saveClick", .button = "But_save", .caption = "F3 ذخيره", .key = Qt::Key_F3,
         .handler = [this] { But_saveClick(); }, .testsButton = true, .image = ImageList::Save, .saves = true},
        {.name = "But_editClick", .button = "But_edit", .caption = "F4   ويرايش", .key = Qt::Key_F4,
         .handler = [this] { But_editClick(); }, .testsButton = true, .image = ImageList::Edit},
        {.name = "but_enserafClick", .button = "but_enseraf", .caption = "F5 انصراف", .key = Qt::Key_F5,
         .handler = [this] { but_enserafClick(); }, .testsButton = true, .image = ImageList::Cancel},
        {.name = "But_searchClick", .button = "But_search", .caption = "F6   جستجو", .key = Qt::Key_F6,
         .handler = [this] { But_searchClick(); }, .testsButton = true, .image = ImageList::Search},
        {.name = "but_printClick", .button = "but_print", .caption = "  چاپ ", .key = {},
         .handler = [this] { PopupMenu_print->popup(QCursor::pos()); }, .image = ImageList::Print},
        {.name = "F71Click", .key = Qt::Key_F7, .handler = [this] { F71Click(); }},
        {.name = "CtrlF71Click", .key = QKeySequence(Qt::CTRL | Qt::Key_F7), .handler = [this] { CtrlF71Click(); }},
        {.name = "but_mojadadClick", .button = "but_mojadad", .caption = "F8 پذيرش مجدد", .key = Qt::Key_F8,
         .handler = [this] { but_mojadadClick(); }, .testsButton = true, .image = ImageList::Refresh},
        {.name = "but_nobatClick", .button = "but_nobat", .caption = "F9 نوبت دهي", .key = Qt::Key_F9,
         .handler = [this] { but_nobatClick(); }, .image = ImageList::List},
        {.name = "but_darmanClick", .button = "but_darman", .caption = "F11 درمان", .key = Qt::Key_F11,
         .handler = [this] { but_darmanClick(); }, .image = ImageList::Details},
        {.name = "BUT_PAR_KOLClick", .button = "BUT_PAR_KOL", .caption = "F12 پرداخت", .key = Qt::Key_F12,
         .handler = [this] { BUT_PAR_KOLClick(); }, .image = ImageList::Apply},
        {.name = "but_poshClick", .button = "but_posh", .caption = "Ctrl+p پشتيباني",
         .key = QKeySequence(Qt::CTRL | Qt::Key_P), .handler = [this] { but_poshClick(); }, .image = ImageList::Help},
        {.name = "but_vaziatClick", .button = "but_vaziat", .caption = "وضعيت", .key = {}, .handler = [] {},
         .image = ImageList::Question},
        {.name = "CtrlE1Click", .key = QKeySequence(Qt::CTRL | Qt::Key_E), .handler = [this] {
             // Ctrl+E runs only while CtrlE1 is enabled, which setDischarged allows for a
             // discharged admission.
             if (CtrlE1->isEnabled()) CtrlE1Click();
         }},
        {.name = "N_Ctrl_DClick", .key = QKeySequence(Qt::CTRL | Qt::Key_D), .handler = [this] { N_Ctrl_DClick(); }},
        {.name = "But_closeClick", .button = "But_close", .caption = "F10   خروج", .key = Qt::Key_F10,
         .handler = [this] { But_closeClick(); }, .image = ImageList::Close},
    });

    // The print and status buttons drop down their menus; the menu items run the
    // handlers of their keys.
    PopupMenu_print = new QMenu(this);
    PopupMenu_print->setObjectName(QStringLiteral("PopupMenu_print"));
    F71 = PopupMenu_print->addAction(QStringLiteral("F7 چاپ "));
    F71->setObjectName(QStringLiteral("F71"));
    CtrlF71 = PopupMenu_print->addAction(QStringLiteral("Ctrl+F7 چاپ محدوده زماني"));
    CtrlF71->setObjectName(QStringLiteral("CtrlF71"));
    // Menu items run the same handlers as the keys, each inside platform::guarded.
    connect(F71, &QAction::triggered, this, [this] { platform::guarded([this] { F71Click(); }); });
    connect(CtrlF71, &QAction::triggered, this, [this] { platform::guarded([this] { CtrlF71Click(); }); });
    ActionList1->button(QStringLiteral("but_print"))->setMenu(PopupMenu_print);

    PopupMenu_status = new QMenu(this);
    PopupMenu_status->setObjectName(QStringLiteral("PopupMenu_status"));
    CtrlE1 = PopupMenu_status->addAction(QStringLiteral("Ctlr+E ادامه درمان"));
    CtrlE1->setObjectName(QStringLiteral("CtrlE1"));
    N_Ctrl_D = PopupMenu_status->addAction(QStringLiteral("Ctrl+Dتشكيل پرونده داخلي"));
    N_Ctrl_D->setObjectName(QStringLiteral("N_Ctrl_D"));
    connect(CtrlE1, &QAction::triggered, this, [this] { platform::guarded([this] { CtrlE1Click(); }); });
    connect(N_Ctrl_D, &QAction::triggered, this, [this] { platform::guarded([this] { N_Ctrl_DClick(); }); });
    QToolButton *status = ActionList1->button(QStringLiteral("but_vaziat"));
    status->setMenu(PopupMenu_status);
    // MenuButtonPopup gives the status button a separate arrow that opens its menu.
    status->setPopupMode(QToolButton::MenuButtonPopup);
}

void Tpaziresh::buildPatientPanel() {
    Panel5 = new QFrame(this);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setFrameShape(QFrame::StyledPanel);
    auto *g = new QGridLayout(Panel5);
    // Columns 1 and 2 share the spare width. A row with a single box spans both.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 1);
    int row = 0;
    auto line = [&](const QString &caption, QWidget *a, QWidget *b = nullptr) {
        g->addWidget(new QLabel(caption, Panel5), row, 0);
        // With no second widget the box spans columns 1 and 2; with one, each takes a column.
        g->addWidget(a, row, 1, 1, b ? 1 : 2);
        if (b) g->addWidget(b, row, 2);
        ++row;
    };
    // A code box beside its name: the code narrow, the name taking the rest.
    auto pairLine = [&](const QString &caption, QLineEdit *code, QLineEdit *nameBox) {
        auto *both = new QHBoxLayout;
        // The code box is as wide as six zeros in its font, plus 16 pixels.
        code->setMaximumWidth(code->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 16);
        both->addWidget(code);
        both->addWidget(nameBox, 1);
        g->addWidget(new QLabel(caption, Panel5), row, 0);
        g->addLayout(both, row, 1, 1, 2);
        ++row;
    };
    sh_parvendeh = edit("sh_parvendeh", Panel5);
    // The visit number is written only by code: a save, a load or a renewal.
    sh_parvendeh->setReadOnly(true);
    sh_parvendeh->setFocusPolicy(Qt::NoFocus);
    sh_parvendeh->setLayoutDirection(Qt::LeftToRight);
    sh_MaskEdit5 = edit("sh_MaskEdit5", Panel5);
    // A hidden copy of the visit number that loads and saves keep beside sh_parvendeh.
    sh_MaskEdit5->hide();
    lblStatus = new QLabel(Panel5);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    line(QStringLiteral("شماره پرونده :"), sh_parvendeh, lblStatus);
    name = edit("name", Panel5);
    line(QStringLiteral("نام :"), name);
    family = edit("family", Panel5);
    line(QStringLiteral("نام خانوادگي :"), family);
    n_father = edit("n_father", Panel5);
    line(QStringLiteral("نام پدر :"), n_father);
    age = edit("age", Panel5);
    // age takes digits only; ageExit turns it into a birth year.
    acceptDigitsOnly(age);
    date_tavalod = edit("date_tavalod", Panel5);
    line(QStringLiteral("سن / سال تولد :"), age, date_tavalod);
    c_bimeh = edit("c_bimeh", Panel5);
    n_bimeh = edit("n_bimeh", Panel5);
    pairLine(QStringLiteral("بيمه :"), c_bimeh, n_bimeh);
    daftar = new TfraInsNo(Panel5);
    daftar->setObjectName(QStringLiteral("daftar"));
    lblDigit = new QLabel(QStringLiteral("10 رقم"), Panel5);
    lblDigit->setObjectName(QStringLiteral("lblDigit"));
    // lblDigit stays hidden until the national code reaches kMeliLength characters, as the handler
    // below sets.
    lblDigit->hide();
    line(QStringLiteral("شماره بيمه :"), daftar, lblDigit);
    etebar_date = new MaskEdit(MaskEdit::ShamsiDate10, QStringLiteral("etebar_date"), Panel5);
    line(QStringLiteral("تاريخ اعتبار :"), etebar_date);
    C_SEMAT = edit("C_SEMAT", Panel5);
    semat = edit("semat", Panel5);
    pairLine(QStringLiteral("سمت :"), C_SEMAT, semat);
    C_job = edit("C_job", Panel5);
    job = edit("job", Panel5);
    pairLine(QStringLiteral("محل خدمت :"), C_job, job);
    date_paziresh = new MaskEdit(MaskEdit::ShamsiDate8, QStringLiteral("date_paziresh"), Panel5);
    date_moayeneh = new MaskEdit(MaskEdit::ShamsiDate8, QStringLiteral("date_moayeneh"), Panel5);
    line(QStringLiteral("تاريخ پذيرش / معاينه :"), date_paziresh, date_moayeneh);
    add = edit("add", Panel5);
    line(QStringLiteral("آدرس :"), add);
    tel = edit("tel", Panel5);
    line(QStringLiteral("تلفن :"), tel);
    moaref = edit("moaref", Panel5);
    line(QStringLiteral("معرف :"), moaref);
    P_rid_temp = new QFrame(Panel5);
    P_rid_temp->setObjectName(QStringLiteral("P_rid_temp"));
    auto *pl = new QHBoxLayout(P_rid_temp);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(new QLabel(QStringLiteral("شماره پرونده داخلي :"), P_rid_temp));
    rid_temp = edit("rid_temp", P_rid_temp);
    rid_temp->setReadOnly(true);
    rid_temp->setFocusPolicy(Qt::NoFocus);
    pl->addWidget(rid_temp);
    // The internal-number row is shown or hidden in FormShow from mastdata's rid_temp setting.
    g->addWidget(P_rid_temp, row++, 0, 1, 3);
    SpeedButton1 = new QPushButton(QStringLiteral("تصاوير "), Panel5);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    g->addWidget(SpeedButton1, row++, 0);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { platform::guarded([this] { SpeedButton1Click(); }); });
    // The stretch after the last row keeps the rows packed at the top.
    g->setRowStretch(row, 1);

    // The validity date is checked unless the insurer code is exactly "0".
    etebar_date->useValidityDateExit([this] { return c_bimeh->text().trimmed() != QLatin1String("0"); });
    date_paziresh->useDateExit();
    date_moayeneh->useDateExit({.laterThanTodayMessage = kMsgExamAfterToday});

    // The insurance-number frame as reception routes it.
    daftar->handlersOn = [this] { return taminInsurer() && Loading.isEmpty(); };
    platform::onSignal(daftar->edtMeliCode, &QLineEdit::textChanged, this,
            [this] { lblDigit->setVisible(daftar->edtMeliCode->text().size() == insno::kMeliLength); });
    onLeave(daftar->edtMeliCode, [this] { platform::guarded([this] { daftaredtMeliCodeExit(); }); });
    // Checked again by a save: an age and a birth year are stored only as a pair
    // that agrees.
    exitCheck(age, [this] { return ageExit(); });
    exitCheck(date_tavalod, [this] { return date_tavalodExit(); });
    // Emptying the visit number clears the discharged state without touching lblStatus.
    platform::onSignal(sh_parvendeh, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (t.isEmpty()) setDischarged(false, false);
    });
}

void Tpaziresh::buildExaminationPanel() {
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::StyledPanel);
    auto *g = new QGridLayout(Panel2);
    c_doctor = edit("c_doctor", Panel2);
    n_doctor = edit("n_doctor", Panel2);
    g->addWidget(new QLabel(QStringLiteral("پزشك معاينه كننده :"), Panel2), 0, 0);
    g->addWidget(c_doctor, 0, 1);
    g->addWidget(n_doctor, 0, 2);
    c_ekhtar = edit("c_ekhtar", Panel2);
    n_ekhtar = edit("n_ekhtar", Panel2);
    g->addWidget(new QLabel(QStringLiteral("اخطار پزشكي :"), Panel2), 1, 0);
    g->addWidget(c_ekhtar, 1, 1);
    g->addWidget(n_ekhtar, 1, 2);
    bimari = edit("bimari", Panel2);
    // bimari takes up to four digits, a history code that bimariEnter looks up.
    bimari->setMaxLength(4);
    acceptDigitsOnly(bimari);
    n_bimari = new QListWidget(Panel2);
    n_bimari->setObjectName(QStringLiteral("n_bimari"));
    n_bimari->setFocusPolicy(Qt::ClickFocus);
    c_bimari = new QListWidget(Panel2);
    c_bimari->setObjectName(QStringLiteral("c_bimari"));
    // The hidden c_bimari holds the codes in the same row order as the names in n_bimari.
    // addHistory, LoadAdmission and Image3Click keep the two lists aligned.
    c_bimari->hide();
    Image3 = new QToolButton(Panel2);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setIcon(FmDefination().ImageList1->icon(ImageList::Delete));
    Image3->setFocusPolicy(Qt::NoFocus);
    platform::onSignal(Image3, &QToolButton::clicked, this, [this] { Image3Click(); });
    g->addWidget(new QLabel(QStringLiteral("سوابق پزشكي :"), Panel2), 2, 0);
    g->addWidget(bimari, 2, 1);
    g->addWidget(n_bimari, 2, 2, 2, 1);
    g->addWidget(Image3, 3, 1);
    // Leaving bimari adds its code to the history, as Enter does.
    onLeave(bimari, [this] { platform::guarded([this] { bimariEnter(); }); });
}

void Tpaziresh::buildFindingsPanel() {
    Panel4 = new QFrame(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFrameShape(QFrame::StyledPanel);
    auto *g = new QGridLayout(Panel4);
    g->setVerticalSpacing(2);
    g->setContentsMargins(6, 4, 6, 4);
    int row = 0;
    // The caption goes in column 0, the code in column 1 and the name across columns 2 to 4.
    auto codeLine = [&](const QString &caption, QLineEdit *&code, QLineEdit *&nm, const char *c, const char *n) {
        code = edit(c, Panel4);
        nm = edit(n, Panel4);
        g->addWidget(new QLabel(caption, Panel4), row, 0);
        g->addWidget(code, row, 1);
        g->addWidget(nm, row, 2, 1, 3);
        ++row;
    };
    auto teeth = [&](const QString &caption, std::array<QLineEdit *, 4> &lists, const char *prefix, QPushButton *&button,
                     const char *buttonName) {
        button = new QPushButton(caption, Panel4);
        button->setObjectName(QLatin1String(buttonName));
        // The group's button spans both of the group's rows in column 0.
        g->addWidget(button, row, 0, 2, 1);
        // For example, box 0 lands at row, column 3; box 1 at row, column 2; box 2 at row+1,
        // column 3; box 3 at row+1, column 2. Under the right-to-left layout, column 3 is drawn
        // left of column 2.
        for (int i = 0; i < 4; ++i) {
            lists[i] = new QLineEdit(Panel4);
            lists[i]->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i + 1));
            // 1 upper left, 2 upper right, 3 lower left, 4 lower right, as the chart shows them.
            g->addWidget(lists[i], row + i / 2, i % 2 == 0 ? 3 : 2);
        }
        row += 2;
        // lists refers to a member array, so the captured reference stays valid as long as the
        // form exists.
        connect(button, &QPushButton::clicked, this, [this, &lists] { platform::guarded([&] { pickTeeth(lists); }); });
    };
    codeLine(QStringLiteral("علت مراجعه :"), c_elat, n_elat, "c_elat", "n_elat");
    ComboBox1 = new QComboBox(Panel4);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    // With no index chosen, the hygiene state is unset and is saved as -1.
    ComboBox1->setCurrentIndex(-1);
    Shape10 = new QFrame(Panel4);
    Shape10->setObjectName(QStringLiteral("Shape10"));
    Shape10->setAutoFillBackground(true);
    Shape10->setMinimumSize(24, 16);
    platform::onSignal(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
    g->addWidget(new QLabel(QStringLiteral("وضعيت بهداشت :"), Panel4), row, 0);
    g->addWidget(ComboBox1, row, 1);
    g->addWidget(Shape10, row++, 2);
    codeLine(QStringLiteral("راديوگرافي :"), c_gherafi, n_gherafi, "c_gherafi", "n_gherafi");
    teeth(QStringLiteral("راديوگرافي"), gherafi, "gherafi", BitBtn1, "BitBtn1");
    codeLine(QStringLiteral("اورژانس :"), c_orjance, n_orjance, "c_orjance", "n_orjance");
    codeLine(QStringLiteral("معاينه لثه :"), c_laseh, n_laseh, "c_laseh", "n_laseh");
    teeth(QStringLiteral("درمان ريشه"), risheh, "risheh", BitBtn2, "BitBtn2");
    teeth(QStringLiteral("ترميمي"), tarmim, "tarmim", BitBtn3, "BitBtn3");
    teeth(QStringLiteral("جراحي"), jarahi, "jarahi", BitBtn4, "BitBtn4");
    protez = edit("protez", Panel4);
    g->addWidget(new QLabel(QStringLiteral("پروتز :"), Panel4), row, 0);
    g->addWidget(protez, row++, 1, 1, 4);
    ortodonsy = edit("ortodonsy", Panel4);
    g->addWidget(new QLabel(QStringLiteral("مشاوره ارتودنسي :"), Panel4), row, 0);
    g->addWidget(ortodonsy, row++, 1, 1, 4);
    codeLine(QStringLiteral("توضيحات :"), c_tozih, n_tozih, "c_tozih", "n_tozih");
    codeLine(QStringLiteral("كاربر :"), c_opr, n_opr, "c_opr", "n_opr");
    c_opr->setReadOnly(true);
    c_opr->setFocusPolicy(Qt::NoFocus);
    // Paints Shape10 once for the unset state.
    ComboBox1Change();
}

CodePair *Tpaziresh::pair(QLineEdit *code, QLineEdit *nm, const QString &table, QWidget *next) {
    // Joins a code box to its name box through the lookup table, with next as the box that takes
    // the focus after a code.
    return new CodePair(code, nm, {.table = table, .next = next});
}

void Tpaziresh::declarePairs() {
    pair(c_bimeh, n_bimeh, QStringLiteral("vlab_organ"), daftar->edtMeliCode);
    pair(c_doctor, n_doctor, QStringLiteral("doctors"), c_ekhtar);
    pair(c_ekhtar, n_ekhtar, QStringLiteral("d_ekhtar"), bimari);
    pair(c_elat, n_elat, QStringLiteral("d_elat_moraje"), ComboBox1);
    pair(c_gherafi, n_gherafi, QStringLiteral("d_radioghafy"), gherafi[0]);
    pair(c_orjance, n_orjance, QStringLiteral("d_orjance"), c_laseh);
    pair(c_laseh, n_laseh, QStringLiteral("d_laseh"), risheh[0]);
    // The remark pair is last on its chain and has no next box.
    pair(c_tozih, n_tozih, QStringLiteral("d_tozih"), nullptr);
    // Position and workplace store their names: a pick in the list fills the name only.
    new CodePair(C_SEMAT, semat, {.table = QStringLiteral("d_semat"), .next = C_job, .pickNameOnly = true});
    new CodePair(C_job, job, {.table = QStringLiteral("d_job"), .next = date_paziresh, .pickNameOnly = true});
    new CodePair(c_opr, n_opr, {.table = QStringLiteral("opr"), .check = CodePair::NameCheck::AllRows});
    // The position, workplace and remark names are free text that is stored.
    for (QLineEdit *free : {semat, job, n_tozih}) {
        // These settings run after the CodePairs are made, so they are the last ones applied to
        // these three boxes.
        free->setReadOnly(false);
        free->setFocusPolicy(Qt::StrongFocus);
    }
    platform::onSignal(c_bimeh, &QLineEdit::textChanged, this, [this] { c_bimehChange(); });
    // An insurer of "0" fills the national code with "0" too when the box is left.
    onLeave(c_bimeh, [this] {
        if (c_bimeh->text().trimmed() == QLatin1String("0")) daftar->edtMeliCode->setText(QStringLiteral("0"));
    });
}

void Tpaziresh::fitBoxesToColumns() {
    const QString bimar = QStringLiteral("bimar"), reg = QStringLiteral("register"), visit = QStringLiteral("d_register");
    const std::pair<QLineEdit *, QList<ColumnName>> boxes[] = {
        {name, {{bimar, "name"}}},
        {family, {{bimar, "family"}}},
        {n_father, {{bimar, "Father"}}},
        {date_tavalod, {{bimar, "Dob"}}},
        {job, {{bimar, "Job"}}},
        {add, {{bimar, "Address"}}},
        {tel, {{bimar, "Phone"}}},
        {age, {{reg, "AGE"}}},
        {c_bimeh, {{reg, "INS_CODE"}, {"organs_m", "CODE"}}},
        // The number as the box shows it is InsNoTamin; INS_NO is its shorter copy,
        // which the admission fits itself (admission::admissionOf).
        {daftar->edtMeliCode, {{reg, "InsNoTamin"}}},
        {c_doctor, {{reg, "DCODE"}, {"doctors", "code"}}},
        {C_SEMAT, {{"d_semat", "code"}}},
        {semat, {{visit, "semat"}}},
        {C_job, {{"d_job", "code"}}},
        {moaref, {{visit, "moaref"}}},
        {c_ekhtar, {{visit, "EKHTAR"}, {"d_ekhtar", "code"}}},
        {bimari, {{"d_savabegh_reg", "c_savabegh"}}},
        {c_elat, {{visit, "C_ELAT"}, {"d_elat_moraje", "code"}}},
        {c_gherafi, {{visit, "RADIO"}, {"d_radioghafy", "code"}}},
        {c_orjance, {{visit, "ORJANS"}, {"d_orjance", "code"}}},
        {c_laseh, {{visit, "LASEH"}, {"d_laseh", "code"}}},
        {protez, {{visit, "PROTEZ"}}},
        {ortodonsy, {{visit, "ORTO"}}},
        {c_tozih, {{"d_tozih", "code"}}},
        {n_tozih, {{visit, "tozih"}}},
        {age, {{reg, "AGE"}}},
    };
    // Each box is sized to the columns it is saved to or looked up in.
    for (const auto &[box, columns] : boxes) fitToColumn(box, columns);
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        // Tooth box i+1 of each group goes to the numbered column, RADIO1 to RADIO4 and likewise
        // for the other groups.
        fitToColumn(gherafi[i], visit, QStringLiteral("RADIO") + n);
        fitToColumn(risheh[i], visit, QStringLiteral("DARMAN") + n);
        fitToColumn(tarmim[i], visit, QStringLiteral("TARMIM") + n);
        fitToColumn(jarahi[i], visit, QStringLiteral("JAR") + n);
    }
}

void Tpaziresh::declareMoves() {
    // Enter.
    const QList<QWidget *> chain{name, family, n_father, age, c_bimeh};
    // Enter goes name, family, father, age, insurer. The national code's Enter is handled in
    // keyFilter.
    for (int i = 0; i + 1 < chain.size(); ++i) setNextControl(chain[i], chain[i + 1]);
    setNextControl(daftar->edtInsNo, daftar->edtBookNo);
    setNextControl(daftar->edtBookNo, daftar->edtPageNo);
    setNextControl(daftar->edtPageNo, etebar_date);
    // Enter on the validity date returns to the first name.
    setNextControl(etebar_date, name);
    setNextControl(date_tavalod, C_SEMAT);
    setNextControl(semat, C_job);
    setNextControl(job, date_paziresh);
    const QList<QWidget *> lower{date_paziresh, date_moayeneh, add, tel, moaref, c_doctor};
    for (int i = 0; i + 1 < lower.size(); ++i) setNextControl(lower[i], lower[i + 1]);
    setNextControl(ComboBox1, c_gherafi);
    QList<QWidget *> findings;
    for (QLineEdit *e : gherafi) findings << e;
    findings << c_orjance;
    QList<QWidget *> rest;
    // rest is the twelve boxes of the root-canal, filling and surgery groups in order, then
    // prosthesis, orthodontics and remark code.
    for (const auto *group : {&risheh, &tarmim, &jarahi})
        for (QLineEdit *e : *group) rest << e;
    rest << protez << ortodonsy << c_tozih;
    for (int i = 0; i + 1 < findings.size(); ++i) setNextControl(findings[i], findings[i + 1]);
    for (int i = 0; i + 1 < rest.size(); ++i) setNextControl(rest[i], rest[i + 1]);

    // Arrows.
    auto move = [this](QWidget *from, int key, QWidget *to) { m_moves[from][key] = to; };
    struct Move {
        QWidget *from;
        int key;
        QWidget *to;
    };
    const Move table[] = {
        {name, Qt::Key_Down, family},
        {family, Qt::Key_Up, name},
        {family, Qt::Key_Down, n_father},
        {family, Qt::Key_PageDown, c_doctor},
        {n_father, Qt::Key_Up, family},
        {n_father, Qt::Key_Down, age},
        {age, Qt::Key_Up, n_father},
        {age, Qt::Key_Down, c_bimeh},
        {age, Qt::Key_Left, date_tavalod},
        {date_tavalod, Qt::Key_Up, n_father},
        {date_tavalod, Qt::Key_Down, C_SEMAT},
        {date_tavalod, Qt::Key_Right, age},
        {etebar_date, Qt::Key_Up, daftar->edtMeliCode},
        {etebar_date, Qt::Key_Down, C_SEMAT},
        {semat, Qt::Key_Up, daftar->edtMeliCode},
        {semat, Qt::Key_Down, job},
        {semat, Qt::Key_Right, C_SEMAT},
        {job, Qt::Key_Up, semat},
        {job, Qt::Key_Down, date_paziresh},
        {job, Qt::Key_Right, C_job},
        {date_paziresh, Qt::Key_Up, job},
        {date_paziresh, Qt::Key_Down, add},
        {date_paziresh, Qt::Key_Left, date_moayeneh},
        {date_moayeneh, Qt::Key_Up, job},
        {date_moayeneh, Qt::Key_Down, add},
        {date_moayeneh, Qt::Key_Right, date_paziresh},
        {add, Qt::Key_Up, date_paziresh},
        {add, Qt::Key_Down, tel},
        {tel, Qt::Key_Up, add},
        {tel, Qt::Key_Down, moaref},
        {moaref, Qt::Key_Up, tel},
        {moaref, Qt::Key_Down, c_doctor},
        {bimari, Qt::Key_Up, c_ekhtar},
        {bimari, Qt::Key_Down, c_elat},
        {ComboBox1, Qt::Key_Down, c_gherafi},
        {ComboBox1, Qt::Key_Up, c_elat},
        {protez, Qt::Key_Up, jarahi[3]},
        {protez, Qt::Key_Down, ortodonsy},
        {ortodonsy, Qt::Key_Up, protez},
        {ortodonsy, Qt::Key_Down, c_tozih},
        {n_tozih, Qt::Key_Up, ortodonsy},
        {n_tozih, Qt::Key_Right, c_tozih},
        // The code boxes' Up and Left (their Enter and Down are the pair's).
        {c_bimeh, Qt::Key_Up, age},
        {c_doctor, Qt::Key_Up, moaref},
        {c_ekhtar, Qt::Key_Up, c_doctor},
        {c_elat, Qt::Key_Up, ComboBox1},
        {c_gherafi, Qt::Key_Up, ComboBox1},
        {c_orjance, Qt::Key_Up, gherafi[3]},
        {c_laseh, Qt::Key_Up, c_orjance},
        {c_tozih, Qt::Key_Up, ortodonsy},
        {c_tozih, Qt::Key_Left, n_tozih},
        {C_SEMAT, Qt::Key_Up, etebar_date},
        {C_SEMAT, Qt::Key_Left, semat},
        {C_job, Qt::Key_Up, C_SEMAT},
        {C_job, Qt::Key_Left, job},
    };
    for (const Move &m : table) move(m.from, m.key, m.to);
    // The tooth groups: two by two, each group above the next.
    const std::array<const std::array<QLineEdit *, 4> *, 4> groups{&gherafi, &risheh, &tarmim, &jarahi};
    const std::array<QWidget *, 4> above{c_gherafi, c_laseh, nullptr, nullptr};
    // For example, Up from risheh[0] goes to c_laseh. Down from risheh[2] has no target in below,
    // so it goes to tarmim[0] of the next group. Up from tarmim[1] goes to risheh[3]. The null
    // entries sit only where a group above or below exists, so the indices g-1 and g+1 stay in
    // range.
    const std::array<QWidget *, 4> below{c_orjance, nullptr, nullptr, protez};
    for (int g = 0; g < 4; ++g) {
        const auto &l = *groups[g];
        for (int i = 0; i < 2; ++i) {
            move(l[i], Qt::Key_Up, above[g] ? above[g] : (*groups[g - 1])[i + 2]);
            move(l[i], Qt::Key_Down, l[i + 2]);
            move(l[i + 2], Qt::Key_Up, l[i]);
            move(l[i + 2], Qt::Key_Down, below[g] ? below[g] : (*groups[g + 1])[i]);
        }
        // Under the right-to-left layout, box 0 is drawn left of box 1 and box 2 left of box 3, so
        // Left and Right move between them as they are drawn.
        move(l[1], Qt::Key_Left, l[0]);
        move(l[0], Qt::Key_Right, l[1]);
        move(l[3], Qt::Key_Left, l[2]);
        move(l[2], Qt::Key_Right, l[3]);
    }
}

bool Tpaziresh::eventFilter(QObject *watched, QEvent *event) {
    // The filter sits on the whole application, so it sees every object's events. Only key presses
    // and focus-ins of widgets go on.
    if ((event->type() != QEvent::KeyPress && event->type() != QEvent::FocusIn) || !watched->isWidgetType()) return false;
    auto *w = static_cast<QWidget *>(watched);
    // Widgets of other windows, such as the search or the chart, are left alone.
    if (w->window() != this) return false;
    if (event->type() == QEvent::KeyPress) return keyFilter(w, static_cast<QKeyEvent *>(event));
    if (event->type() == QEvent::FocusIn) {
        // Entering a tooth-group button shows the chart as a click does (a click that
        // gives the focus shows it once, as a click).
        const Qt::FocusReason why = static_cast<QFocusEvent *>(event)->reason();
        // Focus from a window activation, a closing popup or a mouse click shows no chart. A mouse
        // click shows it through the button's clicked signal, so the chart does not open twice.
        if (why == Qt::ActiveWindowFocusReason || why == Qt::PopupFocusReason || why == Qt::MouseFocusReason)
            return false;
        const std::array<std::pair<QPushButton *, std::array<QLineEdit *, 4> *>, 4> buttons{
            {{BitBtn1, &gherafi}, {BitBtn2, &risheh}, {BitBtn3, &tarmim}, {BitBtn4, &jarahi}}};
        for (const auto &[button, lists] : buttons)
            if (w == button) platform::guarded([&] { pickTeeth(*lists); });
    }
    // Focus events are never consumed.
    return false;
}

bool Tpaziresh::keyFilter(QWidget *w, QKeyEvent *key) {
    const int k = key->key();
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    // The page-key hint shows while keys go to the first name and clears at the family name.
    if (w == name) StatusBar1[3]->setText(QStringLiteral("كليد Page Down پزشك معاينه كننده را فعال مي كند"));
    if (w == family) StatusBar1[3]->clear();

    if (w == daftar->edtMeliCode && enter) {
        (taminInsurer() ? static_cast<QWidget *>(daftar->edtInsNo) : etebar_date)->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (w == bimari) {
        if (enter) {
            // Enter on an empty history box moves on to the cause of visit. Enter with a code adds
            // it and stays, because bimariEnter empties the box.
            if (bimari->text().isEmpty()) c_elat->setFocus(Qt::TabFocusReason);
            else platform::guarded([this] { bimariEnter(); });
            return true;
        }
        // Page Down or Insert opens the multiple pick of history items.
        if (k == Qt::Key_PageDown || k == Qt::Key_Insert) {
            platform::guarded([this] { bimariPick(); });
            return true;
        }
    }
    if (w == semat && (k == Qt::Key_PageDown || k == Qt::Key_Insert)) {
        std::optional<Tsearch_c::Pick> pick;
        // semat is set only when the guarded lookup completed and returned a pick; only its name
        // is used.
        if (platform::guarded([&] { pick = search_c().Lookup(CodePair::listFor(QStringLiteral("d_semat"))); }) && pick)
            semat->setText(pick->name);
        return true;
    }
    if (w == ComboBox1 && enter) {
        c_gherafi->setFocus(Qt::TabFocusReason);
        return true;
    }
    // Arrows with any modifier other than the keypad one pass through. For example, Shift+Down
    // does not move, while keypad Down does.
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    const auto moves = m_moves.constFind(w);
    if (moves == m_moves.cend()) return false;
    const auto to = moves->constFind(k);
    if (to == moves->cend()) return false;
    (*to)->setFocus(Qt::TabFocusReason);
    return true;
}

// ---------------------------------------------------------------------------
// Showing, clearing and states

void Tpaziresh::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Every showing of the form clears it and returns to the browse state.
    platform::guarded([this] { FormShow(); });
}

void Tpaziresh::FormShow() {
    // The form is fitted to the screen from a design size of 1031 by 765.
    screenfit::fillFrame(this, {1031, 765});
    Tmastdata &m = mastdata();
    StatusBar1[0]->setText(QStringLiteral("تاريخ جاري :") + m.ServerDate());
    StatusBar1[1]->setText(QStringLiteral("کاربر فعلي:") + m.OprName);
    StatusBar1[2]->setText(QStringLiteral("ساعت جاري:") + m.ServerTime());
    // The internal-number row changes visibility only when mastdata holds a rid_temp setting.
    if (m.rid_temp) P_rid_temp->setVisible(*m.rid_temp);
    ClearReceptionForm();
    setDischarged(false, false);  // no patient on the form: no repeat admission to offer
    SetReceptionBrowseState();
}

// The server date in the eight-character form that the admission and examination boxes use.
QString Tpaziresh::today8() const { return ToShamsiDate8(mastdata().ServerDate()); }

void Tpaziresh::ClearReceptionForm() {
    // FormCleared 1 with CurPid 0 disables F4 in the browse state.
    FormCleared = 1;
    // The patient and visit the boxes showed go with them: nothing is edited or
    // handed on that the form no longer shows.
    CurPid = 0;
    CurRid2 = 0;
    for (QLineEdit *e : {sh_parvendeh, rid_temp, name, family, n_father, c_bimeh, C_SEMAT, C_job, add, tel, c_doctor,
                         c_ekhtar, bimari, c_elat, c_gherafi, c_orjance, c_laseh, protez, ortodonsy, c_tozih, c_opr,
                         date_tavalod, moaref, semat, job, n_tozih})
        e->clear();
    for (const auto *group : {&gherafi, &risheh, &tarmim, &jarahi})
        for (QLineEdit *e : *group) e->clear();
    n_bimari->clear();
    c_bimari->clear();
    // No hygiene state until one is chosen, so that no patient inherits the last one's.
    ComboBox1->setCurrentIndex(-1);
    // age starts at "0", which ageExit accepts.
    age->setText(QStringLiteral("0"));
    for (QLineEdit *e : {daftar->edtInsNo, daftar->edtBookNo, daftar->edtPageNo}) {
        e->setEnabled(true);
        paint(e, kWhite);
    }
    daftar->ShowInsNo(QString());
    lblStatus->clear();
    const QString today = today8();
    for (MaskEdit *d : {date_paziresh, date_moayeneh}) d->setText(today);
    // The Ctrl+F7 range returns to today with the form.
    QRCART().ClearRange();
    etebar_date->clear();
    Tmastdata &m = mastdata();
    // The operator boxes always show the logged-in operator until a load writes the visit's
    // operator.
    c_opr->setText(QString::number(m.OprCode));
    n_opr->setText(m.OprName);
}

void Tpaziresh::setPanelsEnabled(bool enabled) {
    for (QFrame *p : {Panel5, Panel2, Panel4}) p->setEnabled(enabled);
}

void Tpaziresh::SetReceptionEditState() {
    setPanelsEnabled(true);
    // In the edit state only save and cancel are on; the other toolbar buttons are off until the
    // browse state.
    ActionList1->setButtonsEnabled({QStringLiteral("But_save"), QStringLiteral("but_enseraf")}, true);
    ActionList1->setButtonsEnabled({QStringLiteral("but_tosieh"), QStringLiteral("But_edit"), QStringLiteral("but_new"),
                                    QStringLiteral("but_mojadad"), QStringLiteral("But_search"),
                                    QStringLiteral("but_print"), QStringLiteral("But_close")},
                                   false);
    // Continuing treatment is off during an entry.
    CtrlE1->setEnabled(false);
}

void Tpaziresh::SetReceptionBrowseState() {
    setPanelsEnabled(false);
    ActionList1->setButtonsEnabled({QStringLiteral("But_save"), QStringLiteral("but_enseraf")}, false);
    ActionList1->setButtonsEnabled({QStringLiteral("but_tosieh"), QStringLiteral("but_new"), QStringLiteral("But_search"),
                                    QStringLiteral("but_print"), QStringLiteral("But_close")},
                                   true);
    // For example, after a clear (FormCleared 1, CurPid 0) F4 is off, and after a load with a
    // patient it is on.
    ActionList1->setButtonsEnabled({QStringLiteral("But_edit")}, CurPid != 0 || FormCleared == 0);
    // F8 follows CtrlE1, which setDischarged turns on only for a discharged admission.
    ActionList1->setButtonsEnabled({QStringLiteral("but_mojadad")}, CtrlE1->isEnabled());
}

void Tpaziresh::setDischarged(bool discharged, bool shown) {
    // CtrlE1Click reads m_discharged.
    m_discharged = discharged;
    // With shown false, lblStatus keeps its text.
    if (shown) lblStatus->setText(discharged ? kTreatmentEnded : kUnderTreatment);
    CtrlE1->setEnabled(discharged);
    ActionList1->setButtonsEnabled({QStringLiteral("but_mojadad")}, discharged);
}

// ---------------------------------------------------------------------------
// Lookups and boxes

bool Tpaziresh::taminInsurer() const {
    // Compares the trimmed insurer code with the Tamin codes that pass() gives.
    return insno::isTaminInsurer(c_bimeh->text().trimmed(), pass().taminCodes());
}

void Tpaziresh::c_bimehChange() {
    // With an empty insurer the parts count as not Tamin and are disabled and grey.
    const bool tamin = !c_bimeh->text().trimmed().isEmpty() && taminInsurer();
    for (QLineEdit *e : {daftar->edtInsNo, daftar->edtBookNo, daftar->edtPageNo}) {
        e->setEnabled(tamin);
        paint(e, tamin ? kWhite : kGrey);
    }
}

void Tpaziresh::ComboBox1Change() {
    static const std::array<QColor, 4> colours{QColor(0xFD, 0xFE, 0xE2), QColor(0xFF, 0x00, 0x00),
                                               QColor(0x80, 0xC0, 0xF4), QColor(0xFF, 0xFF, 0x80)};
    // The index shifts by one into the four colours. No choice (-1) gives colour 0, the item "1"
    // (index 0) gives colour 1, and "3" (index 2) gives colour 3. The clamp keeps any index within
    // 0 to 3.
    paint(Shape10, colours[std::clamp(ComboBox1->currentIndex() + 1, 0, 3)], QPalette::Window);
}

namespace {
// The year is the first four characters of the server date, read as a number.
int currentYear() { return mastdata().ServerDate().left(4).toInt(); }
}  // namespace

// Whichever box was wrong, age goes back to "0" and the focus returns to that box. The false
// result makes the exit check refuse the leave.
bool Tpaziresh::refuseAge(QLineEdit *box) {
    errore().Show(kBadValue);
    age->setText(QStringLiteral("0"));
    box->setFocus(Qt::OtherFocusReason);
    return false;
}

bool Tpaziresh::ageExit() {
    // An empty age counts as 0 before the birth year is worked out.
    if (age->text().trimmed().isEmpty()) age->setText(QStringLiteral("0"));
    const auto born = admission::birthYearOfAge(currentYear(), age->text());
    if (!born) return refuseAge(age);
    // The birth year is rewritten from the age, so the two stay a pair that agrees.
    date_tavalod->setText(QString::number(*born));
    return true;
}

bool Tpaziresh::date_tavalodExit() {
    // A blank birth year is accepted and leaves the age as it is.
    if (date_tavalod->text().trimmed().isEmpty()) return true;
    const auto years = admission::ageOfBirthYear(currentYear(), date_tavalod->text());
    if (!years) return refuseAge(date_tavalod);
    age->setText(QString::number(*years));
    return true;
}

void Tpaziresh::addHistory(int code, const QString &historyName) {
    const QString c = QString::number(code);
    // A code already listed is ignored, so each code appears once. Code and name are appended
    // together, keeping the two lists aligned.
    if (!c_bimari->findItems(c, Qt::MatchExactly).isEmpty()) return;
    c_bimari->addItem(c);
    n_bimari->addItem(historyName);
}

void Tpaziresh::bimariEnter() {
    const QString code = bimari->text().trimmed();
    if (code.isEmpty()) return;
    const auto item = admission::historyItem(mastdata().Dent, code.toLongLong());
    // The box empties whether or not the code was found.
    bimari->clear();
    if (!item) {
        errore().Show(kNotFound);
        return;
    }
    addHistory(item->code, item->name);
}

void Tpaziresh::bimariPick() {
    Tsearch_s &list = search_s();
    const auto codes = list.PickMany(QStringLiteral("d_savabegh_pezeshki"));
    // A cancelled pick adds nothing.
    if (!codes) return;
    for (int code : *codes) {
        // Each picked code's name is read from the row of the search list's ADOQuery1 with that
        // code. A code with no row is added with an empty name.
        const int row = [&] {
            for (int r = 0; r < list.ADOQuery1->rowCount(); ++r)
                if (list.ADOQuery1->value(r, QStringLiteral("code")).toInt() == code) return r;
            return -1;
        }();
        addHistory(code, row < 0 ? QString() : list.ADOQuery1->value(row, QStringLiteral("name")).toString());
    }
}

void Tpaziresh::Image3Click() {
    const int row = n_bimari->currentRow();
    if (row < 0) return;
    // The same row is removed from both lists; the count check covers a code list shorter than the
    // name list.
    delete n_bimari->takeItem(row);
    if (row < c_bimari->count()) delete c_bimari->takeItem(row);
}

void Tpaziresh::pickTeeth(const std::array<QLineEdit *, 4> &lists) {
    TDandan &chart = Dandan();
    // The chart is shown first. mergedText then combines each box's current text with the chart's
    // picks for that quadrant.
    chart.Show();
    // The chart's picks go into the four lists whole, or into none.
    static const QString kTeethTooLong = QStringLiteral("دندانهاي انتخاب شده در اين فهرست جا نمي شوند");
    QList<PickedText> merged;
    // The quadrant value indexes the group's four boxes.
    for (teeth::Quadrant q : {teeth::UL, teeth::UR, teeth::DL, teeth::DR})
        merged.append({lists[q], chart.mergedText(q, lists[q]->text())});
    pickInto(merged, kTeethTooLong);
}

// ---------------------------------------------------------------------------
// Admission

void Tpaziresh::but_newClick() {
    // The mode is set before the clear, and ClearReceptionForm does not change it.
    Mode = QStringLiteral("new");
    ClearReceptionForm();
    CurRid2 = 0;
    CurPid = 0;
    SetReceptionEditState();
    // With doctor_statuse 1, the examining doctor starts as mastdata's c_doc.
    if (mastdata().doctor_statuse == 1) c_doctor->setText(QString::number(mastdata().c_doc));
    // Typing starts at the insurer, whose pair moves on to the national code.
    c_bimeh->setFocus(Qt::OtherFocusReason);
}

admission::EntryTexts Tpaziresh::entryTexts() const {
    admission::EntryTexts t;
    t.taminInsurer = taminInsurer();
    t.insurer = c_bimeh->text();
    t.nationalCode = daftar->edtMeliCode->text();
    t.insNo = daftar->edtInsNo->text();
    t.booklet = daftar->edtBookNo->text();
    t.page = daftar->edtPageNo->text();
    t.name = name->text();
    t.family = family->text();
    t.doctor = c_doctor->text();
    t.validityDate = etebar_date->text();
    t.admissionDate = date_paziresh->text();
    t.examinationDate = date_moayeneh->text();
    return t;
}

// Every box goes into the texts admissionOf turns into an admission. The hygiene index is -1 when
// unset, and the history is the c_bimari codes in list order.
admission::Admission Tpaziresh::admissionOnForm() const {
    admission::AdmissionTexts t;
    t.name = name->text();
    t.family = family->text();
    t.father = n_father->text();
    t.birthDate = date_tavalod->text();
    t.job = job->text();
    t.address = add->text();
    t.phone = tel->text();
    t.admissionDate = date_paziresh->text();
    t.age = age->text();
    t.insurer = c_bimeh->text();
    t.validityDate = etebar_date->text();
    t.examinationDate = date_moayeneh->text();
    t.doctor = c_doctor->text();
    t.operatorCode = c_opr->text();
    t.insNo = daftar->parts();
    t.taminCodes = pass().taminCodes();
    t.post = semat->text();
    t.warning = c_ekhtar->text();
    t.cause = c_elat->text();
    t.radiology = c_gherafi->text();
    t.emergency = c_orjance->text();
    t.gums = c_laseh->text();
    t.prosthesis = protez->text();
    t.orthodontics = ortodonsy->text();
    t.remark = n_tozih->text();
    t.referrer = moaref->text();
    t.healthIndex = ComboBox1->currentIndex();
    for (int i = 0; i < 4; ++i) {
        t.radios[i] = gherafi[i]->text();
        t.rootCanals[i] = risheh[i]->text();
        t.fillings[i] = tarmim[i]->text();
        t.surgeries[i] = jarahi[i]->text();
    }
    for (int i = 0; i < c_bimari->count(); ++i) t.history << c_bimari->item(i)->text().toInt();
    return admission::admissionOf(t);
}

void Tpaziresh::But_saveClick() {
    const auto failure = admission::checkBeforeSave(entryTexts());
    // An empty examining doctor becomes "0" once the insurance-number checks passed.
    const bool insNoFailed = failure && failure->kind == CheckFailure::Kind::InsuranceNumber;
    // For example, with no failure, or a failure of another kind, an empty doctor becomes "0".
    // After an insurance-number failure it stays empty.
    if (!insNoFailed && c_doctor->text().trimmed().isEmpty()) c_doctor->setText(QStringLiteral("0"));
    // A failure stops the save here, with the entry kept as typed.
    if (refusedBy(this, failure)) return;
    admission::Mode mode = admission::Mode::New;
    if (Mode == QLatin1String("renew")) mode = admission::Mode::Renew;
    else if (Mode == QLatin1String("edit")) mode = admission::Mode::Edit;
    else if (Mode == QLatin1String("from_cash")) mode = admission::Mode::FromCash;
    else if (Mode != QLatin1String("new")) return;  // no entry under way

    Tmastdata &m = mastdata();
    admission::Saved saved;
    try {
        // A code that names no row is refused at its box, the entry kept as typed.
        if (!savedWithKnownCodes(this, [&] {
                // Only Edit and Renew pass m_loaded as the baseline of what was stored. New and
                // FromCash save without one.
                saved = admission::SaveAdmission(m.Dent, mode, admissionOnForm(), CurPid, CurRid2, today8(), m.ServerTime(),
                                                 mode == admission::Mode::Edit || mode == admission::Mode::Renew
                                                     ? m_loaded
                                                     : std::nullopt);
            }))
            return;
    } catch (const admission::VisitsExhausted &e) {
        // A patient out of visit numbers is refused with the exception's own text.
        errore().Show(QString::fromUtf8(e.what()));
        return;
    }
    // The saved ids become the form's patient and visit.
    CurPid = int(saved.pid);
    CurRid2 = int(saved.rid2);
    sh_parvendeh->setText(admission::VisitNoText(saved.rid2));
    sh_MaskEdit5->setText(sh_parvendeh->text());
    if (mode == admission::Mode::Edit)
        ok().Show(QStringLiteral("اطلاعات ويرايش گرديد "));
    else
        ok().Show(print::isolateNumbers(QStringLiteral(" اين بيمارباشماره") + QString::number(CurRid2) +
                                 QStringLiteral(" ثبت شد .")));
    // Every save leaves the admission under treatment.
    setDischarged(false, true);
    SetReceptionBrowseState();
    // With Mode cleared, a second F3 returns at the mode check until a new entry starts.
    Mode.clear();
}

void Tpaziresh::But_editClick() {
    // FormCleared 0 keeps F4 available once the edit ends.
    FormCleared = 0;
    // The admission as stored now, shown again, with its rows as read: the save writes
    // what differs from them. One the boxes cannot give (a number box holding no
    // number) is written whole.
    m_loaded.reset();
    // With no admission loaded there is nothing stored to show again.
    const edited::Stored read = CurPid != 0 && CurRid2 != 0 ? reloadAdmission() : edited::Stored();
    // A db::Error while building the admission leaves m_loaded empty, and the edit continues
    // without a baseline.
    try {
        m_loaded = {admissionOnForm(), read};
    } catch (const db::Error &) {
    }
    // Mode is set after the reload, so the edit state follows whatever the reload left.
    Mode = QStringLiteral("edit");
    SetReceptionEditState();
    c_bimeh->setFocus(Qt::OtherFocusReason);
}

void Tpaziresh::but_enserafClick() {
    ClearReceptionForm();
    CurPid = 0;
    CurRid2 = 0;
    Mode.clear();
    SetReceptionBrowseState();
}

void Tpaziresh::But_searchClick() {
    // Loading is non-empty during the search and the load, which keeps daftar's handlers off while
    // the boxes are filled.
    Loading = QStringLiteral("Show");
    TSearch_bimar &search = Search_bimar();
    // The search starts with all patients.
    search.Radio_all->setChecked(true);
    search.Show();
    // Only a picked patient is loaded; a cancelled search leaves SelPid 0.
    if (FmDefination().SelPid > 0) loadPicked(true);
    Loading.clear();
}

void Tpaziresh::loadPicked(bool kindOne) {
    const int pid = FmDefination().SelPid;
    const int rid2 = FmDefination().SelRid;
    const auto patient = admission::loadPatient(mastdata().Dent, pid, rid2, kindOne);
    // No patient row for the pick shows a message and leaves the form as it was.
    if (!patient) {
        errore().Show(kNoData);
        return;
    }
    CurPid = pid;
    CurRid2 = rid2;
    n_bimari->clear();
    c_bimari->clear();
    LoadAdmission(*patient);
    SetReceptionBrowseState();
    // For a patient with no visit yet, the panels open with today's examination date, and only
    // save stays on of the entry buttons.
    if (Mode == QLatin1String("from_cash")) {
        setPanelsEnabled(true);
        c_bimeh->setFocus(Qt::OtherFocusReason);
        date_moayeneh->setText(today8());
        ActionList1->setButtonsEnabled({QStringLiteral("but_new"), QStringLiteral("But_edit")}, false);
        ActionList1->setButtonsEnabled({QStringLiteral("But_save")}, true);
    }
}

void Tpaziresh::showPatient(const QVariantMap &p) {
    // The seven patient boxes are filled from their keys in the row.
    for (auto [box, column] : {std::pair{name, "name"}, std::pair{family, "family"}, std::pair{n_father, "father"},
                               std::pair{date_tavalod, "dob"}, std::pair{job, "job"}, std::pair{add, "address"},
                               std::pair{tel, "phone"}})
        box->setText(boxText(p.value(QLatin1String(column))));
}

edited::Stored Tpaziresh::reloadAdmission() {
    // The ids and mode are kept, because LoadAdmission clears the form and may clear Mode.
    const int pid = CurPid, rid2 = CurRid2;
    const QString mode = Mode;
    const auto patient = admission::loadPatient(mastdata().Dent, pid, rid2, false);
    // A patient row gone raises RowGone for bimar.
    if (!patient) throw db::RowGone(QStringLiteral("bimar"), db::kRowDeletedText);
    CurPid = pid;
    CurRid2 = rid2;
    n_bimari->clear();
    c_bimari->clear();
    LoadAdmission(*patient);
    Mode = mode;
    const edited::Stored read = admission::storedAdmission(mastdata().Dent, CurPid, CurRid2);
    // A visit row gone raises RowGone for d_register.
    if (read.row(QStringLiteral("d_register")).isEmpty()) throw db::RowGone(QStringLiteral("d_register"), db::kRowDeletedText);
    return read;
}

void Tpaziresh::LoadAdmission(const QVariantMap &p) {
    // ClearReceptionForm zeroes CurPid and CurRid2, so the picked ids are kept and put back.
    const int pickedPid = CurPid, pickedRid2 = CurRid2;
    ClearReceptionForm();
    CurPid = pickedPid;
    CurRid2 = pickedRid2;
    const qint64 pid = p.value(QStringLiteral("pid_s")).toLongLong();
    if (Mode == QLatin1String("from_cash")) {
        // The first visit's number is the file number times 100 plus 1; patient 57 gives 5701.
        CurRid2 = int(pid * 100 + 1);
        CurPid = int(pid);
        sh_parvendeh->setText(admission::VisitNoText(pid, 1));
        setPanelsEnabled(true);
    } else {
        // Any other load is a browse, so the mode is cleared.
        Mode.clear();
        sh_MaskEdit5->setText(admission::VisitNoText(CurRid2));
        sh_parvendeh->setText(sh_MaskEdit5->text());
    }
    // A non-zero tarkhis marks the admission discharged and shows that in lblStatus.
    setDischarged(p.value(QStringLiteral("tarkhis")).toLongLong() != 0, true);

    auto fill = [&](QLineEdit *box, const char *column) {
        const QVariant v = p.value(QLatin1String(column));
        // A null column leaves the box as the clear left it, such as age "0".
        if (!v.isNull()) box->setText(boxText(v));
    };
    showPatient(p);
    fill(age, "age");
    fill(c_bimeh, "ins_code");
    const QVariant validity = p.value(QStringLiteral("etebar_date"));
    // A null validity date shows as kEmptyShamsiDate10.
    etebar_date->setText(validity.isNull() ? kEmptyShamsiDate10 : boxText(validity));
    fill(date_paziresh, "from_date");
    fill(date_moayeneh, "l_date");
    // The insurance-number parts come from the stored insnotamin, as shownInsNo splits it for this
    // insurer.
    daftar->setParts(insno::shownInsNo(c_bimeh->text().trimmed(), p.value(QStringLiteral("insnotamin")),
                                       pass().taminCodes()));

    const auto visit = admission::loadVisit(mastdata().Dent, CurRid2);
    // With no visit row, as for a first visit not yet saved, loading stops, and the patient boxes
    // and panel state stay as set above.
    if (!visit) return;
    const QVariantMap &v = *visit;
    auto vfill = [&](QLineEdit *box, const QString &column) {
        const QVariant value = v.value(column);
        if (!value.isNull()) box->setText(boxText(value));
    };
    vfill(c_doctor, QStringLiteral("dcode"));
    vfill(semat, QStringLiteral("semat"));
    vfill(c_ekhtar, QStringLiteral("ekhtar"));
    vfill(c_elat, QStringLiteral("c_elat"));
    vfill(c_gherafi, QStringLiteral("radio"));
    vfill(c_orjance, QStringLiteral("orjans"));
    vfill(c_laseh, QStringLiteral("laseh"));
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        vfill(gherafi[i], QStringLiteral("radio") + n);
        vfill(risheh[i], QStringLiteral("darman") + n);
        vfill(tarmim[i], QStringLiteral("tarmim") + n);
        vfill(jarahi[i], QStringLiteral("jar") + n);
    }
    vfill(protez, QStringLiteral("protez"));
    vfill(ortodonsy, QStringLiteral("orto"));
    vfill(n_tozih, QStringLiteral("tozih"));
    const QVariant opr = v.value(QStringLiteral("code_opr"));
    // A null operator shows as "0".
    c_opr->setText(opr.isNull() ? QStringLiteral("0") : boxText(opr));
    moaref->setText(boxText(v.value(QStringLiteral("moaref"))));
    rid_temp->setText(boxText(v.value(QStringLiteral("rid_temp"))));
    const int hygiene = v.value(QStringLiteral("behdashti")).toInt();
    // A stored behdashti of 1 to 3 selects items 0 to 2; any other value leaves no selection.
    if (hygiene >= 1 && hygiene <= 3) ComboBox1->setCurrentIndex(hygiene - 1);
    for (const admission::HistoryItem &h : admission::loadHistory(mastdata().Dent, CurRid2)) {
        n_bimari->addItem(h.name);
        c_bimari->addItem(QString::number(h.code));
    }
    // Loads end with the panels off. loadPicked turns them back on for "from_cash".
    setPanelsEnabled(false);
}

void Tpaziresh::daftaredtMeliCodeExit() {
    const QString insurer = c_bimeh->text().trimmed();
    const QString typed = daftar->edtMeliCode->text();
    // The known-patient check runs only in a new entry, with an insurer and a typed code that
    // names a patient.
    if (Mode != QLatin1String("new") || insurer.isEmpty() || !admission::namesPatient(typed)) return;
    const bool tamin = taminInsurer();
    Tmastdata &m = mastdata();
    const qint64 code = insurer.toLongLong();
    bool prefix = false;
    // An exact match is tried first. Only for a Tamin insurer with no exact match is a prefix
    // match tried, and with neither the check ends quietly.
    if (admission::findKnownPatients(m.Dent, typed, code, false).isEmpty()) {
        if (!tamin || admission::findKnownPatients(m.Dent, typed, code, true).isEmpty()) return;
        prefix = true;
    }
    const admission::Statement known = admission::knownPatientsStatement(typed, code, prefix);
    m.OpenQuery5(known.sql, known.params);
    // The search opens in mode "new" with insurer and code filled, so FormShow keeps this prepared
    // list.
    Search_bimar().Show();
    // Only a picked visit, or the file number of a patient without one, is loaded, without
    // kindOne.
    if (FmDefination().SelRid > 0) loadPicked(false);
}

void Tpaziresh::but_mojadadClick() {
    const QSqlDatabase &d = mastdata().Dent;
    // No patient, or a patient still under treatment, cannot be admitted again.
    if (CurPid == 0 || !admission::isDischarged(d, CurPid)) {
        errore().Show(kStillUnderTreatment);
        return;
    }
    const int ordinal = admission::nextOrdinal(d, CurPid);
    // Ordinals above 99 are refused with the VisitsExhausted text.
    if (ordinal > 99) {
        errore().Show(QString::fromUtf8(admission::VisitsExhausted().what()));
        return;
    }
    // The patient as stored now, shown again: the new visit writes, of the patient,
    // only what the user changes from it.
    m_loaded.reset();
    // The patient row is read afresh by pid_s and becomes the baseline of the renewal.
    const edited::Stored read = edited::open(d, QStringLiteral("bimar"), QStringLiteral("pid_s"), CurPid);
    showPatient(read.row(QStringLiteral("bimar")));
    Mode = QStringLiteral("renew");
    lblStatus->clear();
    SetReceptionEditState();
    // The visit number shown is the next ordinal, before any save.
    sh_parvendeh->setText(admission::VisitNoText(CurPid, ordinal));
    try {
        m_loaded = {admissionOnForm(), read};
    } catch (const db::Error &) {
    }
}

void Tpaziresh::CtrlE1Click() {
    // Continuing needs a discharged admission on the form.
    if (!m_discharged || sh_parvendeh->text().isEmpty()) {
        errore().Show(kStillUnderTreatment);
        return;
    }
    // Only an answer of 1 from the warning goes on.
    if (warning().Ask(QStringLiteral("آيا مايل به ادامه دوره درمان بيمار مي باشيد")) != 1) return;
    // A refused continuation leaves the state unchanged and shows nothing here.
    if (!admission::continueTreatment(mastdata().Dent, CurPid, date_moayeneh->text())) return;
    ok().Show(QStringLiteral("درمان اين بيمار ادمه دارد"));
    setDischarged(false, true);
}

void Tpaziresh::N_Ctrl_DClick() {
    // Nothing happens without a visit on the form.
    if (CurRid2 == 0 || sh_parvendeh->text().isEmpty()) return;
    // A visit not yet saved (a first visit from the cashier) has no row to number.
    if (!admission::visitExists(mastdata().Dent, CurRid2)) return;
    // A visit that already shows an internal number is refused with a message.
    if (!rid_temp->text().isEmpty()) {
        errore().Show(kHasInternalNumber);
        return;
    }
    const auto number = admission::giveInternalNumber(mastdata().Dent, CurRid2);
    // A visit the module gives no number to is refused with the same message.
    if (!number) {
        errore().Show(kHasInternalNumber);
        return;
    }
    rid_temp->setText(QString::number(*number));
}

// ---------------------------------------------------------------------------
// Printing

recordcard::Findings Tpaziresh::findingsOnForm() const {
    return {.emergencyName = n_orjance->text(),
            .gumCode = c_laseh->text().trimmed(),
            .radioKindName = n_gherafi->text(),
            .prosthesis = protez->text(),
            .orthodontics = ortodonsy->text()};
}

// The visit number shown is passed as the file number, so an empty form is refused by QRCART.
void Tpaziresh::F71Click() { QRCART().F7Print(sh_parvendeh->text(), CurRid2, findingsOnForm()); }

void Tpaziresh::CtrlF71Click() { QRCART().CtrlF7Print(sh_parvendeh->text(), CurRid2, findingsOnForm()); }

// ---------------------------------------------------------------------------
// Other forms. The forms of later steps (advice, treatment record, case bill,
// appointment book, images, support hub) are opened from here once they exist.

void Tpaziresh::but_tosiehClick() {
    Ttosieh &advice = tosieh();
    // Advice receives the current visit and file number before it opens.
    advice.rid->setText(QString::number(CurRid2));
    advice.SH_P->setText(sh_parvendeh->text());
    advice.OpenAdvice();
    modal::exec(advice);
}
void Tpaziresh::but_nobatClick() {
    Tnobat &book = nobat();
    // The appointment book receives the visit, file number, full name and doctor, and opens in
    // "new" mode.
    book.CurRid = CurRid2;
    book.parvendeh->setText(sh_parvendeh->text());
    book.name->setText(name->text().trimmed() + QLatin1Char(' ') + family->text().trimmed());
    book.c_doctor->setText(c_doctor->text());
    book.Mode = QStringLiteral("new");
    modal::exec(book);
}
void Tpaziresh::but_darmanClick() {
    Tdarman &record = darman();
    // A visible treatment record means it opened reception, so reception closes to return to it.
    if (record.isVisible()) {
        // The treatment record opened reception: back to it.
        FormCleared = 0;
        closeForm();
        return;
    }
    // A saved visit with an insurer other than "0" first shows a reminder to check the validity
    // date and insurance number.
    if (CurRid2 != 0 && c_bimeh->text().trimmed() != QLatin1String("0"))
        platform::messageBox(QStringLiteral("از درست بودن تاريخ اعتبار و شماره بيمه اطمينان حاصل نماييد"));
    // With no visit the record opens with an empty file number.
    record.sh_p->setText(CurRid2 != 0 ? QString::number(CurRid2) : QString());
    modal::exec(record);
}

void Tpaziresh::SpeedButton1Click() {
    // Images need a saved visit.
    if (CurRid2 == 0) return;
    TTasavir &images = Tasavir();
    images.ActionList1->setButtonsEnabled({QStringLiteral("new"), QStringLiteral("delete")}, true);
    images.Rid = CurRid2;
    modal::exec(images);
}
void Tpaziresh::BUT_PAR_KOLClick() {
    Tpar_kol &bill = par_kol();
    // The case bill receives the visit only when there is one.
    if (CurRid2 != 0) bill.sh_p->setText(QString::number(CurRid2));
    bill.Show();
}
void Tpaziresh::applyRights(const login::Rights &rights) {
    // The support button shows only for operators with right M[9].
    ActionList1->setButtonVisible(QStringLiteral("but_posh"), rights.M[9]);
}

void Tpaziresh::but_poshClick() {
    // The right is checked again here, so the handler refuses without M9 whatever the button's
    // state.
    if (!MAINFORM().currentRights().M[9]) return;
    MAINFORM().openEntry(QStringLiteral("N_suport"));
}

void Tpaziresh::But_closeClick() {
    resetForClose();
    closeForm();
}

void Tpaziresh::resetForClose() {
    // The treatment record closes with reception, and the ids and mode are reset.
    if (darman().isVisible()) darman().close();
    Mode.clear();
    CurPid = 0;
    CurRid2 = 0;
}

void Tpaziresh::closeForm() {
    // The flag tells closeEvent that resetForClose has already run for this close.
    m_closingByCode = true;
    close();
    m_closingByCode = false;
}

void Tpaziresh::closeEvent(QCloseEvent *event) {
    // A close made by code has done its resets already and goes straight to the base class.
    if (m_closingByCode) {
        QDialog::closeEvent(event);
        return;
    }
    // A close asked from outside (the close box, the treatment record's F10) is
    // this close itself: the resets of F10, then the form closes. Closing again
    // from here would do nothing while this close is under way.
    resetForClose();
    QDialog::closeEvent(event);
}

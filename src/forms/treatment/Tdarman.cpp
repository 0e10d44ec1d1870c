/*
 * Shows the treatment record of the visit whose number is typed in sh_p: a header with the
 * patient, insurer and warning, a grid of the visit's events (Events), an entry panel (Panel2) for
 * a new or edited event, and a column chooser (Panel6). LoadPatient reads the visit and opens its
 * events, and m_visit records which visit is loaded; every writing action takes the visit number
 * from m_visit->forWriting, so nothing is written for a number that was typed but not loaded. New
 * and edit fill the entry panel through ResetEntryPanel, each change to a priced box is priced
 * again by events::money through showMoney, and save checks, stores through events::saveEvent and,
 * with direct cash, pays through the case bill in the same transaction. EntryMode ("new", "edit"
 * or empty) and whether Panel2 is visible tell which step the form is in, and SetBrowseButtons,
 * SetEditingButtons and SetFinishedButtons switch the toolbar to match.
 */
#include "forms/treatment/Tdarman.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"
#include "forms/shell/boxtext.h"

#include "core/database/shownrow.h"
#include "core/database/columnwidth.h"
#include "core/cashier/casebill.h"
#include "core/database/clinicrow.h"
#include "core/database/dataset.h"
#include "core/database/db.h"
#include "core/masterdata/doctors.h"
#include "core/masterdata/insurers.h"
#include "core/print/document.h"
#include "core/print/rows.h"
#include "core/reception/admission.h"
#include "core/shell/dates.h"
#include "core/shell/insno.h"
#include "core/shell/mastdata.h"
#include "core/shell/numbers.h"
#include "core/treatment/events.h"
#include "core/treatment/servicesprint.h"
#include "core/masterdata/services.h"
#include "forms/appointments/Tnobat.h"
#include "forms/cashier/Tpar_kol.h"
#include "forms/cashier/Tpardakht.h"
#include "forms/print/printpreview.h"
#include "forms/reception/TSearch_bimar.h"
#include "forms/reception/Tpaziresh.h"
#include "forms/reception/Tsearch_s.h"
#include "forms/shell/checkfailure.h"
#include "forms/shell/grid.h"
#include "forms/shell/digits.h"
#include "forms/shell/TFmDefination.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/Tok.h"
#include "forms/shell/Twarning.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/codepair.h"
#include "forms/shell/coderefusal.h"
#include "forms/shell/columnfit.h"
#include "forms/shell/editedrow.h"
#include "forms/shell/imagelist.h"
#include "forms/shell/loadedvisit.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/modal.h"
#include "forms/shell/navigation.h"
#include "forms/shell/platformbox.h"
#include "forms/shell/screenfit.h"
#include "forms/shell/storedtextlabel.h"
#include "forms/treatment/TTasavir.h"
#include "forms/treatment/Tfilter_darman.h"

#include <QApplication>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kNoData = QStringLiteral("براي اين بيمار اطلاعاتي ثبت نشده است");
// These two are also the texts of the status label L_STATUSE, and the sh_p handler compares the
// label with kFinished to tell a finished visit.
const QString kUnderTreatment = QStringLiteral("*تحت درمان*");
const QString kFinished = QStringLiteral("*اتمام دوره درمان*");
const QString kNothingToEdit = QStringLiteral("اطلاعاتي براي ويرايش وجود ندارد!");
const QString kAskDelete = QStringLiteral("آيا مايل به حذف اطلاعات هستيد");
const QString kDeleted = QStringLiteral("اطلاعات حذف شد");
const QString kAskEnd = QStringLiteral("آيا مايل يه اتمام دوره درمان بيمار مي باشيد");
const QString kEnded = QStringLiteral("دوره درمان اين بيمار به اتمام رسيد");
const QString kSaved = QStringLiteral("اطلاعات ثبت گرديد");
// A chair payment not made takes its event with it; the user is told so after the
// case bill's own word on the payment.
const QString kNotSavedUnpaid = QStringLiteral("پرداخت انجام نشد و اين سرويس ثبت نشد");

// Grid columns: field and title, in order; the hidden ones at design time are marked.
struct GridColumn {
    const char *field;
    const char *title;
    bool shown;
};
// The order here is the grid's column order given to showColumns; shown is a column's visibility
// when the chooser has stored nothing for it. S_name_f and S_name_l are the two language columns
// of the service name, and showLanguageColumn shows only one of them.
const GridColumn kColumns[] = {
    {"Radif", "رديف ", true},         {"date_noskheh", "تاريخ نسخه", true}, {"dandan_top", "دندان بالا", true},
    {"dandan_but", "دندان پايين", true}, {"S_name_f", "سرويس", true},     {"S_name_l", "سرويس", false},
    {"snum", "تعداد", true},           {"tarefeh", "تعرفه", true},         {"mazad", "مازاد", true},
    {"sahmp", "سهم بيمار", true},      {"dar_bimar", "مبلغ دريافتي", true}, {"sahmins", "بيمه", true},
    {"D_name", "پزشك", true},          {"doctormablagh", "سهم دكتر", true}, {"O_name", "اپراتور", true},
    {"tozih", "توضيح", true},          {"service", "كد", false},           {"row", "رديف سرويس", true},
};

// The column chooser's boxes: caption and column ("" = the service-name column of the language).
const std::pair<const char *, const char *> kChooser[14] = {
    {"رديف", "Radif"},      {"تاريخ", "date_noskheh"}, {"دندان بالا", "dandan_top"}, {"دندان پايين", "dandan_but"},
    {"سرويس", ""},          {" تعداد", "snum"},        {" تعرفه", "tarefeh"},         {"مازاد", "mazad"},
    {"بيمار", "sahmp"},     {"بيمه", "sahmins"},       {"پزشك", "D_name"},            {"سهم پزشك", "doctormablagh"},
    {"اپراتور", "O_name"},  {"توضيح", "tozih"},
};

// A number as a box shows it: whole numbers without a fraction.
QString number(const QVariant &v) {
    // Null gives empty text; 12.0 gives "12" and 12.5 gives "12.5", because the value is compared
    // with itself cut to a whole number.
    if (v.isNull()) return QString();
    const double d = v.toDouble();
    return d == double(qint64(d)) ? QString::number(qint64(d)) : QString::number(d);
}

// toLongLong gives 0 for empty or non-numeric text, so " 7 " reads 7 and "" reads 0.
qint64 value(const QLineEdit *box) { return box->text().trimmed().toLongLong(); }

}  // namespace

// The one shared instance, as oneForm keeps it.
Tdarman &darman() { return oneForm<Tdarman>(); }

Tdarman::~Tdarman() = default;

Tdarman::Tdarman(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tdarman"));
    setWindowTitle(QStringLiteral("پرونده درماني بيمار"));
    setLayoutDirection(Qt::RightToLeft);

    // Events must exist before buildGrid sets it as the grid's model.
    Events = new DataSet(this);
    Events->setObjectName(QStringLiteral("Events"));
    // The print layout is made once here and filled again by each but_printClick.
    QuickRep3 = servicesprint::layout();

    buildToolbar();
    buildHeader();
    buildGrid();
    buildEntryPanel();
    buildColumnChooser();

    auto *l = new QVBoxLayout(this);
    l->addWidget(ActionList1->toolbar());
    // Sixteen buttons on a form of a fixed 1031 pixels: all of them in view.
    const QMargins m = l->contentsMargins();
    // The buttons are fitted into the fixed form width less the layout's left and right margins.
    ActionList1->fitWithin(1031 - m.left() - m.right());
    // The header frame made in buildHeader, found by its object name.
    auto *header = findChild<QFrame *>(QStringLiteral("Panel1"));
    l->addWidget(header);
    l->addWidget(Panel6);
    l->addWidget(DBGrid1, 1);
    l->addWidget(Panel2);
    // The entry panel and the column chooser start hidden; entryOpen reads Panel2's visibility.
    Panel2->hide();
    Panel6->hide();

    // Runs after every box is built, because it stores the boxes' pointers.
    declareMoves();
    new EnterToNextControl(this);
    // Installed on the whole application so that key presses in any child box reach eventFilter,
    // which then keeps only those of this window.
    qApp->installEventFilter(this);

    // The main form can reach this form by the route name "Tdarman".
    MAINFORM().setRoute(QStringLiteral("Tdarman"), [] { return &darman(); });
}

void Tdarman::buildToolbar() {
    // Each action binds a name, a button, a key and a handler; the names are what trigger uses, as
    // the grid's double click does with but_editClick.
    ActionList1 = new ActionTable(this, {
        {.name = "but_sandoghClick", .button = "but_sandogh", .caption = "F1 محدوده ", .key = Qt::Key_F1,
         .handler = [this] { but_sandoghClick(); }, .testsButton = true, .image = ImageList::List},
        {.name = "but_newClick", .button = "but_new", .caption = "F2 جديد", .key = Qt::Key_F2,
         .handler = [this] { but_newClick(); }, .testsButton = true, .image = ImageList::New, .startsNew = true},
        {.name = "but_saveClick", .button = "but_save", .caption = "F3 ذخيره", .key = Qt::Key_F3,
         .handler = [this] { but_saveClick(); }, .testsButton = true, .image = ImageList::Save, .saves = true},
        {.name = "but_editClick", .button = "but_edit", .caption = "F4   ويرايش", .key = Qt::Key_F4,
         .handler = [this] { but_editClick(); }, .testsButton = true, .image = ImageList::Edit},
        {.name = "but_enserafClick", .button = "but_enseraf", .caption = "F5 انصراف", .key = Qt::Key_F5,
         .handler = [this] { but_enserafClick(); }, .testsButton = true, .image = ImageList::Cancel, .cancels = true},
        {.name = "but_searchClick", .button = "but_search", .caption = "F6   جستجو", .key = Qt::Key_F6,
         .handler = [this] { but_searchClick(); }, .testsButton = true, .image = ImageList::Search},
        {.name = "but_printClick", .button = "but_print", .caption = "F7    چاپ ", .key = Qt::Key_F7,
         .handler = [this] { but_printClick(); }, .image = ImageList::Print},
        {.name = "but_deleteClick", .button = "but_delete", .caption = "F8  حذف", .key = Qt::Key_F8,
         .handler = [this] { but_deleteClick(); }, .testsButton = true, .image = ImageList::Delete},
        {.name = "but_nobatClick", .button = "but_nobat", .caption = "F9 نوبت دهي ", .key = Qt::Key_F9,
         .handler = [this] { but_nobatClick(); }, .image = ImageList::Details},
        {.name = "but_pazClick", .button = "but_paz", .caption = "F11 پذيرش", .key = Qt::Key_F11,
         .handler = [this] { but_pazClick(); }, .image = ImageList::Back},
        {.name = "BUT_PAR_KOLClick", .button = "BUT_PAR_KOL", .caption = "F12 پرداخت", .key = Qt::Key_F12,
         .handler = [this] { BUT_PAR_KOLClick(); }, .image = ImageList::Apply},
        {.name = "but_endClick", .button = "but_end", .caption = "اتمام درمانCtrl+E",
         .key = QKeySequence(Qt::CTRL | Qt::Key_E), .handler = [this] { but_endClick(); }, .testsButton = true,
         .image = ImageList::Stop},
        {.name = "but_tableClick", .button = "but_table", .caption = "Ctrl+j تنظيم جدول",
         .key = QKeySequence(Qt::CTRL | Qt::Key_J), .handler = [this] { but_tableClick(); }, .image = ImageList::Reset},
        {.name = "but_closeClick", .button = "but_close", .caption = "F10    خروج", .key = Qt::Key_F10,
         .handler = [this] { but_closeClick(); }, .image = ImageList::Close},
        // The older settlement: a button that is never shown and has no key.
        {.name = "but_pardakhtClick", .button = "but_pardakht", .caption = "F1 پرداختها", .key = {},
         .handler = [this] { but_pardakhtClick(); }, .testsButton = true},
    });
    ActionList1->setButtonVisible(QStringLiteral("but_pardakht"), false);
    // Captions only, no images, on the toolbar.
    ActionList1->toolbar()->setToolButtonStyle(Qt::ToolButtonTextOnly);
}

void Tdarman::buildHeader() {
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto *g = new QGridLayout(panel);
    auto label = [panel](const char *objectName) {
        auto *l = new QLabel(panel);
        l->setObjectName(QLatin1String(objectName));
        return l;
    };
    auto stored = [panel](const char *objectName) { return new StoredTextLabel(QLatin1String(objectName), panel); };
    auto edit = [panel](const char *objectName) {
        auto *e = new QLineEdit(panel);
        e->setObjectName(QLatin1String(objectName));
        return e;
    };
    sh_p = edit("sh_p");
    acceptDigitsOnly(sh_p);
    // LoadedVisit watches sh_p and loads through LoadPatient, which reads sh_p itself, so the text
    // passed to the callback is not used.
    m_visit = new LoadedVisit(sh_p, [this](const QString &) { return LoadPatient(); });
    name = stored("name");
    n_father = stored("n_father");
    c_bimeh = edit("c_bimeh");
    acceptDigitsOnly(c_bimeh);
    n_bimeh = edit("n_bimeh");
    n_bimeh->setReadOnly(true);
    // The hidden name box c_bimehChange fills; n_bimeh11 shows a copy of it.
    n_bimeh->hide();
    n_bimeh11 = stored("n_bimeh11");
    darsad = label("darsad");
    sh_bimeh = stored("sh_bimeh");
    moaref = stored("moaref");
    c_ekhtar = edit("c_ekhtar");
    // Hidden; a change of its text looks up the warning name shown in n_ekhtar.
    c_ekhtar->hide();
    n_ekhtar = stored("n_ekhtar");
    C_ekhtarL = label("C_ekhtarL");
    C_ekhtarL->hide();
    L_STATUSE = label("L_STATUSE");
    n_bimari = new QListWidget(panel);
    n_bimari->setObjectName(QStringLiteral("n_bimari"));
    n_bimari->setMaximumHeight(60);
    SpeedButton1 = new QPushButton(QStringLiteral("تصاوير "), panel);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);

    // put places a caption at column col and its box at col+1; col moves to 2 and then 6 for the
    // next groups, and the disease list fills column 8 over all three rows.
    int col = 0;
    auto put = [&](const QString &caption, QWidget *w, int row) {
        g->addWidget(new QLabel(caption, panel), row, col);
        g->addWidget(w, row, col + 1);
    };
    put(QStringLiteral("شماره پرونده :"), sh_p, 0);
    put(QStringLiteral("نام بيمار :"), name, 1);
    put(QStringLiteral("نام پدر :"), n_father, 2);
    col = 2;
    put(QStringLiteral("بيمه :"), c_bimeh, 0);
    g->addWidget(n_bimeh11, 0, 4);
    g->addWidget(darsad, 0, 5);
    put(QStringLiteral("شماره بيمه :"), sh_bimeh, 1);
    put(QStringLiteral("معرف :"), moaref, 2);
    col = 6;
    put(QStringLiteral("هشدار پزشكي :"), n_ekhtar, 0);
    g->addWidget(L_STATUSE, 1, 6, 1, 2);
    g->addWidget(SpeedButton1, 2, 6);
    g->addWidget(n_bimari, 0, 8, 3, 1);

    connect(SpeedButton1, &QPushButton::clicked, this, [this] { platform::guarded([this] { SpeedButton1Click(); }); });
    connect(c_bimeh, &QLineEdit::textChanged, this, [this] { platform::guarded([this] { c_bimehChange(); }); });
    connect(c_ekhtar, &QLineEdit::textChanged, this, [this] {
        platform::guarded([this] {
            const QString code = c_ekhtar->text().trimmed();
            // An empty code looks nothing up; C_ekhtarL keeps the code only when the lookup gave a
            // valid value.
            const QVariant n = code.isEmpty() ? QVariant() : admission::warningName(mastdata().Dent, code.toLongLong());
            n_ekhtar->setText(boxText(n));
            C_ekhtarL->setText(n.isValid() ? code : QString());
        });
    });
    platform::onSignal(sh_p, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (t.isEmpty()) platform::guarded([this] { ClearPatientHeader(); });
        // Another number typed (after an unknown one, or a finished visit): the writing
        // keys are on for it and load it first, as they do otherwise; the number of the
        // visit shown brings back its own state.
        else if (!entryOpen()) {
            if (!m_visit->typedIsLoaded()) SetBrowseButtons();
            else if (L_STATUSE->text() == kFinished) SetFinishedButtons();
        }
    });
    // During an entry sh_p is read-only and leaving it does nothing; an empty box closes the
    // grid's data, any other text loads that visit.
    onLeave(sh_p, [this] {
        if (entryOpen()) return;
        if (sh_p->text().trimmed().isEmpty()) {
            Events->close();
            return;
        }
        platform::guarded([this] { LoadPatient(); });
    });
}

void Tdarman::buildGrid() {
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(Events);
    setUpGrid(DBGrid1);
    // Binds the grid's current row by its "row" key in d_Events while an edit is open; after a
    // refusal the first handler reopens the edit and the second cancels it.
    Opened = new EditedRow(DBGrid1, Events, QStringLiteral("row"), QStringLiteral("d_Events"));
    Opened->afterRefusal([this] { but_editClick(); }, [this] { but_enserafClick(); });
    // An entry refused because another workstation changed the visit's admission (its
    // validity date): an edit opens again as stored now; a new entry reads the
    // admission again and shows its validity date as stored.
    EditedRow::onRefused(
        this,
        [this](const QString &table) {
            // Taken up only while an entry is open, and only for a change to the register table.
            return !EntryMode.isEmpty() && table.compare(QLatin1String("register"), Qt::CaseInsensitive) == 0;
        },
        [this] {
            if (EntryMode == QLatin1String("edit")) {
                // The edited row no longer in the grid ends the retry with RowGone instead of
                // editing another row.
                if (!Events->locate(QStringLiteral("row"), Opened->key())) throw db::RowGone(QStringLiteral("d_Events"));
                but_editClick();
                return;
            }
            // A new entry whose visit cannot be written keeps its boxes as they are.
            const auto visit = m_visit->forWriting();
            if (!visit) return;
            m_admission = events::admissionOfVisit(mastdata().Dent, *visit);
            const QString validity = events::validityDateOf(m_admission);
            // An empty validity date shows the blank ten-character date mask.
            etebar_date->setText(validity.isEmpty() ? kEmptyShamsiDate10 : validity);
        },
        [this] { but_enserafClick(); });
    // m_columns lists the grid's fields in kColumns order and each field gets its title.
    for (const GridColumn &c : kColumns) {
        m_columns << QLatin1String(c.field);
        Events->setTitle(QLatin1String(c.field), QString::fromUtf8(c.title));
    }
    // After each reading: only the grid's own columns, in its order, with the visibility chosen.
    platform::onSignal(Events, &DataSet::afterOpen, this, [this] {
        showColumns(DBGrid1, *Events, m_columns);
        // The "chosen" property maps a lowercased field to its visibility, as Bit_tClick and
        // showLanguageColumn store it; a field missing from it falls back to kColumns' shown.
        // Example: "mazad" unticked in the chooser stores chosen["mazad"] = false, so the column
        // is hidden again after every reading.
        const QVariantMap visible = DBGrid1->property("chosen").toMap();
        for (const GridColumn &c : kColumns) {
            const int i = Events->columnIndex(QLatin1String(c.field));
            const QString f = QString::fromLatin1(c.field).toLower();
            if (i >= 0) DBGrid1->setColumnHidden(i, !visible.value(f, c.shown).toBool());
        }
        // The current record is selected again after the data is read.
        if (Events->recNo() >= 0) DBGrid1->selectRow(Events->recNo());
    });
    // The grid's selection moves Events' current record, which field() reads in edit, delete and
    // E_radifExit.
    platform::onSignal(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { Events->setRecNo(current.row()); });
    // A double click runs the edit action by its name, as its key does.
    platform::onSignal(DBGrid1, &QTableView::doubleClicked, this, [this] { ActionList1->trigger(QStringLiteral("but_editClick")); });
}

void Tdarman::buildEntryPanel() {
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *g = new QGridLayout(Panel2);
    // A maxLength of 0 leaves the box's own limit; digits restricts typing to digits.
    auto edit = [this](const char *objectName, int maxLength = 0, bool digits = false) {
        auto *e = new QLineEdit(Panel2);
        e->setObjectName(QLatin1String(objectName));
        if (maxLength > 0) e->setMaxLength(maxLength);
        if (digits) acceptDigitsOnly(e);
        return e;
    };
    date_nos = new MaskEdit(MaskEdit::ShamsiDate8, QStringLiteral("date_nos"), Panel2);
    etebar_date = new MaskEdit(MaskEdit::ShamsiDate10, QStringLiteral("etebar_date"), Panel2);
    date = new MaskEdit(MaskEdit::ShamsiDate8, QStringLiteral("date"), Panel2);
    c_servic = edit("c_servic", 6, true);
    n_servic = edit("n_servic");
    tarefeh = edit("tarefeh", 0, true);
    PageNo = edit("PageNo");
    tedad = edit("tedad", 5);
    mazad = edit("mazad", 8);
    dar_bimar = edit("dar_bimar", 10);
    for (int i = 0; i < 4; ++i) {
        dandan[i] = edit(QStringLiteral("dandan%1").arg(i + 1).toLatin1().constData(), 20);
        dandan[i]->setObjectName(QStringLiteral("dandan%1").arg(i + 1));
    }
    canal = edit("canal");
    c_doctor = edit("c_doctor", 5, true);
    n_doctor = edit("n_doctor");
    darsad_doc = edit("darsad_doc");
    // The typed amounts, count and percent, by the columns of the event they are written to.
    const QList<std::pair<QLineEdit *, const char *>> typed{
        {tarefeh, "NTarefeh"}, {tedad, "Snum"}, {mazad, "Mazad"}, {dar_bimar, "dar_bimar"}, {darsad_doc, "Doctorpercent"}};
    for (const auto &[box, column] : typed) fitToColumn(box, QStringLiteral("d_Events"), QLatin1String(column));
    // The texts of the event they show and write, each as long as its column holds.
    fitToColumn(PageNo, QStringLiteral("d_Events"), QStringLiteral("PageNo"));
    fitToColumn(canal, QStringLiteral("d_Events"), QStringLiteral("canalt"));
    // A four-digit remark code box; PageDown or Insert in it opens the remark picker through
    // eventFilter.
    tozih = edit("tozih", 4, true);
    n_tozih = new QListWidget(Panel2);
    n_tozih->setObjectName(QStringLiteral("n_tozih"));
    n_tozih->setMaximumHeight(50);
    // Hidden list of remark codes kept parallel to n_tozih's names, index for index; tozihPick,
    // Image3Click and but_editClick add to or remove from both together, and entryOfBoxes reads
    // the codes from here.
    c_tozih = new QListWidget(Panel2);
    c_tozih->setObjectName(QStringLiteral("c_tozih"));
    c_tozih->hide();
    Image3 = new QToolButton(Panel2);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setText(QStringLiteral("x"));
    Image3->setFocusPolicy(Qt::NoFocus);
    tozih_sayer = edit("tozih_sayer", 50);
    c_opr = edit("c_opr");
    c_opr->setReadOnly(true);
    n_opr = edit("n_opr");
    n_opr->setReadOnly(true);
    shift = edit("shift");
    goroh = edit("goroh");
    darsad_b = edit("darsad_b");
    // Hidden holders: shift gets the received amount less the surplus, goroh the service group,
    // darsad_b the insurer percent.
    for (QLineEdit *hidden : {shift, goroh, darsad_b}) hidden->hide();

    Panel7 = new QFrame(Panel2);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    auto *p7 = new QGridLayout(Panel7);
    sh_noskheh = new QLineEdit(Panel7);
    sh_noskheh->setObjectName(QStringLiteral("sh_noskheh"));
    acceptDigitsOnly(sh_noskheh);
    fitToColumn(sh_noskheh, QStringLiteral("d_Events"), QStringLiteral("sh_noskheh"));
    date_print = new MaskEdit(MaskEdit::ShamsiDate8, QStringLiteral("date_print"), Panel7);
    c_doc_n = new QLineEdit(Panel7);
    c_doc_n->setObjectName(QStringLiteral("c_doc_n"));
    n_doc_n = new QLineEdit(Panel7);
    n_doc_n->setObjectName(QStringLiteral("n_doc_n"));
    nezam_p = new QLineEdit(Panel7);
    nezam_p->setObjectName(QStringLiteral("nezam_p"));
    nezam_p->setReadOnly(true);
    date_paz = new MaskEdit(MaskEdit::ShamsiDate8, QStringLiteral("date_paz"), Panel7);
    date_paz->setReadOnly(true);
    E_radif = new QLineEdit(Panel7);
    E_radif->setObjectName(QStringLiteral("E_radif"));
    acceptDigitsOnly(E_radif);
    const std::pair<const char *, QWidget *> p7boxes[] = {
        {"شماره نسخه :", sh_noskheh}, {" تاريخ پرينت :", date_print}, {" پزشك نسخه :", c_doc_n},
        {"", n_doc_n},                {"نظام پزشکي :", nezam_p},      {" تاريخ ثبت :", date_paz},
        {"رديف: ", E_radif},
    };
    // Each caption takes an even column and its box the next odd one, all in one row: seven pairs
    // fill fourteen columns.
    int c = 0;
    for (const auto &[caption, w] : p7boxes) {
        p7->addWidget(new QLabel(QString::fromUtf8(caption), Panel7), 0, c++);
        p7->addWidget(w, 0, c++);
    }

    // Each row holds four caption and box pairs over eight columns; an empty caption places no
    // label and a null box leaves its cell empty. After the seven rows r is 7, the row Panel7
    // takes across all eight columns.
    const std::pair<const char *, QWidget *> rows[][4] = {
        {{"تاريخ نسخه:", date_nos}, {"تاريخ اعتبار:", etebar_date}, {" سرويس:", c_servic}, {"", n_servic}},
        {{" تعرفه   :", tarefeh}, {" شماره صفحه :", PageNo}, {" تعداد :", tedad}, {" مازاد :", mazad}},
        {{"دريافتي از بيمار:", dar_bimar}, {" شماره دندان:", dandan[1]}, {"", dandan[0]}, {"طول كانال :", canal}},
        {{"", nullptr}, {"", dandan[3]}, {"", dandan[2]}, {" تاريخ معالجه :", date}},
        {{" پزشك معالج :", c_doctor}, {"", n_doctor}, {"درصد پزشك :", darsad_doc}, {" اپراتور :", c_opr}},
        {{" توضيح :", tozih}, {"", n_tozih}, {"", Image3}, {"", n_opr}},
        {{"توضيح ديگر :", tozih_sayer}, {"", nullptr}, {"", nullptr}, {"", nullptr}},
    };
    int r = 0;
    for (const auto &row : rows) {
        int col = 0;
        for (const auto &[caption, w] : row) {
            if (*caption) g->addWidget(new QLabel(QString::fromUtf8(caption), Panel2), r, col);
            if (w) g->addWidget(w, r, col + 1);
            col += 2;
        }
        ++r;
    }
    g->addWidget(Panel7, r, 0, 1, 8);
    // Enter goes through the boxes in the order of the panel's rows, the teeth
    // right to left and top down, then the prescription's boxes; read-only boxes
    // are passed over.
    setEnterOrder({date_nos, etebar_date, c_servic, tarefeh, PageNo, tedad, mazad, dar_bimar, dandan[1], dandan[0],
                   dandan[3], dandan[2], canal, c_doctor, darsad_doc, date, tozih, tozih_sayer, sh_noskheh, date_print,
                   c_doc_n, E_radif});

    // Code-and-name pairs.
    m_service = new CodePair(c_servic, n_servic,
                             {.table = QStringLiteral("Services"),
                              .listSql = services::dentistryServicesSql(mastdata().zaban == 1),
                              .next = tarefeh});
    m_doctor = new CodePair(c_doctor, n_doctor,
                            {.table = QStringLiteral("doctors"),
                             .listSql = doctors::treatingListSql()});
    m_docN = new CodePair(c_doc_n, n_doc_n, {.table = QStringLiteral("doctors")});
    // The codes these boxes give the event's row.
    fitToColumn(c_servic, QStringLiteral("d_Events"), QStringLiteral("Service"));
    fitToColumn(c_doctor, QStringLiteral("d_Events"), QStringLiteral("Dcode"));
    fitToColumn(c_doc_n, QStringLiteral("d_Events"), QStringLiteral("c_doc_noskheh"));
    // Every change of the service code prices the entry again through c_servicChange.
    connect(c_servic, &QLineEdit::textChanged, this, [this] { platform::guarded([this] { c_servicChange(); }); });
    connect(c_doctor, &QLineEdit::textChanged, this, [this] { platform::guarded([this] { c_doctorChange(); }); });
    connect(c_doc_n, &QLineEdit::textChanged, this, [this] {
        platform::guarded([this] {
            const QString code = c_doc_n->text().trimmed();
            // A code the column cannot hold names no doctor.
            const std::optional<qint64> value = schema::codeValue(QStringLiteral("doctors"), QStringLiteral("code"), code);
            const auto doctor = value ? doctors::findActive(mastdata().Dent, *value) : std::nullopt;
            nezam_p->setText(doctor ? boxText(doctor->nezam) : QString());
        });
    });

    // Count, surplus, tariff and the received amount.
    // Whatever the money is computed from changes: the boxes show the core's amounts.
    for (QLineEdit *input : {tarefeh, tedad, static_cast<QLineEdit *>(date)})
        platform::onSignal(input, &QLineEdit::textChanged, this, [this] { showMoney(); });
    platform::onSignal(mazad, &QLineEdit::textChanged, this, [this](const QString &t) {
        // An emptied surplus becomes "0", and that change runs this handler again, which prices
        // the entry.
        if (t.isEmpty()) mazad->setText(QStringLiteral("0"));
        else showMoney();
    });
    platform::onSignal(dar_bimar, &QLineEdit::textEdited, this, [this] {
        // textEdited comes only from the user, not from setText; in a new entry it marks the
        // received amount as typed, and showMoney stops overwriting it.
        if (EntryMode == QLatin1String("new")) m_receivedTyped = true;
        showMoney();
    });
    onLeave(tedad, [this] { tedadLeft(); });
    onLeave(tarefeh, [this] { tarefehExit(); });
    for (QLineEdit *zeroWhenEmpty : {dar_bimar, shift})
        platform::onSignal(zeroWhenEmpty, &QLineEdit::textChanged, this, [zeroWhenEmpty](const QString &t) {
            // These two boxes are never left empty: an empty text becomes "0".
            if (t.isEmpty()) zeroWhenEmpty->setText(QStringLiteral("0"));
        });
    onLeave(E_radif, [this] { platform::guarded([this] { E_radifExit(); }); });
    etebar_date->useValidityDateExit();
    platform::onSignal(Image3, &QToolButton::clicked, this, [this] { Image3Click(); });
    // The tooth boxes also pass their key presses to eventFilter, which moves between them with
    // the arrow keys.
    for (QLineEdit *tooth : dandan) tooth->installEventFilter(this);
}

void Tdarman::buildColumnChooser() {
    Panel6 = new QFrame(this);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setFrameShape(QFrame::Box);
    auto *g = new QGridLayout(Panel6);
    g->addWidget(new QLabel(QStringLiteral("تنظيمات جدول"), Panel6), 0, 0, 1, 7);
    g->addWidget(new QLabel(QStringLiteral("ستون هاي انتخابي :"), Panel6), 1, 0, 1, 7);
    for (int i = 0; i < 14; ++i) {
        CheckBox[i] = new QCheckBox(QString::fromUtf8(kChooser[i].first), Panel6);
        CheckBox[i]->setObjectName(QStringLiteral("CheckBox%1").arg(i));
        // Box i goes to row 2 + i / 7 and column i % 7: two rows of seven, so box 9 sits in row 3,
        // column 2.
        g->addWidget(CheckBox[i], 2 + i / 7, i % 7);
    }
    Bit_t = new QPushButton(QStringLiteral("تاييد"), Panel6);
    Bit_t->setObjectName(QStringLiteral("Bit_t"));
    BitBtn1 = new QPushButton(QStringLiteral("انصراف"), Panel6);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    g->addWidget(Bit_t, 4, 5);
    g->addWidget(BitBtn1, 4, 6);
    platform::onSignal(Bit_t, &QPushButton::clicked, this, [this] { Bit_tClick(); });
    platform::onSignal(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

void Tdarman::declareMoves() {
    // Short names for the arrow keys; m_moves maps a box and a key to the box to go to, and a null
    // target is not stored.
    enum { L = Qt::Key_Left, U = Qt::Key_Up, R = Qt::Key_Right, D = Qt::Key_Down };
    auto moves = [this](QWidget *box, std::initializer_list<std::pair<int, QWidget *>> m) {
        for (const auto &[key, to] : m)
            if (to) m_moves[box].insert(key, to);
    };
    QLineEdit *d1 = dandan[0], *d2 = dandan[1], *d3 = dandan[2], *d4 = dandan[3];
    moves(sh_noskheh, {{D, c_servic}});
    moves(c_servic, {{L, tarefeh}, {D, tedad}});
    moves(tedad, {{L, mazad}, {U, c_servic}, {D, d2}});
    moves(mazad, {{L, dar_bimar}, {U, tarefeh}, {R, tedad}, {D, canal}});
    moves(PageNo, {{D, mazad}});
    moves(d1, {{U, tedad}, {R, d2}, {D, d3}});
    moves(d2, {{L, d1}, {U, tedad}, {D, d4}});
    moves(d3, {{U, d1}, {R, d4}, {D, c_doctor}});
    moves(d4, {{L, d3}, {U, d2}, {D, c_doctor}});
    moves(canal, {{U, mazad}, {D, c_doctor}});
    moves(c_doctor, {{L, darsad_doc}, {U, d4}, {D, tozih}});
    moves(darsad_doc, {{L, date}, {U, canal}, {R, c_doctor}});
    moves(date, {{U, canal}, {D, tozih}});
    moves(tozih, {{U, c_doctor}, {D, tozih_sayer}});
    moves(tozih_sayer, {{U, tozih}});
}

bool Tdarman::eventFilter(QObject *watched, QEvent *event) {
    // Only key presses while the form is visible are looked at; everything else goes on as usual.
    if (event->type() != QEvent::KeyPress || !isVisible()) return QDialog::eventFilter(watched, event);
    auto *w = qobject_cast<QWidget *>(watched);
    // The filter is application-wide, so boxes of other windows pass through untouched.
    if (!w || w->window() != this) return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const int k = key->key();
    // In the remark code box PageDown and Insert open the remark picker, and the key goes no
    // further.
    if (w == tozih && (k == Qt::Key_PageDown || k == Qt::Key_Insert)) {
        platform::guarded([this] { tozihPick(); });
        return true;
    }
    // Any modifier other than keypad lets the key through, so Shift with an arrow still selects
    // text in the box.
    if (key->modifiers() & ~Qt::KeypadModifier) return QDialog::eventFilter(watched, event);
    const auto moves = m_moves.constFind(w);
    if (moves == m_moves.cend()) return QDialog::eventFilter(watched, event);
    const auto to = moves->constFind(k);
    if (to == moves->cend()) return QDialog::eventFilter(watched, event);
    (*to)->setFocus(Qt::TabFocusReason);
    return true;
}

void Tdarman::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) return;  // no Esc handler on this form
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------
// Showing, loading and the header

void Tdarman::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    platform::guarded([this] { FormShow(); });
}

void Tdarman::FormShow() {
    // The form is fitted to its design size of 1031 by 765 on the screen.
    screenfit::fillFrame(this, {1031, 765});
    SetBrowseButtons();
    // Until a visit is loaded the writing buttons stay off; LoadPatient turns them on.
    ActionList1->setButtonsEnabled({QStringLiteral("but_new"), QStringLiteral("but_edit"), QStringLiteral("but_delete"),
                                    QStringLiteral("but_sandogh"), QStringLiteral("but_save"),
                                    QStringLiteral("but_enseraf"), QStringLiteral("but_end")},
                                   false);
    ClearPatientHeader();
    sh_p->setFocus(Qt::OtherFocusReason);
}

QString Tdarman::today8() const { return ToShamsiDate8(mastdata().ServerDate()); }

bool Tdarman::entryOpen() const { return !Panel2->isHidden(); }

void Tdarman::ClearPatientHeader() {
    // sh_p is emptied only when reception's file box is empty, so a number reception passed in
    // stays; the blocker keeps its textChanged handler from calling this method again.
    if (paziresh().sh_parvendeh->text().trimmed().isEmpty() && !sh_p->text().isEmpty()) {
        const QSignalBlocker block(sh_p);
        sh_p->clear();
    }
    for (QLabel *l : {L_STATUSE, darsad}) l->clear();
    for (StoredTextLabel *l : {name, n_father, n_bimeh11, n_ekhtar, moaref, sh_bimeh}) l->clear();
    {
        // Blocked so that c_bimehChange does not run; its name box is cleared directly below.
        const QSignalBlocker block(c_bimeh);
        c_bimeh->clear();
    }
    n_bimeh->clear();
    c_ekhtar->clear();
    n_bimari->clear();
    tozih_sayer->clear();
    sh_noskheh->clear();
    // The received amount goes back to "0", as its handler would set it anyway.
    dar_bimar->setText(QStringLiteral("0"));
    Events->close();
    // From here forWriting gives no visit until the next load.
    m_visit->forget();
}

std::optional<qint64> Tdarman::insurer() const {
    bool ok = false;
    // Nothing when the code is not a number, as with empty text.
    const qint64 code = InsurerCode.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(code) : std::nullopt;
}

bool Tdarman::LoadPatient() {
    // A non-numeric number reads as visit 0.
    const qint64 rid2 = sh_p->text().trimmed().toLongLong();
    const auto v = admission::loadVisit(mastdata().Dent, rid2);
    if (!v) {
        // No visit has the number: nothing of the last one stays on screen to act on.
        const QString typed = sh_p->text();
        ClearPatientHeader();
        FileNo = VisitNo = 0;
        InsurerCode.clear();
        ActionList1->setButtonsEnabled({QStringLiteral("but_new"), QStringLiteral("but_edit"), QStringLiteral("but_delete"),
                                        QStringLiteral("but_sandogh"), QStringLiteral("but_end"), QStringLiteral("but_pardakht")},
                                       false);
        if (sh_p->text() != typed) {
            const QSignalBlocker block(sh_p);
            sh_p->setText(typed);
        }
        errore().Show(kNoData);
        sh_p->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // A non-zero tarkhis marks the visit's treatment as finished.
    const bool finished = v->value(QStringLiteral("tarkhis")).toInt() != 0;
    L_STATUSE->setText(finished ? kFinished : kUnderTreatment);
    if (finished)
        SetFinishedButtons();
    else
        SetBrowseButtons();
    FileNo = v->value(QStringLiteral("pid")).toInt();
    VisitNo = v->value(QStringLiteral("rid2")).toInt();
    {
        const QSignalBlocker block(sh_p);
        // sh_p shows the visit number as stored, so "007" becomes "7"; the blocker keeps the text
        // handler from switching the buttons again.
        sh_p->setText(QString::number(VisitNo));
    }
    const QVariant first = v->value(QStringLiteral("name")), family = v->value(QStringLiteral("family"));
    // The full name is shown only when both first name and family are stored.
    name->setText(!first.isNull() && !family.isNull() ? first.toString() + QLatin1Char(' ') + family.toString() : QString());
    n_father->setText(boxText(v->value(QStringLiteral("father"))));
    const QVariant ins = v->value(QStringLiteral("ins_code"));
    // Setting c_bimeh runs c_bimehChange, which shows the insurer's name and percent.
    if (!ins.isNull()) {
        InsurerCode = ins.toString();
        c_bimeh->setText(InsurerCode);
    }
    moaref->setText(boxText(v->value(QStringLiteral("moaref"))));
    c_ekhtar->setText(boxText(v->value(QStringLiteral("ekhtar"))));
    const QString insNo = boxText(v->value(QStringLiteral("insnotamin")));
    // For the Tamin insurer the stored number holds the insurance number and the page together;
    // they are split into sh_bimeh and PageNo.
    if (insurers::isTaminInsurer(mastdata().Dent, ins.toString())) {
        sh_bimeh->setText(insno::withoutPage(insNo));
        PageNo->setText(insno::pageOf(insNo));
    } else {
        PageNo->clear();
        sh_bimeh->setText(insNo);
    }
    n_bimari->clear();
    for (const auto &h : admission::loadHistory(mastdata().Dent, rid2)) n_bimari->addItem(h.name);
    Events->setDatabase(mastdata().Dent);
    const events::Statement s = events::visitEventsStatement(rid2);
    Events->open(s.sql, s.params);
    // Runs after afterOpen applied the chosen visibility, so the language's service-name column
    // wins over it.
    showLanguageColumn();
    // The visit number now counts as loaded for forWriting.
    m_visit->loaded(VisitNo);
    return true;
}

void Tdarman::showLanguageColumn() {
    // With zaban 1 the Latin service name is shown and the Persian one hidden, and the reverse
    // otherwise; the choice is stored in "chosen" so later readings keep it.
    const bool latin = mastdata().zaban == 1;
    const int f = Events->columnIndex(QStringLiteral("S_name_f")), l = Events->columnIndex(QStringLiteral("S_name_l"));
    if (f >= 0) DBGrid1->setColumnHidden(f, latin);
    if (l >= 0) DBGrid1->setColumnHidden(l, !latin);
    QVariantMap chosen = DBGrid1->property("chosen").toMap();
    chosen.insert(QStringLiteral("s_name_f"), !latin);
    chosen.insert(QStringLiteral("s_name_l"), latin);
    DBGrid1->setProperty("chosen", chosen);
}

void Tdarman::refreshEvents() {
    // A closed data set is left closed.
    if (Events->isOpen()) Events->refresh();
}

// ---------------------------------------------------------------------------
// Button states

void Tdarman::SetBrowseButtons() {
    // Browsing: every action but save and cancel; the writing actions still go through forWriting.
    ActionList1->setButtonsEnabled({QStringLiteral("but_new"), QStringLiteral("but_edit"), QStringLiteral("but_end"),
                                    QStringLiteral("but_delete"), QStringLiteral("but_search"),
                                    QStringLiteral("but_sandogh"), QStringLiteral("but_print"), QStringLiteral("but_close"),
                                    QStringLiteral("but_pardakht")},
                                   true);
    ActionList1->setButtonsEnabled({QStringLiteral("but_save"), QStringLiteral("but_enseraf")}, false);
}

void Tdarman::SetEditingButtons() {
    // While an entry is open only save, cancel and print are on.
    ActionList1->setButtonsEnabled({QStringLiteral("but_save"), QStringLiteral("but_enseraf"), QStringLiteral("but_print")}, true);
    ActionList1->setButtonsEnabled({QStringLiteral("but_new"), QStringLiteral("but_edit"), QStringLiteral("but_delete"),
                                    QStringLiteral("but_search"), QStringLiteral("but_sandogh"),
                                    QStringLiteral("but_close"), QStringLiteral("but_end"), QStringLiteral("but_pardakht")},
                                   false);
}

void Tdarman::SetFinishedButtons() {
    // A finished visit keeps only the actions that do not write.
    ActionList1->setButtonsEnabled({QStringLiteral("but_new"), QStringLiteral("but_edit"), QStringLiteral("but_delete"),
                                    QStringLiteral("but_save"), QStringLiteral("but_enseraf"), QStringLiteral("but_end"),
                                    QStringLiteral("but_pardakht")},
                                   false);
    ActionList1->setButtonsEnabled({QStringLiteral("but_search"), QStringLiteral("but_sandogh"),
                                    QStringLiteral("but_print"), QStringLiteral("but_close")},
                                   true);
}

// ---------------------------------------------------------------------------
// Pricing

void Tdarman::ResetPricing() {
    // Zero shares and amounts, the tariff not fixed, and the entry counted as fitting until
    // events::money says otherwise.
    UnitTariff = SurplusAmount = PatientFixedAmount = InsurerShare = PatientShare = InsurerFixedAmount = 0;
    RulePercent = CoveragePercent = 0;
    InsurerPaysSurplus = FixedTariff = false;
    m_fits = true;
}

void Tdarman::applyShares(const events::Money &m) {
    const pricing::Priced &p = m.priced;
    // The form's copies of the core's prices; tedadLeft reads InsurerShare from them and the save
    // reads the money again itself.
    UnitTariff = m.amounts.unitTariff;
    SurplusAmount = p.input.surplus;
    RulePercent = p.input.rulePercent;
    PatientFixedAmount = p.input.patientFixed;
    InsurerFixedAmount = p.input.insurerFixed;
    InsurerPaysSurplus = p.input.insurerPaysSurplus;
    CoveragePercent = p.shares.coveragePercent;
    InsurerShare = m.amounts.insurerShare;
    PatientShare = m.amounts.patientShare;
    m_fits = m.amounts.fits;
}

void Tdarman::c_servicChange() {
    // An empty code clears the service boxes and sets the received amount to 0 without pricing.
    if (c_servic->text().isEmpty()) {
        dar_bimar->setText(QStringLiteral("0"));
        n_servic->clear();
        tarefeh->clear();
        goroh->clear();
        return;
    }
    // Reset before the lookup, so an unknown code leaves zero shares behind.
    ResetPricing();
    const auto s = events::findService(mastdata().Dent, c_servic->text());
    if (!s) {
        n_servic->clear();
        tarefeh->clear();
        goroh->clear();
        return;
    }
    n_servic->setText(mastdata().zaban == 1 ? s->latinName : s->name);
    goroh->setText(QString::number(s->group));
    FixedTariff = s->fixedTariff;
    // A fixed tariff cannot be typed over; showMoney writes it from the core.
    tarefeh->setReadOnly(FixedTariff);
    ServiceCode = c_servic->text();
    // The tariff and surplus boxes start from the service's price; what the entry
    // stores is computed from them as they stand (showMoney).
    const pricing::Input priced = events::money(mastdata().Dent, entryOfBoxes()).priced.input;
    {
        // m_loading keeps the two setText calls from each running showMoney; it runs once below
        // with both boxes set.
        const QScopedValueRollback<bool> quiet(m_loading, true);
        tarefeh->setText(QString::number(priced.unitTariff));
        mazad->setText(QString::number(priced.surplus));
    }
    showMoney();
}

events::Entry Tdarman::entryOfBoxes() const {
    events::Entry e;
    e.rid2 = VisitNo;
    e.pid = FileNo;
    e.doctor = c_doctor->text();
    e.pageNo = events::padPageNo(PageNo->text());
    // An empty count is taken as one unit.
    e.count = tedad->text().trimmed().isEmpty() ? QStringLiteral("1") : tedad->text();
    e.service = c_servic->text();
    e.tariff = tarefeh->text();
    e.surplus = mazad->text();
    e.doctorPercent = darsad_doc->text();
    e.received = dar_bimar->text();
    e.receivedTyped = m_receivedTyped;
    e.serial = sh_noskheh->text();
    e.prescribingDoctor = c_doc_n->text();
    const bool tamin = insurers::isTaminInsurer(mastdata().Dent, InsurerCode);
    // For Tamin the page is joined to the insurance number; the admission's number is given only
    // when sh_bimeh has the length of a number without its page.
    e.insNoTamin = tamin ? insno::withPage(sh_bimeh->text(), e.pageNo) : sh_bimeh->text();
    if (tamin && sh_bimeh->text().size() == insno::kWithoutPageLength)
        e.admissionInsNo = insno::withPage(sh_bimeh->text(), e.pageNo);
    e.group = goroh->text();
    e.treatmentDate = date->text();
    e.registrationDate = date_paz->text();
    e.note = tozih_sayer->text();
    e.operatorCode = mastdata().OprCode;
    // The operator is written only when the operator box holds a code.
    e.withOperator = !c_opr->text().isEmpty();
    for (int i = 0; i < 4; ++i) e.teeth[i] = dandan[i]->text();
    e.canal = canal->text();
    e.printDate = date_print->text();
    e.prescriptionDate = date_nos->text();
    e.validityDate = etebar_date->text();
    // Remark codes from the hidden list; a code that is not a number reads as 0.
    for (int i = 0; i < c_tozih->count(); ++i) e.remarks << c_tozih->item(i)->text().toInt();
    e.insurer = InsurerCode;
    // Insurance pricing applies when the bimeh setting is 1.
    e.insurancePricing = mastdata().bimeh == 1;
    return e;
}

void Tdarman::showMoney() {
    // Nothing is priced while the panel is closed, while boxes are being filled, or with no
    // service code.
    if (!entryOpen() || m_loading || c_servic->text().isEmpty()) return;
    const events::Entry e = entryOfBoxes();
    const events::Money m = events::money(mastdata().Dent, e);
    // An unknown service leaves the boxes and shares as they were.
    if (!m.service) return;
    applyShares(m);
    const QScopedValueRollback<bool> quiet(m_loading, true);
    if (FixedTariff) tarefeh->setText(QString::number(m.amounts.unitTariff));
    const qint64 received =
        m_loaded ? pricing::receivedAfterEdit(m_loadedReceived, m_loadedComputed, m.amounts.received) : events::receivedOf(e, m);
    if (!m_receivedTyped) dar_bimar->setText(QString::number(received));
    // shift is the received amount less the surplus: 150000 received with a surplus of 20000 gives
    // 130000.
    shift->setText(QString::number(received - m.surplus));
}

void Tdarman::tedadLeft() {
    // An empty count becomes 1 before it is checked.
    if (tedad->text().isEmpty()) tedad->setText(QStringLiteral("1"));
    const qint64 count = value(tedad);
    // Too high a count for the insurer's share is shown and focus goes back to the count, the
    // value kept as typed.
    if (entryOpen() && pricing::countTooHigh(InsurerShare, count)) {
        errore().Show(events::kMsgCount);
        tedad->setFocus(Qt::OtherFocusReason);
    }
}

void Tdarman::tarefehExit() {
    // With a fixed tariff, or the panel closed, focus moves on as it would; otherwise it jumps to
    // the page box.
    if (FixedTariff || !entryOpen()) return;
    PageNo->setFocus(Qt::OtherFocusReason);
}

void Tdarman::c_bimehChange() {
    const QString code = c_bimeh->text().trimmed();
    if (code.isEmpty()) {
        n_bimeh->clear();
        darsad->clear();
    } else {
        // A known insurer updates InsurerCode and shows its percent; an unknown code shows percent
        // 0 and keeps the InsurerCode it had.
        if (const auto shown = insurers::findActive(mastdata().Dent, code.toLongLong())) {
            n_bimeh->setText(boxText(shown->name));
            InsurerCode = code;
            darsad->setText(QString::number(shown->percent));
        } else {
            n_bimeh->clear();
            darsad->setText(QStringLiteral("0"));
        }
    }
    n_bimeh11->setText(n_bimeh->text());
    // The insurer's name is mirrored to the header label and the entry is priced again.
    showMoney();
}

void Tdarman::c_doctorChange() {
    const QString code = c_doctor->text().trimmed();
    if (code.isEmpty()) {
        n_doctor->clear();
        darsad_doc->clear();
        return;
    }
    if (const auto doctor = doctors::findActive(mastdata().Dent, code.toLongLong())) {
        n_doctor->setText(boxText(doctor->name));
        // A known doctor fills the doctor's percent; an unknown code leaves the percent box as it
        // was.
        darsad_doc->setText(number(doctor->percent));
    } else {
        n_doctor->clear();
    }
}

// ---------------------------------------------------------------------------
// New, edit, save, cancel

void Tdarman::ResetEntryPanel() {
    // Called by new and edit after EntryMode is set, since the received box and the defaults
    // depend on it; it also forgets what an earlier edit loaded.
    ResetPricing();
    m_receivedTyped = false;
    m_loaded.reset();
    c_servic->clear();
    PageNo->clear();
    // For a Tamin visit the page number is taken from the visit's stored insurance number.
    if (const auto v = admission::loadVisit(mastdata().Dent, sh_p->text().trimmed().toLongLong())) {
        const QString ins = boxText(v->value(QStringLiteral("ins_code")));
        if (insurers::isTaminInsurer(mastdata().Dent, ins))
            PageNo->setText(insno::pageOf(boxText(v->value(QStringLiteral("insnotamin")))));
    }
    for (QLineEdit *t : dandan) t->clear();
    canal->clear();
    // The default doctor's code is filled in when doctor_statuse is 1.
    c_doctor->setText(mastdata().doctor_statuse == 1 ? QString::number(mastdata().c_doc) : QString());
    tozih->clear();
    n_opr->clear();
    n_tozih->clear();
    c_tozih->clear();
    tozih_sayer->clear();
    // In an edit the received amount cannot be typed; showMoney sets it.
    dar_bimar->setReadOnly(EntryMode == QLatin1String("edit"));
    dar_bimar->clear();
    const QString today = today8();
    if (EntryMode == QLatin1String("new")) {
        tarefeh->setText(QStringLiteral("0"));
        mazad->setText(QStringLiteral("0"));
        tedad->setText(QStringLiteral("1"));
        darsad_doc->setText(QStringLiteral("0"));
        date->setText(mastdata().ServerDate());
        etebar_date->setText(kEmptyShamsiDate10);
        shift->setText(QStringLiteral("0"));
        c_opr->setText(QString::number(mastdata().OprCode));
        n_opr->setText(mastdata().OprName);
        darsad_b->setText(QStringLiteral("0"));
        date_nos->setText(today);
        date_print->setText(today);
        date_paz->setText(today);
    } else {
        // In an edit the money boxes start empty and are filled from the row by but_editClick.
        for (QLineEdit *e : {tarefeh, tedad, mazad, darsad_doc, shift, c_opr}) e->clear();
        date->setText(kEmptyShamsiDate8);
        darsad_b->setText(darsad->text());
    }
    // The visit cannot be changed while an entry is open.
    sh_p->setReadOnly(true);
    date_nos->setFocus(Qt::OtherFocusReason);
}

void Tdarman::but_newClick() {
    // No loaded visit, no new entry.
    const auto visit = m_visit->forWriting();
    if (!visit) return;
    SetEditingButtons();
    EntryMode = QStringLiteral("new");
    const qint64 rid2 = *visit;
    // Events insured today only give a warning; the entry goes on.
    const int insured = events::insuredEventsOn(mastdata().Dent, rid2, today8());
    if (insured > 0)
        errore().Show(QStringLiteral("اين بيمارامروز ") + QString::number(insured) + QStringLiteral("بار با بيمه پذيرش شده است"));
    Panel2->show();
    DBGrid1->setEnabled(false);
    // Reset after the panel is shown, so entryOpen is already true when its boxes change.
    ResetEntryPanel();
    // The core's defaults for the visit: its admission, validity date, prescription serial and
    // prescribing doctor.
    const events::NewEntry n = events::newEntryDefaults(mastdata().Dent, rid2);
    m_admission = n.admission;
    if (!n.validityDate.isEmpty()) etebar_date->setText(n.validityDate);
    E_radif->clear();
    sh_noskheh->setText(n.serial);
    if (!n.prescribingDoctor.isEmpty()) c_doc_n->setText(n.prescribingDoctor);
    date_nos->setText(today8());
    date_print->setText(today8());
}

void Tdarman::but_editClick() {
    const auto visit = m_visit->forWriting();
    if (!visit) return;
    // An edit needs an open, non-empty grid with a current record.
    if (!Events->isOpen() || Events->isEmpty() || Events->recNo() < 0) {
        errore().Show(kNothingToEdit);
        return;
    }
    // When the current row cannot be bound for editing nothing changes.
    if (!Opened->open()) return;
    EntryMode = QStringLiteral("edit");
    SetEditingButtons();
    Panel2->show();
    ResetEntryPanel();
    // The boxes are filled from the row first; the money is shown once they all are.
    m_loading = true;
    // m_loading is cleared on any way out, an exception included.
    const auto loadingDone = qScopeGuard([this] { m_loading = false; });
    m_admission = events::admissionOfVisit(mastdata().Dent, *visit);
    const QString validity = events::validityDateOf(m_admission);
    if (!validity.isEmpty()) etebar_date->setText(validity);
    auto f = [this](const char *column) { return Events->field(QLatin1String(column)); };
    if (!f("date_print").isNull()) date_print->setText(f("date_print").toString());
    if (!f("date_noskheh").isNull()) date_nos->setText(f("date_noskheh").toString());
    if (!f("c_doc_noskheh").isNull()) c_doc_n->setText(number(f("c_doc_noskheh")));
    // A null serial shows "000" and a null prescription number "0".
    sh_noskheh->setText(f("sh_noskheh").isNull() ? QStringLiteral("000") : f("sh_noskheh").toString());
    E_radif->setText(f("radif").isNull() ? QStringLiteral("0") : number(f("radif")));
    date_paz->setText(boxText(f("sdate")));
    c_servic->setText(number(f("service")));
    if (!f("PageNo").isNull()) PageNo->setText(f("PageNo").toString());
    tarefeh->setText(number(f("NTarefeh")));
    tedad->setText(number(f("snum")));
    mazad->setText(number(f("mazad")));
    if (!f("dar_bimar").isNull()) dar_bimar->setText(number(f("dar_bimar")));
    for (int i = 0; i < 4; ++i) {
        const QVariant t = Events->field(QStringLiteral("dandan%1").arg(i + 1));
        if (!t.isNull()) dandan[i]->setText(t.toString());
    }
    canal->setText(boxText(f("canalt")));
    c_doctor->setText(number(f("Dcode")));
    // A null treatment date shows the blank eight-character mask.
    date->setText(f("date_moalejeh").isNull() ? kEmptyShamsiDate8 : f("date_moalejeh").toString());
    if (!f("Doctorpercent").isNull()) darsad_doc->setText(number(f("Doctorpercent")));
    if (!f("darsad").isNull()) darsad_b->setText(number(f("darsad")));
    // A row without an operator takes the current operator.
    if (f("opr").isNull()) {
        c_opr->setText(QString::number(mastdata().OprCode));
        n_opr->setText(mastdata().OprName);
    } else {
        c_opr->setText(number(f("opr")));
        if (!f("o_name").isNull()) n_opr->setText(f("o_name").toString());
    }
    tozih_sayer->setText(boxText(f("tozih")));
    // The event's remarks fill both lists in the same order.
    for (const auto &r : events::eventRemarks(mastdata().Dent, f("row").toLongLong())) {
        n_tozih->addItem(r.name);
        c_tozih->addItem(QString::number(r.code));
    }
    // What the edit opened with: the save writes what differs from it, and the money
    // the entry computes from it tells a received amount computed from one typed or paid.
    m_loading = false;
    // m_loaded holds the entry as the boxes show it and the row as read; the two amounts let
    // showMoney tell a received amount computed from one typed or paid.
    m_loaded = {entryOfBoxes(), Opened->read()};
    m_loadedReceived = value(dar_bimar);
    m_loadedComputed = events::money(mastdata().Dent, *m_loaded).amounts.received;
    // Priced once with m_loading off and every box filled.
    showMoney();
    date_nos->setFocus(Qt::OtherFocusReason);
}

void Tdarman::but_saveClick() {
    // The service box's own check first, as leaving the box runs it: an unknown or
    // inactive code is refused and emptied.
    if (!m_service->checkLeave()) return;
    // The event is the loaded visit's, with its file and insurer.
    const auto visit = m_visit->forWriting();
    if (!visit) return;
    // An empty count is one unit, before anything is priced or stored.
    if (tedad->text().trimmed().isEmpty()) tedad->setText(QStringLiteral("1"));
    // The page is padded in the box too, so what is shown is what is stored.
    PageNo->setText(events::padPageNo(PageNo->text()));
    events::Entry e = entryOfBoxes();
    // The visit is taken from forWriting, not from the number last shown.
    e.rid2 = *visit;
    const events::Money money = events::money(mastdata().Dent, e);
    // refusedBy shows a refusal and the save stops with the entry kept as typed.
    if (refusedBy(this, events::checkBeforeSave(e, money.amounts.insurerShare))) return;
    if (refusedBy(this, events::checkPriced(money.amounts.fits))) return;
    // 0 marks a new event.
    const qint64 editRow = EntryMode == QLatin1String("edit") ? Opened->id() : 0;

    // With direct payment a new event and the payment of its received amount land
    // together or not at all, in one transaction; no flag of the hand-over outlives
    // the save, however it ends.
    const bool payNow = mastdata().cash_direct && EntryMode == QLatin1String("new") && events::receivedOf(e, money) != 0;
    std::optional<db::Transaction> together;
    // The transaction is opened before the event is stored, so the event and its payment commit
    // together.
    if (payNow) together.emplace(mastdata().Dent);
    DirectPaymentActive = mastdata().cash_direct;
    // The hand-over flag is cleared on any way out of the save.
    const auto handedOver = qScopeGuard([this] { DirectPaymentActive = false; });
    // A code that names no row is refused at its box, the entry kept as typed.
    events::Saved s;
    if (!savedWithKnownCodes(this, [&] {
            // An edit passes what it loaded as stored and the loaded entry; both add the admission
            // as read, so a change to it elsewhere refuses the save.
            edited::Stored stored = editRow != 0 ? m_loaded.stored : edited::Stored();
            s = events::saveEvent(mastdata().Dent, e, editRow, today8(), mastdata().ServerTime(),
                                  editRow != 0 && m_loaded ? &*m_loaded : nullptr, stored << m_admission);
        }))
        return;
    const int doctorCode = c_doctor->text().trimmed().toInt();
    // A payment not made ends the transaction in payDirect without a commit.
    if (payNow && !payDirect(s.row, doctorCode, events::receivedOf(e, money), money.amounts.received, together)) {
        errore().Show(kNotSavedUnpaid);  // nothing stored; the entry stays for a repeat
        return;
    }
    E_radif->setText(QString::number(s.prescriptionNo));
    // Kept as the text "true" or "false"; the number is kept only for a new prescription.
    NewPrescription = s.newPrescription ? QStringLiteral("true") : QStringLiteral("false");
    if (s.newPrescription) PrescriptionNo = int(s.prescriptionNo);
    SavedEventRow = int(s.row);
    SavedDoctorCode = doctorCode;
    ok().Show(s.newPrescription ? QStringLiteral("اين سرويس با شماره نسخه") + QString::number(s.prescriptionNo) + QStringLiteral("ثبت شد")
                                : kSaved);
    refreshEvents();
    // Closes the panel and returns to browsing.
    but_enserafClick();
}

void Tdarman::but_enserafClick() {
    // Leaves the loaded-edit state alone; ResetEntryPanel clears it on the next entry.
    SetBrowseButtons();
    n_tozih->clear();
    c_tozih->clear();
    Panel2->hide();
    Opened->close();
    sh_p->setReadOnly(false);
    EntryMode.clear();
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

void Tdarman::E_radifExit() {
    const QString typed = E_radif->text().trimmed();
    if (typed.isEmpty()) return;
    // A prescription number with no visit, or of this visit, is accepted.
    const auto rid = events::visitOfPrescription(mastdata().Dent, typed.toLongLong());
    if (!rid || QString::number(*rid) == sh_p->text().trimmed()) return;
    errore().Show(QStringLiteral("اين نسخه مربوط به پرونده ") + QString::number(*rid) + QStringLiteral("مي باشد"));
    // A number of another visit is put back to the row's number in an edit and emptied in a new
    // entry.
    E_radif->setText(EntryMode == QLatin1String("edit") ? number(Events->field(QStringLiteral("radif"))) : QString());
    if (entryOpen()) E_radif->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------
// Remarks

void Tdarman::tozihPick() {
    Tsearch_s &list = search_s();
    // Nothing happens when the picker is cancelled.
    const auto codes = list.PickMany(QStringLiteral("d_tozih"));
    if (!codes) return;
    QStringList have;
    for (int i = 0; i < c_tozih->count(); ++i) have << c_tozih->item(i)->text();
    for (int code : *codes) {
        // Codes already listed are skipped: picking 3 and 5 with 3 present adds only 5.
        if (have.contains(QString::number(code))) continue;
        QString remark;
        // The name comes from the picker's rows; a code found in none of them gets an empty name.
        for (int r = 0; r < list.ADOQuery1->rowCount(); ++r)
            if (list.ADOQuery1->value(r, QStringLiteral("code")).toInt() == code)
                remark = list.ADOQuery1->value(r, QStringLiteral("name")).toString();
        c_tozih->addItem(QString::number(code));
        n_tozih->addItem(remark);
    }
}

void Tdarman::Image3Click() {
    const int at = n_tozih->currentRow();
    if (at < 0) return;
    delete n_tozih->takeItem(at);
    // The name and its code are removed at the same index.
    if (at < c_tozih->count()) delete c_tozih->takeItem(at);
}

// ---------------------------------------------------------------------------
// Delete, end of treatment

void Tdarman::but_deleteClick() {
    const auto rid = m_visit->forWriting();
    if (!rid) return;
    // Without a current record the delete does nothing.
    if (!Events->isOpen() || Events->isEmpty() || Events->recNo() < 0) return;
    if (warning().Ask(kAskDelete) != 1) return;
    // The event's row key, the visit and the grid's current row as shown go to the core.
    events::deleteEvent(mastdata().Dent, Events->field(QStringLiteral("row")).toLongLong(), *rid, shown::currentRow(*Events));
    refreshEvents();
    errore().Show(kDeleted);
}

void Tdarman::but_endClick() {
    const auto visit = m_visit->forWriting();
    if (!visit) return;
    if (warning().Ask(kAskEnd) != 1) return;
    // When the core does not end the treatment the status and buttons stay as they are.
    if (!events::endTreatment(mastdata().Dent, *visit, mastdata().OprCode, today8(),
                              mastdata().ServerTime()))
        return;
    ok().Show(kEnded);
    L_STATUSE->setText(kFinished);
    SetFinishedButtons();
}

// ---------------------------------------------------------------------------
// Column chooser

void Tdarman::but_tableClick() {
    for (int i = 0; i < 14; ++i) {
        const QString column = QLatin1String(kChooser[i].second);
        bool visible = false;
        // An empty column stands for both service-name columns; the box is ticked when either one
        // is visible.
        const QStringList columns = column.isEmpty() ? QStringList{QStringLiteral("S_name_f"), QStringLiteral("S_name_l")}
                                                     : QStringList{column};
        for (const QString &c : columns) {
            const int at = Events->columnIndex(c);
            visible = visible || (at >= 0 && !DBGrid1->isColumnHidden(at));
        }
        // With nothing read every box is ticked.
        if (!Events->isOpen()) visible = true;
        CheckBox[i]->setChecked(visible);
    }
    Panel6->show();
}

void Tdarman::Bit_tClick() {
    QVariantMap chosen = DBGrid1->property("chosen").toMap();
    auto set = [&](const QString &column, bool visible) {
        // Keys are lowercased, as afterOpen looks them up.
        chosen.insert(column.toLower(), visible);
        const int at = Events->columnIndex(column);
        if (at >= 0) DBGrid1->setColumnHidden(at, !visible);
    };
    for (int i = 0; i < 14; ++i) {
        const bool ticked = CheckBox[i]->isChecked();
        const QString column = QLatin1String(kChooser[i].second);
        // The service-name box shows only the language's column: with zaban 1 and the box ticked,
        // S_name_l is shown and S_name_f hidden.
        if (column.isEmpty()) {
            const bool latin = mastdata().zaban == 1;
            set(QStringLiteral("S_name_f"), ticked && !latin);
            set(QStringLiteral("S_name_l"), ticked && latin);
        } else {
            set(column, ticked);
        }
    }
    DBGrid1->setProperty("chosen", chosen);
    Panel6->hide();
}

void Tdarman::BitBtn1Click() { Panel6->hide(); }

// ---------------------------------------------------------------------------
// Print

void Tdarman::but_printClick() {
    servicesprint::Heading h;
    h.patient = name->text();
    h.file = sh_p->text();
    Tfilter_darman &filter = filter_darman();
    // The date range goes into the heading only when both filter dates are set and the filter was
    // for this visit.
    if (!filter.az_date->isBlank() && !filter.ta_date->isBlank() && filter.FilterVisitNo == VisitNo && VisitNo != 0) {
        h.from = filter.az_date->text();
        h.to = filter.ta_date->text();
    }
    if (const auto clinic = clinicrow::name(mastdata().Dent)) h.clinic = *clinic;
    // Amounts are printed when t_tarefeh is 1.
    h.showAmounts = mastdata().t_tarefeh == 1;
    servicesprint::prepare(QuickRep3, h);
    // LastPrint keeps the paginated document the preview shows.
    LastPrint = print::paginate(QuickRep3, print::DataSetRows(*Events));
    printing::preview(*LastPrint, this);
}

// ---------------------------------------------------------------------------
// Other forms

void Tdarman::but_sandoghClick() {
    modal::exec(filter_darman());
}

void Tdarman::but_searchClick() {
    TSearch_bimar &search = Search_bimar();
    // The search starts over all patients, and reception's mode is cleared first.
    search.Radio_all->setChecked(true);
    paziresh().Mode.clear();
    search.Show();
    // A patient chosen in the search is loaded by the visit number it left.
    if (FmDefination().SelPid > 0) {
        sh_p->setText(QString::number(FmDefination().SelRid));
        LoadPatient();
    }
}

void Tdarman::but_pazClick() {
    // Reception cannot be opened while an entry is open.
    if (entryOpen()) return;
    if (paziresh().isVisible()) {
        close();  // reception opened this form: back to it
        return;
    }
    modal::exec(paziresh());
}

void Tdarman::but_closeClick() {
    Tpaziresh &reception = paziresh();
    if (reception.isVisible()) {
        // A visible reception is emptied and closed before this form closes, and the open entry is
        // dropped.
        reception.sh_parvendeh->clear();
        reception.CurPid = 0;
        reception.CurRid2 = 0;
        reception.close();
    }
    sh_p->clear();
    Panel2->hide();
    Opened->close();
    sh_p->setReadOnly(false);
    EntryMode.clear();
    close();
}

void Tdarman::SpeedButton1Click() {
    const auto visit = m_visit->forWriting();
    if (!visit) return;
    TTasavir &images = Tasavir();
    // Rid is set before the dialog is shown, as the pictures form reads its list by it.
    images.Rid = *visit;
    modal::exec(images);
}

void Tdarman::but_nobatClick() { openAppointments(); }
void Tdarman::BUT_PAR_KOLClick() { openCaseBill(); }

// The older settlement of every unsettled treatment of the visit at once.
void Tdarman::but_pardakhtClick() {
    const auto visit = m_visit->forWriting();
    if (!visit) return;
    pardakht().OpenVisit(*visit,
                         Events->isEmpty() ? QString() : Events->field(QStringLiteral("Sdate")).toString(), name->text(),
                         n_father->text());
    refreshEvents();
}

// The case bill on the visit, with the first grid row's doctor credited; the grid
// is read again afterwards (payments change the received amounts).
void Tdarman::openCaseBill() {
    // The visit is taken with forOpening rather than forWriting; visit 0 leaves the bill's number
    // box empty.
    const auto visit = m_visit->forOpening();
    if (!visit) return;
    Tpar_kol &bill = par_kol();
    if (!Events->isEmpty()) bill.edtAcount->setText(boxText(Events->value(0, QStringLiteral("Dcode"))));
    bill.sh_p->setText(*visit ? QString::number(*visit) : QString());
    bill.Show();
    refreshEvents();
}

// The appointment book, made ready for a booking of this visit.
void Tdarman::openAppointments() {
    const auto visit = m_visit->forOpening();
    if (!visit) return;
    Tnobat &book = nobat();
    book.CurRid = int(*visit);
    // Visit 0 leaves the book's file box empty; the book opens ready for a new booking.
    book.parvendeh->setText(*visit ? QString::number(*visit) : QString());
    book.name->setText(name->text().trimmed());
    book.Mode = QStringLiteral("new");
    modal::exec(book);
}

// The received amount of the event just saved, paid through the case bill without
// showing it (direct mode) or queued for the cash desk. The case bill ends the save's
// transaction as soon as it has recorded the payment or refused it, before any
// message or receipt; a payment not made at all leaves nothing of the save either.
bool Tdarman::payDirect(qint64 eventRow, int doctorCode, qint64 received, qint64 charge,
                        std::optional<db::Transaction> &together) {
    Tpar_kol &bill = par_kol();
    bool paid = false;
    // The callback commits the transaction when the bill recorded the payment and ends it without
    // a commit when it refused.
    bill.DirectPayment = {true, name->text().trimmed(), ServiceCode.toLongLong(), doctorCode, eventRow,
                          InsurerCode.toLongLong(), [&paid, &together](bool recorded) {
                              if (recorded) {
                                  together->commit();
                                  paid = true;
                              } else {
                                  together.reset();
                              }
                          }};
    // The hand-over is cleared on any way out.
    const auto handedOver = qScopeGuard([&bill] { bill.DirectPayment = {}; });
    bill.mab_naghd->setText(QString::number(received));
    bill.sh_p->setText(QString::number(VisitNo));
    bill.FileNo = FileNo;
    // Paid in full (1) or in part (2) of what the event charges the patient.
    if (const auto kind = casebill::paymentKind(received, charge)) bill.c_kind->setText(QString::number(*kind));
    // Setting cash 1 pays at the cash desk path; any other value takes the payment path.
    if (mastdata().cash == 1)
        bill.but_cashClick();
    else
        bill.but_parClick();
    // When the callback never ran, the transaction ends here without a commit.
    together.reset();  // after a commit this does nothing
    return paid;
}

/*
 * The appointment book, built either as the plain book (registered as route "Tnobat") or as the
 * grid book ("Tnobat2"). The grid book takes a masked date and a free slot for the doctor and day,
 * and searches patients by file number rather than by visit number. Toolbar actions bound to keys
 * drive the modes: new and edit enable the entry panel P_nobat, save writes through save() and
 * reloads, and the filter panel narrows the list. The list is the data module's ADOQuery3 shown in
 * DBGrid1. ListSql is the book's base statement, m_current is the statement on show, and
 * m_narrowDay an optional single day laid over it. Mode ("new", "edit" or empty), CurRid (the
 * number of the patient shown) and Opened (the row being edited) are shared by most handlers.
 */
#include "forms/appointments/Tnobat.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"
#include "forms/shell/boxtext.h"

#include "core/database/shownrow.h"
#include "core/database/clinicrow.h"
#include "core/database/db.h"
#include "core/print/rows.h"
#include "core/shell/dates.h"
#include "core/shell/mastdata.h"
#include "forms/print/printpreview.h"
#include "forms/reception/TSearch_bimar.h"
#include "forms/shell/checkfailure.h"
#include "forms/shell/grid.h"
#include "forms/shell/digits.h"
#include "forms/shell/TFmDefination.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/Tok.h"
#include "forms/shell/Tsearch_c.h"
#include "forms/shell/Twarning.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/editedrow.h"
#include "forms/shell/codepair.h"
#include "forms/shell/coderefusal.h"
#include "forms/shell/columnfit.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/navigation.h"
#include "forms/shell/platformbox.h"
#include "forms/shell/loadedvisit.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

using namespace appointments;

namespace {

const QString kNoData = QStringLiteral("براي اين بيمار اطلاعاتي ثبت نشده است");
const QString kAlreadyBooked = QStringLiteral("اين بيمار قبلا نوبت دهي شده است");
const QString kAboveCapacity = QStringLiteral("نوبت از تعداد نوبت تنظيم شده بيشتر است");
const QString kNothingToEdit = QStringLiteral("اطلاعاتي براي ويرايش وجود ندارد");
const QString kIncompleteRange = QStringLiteral("محدوده تاريخي ثبت ناقص مي باشد");
const QString kSaved = QStringLiteral("اطلاعات ثبت گرديد");
const QString kEdited = QStringLiteral("اطلاعات ويرايش گرديد");
const QString kDeleteQuestion = QStringLiteral("آيا مايل به حذف اطلاعات هستيد");
const QString kDeleted = QStringLiteral("اطلاعات حذف شد");
// Both hidden times are set to this value whenever the panel is cleared.
const QString kNoTime = QStringLiteral("00:00");

const QColor kRest(0xF3, 0xF7, 0xF2);   // 15923699
const QColor kEntry(0xDD, 0xEA, 0xD9);  // 14281437

// The list's columns as the grid shows them, right to left, with their titles.
const QList<QPair<QString, QString>> &gridColumns() {
    static const QList<QPair<QString, QString>> c{
        {"d_nobat", "تاريخ نوبت بعدي"}, {"active_view", "نوع نوبت"}, {"n_doc", "پزشك معالج"},
        {"name_b", "بيمار"},            {"n_ser", "نام سرويس"},      {"time_start", "ساعت شروع"},
        {"time_end", "ساعت پايان"},     {"rid", "شماره پرونده"},
    };
    return c;
}
// The grid book's columns add the slot number, num_nobat, and place the file number before the
// times.
const QList<QPair<QString, QString>> &gridBookColumns() {
    static const QList<QPair<QString, QString>> c{
        {"d_nobat", "تاريخ نوبت بعدي"}, {"num_nobat", "نوبت"},      {"active_view", "نوع نوبت"},
        {"n_doc", "پزشك معالج"},        {"name_b", "بيمار"},        {"rid", "شماره پرونده"},
        {"time_start", "ساعت شروع"},    {"time_end", "ساعت پايان"},
    };
    return c;
}

QLineEdit *edit(const char *objectName, QWidget *parent) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(objectName));
    return e;
}

void digitsOnly(QLineEdit *e) {
    acceptDigitsOnly(e);
}

QSqlDatabase dent() { return mastdata().Dent; }
// The shared data set that DBGrid1 shows and every reload reopens.
DataSet &list() { return *mastdata().ADOQuery3; }

}  // namespace

Tnobat &nobat() { return oneForm<Tnobat>(); }

// A form made without the flag is the plain book.
Tnobat::Tnobat(QWidget *parent) : Tnobat(false, parent) {}

Tnobat::Tnobat(bool gridBook, QWidget *parent) : QDialog(parent), m_gridBook(gridBook), m_layout(listLayout()) {
    setObjectName(gridBook ? QStringLiteral("Tnobat2") : QStringLiteral("Tnobat"));
    setWindowTitle(QStringLiteral("نوبت دهي"));
    setLayoutDirection(Qt::RightToLeft);

    // Each entry binds a key to its handler and, where it names one, to a toolbar button. F1 and
    // Esc confirm and cancel the filter and have no buttons.
    ActionList1 = new ActionTable(this, {
        {.name = "but_newClick", .button = "but_new", .caption = "F2   جديد", .key = Qt::Key_F2,
         .handler = [this] { but_newClick(); }, .image = ImageList::New, .startsNew = true},
        {.name = "But_saveClick", .button = "But_save", .caption = "F3   ذخيره", .key = Qt::Key_F3,
         .handler = [this] { But_saveClick(); }, .image = ImageList::Save, .saves = true},
        {.name = "But_editClick", .button = "But_edit", .caption = "F4   ويرايش", .key = Qt::Key_F4,
         .handler = [this] { But_editClick(); }, .image = ImageList::Edit},
        {.name = "but_enserafClick", .button = "but_enseraf", .caption = "F5 انصراف", .key = Qt::Key_F5,
         .handler = [this] { but_enserafClick(); }, .image = ImageList::Cancel, .cancels = true},
        {.name = "But_searchClick", .button = "But_search", .caption = "F6   جستجو", .key = Qt::Key_F6,
         .handler = [this] { But_searchClick(); }, .testsButton = true, .image = ImageList::Search},
        {.name = "But_delClick", .button = "But_del", .caption = "F8 حذف", .key = Qt::Key_F8,
         .handler = [this] { But_delClick(); }, .image = ImageList::Delete},
        {.name = "But_amarClick", .button = "But_amar", .caption = "آمار هاي نوبت دهيF9", .key = Qt::Key_F9,
         .handler = [this] { But_amarClick(); }, .image = ImageList::List},
        {.name = "f_okClick", .key = Qt::Key_F1, .handler = [this] { f_okClick(); }},
        {.name = "f_cancelClick", .key = Qt::Key_Escape, .handler = [this] { f_cancelClick(); }},
    });
    // F7 opens the slot grid in the grid book and prints in the plain book.
    if (gridBook)
        ActionList1->add({.name = "Bit_NOBATClick", .key = Qt::Key_F7, .handler = [this] { Bit_NOBATClick(); }});
    else
        ActionList1->add({.name = "But_printClick", .button = "But_print", .caption = "F7    چاپ", .key = Qt::Key_F7,
                          .handler = [this] { But_printClick(); }, .image = ImageList::Print});
    ActionList1->add({.name = "But_closeClick", .button = "But_close", .caption = "F10    خروج", .key = Qt::Key_F10,
                      .handler = [this] { But_closeClick(); }, .image = ImageList::Close});

    buildPanel();
    buildFilter();

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    setUpGrid(DBGrid1);
    DBGrid1->setModel(&list());
    // The row being edited is tracked over this grid and list, keyed by column "row" of table
    // d_nobat.
    Opened = new EditedRow(DBGrid1, &list(), QStringLiteral("row"), QStringLiteral("d_nobat"));
    Opened->afterRefusal([this] { But_editClick(); }, [this] { but_enserafClick(); });
    platform::onSignal(DBGrid1, &QTableView::clicked, this, [this](const QModelIndex &i) {
        // The current record is set before the handler runs, so DBGrid1CellClick reads the clicked
        // row. A double click also passes keepTimes true, which leaves the hidden times unchanged.
        list().setRecNo(i.row());
        platform::guarded([this] { DBGrid1CellClick(false); });
    });
    platform::onSignal(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        list().setRecNo(i.row());
        platform::guarded([this] { DBGrid1CellClick(true); });
    });

    auto *l = new QVBoxLayout(this);
    l->addWidget(ActionList1->toolbar());
    l->addWidget(P_nobat);
    l->addWidget(P_FILTER);
    l->addWidget(DBGrid1, 1);

    // The panel stays disabled until new or edit is chosen.
    P_nobat->setEnabled(false);
    setEntryColour(false);
    P_FILTER->hide();
    resize(980, 640);

    new EnterToNextControl(this, true);
    // After the Enter filter, so that the date box sees its Enter first.
    qApp->installEventFilter(this);

    // Only the plain book is opened through the main form's route.
    if (!gridBook) MAINFORM().setRoute(QStringLiteral("Tnobat"), [] { return &nobat(); });
}

void Tnobat::buildPanel() {
    P_nobat = new QFrame(this);
    P_nobat->setObjectName(QStringLiteral("P_nobat"));
    P_nobat->setFrameShape(QFrame::StyledPanel);
    P_nobat->setAutoFillBackground(true);
    auto *g = new QGridLayout(P_nobat);
    auto caption = [&](const QString &text, int r, int c) { g->addWidget(new QLabel(text, P_nobat), r, c); };

    parvendeh = edit("parvendeh", P_nobat);
    // The box takes focus only from a click or from code; Tab passes it by.
    parvendeh->setFocusPolicy(Qt::ClickFocus);
    parvendeh->setLayoutDirection(Qt::LeftToRight);
    digitsOnly(parvendeh);
    // The visit check looks up the patient for the number typed, and accepts it only if one is
    // found.
    m_visit = new LoadedVisit(parvendeh, [this](const QString &typed) {
        const auto number = m_visit->numberOf(typed);
        return number && FindAppointmentPatient(*number);
    });
    // The box shows a found number with a dash before its last two digits.
    m_visit->numberOf = [](const QString &text) -> std::optional<qint64> {
        bool ok = false;
        // "12345-67" becomes 1234567. Empty text, text that is not a number, or 0 gives no number.
        const qint64 n = QString(text).remove(QLatin1Char('-')).trimmed().toLongLong(&ok);
        return ok && n > 0 ? std::optional<qint64>(n) : std::nullopt;
    };
    name = edit("name", P_nobat);
    name->setReadOnly(true);
    name->setFocusPolicy(Qt::ClickFocus);
    caption(QStringLiteral(" پرونده دندانپزشكي :"), 0, 0);
    g->addWidget(parvendeh, 0, 1);
    caption(QStringLiteral("نام :"), 0, 2);
    g->addWidget(name, 0, 3, 1, 2);

    c_doctor = edit("c_doctor", P_nobat);
    n_doctor = edit("n_doctor", P_nobat);
    caption(QStringLiteral(" پزشك معالج :"), 1, 0);
    g->addWidget(c_doctor, 1, 1);
    g->addWidget(n_doctor, 1, 2, 1, 3);

    if (m_gridBook) {
        // The grid book takes an eight-digit Shamsi date with an exit check. The plain book takes
        // free text: a day count or a date.
        auto *date = new MaskEdit(MaskEdit::ShamsiDate8, QStringLiteral("d_nobat"), P_nobat);
        date->useDateExit();
        d_nobat = date;
    } else {
        d_nobat = edit("d_nobat", P_nobat);
        d_nobat->setLayoutDirection(Qt::LeftToRight);
    }
    L_rooz = new QLabel(P_nobat);
    L_rooz->setObjectName(QStringLiteral("L_rooz"));
    caption(QStringLiteral("تاريخ نوبت بعدي:"), 2, 0);
    g->addWidget(d_nobat, 2, 1);
    g->addWidget(L_rooz, 2, 2);
    // The weekday label is shown in the plain book only.
    L_rooz->setVisible(!m_gridBook);

    c_time = edit("c_time", P_nobat);
    digitsOnly(c_time);
    n_time = edit("n_time", P_nobat);
    n_time->setReadOnly(true);
    n_time->setFocusPolicy(Qt::ClickFocus);
    caption(QStringLiteral("كد نوبت :"), 3, 0);
    g->addWidget(c_time, 3, 1);
    g->addWidget(n_time, 3, 2, 1, 3);

    c_servic = edit("c_servic", P_nobat);
    n_servic = edit("n_servic", P_nobat);
    caption(QStringLiteral("نوع سرويس :"), 4, 0);
    g->addWidget(c_servic, 4, 1);
    g->addWidget(n_servic, 4, 2, 1, 3);

    RadioGroup1 = new QGroupBox(QStringLiteral("نوع نوبت "), P_nobat);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto *rl = new QHBoxLayout(RadioGroup1);
    Radio_asli = new QRadioButton(QStringLiteral("اصلي"), RadioGroup1);
    Radio_asli->setObjectName(QStringLiteral("Radio_asli"));
    Radio_rezerv = new QRadioButton(QStringLiteral("رزرو"), RadioGroup1);
    Radio_rezerv->setObjectName(QStringLiteral("Radio_rezerv"));
    rl->addWidget(Radio_asli);
    rl->addWidget(Radio_rezerv);
    Radio_asli->setChecked(true);
    g->addWidget(RadioGroup1, 0, 5, 3, 1);

    n_unit = edit("n_unit", P_nobat);
    n_unit->hide();
    row = edit("row", P_nobat);
    row->hide();
    time_start = new MaskEdit(MaskEdit::Time, QStringLiteral("time_start"), P_nobat);
    time_start->hide();
    time_end = new MaskEdit(MaskEdit::Time, QStringLiteral("time_end"), P_nobat);
    time_end->hide();
    g->setColumnStretch(3, 1);

    // After a doctor is chosen, focus moves on to the date.
    new CodePair(c_doctor, n_doctor, {.table = QStringLiteral("doctors"), .next = d_nobat});
    if (m_gridBook) {
        // The chair shows the slots picked on the grid; the service is typed as it stands.
        n_unit->show();
        g->addWidget(new QLabel(QStringLiteral("يونيت :"), P_nobat), 5, 0);
        g->addWidget(n_unit, 5, 1);
        c_servic->setMaxLength(6);
        n_servic->hide();
        // In the grid book, leaving the date narrows the list to that day.
        onLeave(d_nobat, [this] { platform::guarded([this] { gridDateExit(); }); });
        onLeave(c_time, [this] {
            // A code that found no slot text is refused. Once a free slot has filled n_time,
            // leaving passes.
            if (c_time->text().trimmed().isEmpty() || !n_time->text().isEmpty()) return;
            c_time->clear();
            errore().Show(QStringLiteral("اين نوبت مربوط به بيمار ديگري است!"));
            c_time->setFocus(Qt::OtherFocusReason);
        });
    } else {
        // The plain book picks its service list with serviceList, chosen by whether zaban is 1.
        const Statement services = serviceList(mastdata().zaban == 1);
        new CodePair(c_servic, n_servic, {.table = QStringLiteral("Services"), .listSql = services.text()});
    }
    // After the slot code, focus moves to the service.
    setNextControl(c_time, c_servic);
    // Each code box is capped to the width of its column in table d_nobat.
    fitToColumn(c_doctor, QStringLiteral("d_nobat"), QStringLiteral("c_doc"));
    fitToColumn(c_servic, QStringLiteral("d_nobat"), QStringLiteral("c_service"));
    fitToColumn(c_time, QStringLiteral("d_nobat"), QStringLiteral("num_nobat"));

    platform::onSignal(parvendeh, &QLineEdit::textChanged, this, [this] { parvendehChange(); });
    onLeave(parvendeh, [this] { platform::guarded([this] { parvendehExit(); }); });
    // Clearing the date also clears the weekday shown beside it.
    platform::onSignal(d_nobat, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (t.isEmpty()) L_rooz->clear();
    });
    connect(c_time, &QLineEdit::textChanged, this, [this] { platform::guarded([this] { c_timeChange(); }); });
}

void Tnobat::buildFilter() {
    P_FILTER = new QFrame(this);
    P_FILTER->setObjectName(QStringLiteral("P_FILTER"));
    P_FILTER->setFrameShape(QFrame::StyledPanel);
    auto *g = new QGridLayout(P_FILTER);
    g->addWidget(new QLabel(QStringLiteral("ايجاد محدوديت بر اساس :"), P_FILTER), 0, 0, 1, 2);
    az_date = new MaskEdit(MaskEdit::ShamsiDate8, QStringLiteral("az_date"), P_FILTER);
    ta_date = new MaskEdit(MaskEdit::ShamsiDate8, QStringLiteral("ta_date"), P_FILTER);
    g->addWidget(new QLabel(QStringLiteral("از تاريخ :"), P_FILTER), 1, 0);
    g->addWidget(az_date, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("تا تاريخ :"), P_FILTER), 1, 2);
    g->addWidget(ta_date, 1, 3);
    c_doc_filter = edit("c_doc_filter", P_FILTER);
    n_doc_filter = edit("n_doc_filter", P_FILTER);
    g->addWidget(new QLabel(QStringLiteral(" پزشك معالج  :"), P_FILTER), 2, 0);
    g->addWidget(c_doc_filter, 2, 1);
    g->addWidget(n_doc_filter, 2, 2, 1, 2);
    sh_p_filter = edit("sh_p_filter", P_FILTER);
    digitsOnly(sh_p_filter);
    n_filter = edit("n_filter", P_FILTER);
    n_filter->setReadOnly(true);
    n_filter->setFocusPolicy(Qt::ClickFocus);
    g->addWidget(new QLabel(QStringLiteral(" پرونده :"), P_FILTER), 3, 0);
    g->addWidget(sh_p_filter, 3, 1);
    g->addWidget(n_filter, 3, 2, 1, 2);
    n_nobat_filter = edit("n_nobat_filter", P_FILTER);
    g->addWidget(new QLabel(QStringLiteral("شماره نوبت :"), P_FILTER), 4, 0);
    g->addWidget(n_nobat_filter, 4, 1);
    f_ok = new QPushButton(QStringLiteral("تاييد F1"), P_FILTER);
    f_ok->setObjectName(QStringLiteral("f_ok"));
    f_cancel = new QPushButton(QStringLiteral("انصراف Esc"), P_FILTER);
    f_cancel->setObjectName(QStringLiteral("f_cancel"));
    g->addWidget(f_ok, 4, 2);
    g->addWidget(f_cancel, 4, 3);
    connect(f_ok, &QPushButton::clicked, this, [this] { platform::guarded([this] { f_okClick(); }); });
    connect(f_cancel, &QPushButton::clicked, this, [this] { platform::guarded([this] { f_cancelClick(); }); });

    new CodePair(c_doc_filter, n_doc_filter, {.table = QStringLiteral("doctors")});
    // Typing a file number in the filter shows that patient's name, looked up in the book.
    connect(sh_p_filter, &QLineEdit::textChanged, this, [this] { platform::guarded([this] { sh_p_filterChange(); }); });
}

void Tnobat::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    platform::guarded([this] { FormShow(); });
}

bool Tnobat::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (watched == d_nobat) {
            // An Enter that d_nobatEnter refuses is consumed, so the focus stays on the date.
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                bool moveOn = true;
                platform::guarded([&] { moveOn = d_nobatEnter(); });
                return !moveOn;  // else the Enter filter moves the focus on
            }
            const QString t = k->text();
            // Apart from Backspace and keys without text, only ASCII digits get through: "7"
            // passes, while a letter or "/" is swallowed.
            if (!t.isEmpty() && k->key() != Qt::Key_Backspace && !(t.size() == 1 && t[0].isDigit() && t[0].unicode() < 128))
                return true;
        } else if (watched == c_time && (k->key() == Qt::Key_PageDown || k->key() == Qt::Key_Insert)) {
            platform::guarded([this] { openSlotLookup(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tnobat::setEntryColour(bool entry) {
    QPalette p = P_nobat->palette();
    p.setColor(QPalette::Window, entry ? kEntry : kRest);
    P_nobat->setPalette(p);
}

void Tnobat::setButtons(const QStringList &on, const QStringList &off) {
    ActionList1->setButtonsEnabled(on, true);
    ActionList1->setButtonsEnabled(off, false);
}

void Tnobat::SetAppointmentButtons() {
    // The resting state: entry buttons off, list actions on.
    setButtons({"but_new", "But_edit", "But_del", "But_amar", "But_close"}, {"But_save", "but_enseraf", "But_search"});
}

void Tnobat::openList(const Statement &s) {
    // Opening a new statement drops any narrowing to one day.
    m_current = s;
    m_narrowDay.clear();
    reloadKeeping();
}

void Tnobat::reloadKeeping() {
    // The book's list is read when it is shown: before that no key has a list to read.
    if (ListSql.sql.isEmpty()) return;
    DataSet &set = list();
    const auto &columns = m_gridBook ? gridBookColumns() : gridColumns();
    for (const auto &[column, title] : columns) set.setTitle(column, title);
    // A narrowed day is laid over the statement on show, not over the base statement.
    const Statement s = m_narrowDay.isEmpty() ? m_current : narrowedToDay(m_current, m_narrowDay);
    // A long book shows at once: the rows after the first are read as the grid scrolls.
    mastdata().OpenQuery3(s.text(), s.params, DataSet::Fetch::AsNeeded);
    // Only the list's own columns, in their order.
    QStringList fields;
    for (const auto &[column, title] : columns) fields << column;
    showColumns(DBGrid1, set, fields);
}

void Tnobat::reload() {
    // startList cleared the base statement's order. Reload restores the order this book's own
    // statement carries, so the whole book shows as it first opened.
    Statement s = ListSql;
    s.order = m_gridBook ? gridBookListStatement(QString()).order : listStatement(QString()).order;
    openList(s);
}

QString Tnobat::today8() const { return ToShamsiDate8(mastdata().ServerDate()); }

void Tnobat::startList() {
    // The grid book starts from mastdata().date_search, the plain book from date_nobat.
    const Statement book = m_gridBook ? gridBookListStatement(mastdata().date_search) : listStatement(mastdata().date_nobat);
    ListSql = book;
    // ListSql keeps the base without its order, for filters and name lookups to build on.
    // m_current keeps the ordered statement on show.
    ListSql.order.clear();
    m_current = book;
}

void Tnobat::FormShow() {
    startList();
    reload();
    // The capacity is read on every showing. The save uses it to refuse a full day, and a grid
    // click uses it to flag rows above it.
    Capacity = capacity(dent());
    ClearAppointmentPanel();
    SetAppointmentButtons();
    m_visit->loaded(CurRid);  // the caller's visit
    Opened->close();
}

void Tnobat::ClearAppointmentPanel() {
    parvendeh->clear();
    name->clear();
    // When doctor_statuse is 1, the operator's own doctor code is filled in.
    c_doctor->setText(mastdata().doctor_statuse == 1 ? QString::number(mastdata().c_doc) : QString());
    c_time->clear();
    n_time->clear();
    setTimes(kNoTime, kNoTime);
    if (m_gridBook)
        d_nobat->setText(today8());
    else
        d_nobat->clear();
    // During an edit the row id is kept, because it names the appointment the edit writes.
    if (Mode != QLatin1String("edit")) row->clear();
    // The unit starts at "1".
    n_unit->setText(QStringLiteral("1"));
    Radio_asli->setChecked(true);
    // The grid book keeps its typed service when the panel is cleared.
    if (!m_gridBook) c_servic->clear();
    L_rooz->clear();
}

void Tnobat::setTimes(const QString &start, const QString &end) {
    time_start->setText(start);
    time_end->setText(end);
}

QString Tnobat::dateText() const { return d_nobat->text(); }

void Tnobat::but_newClick() {
    setButtons({"But_save", "but_enseraf", "But_search", "But_del"}, {"but_new", "But_edit"});
    P_nobat->setEnabled(true);
    setEntryColour(true);
    ClearAppointmentPanel();
    // A patient already shown (CurRid not 0) is filled in for the new booking.
    if (CurRid != 0) parvendeh->setText(QString::number(CurRid));
    Mode = QStringLiteral("new");
    parvendeh->setFocus(Qt::OtherFocusReason);
}

void Tnobat::parvendehChange() {
    if (parvendeh->text().isEmpty()) {
        name->clear();
        c_doctor->clear();
    }
}

void Tnobat::parvendehExit() {
    const QString t = parvendeh->text();
    // A dash at index 6 marks a number the form itself showed, so no lookup runs. For example,
    // 12345678 is shown as "123456-78".
    if (t.isEmpty() || (t.size() >= 7 && t[6] == QLatin1Char('-'))) return;
    FindAppointmentPatient(t.toLongLong());
}

bool Tnobat::FindAppointmentPatient(qint64 number) {
    // The grid book looks the patient up by file number, the plain book by visit number.
    const auto p = m_gridBook ? findByFile(dent(), number) : findByVisit(dent(), number);
    if (!p) {
        // While the filter is open, only the filter boxes are changed; the panel and CurRid are
        // left alone.
        if (!P_FILTER->isVisible()) {
            // No patient has the number: none is shown and none is booked for.
            CurRid = 0;
            m_visit->forget();
            name->clear();
        }
        errore().Show(kNoData);
        // The grid book keeps the number as typed after the error.
        if (!m_gridBook) parvendeh->clear();
        parvendeh->setFocus(Qt::OtherFocusReason);
        return false;
    }
    ShowAppointmentPatient(*p);
    if (!P_FILTER->isVisible()) c_doctor->setFocus(Qt::OtherFocusReason);
    return true;
}

void Tnobat::ShowAppointmentPatient(const Patient &p) {
    ClearAppointmentPanel();
    // The number each book stores in d_nobat.rid: a visit number, or the grid book's file number.
    const qint64 number = m_gridBook ? p.rid : p.rid2;
    if (!P_FILTER->isVisible()) {
        parvendeh->setText(dashedNumber(number));
        CurRid = int(number);
        m_visit->loaded(number);
        name->setText(p.name);
        c_doctor->setText(p.doctor);
        if (m_gridBook) d_nobat->setText(today8());
    } else {
        sh_p_filter->setText(QString::number(number));
        n_filter->setText(p.name);
    }
}

void Tnobat::But_searchClick() {
    TSearch_bimar &search = Search_bimar();
    search.Radio_all->setChecked(true);
    search.Show();
    // When the search dialog has a pick (SelPid above 0), its SelRid is looked up as typed.
    if (FmDefination().SelPid > 0) FindAppointmentPatient(FmDefination().SelRid);
}

bool Tnobat::d_nobatEnter() {
    // The grid book handles its date on leaving the box, so Enter always moves on.
    if (m_gridBook) return true;
    const QString t = d_nobat->text().trimmed();
    // Empty text, or text with '/' at index 2, is taken as already being a date and moves on
    // unchanged. Anything else must be a day count.
    if (t.isEmpty() || (t.size() >= 3 && t[2] == QLatin1Char('/'))) return true;
    const auto count = parseDayCount(t);
    if (!count) {
        errore().Show(kBadDayCount);
        d_nobat->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The count is taken from today's local date. The result gives the date to store, its weekday
    // and the count used.
    const NextDate next = nextAppointmentDate(dent(), QDate::currentDate(), *count);
    DayCount = next.dayCount;
    d_nobat->setText(next.date8);
    L_rooz->setText(next.weekday);

    // Whether the focus may move on depends on the check for a booking already on that day.
    return narrowToDay(next.date8);
}

bool Tnobat::narrowToDay(const QString &date8) {
    // Only a new booking with a file number typed is checked and narrowed.
    if (parvendeh->text().isEmpty() || Mode != QLatin1String("new")) return true;
    // The patient may have only one booking per day. The check runs against the rows loaded in the
    // list.
    if (listHolds(list(), CurRid, date8)) {
        errore().Show(kAlreadyBooked);
        d_nobat->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The list then shows only that day's bookings, until a new statement is opened.
    m_narrowDay = date8;
    reloadKeeping();
    return true;
}

void Tnobat::gridDateExit() {
    const QString t = d_nobat->text();
    // Nothing happens for an empty mask, an invalid date, or when the focus has come back to the
    // date box.
    if (t == kEmptyShamsiDate8 || !IsValidShamsiDate(t) || QApplication::focusWidget() == d_nobat) return;
    narrowToDay(t);
}

void Tnobat::c_timeChange() {
    const QString code = c_time->text().trimmed();
    // A slot needs a code, a doctor and a date. Without all three, every slot box is cleared, and
    // the blocker stops the clearing from calling this handler again.
    if (code.isEmpty() || c_doctor->text().trimmed().isEmpty() || dateText() == kEmptyShamsiDate8) {
        const QSignalBlocker block(c_time);
        c_time->clear();
        n_time->clear();
        time_start->clear();
        time_end->clear();
        return;
    }
    // The grid book asks for a slot free for this doctor on this date. The plain book looks up an
    // active slot by its code alone.
    const auto slot = m_gridBook ? freeSlot(dent(), code.toInt(), c_doctor->text().trimmed().toInt(), dateText())
                                 : activeSlot(dent(), code.toInt());
    // When no slot matches, the text and times are left as they were.
    if (slot) {
        n_time->setText(slot->text());
        setTimes(slot->from, slot->to);
    }
}

void Tnobat::openSlotLookup() {
    const Statement s = m_gridBook ? openSlotList(c_doctor->text().trimmed().toInt(), dateText()) : activeSlotList();
    // A pick sets the code, and its change handler then fills the slot text and the times.
    if (const auto pick = search_c().Lookup(s.text(), s.params)) c_time->setText(pick->code.toString());
}

void Tnobat::But_saveClick() {
    // The booking is for the patient shown; a number typed since is looked up first.
    if (!parvendeh->text().trimmed().isEmpty() && !m_visit->forWriting()) return;
    auto failure = checkBeforeSave({Mode, parvendeh->text(), c_doctor->text(), dateText(), c_time->text()}, !m_gridBook);
    if (!failure && m_gridBook && c_doctor->text().trimmed().isEmpty())
        failure = checkBeforeSave({Mode, parvendeh->text(), QString(), dateText(), c_time->text()});
    if (refusedBy(this, failure)) return;
    const bool edit = Mode == QLatin1String("edit");
    // An edit writes the row Opened holds. An id of 0 or less means there is no row, and the edit
    // is refused.
    const qint64 editRow = edit ? Opened->id() : 0;
    if (edit && editRow <= 0) {
        errore().Show(kNothingToEdit);
        return;
    }
    // A code that names no row is refused at its box, the entry kept as typed.
    SaveResult saved = SaveResult::Saved;
    // A refused code stops here and the entry stays as typed. Otherwise saved holds the outcome of
    // the write.
    if (!savedWithKnownCodes(this, [&] {
            // The appointment is passed as it was read when the edit began, along with the one now
            // typed.
            saved = save(dent(), typedAppointment(), Capacity, editRow, Opened->loaded<Appointment>());
        }))
        return;
    // Full means the day already holds Capacity bookings.
    if (saved == SaveResult::Full) {
        errore().Show(kFull);
        return;
    }
    // The list reopens without any day narrowing.
    openList(m_current);
    ok().Show(edit ? kEdited : kSaved);
    setEntryColour(false);
    CurRid = 0;
    m_visit->forget();
    ClearAppointmentPanel();
    Mode.clear();
    Opened->close();
    setButtons({"but_new", "But_edit"}, {"But_save", "But_search"});
}

Appointment Tnobat::typedAppointment() const {
    Appointment a;
    a.rid = CurRid;
    a.doctor = c_doctor->text().trimmed().toInt();
    a.timeStart = time_start->text();
    a.timeEnd = time_end->text();
    a.date = dateText();
    // A code that gives no slot number is written as 0.
    a.slot = slotCode(c_time->text()).value_or(0);
    a.main = Radio_asli->isChecked();
    const QString service = c_servic->text().trimmed();
    // The plain book always writes the unit and a service, 0 when none is typed. The grid book
    // sets the service only when one is typed.
    if (!m_gridBook) {
        a.unit = n_unit->text();
        a.service = service.isEmpty() ? QVariant(0) : QVariant(service.toLongLong());
    } else if (!service.isEmpty()) {
        a.service = service.toLongLong();
    }
    return a;
}

void Tnobat::DBGrid1CellClick(bool keepTimes) {
    DataSet &set = list();
    // Without a current row (-1), nothing is shown.
    if (set.recNo() < 0) return;
    CurRid = set.field(QStringLiteral("rid")).toInt();
    m_visit->loaded(CurRid);
    parvendeh->setText(boxText(set.field(QStringLiteral("rid"))));
    // A row whose slot number is above Capacity shows an error instead of the patient's name.
    if (set.field(QStringLiteral("num_nobat")).toInt() > Capacity)
        errore().Show(kAboveCapacity);
    else
        name->setText(boxText(set.field(QStringLiteral("name_b"))));
    const QVariant doctor = set.field(QStringLiteral("c_doc"));
    if (!doctor.isNull()) c_doctor->setText(doctor.toString());
    const QVariant date = set.field(QStringLiteral("d_nobat"));
    // A date with no value shows as the empty date mask.
    d_nobat->setText(date.isNull() ? kEmptyShamsiDate8 : date.toString());
    row->setText(boxText(set.field(QStringLiteral("row"))));
    const QVariant unit = set.field(QStringLiteral("unit"));
    n_unit->setText(unit.isNull() ? QStringLiteral("1") : unit.toString());
    const QVariant slot = set.field(QStringLiteral("num_nobat"));
    c_time->setText(slot.isNull() ? QStringLiteral("0") : slot.toString());
    const QString start = set.field(QStringLiteral("time_start")).toString();
    const QString end = set.field(QStringLiteral("time_end")).toString();
    // The slot text shows the end first: start 08:00 and end 09:00 give "09:00-08:00".
    n_time->setText(slot.isNull() ? QString() : end + QLatin1Char('-') + start);
    // A double click (keepTimes) leaves the hidden times as they were.
    if (!slot.isNull() && !keepTimes) setTimes(start, end);
    // The service (0 or none: the box empty) and the kind, which an edit writes back.
    const QVariant service = set.field(QStringLiteral("c_service"));
    c_servic->setText(service.isNull() || service.toLongLong() == 0 ? QString() : boxText(service));
    const QVariant kind = set.field(QStringLiteral("kind_nobat"));
    (!kind.isNull() && kind.toInt() == 0 ? Radio_rezerv : Radio_asli)->setChecked(true);
}

void Tnobat::But_editClick() {
    if (list().isEmpty() || parvendeh->text().isEmpty()) {
        errore().Show(kNothingToEdit);
        return;
    }
    // The appointment the panel shows, read as stored now: the panel shows it so.
    DataSet &set = list();
    // The panel's row must still be in the list and open for editing; if either fails, the edit is
    // refused.
    if (!set.locate(QStringLiteral("row"), row->text().toLongLong()) || !Opened->open()) {
        errore().Show(kNothingToEdit);
        return;
    }
    // The panel is refilled from the located row as it reads now.
    DBGrid1CellClick(false);
    setButtons({"But_save", "but_enseraf", "But_search", "But_del"}, {"but_new", "But_edit"});
    P_nobat->setEnabled(true);
    setEntryColour(true);
    Mode = QStringLiteral("edit");
    // The typed values at the start of the edit are kept, for the save to compare against.
    Opened->keep(typedAppointment());
    c_doctor->setFocus(Qt::OtherFocusReason);
}

void Tnobat::but_enserafClick() {
    ClearAppointmentPanel();
    SetAppointmentButtons();
    P_nobat->setEnabled(false);
    setEntryColour(false);
    // The full list is reopened only when it was narrowed to one day.
    if (!m_narrowDay.isEmpty()) openList(m_current);
    Mode.clear();
    Opened->close();
}

void Tnobat::But_delClick() {
    DataSet &set = list();
    if (set.recordCount() < 1) return;
    // Only an answer of 1 goes on to delete.
    if (warning().Ask(kDeleteQuestion) != 1) return;
    row->setText(boxText(set.field(QStringLiteral("row"))));
    // The current row's id is deleted, together with the row as the grid shows it.
    remove(dent(), row->text().toLongLong(), shown::currentRow(set));
    // Any narrowing to one day is kept after the delete.
    reloadKeeping();
    errore().Show(kDeleted);
    ClearAppointmentPanel();
}

void Tnobat::But_amarClick() {
    setButtons({"But_search"}, {"but_new", "But_save", "But_edit", "but_enseraf", "But_del"});
    const QString today = today8();
    az_date->setText(today);
    ta_date->setText(today);
    // The grid book fills the doctor filter as a new entry does. The plain book clears the doctor
    // and file filters.
    if (m_gridBook) {
        c_doc_filter->setText(mastdata().doctor_statuse == 1 ? QString::number(mastdata().c_doc) : QString());
    } else {
        c_doc_filter->clear();
        sh_p_filter->clear();
    }
    n_nobat_filter->clear();
    P_FILTER->show();
    az_date->setFocus(Qt::OtherFocusReason);
}

void Tnobat::sh_p_filterChange() {
    const QString t = sh_p_filter->text().trimmed();
    // The name stays empty until the book has a statement to search.
    n_filter->setText(t.isEmpty() || ListSql.sql.isEmpty() ? QString() : patientNameInList(dent(), ListSql, t));
}

void Tnobat::f_okClick() {
    // The filter always builds on the base ListSql and not on the list on show, so filters never
    // stack.
    const FilterResult r = filtered(ListSql, {az_date->text(), ta_date->text(), c_doc_filter->text(), sh_p_filter->text(),
                                              n_nobat_filter->text()},
                                      m_gridBook);
    // An incomplete range is reported, but the list still opens with the statement returned.
    if (r.incompleteDates) errore().Show(kIncompleteRange);
    openList(r.statement);
}

void Tnobat::f_cancelClick() {
    // Esc during an entry ends it as its cancel does.
    if (ActionList1->button(QStringLiteral("but_enseraf"))->isEnabled()) but_enserafClick();
    reload();  // the whole book again, in the order it opened with
    P_FILTER->hide();
    SetAppointmentButtons();
}

void Tnobat::But_printClick() {
    // The printed list is kept in m_lastPrint for the preview.
    m_lastPrint = printList(m_layout, print::DataSetRows(list()),
                            {clinicrow::name(dent()).value_or(QString()), az_date->text(), ta_date->text(),
                             mastdata().ServerDate()});
    printing::preview(m_lastPrint, this);
}

void Tnobat::But_closeClick() {
    // The filter panel is hidden so the next opening starts without it.
    P_FILTER->hide();
    close();
}

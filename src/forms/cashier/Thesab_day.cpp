/*
 * Keeps the daily cash account: typed figures become a dailycash::Account, F1 sums them into the
 * read-only total box, and a save inserts or updates a row depending on Mode. After the save, the
 * form re-reads the list, previews the slip and resets the boxes. The saved accounts are listed
 * from the shared set mastdata().ADOQuery2 through a TitledProxy, and that set's current record
 * follows the grid's current row. The edit button loads that record into the boxes, and Opened
 * holds it until a save or Reset. Any change to an amount puts the total back to "0", and a save
 * refuses a total of "0", so F1 must come after the last change.
 */
#include "forms/cashier/Thesab_day.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"
#include "forms/shell/boxtext.h"
#include "forms/shell/columnfit.h"

#include "core/cashier/dailycash.h"
#include "core/shell/numbers.h"
#include "core/database/db.h"
#include "core/database/columnwidth.h"
#include "core/database/shownrow.h"
#include "core/print/document.h"
#include "core/print/rows.h"
#include "core/reports/totals.h"
#include "core/shell/mastdata.h"
#include "forms/cashier/titledproxy.h"
#include "forms/print/printpreview.h"
#include "forms/shell/digits.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/Tok.h"
#include "forms/shell/Twarning.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/editedrow.h"
#include "forms/shell/grid.h"
#include "forms/shell/imagelist.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/navigation.h"
#include "forms/shell/platformbox.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QTableView>

namespace {

// Shown when the total box still reads "0" at save.
const QString kMsgNoTotal = QStringLiteral("مقدار كل صندوق محاسبه نشده است");
const QString kMsgNotEditing = QStringLiteral("اطلاعات در حالت ثبت جديد يا ويرايش نيست");
const QString kMsgNotWhole = QStringLiteral("مقدار وارد شده عدد صحيح نيست");

// The box's number, or the platform's error box naming the fault.
qint64 amountOf(QLineEdit *box) {
    // A failed read throws out of the whole guarded block that called it, so but_kolClick leaves
    // the total untouched and but_saveClick writes nothing.
    const std::optional<qint64> n = dailycash::amount(box->text());
    if (!n) throw std::runtime_error(("'" + box->text() + "' : ").toStdString() + kMsgNotWhole.toStdString());
    return *n;
}

}  // namespace

// Every caller gets the one shared instance that oneForm keeps.
Thesab_day &hesab_day() { return oneForm<Thesab_day>(); }

Thesab_day::Thesab_day(QWidget *parent)
    : QDialog(parent), QREP_CASH(dailycash::slipLayout()), QRep_day_hesab(dailycash::listLayout()) {
    setObjectName(QStringLiteral("Thesab_day"));
    setWindowTitle(QStringLiteral("حساب روزانه"));
    setLayoutDirection(Qt::RightToLeft);
    resize(900, 560);

    // but_kolClick has only the F1 key and no toolbar button.
    ActionList1 = new ActionTable(this, {
        {.name = "but_newClick", .button = "but_new", .caption = "F2 جديد", .key = Qt::Key_F2,
         .handler = [this] { but_newClick(); }, .image = ImageList::New, .startsNew = true},
        {.name = "but_saveClick", .button = "but_save", .caption = "F3 ثبت", .key = Qt::Key_F3,
         .handler = [this] { but_saveClick(); }, .image = ImageList::Save, .saves = true},
        {.name = "but_editClick", .button = "but_edit", .caption = "ويرايش F4", .key = {},
         .handler = [this] { but_editClick(); }, .image = ImageList::Edit},
        {.name = "but_cancelClick", .button = "but_cancel", .caption = "F5 انصراف", .key = Qt::Key_F5,
         .handler = [this] { but_cancelClick(); }, .image = ImageList::Cancel, .cancels = true},
        {.name = "but_delClick", .button = "but_del", .caption = "F8 حذف", .key = {},
         .handler = [this] { but_delClick(); }, .image = ImageList::Delete},
        {.name = "but_printClick", .button = "but_print", .caption = "F4   چاپ", .key = {},
         .handler = [this] { but_printClick(); }, .image = ImageList::Print},
        {.name = "but_kolClick", .key = Qt::Key_F1, .handler = [this] { but_kolClick(); }},
        {.name = "but_closeClick", .button = "but_close", .caption = "F10 خروج", .key = Qt::Key_F10,
         .handler = [this] { close(); }, .image = ImageList::Close},
    });

    // A width of 0 leaves the box's default maximum length.
    auto edit = [this](const char *name, int width) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        if (width > 0) e->setMaxLength(width);
        return e;
    };
    date = new MaskEdit(MaskEdit::ShamsiDate8, QStringLiteral("date"), this);
    E_sandogh = edit("E_sandogh", 16);
    E_dar_pro = edit("E_dar_pro", 16);
    e_dar_unpro = edit("e_dar_unpro", 16);
    E_bed_unpro = edit("E_bed_unpro", 16);
    E_bede_pro = edit("E_bede_pro", 16);
    E_ghabl = edit("E_ghabl", 16);
    E_mah = edit("E_mah", 16);
    E_takh = edit("E_takh", 16);
    E_bar = edit("E_bar", 16);
    E_kol = edit("E_kol", 16);
    // The total is never typed: it is read-only, and because it takes focus only by a click, Tab
    // skips it.
    E_kol->setReadOnly(true);
    E_kol->setFocusPolicy(Qt::ClickFocus);
    E_hesab = edit("E_hesab", 0);
    E_fish = edit("E_fish", 0);
    // The columns the boxes fill (the total is the form's sum, not typed).
    const QList<std::pair<QLineEdit *, const char *>> columns{
        {E_sandogh, "sandogh"}, {E_dar_pro, "dar_pro"}, {e_dar_unpro, "dar_unpro"}, {E_bed_unpro, "bed_unpro"},
        {E_bede_pro, "bede_pro"}, {E_ghabl, "ghabl"},   {E_mah, "mah"},           {E_takh, "takh"},
        {E_bar, "bar"},           {E_hesab, "hesab"},   {E_fish, "sh_fish"}};
    // Each box's width is fitted to its column of d_cash_day.
    for (const auto &[box, column] : columns) fitToColumn(box, QStringLiteral("d_cash_day"), QLatin1String(column));
    // Only these two boxes refuse non-digits as typed; the other boxes are checked by amountOf at
    // F1 or at save.
    for (QLineEdit *e : {E_sandogh, E_dar_pro})
        acceptDigitsOnly(e);

    auto *form = new QGridLayout;
    const QList<std::pair<const char *, QWidget *>> boxes{
        {"تاريخ :", date},
        {"صندوق", E_sandogh},
        {"   دريافتي   غير پروتز ", E_dar_pro},
        {"دريافتي پروتز", e_dar_unpro},
        {"بدهكاران غير پروتز", E_bed_unpro},
        {"بدهكاران پروتز", E_bede_pro},
        {"دريافت بدهي قبل", E_ghabl},
        {"دريافت بدهي     ماه قبل", E_mah},
        {"تخفيف", E_takh},
        {"برگشتي", E_bar},
        {"شماره حساب", E_hesab},
        {"شماره فيش ", E_fish},
        {"صندوق:", E_kol},
    };
    // Three label/box pairs per grid row: pair i goes to row i/3, with its label at column (i%3)*2
    // and its box just after. For example, i = 4 gives row 1, columns 2 and 3.
    for (int i = 0; i < boxes.size(); ++i) {
        form->addWidget(new QLabel(QString::fromUtf8(boxes[i].first), this), i / 3, (i % 3) * 2);
        form->addWidget(boxes[i].second, i / 3, (i % 3) * 2 + 1);
    }
    auto *f1 = new QLabel(QStringLiteral("F1"), this);
    f1->setToolTip(QStringLiteral("محاسبه كل"));
    // With 13 pairs, the F1 label takes index 13's place: row 4, column 2, beside the total box.
    form->addWidget(f1, int(boxes.size()) / 3, (int(boxes.size()) % 3) * 2);

    az_date = new MaskEdit(MaskEdit::ShamsiDate8, QStringLiteral("az_date"), this);
    ta_date = new MaskEdit(MaskEdit::ShamsiDate8, QStringLiteral("ta_date"), this);
    ta_date->useDateExit();
    auto *range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("از تاريخ "), this));
    range->addWidget(az_date);
    range->addWidget(new QLabel(QStringLiteral("لغايت "), this));
    range->addWidget(ta_date);
    range->addStretch(1);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    setUpGrid(DBGrid1);
    // The grid shows ADOQuery2 through the proxy, and the column list below picks and titles its
    // columns.
    auto *proxy = new TitledProxy(mastdata().ADOQuery2, this);
    DBGrid1->setModel(proxy);
    proxy->showColumns(DBGrid1, {{"code", QStringLiteral("رديف")},           {"date_cash", QStringLiteral("تاريخ")},
                                 {"kol", QStringLiteral("كل ")},             {"sandogh", QStringLiteral("صندوق")},
                                 {"dar_pro", QStringLiteral("دريافتي غ پروتز")}, {"dar_unpro", QStringLiteral("دريافتي  پروتز")},
                                 {"bede_pro", QStringLiteral("بدهي پروتز")},   {"bed_unpro", QStringLiteral("بدهي غ پروتز")},
                                 {"mah", QStringLiteral("بدهي ماه قبل")},      {"ghabl", QStringLiteral("بدهي قبل")},
                                 {"takh", QStringLiteral("تخفيف")},           {"bar", QStringLiteral("برگشتي")}});
    // The row clicked or reached by keys is the list's current row: the one the edit
    // and delete buttons act on (the grid may be sorted, hence the mapping).
    platform::onSignal(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                       [proxy](const QModelIndex &now) {
                           if (!now.isValid()) return;
                           DataSet *list = mastdata().ADOQuery2;
                           const int row = proxy->mapToSource(now).row();
                           // The record is moved only when it differs from the current one.
                           if (row >= 0 && row != list->recNo()) list->setRecNo(row);
                       });
    // Opened identifies the loaded row by its code column in d_cash_day.
    Opened = new EditedRow(DBGrid1, mastdata().ADOQuery2, QStringLiteral("code"), QStringLiteral("d_cash_day"));
    Opened->afterRefusal([this] { but_editClick(); }, [this] { Reset(); });

    auto *top = new QVBoxLayout(this);
    top->addWidget(ActionList1->toolbar());
    top->addLayout(form);
    top->addLayout(range);
    top->addWidget(DBGrid1, 1);

    new EnterToNextControl(this);

    // A changed amount needs the total again; an emptied box reads "0".
    for (QLineEdit *e : amountBoxes())
        platform::onSignal(e, &QLineEdit::textChanged, this, [this, e](const QString &text) {
            // Emptying a box fires this twice. The first call writes "0", and the second, for "0",
            // then resets the total.
            if (text.isEmpty()) e->setText(QStringLiteral("0"));
            else E_kol->setText(QStringLiteral("0"));
        });
    // The slip number and the account number are not amounts, so changing them keeps the total.
    platform::onSignal(E_fish, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.isEmpty()) E_fish->setText(QStringLiteral("0"));
    });
    platform::onSignal(E_hesab, &QLineEdit::textChanged, this, [this](const QString &text) {
        // An emptied account number falls back to the default account.
        if (text.isEmpty()) E_hesab->setText(mastdata().def_hesab);
    });
    // The range: a start date filters from it on at once; the end date when left.
    platform::onSignal(az_date, &QLineEdit::textChanged, this, [this] {
        // The list is re-read only when the start date is blank or has no space left in its text,
        // so a partly typed date never starts a query.
        if (az_date->isBlank() || az_date->text().count(QLatin1Char(' ')) == 0) platform::guarded([this] { ReadList(); });
    });
    onLeave(ta_date, [this] { platform::guarded([this] { ReadList(); }); });
    // The filter gives the three date boxes the arrow-key moves of eventFilter.
    for (QWidget *w : {static_cast<QWidget *>(date), static_cast<QWidget *>(az_date), static_cast<QWidget *>(ta_date)})
        w->installEventFilter(this);

    MAINFORM().setRoute(QStringLiteral("Thesab_day"), [] { return &hesab_day(); });
}

QList<QLineEdit *> Thesab_day::amountBoxes() const {
    return {E_sandogh, E_dar_pro, e_dar_unpro, E_bed_unpro, E_bede_pro, E_ghabl, E_mah, E_takh, E_bar};
}

bool Thesab_day::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        QWidget *to = nullptr;
        // Left goes date → az_date → ta_date and Right goes back. A handled key returns true, so
        // the box itself never sees it.
        if (watched == date && key == Qt::Key_Left) to = az_date;
        else if (watched == ta_date && key == Qt::Key_Right) to = az_date;
        else if (watched == az_date && key == Qt::Key_Left) to = ta_date;
        else if (watched == az_date && key == Qt::Key_Right) to = date;
        if (to) {
            to->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Thesab_day::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Each showing resets the boxes and re-reads the list. guarded keeps a failing read from
    // leaving showEvent.
    platform::guarded([this] { FormShow(); });
}

void Thesab_day::FormShow() {
    Reset();
    ReadList();
}

void Thesab_day::Reset() {
    // An edit ends here: no later save writes the row it opened.
    if (Mode == QLatin1String("edit")) {
        Mode.clear();
        EditCode = 0;
    }
    // Releases the row the edit held.
    Opened->close();
    date->setText(mastdata().ServerDate());
    // Each "0" also resets the total through textChanged; the explicit line after it sets the
    // total even when no box changed.
    for (QLineEdit *e : amountBoxes()) e->setText(QStringLiteral("0"));
    E_fish->setText(QStringLiteral("0"));
    E_kol->setText(QStringLiteral("0"));
    E_hesab->setText(mastdata().def_hesab);
    date->setFocus(Qt::OtherFocusReason);
}

void Thesab_day::ReadList() {
    const QString from = az_date->isBlank() ? QString() : az_date->text();
    // The end date bounds the list only with a start date; it is checked when left.
    const QString to = (from.isEmpty() || ta_date->isBlank()) ? QString() : ta_date->text();
    const dailycash::Statement s = dailycash::listStatement(from, to);
    Tmastdata &m = mastdata();
    // Replaces the contents of ADOQuery2, which the grid shows through the proxy.
    m.OpenQuery2(s.sql, s.params);
    fitColumns(DBGrid1);
}

// Switching from an edit to new keeps the boxes and EditCode as they are; the next save inserts.
void Thesab_day::but_newClick() { Mode = QStringLiteral("new"); }

void Thesab_day::but_kolClick() {
    platform::guarded([this] {
        // Only these five boxes go into the total; the other amounts are saved but not summed.
        dailycash::Account a;
        a.dar_pro = amountOf(E_dar_pro);
        a.dar_unpro = amountOf(e_dar_unpro);
        a.mah = amountOf(E_mah);
        a.ghabl = amountOf(E_ghabl);
        a.bar = amountOf(E_bar);
        E_kol->setText(QString::number(dailycash::total(a)));
    });
}

void Thesab_day::but_editClick() {
    DataSet &list = *mastdata().ADOQuery2;
    // When the row cannot be opened, the mode and the boxes stay unchanged.
    if (!Opened->open()) return;
    Mode = QStringLiteral("edit");
    EditCode = Opened->id();
    // The values come from the list's current record, which is the grid's current row.
    date->setText(boxText(list.field(QStringLiteral("date_cash"))));
    const QList<std::pair<QLineEdit *, const char *>> boxes{
        {E_sandogh, "sandogh"}, {E_dar_pro, "dar_pro"}, {e_dar_unpro, "dar_unpro"}, {E_bed_unpro, "bed_unpro"},
        {E_bede_pro, "bede_pro"}, {E_ghabl, "ghabl"}, {E_mah, "mah"},   {E_takh, "takh"},
        {E_bar, "bar"},         {E_hesab, "hesab"},   {E_fish, "sh_fish"}, {E_kol, "kol"}};
    // The total box comes last in the list. Setting each amount resets it to "0" through
    // textChanged, and only then does it get the stored total, so a loaded row can be saved again
    // without F1.
    for (const auto &[box, column] : boxes) box->setText(boxText(list.field(QLatin1String(column))));
    try {
        // The loaded values are kept so the update can compare against them.
        Opened->keep(typedAccount());
    } catch (const db::Error &) {
        // A box the save cannot read: the edit writes every column.
    }
}

dailycash::Account Thesab_day::typedAccount() const {
    dailycash::Account a;
    a.date = date->text();
    a.sandogh = amountOf(E_sandogh);
    a.dar_pro = amountOf(E_dar_pro);
    a.dar_unpro = amountOf(e_dar_unpro);
    a.bed_unpro = amountOf(E_bed_unpro);
    a.bede_pro = amountOf(E_bede_pro);
    a.ghabl = amountOf(E_ghabl);
    a.mah = amountOf(E_mah);
    a.takh = amountOf(E_takh);
    a.bar = amountOf(E_bar);
    // The day's total as but_kolClick computed it (the box is read-only): a refund
    // larger than the receipts leaves it below 0.
    a.kol = numbers::wholeNumber(E_kol->text()).value_or(0);
    a.hesab = E_hesab->text();
    a.sh_fish = E_fish->text();
    return a;
}

void Thesab_day::but_saveClick() {
    // Only the exact text "0" is refused, which is what every amount change leaves in the box.
    if (E_kol->text().trimmed() == QLatin1String("0")) {
        errore().Show(kMsgNoTotal);
        return;
    }
    if (Mode != QLatin1String("new") && Mode != QLatin1String("edit")) {
        platform::errorBox(kMsgNotEditing);
        return;
    }
    dailycash::Account a;
    // typedAccount throws on the first unreadable box, and guarded then returns false, so nothing
    // is written.
    bool done = platform::guarded([&] { a = typedAccount(); });
    if (!done) return;
    Tmastdata &m = mastdata();
    const bool editing = Mode == QLatin1String("edit");
    done = platform::guarded([&] {
        // The stamp takes the server date without its first two characters, along with the server
        // time and the operator code.
        const dailycash::Stamp stamp{m.ServerDate().mid(2), m.ServerTime(), m.OprCode};
        // An update gets the values kept when the row was loaded, along with the new ones.
        if (editing) dailycash::update(m.Dent, EditCode, a, stamp, Opened->loaded<dailycash::Account>());
        else dailycash::insert(m.Dent, a, stamp);
    });
    if (!done) return;
    // After an edit the next save appends again.
    Mode = QStringLiteral("new");
    EditCode = 0;
    // The list is re-read before the confirmation, so it already shows the saved row.
    platform::guarded([this] { ReadList(); });
    ok().Show(editing ? QStringLiteral("اطلاعات ويرايش گرديد") : QStringLiteral("اطلاعات ثبت گرديد"));
    platform::guarded([&] {
        // The slip is filled from the typed values in a, not from the stored row.
        dailycash::fillSlip(QREP_CASH, a, m.ServerDate(), m.ServerTime(), m.n_clinic, m.OprName);
        printing::preview(print::paginate(QREP_CASH, print::MapRows(), {m.ServerDate(), m.ServerTime()}), this);
    });
    // The reset comes last, after the slip preview, so the boxes are cleared only once printing is
    // done.
    Reset();
}

void Thesab_day::but_delClick() {
    DataSet &list = *mastdata().ADOQuery2;
    // While an edit is open the delete acts on the row it opened, wherever a re-read
    // of the list moved its current row; the edit ends with it.
    const bool editing = Opened->isOpen();
    // With no edit open, an empty list or no current record means there is nothing to delete.
    if (!editing && (list.isEmpty() || list.recNo() < 0)) return;
    const qint64 code = editing ? Opened->id() : list.field(QStringLiteral("code")).toLongLong();
    // The row's values as shown go to remove together with its code.
    const QVariantMap row = editing ? Opened->shownRow() : shown::currentRow(list);
    if (warning().Ask(QStringLiteral("آيا مايل به حذف اطلاعات هستيد")) != 1) return;
    platform::guarded([&] {
        // A row another workstation deleted meanwhile: its message, and the list as stored.
        try {
            dailycash::remove(mastdata().Dent, code, row);
        } catch (const db::StaleRow &) {
            if (editing) Reset();
            ReadList();
            // The stale row is rethrown after the list is re-read, so the failure still reaches
            // guarded.
            throw;
        }
        if (editing) Reset();
        ReadList();
    });
}

void Thesab_day::but_printClick() {
    Tmastdata &m = mastdata();
    platform::guarded([&] {
        const QString today = m.ServerDate();
        // The range labels take the date boxes' text as it stands, even when blank, and the list
        // prints ADOQuery2 as it is currently filtered.
        QRep_day_hesab.setLabel(reports::kLabelTitle, m.n_clinic);
        QRep_day_hesab.setLabel(reports::kLabelFrom, az_date->text());
        QRep_day_hesab.setLabel(reports::kLabelTo, ta_date->text());
        QRep_day_hesab.setLabel(reports::kLabelDate, today);
        printing::preview(print::paginate(QRep_day_hesab, print::DataSetRows(*m.ADOQuery2), {today, m.ServerTime()}),
                          this);
    });
}

/*
 * A form that lists and edits one lookup table at a time. OpenTable picks the table, opens the
 * dataset and runs the form modally; each show resets the entry to browse state. A toolbar of
 * function keys moves the entry group between browse (disabled, only New), new and edit, the mode
 * kept in Mode; SAVEClick inserts or updates through admin's lookup calls and refreshes, and
 * delClick deletes the current row. Time-slot tables swap the name and Active boxes and columns
 * for from and to times. m_opened holds the row opened for editing and its loaded values, which an
 * update is written against.
 */
#include "forms/admin/TF_data_main.h"
#include "forms/shell/columnfit.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"
#include "forms/shell/boxtext.h"

#include "core/database/shownrow.h"
#include "core/database/nullorder.h"
#include "core/database/clinicrow.h"
#include "core/admin/lookuptables.h"
#include "core/database/dataset.h"
#include "core/print/document.h"
#include "core/print/rows.h"
#include "core/shell/mastdata.h"
#include "forms/print/printpreview.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/Tok.h"
#include "forms/shell/Twarning.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/editedrow.h"
#include "forms/shell/imagelist.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/modal.h"
#include "forms/shell/navigation.h"
#include "forms/shell/platformbox.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {
// Shown in the code and name boxes when the row's field is NULL.
const QString kNoData = QStringLiteral("اطلاعاتي وارد نشده است ");

// The "clinic", "title" and "date" labels start unset; OpenTable sets the title, printClick the
// clinic and date. The header counts all rows.
print::Layout dataReportLayout() {
    using namespace print;
    Layout l;
    l.title = QStringLiteral("Tdata_report");
    Band &head = l.band(BandKind::PageHeader, 28);
    head.text(QStringLiteral("بسمه تعالي"), 0, 0, 190, 6).center();
    head.label(QStringLiteral("clinic"), 0, 6, 190, 7, unsetText).center().size(12).bold();
    head.label(QStringLiteral("title"), 0, 13, 190, 6, unsetText).center().bold();
    head.text(QStringLiteral("تعداد سطرها:"), 0, 21, 24, 5);
    head.count(Scope::All, 24, 21, 20, 5);
    head.text(QStringLiteral("تاريخ  گزارش :"), 130, 21, 26, 5);
    head.label(QStringLiteral("date"), 156, 21, 34, 5, unsetText);
    Band &cols = l.band(BandKind::ColumnHeader, 6);
    cols.text(QStringLiteral("رديف"), 0, 0, 15, 6).center().bold().frame();
    cols.text(QStringLiteral("كد"), 15, 0, 20, 6).center().bold().frame();
    cols.text(QStringLiteral("نــــــام"), 35, 0, 120, 6).center().bold().frame();
    cols.text(QStringLiteral("وضعيت "), 155, 0, 35, 6).center().bold().frame();
    Band &detail = l.band(BandKind::Detail, 6);
    detail.rowNumber(0, 0, 15, 6).center();
    detail.field(QStringLiteral("code"), 15, 0, 20, 6).center();
    detail.field(QStringLiteral("name"), 35, 0, 120, 6);
    // The print reads the Active field itself, not the grid's ActiveText.
    detail.field(QStringLiteral("Active"), 155, 0, 35, 6).center();
    return l;
}
}  // namespace

// The Active flag as text: "فعال" for 1, "غيرفعال" for another value, nothing for none.
class TF_data_main::ActiveText : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &value, const QLocale &) const override {
        // NULL or invalid shows nothing; any value but 1, such as 0 or 2, reads as inactive.
        if (value.isNull() || !value.isValid()) return {};
        return value.toInt() == 1 ? QStringLiteral("فعال") : QStringLiteral("غيرفعال");
    }
};

TF_data_main::TF_data_main(QWidget *parent) : AdminForm(QStringLiteral("TF_data_main"), QString(), parent) {
    ADOTableE = new DataSet(this);
    ADOTableE->setObjectName(QStringLiteral("ADOTableE"));
    Tdata_report = dataReportLayout();

    // The button names given here ("new", "virayesh", "SAVE", "del") are what setButtonsEnabled
    // refers to below.
    ActionList1 = new ActionTable(this, {
        {.name = "newClick", .button = "new", .caption = "F2   جديد", .key = Qt::Key_F2, .handler = [this] { newClick(); },
         .image = ImageList::New, .startsNew = true},
        {"virayeshClick", "virayesh", "F4   ويرايش", Qt::Key_F4, [this] { virayeshClick(); }, false, ImageList::Edit},
        {"SAVEClick", "SAVE", "F3 ذخيره", Qt::Key_F3, [this] { SAVEClick(); }, false, ImageList::Save, true},
        {"delClick", "del", "F8 حذف", Qt::Key_F8, [this] { delClick(); }, false, ImageList::Delete},
        {"printClick", "print", "F7    چاپ ", Qt::Key_F7, [this] { printClick(); }, false, ImageList::Print},
        {"but_closeClick", "but_close", "F10    خروج", Qt::Key_F10, [this] { but_closeClick(); }, false, ImageList::Close},
    });
    P_title = new QLabel(this);
    P_title->setObjectName(QStringLiteral("P_title"));
    P_title->setAlignment(Qt::AlignCenter);
    auto *hint = new QLabel(QStringLiteral("كاربر گرامي!با كليك روي هر ستون اطلاعات آن مرتب خواهد شد"), this);

    GroupBox1 = new QGroupBox(QStringLiteral(" نمايش اطلاعات"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    code = makeEdit(QStringLiteral("code"));
    code->setReadOnly(true);
    name = makeEdit(QStringLiteral("name"));  // as wide as the name column of the table opened
    active = new QCheckBox(QStringLiteral("    فعال      "), this);
    active->setObjectName(QStringLiteral("active"));
    from_time = new MaskEdit(MaskEdit::Time, QStringLiteral("from_time"), this);
    to_time = new MaskEdit(MaskEdit::Time, QStringLiteral("to_time"), this);
    setNextControl(from_time, to_time);
    Label_vaziat = new QLabel(QStringLiteral("وضعيت :"), this);
    vaziat = new QLabel(this);
    vaziat->setObjectName(QStringLiteral("vaziat"));
    entry = new QFormLayout(GroupBox1);
    entry->addRow(QStringLiteral("کد :"), code);
    entry->addRow(QStringLiteral("نام :"), name);
    entry->addRow(active);
    entry->addRow(QStringLiteral("از ساعت :"), from_time);
    entry->addRow(QStringLiteral("تا ساعت :"), to_time);
    entry->addRow(Label_vaziat, vaziat);

    DBGrid1 = makeGrid(QStringLiteral("DBGrid1"), ADOTableE);
    // Created once with the grid as parent and attached to the Active column by showColumns.
    m_activeText = new ActiveText(DBGrid1);
    // The row opened for editing is keyed by its code column.
    m_opened = new EditedRow(DBGrid1, ADOTableE, QStringLiteral("code"), QString());
    m_opened->afterRefusal([this] { virayeshClick(); }, [this] { browseState(); });
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    platform::onSignal(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TF_data_main::DBGrid1TitleClick);
    platform::onSignal(DBGrid1, &QTableView::doubleClicked, this, &TF_data_main::DBGrid1DblClick);
    // Each reading (a save, a delete, a sort) shows the table's own columns again.
    platform::onSignal(ADOTableE, &DataSet::afterOpen, this, &TF_data_main::showColumns);

    auto *l = new QVBoxLayout(this);
    l->addWidget(ActionList1->toolbar());
    l->addWidget(P_title);
    l->addWidget(hint);
    l->addWidget(GroupBox1);
    l->addWidget(DBGrid1, 1);
    l->addWidget(makeStatusBar(StatusBar1));
    new EnterToNextControl(this);
    resize(720, 520);
}

// Whether the open table is the time slots decides which boxes and columns appear.
bool TF_data_main::timeSlots() const { return admin::isTimeSlots(m_table); }

void TF_data_main::OpenTable(const QString &table) {
    platform::guarded([&] {
        const admin::LookupTable &t = admin::lookupTable(table);  // refuses any other name
        m_table = t.table;
        m_opened->setTable(m_table);
        // The name box is fitted to the new table's name column before any row is shown.
        refitToColumn(name, m_table, QStringLiteral("name"));
        m_order = QStringLiteral("code");
        // m_table is set first, so showColumns, run when the set opens, already sees the new
        // table.
        openSet(ADOTableE, admin::lookupListSql(m_table));
        mastdata().LookupTable = m_table;
        P_title->setText(t.title);
        setWindowTitle(t.title);
        Tdata_report.setLabel(QStringLiteral("title"), t.printTitle);
        // Run last: every setting above is in place before the form shows and FormShow runs.
        modal::exec(*this);
    });
}

void TF_data_main::showEvent(QShowEvent *event) {
    // Each show runs FormShow, so reopening the form resets the entry.
    AdminForm::showEvent(event);
    FormShow();
}

void TF_data_main::FormShow() {
    platform::guarded([this] {
        // The server reads are guarded apart, so the operator's name below is set even when they
        // fail.
        StatusBar1[0]->setText(QStringLiteral("ساعت جاري:") + mastdata().ServerTime());
        StatusBar1[1]->setText(QStringLiteral("تاريخ جاري  :") + mastdata().ServerDate());
    });
    StatusBar1[2]->setText(QStringLiteral("کاربر جاري  :") + mastdata().OprName);
    // A row is shown or hidden with its caption.
    const bool isSlots = timeSlots();
    // setRowVisible hides a box together with its caption.
    entry->setRowVisible(name, !isSlots);
    entry->setRowVisible(active, !isSlots);
    for (QWidget *w : {static_cast<QWidget *>(from_time), static_cast<QWidget *>(to_time), static_cast<QWidget *>(vaziat)})
        entry->setRowVisible(w, isSlots);
    showColumns();
    // Fixed titles; the extra column's title is set by showColumns.
    ADOTableE->setTitle(QStringLiteral("code"), QStringLiteral("كد"));
    ADOTableE->setTitle(QStringLiteral("name"), QStringLiteral("نام"));
    ADOTableE->setTitle(QStringLiteral("Active"), QStringLiteral("فعال"));
    ADOTableE->setTitle(QStringLiteral("from_time"), QStringLiteral("ساعت شروع"));
    ADOTableE->setTitle(QStringLiteral("to_time"), QStringLiteral("ساعت پايان"));
    // Each show starts with empty boxes in browse state.
    clearEntry();
    browseState();
}

void TF_data_main::showColumns() {
    // The time slots show their times, the other tables their name and flag, and a
    // table its further column.
    const bool isSlots = timeSlots();
    // With no open table there is no extra column.
    const admin::LookupTable *table = m_table.isEmpty() ? nullptr : &admin::lookupTable(m_table);
    const QString extra = table ? table->extraColumn.toLower() : QString();
    for (int c = 0; c < ADOTableE->columnCount(); ++c) {
        const QString col = ADOTableE->fieldName(c).toLower();
        // Names are compared lower-cased, so the field "Active" matches "active". For the time
        // slots with columns code, from_time, to_time and Active, Active is hidden.
        bool shown = col == QLatin1String("code") || (isSlots ? (col == QLatin1String("from_time") || col == QLatin1String("to_time"))
                                                            : (col == QLatin1String("name") || col == QLatin1String("active")));
        // The table's extra column shows whatever kind of table it is.
        DBGrid1->setColumnHidden(c, !shown && col != extra);
        // The flag reads as the entry's status label reads it.
        DBGrid1->setItemDelegateForColumn(c, col == QLatin1String("active") ? m_activeText : nullptr);
    }
    if (!extra.isEmpty()) ADOTableE->setTitle(extra, table->extraTitle);
}

void TF_data_main::clearEntry() {
    code->clear();
    name->clear();
    // A new row starts active.
    active->setChecked(true);
    from_time->clear();
    to_time->clear();
    vaziat->clear();
}

void TF_data_main::browseState() {
    // An empty Mode is browse state, in which SAVEClick does nothing.
    Mode.clear();
    m_opened->close();
    GroupBox1->setEnabled(false);
    GroupBox1->setTitle(QStringLiteral(" نمايش اطلاعات"));
    ActionList1->setButtonsEnabled({"new"}, true);
    ActionList1->setButtonsEnabled({"SAVE", "virayesh", "del"}, false);
}

void TF_data_main::newClick() {
    clearEntry();
    Mode = QStringLiteral("جديد");
    StatusBar1[0]->setText(Mode);
    GroupBox1->setEnabled(true);
    GroupBox1->setTitle(QStringLiteral("ورود اطلاعات "));
    ActionList1->setButtonsEnabled({"SAVE"}, true);
    // Focus goes to the first box the table shows.
    ActionList1->setButtonsEnabled({"new"}, false);
    (timeSlots() ? static_cast<QWidget *>(from_time) : name)->setFocus();
}

void TF_data_main::virayeshClick() {
    // When no row can be opened the edit is refused with a message and the mode is left as it was.
    if (!m_opened->open()) {
        errore().Show(QStringLiteral("اطلاعاتي براي ويرايش وجود ندارد!!"));
        return;
    }
    Mode = QStringLiteral("ويرايش");
    StatusBar1[0]->setText(Mode);
    GroupBox1->setEnabled(true);
    GroupBox1->setTitle(QStringLiteral("ويرايش"));
    ActionList1->setButtonsEnabled({"SAVE"}, true);
    const QVariant c = ADOTableE->field(QStringLiteral("code"));
    code->setText(c.isNull() ? kNoData : c.toString());
    if (timeSlots()) {
        // The saved flag shows as text in the status label while the box stays checked.
        vaziat->setText(ADOTableE->field(QStringLiteral("Active")).toInt() == 1 ? QStringLiteral("فعال") : QStringLiteral("غيرفعال"));
        from_time->setText(boxText(ADOTableE->field(QStringLiteral("from_time"))));
        to_time->setText(boxText(ADOTableE->field(QStringLiteral("to_time"))));
        active->setChecked(true);  // a saved time slot is active
    } else {
        const QVariant n = ADOTableE->field(QStringLiteral("name"));
        name->setText(n.isNull() ? kNoData : n.toString());
        active->setChecked(ADOTableE->field(QStringLiteral("Active")).toInt() == 1);
    }
    // Taken after the boxes are filled, so these values are what updateLookup later compares the
    // typed row with.
    m_opened->keep(typed());
}

admin::LookupRow TF_data_main::typed() const {
    // The name is trimmed; the times go as typed.
    return {name->text().trimmed(), from_time->text(), to_time->text(), active->isChecked()};
}

void TF_data_main::DBGrid1DblClick() {
    virayeshClick();
    // Delete and edit are enabled only here; browseState and delClick turn them off.
    ActionList1->setButtonsEnabled({"del", "virayesh"}, true);
}

void TF_data_main::SAVEClick() {
    if (Mode.isEmpty()) return;
    // A name is required except for time slots.
    if (!timeSlots() && name->text().trimmed().isEmpty()) {
        errore().Show(QStringLiteral("جهت ثبت نام را وارد كنيد"));
        name->setFocus();
        return;
    }
    const admin::LookupRow row = typed();
    const bool isNew = Mode == QStringLiteral("جديد");
    // The refresh is inside the guard; on a failure the typed entry and the mode stay, so the user
    // can correct and save again.
    const bool saved = platform::guarded([&] {
        if (isNew) {
            admin::insertLookup(mastdata().Dent, m_table, row);
        } else {
            // The update is keyed by the opened row's id and given its loaded values.
            admin::updateLookup(mastdata().Dent, m_table, m_opened->id(), row, m_opened->loaded<admin::LookupRow>());
        }
        ADOTableE->refresh();
    });
    if (!saved) return;
    ok().Show(isNew ? QStringLiteral("اطلاعات شما ثبت گرديد") : QStringLiteral("اطلاعات شما ويرايش گرديد"));
    StatusBar1[0]->clear();
    clearEntry();
    browseState();
}

void TF_data_main::delClick() {
    // recNo() >= 0 requires a current row; the delete runs only when the answer is 1.
    if (ADOTableE->recNo() >= 0 && warning().Ask(QStringLiteral(" آيا مايل به حذف اطلاعات مي باشيد؟")) == 1) {
        if (platform::guarded([&] {
                admin::deleteLookup(mastdata().Dent, m_table, ADOTableE->field(QStringLiteral("code")).toLongLong(),
                                    shown::currentRow(*ADOTableE));
                ADOTableE->refresh();
            })) {
            clearEntry();
            errore().Show(QStringLiteral("اطلاعات حذف شد"));
        }
    }
    // Whatever the outcome, the entry is disabled and save, edit and delete are off; Mode is not
    // cleared.
    GroupBox1->setEnabled(false);
    ActionList1->setButtonsEnabled({"SAVE", "virayesh", "del"}, false);
}

void TF_data_main::DBGrid1TitleClick(int column) {
    const QString col = ADOTableE->fieldName(column);
    static const QStringList sortable = {"code", "name", "active", "from_time", "to_time"};
    // Only these columns sort; a click elsewhere is ignored, so a field name outside the list
    // never reaches the ORDER BY.
    if (!sortable.contains(col.toLower())) return;
    platform::guarded([&] {
        // NULLs sort low in the chosen column.
        openSet(ADOTableE, QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(admin::lookupTable(m_table).table, db::nullsLow(col.toLower())));
    });
}

void TF_data_main::printClick() {
    platform::guarded([this] {
        // When no clinic name is found the label keeps what it held.
        if (const auto n = clinicrow::name(mastdata().Dent)) Tdata_report.setLabel(QStringLiteral("clinic"), *n);
        const QString today = mastdata().ServerDate();
        Tdata_report.setLabel(QStringLiteral("date"), today);
        print::DataSetRows rows(*ADOTableE);
        // The pages are given today's server date and time.
        printing::preview(print::paginate(Tdata_report, rows, {today, mastdata().ServerTime()}), this);
    });
}

void TF_data_main::but_closeClick() {
    ADOTableE->close();
    // Clearing m_table leaves showColumns with no table until the next OpenTable.
    m_table.clear();
    clearEntry();
    browseState();
    close();
}

TF_data_main &F_data_main() { return oneForm<TF_data_main>(); }

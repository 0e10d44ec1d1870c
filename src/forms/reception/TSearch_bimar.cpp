/*
 * Runs the patient search dialog over mastdata's two queries: ADOQuery5 lists patients in DBGrid1,
 * and ADOQuery6 lists the visits of the highlighted patient in DBGrid2. Each box change or leave
 * calls search with its trigger. search either closes the lists, as patientsearch::clearsLists
 * decides, or opens ADOQuery5 with the statement patientsearch builds from the trigger, the radio
 * state, the boxes and date_search. Every scroll of ADOQuery5 calls mastdata's
 * ADOQuery5AfterScroll, which lists visits only while the showVisits callback, reading ShowVisits,
 * returns true. Show runs FormShow before the modal run, and done resets ShowVisits. Enter on
 * either list calls pick, which leaves the choice in FmDefination's SelPid and SelRid and may
 * change reception's mode through the callbacks.
 */
#include "forms/shell/grid.h"
#include "forms/shell/oneform.h"
#include "forms/shell/escape.h"
#include "forms/reception/TSearch_bimar.h"

#include "core/reception/visitpick.h"
#include "core/shell/mastdata.h"
#include "forms/shell/TFmDefination.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/modal.h"
#include "forms/shell/navigation.h"
#include "forms/shell/onsignal.h"
#include "forms/shell/platformbox.h"

#include <QPointer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

using patientsearch::Trigger;

namespace {

// A grid over a data set: the grid's current row and the set's follow each other,
// and only the named columns show.
void bindGrid(QTableView *grid, DataSet *set, const QStringList &columns) {
    // The data set itself is the grid's model, so row r of the view is record r of the set.
    grid->setModel(set);
    setUpGrid(grid);
    // Sorting stays off because showCurrent and the row-change handler assume view row equals
    // record number.
    grid->setSortingEnabled(false);
    // A column shows only if its field name is in the list, compared without case. This runs on
    // afterOpen because a reopened query can bring a different column set.
    auto showColumns = [grid, set, columns] {
        for (int c = 0; c < set->columnCount(); ++c)
            grid->setColumnHidden(c, !columns.contains(set->fieldName(c), Qt::CaseInsensitive));
        fitColumns(grid);
    };
    auto showCurrent = [grid, set, columns] {
        // A negative record number means no current record, and the grid is left as it is.
        if (set->recNo() < 0) return;
        // The current cell goes on the first listed column, so it lies on a visible one. A
        // negative index is clamped to column 0.
        const int c = qMax(0, set->columnIndex(columns.value(0)));
        // Moving only when the rows differ ends the loop: setCurrentIndex emits currentRowChanged,
        // which calls setRecNo, whose afterScroll lands here with equal rows.
        if (grid->currentIndex().row() != set->recNo()) grid->setCurrentIndex(set->index(set->recNo(), c));
    };
    platform::onSignal(set, &DataSet::afterOpen, grid, showColumns);
    platform::onSignal(set, &DataSet::afterScroll, grid, showCurrent);
    platform::onSignal(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, set,
                       [set](const QModelIndex &current) {
                           // An invalid index, as when the selection is cleared, leaves the record
                           // where it is.
                           if (current.isValid()) set->setRecNo(current.row());
                       });
    // Hides the columns at once for the set as it stands, before any afterOpen.
    showColumns();
}

// True for both the main Return key and the keypad Enter key.
bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

TSearch_bimar &Search_bimar() { return oneForm<TSearch_bimar>(); }

TSearch_bimar::TSearch_bimar(QWidget *parent) : QDialog(parent) {
    escape::letClose(this);
    setObjectName(QStringLiteral("TSearch_bimar"));
    setWindowTitle(QStringLiteral("جستجو"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);

    // Every box created here sends its keys to eventFilter, which routes them to boxKey.
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->installEventFilter(this);
        return e;
    };
    Edit1 = edit("Edit1");
    Edit2 = edit("Edit2");
    Edit3 = edit("Edit3");
    l_date = new MaskEdit(MaskEdit::ShamsiDate8, QStringLiteral("l_date"), this);
    l_date->installEventFilter(this);

    auto *boxes = new QGridLayout;
    // Each caption goes in row 0 above its box in row 1, column i. setBuddy ties the label to its
    // box.
    const QList<QPair<QString, QWidget *>> labelled{{QStringLiteral("شماره پرونده"), Edit1},
                                                    {QStringLiteral("نام خانوادگي"), Edit2},
                                                    {QStringLiteral("نام"), Edit3},
                                                    {QStringLiteral("تاريخ معاينه"), l_date}};
    for (int i = 0; i < labelled.size(); ++i) {
        auto *label = new QLabel(labelled[i].first, this);
        label->setBuddy(labelled[i].second);
        boxes->addWidget(label, 0, i);
        boxes->addWidget(labelled[i].second, 1, i);
    }

    GroupBox1 = new QGroupBox(QStringLiteral("ايجاد محدوديت در جستجو"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Radio_darman = new QRadioButton(QStringLiteral("بيماران تحت درمان"), GroupBox1);
    Radio_darman->setObjectName(QStringLiteral("Radio_darman"));
    Radio_end = new QRadioButton(QStringLiteral("اتمام درمان"), GroupBox1);
    Radio_end->setObjectName(QStringLiteral("Radio_end"));
    Radio_all = new QRadioButton(QStringLiteral("همه بيماران"), GroupBox1);
    Radio_all->setObjectName(QStringLiteral("Radio_all"));
    auto *radios = new QHBoxLayout(GroupBox1);
    radios->addWidget(Radio_darman);
    radios->addWidget(Radio_end);
    radios->addWidget(Radio_all);

    Tmastdata &m = mastdata();
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Titles are set on both queries, although DBGrid2 shows only rid and from_date of ADOQuery6.
    const std::pair<const char *, const char *> titles[] = {
        {"pid_s", "شماره پرونده"}, {"family", "نام خانوادگي"}, {"name", "نام"},
        {"father", "نام پدر"},     {"rid", "شماره پذيرش"},    {"from_date", "تاريخ پذيرش"}};
    for (const auto &[column, title] : titles) {
        m.ADOQuery5->setTitle(QString::fromUtf8(column), QString::fromUtf8(title));
        m.ADOQuery6->setTitle(QString::fromUtf8(column), QString::fromUtf8(title));
    }
    bindGrid(DBGrid1, m.ADOQuery5, {QStringLiteral("pid_s"), QStringLiteral("family"), QStringLiteral("name"), QStringLiteral("father")});
    DBGrid1->installEventFilter(this);
    DBGrid2 = new QTableView(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    bindGrid(DBGrid2, m.ADOQuery6, {QStringLiteral("rid"), QStringLiteral("from_date")});
    DBGrid2->installEventFilter(this);
    auto *grids = new QHBoxLayout;
    // The patient list takes three parts of the width and the visit list one.
    grids->addWidget(DBGrid1, 3);
    grids->addWidget(DBGrid2, 1);

    // The two buttons and their keys.
    m_actions = new ActionTable(this, {
        {QStringLiteral("BitBtn1Click"), {}, QStringLiteral("F1 جستجو"), Qt::Key_F1, [this] { BitBtn1Click(); }},
        {QStringLiteral("BitBtn6Click"), {}, QStringLiteral("Esc انصراف"), Qt::Key_Escape, [this] { BitBtn6Click(); }},
    });
    // The ActionTable supplies the F1 and Esc keys; its toolbar is hidden because the two buttons
    // below show the same actions.
    m_actions->toolbar()->hide();
    BitBtn1 = new QPushButton(QStringLiteral("F1 جستجو"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Both buttons have autoDefault off, so Enter in a box is left to boxKey and never presses the
    // search button.
    BitBtn1->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { platform::guarded([this] { BitBtn1Click(); }); });
    BitBtn6 = new QPushButton(QStringLiteral("Esc انصراف"), this);
    BitBtn6->setObjectName(QStringLiteral("BitBtn6"));
    BitBtn6->setAutoDefault(false);
    platform::onSignal(BitBtn6, &QPushButton::clicked, this, [this] { BitBtn6Click(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn6);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(GroupBox1);
    layout->addLayout(grids, 1);
    layout->addLayout(buttons);
    resize(840, 420);

    // The file number and the first name search on every keystroke as well as on leave. Typing 1
    // then 2 in Edit1 runs a search for "1" and then one for "12". The family name searches only
    // on leave.
    connect(Edit1, &QLineEdit::textChanged, this, [this] { platform::guarded([this] { Edit1Change(); }); });
    connect(Edit3, &QLineEdit::textChanged, this, [this] { platform::guarded([this] { Edit3Change(); }); });
    onLeave(Edit1, [this] { platform::guarded([this] { Edit1Change(); }); });
    onLeave(Edit2, [this] { platform::guarded([this] { Edit2Change(); }); });
    onLeave(Edit3, [this] { platform::guarded([this] { Edit3Change(); }); });
    // The examination date searches only on leave, through l_dateExit, which skips a blank date.
    onLeave(l_date, [this] { platform::guarded([this] { l_dateExit(); }); });

    // The visits of the highlighted patient are listed only while the form shows.
    m.showVisits = [self = QPointer<TSearch_bimar>(this)] { return self && self->ShowVisits == 1; };
    // Each scroll of the patient list reloads the visit list through mastdata.
    platform::onSignal(m.ADOQuery5, &DataSet::afterScroll, this, [&m] { m.ADOQuery5AfterScroll(); });
}

int TSearch_bimar::Show() {
    // The reset runs before exec, so the dialog never appears with the last run's boxes or pick.
    FormShow();
    return modal::exec(*this);
}

void TSearch_bimar::FormShow() {
    Tmastdata &m = mastdata();
    // Closing the visit list first keeps the previous patient's visits from showing.
    m.ADOQuery6->close();
    // ShowVisits is set before any scroll below, so the first patient's visits can load.
    ShowVisits = 1;
    // Both are cleared, so a cancelled search leaves SelPid 0. But_searchClick and PickedVisit
    // read that as nothing picked.
    FmDefination().SelPid = 0;
    FmDefination().SelRid = 0;
    // Clearing Edit1 and Edit3 emits textChanged and would run searches. With m_resetting set,
    // search returns at once, so the reset neither searches nor closes the lists.
    m_resetting = true;
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    l_date->clear();
    m_resetting = false;
    // keepList is false unless both callbacks are set, the mode is "new" and reception holds a
    // patient.
    const bool keepList = receptionMode && receptionMode() == QLatin1String("new") && receptionHoldsPatient &&
                          receptionHoldsPatient();
    if (keepList) {
        // The list reception's known-patient check prepared stays, with the visits
        // of its first patient (even when it holds a single patient).
        if (!m.ADOQuery5->isEmpty()) {
            // afterScroll is emitted by hand because first() may not move, for example when the
            // list has one row or is already on its first row. The visits of the first patient
            // still load.
            m.ADOQuery5->first();
            emit m.ADOQuery5->afterScroll();
        }
        DBGrid1->setFocus();
    } else {
        // In every other case the previous patient list is closed and typing starts at the file
        // number.
        m.ADOQuery5->close();
        Edit1->setFocus();
    }
}

void TSearch_bimar::done(int result) {
    // ShowVisits drops before the dialog ends, so ADOQuery5 scrolls caused by other forms no
    // longer list visits. accept and reject both pass through here.
    ShowVisits = 0;
    QDialog::done(result);
}

patientsearch::State TSearch_bimar::state() const {
    // Radio_darman is tested first. With no radio checked the state is All.
    if (Radio_darman->isChecked()) return patientsearch::State::UnderTreatment;
    if (Radio_end->isChecked()) return patientsearch::State::Ended;
    return patientsearch::State::All;
}

patientsearch::Boxes TSearch_bimar::boxes() const {
    // A blank date is passed as an empty string, so patientsearch sees no date rather than the
    // mask's placeholder text.
    return {Edit1->text(), Edit2->text(), Edit3->text(), l_date->isBlank() ? QString() : l_date->text()};
}

void TSearch_bimar::closeLists() {
    // Visits close before patients, so no visit list stays open without its patient list.
    mastdata().ADOQuery6->close();
    mastdata().ADOQuery5->close();
}

void TSearch_bimar::search(Trigger trigger) {
    // Set only while FormShow clears the boxes.
    if (m_resetting) return;
    const patientsearch::Boxes b = boxes();
    if (patientsearch::clearsLists(trigger, b)) {
        // An emptied file-number box keeps the list reception prepared for a new admission.
        const bool receptionNew = receptionMode && receptionMode() == QLatin1String("new");
        // For example, emptying the file number in reception's "new" mode keeps both lists open.
        // The same emptying in any other mode, or a clear caused by another trigger, closes both.
        if (trigger != Trigger::FileNumber || !receptionNew) closeLists();
        return;
    }
    const patientsearch::Statement st = patientsearch::statementFor(trigger, state(), b, mastdata().date_search);
    // A search by one letter may list thousands: the grid reads them as it scrolls.
    mastdata().OpenQuery5(st.sql, st.params, DataSet::Fetch::AsNeeded);
    // An empty patient list gives no scroll to reload visits from, so the old visit list is closed
    // here.
    if (mastdata().ADOQuery5->isEmpty()) mastdata().ADOQuery6->close();
}

void TSearch_bimar::Edit1Change() { search(Trigger::FileNumber); }
void TSearch_bimar::Edit2Change() { search(Trigger::Family); }
void TSearch_bimar::Edit3Change() { search(Trigger::Name); }

void TSearch_bimar::l_dateExit() {
    // Leaving a blank date is not a search and keeps the lists as they are.
    if (!l_date->isBlank()) search(Trigger::ExamDate);
}

void TSearch_bimar::BitBtn1Click() {
    // Each filled box is searched again in the order file number, family name, first name, date.
    // Every search that is not cleared reopens ADOQuery5 with its own statement, so the list left
    // showing belongs to the last box searched.
    if (!Edit1->text().isEmpty()) Edit1Change();
    if (!Edit2->text().isEmpty()) Edit2Change();
    if (!Edit3->text().isEmpty()) Edit3Change();
    l_dateExit();
    // Focus moves to the patient list, so Enter can pick at once.
    DBGrid1->setFocus();
}

void TSearch_bimar::BitBtn6Click() {
    // Only the patient list closes here; reject passes through done, which stops the visit
    // listing.
    mastdata().ADOQuery5->close();
    reject();
}

void TSearch_bimar::pick() {
    Tmastdata &m = mastdata();
    // The patient is the current row of ADOQuery5.
    const int pid = m.ADOQuery5->field(QStringLiteral("pid_s")).toInt();
    // rid is 0 when the visit list is empty.
    const int rid = m.ADOQuery6->isEmpty() ? 0 : m.ADOQuery6->field(QStringLiteral("rid")).toInt();
    FmDefination().SelPid = pid;
    // The highlighted visit counts only if visitpick confirms it belongs to this patient.
    if (rid != 0 && visitpick::isVisitOf(pid, rid)) {
        FmDefination().SelRid = rid;
        // A visit was picked: a first visit that an earlier pick left to be entered
        // is no longer the one reception is to show.
        if (receptionMode && setReceptionMode && receptionMode() == QLatin1String("from_cash")) setReceptionMode({});
    } else {
        // No visit yet: the file number itself, and reception gives the patient a first visit.
        FmDefination().SelRid = pid;
        if (setReceptionMode) setReceptionMode(QStringLiteral("from_cash"));
    }
    // accept ends the dialog through done, which resets ShowVisits.
    accept();
}

bool TSearch_bimar::DBGrid1KeyPress(QKeyEvent *event) {
    if (isEnter(event->key())) {
        // Enter on an empty list is consumed without a pick, so the dialog stays open.
        if (mastdata().ADOQuery5->isEmpty()) return true;
        pick();
        return true;
    }
    if (event->key() == Qt::Key_Backspace) {
        // Typed keys may have gone to either box, so Backspace takes one character from both.
        // Edit1's change searches at once; Edit2's waits for a leave.
        Edit1->backspace();
        Edit2->backspace();
        return true;
    }
    const QString text = event->text();
    // Keys that give no single character, such as arrows and page keys, are left to the grid's own
    // navigation.
    if (text.size() != 1) return false;
    switch (patientsearch::classifyGridKey(text.at(0))) {
    case patientsearch::GridKey::Letter:
        Edit2->setText(Edit2->text() + text);  // the list follows when the box is left
        return true;
    case patientsearch::GridKey::Digit:
        Edit1->setText(Edit1->text() + text);  // the list follows at once
        return true;
    case patientsearch::GridKey::Other:
        break;
    }
    return false;
}

bool TSearch_bimar::boxKey(QWidget *box, int key) {
    // Each box with the control below it (Enter, Down) and above it (Up).
    const QList<std::tuple<QWidget *, QWidget *, QWidget *>> order{
        {Edit1, Edit2, nullptr}, {Edit2, Edit3, Edit1}, {Edit3, l_date, Edit2}, {l_date, DBGrid1, Edit3}};
    QWidget *next = nullptr;
    QWidget *previous = nullptr;
    // A box missing from the table leaves both targets null, and the key is not used.
    for (const auto &[b, below, above] : order)
        if (b == box) {
            next = below;
            previous = above;
        }
    // For example, Enter or Down in Edit3 goes to l_date, and Down in l_date goes to the patient
    // list. Up in Edit1 has no target and is not used.
    if (next && (isEnter(key) || key == Qt::Key_Down)) {
        next->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (previous && key == Qt::Key_Up) {
        previous->setFocus(Qt::BacktabFocusReason);
        return true;
    }
    return false;
}

bool TSearch_bimar::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Both lists share one key handler, so typing on the visit list also feeds the boxes and
        // Enter there picks too.
        if (watched == DBGrid1 || watched == DBGrid2) {
            bool used = false;
            // used stays false unless the handler returns inside the guarded block, and the key
            // then goes on to the grid.
            platform::guarded([&] { used = DBGrid1KeyPress(key); });
            return used;
        }
        if (watched == Edit1 || watched == Edit2 || watched == Edit3 || watched == l_date)
            return boxKey(static_cast<QWidget *>(watched), key->key());
    }
    return QDialog::eventFilter(watched, event);
}

bool PickedVisit() {
    const TFmDefination &f = FmDefination();
    // No pick, or a cancelled search, gives false without a message.
    if (f.SelPid <= 0) return false;
    // True only when SelRid is confirmed as a visit of SelPid; otherwise the error message is
    // shown.
    if (visitpick::isVisitOf(f.SelPid, f.SelRid)) return true;
    errore().Show(QStringLiteral("براي اين بيمار اطلاعاتي ثبت نشده است"));
    return false;
}

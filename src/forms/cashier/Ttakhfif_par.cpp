/*
 * Lists one visit's discount rows in a grid over a DataSet and edits them through an entry panel
 * below it. FormShow reads the visit from the hidden Edit2, opens the list and fills the sources
 * combo. CopyRow copies the current row into the panel and records three things: its key, its
 * values as listed, and its values as stored. Once the user changes a panel box, holdShownRow
 * opens an EditedRow on that key so the grid stays on it. SaveClick then adds, changes or (for an
 * amount of 0) removes the row through the core discount calls, and rereads the list and total.
 */
#include "forms/cashier/Ttakhfif_par.h"
#include "forms/shell/coderefusal.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"
#include "forms/shell/boxtext.h"

#include "core/database/shownrow.h"
#include "core/database/nullorder.h"
#include "core/shell/numbers.h"
#include "core/cashier/discounts.h"
#include "core/database/dataset.h"
#include "core/shell/dates.h"
#include "core/shell/mastdata.h"
#include "forms/shell/grid.h"
#include "forms/shell/columnfit.h"
#include "forms/shell/digits.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/codepair.h"
#include "forms/shell/editedrow.h"
#include "forms/shell/escape.h"
#include "forms/shell/imagelist.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/modal.h"
#include "forms/shell/navigation.h"
#include "forms/shell/platformbox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The text the panel puts in an empty source or amount box. A save whose source is this text
// writes nothing, and one whose amount is this text removes the row.
const QString kZero = QStringLiteral("0");
}  // namespace

Ttakhfif_par &takhfif_par() { return oneForm<Ttakhfif_par>(); }

Ttakhfif_par::Ttakhfif_par(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Ttakhfif_par"));
    setWindowTitle(QStringLiteral("تخفيفات"));
    setLayoutDirection(Qt::RightToLeft);
    resize(560, 440);
    ActionList1 = new ActionTable(this, {
        {.name = "NewClick", .button = "But_new", .caption = "F2 جديد", .key = Qt::Key_F2,
         .handler = [this] { NewClick(); }, .image = ImageList::New, .startsNew = true},
        {.name = "SaveClick", .button = "But_save", .caption = "F3 ذخيره", .key = Qt::Key_F3,
         .handler = [this] { SaveClick(); }, .image = ImageList::Save, .saves = true},
        {.name = "CancelClick", .button = "But_cancel", .caption = "F5 انصراف ", .key = Qt::Key_F5,
         .handler = [this] { CancelClick(); }, .image = ImageList::Cancel},
        {.name = "ExitClick", .button = "But_close", .caption = "F10 خروج", .key = Qt::Key_F10,
         .handler = [this] { ExitClick(); }, .image = ImageList::Close},
    });
    escape::onEscape(this, [this] { ExitClick(); });  // Esc exits as F10 does
    // Titles are set only for the four columns FormShow leaves visible. The row key, c_doc and
    // tozih stay in the set for CopyRow to read.
    discounts = new DataSet(this);
    discounts->setObjectName(QStringLiteral("discounts"));
    discounts->setTitle(QStringLiteral("manba"), QStringLiteral("كد"));
    discounts->setTitle(QStringLiteral("tname"), QStringLiteral("منبع تخفيف"));
    discounts->setTitle(QStringLiteral("mablagh"), QStringLiteral("مبلغ"));
    discounts->setTitle(QStringLiteral("Tdate"), QStringLiteral("تاريخ"));

    // FormShow parses this with toLongLong, so blank or non-numeric text gives visit 0.
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->hide();
    DBGrid2 = new QTableView(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    setUpGrid(DBGrid2);
    DBGrid2->setModel(discounts);
    // Moving the grid's current row moves the data set's cursor and refills the panel. CopyRow
    // returns early while a row is held, so moving through the grid cannot overwrite typed text.
    platform::onSignal(DBGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        if (!i.isValid()) return;
        discounts->setRecNo(i.row());
        CopyRow();
    });
    // A click on the row that is already current fires no currentRowChanged, so the click refills
    // the panel itself.
    platform::onSignal(DBGrid2, &QTableView::clicked, this, [this] { CopyRow(); });
    Opened = new EditedRow(DBGrid2, QStringLiteral("row"), QStringLiteral("d_takhfifb"));
    // The first callback looks up the held key again and copies that row as stored now, throwing
    // RowGone if the key is no longer listed. The second drops the mode and the hold and rereads
    // the whole list and total.
    Opened->afterRefusal(
        [this] {
            // The key is read before close releases the hold.
            const QVariant row = Opened->key();
            Opened->close();
            if (!discounts->locate(QStringLiteral("row"), row)) throw db::RowGone(QStringLiteral("d_takhfifb"));
            // Moving the index fires currentRowChanged only when the row differs, so the CopyRow
            // after it covers the case where the same row is still current.
            DBGrid2->setCurrentIndex(discounts->index(discounts->recNo(), 0));
            CopyRow();
        },
        [this] {
            Mode.clear();
            Opened->close();
            discounts->refresh();
            ComputeTotal();
            CopyRow();
        });

    auto *panel = new QWidget(this);
    auto *g = new QGridLayout(panel);
    auto box = [&](const char *name) {
        auto *e = new QLineEdit(panel);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    Edit100 = box("Edit100");
    Edit101 = box("Edit101");
    Edit101->setReadOnly(true);
    Edit101->setFocusPolicy(Qt::NoFocus);
    DBLookupComboBox1 = new QComboBox(panel);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    // It sits in the same cell as Edit101 and stays hidden until Page Down in Edit100 opens it.
    // Choosing an entry hides it again.
    DBLookupComboBox1->hide();
    g->addWidget(new QLabel(QStringLiteral(": تخفيف دهنده"), panel), 0, 0);
    g->addWidget(Edit100, 0, 1);
    g->addWidget(Edit101, 0, 2);
    g->addWidget(DBLookupComboBox1, 0, 2);
    edit102 = new MaskEdit(MaskEdit::ShamsiDate8, QStringLiteral("edit102"), panel);
    g->addWidget(new QLabel(QStringLiteral(": تاريخ"), panel), 1, 0);
    g->addWidget(edit102, 1, 1);
    Edit103 = box("Edit103");
    g->addWidget(new QLabel(QStringLiteral(":مبلغ"), panel), 2, 0);
    g->addWidget(Edit103, 2, 1);
    c_doctor = box("c_doctor");
    n_doctor = box("n_doctor");
    g->addWidget(new QLabel(QStringLiteral(" پزشك مربوطه:"), panel), 3, 0);
    g->addWidget(c_doctor, 3, 1);
    g->addWidget(n_doctor, 3, 2);
    E_tozih = box("E_tozih");
    fitToColumn(E_tozih, "d_takhfifb", "tozih");
    fitToColumn(Edit103, "d_takhfifb", "mablagh");
    fitToColumn(Edit100, "d_takhfifb", "manba");
    fitToColumn(c_doctor, "d_takhfifb", "c_doc");
    g->addWidget(new QLabel(QStringLiteral("توضيحات :"), panel), 4, 0);
    g->addWidget(E_tozih, 4, 1, 1, 2);
    Edit1 = box("Edit1");
    Edit1->setReadOnly(true);
    Edit1->setFocusPolicy(Qt::NoFocus);
    g->addWidget(new QLabel(QStringLiteral("جمع کل:"), panel), 5, 0);
    g->addWidget(Edit1, 5, 1);

    auto *l = new QVBoxLayout(this);
    l->addWidget(ActionList1->toolbar());
    l->addWidget(DBGrid2, 1);
    l->addWidget(panel);

    new CodePair(c_doctor, n_doctor, {.table = QStringLiteral("doctors"), .next = E_tozih});
    // Any change to these boxes holds the shown row. Edit101 and n_doctor are filled by lookups
    // and are left out.
    for (QLineEdit *e : {Edit100, static_cast<QLineEdit *>(edit102), Edit103, c_doctor, E_tozih})
        connect(e, &QLineEdit::textChanged, this, [this] { holdShownRow(); });
    acceptDigitsOnly(Edit100);
    connect(Edit100, &QLineEdit::textChanged, this, [this](const QString &t) {
        // Guarded, so a failed lookup is reported instead of escaping the textChanged handler.
        platform::guarded([&] { Edit101->setText(discounts::activeSourceName(mastdata().Dent, t)); });
    });
    onLeave(Edit100, [this] { Edit100Exit(); });
    platform::onSignal(DBLookupComboBox1, &QComboBox::activated, this, [this](int i) {
        // Setting Edit100 also fires its textChanged handlers, which look the name up again and
        // may hold the shown row.
        Edit100->setText(DBLookupComboBox1->itemData(i).toString());
        Edit101->setText(DBLookupComboBox1->itemText(i));
        DBLookupComboBox1->hide();
        edit102->setFocus();
    });
    setNextControl(Edit100, edit102);
    setNextControl(edit102, Edit103);
    setNextControl(Edit103, c_doctor);
    for (QWidget *w : {static_cast<QWidget *>(Edit100), static_cast<QWidget *>(edit102), static_cast<QWidget *>(Edit103),
                       static_cast<QWidget *>(c_doctor)})
        w->installEventFilter(this);
    new EnterToNextControl(this);
}

// Esc and the window's close both end in done(Accepted), so Show returns Accepted however the
// dialog is left.
void Ttakhfif_par::reject() { ExitClick(); }

int Ttakhfif_par::Show() {
    // A failure in FormShow is reported and the dialog still opens.
    platform::guarded([this] { FormShow(); });
    return modal::exec(*this);
}

void Ttakhfif_par::FormShow() {
    Visit = Edit2->text().trimmed().toLongLong();
    // Drops any hold left over from the previous showing.
    Opened->close();
    discounts->setDatabase(mastdata().Dent);
    discounts->open(discounts::listSql(), {{QStringLiteral("rid"), Visit}});
    // Names are compared in lower case, so a field "Tdate" matches "tdate" and stays visible.
    for (int c = 0; c < discounts->columnCount(); ++c) {
        const QString f = discounts->fieldName(c).toLower();
        DBGrid2->setColumnHidden(c, f != QLatin1String("manba") && f != QLatin1String("tname") &&
                                        f != QLatin1String("mablagh") && f != QLatin1String("tdate"));
    }
    DBLookupComboBox1->clear();
    // Refilled on every show: each item's text is the source name and its data is the code that
    // the activated handler copies into Edit100.
    QSqlQuery q = db::exec(mastdata().Dent, QStringLiteral("SELECT Code, Name FROM takhfif ORDER BY ") + db::nullsLow(QStringLiteral("Name")));
    while (q.next()) DBLookupComboBox1->addItem(q.value(1).toString(), q.value(0));
    Mode.clear();
    ComputeTotal();
    CopyRow();
}

void Ttakhfif_par::ComputeTotal() {
    // The total is computed in the database for the visit, not summed from the grid's rows. The
    // cursor then moves to the last row, so the panel shows that row after every reread.
    Edit1->setText(QString::number(discounts::total(mastdata().Dent, Visit)));
    discounts->last();
    // recNo is negative when the list is empty, and then no grid row is selected.
    if (discounts->recNo() >= 0) DBGrid2->setCurrentIndex(discounts->index(discounts->recNo(), 0));
}

void Ttakhfif_par::CopyRow() {
    if (Opened->isOpen()) return;
    // With no current row, m_shown becomes invalid, and holdShownRow then holds nothing.
    if (discounts->recNo() < 0) {
        m_shown = QVariant();
        m_shownRow.clear();
        return;
    }
    // While m_filling is set, the setText calls below do not trigger holdShownRow.
    const QScopedValueRollback filling(m_filling, true);
    // The row as stored now (the list's row takes it): what the panel shows and what
    // a save of it compares with.
    m_shownValues.reset();
    // The stored row is read before the boxes are filled, so m_shownValues pairs the panel's
    // values with the row as it stood when shown.
    const edited::Stored read = edited::open(mastdata().Dent, *discounts, QStringLiteral("d_takhfifb"), QStringLiteral("row"));
    m_shown = discounts->field(QStringLiteral("row"));
    m_shownRow = shown::currentRow(*discounts);
    Edit100->setText(boxText(discounts->field(QStringLiteral("manba"))));
    edit102->setText(boxText(discounts->field(QStringLiteral("Tdate"))));
    Edit103->setText(boxText(discounts->field(QStringLiteral("mablagh"))));
    c_doctor->setText(boxText(discounts->field(QStringLiteral("c_doc"))));
    E_tozih->setText(boxText(discounts->field(QStringLiteral("tozih"))));
    // The row as shown: a save of it writes only what the user changed.
    try {
        // If the panel's text cannot be read as a discount, the db::Error is swallowed and
        // m_shownValues stays reset from above.
        m_shownValues = {typedDiscount(), read};
    } catch (const db::Error &) {
    }
}

discounts::Discount Ttakhfif_par::typedDiscount() const {
    // Source, amount and doctor pass through storableAmount. The date and the note are taken as
    // typed.
    return {numbers::storableAmount(Edit100->text().trimmed()), numbers::storableAmount(Edit103->text().trimmed()),
            edit102->text(), numbers::storableAmount(c_doctor->text()), E_tozih->text()};
}

void Ttakhfif_par::holdShownRow() {
    // A row is held only when a user edit, not the dialog, changes the text, no new row is being
    // entered, nothing is already held, and the panel shows a row.
    if (m_filling || !Mode.isEmpty() || Opened->isOpen() || !m_shown.isValid()) return;
    Opened->open(m_shown, m_shownValues.stored);
}

void Ttakhfif_par::NewClick() {
    // The hold is released before the boxes are reset, and m_filling keeps the reset from opening
    // a new hold.
    Opened->close();
    const QScopedValueRollback filling(m_filling, true);
    Edit100->setText(kZero);
    edit102->setText(mastdata().ServerDate());
    Edit103->setText(kZero);
    c_doctor->clear();
    E_tozih->clear();
    Mode = QStringLiteral("new");
    Edit100->setFocus();
}

void Ttakhfif_par::Edit100Exit() {
    // An empty box is left as it is. A code with no active source name becomes "0", which the
    // textChanged handler then looks up again.
    if (Edit100->text().trimmed().isEmpty()) return;
    if (discounts::activeSourceName(mastdata().Dent, Edit100->text()).isEmpty()) {
        Edit100->setText(kZero);
        Edit101->clear();
    }
}

void Ttakhfif_par::SaveClick() {
    QWidget *newButton = ActionList1->button(QStringLiteral("But_new"));
    const QString source = Edit100->text().trimmed();
    // With no source, nothing is written: the mode and the hold are dropped and the panel keeps
    // its text.
    if (source.isEmpty() || source == kZero) {
        newButton->setFocus();
        Mode.clear();
        Opened->close();
        return;
    }
    const QString amount = Edit103->text().trimmed();
    const QSqlDatabase &d = mastdata().Dent;
    // The row the panel shows is the one written, wherever the grid's cursor stands.
    const QVariant row = Mode == QLatin1String("new") ? QVariant() : Opened->isOpen() ? Opened->key() : m_shown;
    // After a write, or one refused (a row gone), the list as stored.
    auto reread = [this] {
        Opened->close();
        Mode.clear();
        discounts->refresh();
        ComputeTotal();
        CopyRow();
    };
    // In new mode the key is invalid, so an amount of 0 writes nothing and only rereads. Otherwise
    // the row is removed as the list showed it.
    if (amount.isEmpty() || amount == kZero) {
        if (row.isValid()) platform::guarded([&] { discounts::remove(d, Visit, row.toLongLong(), m_shownRow); });
        reread();
        newButton->setFocus();
        return;
    }
    // A number that is none stops the save here, the panel as typed.
    const discounts::Discount x = typedDiscount();
    // A code that names no row is refused at its box, the panel kept as typed.
    // Refused because another workstation changed the row: the panel shows it as stored
    // now (afterRefusal), for the user to type again.
    bool refused = false;
    // done is false when the write threw and guarded reported it. In both that case and a refusal,
    // the mode, the hold and the typed panel stay as they are.
    const bool done = platform::guarded([&] {
        refused = !savedWithKnownCodes(this, [&] {
            // The values read when the panel was filled are passed only when the key written is
            // the one CopyRow recorded. For any other key the change gets nullopt.
            if (!row.isValid()) discounts::add(d, Visit, x);
            else discounts::change(d, Visit, row.toLongLong(), x, row == m_shown ? m_shownValues : std::nullopt);
        });
    });
    if (refused || !done) return;
    reread();
    DBGrid2->setFocus();
}

void Ttakhfif_par::CancelClick() {
    // The panel keeps its typed text until CopyRow next runs.
    Mode.clear();
    Opened->close();
    DBGrid2->setFocus();
}

void Ttakhfif_par::ExitClick() {
    Opened->close();
    // The total is recomputed before the data set is closed.
    ComputeTotal();
    discounts->close();
    QDialog::done(QDialog::Accepted);
}

bool Ttakhfif_par::eventFilter(QObject *watched, QEvent *event) {
    // Only key presses are handled here. Every other event goes to QDialog.
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    auto go = [](QWidget *w) {
        w->setFocus();
        return true;
    };
    if (watched == Edit100) {
        // Down and Up move through source, date, amount and doctor. Up from the source goes to the
        // Save button, and Page Down opens the sources list.
        if (key == Qt::Key_Down) return go(edit102);
        if (key == Qt::Key_Up) return go(ActionList1->button(QStringLiteral("But_save")));
        if (key == Qt::Key_PageDown) {
            DBLookupComboBox1->show();
            DBLookupComboBox1->showPopup();
            return true;
        }
    } else if (watched == edit102) {
        if (key == Qt::Key_Down) return go(Edit103);
        if (key == Qt::Key_Up) return go(Edit100);
    } else if (watched == Edit103) {
        if (key == Qt::Key_Down) return go(c_doctor);
        if (key == Qt::Key_Up) return go(edit102);
    } else if (watched == c_doctor && key == Qt::Key_Up) {
        return go(Edit103);
    }
    return QDialog::eventFilter(watched, event);
}

/*
 * Maintains the d_place table through one list form with an inline entry panel. New
 * (ToolButton1Click) and edit (ToolButton3Click) open the panel and set Mode to "new" or "edit";
 * save and cancel clear Mode and hide the panel again. Fnormal and FSave switch between the list
 * buttons and the save and cancel buttons. Editing goes through the EditedRow, which opens the
 * current row, keeps the panel's values as loaded for the update, and is closed on save or cancel.
 * The list is reopened on each show and closed when the form closes.
 */
#include "forms/admin/Tplace.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"
#include "forms/shell/boxtext.h"

#include "core/database/shownrow.h"
#include "core/database/nullorder.h"
#include "core/admin/places.h"
#include "core/database/dataset.h"
#include "core/shell/mastdata.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/Tok.h"
#include "forms/shell/Twarning.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/exitchecks.h"
#include "forms/shell/editedrow.h"
#include "forms/shell/navigation.h"
#include "forms/shell/platformbox.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
// Enter and Down move forward, Up back, through the entry panel's boxes.
class PanelKeys : public QObject {
public:
    PanelKeys(QList<QWidget *> order, QObject *parent) : QObject(parent), m_order(std::move(order)) {
        // Every widget in the order gets the filter, and focus moves between them in list order.
        for (QWidget *w : m_order) w->installEventFilter(this);
    }
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent *>(e)->key();
        // indexOf gives -1 for a widget not in the order, and such a widget's keys pass through
        // untouched.
        const int i = int(m_order.indexOf(static_cast<QWidget *>(o)));
        // A combo box keeps Up and Down for changing its item; only Enter moves focus on from it.
        const bool list = qobject_cast<QComboBox *>(o) != nullptr;
        const bool forward = key == Qt::Key_Return || key == Qt::Key_Enter || (key == Qt::Key_Down && !list);
        const bool back = key == Qt::Key_Up && !list;
        // A push button gets its keys itself, so Enter on the save button is not turned into a
        // focus move.
        if (i < 0 || (!forward && !back) || qobject_cast<QPushButton *>(o)) return false;
        const int n = int(m_order.size());
        // Moves wrap around. With five widgets, forward from index 4 goes to (4+1)%5 = 0, and back
        // from 0 goes to (0+5-1)%5 = 4.
        m_order[forward ? (i + 1) % n : (i + n - 1) % n]->setFocus();
        return true;
    }

private:
    QList<QWidget *> m_order;
};
}  // namespace

Tplace::Tplace(QWidget *parent) : AdminForm(QStringLiteral("Tplace"), QStringLiteral("بخشها"), parent) {
    ADOQuery1 = new DataSet(this);
    ADOQuery1->setObjectName(QStringLiteral("ADOQuery1"));
    ActionList1 = new ActionTable(this, {
        {.name = "ToolButton1Click", .button = "ToolButton1", .caption = " F2   جديد    ", .key = Qt::Key_F2,
         .handler = [this] { ToolButton1Click(); }, .startsNew = true},
        {"ToolButton2Click", "ToolButton2", "F3   ذخيره", Qt::Key_F3, [this] { ToolButton2Click(); }, false, -1, true},
        {"ToolButton3Click", "ToolButton3", "F4 ويرايش ", Qt::Key_F4, [this] { ToolButton3Click(); }},
        {"ToolButton4Click", "ToolButton4", " F5 انصراف", Qt::Key_F5, [this] { ToolButton4Click(); }, false, -1, false, true},
        {"ToolButton5Click", "ToolButton5", "F7 چاپ", {}, [] {}},
        {"BUT_DELClick", "BUT_DEL", "F8 حذف", Qt::Key_F8, [this] { BUT_DELClick(); }},
        {"ToolButton10Click", "ToolButton10", "F10 خروج", Qt::Key_F10, [this] { ToolButton10Click(); }},
    });
    auto *header = new QLabel(QStringLiteral("معرفي واحد ها"), this);
    header->setAlignment(Qt::AlignCenter);
    Panel2 = new QGroupBox(QStringLiteral("بخشها"), this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Edit1 = makeEdit(QStringLiteral("Edit1"), {QStringLiteral("d_place"), QStringLiteral("Name")});
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The type is stored as the item's text, and ToolButton3Click finds the item again by that
    // text.
    ComboBox1->addItems({QStringLiteral("بخش"), QStringLiteral("پاراكلينيك"), QStringLiteral("ساير")});
    Edit3 = makeEdit(QStringLiteral("Edit3"), {QStringLiteral("d_place"), QStringLiteral("Tel")});
    CheckBox1 = new QCheckBox(QStringLiteral("فعال :        "), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    auto *save = new QPushButton(QStringLiteral("ذخيره"), Panel2);
    save->setObjectName(QStringLiteral("BitBtn1"));
    auto *cancel = new QPushButton(QStringLiteral("انصراف"), Panel2);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    // The panel's save button runs the same handler as F3.
    saveButton(save, Panel2, [this] { ToolButton2Click(); });
    platform::onSignal(cancel, &QPushButton::clicked, this, &Tplace::ToolButton4Click);
    auto *f = new QFormLayout(Panel2);
    f->addRow(QStringLiteral(": نام"), Edit1);
    f->addRow(QStringLiteral(": نوع"), ComboBox1);
    f->addRow(QStringLiteral(": تلفن"), Edit3);
    f->addRow(CheckBox1);
    auto *row = new QHBoxLayout;
    row->addWidget(save);
    row->addWidget(cancel);
    f->addRow(row);
    // The save button is last in the order, so Enter on the check box moves focus to it.
    new PanelKeys({Edit1, ComboBox1, Edit3, CheckBox1, save}, this);
    // Escape cancels only while focus is inside the panel.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), Panel2);
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    platform::onSignal(esc, &QShortcut::activated, this, &Tplace::ToolButton4Click);

    DBGrid2 = makeGrid(QStringLiteral("DBGrid2"), ADOQuery1);
    // Rows of d_place are identified by their code.
    Opened = new EditedRow(DBGrid2, ADOQuery1, QStringLiteral("code"), QStringLiteral("d_place"));
    // After a refused save, one of these handlers runs: ToolButton3Click loads the row into the
    // panel again, and ToolButton4Click leaves the edit.
    Opened->afterRefusal([this] { ToolButton3Click(); }, [this] { ToolButton4Click(); });
    platform::onSignal(DBGrid2, &QTableView::doubleClicked, this, &Tplace::ToolButton3Click);
    auto *l = new QVBoxLayout(this);
    l->addWidget(ActionList1->toolbar());
    l->addWidget(header);
    l->addWidget(Panel2);
    l->addWidget(DBGrid2, 1);
    resize(720, 480);
    // The form starts with the panel hidden and the list buttons enabled.
    Panel2->hide();
    Fnormal();
    MAINFORM().setRoute(QStringLiteral("Tplace"), [] { return &place(); });
}

void Tplace::showEvent(QShowEvent *event) {
    AdminForm::showEvent(event);
    FormShow();
}

// The query is reopened on every show, and the panel is hidden with the list buttons enabled
// again.
void Tplace::FormShow() {
    platform::guarded([this] {
        openSet(ADOQuery1, QStringLiteral("select code, Name, Type, Tel, active from d_place order by ") + db::nullsLow(QStringLiteral("code")));
        const char *titles[][2] = {{"code", "كد"}, {"name", "نام بخش"}, {"type", "نوع"}, {"tel", "تلفن"}, {"active", "وضعيت"}};
        for (const auto &t : titles) ADOQuery1->setTitle(QLatin1String(t[0]), QString::fromUtf8(t[1]));
    });
    Panel2->hide();
    Fnormal();
}

void Tplace::Fnormal() {
    // Fnormal and FSave enable complementary sets of buttons: either the list actions, or save and
    // cancel.
    ActionList1->setButtonsEnabled({"ToolButton1", "ToolButton3", "BUT_DEL", "ToolButton5", "ToolButton10"}, true);
    ActionList1->setButtonsEnabled({"ToolButton2", "ToolButton4"}, false);
}

void Tplace::FSave() {
    ActionList1->setButtonsEnabled({"ToolButton1", "ToolButton3", "BUT_DEL", "ToolButton5", "ToolButton10"}, false);
    ActionList1->setButtonsEnabled({"ToolButton2", "ToolButton4"}, true);
}

// The new row does not go through the EditedRow. The grid is disabled while the row is typed, and
// the panel starts blank with the first type selected and Active checked.
void Tplace::ToolButton1Click() {
    Mode = QStringLiteral("new");
    FSave();
    Panel2->show();
    DBGrid2->setEnabled(false);
    Edit1->clear();
    Edit3->clear();
    ComboBox1->setCurrentIndex(0);
    CheckBox1->setChecked(true);
    Edit1->setFocus();
}

void Tplace::ToolButton3Click() {
    if (!Opened->open()) return;  // nothing to edit in an empty list
    Mode = QStringLiteral("edit");
    Panel2->show();
    // The row's code is kept in RowCode for the update and for the locate after it.
    RowCode = Opened->id();
    Edit1->setText(boxText(ADOQuery1->field(QStringLiteral("Name"))));
    // findText gives -1 for a stored type that is not one of the three items, which leaves the
    // combo blank; the save then refuses until a type is picked.
    ComboBox1->setCurrentIndex(ComboBox1->findText(ADOQuery1->field(QStringLiteral("Type")).toString()));
    Edit3->setText(boxText(ADOQuery1->field(QStringLiteral("Tel"))));
    CheckBox1->setChecked(ADOQuery1->field(QStringLiteral("active")).toInt() == 1);
    // The panel's values right after loading are kept as the row's loaded state, which updatePlace
    // later receives.
    Opened->keep(typed());
    Edit1->setFocus();
    FSave();
}

void Tplace::ToolButton2Click() {
    // F3 does nothing while no panel edit is open.
    if (Mode.isEmpty()) return;
    if (Edit1->text().trimmed().isEmpty()) {
        errore().Show(QStringLiteral("نام بخش را وارد نماييد"));
        Edit1->setFocus();
        return;
    }
    if (ComboBox1->currentIndex() < 0) {
        errore().Show(QStringLiteral("نوع بخش را وارد نماييد"));
        ComboBox1->setFocus();
        return;
    }
    const admin::Place p = typed();
    const bool isNew = Mode == QLatin1String("new");
    // A new row's code comes from insertPlace. After the refresh, the cursor goes to the last row
    // for an insert, or back to the edited code for an update.
    const bool done = platform::guarded([&] {
        if (isNew) RowCode = admin::insertPlace(mastdata().Dent, p);
        else admin::updatePlace(mastdata().Dent, RowCode, p, Opened->loaded<admin::Place>());
        ADOQuery1->refresh();
        if (isNew) ADOQuery1->last();
        else ADOQuery1->locate(QStringLiteral("code"), RowCode);
    });
    // On a failure the panel stays open and Mode is unchanged, so the save can be tried again or
    // cancelled.
    if (!done) return;
    ok().Show(isNew ? QStringLiteral("اطلاعات ثبت گرديد ") : QStringLiteral("اطلاعات ويرايش گرديد "));
    Mode.clear();
    Opened->close();
    DBGrid2->setFocus();
    Panel2->hide();
    Fnormal();
}

// The values follow admin::Place's field order: the name and the telephone trimmed, the type as
// the combo's text, and Active as a bool.
admin::Place Tplace::typed() const {
    return {Edit1->text().trimmed(), ComboBox1->currentText(), Edit3->text().trimmed(), CheckBox1->isChecked()};
}

void Tplace::ToolButton4Click() {
    // Cancel clears Mode and closes the EditedRow. The typed values stay in the boxes until the
    // next new or edit fills them.
    Mode.clear();
    Panel2->hide();
    Fnormal();
    Opened->close();
    DBGrid2->setFocus();
}

void Tplace::BUT_DELClick() {
    // On an empty list a message shows instead; otherwise the row deleted is the one under the
    // cursor, passed together with its shown values.
    if (ADOQuery1->isEmpty()) {
        errore().Show(QStringLiteral("اطلاعاتي براي حذف وجود ندارد"));
        return;
    }
    if (warning().Ask(QStringLiteral("آيا مايل به حذف اطلاعات مي باشيد ؟")) != 1) return;
    platform::guarded([this] {
        admin::deletePlace(mastdata().Dent, ADOQuery1->field(QStringLiteral("code")).toLongLong(), shown::currentRow(*ADOQuery1));
        // The refresh runs inside the guard after the delete, so a delete that throws leaves the
        // list as it was.
        ADOQuery1->refresh();
    });
}

void Tplace::ToolButton10Click() { close(); }

void Tplace::closeEvent(QCloseEvent *event) {
    // Closing the form closes the query, and the next show reopens it.
    ADOQuery1->close();
    AdminForm::closeEvent(event);
}

Tplace &place() { return oneForm<Tplace>(); }

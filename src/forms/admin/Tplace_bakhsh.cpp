/*
 * Edits a two-column table of code and name that is chosen at call time. OpenTable opens the
 * table, records its name in the shared mastdata().LookupTable, runs the form modally and then
 * calls FormClose. The form has two states. In browsing (key_normal) the entry panel is hidden and
 * only save and cancel are disabled; in entering (key_save) only save and cancel are enabled.
 * k_newClick and k_editClick set Mode and switch to entering, and k_saveClick writes through the
 * admin helpers and returns to browsing. Saving and deleting read the table name from LookupTable,
 * so they rely on OpenTable having set it first.
 */
#include "forms/admin/Tplace_bakhsh.h"
#include "forms/shell/boxtext.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"

#include "core/database/shownrow.h"
#include "core/admin/lookuptables.h"
#include "core/database/dataset.h"
#include "core/shell/mastdata.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/Twarning.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/editedrow.h"
#include "forms/shell/modal.h"
#include "forms/shell/platformbox.h"

#include <QFormLayout>
#include <QVBoxLayout>

namespace {
const QString kNothingToDelete = QStringLiteral("اطلاعاتي براي حذف وجود ندارد");
const QString kDeleteQuestion = QStringLiteral("آيا مايل به حذف اطلاعات مي باشيد ؟");
}  // namespace

Tplace_bakhsh::Tplace_bakhsh(QWidget *parent) : AdminForm(QStringLiteral("Tplace_bakhsh"), QStringLiteral("جداول"), parent) {
    ADOQuery1 = new DataSet(this);
    ADOQuery1->setObjectName(QStringLiteral("ADOQuery1"));
    // Each entry binds an action name, its button, caption and key to a handler. The print entry's
    // handler is empty, so F5 does nothing.
    ActionList1 = new ActionTable(this, {
        {.name = "k_newClick", .button = "k_new", .caption = "     F2  جديد      ", .key = Qt::Key_F2,
         .handler = [this] { k_newClick(); }, .startsNew = true},
        {"k_saveClick", "k_save", "F4  ذخيره", Qt::Key_F4, [this] { k_saveClick(); }, true, -1, true},
        {"k_printClick", "k_print", "F5  چاپ", Qt::Key_F5, [] {}},
        {"ToolButton6Click", "ToolButton6", "F6  انصراف", Qt::Key_F6, [this] { ToolButton6Click(); }, true, -1, false, true},
        {"k_editClick", "k_edit", "F7  ويرايش", Qt::Key_F7, [this] { k_editClick(); }, true},
        {"BUT_DELClick", "BUT_DEL", "F8 حذف", Qt::Key_F8, [this] { BUT_DELClick(); }},
        {"ToolButton10Click", "ToolButton10", "F10  خروج", Qt::Key_F10, [this] { ToolButton10Click(); }},
    });
    Panel1 = new QGroupBox(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Edit1 = makeEdit(QStringLiteral("Edit1"));
    (new QFormLayout(Panel1))->addRow(QStringLiteral("نام:"), Edit1);
    DBGrid1 = makeGrid(QStringLiteral("DBGrid1"), ADOQuery1);
    // The table is left unset here because it is only known once OpenTable runs, which calls
    // setTable.
    Opened = new EditedRow(DBGrid1, ADOQuery1, QStringLiteral("code"), QString());
    Opened->afterRefusal([this] { k_editClick(); }, [this] { ToolButton6Click(); });
    // The double-click goes through the action named k_editClick rather than calling the method
    // directly, so it takes the same path as F7.
    platform::onSignal(DBGrid1, &QTableView::doubleClicked, this, [this] { ActionList1->trigger(QStringLiteral("k_editClick")); });
    auto *l = new QVBoxLayout(this);
    l->addWidget(ActionList1->toolbar());
    l->addWidget(Panel1);
    l->addWidget(DBGrid1, 1);
    resize(620, 420);
    // The form starts in browsing: panel hidden, save and cancel disabled.
    key_normal();
}

void Tplace_bakhsh::OpenTable(const QString &table, const QString &nameTitle) {
    platform::guarded([&] {
        const QString t = admin::twoColumnTable(table);
        openSet(ADOQuery1, QStringLiteral("select * from %1").arg(t));
        ADOQuery1->setTitle(QStringLiteral("code"), QStringLiteral("كد"));
        ADOQuery1->setTitle(QStringLiteral("name"), nameTitle);
        mastdata().LookupTable = t;
        Opened->setTable(t);
        // Edit1 is refitted on every open because the name column belongs to whichever table was
        // passed.
        refitToColumn(Edit1, t, QStringLiteral("name"));
        modal::exec(*this);
        // FormClose runs only after modal::exec returns, so LookupTable stays set for as long as
        // the form is up.
        FormClose();
    });
}

void Tplace_bakhsh::showEvent(QShowEvent *event) {
    AdminForm::showEvent(event);
    // k_new is disabled only while entering, so showing the form again keeps an entry in progress
    // and resets only a browsing form.
    if (ActionList1->button(QStringLiteral("k_new"))->isEnabled()) key_normal();
}

void Tplace_bakhsh::key_normal() {
    Panel1->hide();
    Opened->close();
    ActionList1->setButtonsEnabled({"k_new", "BUT_DEL", "k_print", "k_edit", "ToolButton10"}, true);
    ActionList1->setButtonsEnabled({"k_save", "ToolButton6"}, false);
}

void Tplace_bakhsh::key_save() {
    Panel1->show();
    ActionList1->setButtonsEnabled({"k_new", "BUT_DEL", "k_print", "k_edit", "ToolButton10"}, false);
    ActionList1->setButtonsEnabled({"k_save", "ToolButton6"}, true);
}

void Tplace_bakhsh::k_newClick() {
    Mode = QStringLiteral("new");
    Edit1->clear();
    key_save();
    Edit1->setFocus();
}

void Tplace_bakhsh::k_editClick() {
    // If open() refuses, the edit stops here with Mode and the buttons unchanged.
    if (!Opened->open()) return;
    Mode = QStringLiteral("edit");
    key_save();
    // Column 1 of the current record is read as the name, the same column the duplicate check
    // compares against.
    Edit1->setText(boxText(ADOQuery1->data(ADOQuery1->index(ADOQuery1->recNo(), 1), Qt::EditRole)));
    // The trimmed shown name is kept so the rename can pass it back through loaded<QString>()
    // alongside the typed one.
    Opened->keep(Edit1->text().trimmed());
    Edit1->setFocus();
}

void Tplace_bakhsh::k_saveClick() {
    const QString typed = Edit1->text().trimmed();
    // The text is trimmed first, so a name of only spaces counts as empty.
    if (typed.isEmpty()) {
        errore().Show(QStringLiteral("اطلاعات بطور كامل وارد نشده است"));
        return;
    }
    // Only new rows are checked, by exact, case-sensitive match against column 1 of every loaded
    // row. For example, with rows "A" and "B", a new "B" is refused but "b" passes.
    if (Mode == QLatin1String("new"))
        for (int r = 0; r < ADOQuery1->rowCount(); ++r)
            if (ADOQuery1->data(ADOQuery1->index(r, 1)).toString() == typed) {
                errore().Show(QStringLiteral("اطلاعات تكراري است"));
                return;
            }
    const bool done = platform::guarded([&] {
        const QString &t = mastdata().LookupTable;
        if (Mode == QLatin1String("new")) {
            const qint64 code = admin::insertTwoColumn(mastdata().Dent, t, typed);
            ADOQuery1->refresh();
            // The refresh reloads the rows, and locating the returned code puts the cursor on the
            // row just inserted.
            ADOQuery1->locate(QStringLiteral("code"), code);
        } else {
            admin::renameTwoColumn(mastdata().Dent, t, Opened->id(), typed, Opened->loaded<QString>());
            ADOQuery1->refresh();
        }
    });
    // On failure the form stays in entering with Mode kept, so the user can correct the entry and
    // save again.
    if (!done) return;
    key_normal();
    Mode.clear();
}

void Tplace_bakhsh::ToolButton6Click() {
    Mode.clear();
    key_normal();
}

void Tplace_bakhsh::BUT_DELClick() {
    if (ADOQuery1->isEmpty()) {
        errore().Show(kNothingToDelete);
        return;
    }
    // Only an answer of 1 goes on to delete; any other answer cancels.
    if (warning().Ask(kDeleteQuestion) != 1) return;
    platform::guarded([this] {
        admin::deleteTwoColumn(mastdata().Dent, mastdata().LookupTable, ADOQuery1->field(QStringLiteral("code")).toLongLong(),
                               shown::currentRow(*ADOQuery1));
        ADOQuery1->refresh();
    });
}

void Tplace_bakhsh::ToolButton10Click() { close(); }

void Tplace_bakhsh::FormClose() {
    // LookupTable is cleared so that no later save or delete can act on this table after the form
    // is closed.
    mastdata().LookupTable.clear();
    ADOQuery1->close();
    Mode.clear();
    key_normal();
}

Tplace_bakhsh &place_bakhsh() { return oneForm<Tplace_bakhsh>(); }

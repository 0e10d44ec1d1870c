/*
 * Holds the operator list form and its modal record editor. Tperson shows person_view in a grid
 * and starts the editor either for a new operator, with the next code filled in, or for the
 * selected one, loaded through fillFromList; it sets Mode around each modal run and clears it
 * afterwards. Tnew_person validates the boxes, saves through the admin operator calls and, on
 * success, reloads the list and closes. Each code box paired with a name box looks up its table
 * and shows the matching name.
 */
#include "forms/admin/Tperson.h"
#include "forms/shell/editedrow.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"
#include "forms/shell/boxtext.h"

#include "core/database/shownrow.h"
#include "core/database/nullorder.h"
#include "core/admin/operators.h"
#include "core/database/dataset.h"
#include "core/shell/mastdata.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/Tok.h"
#include "forms/shell/Tpass.h"
#include "forms/shell/Tsearch_c.h"
#include "forms/shell/Twarning.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/coderefusal.h"
#include "forms/shell/grid.h"
#include "forms/shell/modal.h"
#include "forms/shell/navigation.h"
#include "forms/shell/platformbox.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {
const QString kDeleteQuestion = QStringLiteral(" آيا مايل به حذف اطلاعات مي باشيد؟");

// A degree or workplace code: Page Down or Insert lists its table (the current
// row is taken also when the list is cancelled); a change shows the name.
class CodeLookup : public QObject {
public:
    // The lookup is parented to the code box, so it lives as long as that box; the name box is
    // read-only and only shows the looked-up name.
    CodeLookup(QLineEdit *code, QLineEdit *name, const QString &table) : QObject(code), m_code(code), m_name(name), m_table(table) {
        code->installEventFilter(this);
        name->setReadOnly(true);
        platform::onSignal(code, &QLineEdit::textChanged, this, [this] { showName(); });
    }
    // Only Page Down and Insert are handled; every other key reaches the box as usual. Both of
    // these keys are consumed, even when the lookup fails.
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key != Qt::Key_PageDown && key != Qt::Key_Insert) return false;
        platform::guarded([this] {
            search_c().Lookup((QStringLiteral("SELECT code, name FROM %1 ORDER BY ") + db::nullsLow(QStringLiteral("code"))).arg(m_table));
            // The row is read from ADOQuery2's cursor rather than from Lookup's result; recNo
            // below zero means there is no row, and both boxes are left as they were.
            const DataSet &list = *mastdata().ADOQuery2;
            if (list.recNo() < 0) return;
            m_code->setText(boxText(list.field(QStringLiteral("code"))));
            m_name->setText(boxText(list.field(QStringLiteral("name"))));
        });
        return true;
    }
    // Runs on every text change, including the setText calls from the lookup and from
    // fillFromList. A blank code clears the name without a query; otherwise the trimmed text is
    // bound as a number, so "12" queries code 12 and non-numeric text queries code 0.
    void showName() {
        const QString c = m_code->text().trimmed();
        if (c.isEmpty()) {
            m_name->clear();
            return;
        }
        platform::guarded([&] {
            m_name->setText(db::scalar(mastdata().Dent, QStringLiteral("SELECT name FROM %1 WHERE code = :c").arg(m_table),
                                       {{"c", c.toLongLong()}})
                                .toString());
        });
    }

private:
    QLineEdit *m_code, *m_name;
    QString m_table;
};
}  // namespace

Tnew_person::Tnew_person(QWidget *parent) : AdminForm(QStringLiteral("Tnew_person"), QStringLiteral("تعريف كاربر"), parent) {
    ActionList1 = new ActionTable(this, {
        {.name = "ToolButton1Click", .button = "ToolButton1", .caption = "ثبت   F2", .key = Qt::Key_F2,
         .handler = [this] { ToolButton1Click(); }, .saves = true},
        {"ToolButton2Click", "ToolButton2", "انصراف F6", Qt::Key_F6, [this] { ToolButton2Click(); }},
        {"ToolButton3Click", "ToolButton3", "خروج  F10", Qt::Key_F10, [this] { ToolButton3Click(); }},
    });
    // Each box with the opr column it fills (none: a name shown, or the password).
    const struct {
        int i;
        const char *column;
        bool digits;
    } edits[] = {{1, "code_p", true},  {2, "name", false},   {3, "family", false}, {4, "name_father", false},
                 {5, "id_sh", false},  {6, "address", false}, {7, "tel", false},    {8, "madrak", true},
                 {9, nullptr, false},  {10, "mahal1", true},  {11, nullptr, false}, {12, "post", false},
                 {13, "mahal2", true}, {14, nullptr, false},  {15, "mahal3", true}, {16, nullptr, false},
                 {17, "code", true},   {18, nullptr, false}};
    // Edit[0] is never created and stays null, which clearFields allows for; any loop over Edit
    // has to skip it.
    for (const auto &e : edits) {
        const QString name = QStringLiteral("Edit%1").arg(e.i);
        Edit[e.i] = e.column ? makeEdit(name, {QStringLiteral("opr"), QLatin1String(e.column)}, e.digits) : makeEdit(name);
    }
    // The password box is limited to the length Tpass uses and shows its text masked.
    Edit[18]->setMaxLength(Tpass::kPasswordLength);
    // The code box cannot be typed in: sabtClick fills it with the next code, fillFromList fills
    // it with the stored code, and a new save writes back the code the insert returned.
    Edit[17]->setReadOnly(true);
    Edit[17]->setEnabled(false);
    Edit[18]->setEchoMode(QLineEdit::Password);
    Edit[18]->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    // Each lookup pairs a code box with the name box that follows it: 8 and 9 on madrak; 10 and
    // 11, 13 and 14, and 15 and 16 on mahal.
    new CodeLookup(Edit[8], Edit[9], QStringLiteral("madrak"));
    for (int c : {10, 13, 15}) new CodeLookup(Edit[c], Edit[c + 1], QStringLiteral("mahal"));
    CheckBox1 = new QCheckBox(QStringLiteral("فعال"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    auto *f = new QFormLayout;
    const struct {
        const char *caption;
        int code, name;
    } rows[] = {{"كد كاربر :", 17, 0},       {"شماره پرسنلي :", 1, 0},  {" نام :", 2, 0},          {" نام خانوادگي :", 3, 0},
                {" نام پدر :", 4, 0},        {" شماره شناسنامه :", 5, 0}, {" آدرس :", 6, 0},       {" تلفن :", 7, 0},
                {" مدرك تحصيلي :", 8, 9},    {"محل خدمت يك :", 10, 11}, {"محل خدمت دو :", 13, 14}, {"محل خدمت سه :", 15, 16},
                {" پست :", 12, 0},           {"رمز ورود :", 18, 0}};
    // A row whose name index is 0 holds a single box; otherwise the code box and its name box
    // share the row at a 1 to 3 width ratio.
    for (const auto &r : rows) {
        if (!r.name) {
            f->addRow(QString::fromUtf8(r.caption), Edit[r.code]);
            continue;
        }
        auto *h = new QHBoxLayout;
        h->addWidget(Edit[r.code], 1);
        h->addWidget(Edit[r.name], 3);
        f->addRow(QString::fromUtf8(r.caption), h);
    }
    f->addRow(CheckBox1);
    auto *l = new QVBoxLayout(this);
    l->addWidget(ActionList1->toolbar());
    l->addLayout(f);
    new EnterToNextControl(this);
    resize(560, 560);
    // A save refused because another workstation changed the operator or its user: the
    // operator shown again as stored now, the password to type again; a row gone ends
    // the edit.
    EditedRow::onRefused(
        this,
        [](const QString &table) {
            // The refusal is handled here only while the list form is in the mode editClick sets
            // and the refused table is opr or d_opr, compared case-insensitively.
            return person().Mode == QStringLiteral("ويرايش") &&
                   (table.compare(QLatin1String("opr"), Qt::CaseInsensitive) == 0 ||
                    table.compare(QLatin1String("d_opr"), Qt::CaseInsensitive) == 0);
        },
        [this] {
            // The list is searched by the code the edit opened with, so it does not matter where
            // the grid's cursor has moved in the meantime.
            if (!person().ADOQuery1->locate(QStringLiteral("code"), m_code))
                throw db::RowGone(QStringLiteral("opr"), db::kRowDeletedText);
            clearFields();
            fillFromList();
        },
        [this] { ToolButton3Click(); });
}

// Empties every box, checks Active as the default for a new operator and drops the loaded
// snapshot.
void Tnew_person::clearFields() {
    for (QLineEdit *e : Edit)
        if (e) e->clear();
    CheckBox1->setChecked(true);
    m_loaded.reset();
}

// Needs the list's cursor on a row. The operator is read again by its code; an empty opr row means
// it was deleted, and RowGone is thrown. The fresh row is written into the list's current row, and
// the boxes are then filled from it.
void Tnew_person::fillFromList() {
    DataSet &list = *person().ADOQuery1;
    // The operator as stored now (the list's row takes it), and its user: what the
    // boxes show and what a save compares with.
    m_code = list.field(QStringLiteral("code"));
    const edited::Stored read = admin::storedOperator(mastdata().Dent, m_code.toInt());
    if (read.row(QStringLiteral("opr")).isEmpty()) throw db::RowGone(QStringLiteral("opr"), db::kRowDeletedText);
    list.amendRow(list.recNo(), read.row(QStringLiteral("opr")));
    auto text = [&](const char *col) { return boxText(list.field(QLatin1String(col))); };
    // Code columns show 0 as an empty box, so an unset degree or workplace stays blank and
    // CodeLookup clears its name box.
    auto codeText = [&](const char *col) {
        const int v = list.field(QLatin1String(col)).toInt();
        return v ? QString::number(v) : QString();
    };
    CheckBox1->setChecked(list.field(QStringLiteral("active")).toInt() == 1);
    Edit[17]->setText(text("code"));
    Edit[1]->setText(text("code_p"));
    Edit[2]->setText(text("name"));
    Edit[3]->setText(text("family"));
    Edit[4]->setText(text("name_father"));
    Edit[5]->setText(text("id_sh"));
    Edit[6]->setText(text("address"));
    Edit[7]->setText(text("tel"));
    Edit[8]->setText(codeText("madrak"));
    Edit[10]->setText(codeText("mahal1"));
    Edit[12]->setText(text("post"));
    Edit[13]->setText(codeText("mahal2"));
    Edit[15]->setText(codeText("mahal3"));
    // The stored password is never shown; it has to be typed again before a save.
    Edit[18]->clear();
    // The snapshot is taken from the boxes just filled, with the password empty, and paired with
    // the rows read, so an update compares what the user saw with what was stored.
    const admin::OperatorRow shown = typed();
    m_loaded = {shown, read};
}

// Text fields are trimmed except code_p and the password; code boxes are parsed with toInt, so an
// empty or non-numeric box gives 0.
admin::OperatorRow Tnew_person::typed() const {
    admin::OperatorRow op;
    op.code = Edit[17]->text().toInt();
    op.code_p = Edit[1]->text();
    op.name = Edit[2]->text().trimmed();
    op.family = Edit[3]->text().trimmed();
    op.name_father = Edit[4]->text().trimmed();
    op.id_sh = Edit[5]->text().trimmed();
    op.address = Edit[6]->text().trimmed();
    op.tel = Edit[7]->text().trimmed();
    op.madrak = Edit[8]->text().toInt();
    op.mahal1 = Edit[10]->text().toInt();
    op.post = Edit[12]->text().trimmed();
    op.mahal2 = Edit[13]->text().toInt();
    op.mahal3 = Edit[15]->text().toInt();
    op.active = CheckBox1->isChecked();
    op.password = Edit[18]->text();
    return op;
}

void Tnew_person::ToolButton1Click() {
    const struct {
        int edit;
        const char *message;
    } checks[] = {{2, "نام را وارد كنيد"}, {3, "نام خانوادگي را وارد كنيد"}, {17, "کد کاربر را وارد کنيد"}, {18, "رمز ورود را وارد کنيد"}};
    // The checks run in this order and stop at the first empty box, which gets the focus. The
    // password is required in both modes because fillFromList leaves it empty.
    for (const auto &c : checks)
        if (Edit[c.edit]->text().trimmed().isEmpty()) {
            errore().Show(QString::fromUtf8(c.message));
            Edit[c.edit]->setFocus();
            return;
        }
    const admin::OperatorRow op = typed();
    // Mode is read from the list form, which sets it around the modal run.
    const bool isNew = person().Mode == QStringLiteral("جديد");
    // r stays Done for an insert, since only the update returns a result.
    admin::UserResult r = admin::UserResult::Done;
    bool known = false;
    const bool done = platform::guarded([&] {
        known = savedWithKnownCodes(this, [&] {
            if (isNew) Edit[17]->setText(QString::number(admin::insertKnownOperator(mastdata().Dent, op)));
            else r = admin::updateKnownOperator(mastdata().Dent, op, mastdata().OprCode, m_loaded);
        });
    });
    // done is false when the guarded call threw, and known is false when savedWithKnownCodes
    // returned false; either way the editor stays open with the boxes as typed.
    if (!done || !known) return;
    // ManagerOnly refuses the update, and the boxes are left as they are.
    if (r == admin::UserResult::ManagerOnly) {
        errore().Show(admin::kManagerOnly);
        return;
    }
    Edit[18]->clear();
    ok().Show(isNew ? QStringLiteral("اطلاعات شما ثبت گرديد") : QStringLiteral("اطلاعات شما ويرايش گرديد"));
    // FormActivate reloads the list so it shows the saved operator; Mode is cleared here as well
    // as by the caller after the modal run.
    person().FormActivate();
    person().Mode.clear();
    close();
}

// Cancel restores the boxes: blank for a new operator, or the stored operator, read again, while
// editing.
void Tnew_person::ToolButton2Click() {
    clearFields();
    if (person().Mode == QStringLiteral("ويرايش")) fillFromList();
}

// The typed password is cleared before the editor closes, and Mode is cleared as well.
void Tnew_person::ToolButton3Click() {
    Edit[18]->clear();
    close();
    person().Mode.clear();
}

Tperson::Tperson(QWidget *parent) : AdminForm(QStringLiteral("Tperson"), QStringLiteral("تعريف كاربر"), parent) {
    ADOQuery1 = new DataSet(this);
    ADOQuery1->setObjectName(QStringLiteral("ADOQuery1"));
    ActionList1 = new ActionTable(this, {
        {.name = "sabtClick", .button = "sabt", .caption = "جديد  F1", .key = Qt::Key_F1, .handler = [this] { sabtClick(); },
         .startsNew = true},
        {"editClick", "edit", "ويرايش  F4", Qt::Key_F4, [this] { editClick(); }},
        {"ToolButton1Click", "ToolButton1", "حذف F8", {}, [this] { ToolButton1Click(); }},
        {"closeClick", "close", "خروج  F10", Qt::Key_F10, [this] { closeClick(); }},
        {"F8Click", {}, {}, Qt::Key_F8, [this] { closeClick(); }},
    });
    DBGrid1 = makeGrid(QStringLiteral("DBGrid1"), ADOQuery1);
    auto *l = new QVBoxLayout(this);
    l->addWidget(ActionList1->toolbar());
    l->addWidget(DBGrid1, 1);
    resize(980, 480);
    // Registers a route named Tperson that resolves to the single list form.
    MAINFORM().setRoute(QStringLiteral("Tperson"), [] { return &person(); });
}

void Tperson::showEvent(QShowEvent *event) {
    AdminForm::showEvent(event);
    // The list is reloaded on every show.
    FormActivate();
}

void Tperson::FormActivate() {
    platform::guarded([this] {
        // The cursor is restored by position, not by code. After a reload the same position may
        // hold another operator, and a position past the new end leaves the cursor wherever
        // openSet put it.
        const int keep = ADOQuery1->recNo();
        openSet(ADOQuery1, QStringLiteral("SELECT * FROM person_view ORDER BY ") + db::nullsLow(QStringLiteral("code")));
        if (keep >= 0 && keep < ADOQuery1->rowCount()) ADOQuery1->setRecNo(keep);
        // Only these columns are shown in the grid, in this order, each with its title.
        const char *shown[][2] = {{"code", "كد"}, {"code_p", "شماره پرسنلي"}, {"name", "نام"}, {"family", "نام خانوادگي"},
                                  {"name_father", "نام پدر"}, {"id_sh", "شماره شناسنامه"}, {"tel", "تلفن"},
                                  {"name_madrak", "مدرك تحصيلي"}, {"name_mahal", "محل خدمت"}, {"post", "پست"}, {"address", "آدرس"}};
        QStringList fields;
        for (const auto &[field, title] : shown) {
            ADOQuery1->setTitle(QLatin1String(field), QString::fromUtf8(title));
            fields << QLatin1String(field);
        }
        showColumns(DBGrid1, *ADOQuery1, fields);
    });
}

void Tperson::sabtClick() {
    Mode = QStringLiteral("جديد");
    // The editor is one shared instance, so its boxes are cleared first; the personnel number can
    // be typed only for a new operator.
    Tnew_person &e = new_person();
    e.clearFields();
    e.Edit[1]->setReadOnly(false);
    // If reading the next code fails, guarded reports it and the editor still opens with an empty
    // code box, which the save's check then refuses.
    platform::guarded([&] { e.Edit[17]->setText(QString::number(admin::nextOperatorCode(mastdata().Dent))); });
    modal::exec(e);
    Mode.clear();
}

void Tperson::editClick() {
    // Nothing opens on an empty list or when there is no current row.
    if (ADOQuery1->isEmpty() || ADOQuery1->recNo() < 0) return;
    Tnew_person &e = new_person();
    e.clearFields();
    e.fillFromList();
    // The editor is loaded before Mode is set, and Mode is cleared after the modal run whatever
    // the editor did.
    Mode = QStringLiteral("ويرايش");
    e.Edit[1]->setReadOnly(true);
    modal::exec(e);
    Mode.clear();
}

void Tperson::ToolButton1Click() {
    if (ADOQuery1->recNo() < 0) return;
    if (warning().Ask(kDeleteQuestion) != 1) return;
    const int code = ADOQuery1->field(QStringLiteral("code")).toInt();
    // The row as the grid shows it is passed to deleteOperator together with its code.
    const QVariantMap row = shown::currentRow(*ADOQuery1);
    bool isUser = false;
    // A failed check stops the delete; an operator who has user access needs a second
    // confirmation.
    if (!platform::guarded([&] { isUser = admin::isUser(mastdata().Dent, code); })) return;
    if (isUser && warning().Ask(QStringLiteral("با وجود دسترسي براي اين كاربر،\nاطلاعات وي حذف گردد!!!!!!")) != 1) return;
    admin::UserResult r = admin::UserResult::Done;
    if (!platform::guarded([&] { r = admin::deleteOperator(mastdata().Dent, code, mastdata().OprCode, row); })) return;
    // Both manager results refuse the delete with their own message, and the list is not reloaded.
    if (r == admin::UserResult::ManagerNeeded || r == admin::UserResult::ManagerOnly) {
        errore().Show(r == admin::UserResult::ManagerNeeded ? admin::kManagerNeeded : admin::kManagerOnly);
        return;
    }
    // The list is reloaded before the message, so the deleted row is already gone when the message
    // shows.
    FormActivate();
    errore().Show(QStringLiteral("اطلاعات حذف شد"));
}

void Tperson::closeClick() { close(); }

Tperson &person() { return oneForm<Tperson>(); }

Tnew_person &new_person() { return oneForm<Tnew_person>(); }

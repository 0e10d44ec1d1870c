/*
 * Builds and drives the doctors editor: a grid over the shared mastdata ADOQuery6 list, and a
 * panel of doctor fields that opens for a new or an edited row. The list is filled through search,
 * which builds SQL with doctors::listSql and opens it with OpenQuery6. Typing on the grid narrows
 * the list, and Enter reopens it on the current code. New and edit fill the panel and set EditMode
 * and m_loaded. Save checks the name, writes through doctors::save with m_loaded, then refreshes
 * the list and closes the panel. Delete asks first and names what still uses the doctor; print
 * previews the listed rows.
 */
#include "forms/masterdata/Tdoctors.h"
#include "forms/shell/oneform.h"

#include "core/database/shownrow.h"
#include "core/database/nullorder.h"
#include "core/database/clinicrow.h"
#include "core/masterdata/doctors.h"
#include "core/masterdata/masterrows.h"
#include "core/print/rows.h"
#include "core/shell/dates.h"
#include "core/shell/mastdata.h"
#include "forms/print/printpreview.h"
#include "forms/shell/TFmDefination.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/Twarning.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/codepair.h"
#include "forms/shell/coderefusal.h"
#include "forms/shell/columnfit.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/navigation.h"
#include "forms/shell/platformbox.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {
const QString kCode = QStringLiteral("code");

// Null becomes "0", and any other value becomes its whole number; for example, 1500 gives "1500".
QString integerText(const QVariant &v) { return v.isNull() ? QStringLiteral("0") : QString::number(v.toLongLong()); }
// Null becomes an empty string, and any other value its toString text.
QString nullText(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }
}  // namespace

Tdoctors &doctors_() { return oneForm<Tdoctors>(); }

Tdoctors::Tdoctors(QWidget *parent) : MasterEditor(QStringLiteral("Tdoctors"), QStringLiteral("پزشكان"), parent) {
    ActionList1 = new ActionTable(this, {
        {.name = "but_newClick", .button = "but_new", .caption = " F2   جديد    ", .key = Qt::Key_F2,
         .handler = [this] { but_newClick(); }, .image = ImageList::New, .startsNew = true},
        {.name = "but_saveClick", .button = "but_save", .caption = "F3    ذخيره", .key = Qt::Key_F3,
         .handler = [this] { but_saveClick(); }, .testsButton = true, .image = ImageList::Save, .saves = true},
        {.name = "but_editClick", .button = "but_edit", .caption = "F4   ويرايش", .key = Qt::Key_F4,
         .handler = [this] { but_editClick(); }, .image = ImageList::Edit},
        {.name = "but_cancelClick", .button = "but_cancel", .caption = "F5    انصراف", .key = Qt::Key_F5,
         .handler = [this] { but_cancelClick(); }, .image = ImageList::Cancel},
        {.name = "but_printClick", .button = "but_print", .caption = "F7   چاپ", .key = {},
         .handler = [this] { but_printClick(); }, .image = ImageList::Print},
        {.name = "but_delClick", .button = "but_del", .caption = "F8 حذف ", .key = Qt::Key_F8,
         .handler = [this] { but_delClick(); }, .image = ImageList::Delete},
        {.name = "but_closeClick", .button = "but_close", .caption = "F10    خروج", .key = Qt::Key_F10,
         .handler = [this] { but_closeClick(); }, .image = ImageList::Close},
    });
    // Two button groups: the first is for browsing, and the second, save and cancel, is for when
    // the panel is open.
    setStates({"but_new", "but_edit", "but_print", "but_del", "but_close"}, {"but_save", "but_cancel"});

    // List belongs to mastdata: it is ADOQuery6, the same set that search opens through
    // OpenQuery6.
    List = mastdata().ADOQuery6;
    DBGrid2 = grid("DBGrid2", List,
                   {{"code", "كد"}, {"name", "نام"}, {"nezam", "نظام"}, {"darsad", "درصد"}, {"active_view", "وضعيت"},
                    {"estekhdam_name", "استخدام"}, {"madrak_name", "مدرك"}, {"tel", "تلفن"}, {"address", "آدرس"},
                    {"startdate", "شروع"}, {"enddate", "پايان"}, {"accunt", "شماره حساب"}, {"bank_name", "نام بانک"}});

    Panel1 = panel("Panel1", QStringLiteral("پزشكان"), "BitBtn1", "BitBtn2");
    Edit1 = box(Panel1, "Edit1", QStringLiteral("نام خانوادگي  ونام :"));
    Edit2 = box(Panel1, "Edit2", QStringLiteral(" نظام پزشكي/کد ملي:"));
    Edit3 = box(Panel1, "Edit3", QStringLiteral(" درصد:"));
    std::tie(Edit4, Edit5) = codeNameBoxes(Panel1, "Edit4", "Edit5", QStringLiteral(" استخدام :"));
    payeh_h = box(Panel1, "payeh_h", QStringLiteral("پايه حقوق :"));
    dar_maliyat = box(Panel1, "dar_maliyat", QStringLiteral("درصد ماليات :"));
    std::tie(Edit6, Edit7) = codeNameBoxes(Panel1, "Edit6", "Edit7", QStringLiteral("تخصص  :"));
    Edit8 = box(Panel1, "Edit8", QStringLiteral(" تلفن :"));
    Edit9 = box(Panel1, "Edit9", QStringLiteral(" آدرس :"));
    MaskEdit1 = dateBox(Panel1, "MaskEdit1", QStringLiteral(" تاريخ شروع بكار :"));
    MaskEdit2 = dateBox(Panel1, "MaskEdit2", QStringLiteral(" تاريخ پايان بكار :"));
    sh_hesab = box(Panel1, "sh_hesab", QStringLiteral("شماره حساب :"));
    CheckBox1 = check(Panel1, "CheckBox1", QStringLiteral("فعال : "));
    c_bank = box(Panel1, "c_bank", QStringLiteral("بانک :"));
    const QList<std::pair<QLineEdit *, const char *>> columns = {
        {Edit1, "name"}, {Edit2, "nezam"}, {Edit8, "tel"}, {Edit9, "address"}, {sh_hesab, "accunt"}, {c_bank, "bank"},
        {Edit4, "est"},  {Edit6, "madrak"}, {Edit3, "darsad"}, {payeh_h, "payeh_ho"}, {dar_maliyat, "dar_maliyat"}};
    // Each box is fitted to its column of the doctors table.
    for (const auto &[b, column] : columns) fitToColumn(b, QStringLiteral("doctors"), QLatin1String(column));
    addSheet(List, DBGrid2, Panel1);

    // Picking an employment type also fills the base salary and tax percentage from the picked
    // row, with null shown as "0". Focus then moves to the specialty code.
    lookupBox(Edit4, Edit5, QStringLiteral("estekhdam"), Edit6,
              QStringLiteral("select code, name, payeh_h, dar_maliyat from estekhdam where active = 1 order by ") + db::nullsLow(QStringLiteral("name")),
              [this](const DataSet &picked) {
                  payeh_h->setText(integerText(picked.field(QStringLiteral("payeh_h"))));
                  dar_maliyat->setText(integerText(picked.field(QStringLiteral("dar_maliyat"))));
              });
    lookupBox(Edit6, Edit7, QStringLiteral("madrak"), Edit8,
              QStringLiteral("select code, name from madrak where active = 1 order by ") + db::nullsLow(QStringLiteral("name")));
    // Leaving the percentage box empty turns it into "0".
    onLeave(Edit3, [this] {
        if (Edit3->text().isEmpty()) Edit3->setText(QStringLiteral("0"));
    });
    // Each date box refuses a date later than today and shows its own message.
    MaskEdit1->useDateExit({.laterThanTodayMessage = kMsgStartAfterToday});
    MaskEdit2->useDateExit({.laterThanTodayMessage = kMsgEndAfterToday});

    // Enter (and Down) forward, Up back; the few boxes that go elsewhere after.
    QPushButton *save = saveButton(Panel1);
    order({Edit1, Edit2, Edit3, Edit4, Edit6, Edit8, Edit9, MaskEdit1, MaskEdit2, sh_hesab, CheckBox1, c_bank, save});
    // Besides the main order, a side chain runs from base salary to tax percentage to specialty.
    // The moves below let Down from the employment code enter that chain.
    order({payeh_h, dar_maliyat, Edit6});
    move(Edit4, Qt::Key_Down, payeh_h);
    move(payeh_h, Qt::Key_Down, Edit6);
    move(payeh_h, Qt::Key_Left, dar_maliyat);
    move(dar_maliyat, Qt::Key_Right, payeh_h);
    // Up steps back one box at a time, and Up from the first box wraps to the save button.
    const QList<QPair<QWidget *, QWidget *>> ups = {
        {Edit1, save},       {Edit2, Edit1},         {Edit3, Edit2},    {Edit4, Edit3},         {payeh_h, Edit4},
        {dar_maliyat, Edit4}, {Edit6, Edit4},        {Edit8, Edit6},    {Edit9, Edit8},         {MaskEdit1, Edit9},
        {MaskEdit2, MaskEdit1}, {sh_hesab, MaskEdit2}, {CheckBox1, sh_hesab}, {c_bank, CheckBox1},
    };
    for (const auto &[from, to] : ups) move(from, Qt::Key_Up, to);

    auto *hint = new QLabel(QStringLiteral("براي يافتن پزشك مورد نظر نام/كد پزشك رابر روي جدول تايپ نماييد."), this);
    hint->setObjectName(QStringLiteral("Label14"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(ActionList1->toolbar());
    l->addWidget(hint);
    l->addWidget(DBGrid2, 1);
    l->addWidget(Panel1);
    resize(900, 700);

    MAINFORM().setRoute(QStringLiteral("Tdoctors"), [] { return &doctors_(); });
}

// The CodePair uses NameCheck::None, so it does not check the name itself. Instead, every text
// change looks the name up with NameCheck::AllRows, while the pick list shows only active rows. On
// leave, an empty code becomes "0", and "0" or a code with a found name is kept. Any other code is
// cleared, kUnknownCode is shown, the box is set to "0" and gets focus again. For example, typing
// 7 with no matching row leaves the box at 0 with focus on it.
void Tdoctors::lookupBox(QLineEdit *code, QLineEdit *name, const QString &table, QWidget *next, const QString &listSql,
                         std::function<void(const DataSet &)> picked) {
    new CodePair(code, name,
                 {.table = table, .listSql = listSql, .next = next, .check = CodePair::NameCheck::None,
                  .picked = std::move(picked)});
    connect(code, &QLineEdit::textChanged, this, [code, name, table] {
        platform::guarded([&] {
            name->setText(CodePair::nameOf(table, CodePair::NameCheck::AllRows, code->text()).value_or(QString()));
        });
    });
    onLeave(code, [this, code, name] {
        const QString c = code->text().trimmed();
        if (c.isEmpty() || c == QLatin1String("0") || !name->text().isEmpty()) {
            if (c.isEmpty()) code->setText(QStringLiteral("0"));
            return;
        }
        code->clear();
        errore().Show(CodePair::kUnknownCode);
        code->setText(QStringLiteral("0"));
        code->setFocus(Qt::OtherFocusReason);
    });
}

void Tdoctors::showEvent(QShowEvent *event) {
    MasterEditor::showEvent(event);
    platform::guarded([this] { FormShow(); });
}

void Tdoctors::hideEvent(QHideEvent *event) {
    Tmastdata &m = mastdata();
    // Closing all three shared sets on hide includes ADOQuery6, which List points to.
    for (DataSet *s : {m.ADOQuery1, m.ADOQuery2, m.ADOQuery6}) s->close();
    MasterEditor::hideEvent(event);
}

// Resets on each show: the panel is hidden, no edit is open because EditMode is cleared, the
// search texts are cleared, and the list reopens with an empty search.
void Tdoctors::FormShow() {
    List->setDatabase(mastdata().Dent);
    Panel1->hide();
    EditMode.clear();
    nameSearch.clear();
    codeSearch.clear();
    browseState();
    search(QString(), false);
    DBGrid2->setEnabled(true);
    DBGrid2->setFocus();
}

void Tdoctors::search(const QString &text, bool byCode) {
    QVariantMap params;
    const QString sql = doctors::listSql(text, byCode, &params);
    mastdata().OpenQuery6(sql, params);
}

bool Tdoctors::gridKey(int, QKeyEvent *key) {
    // Enter narrows the list to the current row's code and keeps that code as codeSearch. On an
    // empty list, Enter is consumed and does nothing.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (List->recNo() >= 0) {
            codeSearch = List->field(kCode).toString();
            search(codeSearch, true);
        }
        return true;
    }
    return typeToSearch(key, codeSearch, nameSearch, [this](const QString &text, bool byCode) { search(text, byCode); });
}

// Text boxes are cleared, the code boxes and the percentage are set to "0", and active is checked.
// m_loaded is reset, so the save has no earlier state to compare against.
void Tdoctors::but_newClick() {
    for (QLineEdit *b : {Edit1, Edit2, Edit8, Edit9, sh_hesab}) b->clear();
    for (QLineEdit *b : {Edit3, Edit4, Edit6, c_bank}) b->setText(QStringLiteral("0"));
    CheckBox1->setChecked(true);
    m_loaded.reset();
    openPanel(0, QStringLiteral("new"), Edit1);
}

void Tdoctors::but_editClick() {
    if (List->recNo() < 0) return;
    // openEdit returns the stored row for the current code; its last argument is this same method.
    const edited::Stored read = openEdit(0, QStringLiteral("doctors"), QStringLiteral("code"), [this] { but_editClick(); });
    auto f = [this](const char *c) { return List->field(QLatin1String(c)); };
    // m_code is the code the save writes to when the mode is not new.
    m_code = f("code").toLongLong();
    Edit1->setText(nullText(f("name")));
    Edit2->setText(nullText(f("nezam")));
    // The percentage is shown through print::displayText, and null shows as empty.
    Edit3->setText(f("darsad").isNull() ? QString() : print::displayText(f("darsad")));
    Edit4->setText(nullText(f("est")));
    Edit6->setText(nullText(f("madrak")));
    Edit8->setText(nullText(f("tel")));
    Edit9->setText(nullText(f("address")));
    MaskEdit1->setText(nullText(f("startdate")));
    MaskEdit2->setText(nullText(f("enddate")));
    // A null bank shows as "0", the same value new gives the code boxes.
    c_bank->setText(f("bank").isNull() ? QStringLiteral("0") : f("bank").toString());
    sh_hesab->setText(nullText(f("accunt")));
    payeh_h->setText(integerText(f("payeh_ho")));
    dar_maliyat->setText(integerText(f("dar_maliyat")));
    // A null or zero active value leaves the box unchecked.
    CheckBox1->setChecked(!f("active").isNull() && f("active").toInt() != 0);
    // The baseline is taken after the boxes are filled, so typed() here equals what was shown.
    m_loaded = {typed(), read};
    openPanel(0, QStringLiteral("edit"), Edit1);
}

void Tdoctors::but_saveClick() {
    // Save does nothing unless the panel is shown and new or edit has set EditMode.
    if (!Panel1->isVisible() || EditMode.isEmpty()) return;
    if (Edit1->text().isEmpty()) {
        errore().Show(doctors::kNoName);
        Edit1->setFocus();
        return;
    }
    // EditMode "new" makes the save a new row; otherwise the row m_code is written.
    if (!savedWithKnownCodes(this, [this] { doctors::save(mastdata().Dent, EditMode == QLatin1String("new"), m_code, typed(), m_loaded); }))
        return;
    List->refresh();
    // After a save, the grid moves to the last row, which need not be the saved one.
    List->last();
    EditMode.clear();
    closePanel(0);
}

doctors::Doctor Tdoctors::typed() const {
    return {Edit1->text(),   Edit2->text(),     Edit3->text(),     Edit4->text(),    payeh_h->text(),
            dar_maliyat->text(), Edit6->text(), Edit8->text(),     Edit9->text(),    MaskEdit1->text(),
            MaskEdit2->text(), sh_hesab->text(), c_bank->text(),   CheckBox1->isChecked()};
}

void Tdoctors::but_cancelClick() {
    // Cancel closes the panel without writing anything.
    EditMode.clear();
    closePanel(0);
}

void Tdoctors::but_delClick() {
    if (List->isEmpty()) {
        errore().Show(doctors::kNothingToDelete);
        return;
    }
    // Only an answer of 1 goes on to delete; any other answer stops here.
    if (warning().Ask(doctors::kDeleteQuestion) != 1) return;
    QString usedIn;
    // remove gets the code and the shown row. When the doctor is still in use, it fails and fills
    // usedIn, which is shown after kInUse.
    if (!doctors::remove(mastdata().Dent, List->field(kCode).toLongLong(), shown::currentRow(*List), &usedIn)) {
        errore().Show(masterdata::kInUse + QStringLiteral(": ") + usedIn);
        return;
    }
    List->refresh();
}

void Tdoctors::but_printClick() {
    // An empty list prints nothing.
    if (List->isEmpty()) return;
    Tmastdata &m = mastdata();
    print::Layout layout = doctors::listLayout();
    // The rows are List as it stands, so the print follows the current search.
    const print::DataSetRows rows(*List);
    lastPrint = doctors::list(layout, rows, clinicrow::name(m.Dent).value_or(QString()), {m.ServerDate(), m.ServerTime()});
    printing::preview(*lastPrint, this);
}

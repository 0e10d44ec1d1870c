/*
 * A form that grants a user each of 25 access rights, shown as checkboxes under a code, a name and
 * a masked password. The grid lists the d_opr rows not marked deleted. The code box drives
 * everything: Enter loads the stored user, while PageDown or Insert picks an active operator from
 * opr. Loading sets m_loaded, the baseline that an edit and a refused-write reload both need. The
 * create, edit and delete actions hand the typed row to the admin layer. They report its result,
 * then clear the form and reread the grid.
 */
#include "forms/admin/Tuser.h"
#include "forms/shell/editedrow.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"

#include "core/database/shownrow.h"
#include "core/database/nullorder.h"
#include "core/admin/users.h"
#include "core/database/dataset.h"
#include "core/shell/mastdata.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/Tok.h"
#include "forms/shell/Tsearch_c.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/coderefusal.h"
#include "forms/shell/grid.h"
#include "forms/shell/platformbox.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {
struct Box {
    const char *name;
    const char *caption;
    const char *title;  // the list's column title; empty: not listed
};
// The order is shared with rights and admin::rightColumns(): entries 0 to 14 are management rights
// and 15 to 24 are report rights, so one index addresses the box, its column and its title.
const Box kBoxes[25] = {
    {"paz1", "پذيرش", "پذيرش"},          {"paz2", "درمان", "درمان"},
    {"paz3", "نوبت دهي", "نوبت دهي"},     {"paz4", "تعريف پزشكان", "پزشكان"},
    {"sar1", "واحد ها", "واحدها"},        {"sar2", "سرويس ها", "سرويس ها"},
    {"sar3", "سازمانهاي بيمه", "سازمانهاي بيمه"}, {"tarif1", "تعريف منابع تخفيف", "منايع تخفيف"},
    {"tarif2", "پشتيباني", "پشتيباني"},   {"tarif3", "بررسي چك ها", "بررسي چك ها"},
    {"tarif4", "تنظيمات", "تنظيمات"},     {"tarif5", "تهيه پشتيبان از اطلاعات", "فايل پشتيبان"},
    {"tarif6", "تعريف بيمه", "تعريف درصد بيمه"}, {"tarif7", "تعريف كاربر", "تعريف كاربر"},
    {"tarif8", "تعريف سطوح دسترسي", "سطوح دسترسي"}, {"rep1", "گزارش كلي", "گ كلي"},
    {"rep2", "كاركرد پزشكان", "گ كاركرد پزشكان"}, {"rep3", "كاركرد سرويس ها", "گ كاركرد سرويس ها"},
    {"rep4", "كاركرد اپراتور", "گ كاركرد اپراتور"}, {"rep5", "ليست بيمه", "ليست بيمه"},
    {"rep6", "گزارش روزانه", "گزارش روزانه"}, {"rep7", "گزارش پرداختي", ""},
    {"rep8", "ليست پرداخت پركيس", ""},     {"rep9", "ليست تخفيفات", ""},
    {"rep10", "آمار سرويس ها و كاركرد ", ""},
};
}  // namespace

Tuser::Tuser(QWidget *parent) : AdminForm(QStringLiteral("Tuser"), QStringLiteral("تعيين سطح دسترسي كاربر"), parent) {
    ADOQuery1 = new DataSet(this);
    ADOQuery1->setObjectName(QStringLiteral("ADOQuery1"));
    // Escape is bound to the same exit as F10.
    ActionList1 = new ActionTable(this, {
        {"sabtClick", "sabt", "F3  ثبت كاربر جديد", Qt::Key_F3, [this] { sabtClick(); }, false, -1, true},
        {"eslahClick", "eslah", "F4 ويرايش", Qt::Key_F4, [this] { eslahClick(); }, false, -1, true},
        {"hazfClick", "hazf", "F8 حذف كاربر", Qt::Key_F8, [this] { hazfClick(); }},
        {"enserafClick", "ensraf", "F5 انصراف", Qt::Key_F5, [this] { enserafClick(); }},
        {"khoroojClick", "khorooj", "F10 خروج", Qt::Key_F10, [this] { khoroojClick(); }},
        {"EscClick", {}, {}, Qt::Key_Escape, [this] { khoroojClick(); }},
    });
    auto *header = new QLabel(QStringLiteral("تعيين سطح دسترسي كاربر"), this);
    header->setAlignment(Qt::AlignCenter);
    code = makeEdit(QStringLiteral("code"), {QStringLiteral("d_opr"), QStringLiteral("code")}, true);
    // Routes the code box's key presses through eventFilter, where Enter, PageDown and Insert are
    // consumed.
    code->installEventFilter(this);
    name = makeEdit(QStringLiteral("name"), {QStringLiteral("d_opr"), QStringLiteral("name")});
    name->setReadOnly(true);
    pass = makeEdit(QStringLiteral("pass"), {QStringLiteral("d_opr"), QStringLiteral("pass")});
    pass->setReadOnly(true);
    pass->setEchoMode(QLineEdit::Password);
    pass->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));

    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("كد كاربر:"), this), 0, 0);
    g->addWidget(code, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("نام كاربر:"), this), 0, 2);
    g->addWidget(name, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("رمز عبور كاربر:"), this), 0, 4);
    g->addWidget(pass, 0, 5);
    g->addWidget(new QLabel(QStringLiteral("مديريت:"), this), 1, 0);
    g->addWidget(new QLabel(QStringLiteral("گزارشات :"), this), 5, 0);
    // Each group fills five columns per row, with management starting at row 1 and reports at row
    // 5. For example, i = 7 gives k = 7, so row 1 + 1 = 2 and column 1 + 2 = 3; i = 22 gives k = 7
    // too, so it lands at row 6, column 3.
    for (int i = 0; i < 25; ++i) {
        auto *c = new QCheckBox(QString::fromUtf8(kBoxes[i].caption), this);
        c->setObjectName(QLatin1String(kBoxes[i].name));
        rights << c;
        const int k = i < 15 ? i : i - 15;
        g->addWidget(c, (i < 15 ? 1 : 5) + k / 5, 1 + k % 5);
    }
    DBGrid1 = makeGrid(QStringLiteral("DBGrid1"), ADOQuery1);
    platform::onSignal(DBGrid1, &QTableView::clicked, this, &Tuser::DBGrid1CellClick);
    auto *l = new QVBoxLayout(this);
    l->addWidget(ActionList1->toolbar());
    l->addWidget(header);
    l->addLayout(g);
    l->addWidget(DBGrid1, 1);
    resize(980, 560);
    // Lets the main form reach this form by the name "Tuser" through user().
    MAINFORM().setRoute(QStringLiteral("Tuser"), [] { return &user(); });
    // A write refused because another workstation changed the user or its operator: the
    // user shown again as stored now; one withdrawn meanwhile is shown no more.
    EditedRow::onRefused(
        this,
        [this](const QString &table) {
            // The reload applies only while a user is loaded (cancel clears m_loaded) and only to
            // a refusal on d_opr or opr, compared case-insensitively.
            return m_loaded.has_value() && (table.compare(QLatin1String("d_opr"), Qt::CaseInsensitive) == 0 ||
                                            table.compare(QLatin1String("opr"), Qt::CaseInsensitive) == 0);
        },
        [this] {
            // Rereads by the code in the box. If the grid has that code, its row is replaced with
            // the stored one so the list and the boxes agree.
            const edited::Stored read = admin::storedUser(mastdata().Dent, code->text().trimmed().toInt());
            if (!admin::userOf(read)) throw db::RowGone(QStringLiteral("d_opr"), db::kRowDeletedText);
            if (ADOQuery1->locate(QStringLiteral("code"), code->text().trimmed().toInt()))
                ADOQuery1->amendRow(ADOQuery1->recNo(), read.row(QStringLiteral("d_opr")));
            fill(read);
        },
        [this] { afterWrite(QString()); });
}

void Tuser::showEvent(QShowEvent *event) {
    AdminForm::showEvent(event);
    // Guarded so that a failure while loading the grid is reported rather than escaping the show
    // event.
    platform::guarded([this] { FormShow(); });
}

void Tuser::FormShow() {
    // mastdata is shared, so the lookup table is set again each time this form is shown.
    mastdata().LookupTable = QStringLiteral("d_opr");
    refreshgrid();
}

void Tuser::refreshgrid() {
    platform::guarded([this] {
        QString cols = QStringLiteral("code, name");
        for (const QString &c : admin::rightColumns()) cols += QStringLiteral(", ") + c;
        // A NULL del counts as not deleted. The code order goes through db::nullsLow, so rows with
        // no code sort as the low values.
        openSet(ADOQuery1, (QStringLiteral("SELECT %1 FROM d_opr WHERE COALESCE(del, 0) = 0 ORDER BY ") + db::nullsLow(QStringLiteral("code"))).arg(cols));
        ADOQuery1->setTitle(QStringLiteral("code"), QStringLiteral("كد"));
        ADOQuery1->setTitle(QStringLiteral("name"), QStringLiteral("نام كاربر"));
        QStringList shown{QStringLiteral("code"), QStringLiteral("name")};
        for (int i = 0; i < 25; ++i) {
            ADOQuery1->setTitle(admin::rightColumns()[i], QString::fromUtf8(kBoxes[i].title));
            // Every right column gets a title, but those with an empty title (rep7 to rep10) are
            // fetched and left out of the shown columns.
            if (*kBoxes[i].title != '\0') shown << admin::rightColumns()[i];
        }
        showColumns(DBGrid1, *ADOQuery1, shown);
    });
}

admin::UserRow Tuser::typed() const {
    // The password comes from m_pass, not from the box, since the box holds only a mask.
    admin::UserRow u{code->text().trimmed().toInt(), name->text().trimmed(), m_pass, {}};
    // Rights are indexed from 1, so box i maps to M[i + 1] and report box 15 + i maps to rep[i +
    // 1].
    for (int i = 0; i < 15; ++i) u.rights.M[size_t(i + 1)] = rights[i]->isChecked();
    for (int i = 0; i < 10; ++i) u.rights.rep[size_t(i + 1)] = rights[15 + i]->isChecked();
    return u;
}

void Tuser::cancel() {
    name->clear();
    pass->clear();
    m_pass.clear();
    // The code text is kept, so codeKeyPress can read the typed code after clearing the rest.
    for (QCheckBox *c : rights) c->setChecked(false);
    m_loaded.reset();
    code->setReadOnly(false);
    code->setStyleSheet(QString());
}

void Tuser::fill(const edited::Stored &read) {
    const auto u = admin::userOf(read);
    // With no stored user nothing changes, including m_loaded.
    if (!u) return;
    code->setText(QString::number(u->code));
    name->setText(u->name);
    m_pass = u->pass;
    // Always eight asterisks whatever the length, so the mask gives away neither the length nor
    // the text; an empty password shows nothing.
    pass->setText(m_pass.isEmpty() ? QString() : QString(8, QLatin1Char('*')));
    for (int i = 0; i < 15; ++i) rights[i]->setChecked(u->rights.M[size_t(i + 1)]);
    for (int i = 0; i < 10; ++i) rights[15 + i]->setChecked(u->rights.rep[size_t(i + 1)]);
    // The baseline is taken from the boxes just filled, so a later edit compares what the user
    // changed against exactly what was shown.
    m_loaded = {typed(), read};
}

bool Tuser::eventFilter(QObject *watched, QEvent *event) {
    if (watched == code && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_PageDown || key == Qt::Key_Insert) {
            platform::guarded([this] { codeKeyDown(); });
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            platform::guarded([this] { codeKeyPress(); });
            return true;
        }
    }
    // Any other key, and all events on other widgets, go to the base filter.
    return AdminForm::eventFilter(watched, event);
}

void Tuser::codeKeyDown() {
    platform::guarded([this] {
        const auto pick = search_c().Lookup(QStringLiteral(
            "SELECT code, name || ' ' || COALESCE(family, '') AS name, pass FROM opr WHERE active = 1 ORDER BY code"));
        if (!pick) return;
        code->setText(pick->code.toString());
        name->setText(pick->name);
        // The password is read from mastdata's ADOQuery2 current row rather than from the pick.
        // m_loaded and the buttons stay as they were.
        m_pass = mastdata().ADOQuery2->field(QStringLiteral("pass")).toString();
        pass->setText(m_pass.isEmpty() ? QString() : QString(8, QLatin1Char('*')));
    });
}

void Tuser::codeKeyPress() {
    // Clears the previous user first, so a code with no stored user leaves blank boxes, not the
    // last user's rights.
    cancel();
    const QString typed = code->text().trimmed();
    if (!typed.isEmpty()) {
        platform::guarded([&] {
            // A found user locks the code box and allows only edit and delete. An unknown code
            // allows only create. An empty code changes no buttons.
            if (const edited::Stored read = admin::storedUser(mastdata().Dent, typed.toInt()); admin::userOf(read)) {
                fill(read);
                code->setReadOnly(true);
                code->setStyleSheet(QStringLiteral("QLineEdit { background: #CDEDED; }"));  // 15592909
                ActionList1->setButtonsEnabled({"sabt"}, false);
                ActionList1->setButtonsEnabled({"eslah", "hazf"}, true);
            } else {
                ActionList1->setButtonsEnabled({"sabt"}, true);
                ActionList1->setButtonsEnabled({"eslah", "hazf"}, false);
            }
        });
    }
    // Runs even when the lookup failed, since the guarded block does not return out of this
    // method.
    refreshgrid();
}

void Tuser::DBGrid1CellClick() {
    // A negative record number means the grid has no current row.
    if (ADOQuery1->recNo() < 0) return;
    // The user as stored now (the list's row takes it): what the boxes show and what
    // a save compares with. A user withdrawn meanwhile is not shown.
    const edited::Stored read = admin::storedUser(mastdata().Dent, ADOQuery1->field(QStringLiteral("code")).toInt());
    if (!admin::userOf(read)) throw db::RowGone(QStringLiteral("d_opr"), db::kRowDeletedText);
    ADOQuery1->amendRow(ADOQuery1->recNo(), read.row(QStringLiteral("d_opr")));
    fill(read);
    // Unlike Enter on the code box, a grid click leaves the code box editable.
    ActionList1->setButtonsEnabled({"sabt"}, false);
    ActionList1->setButtonsEnabled({"eslah", "hazf"}, true);
}

bool Tuser::complete(bool needName) {
    // Create checks only the code and password; edit and delete also need a name.
    if (code->text().trimmed().isEmpty() || m_pass.isEmpty() || (needName && name->text().trimmed().isEmpty())) {
        errore().Show(admin::kIncomplete);
        return false;
    }
    return true;
}

void Tuser::afterWrite(const QString &message) {
    cancel();
    code->clear();
    code->setFocus();
    refreshgrid();
    // An empty message, as from the refused-write handler, resets the form without a confirmation
    // box.
    if (!message.isEmpty()) ok().Show(message);
}

namespace {
// The refusals a write can meet; true when the write went through.
bool report(admin::UserResult r) {
    switch (r) {
    case admin::UserResult::Done: return true;
    case admin::UserResult::Incomplete: errore().Show(admin::kIncomplete); return false;
    case admin::UserResult::Duplicate: errore().Show(admin::kDuplicateCode); return false;
    case admin::UserResult::InactiveOperator: errore().Show(admin::kInactiveOperator); return false;
    case admin::UserResult::ManagerNeeded: errore().Show(admin::kManagerNeeded); return false;
    case admin::UserResult::ManagerOnly: errore().Show(admin::kManagerOnly); return false;
    case admin::UserResult::NoLiveUser: return false;  // nothing happens, nothing is said
    }
    // Any value outside the listed cases counts as refused, silently.
    return false;
}
}  // namespace

void Tuser::sabtClick() {
    if (code->text().trimmed().isEmpty() || m_pass.isEmpty()) {
        errore().Show(admin::kIncomplete);
        return;
    }
    // r starts as Incomplete, so if the write never assigns it, nothing is reported as done.
    admin::UserResult r = admin::UserResult::Incomplete;
    bool known = false;
    // A false return from guarded means an error was already shown. A false known from
    // savedWithKnownCodes skips both the report and the reset.
    if (!platform::guarded([&] {
            known = savedWithKnownCodes(this, [&] { r = admin::createUser(mastdata().Dent, typed(), mastdata().OprCode); });
        }))
        return;
    if (known && report(r)) afterWrite(QStringLiteral("اطلاعات اين كاربر ثبت گرديد"));
}

void Tuser::eslahClick() {
    if (!complete(true)) return;
    admin::UserResult r = admin::UserResult::Incomplete;
    bool known = false;
    if (!platform::guarded([&] {
            // m_loaded is the baseline from the last load, so changeUser sees what was shown when
            // the user was loaded.
            known = savedWithKnownCodes(this, [&] { r = admin::changeUser(mastdata().Dent, typed(), m_loaded); });
        }))
        return;
    if (known && report(r)) afterWrite(QStringLiteral("اطلاعات اين كاربر ويرايش گرديد"));
}

void Tuser::hazfClick() {
    if (!complete(true)) return;
    admin::UserResult r = admin::UserResult::Incomplete;
    const int c = code->text().trimmed().toInt();
    // The user the list shows when its row is the one picked; a code typed over it names the live user of that code.
    const QVariantMap row =
        ADOQuery1->recNo() >= 0 && ADOQuery1->field(QStringLiteral("code")).toInt() == c ? shown::currentRow(*ADOQuery1) : QVariantMap();
    // Unlike create and edit, the delete does not go through savedWithKnownCodes, so its result is
    // reported whenever the call returns.
    if (!platform::guarded([&] { r = admin::withdrawUser(mastdata().Dent, c, mastdata().OprCode, row); })) return;
    if (report(r)) afterWrite(QStringLiteral("اين كاربر حذف گرديد"));
}

void Tuser::enserafClick() {
    cancel();
    // All three actions are enabled again, and cancel has already unlocked the code box.
    ActionList1->setButtonsEnabled({"sabt", "hazf", "eslah"}, true);
    code->clear();
    code->setFocus();
}

void Tuser::khoroojClick() { close(); }

// The route registered in the constructor resolves through this same oneForm accessor.
Tuser &user() { return oneForm<Tuser>(); }

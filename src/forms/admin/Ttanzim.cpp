/*
 * A settings dialog with one group-box panel per topic: appointments, language, defaults, print,
 * cash and end of treatment. A toolbar action or popup entry calls showPanel, fills the panel from
 * admin::readSettings, and keeps a snapshot of what it showed (m_loaded, m_appointments or
 * m_defaults). The panel's confirm, reached by its own button or F3, writes through admin with
 * that snapshot and then updates this workstation's copies in mastdata(). panel() builds each box
 * with its confirm and cancel buttons and records it in m_panels and m_confirm. Some radio and
 * check clicks write mastdata fields at once, before any confirm.
 */
#include "forms/admin/Ttanzim.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"
#include "forms/shell/boxtext.h"

#include "core/database/nullorder.h"
#include "core/admin/settings.h"
#include "core/shell/mastdata.h"
#include "forms/admin/TF_data_main.h"
#include "forms/cashier/TfishDesigner.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/Tok.h"
#include "forms/shell/Twarning.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/codepair.h"
#include "forms/shell/coderefusal.h"
#include "forms/shell/columnfit.h"
#include "forms/shell/exitchecks.h"
#include "forms/shell/formrows.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/navigation.h"
#include "forms/shell/platformbox.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
const QString kSaved = QStringLiteral("اطلاعات شما ثبت گرديد");
const QString kChooseState = QStringLiteral("وضعيت مورد نظر رامشخص کنيد");

// A null value is false, and so is anything whose toLongLong is 0. That includes "0" and any
// non-numeric text; "1" is true.
bool truthOf(const QVariant &v) { return !v.isNull() && v.toLongLong() != 0; }

// Up, Down and Enter move as the form says (the boxes take digits only).
class NumberKeys : public QObject {
public:
    // The filter is parented to the box, so it is deleted along with it.
    NumberKeys(QLineEdit *box, QWidget *up, QWidget *down) : QObject(box), m_up(up), m_down(down) {
        box->installEventFilter(this);
    }
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto *k = static_cast<QKeyEvent *>(e);
        // With no target, the key is not consumed and reaches the box. n_DOC gets no targets at
        // all, so all its keys pass through.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down) && m_down) {
            m_down->setFocus();
            return true;
        }
        if (k->key() == Qt::Key_Up && m_up) {
            m_up->setFocus();
            return true;
        }
        return false;
    }

private:
    QWidget *m_up, *m_down;
};
}  // namespace

Ttanzim::Ttanzim(QWidget *parent) : AdminForm(QStringLiteral("Ttanzim"), QStringLiteral("تنظيمات"), parent) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The F3 entry has a key and a handler but no button; it confirms whichever panel is visible.
    ActionList1 = new ActionTable(this, {
        {"but_nobatClick", "but_nobat", "  نوبت دهي وپزشکانCtrl+N", QKeySequence(Qt::CTRL | Qt::Key_N), [this] { but_nobatClick(); }},
        {"but_zabanClick", "but_zaban", "تغيير زبانCtrl+Z", QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { but_zabanClick(); }},
        {"but_tanzimClick", "but_tanzim", "مقادير پيش فرض برنامه ", {}, [this] { but_tanzimClick(); }},
        {"but_printClick", "but_print", "چاپ Ctrl+p", {}, [this] { but_printClick(); }},
        {"but_cashClick", "but_cash", "سيستم صندوق Ctrl+S", QKeySequence(Qt::CTRL | Qt::Key_S), [this] { but_cashClick(); }},
        {"ToolButton1Click", "ToolButton1", "اتمام درمان بيماران", {}, [this] { ToolButton1Click(); }},
        {"ToolButton2Click", "ToolButton2", "تنظيمات فيش", {}, [this] { ToolButton2Click(); }},
        {.name = "F3Click", .key = Qt::Key_F3, .handler = [this] { F3Click(); }, .saves = true},
        {"but_closeClick", "but_close", "F10    خروج", Qt::Key_F10, [this] { but_closeClick(); }},
    });
    auto *l = new QVBoxLayout(this);
    l->addWidget(ActionList1->toolbar());

    // Appointments and doctors.
    P_nobat = panel(QStringLiteral("P_nobat"), QStringLiteral("تنظيمات جهت نوبت دهي و پزشکان معالج"), [this] { n_okClick(); });
    N_TEDAD = makeEdit(QStringLiteral("N_TEDAD"), 3, true);
    N_TEDAD->setText(QStringLiteral("10"));
    N_unit = makeEdit(QStringLiteral("N_unit"), 3, true);
    N_unit->setText(QStringLiteral("1"));
    rb_doc1 = new QRadioButton(QStringLiteral("يک پزشک"), this);
    rb_doc1->setObjectName(QStringLiteral("rb_doc1"));
    rb_docN = new QRadioButton(QStringLiteral("بيش از يک "), this);
    rb_docN->setObjectName(QStringLiteral("rb_docN"));
    n_DOC = makeEdit(QStringLiteral("n_DOC"), 3, true);
    c_doctor = makeEdit(QStringLiteral("c_doctor"), 9, true);
    fitToColumn(c_doctor, QStringLiteral("d_tanzimat"), QStringLiteral("c_doc"));
    n_doctor = makeEdit(QStringLiteral("n_doctor"));
    doctorPair = new CodePair(c_doctor, n_doctor, {.table = QStringLiteral("doctors")});
    // Enter or Down moves N_TEDAD to N_unit, then N_unit to rb_doc1; Up on N_unit goes back to
    // N_TEDAD.
    new NumberKeys(N_TEDAD, nullptr, N_unit);
    new NumberKeys(N_unit, N_TEDAD, rb_doc1);
    new NumberKeys(n_DOC, nullptr, nullptr);
    // N_TEDADExit's return value decides whether the focus may leave N_TEDAD.
    exitCheck(N_TEDAD, [this] { return N_TEDADExit(); });
    {
        // panel() has already added the confirm and cancel row, so inserting at rows 0 to 5 puts
        // these boxes above it.
        auto *f = static_cast<QFormLayout *>(P_nobat->layout());
        f->insertRow(0, QStringLiteral("تعداد نوبت در روز"), N_TEDAD);
        f->insertRow(1, QStringLiteral("تعداد يونيت :"), N_unit);
        auto *g = new QButtonGroup(P_nobat);
        g->addButton(rb_doc1);
        g->addButton(rb_docN);
        auto *row = new QHBoxLayout;
        row->addWidget(rb_doc1);
        row->addWidget(rb_docN);
        f->insertRow(2, QStringLiteral("تعداد پزشكان معالج :"), row);
        f->insertRow(3, QStringLiteral(" پزشك  :"), c_doctor);
        f->insertRow(4, QString(), n_doctor);
        f->insertRow(5, QString(), n_DOC);
        captionsFollowBoxes(f);
    }
    // The choice is written to mastdata().doctor_statuse as soon as it is clicked, before any
    // confirm, and the doctor code is cleared in both cases.
    connect(rb_doc1, &QRadioButton::clicked, this, [this] {
        mastdata().doctor_statuse = 1;
        c_doctor->clear();
        n_DOC->hide();
        c_doctor->show();
        n_doctor->show();
    });
    connect(rb_docN, &QRadioButton::clicked, this, [this] {
        mastdata().doctor_statuse = 0;
        c_doctor->clear();
        n_DOC->clear();
        n_DOC->show();
        c_doctor->hide();
        n_doctor->hide();
    });

    // Language.
    P_zaban = panel(QStringLiteral("P_zaban"), QStringLiteral("انتخاب زبان جهت سرويس هاي دندانپزشکي"), [this] { z_okClick(); });
    rb_farsi = new QRadioButton(QStringLiteral("فارسي"), this);
    rb_farsi->setObjectName(QStringLiteral("rb_farsi"));
    rb_english = new QRadioButton(QStringLiteral("انگليسي"), this);
    rb_english->setObjectName(QStringLiteral("rb_english"));
    // Inserted at row 0, the language pair sits above the confirm and cancel row.
    static_cast<QFormLayout *>(P_zaban->layout())->insertRow(0, rb_farsi, rb_english);
    connect(rb_farsi, &QRadioButton::clicked, this, [] { mastdata().zaban = 0; });
    connect(rb_english, &QRadioButton::clicked, this, [] { mastdata().zaban = 1; });

    // Program defaults.
    P_tanzim = panel(QStringLiteral("P_tanzim"), QStringLiteral("مقادير پيش فرض برنامه "), [this] { tan_okClick(); });
    date_search = new MaskEdit(MaskEdit::ShamsiDate8, QStringLiteral("date_search"), this);
    date_nobat = new MaskEdit(MaskEdit::ShamsiDate8, QStringLiteral("date_nobat"), this);
    for (MaskEdit *m : {date_search, date_nobat}) m->useDateExit({kMsgSettingsAfterToday, true});
    n_his = makeEdit(QStringLiteral("n_his"), 100);
    n_database = makeEdit(QStringLiteral("n_database"), 50);
    edtTechOrder = makeEdit(QStringLiteral("edtTechOrder"), 20);
    c_ser = makeEdit(QStringLiteral("c_ser"), 9, true);
    fitToColumn(c_ser, QStringLiteral("d_tanzimat"), QStringLiteral("c_moayeneh"));
    n_ser = makeEdit(QStringLiteral("n_ser"));
    // The examination code may only name active services in its list, which is ordered by name
    // with nulls placed low.
    serPair = new CodePair(c_ser, n_ser,
                           {.table = QStringLiteral("Services"),
                            .listSql = QStringLiteral("select code, name from Services where active = 1 order by ") + db::nullsLow(QStringLiteral("name")),
                            .check = CodePair::NameCheck::AllRows,
                            .nameSql = QStringLiteral("select name, l_name from Services where code = :code")});
    chk_rid_temp = new QCheckBox(QStringLiteral("پرونده داخلي "), this);
    chk_rid_temp->setObjectName(QStringLiteral("chk_rid_temp"));
    rid_temp = makeEdit(QStringLiteral("rid_temp"), 18, true);
    chk_bimeh = new QCheckBox(QStringLiteral("محاسبه سهم بيمه طبق قوانين بيمه و سرويس"), this);
    chk_bimeh->setObjectName(QStringLiteral("chk_bimeh"));
    def_hesab = makeEdit(QStringLiteral("def_hesab"), 30);
    // rid_temp is visible only while its checkbox is checked, so hiding the box alone never turns
    // off internal files.
    connect(chk_rid_temp, &QCheckBox::toggled, rid_temp, &QWidget::setVisible);
    {
        auto *f = static_cast<QFormLayout *>(P_tanzim->layout());
        int r = 0;
        f->insertRow(r++, QStringLiteral("جستجو از تاريخ :"), date_search);
        f->insertRow(r++, QStringLiteral("تاريخ نوبت :"), date_nobat);
        f->insertRow(r++, QStringLiteral("نام كلينيك /بيمارستان :"), n_his);
        f->insertRow(r++, QStringLiteral("نام بانك اطلاعاتي :"), n_database);
        f->insertRow(r++, QStringLiteral("نظام پزشکي مسئول فني:"), edtTechOrder);
        f->insertRow(r++, QStringLiteral("کدسرويس معاينه :"), c_ser);
        f->insertRow(r++, QString(), n_ser);
        f->insertRow(r++, chk_rid_temp, rid_temp);
        f->insertRow(r++, QStringLiteral("شماره حساب پيش فرض :"), def_hesab);
        f->insertRow(r++, chk_bimeh);
    }

    // Patient record print.
    P_print = panel(QStringLiteral("P_print"), QStringLiteral("تنظيما ت  چاپ پرونده بيمار"), [this] { BitBtn1Click(); });
    rb_tarefeh = new QRadioButton(QStringLiteral(" با درج تعرفه"), this);
    rb_tarefeh->setObjectName(QStringLiteral("rb_tarefeh"));
    rb_no_tarefeh = new QRadioButton(QStringLiteral("بدون درج تعرفه"), this);
    rb_no_tarefeh->setObjectName(QStringLiteral("rb_no_tarefeh"));
    static_cast<QFormLayout *>(P_print->layout())->insertRow(0, rb_tarefeh, rb_no_tarefeh);
    connect(rb_tarefeh, &QRadioButton::clicked, this, [] { mastdata().t_tarefeh = 1; });
    connect(rb_no_tarefeh, &QRadioButton::clicked, this, [] { mastdata().t_tarefeh = 0; });

    // Cash system.
    P_cash = panel(QStringLiteral("P_cash"), QStringLiteral("انتخاب سيستم صندوق"), [this] { cash_okClick(); });
    // Each pair of radio buttons shares a group-box parent, which makes the two exclusive with
    // each other but not with the buttons of other pairs.
    auto radio = [this](const char *name, const QString &caption, QWidget *parentBox) {
        auto *r = new QRadioButton(caption, parentBox);
        r->setObjectName(QLatin1String(name));
        return r;
    };
    auto check = [this](const char *name, const QString &caption) {
        auto *c = new QCheckBox(caption, this);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    auto *gCash = new QGroupBox(this), *gSend = new QGroupBox(QStringLiteral("ارسال به صندوق"), this);
    auto *gInSystem = new QGroupBox(QStringLiteral("در سيستم صندوق"), this);
    auto *gNoCash = new QGroupBox(QStringLiteral("بدون صندوقدار"), this);
    G_paz = new QGroupBox(QStringLiteral("پذيرش ابتدايي "), this);
    G_paz->setObjectName(QStringLiteral("G_paz"));
    rb_cash = radio("rb_cash", QStringLiteral("صندوقدار"), gCash);
    rb_no_cash = radio("rb_no_cash", QStringLiteral("بدون صندوقدار"), gCash);
    rb_direct = radio("rb_direct", QStringLiteral("مستقيم"), gSend);
    rb_indirect = radio("rb_indirect", QStringLiteral("غير مستقيم"), gSend);
    rb_paz_cash = radio("rb_paz_cash", QStringLiteral("از صندوق"), G_paz);
    rb_paz_form = radio("rb_paz_form", QStringLiteral("فرم پذيرش"), G_paz);
    rb_fish = radio("rb_fish", QStringLiteral("چاپ فيش"), gNoCash);
    rb_no_fish = radio("rb_no_fish", QStringLiteral("بدون فيش"), gNoCash);
    chk_bon = check("chk_bon", QStringLiteral("بن اعتبار دارد"));
    chk_check = check("chk_check", QStringLiteral("چك اعتبار دارد"));
    chk_preview = check("chk_preview", QStringLiteral("پيش نمايش چاپ"));
    for (auto [box, a, b] : {std::tuple{gCash, rb_cash, rb_no_cash}, {gSend, rb_direct, rb_indirect},
                             {G_paz, rb_paz_cash, rb_paz_form}, {gNoCash, rb_fish, rb_no_fish}}) {
        auto *h = new QHBoxLayout(box);
        h->addWidget(a);
        h->addWidget(b);
    }
    {
        auto *inSys = new QHBoxLayout(gInSystem);
        inSys->addWidget(chk_bon);
        inSys->addWidget(chk_check);
        auto *f = static_cast<QFormLayout *>(P_cash->layout());
        int r = 0;
        for (QWidget *w : {static_cast<QWidget *>(gCash), static_cast<QWidget *>(gInSystem), static_cast<QWidget *>(gSend),
                           static_cast<QWidget *>(G_paz), static_cast<QWidget *>(gNoCash), static_cast<QWidget *>(chk_preview)})
            f->insertRow(r++, w);
    }
    // The lambdas below hold a reference to the Tmastdata returned here and write to it on every
    // click.
    Tmastdata &m = mastdata();
    connect(rb_cash, &QRadioButton::clicked, this, [&m] { m.cash = 1; });
    connect(rb_no_cash, &QRadioButton::clicked, this, [&m] { m.cash = 0; });
    connect(chk_bon, &QCheckBox::clicked, this, [&m](bool on) { m.cash_bon = on ? 1 : 0; });
    connect(chk_check, &QCheckBox::clicked, this, [&m](bool on) { m.cash_check = on ? 1 : 0; });
    connect(rb_direct, &QRadioButton::clicked, this, [this, &m] {
        m.cash_direct = 1;
        G_paz->show();
    });
    // Choosing indirect hides the reception choice and resets m_paz to 0; cashValues likewise
    // writes cash_paz as 0 whenever the setting is not direct.
    connect(rb_indirect, &QRadioButton::clicked, this, [this, &m] {
        m.cash_direct = 0;
        G_paz->hide();
        m_paz = 0;
    });
    connect(rb_paz_cash, &QRadioButton::clicked, this, [this] { m_paz = 0; });
    connect(rb_paz_form, &QRadioButton::clicked, this, [this] { m_paz = 1; });
    connect(rb_fish, &QRadioButton::clicked, this, [&m] { m.cash_fish = 1; });
    connect(rb_no_fish, &QRadioButton::clicked, this, [&m] { m.cash_fish = 0; });
    connect(chk_preview, &QCheckBox::clicked, this, [&m](bool on) { m.cash_PreviewFish = on ? 1 : 0; });

    // End of treatment.
    P_edar = panel(QStringLiteral("P_edar"), QStringLiteral("اتمام درمان بيماران در بازه تاريخي"), [this] { edar_okClick(); });
    az_date = new MaskEdit(MaskEdit::ShamsiDate8, QStringLiteral("az_date"), this);
    ta_date = new MaskEdit(MaskEdit::ShamsiDate8, QStringLiteral("ta_date"), this);
    static_cast<QFormLayout *>(P_edar->layout())->insertRow(0, QStringLiteral(" ازتاريخ :"), az_date);
    static_cast<QFormLayout *>(P_edar->layout())->insertRow(1, QStringLiteral("لغايت :"), ta_date);

    // m_panels is in construction order, which is also the order visiblePanel searches.
    for (QGroupBox *p : m_panels) l->addWidget(p);
    l->addStretch(1);
    l->addWidget(makeStatusBar(StatusBar1));
    new EnterToNextControl(this, true);
    // The defaults panel's confirm button is found by the "_ok" name panel() gives it, and Enter
    // on edtTechOrder moves to it.
    setNextControl(edtTechOrder, P_tanzim->findChild<QPushButton *>(QStringLiteral("P_tanzim_ok")));

    // The popup menu: the appointments and language panels.
    setContextMenuPolicy(Qt::CustomContextMenu);
    auto *popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenu1"));
    popup->addAction(QStringLiteral("نوبت دهي وپزشکان Ctrl+N"), this, [this] { but_nobatClick(); });
    popup->addAction(QStringLiteral("تغيير زبان"), this, [this] { but_zabanClick(); });
    connect(this, &QWidget::customContextMenuRequested, this, [this, popup](const QPoint &p) { popup->popup(mapToGlobal(p)); });

    // Every panel starts hidden, so nothing shows until an action picks one.
    for (QGroupBox *p : m_panels) p->hide();
    resize(900, 680);
    MAINFORM().setRoute(QStringLiteral("Ttanzim"), [] { return &tanzim(); });
}

QGroupBox *Ttanzim::panel(const QString &name, const QString &title, std::function<void()> confirm) {
    auto *p = new QGroupBox(title, this);
    p->setObjectName(name);
    auto *f = new QFormLayout(p);
    auto *okButton = new QPushButton(QStringLiteral("تاييد F3"), p);
    okButton->setObjectName(name + QStringLiteral("_ok"));
    auto *cancel = new QPushButton(QStringLiteral(" انصراف"), p);
    cancel->setObjectName(name + QStringLiteral("_cancel"));
    for (QPushButton *b : {okButton, cancel}) b->setAutoDefault(false);
    auto *row = new QHBoxLayout;
    row->addWidget(okButton);
    row->addWidget(cancel);
    f->addRow(row);
    // confirm is passed here before the move below, after which its value is unspecified.
    saveButton(okButton, p, confirm);
    connect(cancel, &QPushButton::clicked, p, &QWidget::hide);
    // Escape in a shown panel hides it.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), p);
    // Escape fires only while the focus is inside this panel, so each panel's shortcut closes just
    // that panel.
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, p, &QWidget::hide);
    m_panels << p;
    m_confirm.insert(p, std::move(confirm));
    return p;
}

void Ttanzim::showEvent(QShowEvent *event) {
    AdminForm::showEvent(event);
    // The status bar and the settings query are refreshed on every show, not only the first.
    FormShow();
}

void Ttanzim::FormShow() {
    platform::guarded([this] {
        // Slot 0 shows the server date and slot 2 the server time; the operator name goes to slot
        // 1 outside guarded, so it appears even if the server calls fail.
        StatusBar1[0]->setText(QStringLiteral("تاريخ جاري :") + mastdata().ServerDate());
        StatusBar1[2]->setText(QStringLiteral("ساعت جاري:") + mastdata().ServerTime());
        mastdata().OpenQuery1(QStringLiteral("select * from d_tanzimat"));
    });
    StatusBar1[1]->setText(QStringLiteral("کاربر فعلي:") + mastdata().OprName);
}

void Ttanzim::showPanel(QGroupBox *p) {
    // Exactly one panel, p, becomes visible.
    for (QGroupBox *other : m_panels) other->setVisible(other == p);
    // What the panel will show is kept once it is filled.
    m_loaded.clear();
    m_appointments.reset();
    m_defaults.reset();
}

QGroupBox *Ttanzim::visiblePanel() const {
    for (QGroupBox *p : m_panels)
        if (p->isVisible()) return p;
    return nullptr;
}

void Ttanzim::F3Click() {
    QGroupBox *p = visiblePanel();
    // With no panel visible, F3 does nothing; the print panel is confirmed only by its own button.
    if (p && p != P_print) m_confirm.value(p)();
}

void Ttanzim::saved(QGroupBox *p) {
    ok().Show(kSaved);
    p->hide();
}

void Ttanzim::but_nobatClick() {
    showPanel(P_nobat);
    const QVariantMap s = admin::readSettings(mastdata().Dent);
    // With no settings row, the boxes keep whatever they held and no snapshot is taken.
    if (s.isEmpty()) return;
    N_TEDAD->setText(boxText(s.value("nobat")));
    N_unit->setText(boxText(s.value("unit")));
    if (truthOf(s.value("doctor_statuse"))) {
        rb_doc1->setChecked(true);
        n_DOC->hide();
        c_doctor->show();
        n_doctor->show();
        c_doctor->setText(boxText(s.value("c_doc")));
    } else {
        rb_docN->setChecked(true);
        n_DOC->show();
        c_doctor->hide();
        n_doctor->hide();
        n_DOC->setText(boxText(s.value("doc")));
    }
    // The snapshot is taken after the boxes are filled, so typedAppointments reads exactly what
    // the panel shows.
    platform::guarded([this] { m_appointments = {typedAppointments(), admin::storedSettings(mastdata().Dent)}; });
    N_TEDAD->setFocus();
}

bool Ttanzim::N_TEDADExit() {
    const QString typed = N_TEDAD->text().trimmed();
    // The focus leaves the box again while its own messages hide the panel.
    if (typed.isEmpty() || m_inExit) return true;
    m_inExit = true;
    // The guard clears m_inExit on every return below.
    const auto done = qScopeGuard([this] { m_inExit = false; });
    // A non-numeric entry gives 0, which the check below against 2 refuses.
    const int n = typed.toInt();
    int slotsCount = 0;
    // If the slot count cannot be read, the focus stays in the box.
    if (!platform::guarded([&] { slotsCount = admin::timeSlotCount(mastdata().Dent); })) return false;
    bool accepted = true;
    // For example, 12 typed against 10 slots shows the error and then asks. An answer of 1 opens
    // the time-slot table, any other answer hides the panel, and either way the value is refused.
    if (slotsCount < n) {
        accepted = false;
        errore().Show(QStringLiteral("تعداد نويت بيش از حد مجاز است"));
        warning().Label1->setStyleSheet(QStringLiteral("font-size: 8pt;"));
        const int answer = warning().Ask(QStringLiteral(" بايد در بانک زمان دهي به تعداد") + typed + QStringLiteral("اطلاعات وارد کنيد"));
        warning().Label1->setStyleSheet(QString());
        if (answer == 1) F_data_main().OpenTable(QStringLiteral("d_time_nobat"));
        else P_nobat->hide();
    }
    // Both checks can fire for one entry; for example, 1 typed with no slots shows both errors.
    if (n < 2) {
        errore().Show(QStringLiteral("تعداد نوبت غير مجاز است"));
        N_TEDAD->setFocus();
        accepted = false;
    }
    return accepted;
}

void Ttanzim::n_okClick() {
    // If any of these is empty, all three go back to 10, 1 and 1, including boxes that were
    // filled.
    if (N_TEDAD->text().trimmed().isEmpty() || N_unit->text().trimmed().isEmpty() ||
        (rb_docN->isChecked() && n_DOC->text().trimmed().isEmpty())) {
        N_TEDAD->setText(QStringLiteral("10"));
        N_unit->setText(QStringLiteral("1"));
        n_DOC->setText(QStringLiteral("1"));
    }
    const admin::Appointments a = typedAppointments();
    const bool one = a.oneDoctor;
    if (one && c_doctor->text().trimmed().isEmpty()) {
        errore().Show(QStringLiteral("مشخصات پزشک را وارد کنيد"));
        c_doctor->setFocus();
        return;
    }
    bool known = false;
    // A failed write and a false result from savedWithKnownCodes both return before mastdata is
    // touched.
    if (!platform::guarded([&] {
            known = savedWithKnownCodes(this, [&] { admin::saveAppointments(mastdata().Dent, a, m_appointments); });
        }) ||
        !known)
        return;
    // The workstation's copies change only after the save succeeds.
    mastdata().doctor_statuse = one ? 1 : 0;
    if (one) mastdata().c_doc = a.doctor;
    saved(P_nobat);
}

admin::Appointments Ttanzim::typedAppointments() const {
    // The choice shown; with none shown (no settings row), this workstation's copy.
    const bool one = rb_doc1->isChecked() || (!rb_docN->isChecked() && mastdata().doctor_statuse == 1);
    // Empty or non-numeric boxes read as 0.
    return {N_TEDAD->text().toInt(), N_unit->text().toInt(), one, c_doctor->text().toInt(), n_DOC->text().toInt()};
}

void Ttanzim::but_zabanClick() {
    showPanel(P_zaban);
    const QVariantMap s = admin::readSettings(mastdata().Dent);
    if (s.isEmpty()) return;
    (truthOf(s.value("zaban")) ? rb_english : rb_farsi)->setChecked(true);
    // The snapshot is keyed by the name the write in z_okClick uses.
    m_loaded = edited::asLoaded({{"zaban", rb_english->isChecked() ? 1 : 0}}, s);
}

void Ttanzim::z_okClick() {
    if (!rb_farsi->isChecked() && !rb_english->isChecked()) {
        errore().Show(QStringLiteral("زبان مورد نظر را وارد کنيد"));
        return;
    }
    const int zaban = rb_english->isChecked() ? 1 : 0;  // the choice shown
    if (!platform::guarded([this, zaban] { admin::writeSettings(mastdata().Dent, {{"zaban", zaban}}, m_loaded); })) return;
    mastdata().zaban = zaban;
    saved(P_zaban);
}

void Ttanzim::but_tanzimClick() {
    showPanel(P_tanzim);
    // If reading fails partway, the boxes filled so far keep their new values.
    platform::guarded([this] {
        const QSqlDatabase &d = mastdata().Dent;
        const QVariantMap s = admin::readSettings(d);
        // The clinic name and the counter are read apart from the settings row, so they fill in
        // even when no row exists.
        n_his->setText(admin::clinicName(d));
        m_counter = admin::internalCounter(d);
        // With no counter, the box is left empty, which means typedDefaults sets no
        // internalCounter.
        rid_temp->setText(m_counter ? QString::number(*m_counter) : QString());
        if (s.isEmpty()) return;
        date_search->setText(boxText(s.value("date_search")));
        date_nobat->setText(boxText(s.value("date_nobat")));
        n_database->setText(boxText(s.value("n_database")));
        edtTechOrder->setText(boxText(s.value("techorder")));
        // A null examination code becomes empty text here; anything else is shown as toString
        // gives it.
        c_ser->setText(s.value("c_moayeneh").isNull() ? QString() : s.value("c_moayeneh").toString());
        chk_rid_temp->setChecked(truthOf(s.value("rid_temp")));
        rid_temp->setVisible(chk_rid_temp->isChecked());
        chk_bimeh->setChecked(truthOf(s.value("bimeh")));
        def_hesab->setText(boxText(s.value("def_hesab")));
    });
    // As with the appointments, the snapshot is taken after filling, from what the boxes now show.
    platform::guarded([this] { m_defaults = {typedDefaults(), admin::storedSettings(mastdata().Dent)}; });
    date_search->setFocus();
}

void Ttanzim::tan_okClick() {
    // The checks run in order and only the first missing box is reported and focused; rid_temp and
    // def_hesab may be empty.
    const struct {
        bool missing;
        QWidget *box;
        const char *message;
    } checks[] = {
        {date_search->isBlank(), date_search, "تاريخ را وارد کنيد"},
        {date_nobat->isBlank(), date_nobat, "تاريخ نوبت را وارد کنيد"},
        {n_his->text().trimmed().isEmpty(), n_his, "نام را وارد کنيد"},
        {n_database->text().trimmed().isEmpty(), n_database, "نام بانك اطلاعاتي را وارد کنيد"},
        {c_ser->text().trimmed().isEmpty(), c_ser, "کد سرويس معاينه را وارد کنيد"},
    };
    for (const auto &c : checks)
        if (c.missing) {
            errore().Show(QString::fromUtf8(c.message));
            c.box->setFocus();
            return;
        }
    admin::Defaults d = typedDefaults();
    // A counter typed below the one shown may give numbers already given: asked first.
    // A counter not typed is not written (another workstation may have taken numbers).
    const std::optional<qint64> shown = m_defaults ? m_defaults->internalCounter : std::nullopt;
    // For example, with 500 shown and 450 typed, the question is asked and any answer but 1 puts
    // back the snapshot's counter. With 600 typed, or 500 left as shown, nothing is asked.
    if (d.internalCounter && d.internalCounter != shown && m_counter && *d.internalCounter < *m_counter &&
        warning().Ask(QStringLiteral("امكان تداخل اطلاعات  وجود دارد")) != 1)
        d.internalCounter = shown;
    bool known = false;
    if (!platform::guarded([&] { known = savedWithKnownCodes(this, [&] { admin::saveDefaults(mastdata().Dent, d, m_defaults); }); }) ||
        !known)
        return;
    Tmastdata &m = mastdata();
    m.date_search = d.dateSearch;
    m.c_moayeneh = int(d.examination);
    // The settings that other forms read take effect now, not at the next start.
    m.date_nobat = d.dateNobat;
    m.n_clinic = d.clinicName;
    m.rid_temp = d.internalFiles;
    m.bimeh = d.insurancePricing ? 1 : 0;
    m.def_hesab = d.depositAccount;
    // m_counter follows the written counter, so the next comparison uses the new value.
    if (d.internalCounter) m_counter = d.internalCounter;
    saved(P_tanzim);
}

admin::Defaults Ttanzim::typedDefaults() const {
    admin::Defaults d;
    d.dateSearch = date_search->text();
    d.dateNobat = date_nobat->text();
    d.clinicName = n_his->text().trimmed();
    d.databaseName = n_database->text().trimmed();
    d.techOrder = edtTechOrder->text().trimmed();
    d.examination = c_ser->text().toLongLong();
    d.internalFiles = chk_rid_temp->isChecked();
    d.insurancePricing = chk_bimeh->isChecked();
    d.depositAccount = def_hesab->text().trimmed();
    if (!rid_temp->text().trimmed().isEmpty()) d.internalCounter = rid_temp->text().toLongLong();
    return d;
}

void Ttanzim::but_printClick() {
    showPanel(P_print);
    const QVariantMap s = admin::readSettings(mastdata().Dent);
    if (s.isEmpty()) return;
    (truthOf(s.value("t_tarefeh")) ? rb_tarefeh : rb_no_tarefeh)->setChecked(true);
    // The snapshot uses the key the write in BitBtn1Click uses.
    m_loaded = edited::asLoaded({{"T_tarefeh", rb_tarefeh->isChecked() ? 1 : 0}}, s);
}

void Ttanzim::BitBtn1Click() {
    if (!rb_tarefeh->isChecked() && !rb_no_tarefeh->isChecked()) {
        errore().Show(kChooseState);
        return;
    }
    const int tarefeh = rb_tarefeh->isChecked() ? 1 : 0;  // the choice shown
    if (!platform::guarded([this, tarefeh] { admin::writeSettings(mastdata().Dent, {{"T_tarefeh", tarefeh}}, m_loaded); }))
        return;
    mastdata().t_tarefeh = tarefeh;
    saved(P_print);
}

void Ttanzim::but_cashClick() {
    showPanel(P_cash);
    const QVariantMap s = admin::readSettings(mastdata().Dent);
    if (s.isEmpty()) return;
    (truthOf(s.value("cash")) ? rb_cash : rb_no_cash)->setChecked(true);
    chk_bon->setChecked(truthOf(s.value("cash_bon")));
    chk_check->setChecked(truthOf(s.value("cash_check")));
    const bool direct = truthOf(s.value("cash_direct"));
    (direct ? rb_direct : rb_indirect)->setChecked(true);
    // The reception group's visibility follows the stored direct setting, just as the rb_direct
    // and rb_indirect clicks set it.
    G_paz->setVisible(direct);
    m_paz = truthOf(s.value("cash_paz")) ? 1 : 0;
    (m_paz ? rb_paz_form : rb_paz_cash)->setChecked(true);
    (truthOf(s.value("cash_fish")) ? rb_fish : rb_no_fish)->setChecked(true);
    chk_preview->setChecked(truthOf(s.value("cash_previewfish")));
    // The snapshot is built by cashValues from the buttons just set, the same function the confirm
    // writes from.
    m_loaded = edited::asLoaded(cashValues(), s);
}

QVariantMap Ttanzim::cashValues() const {
    auto on = [](const QAbstractButton *b) { return b->isChecked() ? 1 : 0; };
    const int direct = on(rb_direct);
    // For example, an indirect setting with "rb_paz_form" checked still writes cash_paz as 0.
    return {{"cash", on(rb_cash)},      {"cash_bon", on(chk_bon)},     {"cash_check", on(chk_check)},
            {"cash_direct", direct},    {"cash_paz", direct ? on(rb_paz_form) : 0},
            {"cash_fish", on(rb_fish)}, {"cash_PreviewFish", on(chk_preview)}};
}

void Ttanzim::cash_okClick() {
    // Only the cashier pair is required; any other pair left unchecked is written as 0.
    if (!rb_cash->isChecked() && !rb_no_cash->isChecked()) {
        errore().Show(kChooseState);
        return;
    }
    // What the panel shows, read from the row when it opened and changed by the clicks
    // since: the copies of this workstation may be older than another's save.
    const QVariantMap values = cashValues();
    const int direct = values.value("cash_direct").toInt();
    if (!platform::guarded([&] { admin::writeSettings(mastdata().Dent, values, m_loaded); })) return;
    Tmastdata &m = mastdata();
    // m_paz and cash_paz are written to the settings row only, not to mastdata.
    m.cash = values.value("cash").toInt();
    m.cash_bon = values.value("cash_bon").toInt();
    m.cash_check = values.value("cash_check").toInt();
    m.cash_direct = direct;
    m.cash_fish = values.value("cash_fish").toInt();
    m.cash_PreviewFish = values.value("cash_PreviewFish").toInt();
    saved(P_cash);
}

void Ttanzim::ToolButton1Click() {
    showPanel(P_edar);
    az_date->setFocus();
}

void Ttanzim::edar_okClick() {
    // Both dates are required, and the first blank one gets the focus.
    for (MaskEdit *box : {az_date, ta_date})
        if (box->isBlank()) {
            errore().Show(QStringLiteral("محدوده تاريخي درست وارد نشده است"));
            box->setFocus();
            return;
        }
    bool done = platform::guarded([&] {
        Tmastdata &m = mastdata();
        // The server date is passed without its first two characters, together with the server
        // time and the operator code.
        admin::endTreatment(m.Dent, az_date->text(), ta_date->text(), m.ServerDate().mid(2), m.ServerTime(), m.OprCode);
    });
    if (!done) return;
    ok().Show(QStringLiteral("دوره درمان بيماران مورد نظر اتمام يافت"));
    P_edar->hide();
}

void Ttanzim::ToolButton2Click() { openReceiptDesigner(); }

void Ttanzim::openReceiptDesigner() { fishDesigner().Edit(); }

void Ttanzim::but_closeClick() {
    // Every panel is hidden before closing, so the next show starts with none visible.
    for (QGroupBox *p : m_panels) p->hide();
    close();
}

Ttanzim &tanzim() { return oneForm<Ttanzim>(); }

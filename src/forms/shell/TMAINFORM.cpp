/*
 * Builds the main window from one static routing table. Each route names an entry, its caption,
 * its holding menu, a target, the guarding right, the modal and hidden flags and a preparation.
 * buildMenu turns the table into the menu bar. Keys, picture panels and two right-click popups
 * reach the same entries through openEntry, which checks allowed() and then calls open(); the
 * laboratory panel alone calls open() directly. Targets become forms or actions only through
 * setRoute and setAction. Until ApplyRights runs after a login, guarded entries refuse to open and
 * popup items stay disabled.
 */
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/onsignal.h"

#include "forms/shell/imagelist.h"

#include "core/shell/mastdata.h"
#include "forms/shell/TFmDefination.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/Tok.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/modal.h"
#include "forms/shell/platformbox.h"
#include "forms/shell/showing.h"

#include <QAction>
#include <QGridLayout>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
using Prep = TMAINFORM::Prep;

// Menus: the entries that hold others.
const QString kTop;
// Entries whose route has an empty target hold a submenu; kExit also has no target but is a plain
// action, so buildMenu tests for it by name.
const QString kModir = QStringLiteral("N_modir");
const QString kRep = QStringLiteral("N_rep");
const QString kDaily = QStringLiteral("N_daily");
const QString kMotefareghe = QStringLiteral("N_motefareghe");
const QString kExit = QStringLiteral("N10");

// The laboratory picture's route: no right guards it.
const TMAINFORM::Route kLab{QStringLiteral("Image8"), QStringLiteral("لابراتوار "), kTop, QStringLiteral("TMAIN_LAB"), QString()};

// Children of the report forms that the preparations set.
const QString kHeader = QStringLiteral("P_header");
}  // namespace

// ---------------------------------------------------------------- PicturePanel

PicturePanel::PicturePanel(const QString &name, int image, const QStringList &captions, QWidget *parent) : QFrame(parent) {
    setObjectName(name);
    setFrameShape(QFrame::StyledPanel);
    setCursor(Qt::PointingHandCursor);
    auto *l = new QVBoxLayout(this);
    Image = new QLabel(this);
    Image->setObjectName(name + QStringLiteral("_Image"));
    Image->setAlignment(Qt::AlignCenter);
    // Some standard pictures exist only small: bring them all to one size.
    QPixmap picture = FmDefination().ImageList1->icon(image).pixmap(64, 64);
    // Example: a picture 32 pixels wide is scaled up to fit 64 by 64, keeping its aspect ratio;
    // one already 64 wide is left as it is.
    if (!picture.isNull() && picture.width() < 64)
        picture = picture.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    Image->setPixmap(picture);
    l->addWidget(Image);
    for (const QString &c : captions) {
        auto *label = new QLabel(c, this);
        label->setAlignment(Qt::AlignCenter);
        l->addWidget(label);
    }
    // The picture and the captions are one target for the mouse.
    for (QLabel *child : findChildren<QLabel *>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PicturePanel::mouseReleaseEvent(QMouseEvent *event) {
    // Emits only when the left button is released inside the panel, so pressing and then dragging
    // out cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    QFrame::mouseReleaseEvent(event);
}

// ---------------------------------------------------------------- the routing table

const QList<TMAINFORM::Route> &TMAINFORM::routes() {
    // Built on first use and kept for the program's life, so the pointers routeOf returns stay
    // valid. Where the modal and hidden columns are true, the menu item is hidden, but openEntry
    // can still open the entry, as Ctrl+P and Panel10 do for N_suport.
    static const QList<Route> table = {
        // entry                 caption                               menu          target             right   modal  hidden prep
        {"N_paziresh", "پذيرش F1", kTop, "Tpaziresh", "M1"},
        {"N_darman", "درمان F2", kTop, "Tdarman", "M2"},
        {"N_nobat", "نوبت دهي F9", kTop, "Tnobat", "M3"},
        {"N_doctors", "پزشكان", kTop, "Tdoctors", "M4", true, true},
        {"N_place", "واحدها", kTop, "Tplace", "M5", true, true},
        {"N_services", "سرويسها", kTop, "Tservices_n2", "M6", true, true},
        {"N_bimeh", "سازمانهاي بيمه", kTop, "TFmBimeh", "M7", true, true},
        {"N_takhfif", "منابع تخفيف", kTop, "Ttakhfif", "M8", true, true},
        {kModir, "مديريت", kTop, "", ""},
        {"N_suport", "پشتيباني", kModir, "Tsuport", "M9", true, true},
        {"N_factor", "بررسي چک ها", kModir, "Tfactor", "M10"},
        {"N_tanzim", "تنظيمات", kModir, "Ttanzim", "M11", true, true},
        {"N_backup", "تهيه پشتيبان از اطلاعات", kModir, "backup", "M12", true, true},
        {"N_person", "تعريف كاربر", kModir, "Tperson", "M14", true, true},
        {"N_user", "تعيين سطوح دسترسي كاربر", kModir, "Tuser", "M15"},
        {"N_raftar", " تعريف استثنائات بيمه وسرويس", kModir, "TRaftar", "M13"},
        {"N55", "بازيابي ساختار جداول", kModir, "repair", ""},
        {"N_changeprice", "تغيير قيمت", kModir, "TFrmChangePrice", ""},
        {kRep, "گزارشات", kTop, "", ""},
        {"N_tot_rep", "گزارش كلي", kRep, "TTot_Rep", "rep1"},
        {"N_doctorkarkerd", "كاركرد پزشكان", kRep, "Tdoctorkarkerd", "rep2"},
        {"N_rep_service", "کارکرد سرويس ها", kRep, "Trep_service", "rep3"},
        {"N_rep_kar_opr", "کارکرد اپراتور", kRep, "Trep_kar_opr", "rep4", true, false, Prep::OprPerformance},
        {"N_list_bimeh", "ليست بيمه", kRep, "Tlist_bimeh", "rep5", true, true},
        {kDaily, "گزارش روزانه/ مالي", kRep, "", "rep6"},
        {"N_rep_rozaneh", "بيمار /صندوق", kDaily, "Trep_rozaneh", "rep6", true, false, Prep::Daily},
        {"N_r_opr", "کارکرد سرويسهاي صندوق", kDaily, "Tr_opr", "rep6"},
        {"N_r_karaneh", "کارکرد پزشک صندوق", kDaily, "Tr_karaneh", "rep6"},
        {"N_bedehkar", "بيماران بدهکار", kDaily, "Trep_moto", "rep6", false, false, Prep::Debtor},
        {"N_hesab_day", "حساب روزانه", kDaily, "Thesab_day", "rep6"},
        {"N_rep_par_ser", "گزارش پرداختي", kRep, "Trep_par_ser", "rep7"},
        {"N_rep_percase", "ليست پرداخت پركيس", kRep, "Trep_percase", "rep8"},
        {"N_rep_takh", "ليست تخفيفات", kRep, "Trep_takh", "rep9"},
        {"N_p_karkerd", "آمار سرويس ها و كاركرد ", kRep, "Tp_karkerd", "rep10"},
        {kMotefareghe, "گزارشات متفرقه", kRep, "", ""},
        {"N_moaref", "براساس معرف", kMotefareghe, "Trep_moto", "", false, false, Prep::Referrer},
        {"N_r_bimeh", "تهيه ديسکت بيمه", kRep, "Tr_bimeh", ""},
        {"N_disket_koli", "تهيه ديسکت کلي", kRep, "Tdisket_koli", ""},
        {"N_r_talfighi", "گزارش تلفيقي بيمه", kRep, "Tr_talfighi", ""},
        {"N_r_ser", "گزارش پوياي بيمه", kRep, "Tr_ser", ""},
        {kExit, "خروج F10", kTop, "", ""},
    };
    return table;
}

const QList<TMAINFORM::PopupItem> &TMAINFORM::managementPopup() {
    // Each item gives a name, a caption, the route entry it opens and an image index; a fifth true
    // hides it. ApplyRights enables it only when allowed() passes for its entry.
    static const QList<PopupItem> items = {
        {"P_suport", "پشتيباني", "N_suport", 120},
        {"P_factor", "بررسي چک ها", "N_factor", 121},
        {"P_tanzim", "تنظيمات", "N_tanzim", 122},
        {"P_backup", "تهيه پشتيبان از اطلاعات", "N_backup", 123},
        {"P_person", "تعريف كاربر", "N_person", 124},
        {"P_user", "تعيين سطوح دسترسي كاربر", "N_user", 125},
        {"P_raftar", " تعريف استثنائات بيمه وسرويس", "N_raftar", 126},
    };
    return items;
}

const QList<TMAINFORM::PopupItem> &TMAINFORM::reportsPopup() {
    static const QList<PopupItem> items = {
        {"P_tot_rep", "گزارش كلي", "N_tot_rep", 160},
        {"P_doctorkarkerd", "كاركرد پزشكان", "N_doctorkarkerd", 161},
        {"P_rep_service", "کارکرد سرويس ها              ", "N_rep_service", 162},
        {"P_rep_kar_opr", "کارکرد اپراتور", "N_rep_kar_opr", 163},
        {"P_list_bimeh", "ليست بيمه", "N_list_bimeh", 164, true},
        // Tests the daily-reports entry and opens the daily report.
        {"P_rep_rozaneh", "گزارش روزانه", "N_rep_rozaneh", 173},
    };
    return items;
}

// ---------------------------------------------------------------- the form

TMAINFORM::TMAINFORM(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMAINFORM"));
    setWindowTitle(QStringLiteral("سيستم كلينيك دندانپزشكي"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint);

    auto *layout = new QVBoxLayout(this);
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    layout->setMenuBar(MainMenu1);
    buildMenu();

    // The F1, F2, F9 and Ctrl+P keys go through openEntry, so rights apply to them as to the menu;
    // Ctrl+G instead clears mastdata().RepMode.
    ActionList1 = new ActionTable(this, {
        {"Action1", {}, "خروج F10", Qt::Key_F10, [this] { N10Click(); }},
        {"Action2", {}, "پذيرش F1", Qt::Key_F1, [this] { openEntry(QStringLiteral("N_paziresh")); }},
        {"Action3", {}, "Ctrl+G", QKeySequence(Qt::CTRL | Qt::Key_G), [] { mastdata().RepMode = 0; }},
        {"Action4", {}, "درمان F2", Qt::Key_F2, [this] { openEntry(QStringLiteral("N_darman")); }},
        {"Action5", {}, "نوبت دهي F9", Qt::Key_F9, [this] { openEntry(QStringLiteral("N_nobat")); }},
        {"Action6", {}, "Ctrl+P", QKeySequence(Qt::CTRL | Qt::Key_P), [this] { openEntry(QStringLiteral("N_suport")); }},
    });
    ActionList1->toolbar()->hide();

    auto *board = new QGridLayout;
    layout->addLayout(board);
    layout->addStretch();
    // Panels given an empty entry get no click hook: the management and report panels work through
    // their right-click popups, and the laboratory panel is wired on its own below.
    auto panel = [this, board](const char *name, int image, QStringList captions, int row, int col, const QString &entry) {
        auto *p = new PicturePanel(QLatin1String(name), image, captions, this);
        board->addWidget(p, row, col);
        if (!entry.isEmpty()) platform::onSignal(p, &PicturePanel::clicked, this, [this, entry] { openEntry(entry); });
        return p;
    };
    Panel5 = panel("Panel5", ImageList::Home, {"F1", " پذيرش "}, 0, 0, QStringLiteral("N_paziresh"));
    Panel6 = panel("Panel6", ImageList::Details, {"F2", " درمان "}, 0, 1, QStringLiteral("N_darman"));
    Panel9 = panel("Panel9", ImageList::List, {"F9", " نوبت دهي  "}, 0, 2, QStringLiteral("N_nobat"));
    Panel10 = panel("Panel10", ImageList::Drive, {" پشتيباني ", "Ctrl+P"}, 1, 0, QStringLiteral("N_suport"));
    p_modir = panel("p_modir", ImageList::Computer, {"مديريت"}, 1, 1, QString());
    p_rep = panel("p_rep", ImageList::Print, {"گزارش گيري"}, 1, 2, QString());
    Image8 = panel("Image8", ImageList::Network, {"لابراتوار "}, 2, 0, QString());
    // Opens kLab directly and not through openEntry, because kLab is not in the routing table and
    // routeOf would not find it.
    platform::onSignal(Image8, &PicturePanel::clicked, this, [this] { open(kLab); });
    // Hidden until a login grants them.
    for (QWidget *w : {Panel5, Panel6, Panel9, Panel10}) w->hide();

    p_modir->Image->setToolTip(QStringLiteral("راست كليك كن"));
    PopupMenu1 = buildPopup(QStringLiteral("PopupMenu1"), managementPopup(), p_modir);
    PopupMenu_rep = buildPopup(QStringLiteral("PopupMenu_rep"), reportsPopup(), p_rep);
}

void TMAINFORM::buildMenu() {
    QHash<QString, QMenu *> menus;
    for (const Route &r : routes()) {
        // A route whose menu has not been built yet gets null here and lands on the menu bar, so a
        // holding menu must come before its routes in the table.
        QMenu *parentMenu = r.menu.isEmpty() ? nullptr : menus.value(r.menu);
        const bool holdsOthers = r.target.isEmpty() && r.entry != kExit;
        QAction *a = nullptr;
        if (holdsOthers) {
            QMenu *m = parentMenu ? parentMenu->addMenu(r.caption) : MainMenu1->addMenu(r.caption);
            m->setObjectName(r.entry);
            menus.insert(r.entry, m);
            a = m->menuAction();
        } else {
            a = parentMenu ? parentMenu->addAction(r.caption) : MainMenu1->addAction(r.caption);
            const QString entry = r.entry;
            if (entry == kExit)
                platform::onSignal(a, &QAction::triggered, this, &TMAINFORM::N10Click);
            else
                platform::onSignal(a, &QAction::triggered, this, [this, entry] { openEntry(entry); });
        }
        // Every route, holding or not, is recorded in m_entries by its entry; ApplyRights and
        // entryAction read it from there.
        a->setObjectName(r.entry);
        // A hidden item stays out of the menu, but its entry can still be opened through
        // openEntry.
        if (r.hidden) a->setVisible(false);
        m_entries.insert(r.entry, a);
    }
    // Opening the reports menu itself ends any miscellaneous report mode.
    platform::onSignal(menus.value(kRep), &QMenu::aboutToShow, this, [] { mastdata().RepMode = 0; });
}

QMenu *TMAINFORM::buildPopup(const QString &name, const QList<PopupItem> &items, PicturePanel *owner) {
    auto *menu = new QMenu(this);
    menu->setObjectName(name);
    for (const PopupItem &item : items) {
        QAction *a = menu->addAction(FmDefination().ImageList1->icon(item.image), item.caption);
        a->setObjectName(item.name);
        a->setVisible(!item.hidden);
        // Starts disabled; ApplyRights turns it on only if allowed() passes for its entry.
        a->setEnabled(false);
        const QString entry = item.entry;
        platform::onSignal(a, &QAction::triggered, this, [this, entry] { openEntry(entry); });
        m_popupItems.insert(item.name, a);
    }
    owner->setContextMenuPolicy(Qt::CustomContextMenu);
    // The popup opens where the right-click happened, mapped from panel to screen coordinates; the
    // connection is tied to the menu's lifetime.
    platform::onSignal(owner, &QWidget::customContextMenuRequested, menu,
            [menu, owner](const QPoint &pos) { menu->popup(owner->mapToGlobal(pos)); });
    return menu;
}

void TMAINFORM::setRoute(const QString &target, std::function<QWidget *()> form) { m_forms.insert(target, std::move(form)); }

void TMAINFORM::setAction(const QString &target, std::function<void()> run) { m_actions.insert(target, std::move(run)); }

// True when either kind of registration exists for target; open() prefers an action over a form.
bool TMAINFORM::hasRoute(const QString &target) const { return m_forms.contains(target) || m_actions.contains(target); }

bool TMAINFORM::granted(const login::Rights &rights, const QString &right) {
    bool ok = false;
    // Example: "rep7" gives 7 and reads rights.rep[7], and "M13" reads rights.M[13]. A number that
    // fails to parse, or falls outside 1 to 10 for rep or 1 to 15 for M, refuses.
    if (right.startsWith(QLatin1String("rep"))) {
        const int i = right.mid(3).toInt(&ok);
        return ok && i >= 1 && i <= 10 && rights.rep[size_t(i)];
    }
    if (right.startsWith(QLatin1Char('M'))) {
        const int i = right.mid(1).toInt(&ok);
        return ok && i >= 1 && i <= 15 && rights.M[size_t(i)];
    }
    return true;  // no right guards it
}

void TMAINFORM::ApplyRights(const login::Rights &rights) {
    m_rights = rights;
    for (const Route &r : routes()) {
        if (r.right.isEmpty()) continue;
        const bool on = granted(rights, r.right);
        // m_enabled records each guarded entry's result; entries without a right are never stored
        // here and count as enabled.
        m_enabled.insert(r.entry, on);
        m_entries.value(r.entry)->setEnabled(on);
    }
    // The four panels follow the same M rights as their routes: M1 for N_paziresh, M2 for
    // N_darman, M3 for N_nobat and M9 for N_suport.
    Panel5->setVisible(rights.M[1]);
    Panel6->setVisible(rights.M[2]);
    Panel9->setVisible(rights.M[3]);
    Panel10->setVisible(rights.M[9]);
    for (const QList<PopupItem> *items : {&managementPopup(), &reportsPopup()})
        for (const PopupItem &item : *items) {
            // Runs after the route loop, because allowed() reads the m_enabled it has just filled.
            m_popupItems.value(item.name)->setEnabled(allowed(item.entry));
        }
    emit rightsApplied(rights);
}

const TMAINFORM::Route *TMAINFORM::routeOf(const QString &entry) const {
    for (const Route &r : routes())
        if (r.entry == entry) return &r;
    return nullptr;
}

QAction *TMAINFORM::entryAction(const QString &entry) const { return m_entries.value(entry); }

bool TMAINFORM::entryEnabled(const QString &entry) const {
    const Route *r = routeOf(entry);
    // Before any ApplyRights, m_enabled is empty, so every guarded entry counts as disabled.
    return r && (r->right.isEmpty() || m_enabled.value(entry, false));
}

bool TMAINFORM::allowed(const QString &entry) const {
    // The entry and every menu that holds it must be enabled: that is where the
    // login left the operator's rights.
    const Route *r = routeOf(entry);
    if (!r) return false;
    // Walks from the entry up through the routes of its menus. Example: N_r_opr needs rep6 on
    // itself and on N_daily; N_rep has no right, and its empty menu ends the walk.
    for (const Route *at = r; at; at = at->menu.isEmpty() ? nullptr : routeOf(at->menu))
        if (!entryEnabled(at->entry)) return false;
    return true;
}

bool TMAINFORM::openEntry(const QString &entry) {
    const Route *r = routeOf(entry);
    // Holding menus have no target and are refused here, as is any entry that fails allowed().
    if (!r || r->target.isEmpty() || !allowed(entry)) return false;
    open(*r);
    return true;
}

void TMAINFORM::open(const Route &route) {
    platform::guarded([&] {
        // An action registered for the target is run in place of any form registered for it.
        if (const auto run = m_actions.value(route.target)) {
            run();
            return;
        }
        const auto make = m_forms.value(route.target);
        QWidget *form = make ? make() : nullptr;
        // A target with no factory, or a factory that returns null, opens nothing.
        if (!form) return;
        // The preparation runs before the form is shown, so it opens with its titles and panels
        // already set.
        prepare(route.prep, form);
        auto *dialog = qobject_cast<QDialog *>(form);
        // Only a QDialog runs modally; a modal route whose form is a plain widget is shown beside
        // the others like a non-modal one.
        if (route.modal && dialog) {
            modal::exec(*dialog);
            return;
        }
        showing::beside(*form);
    });
}

void TMAINFORM::prepare(Prep prep, QWidget *form) {
    auto setText = [form](const QString &child, const QString &text) {
        // The text is set as a property by name, so any child with a text property works; a
        // missing child is skipped.
        if (QObject *c = form->findChild<QObject *>(child)) c->setProperty("text", text);
    };
    auto setVisible = [form](const QString &child, bool visible) {
        if (QWidget *c = form->findChild<QWidget *>(child)) c->setVisible(visible);
    };
    switch (prep) {
    case Prep::None:
        break;
    case Prep::OprPerformance:
        setText(kHeader, QStringLiteral("كاركرد يك اپراتور / كاركرد كليه اپراتور ها"));
        // Hides tabs 2 and 3, but only the ones the tab widget actually has.
        if (auto *pages = form->findChild<QTabWidget *>(QStringLiteral("PageControl1")))
            for (int i = 2; i < 4 && i < pages->count(); ++i) pages->setTabVisible(i, false);
        setVisible(QStringLiteral("P_opr"), true);
        break;
    case Prep::Daily:
        setText(kHeader, QStringLiteral("گزارش روزانه بيماران پذيرش شده"));
        break;
    case Prep::Referrer:
        // N_moaref and N_bedehkar both route to Trep_moto; here they differ by RepMode (1 or 2),
        // the title, and whether P_moaref shows. Ctrl+G and opening the reports menu set RepMode
        // back to 0.
        mastdata().RepMode = 1;
        setText(QStringLiteral("P_Titr"), QStringLiteral("گزارش بر اساس معرف"));
        setVisible(QStringLiteral("P_moaref"), true);
        break;
    case Prep::Debtor:
        mastdata().RepMode = 2;
        setText(QStringLiteral("P_Titr"), QStringLiteral("بيماران بدهكار"));
        setVisible(QStringLiteral("P_moaref"), false);
        break;
    }
}

void TMAINFORM::FormShow() {
    // Fills the primary screen's available geometry, which leaves out reserved areas such as a
    // taskbar.
    if (QScreen *screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
    // Any cash value other than 1 counts as a system without a cashier.
    if (mastdata().cash != 1)
        errore().Show(QStringLiteral("سيستم بدون صندوقدار مي باشد"));
    else
        ok().Show(QStringLiteral("سيستم داراي صندوقدار مي باشد"));
}

int TMAINFORM::ShowModal() {
    // FormShow runs before the modal loop starts, so the geometry and the cashier message come
    // first.
    FormShow();
    return modal::exec(*this);
}

void TMAINFORM::N10Click() { accept(); }

void TMAINFORM::keyPressEvent(QKeyEvent *event) {
    // Esc is consumed so that it cannot reject the dialog, which QDialog would otherwise do.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

TMAINFORM &MAINFORM() {
    // Made on the first call and kept for the rest of the program.
    static TMAINFORM *instance = new TMAINFORM;
    return *instance;
}

/*
 * Lists the payment rows that carry a cheque in the shared mastdata().ADOQuery1 and lets the user
 * set a cheque's state. The filter row picks one statement from cheques: a state check box with
 * the due date, all cheques, or one visit by number; read opens it and sets the grid's columns.
 * FormShow builds the unfiltered m_base and clears the filters, and m_last keeps the last state
 * filter so a date edit can read it again. StateClick opens P_vaziat on the current row together
 * with the row as stored, and f_okClick hands both to cheques::setState. A refused save reopens
 * the panel on the row as stored now.
 */
#include "forms/cashier/Tfactor.h"
#include "forms/shell/editedrow.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"
#include "forms/shell/boxtext.h"

#include "core/database/db.h"
#include "core/shell/dates.h"
#include "core/shell/mastdata.h"
#include "forms/cashier/titledproxy.h"
#include "forms/shell/grid.h"
#include "forms/shell/digits.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/escape.h"
#include "forms/shell/imagelist.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/navigation.h"
#include "forms/shell/platformbox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

// Each call returns the form held by oneForm<Tfactor>.
Tfactor &factor() { return oneForm<Tfactor>(); }

Tfactor::Tfactor(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tfactor"));
    setWindowTitle(QStringLiteral("بررسي چک ها"));
    setLayoutDirection(Qt::RightToLeft);
    resize(900, 520);
    ActionList1 = new ActionTable(this, {
        {.name = "StateClick", .button = "But_state", .caption = "F2   تعيين وضعيت چک", .key = Qt::Key_F2,
         .handler = [this] { StateClick(); }, .image = ImageList::Edit},
        {.name = "But_closeClick", .button = "But_close", .caption = "F10    خروج", .key = Qt::Key_F10,
         .handler = [this] { QDialog::done(QDialog::Rejected); }, .image = ImageList::Close},
    });
    auto *filters = new QWidget(this);
    auto *g = new QGridLayout(filters);
    auto check = [&](const char *name, const QString &caption, int col) {
        auto *c = new QCheckBox(caption, filters);
        c->setObjectName(QLatin1String(name));
        g->addWidget(c, 0, col);
        // clicked comes only from the user, not from setChecked, so the unchecking done inside
        // CheckClick does not call it again.
        connect(c, &QCheckBox::clicked, this, [this, c] { platform::guarded([&] { CheckClick(c); }); });
        return c;
    };
    g->addWidget(new QLabel(QStringLiteral("تاريخ :"), filters), 0, 0);
    date_f = new MaskEdit(MaskEdit::ShamsiDate8, QStringLiteral("date_f"), filters);
    g->addWidget(date_f, 0, 1);
    Check_resid = check("Check_resid", QStringLiteral("سررسيد چک "), 2);
    Check_pas = check("Check_pas", QStringLiteral("چک هاي  پاس شده"), 3);
    Check_nopas = check("Check_nopas", QStringLiteral("چک هاي پاس نشده"), 4);
    Check_kol = check("Check_kol", QStringLiteral(" کليه چک هاي دريافتي"), 5);
    sh_p_filter = new QLineEdit(filters);
    sh_p_filter->setObjectName(QStringLiteral("sh_p_filter"));
    acceptDigitsOnly(sh_p_filter);
    n_filter = new QLineEdit(filters);
    n_filter->setObjectName(QStringLiteral("n_filter"));
    n_filter->setReadOnly(true);
    // n_filter shows the patient name found for the visit number; it is read-only and never takes
    // focus.
    n_filter->setFocusPolicy(Qt::NoFocus);
    g->addWidget(sh_p_filter, 1, 1);
    g->addWidget(n_filter, 1, 2, 1, 2);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    setUpGrid(DBGrid1);
    // The model wraps the dataset from mastdata(); every read replaces the rows it shows.
    DBGrid1->setModel(new TitledProxy(mastdata().ADOQuery1, this));
    platform::onSignal(DBGrid1, &QTableView::doubleClicked, this, [this] { StateClick(); });
    platform::onSignal(DBGrid1, &QTableView::clicked, this, [this](const QModelIndex &i) {
        // The proxy index is mapped back to its source row before moving the dataset cursor, since
        // the proxy's row order can differ from the dataset's.
        mastdata().ADOQuery1->setRecNo(static_cast<QSortFilterProxyModel *>(DBGrid1->model())->mapToSource(i).row());
    });

    P_vaziat = new QWidget(this);
    P_vaziat->setObjectName(QStringLiteral("P_vaziat"));
    auto *pv = new QGridLayout(P_vaziat);
    L_check = new StoredTextLabel(QStringLiteral("L_check"), P_vaziat);
    auto *group = new QGroupBox(QStringLiteral("وضعيت چک"), P_vaziat);
    auto *gl = new QVBoxLayout(group);
    Radio_pas = new QRadioButton(QStringLiteral("پاس شده"), group);
    Radio_pas->setObjectName(QStringLiteral("Radio_pas"));
    Radio_nopas = new QRadioButton(QStringLiteral("پاس نشده"), group);
    Radio_nopas->setObjectName(QStringLiteral("Radio_nopas"));
    Radio_resid = new QRadioButton(QStringLiteral("تاريخ سررسيد نرسيده"), group);
    Radio_resid->setObjectName(QStringLiteral("Radio_resid"));
    for (QRadioButton *r : {Radio_pas, Radio_nopas, Radio_resid}) gl->addWidget(r);
    f_ok = new QPushButton(QStringLiteral("تاييد"), P_vaziat);
    f_ok->setObjectName(QStringLiteral("f_ok"));
    f_cancel = new QPushButton(QStringLiteral("انصراف"), P_vaziat);
    f_cancel->setObjectName(QStringLiteral("f_cancel"));
    pv->addWidget(new QLabel(QStringLiteral("شماره چک :"), P_vaziat), 0, 0);
    pv->addWidget(L_check, 0, 1);
    pv->addWidget(group, 1, 0, 1, 2);
    pv->addWidget(f_ok, 2, 0);
    pv->addWidget(f_cancel, 2, 1);
    P_vaziat->hide();
    EditedRow::onRefused(
        this,
        [this](const QString &table) {
            // This form takes only refusals for d_pardakht, and only while the state panel shows;
            // the table name is compared without regard to case.
            return P_vaziat->isVisible() && table.compare(QLatin1String("d_pardakht"), Qt::CaseInsensitive) == 0;
        },
        [this] {
            // The list is read again and the panel reopened through StateClick on the row as
            // stored now; a row that can no longer be located throws db::RowGone instead.
            if (!showOpenedCheque()) throw db::RowGone(QStringLiteral("d_pardakht"));
            StateClick();
        },
        [this] { P_vaziat->hide(); });
    connect(f_ok, &QPushButton::clicked, this, [this] { platform::guarded([this] { f_okClick(); }); });
    platform::onSignal(f_cancel, &QPushButton::clicked, this, [this] { f_cancelClick(); });
    // Esc is the state panel's cancel while it shows; otherwise it does nothing.
    escape::onEscape(this, [this] {
        // Esc never closes the dialog itself; only F10 does.
        if (P_vaziat->isVisible()) f_cancelClick();
    });
    connect(sh_p_filter, &QLineEdit::textChanged, this, [this] { platform::guarded([this] { sh_p_filterChange(); }); });
    connect(date_f, &QLineEdit::textChanged, this, [this] { platform::guarded([this] { date_fChange(); }); });

    auto *l = new QVBoxLayout(this);
    l->addWidget(ActionList1->toolbar());
    l->addWidget(filters);
    auto *middle = new QHBoxLayout;
    middle->addWidget(DBGrid1, 1);
    middle->addWidget(P_vaziat);
    l->addLayout(middle, 1);

    // The filter boxes' keys: Enter and Down go on, Up goes back, Space on a
    // check box reads its filter.
    struct Move {
        QWidget *from;
        QList<int> keys;
        QWidget *to;
    };
    const Move moves[] = {
        {date_f, {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Left, Qt::Key_Down}, Check_resid},
        {Check_resid, {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Down}, Check_pas},
        {Check_pas, {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Down}, Check_nopas},
        {Check_pas, {Qt::Key_Up}, Check_resid},
        {Check_nopas, {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Down}, Check_kol},
        {Check_nopas, {Qt::Key_Up}, Check_pas},
        {Check_kol, {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Down}, sh_p_filter},
        {Check_kol, {Qt::Key_Up}, Check_nopas},
        {sh_p_filter, {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Down}, date_f},
        {sh_p_filter, {Qt::Key_Up}, Check_kol},
    };
    for (const Move &m : moves) {
        // A widget listed more than once, as Check_pas with its forward keys and Up, gathers every
        // key into one inner table; date_f also moves forward on Left.
        for (int k : m.keys) m_moves[m.from][k] = m.to;
        m.from->installEventFilter(this);
    }
    // Leaving an unchecked state box with no date shows the whole list again.
    for (QCheckBox *c : {Check_pas, Check_nopas, Check_resid})
        onLeave(c, [this, c] { platform::guarded([this, c] { leaveUnchecked(c); }); });

    // Registers the form with the main form under "Tfactor", the route returning the single
    // instance.
    MAINFORM().setRoute(QStringLiteral("Tfactor"), [] { return &factor(); });
}

bool Tfactor::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto *w = static_cast<QWidget *>(watched);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Any modifier other than the keypad one leaves the key to the widget, so Shift+Enter or
    // Ctrl+Down keep their normal behaviour.
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    if (auto *box = qobject_cast<QCheckBox *>(w); box && key->key() == Qt::Key_Space) {
        // Space applies the box's filter (it leaves the box checked).
        if (!key->isAutoRepeat()) {
            box->setChecked(true);
            platform::guarded([this, box] { CheckClick(box); });
        }
        // Space is consumed even on auto-repeat, so holding it neither toggles the box off nor
        // runs the query again.
        return true;
    }
    const auto moves = m_moves.constFind(w);
    if (moves == m_moves.cend()) return false;
    const auto to = moves->constFind(key->key());
    // Keys with no entry for this widget go on to the widget.
    if (to == moves->cend()) return false;
    (*to)->setFocus(Qt::TabFocusReason);
    return true;
}

void Tfactor::leaveUnchecked(QCheckBox *box) {
    // The form must be visible, so a focus leave while it is hidden opens no query.
    if (!box->isChecked() && date_f->isBlank() && isVisible()) read(m_base);
}

void Tfactor::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    platform::guarded([this] { FormShow(); });
}

void Tfactor::reject() {
    if (P_vaziat->isVisible()) f_cancelClick();
}

void Tfactor::FormShow() {
    mastdata().ADOQuery1->close();
    m_base = *cheques::reviewStatement(cheques::Filter::None, QString());
    m_last.reset();
    for (QCheckBox *c : {Check_kol, Check_resid, Check_pas, Check_nopas}) c->setChecked(false);
    // m_last is already reset and setChecked(false) emits no clicked, so the textChanged that this
    // setText causes reaches date_fChange, which finds no last statement and reads nothing; the
    // list stays closed until a filter is chosen.
    date_f->setText(mastdata().ServerDate());
    P_vaziat->hide();
}

void Tfactor::read(const cheques::Statement &s) {
    // OpenQuery1 replaces whatever the shared dataset held; the columns are then set by field name
    // with these captions, in this order.
    mastdata().OpenQuery1(s.sql, s.params);
    static_cast<TitledProxy *>(DBGrid1->model())
        ->showColumns(DBGrid1, {
                                   {"name_b", "بيمار"},
                                   {"check_view", "وضعيت چک"},
                                   {"mab_check", "مبلغ چک"},
                                   {"checkdate", "تاريخ سررسيد"},
                                   {"checkno", "شماره چک"},
                                   {"sh_hesab", "شماره حساب"},
                                   {"name", "بانک"},
                                   {"shobeh", "شعبه"},
                                   {"saheb_hesab", "صاحب حساب"},
                                   {"vajh", "در وجه"},
                               });
}

cheques::Filter Tfactor::filterOf(QCheckBox *box) const {
    if (box == Check_pas) return cheques::Filter::Passed;
    if (box == Check_nopas) return cheques::Filter::NotPassed;
    if (box == Check_resid) return cheques::Filter::Due;
    // Check_kol, and any box not named above, maps to All.
    return cheques::Filter::All;
}

void Tfactor::CheckClick(QCheckBox *box) {
    if (!box->isChecked()) {
        // Unchecked with no date: the whole list again.
        if (date_f->isBlank()) read(m_base);
        return;
    }
    // Only the clicked box stays checked; setChecked emits no clicked, so this does not recurse.
    for (QCheckBox *c : {Check_kol, Check_resid, Check_pas, Check_nopas})
        if (c != box) c->setChecked(false);
    const auto s = cheques::reviewStatement(filterOf(box), date_f->text());
    // No statement comes back when the filter cannot be built: the message asks for the cheque's
    // due date, the box is unchecked again and focus goes to the date.
    if (!s) {
        errore().Show(QStringLiteral("تاريخ سررسيد چک را وارد کنيد"));
        box->setChecked(false);
        date_f->setFocus();
        return;
    }
    // All cheques is not kept in m_last. Example: Check_pas then Check_kol; m_last still holds the
    // passed filter, and a later date edit reads that.
    if (box != Check_kol) m_last = *s;
    read(*s);
}

void Tfactor::date_fChange() {
    if (date_f->isBlank()) {
        // With the date cleared, the first checked box in this order is clicked again, so its
        // filter is built afresh with the blank date.
        for (QCheckBox *c : {Check_kol, Check_resid, Check_pas, Check_nopas})
            if (c->isChecked()) {
                CheckClick(c);
                return;
            }
        return;
    }
    // With a date, m_last is read again if a state filter has been read since FormShow.
    if (m_last) read(*m_last);
}

void Tfactor::sh_p_filterChange() {
    const QString t = sh_p_filter->text().trimmed();
    if (t.isEmpty()) {
        read(m_base);
        n_filter->clear();
        return;
    }
    read(cheques::visitStatement(t.toLongLong()));
    // The patient name is taken from the first row of the visit's list.
    n_filter->setText(boxText(mastdata().ADOQuery1->value(0, QStringLiteral("name_b"))));
}

void Tfactor::StateClick() {
    DataSet &set = *mastdata().ADOQuery1;
    // The panel does not open on a closed or empty list.
    if (!set.isOpen() || set.isEmpty()) return;
    const QModelIndex i = DBGrid1->currentIndex();
    if (i.isValid()) set.setRecNo(static_cast<QSortFilterProxyModel *>(DBGrid1->model())->mapToSource(i).row());
    // edited::open reads the row keyed by "row" from d_pardakht as stored now; that reading goes
    // into m_shownState for setState to compare with.
    const edited::Stored read = edited::open(mastdata().Dent, set, QStringLiteral("d_pardakht"), QStringLiteral("row"));
    m_row = set.field(QStringLiteral("row")).toLongLong();
    L_check->setText(boxText(set.field(QStringLiteral("checkno"))));
    const int state = set.field(QStringLiteral("CHECK_PAS")).toInt();
    (state == cheques::Passed ? Radio_pas : state == cheques::NotPassed ? Radio_nopas : Radio_resid)->setChecked(true);
    // The state is read back from the radios, so an unknown stored value is recorded as NotDue.
    m_shownState = {chosenState(), read};
    P_vaziat->show();
}

cheques::State Tfactor::chosenState() const {
    // With no radio checked the result is NotDue as well.
    return Radio_pas->isChecked() ? cheques::Passed : Radio_nopas->isChecked() ? cheques::NotPassed : cheques::NotDue;
}

// The list read again, its cursor on the cheque of the state panel; false when it is gone.
bool Tfactor::showOpenedCheque() {
    DataSet &set = *mastdata().ADOQuery1;
    set.refresh();
    if (!set.locate(QStringLiteral("row"), m_row)) return false;
    // The located source row is mapped through the proxy, so the grid's current row shows the same
    // cheque.
    DBGrid1->setCurrentIndex(static_cast<QSortFilterProxyModel *>(DBGrid1->model())->mapFromSource(set.index(set.recNo(), 0)));
    return true;
}

void Tfactor::f_okClick() {
    // A cheque deleted or changed meanwhile: nothing written; the guard reads the list
    // again and the panel opens again on the cheque as stored now (or closes).
    cheques::setState(mastdata().Dent, m_row, chosenState(), m_shownState);
    // After the save the list is read again and the cursor put back on the changed cheque before
    // the panel hides.
    showOpenedCheque();
    P_vaziat->hide();
}

// Cancel writes nothing and leaves the list as it is.
void Tfactor::f_cancelClick() { P_vaziat->hide(); }

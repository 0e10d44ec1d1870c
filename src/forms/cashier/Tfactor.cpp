#include "forms/cashier/Tfactor.h"

#include "core/shell/dates.h"
#include "core/shell/mastdata.h"
#include "forms/cashier/titledproxy.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/imagelist.h"
#include "forms/shell/maskedit.h"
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

Tfactor &factor() {
    static Tfactor *form = new Tfactor;
    return *form;
}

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
    sh_p_filter->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), sh_p_filter));
    n_filter = new QLineEdit(filters);
    n_filter->setObjectName(QStringLiteral("n_filter"));
    n_filter->setReadOnly(true);
    n_filter->setFocusPolicy(Qt::NoFocus);
    g->addWidget(sh_p_filter, 1, 1);
    g->addWidget(n_filter, 1, 2, 1, 2);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setModel(new TitledProxy(mastdata().ADOQuery1, this));
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { StateClick(); });
    connect(DBGrid1, &QTableView::clicked, this, [this](const QModelIndex &i) {
        mastdata().ADOQuery1->setRecNo(static_cast<QSortFilterProxyModel *>(DBGrid1->model())->mapToSource(i).row());
    });

    P_vaziat = new QWidget(this);
    P_vaziat->setObjectName(QStringLiteral("P_vaziat"));
    auto *pv = new QGridLayout(P_vaziat);
    L_check = new QLabel(P_vaziat);
    L_check->setObjectName(QStringLiteral("L_check"));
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
    connect(f_ok, &QPushButton::clicked, this, [this] { platform::guarded([this] { f_okClick(); }); });
    connect(f_cancel, &QPushButton::clicked, this, [this] { f_cancelClick(); });
    connect(sh_p_filter, &QLineEdit::textChanged, this, [this] { platform::guarded([this] { sh_p_filterChange(); }); });
    connect(date_f, &QLineEdit::textChanged, this, [this] { platform::guarded([this] { date_fChange(); }); });

    auto *l = new QVBoxLayout(this);
    l->addWidget(ActionList1->toolbar());
    l->addWidget(filters);
    auto *middle = new QHBoxLayout;
    middle->addWidget(DBGrid1, 1);
    middle->addWidget(P_vaziat);
    l->addLayout(middle, 1);

    MAINFORM().setRoute(QStringLiteral("Tfactor"), [] { return &factor(); });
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
    date_f->setText(mastdata().ServerDate());
    P_vaziat->hide();
}

void Tfactor::read(const cheques::Statement &s) {
    mastdata().OpenQuery1(s.sql, s.params);
    DataSet &set = *mastdata().ADOQuery1;
    auto *proxy = static_cast<TitledProxy *>(DBGrid1->model());
    proxy->titles = {
        {"name_b", "بيمار"},         {"check_view", "وضعيت چک"}, {"mab_check", "مبلغ چک"},   {"checkdate", "تاريخ سررسيد"},
        {"checkno", "شماره چک"},     {"sh_hesab", "شماره حساب"}, {"name", "بانک"},           {"shobeh", "شعبه"},
        {"saheb_hesab", "صاحب حساب"}, {"vajh", "در وجه"},
    };
    for (int c = 0; c < set.columnCount(); ++c) {
        const QString f = set.fieldName(c).toLower();
        DBGrid1->setColumnHidden(c, !proxy->titles.contains(f));
    }
}

cheques::Filter Tfactor::filterOf(QCheckBox *box) const {
    if (box == Check_pas) return cheques::Filter::Passed;
    if (box == Check_nopas) return cheques::Filter::NotPassed;
    if (box == Check_resid) return cheques::Filter::Due;
    return cheques::Filter::All;
}

void Tfactor::CheckClick(QCheckBox *box) {
    if (!box->isChecked()) {
        // Unchecked with no date: the whole list again.
        if (date_f->isBlank()) read(m_base);
        return;
    }
    for (QCheckBox *c : {Check_kol, Check_resid, Check_pas, Check_nopas})
        if (c != box) c->setChecked(false);
    const auto s = cheques::reviewStatement(filterOf(box), date_f->text());
    if (!s) {
        errore().Show(QStringLiteral("تاريخ سررسيد چک را وارد کنيد"));
        box->setChecked(false);
        date_f->setFocus();
        return;
    }
    if (box != Check_kol) m_last = *s;
    read(*s);
}

void Tfactor::date_fChange() {
    if (date_f->isBlank()) {
        for (QCheckBox *c : {Check_kol, Check_resid, Check_pas, Check_nopas})
            if (c->isChecked()) {
                CheckClick(c);
                return;
            }
        return;
    }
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
    n_filter->setText(mastdata().ADOQuery1->value(0, QStringLiteral("name_b")).toString());
}

void Tfactor::StateClick() {
    DataSet &set = *mastdata().ADOQuery1;
    if (!set.isOpen() || set.isEmpty()) return;
    const QModelIndex i = DBGrid1->currentIndex();
    if (i.isValid()) set.setRecNo(static_cast<QSortFilterProxyModel *>(DBGrid1->model())->mapToSource(i).row());
    m_row = set.field(QStringLiteral("row")).toLongLong();
    L_check->setText(set.field(QStringLiteral("checkno")).toString());
    const int state = set.field(QStringLiteral("CHECK_PAS")).toInt();
    (state == cheques::Passed ? Radio_pas : state == cheques::NotPassed ? Radio_nopas : Radio_resid)->setChecked(true);
    P_vaziat->show();
}

void Tfactor::f_okClick() {
    const cheques::State s = Radio_pas->isChecked()     ? cheques::Passed
                             : Radio_nopas->isChecked() ? cheques::NotPassed
                                                        : cheques::NotDue;
    cheques::setState(mastdata().Dent, m_row, s);
    DataSet &set = *mastdata().ADOQuery1;
    set.refresh();
    if (set.locate(QStringLiteral("row"), m_row))
        DBGrid1->setCurrentIndex(static_cast<QSortFilterProxyModel *>(DBGrid1->model())->mapFromSource(set.index(set.recNo(), 0)));
    P_vaziat->hide();
}

void Tfactor::f_cancelClick() { P_vaziat->hide(); }

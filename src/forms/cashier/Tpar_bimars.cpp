/*
 * Shows a read-only, sortable list of payments in a modal dialog. ShowPayments picks one of two
 * queries by mode and reads it into the shared set mastdata().ADOQuery3. It then chooses that
 * mode's columns from one table of titles, fills the three status labels and runs the dialog.
 * reject is empty, so Esc does nothing, and only the F10 action, which calls done directly, closes
 * the form.
 */
#include "forms/cashier/Tpar_bimars.h"
#include "forms/shell/oneform.h"

#include "core/cashier/slips.h"
#include "core/shell/mastdata.h"
#include "forms/cashier/statusbar.h"
#include "forms/cashier/titledproxy.h"
#include "forms/shell/grid.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/imagelist.h"
#include "forms/shell/modal.h"

#include <QHeaderView>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

// Every caller gets the one shared instance that oneForm keeps.
Tpar_bimars &par_bimars() { return oneForm<Tpar_bimars>(); }

Tpar_bimars::Tpar_bimars(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tpar_bimars"));
    setWindowTitle(QStringLiteral("ليست پرداختهاي بيمار"));
    setLayoutDirection(Qt::RightToLeft);
    resize(760, 420);
    auto *actions = new ActionTable(this, {
        {.name = "But_closeClick", .button = "But_close", .caption = "F10 خروج", .key = Qt::Key_F10,
         .handler = [this] { QDialog::done(QDialog::Rejected); }, .image = ImageList::Close},
    });
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    setUpGrid(DBGrid1);
    // Sorting goes through the proxy, so a header click reorders the rows without touching
    // ADOQuery3.
    DBGrid1->setSortingEnabled(true);
    auto *proxy = new TitledProxy(mastdata().ADOQuery3, this);
    DBGrid1->setModel(proxy);
    // The set is shared with other lists: nothing shows until a visit's payments are read.
    proxy->showColumns(DBGrid1, {});
    auto *hint = new QLabel(QStringLiteral("براي مرتب سازي روي عنوان ستون كليك كنيد"), this);
    // StatusBar1's three labels are written on each ShowPayments.
    QStatusBar *status = threePanelStatusBar(this, StatusBar1);
    auto *l = new QVBoxLayout(this);
    l->addWidget(actions->toolbar());
    l->addWidget(DBGrid1, 1);
    l->addWidget(hint);
    l->addWidget(status);
}

// Leaving reject empty stops Esc; the F10 handler calls QDialog::done and bypasses this method.
void Tpar_bimars::reject() {}

int Tpar_bimars::ShowPayments(bool cashDesk, qint64 rid2, qint64 fileNo) {
    Tmastdata &m = mastdata();
    // Column title, then the column of each mode (empty: not shown in that mode).
    struct Column {
        QString title, direct, cash;
    };
    const QList<Column> columns{
        {QStringLiteral("پرداخت شده"), QStringLiteral("par_shodeh"), QStringLiteral("price_dar")},
        {QStringLiteral("برگشت شده"), QStringLiteral("barghasht"), QStringLiteral("price_bar")},
        {QStringLiteral("تاريخ"), QStringLiteral("pardate"), QStringLiteral("fish_date")},
        {QStringLiteral("ساعت"), QStringLiteral("PAR_TIME"), QStringLiteral("fish_time")},
        {QStringLiteral("شماره فيش"), QStringLiteral("row"), QStringLiteral("row")},
        {QStringLiteral("ش فيش دريافتي"), QStringLiteral("sh_fish_bar"), QStringLiteral("bargasht")},
        {QStringLiteral("مبلغ چك"), QStringLiteral("mab_check"), QString()},
        {QStringLiteral("مبلغ بن"), QStringLiteral("mab_bon"), QString()},
        {QStringLiteral("مبلغ نقد"), QStringLiteral("mab_naghd"), QString()},
        {QStringLiteral("اپراتور"), QStringLiteral("n_opr"), QStringLiteral("name_opr")},
    };
    // The cash-desk query selects the file's slips of the group cashslip::kGroup. The direct query
    // selects the visit's payment rows, with the operator's name and family joined by a space;
    // COALESCE turns a missing operator into a single space instead of null.
    if (cashDesk)
        m.OpenQuery3(QStringLiteral("SELECT * FROM vcash_fish_par WHERE tservice = :g AND rid = :f ORDER BY row"),
                     {{QStringLiteral("f"), fileNo}, {QStringLiteral("g"), cashslip::kGroup}});
    else
        m.OpenQuery3(QStringLiteral("SELECT p.*, COALESCE(o.name, '') || ' ' || COALESCE(o.family, '') AS n_opr "
                                    "FROM d_pardakht p LEFT JOIN opr o ON p.opr = o.code WHERE p.rid = :r ORDER BY p.row"),
                     {{QStringLiteral("r"), rid2}});
    QList<std::pair<QString, QString>> shown;
    for (const Column &c : columns)
        if (!(cashDesk ? c.cash : c.direct).isEmpty()) shown.append({cashDesk ? c.cash : c.direct, c.title});
    // The cast relies on the constructor having set a TitledProxy as the grid's model.
    static_cast<TitledProxy *>(DBGrid1->model())->showColumns(DBGrid1, shown);
    StatusBar1[0]->setText(QStringLiteral("ساعت جاري:") + m.ServerTime());
    StatusBar1[1]->setText(QStringLiteral("تاريخ جاري  :") + m.ServerDate());
    StatusBar1[2]->setText(QStringLiteral("کاربر جاري  :") + m.OprName);
    return modal::exec(*this);
}

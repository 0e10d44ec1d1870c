/*
 * Shows the queue of amounts waiting at the cash box, read from cashqueue's list SQL into
 * ADOQuery1 and read again by Timer1 every 7000 ms while the form is open. FormShow opens the
 * query, records the waiting count and starts the timer; closing stops the timer and closes the
 * query. A double click, Enter on the grid or "صدور" stops the timer and copies the current row
 * into Panel2, disabling the grid and the lower buttons. Either panel button returns to browsing
 * on the last row and restarts the timer. Nothing is written back.
 */
#include "forms/cashier/TSandogh.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"
#include "forms/shell/boxtext.h"

#include "core/cashier/cashqueue.h"
#include "core/database/dataset.h"
#include "core/shell/mastdata.h"
#include "forms/cashier/titledproxy.h"
#include "forms/shell/grid.h"
#include "forms/shell/platformbox.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

// Each call returns the form held by oneForm<TSandogh>.
TSandogh &Sandogh() { return oneForm<TSandogh>(); }

TSandogh::TSandogh(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TSandogh"));
    setWindowTitle(QStringLiteral("صندوق"));
    setLayoutDirection(Qt::RightToLeft);
    resize(820, 460);

    ADOQuery1 = new DataSet(this);
    ADOQuery1->setObjectName(QStringLiteral("ADOQuery1"));
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    setUpGrid(DBGrid1);
    // The grid shows the dataset through TitledProxy, which is given these captions keyed by field
    // name.
    auto *proxy = new TitledProxy(ADOQuery1, this);
    proxy->titles = {{"rid", QStringLiteral("پرونده")},         {"name", QStringLiteral("نام")},
                     {"family", QStringLiteral("فاميل")},       {"father", QStringLiteral("پدر")},
                     {"pardakhti", QStringLiteral("قابل پرداخت")}, {"bargashti", QStringLiteral("قابل برگشت")},
                     {"fdate", QStringLiteral("تاريخ")},        {"ftime", QStringLiteral("ساعت")},
                     {"opr", QStringLiteral("اپراتور")},        {"casher", QStringLiteral("صندوق")}};
    DBGrid1->setModel(proxy);
    platform::onSignal(DBGrid1, &QTableView::doubleClicked, this, [this] { but_sodorClick(); });
    platform::onSignal(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // The view's row number becomes the record number, so ADOQuery1's cursor follows
                // the row the user moves to, and but_sodorClick reads that row.
                if (current.isValid()) ADOQuery1->setRecNo(current.row());
            });
    DBGrid1->installEventFilter(this);

    auto button = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        // No button is made the dialog's default, so the dialog does not take Enter to press a
        // button; Enter on the grid is handled in eventFilter.
        b->setAutoDefault(false);
        return b;
    };
    but_sodor = button("but_sodor", "صدور");
    but_new = button("but_new", "تازه ها");
    but_exit = button("but_exit", "خروج");
    platform::onSignal(but_sodor, &QPushButton::clicked, this, [this] { but_sodorClick(); });
    platform::onSignal(but_new, &QPushButton::clicked, this, [this] { but_newClick(); });
    platform::onSignal(but_exit, &QPushButton::clicked, this, [this] { close(); });

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *p = new QGridLayout(Panel2);
    auto value = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    l_dar = value("l_dar");
    l_bar = value("l_bar");
    l_name = new StoredTextLabel(QStringLiteral("l_name"), this);
    l_rid = value("l_rid");
    p->addWidget(new QLabel(QStringLiteral(":  دريافتي"), Panel2), 0, 0);
    p->addWidget(l_dar, 0, 1);
    p->addWidget(new QLabel(QStringLiteral(":  برگشتي"), Panel2), 1, 0);
    p->addWidget(l_bar, 1, 1);
    p->addWidget(new QLabel(QStringLiteral(":  بيمار"), Panel2), 2, 0);
    p->addWidget(l_name, 2, 1);
    p->addWidget(new QLabel(QStringLiteral(":  پرونده"), Panel2), 3, 0);
    p->addWidget(l_rid, 3, 1);
    but_ok = button("but_ok", "تأييد");
    but_cancel = button("but_cancel", "انصراف");
    p->addWidget(but_ok, 4, 0);
    p->addWidget(but_cancel, 4, 1);
    platform::onSignal(but_ok, &QPushButton::clicked, this, [this] { ConfirmClick(); });
    // Both panel buttons call ConfirmClick, so confirming and cancelling end the same way.
    platform::onSignal(but_cancel, &QPushButton::clicked, this, [this] { ConfirmClick(); });
    Panel2->hide();

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {but_sodor, but_new, but_exit}) buttons->addWidget(b);
    auto *top = new QVBoxLayout(this);
    top->addWidget(DBGrid1, 1);
    top->addWidget(Panel2);
    top->addLayout(buttons);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(7000);
    platform::onSignal(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

void TSandogh::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    platform::guarded([this] { FormShow(); });
}

void TSandogh::closeEvent(QCloseEvent *event) {
    // The timer stops before the query closes, so no tick refreshes a closed dataset.
    Timer1->stop();
    ADOQuery1->close();
    QDialog::closeEvent(event);
}

bool TSandogh::eventFilter(QObject *watched, QEvent *event) {
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            platform::guarded([this] { but_sodorClick(); });
            // Returning true consumes the key, so the view does not handle Enter as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSandogh::setBrowsing(bool browsing) {
    // Browsing and the panel exclude each other: while the panel shows, the grid and the three
    // lower buttons are disabled, so no other row can be issued until ConfirmClick.
    Panel2->setVisible(!browsing);
    for (QWidget *w : {static_cast<QWidget *>(DBGrid1), static_cast<QWidget *>(but_sodor),
                       static_cast<QWidget *>(but_new), static_cast<QWidget *>(but_exit)})
        w->setEnabled(browsing);
}

void TSandogh::FormShow() {
    ADOQuery1->setDatabase(mastdata().Dent);
    ADOQuery1->open(cashqueue::listSql());
    // ShownCount is set only here; every later tick compares the refreshed row count with this
    // value.
    ShownCount = cashqueue::unissuedCount(mastdata().Dent);
    fitColumns(DBGrid1);
    setBrowsing(true);
    Timer1->start();
}

void TSandogh::Timer1Timer() {
    // A failed read keeps what the list showed; the next tick tries again.
    try {
        ADOQuery1->refresh();
    } catch (const std::exception &) {
        return;
    }
    // Example: shown with 5 waiting rows, a tick that reads 6 moves the cursor to the last row;
    // while the count reads 5 the cursor is not moved here.
    if (ADOQuery1->recordCount() != ShownCount) ADOQuery1->last();
    // recNo is negative when there is no current record, and then no row is selected.
    if (ADOQuery1->recNo() >= 0) DBGrid1->selectRow(ADOQuery1->recNo());
}

void TSandogh::but_sodorClick() {
    // The panel never opens on an empty queue or without a current record.
    if (ADOQuery1->isEmpty() || ADOQuery1->recNo() < 0) return;
    // Stopping the timer keeps a refresh from moving the cursor while the panel shows this row.
    Timer1->stop();
    // Amounts are shown as whole numbers through toLongLong; a value that does not convert shows
    // 0.
    l_dar->setText(QString::number(ADOQuery1->field(QStringLiteral("pardakhti")).toLongLong()));
    l_bar->setText(QString::number(ADOQuery1->field(QStringLiteral("bargashti")).toLongLong()));
    l_name->setText(boxText(ADOQuery1->field(QStringLiteral("name"))) + QLatin1Char(' ') +
                    boxText(ADOQuery1->field(QStringLiteral("family"))));
    l_rid->setText(boxText(ADOQuery1->field(QStringLiteral("rid"))));
    setBrowsing(false);
    but_ok->setFocus(Qt::OtherFocusReason);
}

void TSandogh::ConfirmClick() {
    // Whichever row was shown, browsing resumes on the last row with the timer running again.
    ADOQuery1->last();
    Timer1->start();
    setBrowsing(true);
    if (ADOQuery1->recNo() >= 0) DBGrid1->selectRow(ADOQuery1->recNo());
}

void TSandogh::but_newClick() {
    // Stopping and restarting around the jump restarts the 7000 ms interval, so the next refresh
    // comes a full interval after the request.
    Timer1->stop();
    ADOQuery1->last();
    if (ADOQuery1->recNo() >= 0) DBGrid1->selectRow(ADOQuery1->recNo());
    Timer1->start();
}

/*
 * Collects the list of insurer codes for the repair run. Each pick from the lookup dialog appends
 * its name to the visible list and its code to the hidden one, so the two lists stay
 * index-aligned, and a removal takes the same row from both. Ask clears both lists, runs the
 * dialog modally and returns the codes in list order, but only when the confirm button closed it.
 */
#include "core/database/nullorder.h"
#include "forms/admin/TfrmTarmim.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"

#include "forms/shell/Tsearch_c.h"
#include "forms/shell/modal.h"
#include "forms/shell/platformbox.h"

#include <QGridLayout>

TfrmTarmim::TfrmTarmim(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfrmTarmim"));
    setWindowTitle(QStringLiteral("تنظيمات بيمه تامين اجتماعي"));
    setLayoutDirection(Qt::RightToLeft);
    lstNames = new QListWidget(this);
    lstNames->setObjectName(QStringLiteral("lstNames"));
    lstCodes = new QListWidget(this);
    lstCodes->setObjectName(QStringLiteral("lstCodes"));
    lstCodes->hide();
    // autoDefault is off so a button does not become the dialog's default button when it gets
    // focus.
    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    btnFind = button("btnFind", QStringLiteral("+"));
    btnFind->setToolTip(QStringLiteral("جستجوي سريع"));
    btnDel = button("btnDel", QStringLiteral("-"));
    btnDel->setToolTip(QStringLiteral("حذف خطوط"));
    btnTarmim = button("btnTarmim", QStringLiteral("ترميــــــــــم "));
    btnCancel = button("btnCancel", QStringLiteral("انصـــراف"));
    lblWait = new QLabel(QStringLiteral("لطفا منتظر بمانيد...."), this);
    lblWait->setObjectName(QStringLiteral("lblWait"));
    lblWait->hide();
    auto *g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("بيمه:"), this), 0, 0);
    g->addWidget(lstNames, 0, 1, 3, 1);
    g->addWidget(btnFind, 0, 2);
    g->addWidget(btnDel, 1, 2);
    g->addWidget(lblWait, 3, 1);
    g->addWidget(btnTarmim, 4, 1);
    g->addWidget(btnCancel, 4, 2);
    platform::onSignal(btnFind, &QPushButton::clicked, this, &TfrmTarmim::btnFindClick);
    platform::onSignal(btnDel, &QPushButton::clicked, this, &TfrmTarmim::btnDelClick);
    platform::onSignal(btnTarmim, &QPushButton::clicked, this, &TfrmTarmim::btnTarmimClick);
    platform::onSignal(btnCancel, &QPushButton::clicked, this, &TfrmTarmim::btnCancelClick);
}

// Both lists are cleared on every show, so codes picked for an earlier Ask never carry into a
// later one.
void TfrmTarmim::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    platform::guarded([this] { FormShow(); });
}

void TfrmTarmim::FormShow() {
    lstNames->clear();
    lstCodes->clear();
    lblWait->hide();
    btnFind->setFocus();
}

void TfrmTarmim::btnFindClick() {
    platform::guarded([this] {
        // Lookup returns nothing when the search is cancelled; otherwise the pick gives a code and
        // a name.
        const auto pick = search_c().Lookup(QStringLiteral("SELECT code, name FROM organs_m ORDER BY ") + db::nullsLow(QStringLiteral("code")));
        if (!pick) return;
        const QString code = pick->code.toString();
        // A code already in the hidden list is not added again, which also keeps the two lists the
        // same length.
        for (int i = 0; i < lstCodes->count(); ++i)
            if (lstCodes->item(i)->text() == code) return;
        lstNames->addItem(pick->name);
        lstCodes->addItem(code);
    });
}

void TfrmTarmim::btnDelClick() {
    // currentRow is -1 with no selection; the same row is taken from both lists so they stay
    // aligned.
    const int row = lstNames->currentRow();
    if (row < 0) return;
    delete lstNames->takeItem(row);
    delete lstCodes->takeItem(row);
}

void TfrmTarmim::btnTarmimClick() {
    // An empty list cannot be confirmed: the message shows, focus goes back to the add button and
    // the dialog stays open.
    if (lstCodes->count() == 0) {
        platform::messageBox(QStringLiteral("مقدار کد تامين اجتماعي را وارد کنيد"));
        btnFind->setFocus();
        return;
    }
    lblWait->show();
    // m_confirmed is set only here; Cancel or closing the window leaves it false, so Ask returns
    // nullopt.
    m_confirmed = true;
    accept();
}

void TfrmTarmim::btnCancelClick() { reject(); }

std::optional<QStringList> TfrmTarmim::Ask() {
    // The flag is reset before the dialog runs so that a confirmation from an earlier Ask is not
    // reused.
    m_confirmed = false;
    FormShow();
    modal::exec(*this);
    if (!m_confirmed) return std::nullopt;
    QStringList codes;
    for (int i = 0; i < lstCodes->count(); ++i) codes << lstCodes->item(i)->text();
    return codes;
}

TfrmTarmim &frmTarmim() { return oneForm<TfrmTarmim>(); }

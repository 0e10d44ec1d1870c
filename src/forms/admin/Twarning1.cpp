/*
 * Two small dialogs reached through warning1() and bedeh(). Twarning1 asks for a service code:
 * Enter in the code box or on the dialog confirms, and Esc cancels. Confirming stores the code in
 * mastdata().c_moayeneh, which the next showing puts back in the box. Answer records how the
 * dialog last ended, for the caller to read. Tbedeh recomputes five debt totals from the data
 * module's connection each time Button1 is clicked and shows them in read-only boxes.
 */
#include "forms/admin/Twarning1.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"

#include "core/admin/debts.h"
#include "core/shell/mastdata.h"
#include "forms/shell/codepair.h"
#include "forms/shell/exitchecks.h"
#include "forms/shell/escape.h"
#include "forms/shell/platformbox.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRegion>
#include <QVBoxLayout>

Twarning1::Twarning1(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Twarning1"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    c_servic = new QLineEdit(this);
    c_servic->setObjectName(QStringLiteral("c_servic"));
    c_servic->setMaxLength(6);
    n_servic = new QLineEdit(this);
    n_servic->setObjectName(QStringLiteral("n_servic"));
    // The pair links the typed code to its name in n_servic, looked up in table "Services".
    servicePair = new CodePair(c_servic, n_servic, {.table = QStringLiteral("Services")});
    // Enter in the code confirms (this filter runs before the pair's, which would
    // move on); Esc cancels.
    c_servic->installEventFilter(this);
    escape::onEscape(this, [this] { BitBtn2Click(); });
    BitBtn1 = new QPushButton(QStringLiteral("تاييد سرويس Enter"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("انصراف  Esc"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // With auto-default off, Enter presses no button on its own. Enter reaches only keyPressEvent
    // and the code box's filter, and both of them confirm.
    for (QPushButton *b : {BitBtn1, BitBtn2}) b->setAutoDefault(false);
    saveButton(BitBtn1, this, [this] { BitBtn1Click(); });
    platform::onSignal(BitBtn2, &QPushButton::clicked, this, &Twarning1::BitBtn2Click);
    auto *f = new QFormLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(c_servic, 1);
    row->addWidget(n_servic, 3);
    f->addRow(QStringLiteral("سرويس درخواستي :"), row);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    f->addRow(buttons);
    resize(420, 110);
}

void Twarning1::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    setMask(QRegion(rect(), QRegion::Rectangle));  // the rounded corners are drawn by the platform
    platform::guarded([this] { FormShow(); });
}

void Twarning1::FormShow() {
    // A stored code of 0 shows an empty box. Any other value is put back, so a code of 12
    // confirmed before shows "12" again.
    c_servic->setText(mastdata().c_moayeneh ? QString::number(mastdata().c_moayeneh) : QString());
    c_servic->setFocus();
}

void Twarning1::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        platform::guarded([this] { BitBtn1Click(); });
        return;
    case Qt::Key_Escape:
        platform::guarded([this] { BitBtn2Click(); });
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool Twarning1::eventFilter(QObject *watched, QEvent *event) {
    // Only key presses in the code box are handled here. Returning true stops the Enter before the
    // box and the pair's own filter see it.
    if (watched == c_servic && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            platform::guarded([this] { BitBtn1Click(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Twarning1::BitBtn1Click() {
    // When the exit checks fail, nothing changes and Answer keeps its value.
    if (!exitChecksPass(this)) return;
    // Answer is set before the empty check. An empty code therefore leaves Answer at 1 while the
    // dialog stays open.
    Answer = 1;
    if (c_servic->text().trimmed().isEmpty()) return;
    // The box holds at most six characters, so the number always fits an int. Text that is not a
    // number gives 0.
    mastdata().c_moayeneh = c_servic->text().toInt();
    accept();
}

void Twarning1::BitBtn2Click() {
    Answer = 0;
    reject();
}

Twarning1 &warning1() { return oneForm<Twarning1>(); }

Tbedeh::Tbedeh(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tbedeh"));
    setWindowTitle(QStringLiteral("bedeh"));
    setLayoutDirection(Qt::RightToLeft);
    auto *f = new QFormLayout(this);
    // Each box is a read-only edit that starts at "0" and is added as a captioned row of the form.
    auto box = [&](const char *name, const QString &caption) {
        auto *e = new QLineEdit(QStringLiteral("0"), this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        f->addRow(caption, e);
        return e;
    };
    par_koli = box("par_koli", QStringLiteral("كل پرداخت شده"));
    bar_kol = box("bar_kol", QStringLiteral("كل برگشتي"));
    takhfif_kol = box("takhfif_kol", QStringLiteral("كل تخفيف"));
    bedehi_kol = box("bedehi_kol", QStringLiteral("كل بدهي"));
    talab_kol = box("talab_kol", QStringLiteral("كل طلب"));
    Button1 = new QPushButton(QStringLiteral("Button1"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    f->addRow(Button1);
    platform::onSignal(Button1, &QPushButton::clicked, this, &Tbedeh::Button1Click);
}

void Tbedeh::Button1Click() {
    platform::guarded([this] {
        // The totals are read again on every click, from mastdata().Dent as it stands then.
        const admin::DebtTotals t = admin::debtTotals(mastdata().Dent);
        par_koli->setText(QString::number(t.paid));
        bar_kol->setText(QString::number(t.refunded));
        takhfif_kol->setText(QString::number(t.discount));
        bedehi_kol->setText(QString::number(t.debt));
        talab_kol->setText(QString::number(t.credit));
    });
}

Tbedeh &bedeh() { return oneForm<Tbedeh>(); }

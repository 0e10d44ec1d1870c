/*
 * A grid of kGridSlots clickable panels, each set inside a coloured frame, that shows and edits
 * slot choices kept in SlotCode. A panel's frame shadow and colours hold its drawn state, and
 * stateOf reads that back. FormShow draws every slot whose SlotCode holds its own number as taken
 * and records it in SlotTaken. A left click then toggles only the other slots. Any press on a
 * panel fills the four popup items from Rows, and a right click shows them. The exit button
 * redraws every slot as free and accepts, leaving SlotCode for the caller to read.
 */
#include "forms/appointments/TTime_nobat.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"

#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

using appointments::kGridSlots;

namespace {
const QColor kFreePanel(164, 221, 221);  // 14540196
const QColor kTakenPanel(255, 191, 255);
const QColor kFreeFrame(255, 255, 255);
const QColor kTakenFrame(128, 128, 255);
}  // namespace

TTime_nobat &Time_nobat() { return oneForm<TTime_nobat>(); }

TTime_nobat::TTime_nobat(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TTime_nobat"));
    setLayoutDirection(Qt::RightToLeft);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Four empty items, N1..N4, whose texts PanelMouseDown sets on each press.
    for (int i = 0; i < 4; ++i) PopupMenu1->addAction(QString())->setObjectName(QStringLiteral("N%1").arg(i + 1));

    auto *grid = new QGridLayout;
    // Slots are numbered from 1, so element 0 of Panel, Shape, SlotCode and SlotTaken is never
    // used.
    for (int k = 1; k <= kGridSlots; ++k) {
        Shape[k] = new QFrame(this);
        Shape[k]->setObjectName(QStringLiteral("Shape%1").arg(k));
        Shape[k]->setAutoFillBackground(true);
        auto *sl = new QVBoxLayout(Shape[k]);
        sl->setContentsMargins(3, 3, 3, 3);
        Panel[k] = new QFrame(Shape[k]);
        Panel[k]->setObjectName(QStringLiteral("Panel%1").arg(k));
        Panel[k]->setAutoFillBackground(true);
        Panel[k]->setFrameShape(QFrame::Panel);
        Panel[k]->setLineWidth(2);
        Panel[k]->setContextMenuPolicy(Qt::CustomContextMenu);
        platform::onSignal(Panel[k], &QWidget::customContextMenuRequested, this,
                [this, k](const QPoint &at) { PopupMenu1->popup(Panel[k]->mapToGlobal(at)); });
        sl->addWidget(Panel[k]);
        const auto [start, end] = appointments::slotHourLabels(k);
        auto *pl = new QHBoxLayout(Panel[k]);
        for (const QString &t : {start, end}) {
            auto *label = new QLabel(t, Panel[k]);
            label->setAttribute(Qt::WA_TransparentForMouseEvents);  // a click on a label is a click on its panel
            pl->addWidget(label);
        }
        Panel[k]->installEventFilter(this);
        // The grid has four slots per row: slot 5 goes to row (5-1)/4 = 1, column (5-1)%4 = 0.
        grid->addWidget(Shape[k], (k - 1) / 4, (k - 1) % 4);
        draw(k, State::Free);
    }
    BitBtn1 = new QPushButton(QStringLiteral("خروج"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    platform::onSignal(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    auto *l = new QVBoxLayout(this);
    l->addLayout(grid);
    l->addWidget(BitBtn1);
    resize(420, 360);
}

void TTime_nobat::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    platform::guarded([this] { FormShow(); });
}

void TTime_nobat::FormShow() {
    QPainterPath rounded;
    // The mask is rebuilt on each showing because the rounded region depends on the current size.
    // The corner radius is 15 pixels.
    rounded.addRoundedRect(QRectF(2, 2, width() - 3, height() - 3), 15, 15);
    setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    for (int k = 1; k <= kGridSlots; ++k) {
        // A slot counts as taken when SlotCode holds its own number. SlotCode[3] == 3 makes slot 3
        // taken and locked by SlotTaken, while 0 leaves it free.
        const bool taken = SlotCode[k] == k;
        draw(k, taken ? State::Taken : State::Free);
        SlotTaken[k] = taken ? 1 : 0;
    }
}

void TTime_nobat::draw(int k, State s) {
    const bool taken = s == State::Taken;
    // The frame shadow is the stored state: Sunken means taken, which stateOf reads back.
    Panel[k]->setFrameShadow(taken ? QFrame::Sunken : QFrame::Raised);
    QPalette p = Panel[k]->palette();
    p.setColor(QPalette::Window, taken ? kTakenPanel : kFreePanel);
    Panel[k]->setPalette(p);
    QPalette f = Shape[k]->palette();
    f.setColor(QPalette::Window, taken ? kTakenFrame : kFreeFrame);
    Shape[k]->setPalette(f);
}

TTime_nobat::State TTime_nobat::stateOf(int k) const {
    return Panel[k]->frameShadow() == QFrame::Sunken ? State::Taken : State::Free;
}

void TTime_nobat::PanelClick(int k) {
    // Slots locked at showing do not toggle.
    if (SlotTaken[k] == 1) return;
    const bool selected = SlotCode[k] != 0;
    // The toggle works by value: 0 becomes k (selected, drawn taken), and k becomes 0 (free).
    SlotCode[k] = selected ? 0 : k;
    draw(k, selected ? State::Free : State::Taken);
}

void TTime_nobat::PanelMouseDown(int k) {
    const QList<QAction *> items = PopupMenu1->actions();
    // Four empty strings, so a free slot's menu shows four blank items.
    QStringList texts(4);
    if (SlotTaken[k] == 1) {
        // Only the first row whose "code" equals the slot's number is used.
        for (const QVariantMap &r : Rows) {
            if (r.value(QStringLiteral("code")).toInt() != k) continue;
            texts = {r.value(QStringLiteral("n_bimar")).toString(), r.value(QStringLiteral("name")).toString(),
                     QStringLiteral("شماره نوبت") + QString::number(k), r.value(QStringLiteral("n_service")).toString()};
            break;
        }
    }
    // The menu always has the four actions made in the constructor.
    for (int i = 0; i < 4; ++i) items[i]->setText(texts[i]);
}

void TTime_nobat::BitBtn1Click() {
    // Only the drawing is reset: SlotCode and SlotTaken keep the selection for the caller.
    for (int k = 1; k <= kGridSlots; ++k) draw(k, State::Free);
    accept();
}

bool TTime_nobat::eventFilter(QObject *watched, QEvent *event) {
    for (int k = 1; k <= kGridSlots; ++k) {
        if (watched != Panel[k]) continue;
        // A press of any button refills the popup items for this panel.
        if (event->type() == QEvent::MouseButtonPress) platform::guarded([&] { PanelMouseDown(k); });
        // Only a left-button release toggles the slot.
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            platform::guarded([&] { PanelClick(k); });
    }
    // The event is passed on in every case, so the panel itself still receives it.
    return QDialog::eventFilter(watched, event);
}

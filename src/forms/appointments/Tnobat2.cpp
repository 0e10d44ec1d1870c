/*
 * Adds the grid book's booking row and colours the appointment list. The constructor puts an F7
 * button and a slot list in row 6 of the booking panel, and gives the grid a delegate that paints
 * today's appointments red. The day it compares with is refreshed each time the list query opens
 * while the form is visible. F7 loads the doctor's main appointments for the typed day into the
 * slot grid, shows the grid modally, and then copies the chosen slots back into the panel.
 */
#include "forms/appointments/Tnobat2.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"

#include "core/database/dataset.h"
#include "core/shell/mastdata.h"
#include "forms/appointments/TTime_nobat.h"
#include "forms/shell/modal.h"
#include "forms/shell/platformbox.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {

// Today's appointments drawn in red.
class TodayInRed : public QStyledItemDelegate {
public:
    TodayInRed(std::function<QString()> today, QObject *parent) : QStyledItemDelegate(parent), m_today(std::move(today)) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Only rows of a DataSet model are tested; any other model keeps the default colour.
        const auto *set = qobject_cast<const DataSet *>(index.model());
        if (set && set->value(index.row(), QStringLiteral("d_nobat")).toString() == m_today())
            option->palette.setColor(QPalette::Text, Qt::red);
    }

private:
    std::function<QString()> m_today;
};

}  // namespace

Tnobat2 &nobat2() { return oneForm<Tnobat2>(); }

Tnobat2::Tnobat2(QWidget *parent) : Tnobat(true, parent) {
    auto *g = static_cast<QGridLayout *>(P_nobat->layout());
    g->addWidget(new QLabel(QStringLiteral("نوبت :"), P_nobat), 6, 0);
    Bit_NOBAT = new QPushButton(QStringLiteral("F7..."), P_nobat);
    Bit_NOBAT->setObjectName(QStringLiteral("Bit_NOBAT"));
    g->addWidget(Bit_NOBAT, 6, 1);
    t_nobat = new QListWidget(P_nobat);
    t_nobat->setObjectName(QStringLiteral("t_nobat"));
    t_nobat->setMaximumHeight(60);
    g->addWidget(t_nobat, 6, 2, 1, 3);
    connect(Bit_NOBAT, &QPushButton::clicked, this, [this] { platform::guarded([this] { Bit_NOBATClick(); }); });
    // The day is read when the list is shown, not for every cell painted.
    auto today = std::make_shared<QString>();
    platform::onSignal(mastdata().ADOQuery3, &DataSet::afterOpen, this, [this, today] {
        if (isVisible()) *today = today8();
    });
    DBGrid1->setItemDelegate(new TodayInRed([today] { return *today; }, DBGrid1));
}

void Tnobat2::Bit_NOBATClick() {
    t_nobat->clear();
    TTime_nobat &grid = Time_nobat();
    // Clearing the array keeps slot marks from an earlier F7 out of this run.
    grid.SlotCode.fill(0);
    grid.Rows = appointments::mainAppointments(mastdata().Dent, c_doctor->text().trimmed().toInt(), d_nobat->text());
    for (const QVariantMap &r : grid.Rows) {
        const int code = r.value(QStringLiteral("code")).toInt();
        // Codes outside 1 to kGridSlots are dropped, so the array is indexed from 1 by slot
        // number.
        if (code >= 1 && code <= appointments::kGridSlots) grid.SlotCode[code] = code;
    }
    modal::exec(grid);
    for (int k = 1; k <= appointments::kGridSlots; ++k) {
        // A slot is listed only when it has a main appointment and its SlotTaken entry is zero
        // after the grid closes.
        if (grid.SlotCode[k] == 0 || grid.SlotTaken[k] != 0) continue;
        t_nobat->addItem(QString::number(k));
        // n_unit is not cleared first, so an empty box with slots 3 and 5 becomes ",3,5".
        n_unit->setText(n_unit->text() + QLatin1Char(',') + QString::number(k));
    }
}

#pragma once
// The slot grid of a doctor's day: sixteen one-hour slots from 8 o'clock, the
// slots of main appointments taken, the others free to select. The slot-grid book
// fills SlotCode and Rows before showing it and reads the selection afterwards.

#include "core/appointments/appointments.h"

#include <QDialog>
#include <array>

class QFrame;
class QLabel;
class QMenu;
class QPushButton;

class TTime_nobat : public QDialog {
    Q_OBJECT
public:
    explicit TTime_nobat(QWidget *parent = nullptr);

    // Per slot 1..16 (index 0 unused): the slot's number when taken or selected,
    // 0 when free; and 1 for a slot booked for the day shown.
    std::array<int, appointments::kGridSlots + 1> SlotCode{};
    std::array<quint8, appointments::kGridSlots + 1> SlotTaken{};
    // The main appointments of the day (appointments::mainAppointments), for the popup.
    QList<QVariantMap> Rows;

    std::array<QFrame *, appointments::kGridSlots + 1> Panel{};  // Panel1..Panel16
    std::array<QFrame *, appointments::kGridSlots + 1> Shape{};  // the frame of each panel
    QMenu *PopupMenu1;
    QPushButton *BitBtn1;  // "خروج"

    void FormShow();
    void PanelClick(int k);
    void PanelMouseDown(int k);  // fills the popup's four items
    void BitBtn1Click();

    enum class State { Free, Taken };
    State stateOf(int k) const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void draw(int k, State s);
};

TTime_nobat &Time_nobat();

#pragma once
// The slot-grid appointment book: the appointment book over file numbers, with a
// masked date and the doctor's day shown as a grid of hourly slots (F7). No menu
// entry or form opens it.

#include "forms/appointments/Tnobat.h"

class QListWidget;

class Tnobat2 : public Tnobat {
    Q_OBJECT
public:
    explicit Tnobat2(QWidget *parent = nullptr);

    QPushButton *Bit_NOBAT;  // "F7..."
    QListWidget *t_nobat;    // the slots picked on the grid

    void Bit_NOBATClick() override;
};

Tnobat2 &nobat2();

#pragma once
// The error or refusal notice: white text on dark red.
#include "forms/shell/messagepanel.h"

class Terrore : public MessagePanel {
    Q_OBJECT
public:
    explicit Terrore(QWidget *parent = nullptr);
};

Terrore &errore();

#pragma once
// The success or information notice: white text on green.
#include "forms/shell/messagepanel.h"

class Tok : public MessagePanel {
    Q_OBJECT
public:
    explicit Tok(QWidget *parent = nullptr);
};

Tok &ok();

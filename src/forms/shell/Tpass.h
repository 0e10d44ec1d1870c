#pragma once
// The login form: the program's main window.
#include <QWidget>

class Tpass : public QWidget {
    Q_OBJECT
public:
    explicit Tpass(QWidget *parent = nullptr);
};

Tpass &pass();

#include "forms/shell/Tpass.h"

#include <QLabel>
#include <QVBoxLayout>

Tpass::Tpass(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Tpass"));
    setWindowTitle(QStringLiteral("ورود به سيستم"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("نرم افزار دندانپزشكي"), this));
}

Tpass &pass() {
    static Tpass *instance = new Tpass;
    return *instance;
}

#include "forms/shell/Tok.h"

Tok::Tok(QWidget *parent)
    : MessagePanel(QStringLiteral("Tok"), QStringLiteral("اطلاعات مورد نظر شما ثبت گرديد"), QStringLiteral("#1b7f2a"), parent) {}

Tok &ok() {
    static Tok *instance = new Tok;
    return *instance;
}

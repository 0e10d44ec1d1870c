/*
 * Builds the dark red error notice panel that errore() returns through oneForm.
 */
#include "forms/shell/Terrore.h"
#include "forms/shell/oneform.h"

Terrore::Terrore(QWidget *parent)
    : MessagePanel(QStringLiteral("Terrore"), QStringLiteral("اطلاعات ورودي شما ناقص مي باشد"), QStringLiteral("#8b0000"), parent) {}

Terrore &errore() { return oneForm<Terrore>(); }

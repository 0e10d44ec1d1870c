/*
 * Builds the green success notice on MessagePanel with its fixed message and colour.
 */
#include "forms/shell/Tok.h"
#include "forms/shell/oneform.h"

Tok::Tok(QWidget *parent)
    : MessagePanel(QStringLiteral("Tok"), QStringLiteral("اطلاعات مورد نظر شما ثبت گرديد"), QStringLiteral("#1b7f2a"), parent) {}

Tok &ok() { return oneForm<Tok>(); }

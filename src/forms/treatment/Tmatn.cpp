/*
 * Builds a dialog with a heading label, then the text box Memo1 (which takes any extra height),
 * then BitBtn1. Clicking BitBtn1 accepts the dialog and closes it. Nothing in this file fills
 * Memo1.
 */
#include "forms/treatment/Tmatn.h"
#include "forms/shell/oneform.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tmatn &matn() { return oneForm<Tmatn>(); }

Tmatn::Tmatn(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tmatn"));
    setLayoutDirection(Qt::RightToLeft);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    auto *l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("    پيش نمايش نامه"), this));
    l->addWidget(Memo1, 1);
    l->addWidget(BitBtn1);
}

/*
 * Shows a question label above yes and no buttons. Ask puts the question in the label and runs the
 * dialog through modal::exec; yes accepts it, no rejects it, and the result is true only when it
 * was accepted.
 */
#include "forms/treatment/Tqus.h"
#include "forms/shell/oneform.h"

#include "forms/shell/modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tqus &qus() { return oneForm<Tqus>(); }

Tqus::Tqus(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tqus"));
    setLayoutDirection(Qt::RightToLeft);
    Panel1 = new QLabel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignCenter);
    yes = new QPushButton(QStringLiteral("بله"), this);
    yes->setObjectName(QStringLiteral("yes"));
    no = new QPushButton(QStringLiteral("خير"), this);
    no->setObjectName(QStringLiteral("no"));
    connect(yes, &QPushButton::clicked, this, &QDialog::accept);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(yes);
    buttons->addWidget(no);
    auto *l = new QVBoxLayout(this);
    l->addWidget(Panel1, 1);
    l->addLayout(buttons);
}

bool Tqus::Ask(const QString &question) {
    Panel1->setText(question);
    // No is set as the default button before each run, so pressing Enter without choosing answers
    // no.
    no->setDefault(true);
    return modal::exec(*this) == Accepted;
}

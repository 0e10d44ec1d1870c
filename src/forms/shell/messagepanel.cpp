/*
 * Builds a borderless, right-to-left modal dialog with a coloured caption above one default button
 * that accepts it. Show swaps the caption and runs the dialog through modal::exec, so a test
 * handler can answer it like any other dialog.
 */
#include "forms/shell/messagepanel.h"

#include "forms/shell/modal.h"

#include <QVBoxLayout>

MessagePanel::MessagePanel(const QString &name, const QString &designText, const QString &colour, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(name);
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);

    Panel1 = new QLabel(designText, this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setWordWrap(true);
    Panel1->setMinimumSize(320, 70);
    // The colour goes into the style sheet as written, as the background behind white bold text,
    // so it must be a colour Qt style sheets accept.
    Panel1->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; font-weight: bold; padding: 8px; }").arg(colour));

    But_ok = new QPushButton(QStringLiteral("تاييد"), this);
    But_ok->setObjectName(QStringLiteral("But_ok"));
    But_ok->setDefault(true);
    But_ok->setAutoDefault(true);
    connect(But_ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *l = new QVBoxLayout(this);
    l->addWidget(Panel1);
    l->addWidget(But_ok, 0, Qt::AlignHCenter);
}

int MessagePanel::Show(const QString &text) {
    Panel1->setText(text);
    But_ok->setFocus();
    return modal::exec(*this);
}

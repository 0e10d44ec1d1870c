/*
 * A frameless yes-or-no dialog. But_yes sets Answer to 1 and accepts, But_no sets 0 and rejects,
 * and Show and Ask return Answer once the modal run ends. showEvent also clears Answer, so a run
 * started without Show and closed without a button reads as 0.
 */
#include "forms/shell/Twarning.h"
#include "forms/shell/oneform.h"

#include "forms/shell/modal.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

Twarning::Twarning(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Twarning"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);

    Label1 = new QLabel(QStringLiteral("آيا مايل به ثبت اطلاعات جديد هستيد؟"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setMinimumSize(320, 60);

    But_yes = new QPushButton(QStringLiteral("بله"), this);
    But_yes->setObjectName(QStringLiteral("But_yes"));
    But_yes->setDefault(true);
    But_no = new QPushButton(QStringLiteral("خير"), this);
    But_no->setObjectName(QStringLiteral("But_no"));
    connect(But_yes, &QPushButton::clicked, this, [this] {
        Answer = 1;
        accept();
    });
    connect(But_no, &QPushButton::clicked, this, [this] {
        Answer = 0;
        reject();
    });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(But_yes);
    buttons->addWidget(But_no);
    auto *l = new QVBoxLayout(this);
    l->addWidget(Label1);
    l->addLayout(buttons);
}

int Twarning::Show() {
    Answer = 0;
    But_yes->setFocus();
    modal::exec(*this);
    return Answer;
}

int Twarning::Ask(const QString &question, bool bold) {
    Label1->setText(question);
    QFont f = Label1->font();
    f.setBold(bold);
    // Bold stays as set until the next Ask, so a plain Show reuses the last weight.
    Label1->setFont(f);
    return Show();
}

void Twarning::showEvent(QShowEvent *event) {
    // Also when shown without Show() (modal::exec(warning()) directly).
    Answer = 0;
    QDialog::showEvent(event);
    // Focus goes to But_yes, the default button, so Enter answers yes.
    But_yes->setFocus();
}

Twarning &warning() { return oneForm<Twarning>(); }

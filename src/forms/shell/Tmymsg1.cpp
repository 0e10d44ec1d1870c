/*
 * A modal list of numbered messages with up to three answer buttons. Clear empties the memo and
 * sets the title, each Add appends one numbered line, and Show runs the dialog and returns the
 * answer text. Each button and reject() write that answer as text into the hidden Label1 before
 * the dialog ends, and Show reads it back from there.
 */
#include "forms/shell/escape.h"
#include "forms/shell/oneform.h"
#include "forms/shell/Tmymsg1.h"

#include "forms/shell/modal.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTextOption>
#include <QVBoxLayout>

Tmymsg1::Tmymsg1(QWidget *parent) : QDialog(parent) {
    escape::letClose(this);  // reject() answers "1"
    setObjectName(QStringLiteral("Tmymsg1"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);
    setToolTip(QStringLiteral("جهت لغو عمليات كليدEsc رافشار دهيد."));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->hide();

    // Each button carries its answer code in the lambda's capture. answer() then puts that code
    // both into Label1 and into the dialog's result.
    auto button = [this](const char *name, const QString &text, const QString &code) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, [this, code] { answer(code); });
        return b;
    };
    But_yes = button("But_yes", QStringLiteral("بله"), QStringLiteral("3"));
    But_confirm = button("But_confirm", QStringLiteral("تاييد"), QStringLiteral("2"));
    But_no = button("But_no", QStringLiteral("خير"), QStringLiteral("1"));
    But_yes->setDefault(true);
    But_confirm->hide();
    But_no->hide();

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(But_yes);
    buttons->addWidget(But_confirm);
    buttons->addWidget(But_no);
    auto *l = new QVBoxLayout(this);
    l->addWidget(Memo1);
    l->addWidget(Label1);
    l->addLayout(buttons);
    resize(420, 260);
}

void Tmymsg1::Clear(const QString &caption) {
    Memo1->clear();
    setWindowTitle(caption);
    QPalette p = Memo1->palette();
    p.setColor(QPalette::Text, Qt::red);
    Memo1->setPalette(p);
    Memo1->document()->setDefaultTextOption(QTextOption(Qt::AlignLeft));
}

// An empty document still has one block, so the empty case is tested first. With no text the count
// is 0, and after two Add calls it is 2.
int Tmymsg1::lineCount() const { return Memo1->document()->isEmpty() ? 0 : Memo1->document()->blockCount(); }

// The number is taken before appending. With two lines already there, Add(" )x") appends "3 )x".
void Tmymsg1::Add(const QString &message) { Memo1->appendPlainText(QString::number(lineCount() + 1) + message); }

QString Tmymsg1::Show() {
    // The dialog is centred over whichever window is active, unless that window is this dialog.
    // With no active window the position stays as it was.
    if (QWidget *owner = QApplication::activeWindow(); owner && owner != this)
        move(owner->geometry().center() - rect().center());
    But_yes->setFocus();
    modal::exec(*this);
    return Label1->text();
}

void Tmymsg1::answer(const QString &code) {
    Label1->setText(code);
    // The code's integer becomes the exec result, so "3" ends the dialog with 3.
    done(code.toInt());
}

void Tmymsg1::reject() {
    // Escape, or the close box.
    Label1->setText(QStringLiteral("1"));
    QDialog::reject();
}

Tmymsg1 &mymsg1() { return oneForm<Tmymsg1>(); }

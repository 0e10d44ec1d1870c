/*
 * The login window. On each show from the program, it loads the insurer codes into the hidden list
 * and may ask for a first manager. Leaving the password box runs the check early. The confirm
 * button reuses that outcome when the boxes still hold the same pair; otherwise it checks again,
 * reloads settings and runs the main form modally. m_flag goes to 1 on an accepted check and back
 * to 0 when the main form returns or the form is shown again. Cancel or Escape closes the form and
 * calls quit.
 */
#include "forms/shell/Tpass.h"
#include "forms/shell/onsignal.h"
#include "forms/shell/oneform.h"

#include "forms/shell/digits.h"
#include "core/masterdata/insurers.h"
#include "core/shell/login.h"
#include "core/shell/mastdata.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/TfirstStart.h"
#include "forms/shell/Tmymsg1.h"
#include "forms/shell/modal.h"
#include "forms/shell/navigation.h"
#include "forms/shell/platformbox.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QShortcut>

namespace {
const QString kSupervisor = QStringLiteral(" با سوپروايزر شبكه تماس بگيريد!");
// Both lines begin with " )" so that Add puts the line number just before them.
const QString kWrong = QStringLiteral(" )كد ويا كلمه عبور اشتباه است");
const QString kMissing = QStringLiteral(" )كد يا كلمه عبور وارد نشده است ");
}  // namespace

Tpass::Tpass(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Tpass"));
    setWindowTitle(QStringLiteral("نرم افزار دندانپزشکي   V1400"));
    setLayoutDirection(Qt::RightToLeft);
    quit = [] { QApplication::quit(); };

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    acceptDigitsOnly(Edit1);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setEchoMode(QLineEdit::Password);
    Edit2->setMaxLength(kPasswordLength);
    // Character code 42 is the asterisk, so each typed password character shows as "*".
    Edit2->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    BitBtn1 = new QPushButton(QStringLiteral("تأييد"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("انصراف"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(true);
    lstTaminCode = new QListWidget(this);
    lstTaminCode->setObjectName(QStringLiteral("lstTaminCode"));
    lstTaminCode->hide();

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral(" كد  :"), this), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("كلمه عبور :"), this), 1, 0);
    grid->addWidget(Edit2, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    grid->addLayout(buttons, 2, 0, 1, 2);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);

    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);
    // The check runs whenever focus leaves the password box, not only on confirm. So tabbing out
    // of it already records the operator and applies the rights.
    onLeave(Edit2, [this] { Edit2Exit(); });
    platform::onSignal(BitBtn1, &QPushButton::clicked, this, &Tpass::BitBtn1Click);
    platform::onSignal(BitBtn2, &QPushButton::clicked, this, &Tpass::BitBtn2Click);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape anywhere in the window cancels, just as BitBtn2 does.
    platform::onSignal(escape, &QShortcut::activated, this, &Tpass::BitBtn2Click);

    resize(360, 150);
    // The form is centred on the primary screen's free area. Without a screen, the position is
    // left unchanged.
    if (QScreen *screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
}

void Tpass::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Shows coming from the window system, such as a restore, do not rerun FormShow. This keeps
    // the login state and the first-manager question from repeating.
    if (!event->spontaneous()) FormShow();
}

void Tpass::FormShow() {
    m_flag = 0;
    Edit1->setFocus();
    if (!mastdata().Dent.isOpen()) return;  // the failed connection was reported at start
    platform::guarded([this] {
        const QStringList codes = insurers::taminCodes(mastdata().Dent);
        // The list is emptied before it is refilled, so showing the form again never doubles the
        // codes.
        lstTaminCode->clear();
        lstTaminCode->addItems(codes);
    });
    askFirstManager();
}

void Tpass::askFirstManager() {
    bool empty = false;
    // The question is asked only when the lookup succeeded and found no live user. A failed lookup
    // skips it.
    if (!platform::guarded([&] { empty = !login::hasLiveUser(mastdata().Dent); }) || !empty) return;
    TfirstStart dialog(this);
    modal::exec(dialog);
    // After a manager is created, the code box is filled and focus moves to the password box, so
    // that manager can log in next.
    if (!dialog.created()) return;
    Edit1->setText(QString::number(dialog.code()));
    Edit2->setFocus();
}

bool Tpass::eventFilter(QObject *watched, QEvent *event) {
    // Only key presses in the two boxes are handled here. Enter, Return and Down move forward, and
    // Up moves back; Up from the code box goes to the confirm button.
    if (event->type() != QEvent::KeyPress || (watched != Edit1 && watched != Edit2)) return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    const bool forward = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down;
    if (watched == Edit1) {
        if (forward) Edit2->setFocus(Qt::TabFocusReason);
        else if (key == Qt::Key_Up) BitBtn1->setFocus(Qt::BacktabFocusReason);
        else return false;
        return true;
    }
    if (forward) BitBtn1->setFocus(Qt::TabFocusReason);
    else if (key == Qt::Key_Up) Edit1->setFocus(Qt::BacktabFocusReason);
    else return false;
    return true;
}

Tpass::Check Tpass::checkLogin(const QString &code, const QString &password) {
    std::optional<login::Operator> op;
    // A database error gives Failed, which is kept apart from Refused. That way no wrong-password
    // message follows an error.
    if (!platform::guarded([&] { op = login::check(mastdata().Dent, code, password); })) return Check::Failed;
    if (!op) return Check::Refused;
    m_name = op->name;
    mastdata().OprCode = op->code;
    mastdata().OprName = op->name;
    // Rights are applied on every accepted check, including the one run on leaving the password
    // box.
    MAINFORM().ApplyRights(op->rights);
    return Check::Accepted;
}

void Tpass::showLoginMessage(const QString &line) {
    // The supervisor line becomes the title, and the single message is numbered 1.
    mymsg1().Clear(kSupervisor);
    mymsg1().Add(line);
    mymsg1().Show();
    Edit1->setFocus();
}

void Tpass::Edit2Exit() {
    // Both remembered pairs are cleared first, so only this check's outcome is kept.
    m_failedCheck.clear();
    m_acceptedCheck.clear();
    const Check result = checkLogin(Edit1->text(), Edit2->text());
    if (result == Check::Accepted) {
        m_flag = 1;
        m_acceptedCheck = {Edit1->text(), Edit2->text()};
    } else if (result == Check::Refused) {
        showLoginMessage(kWrong);
    } else {
        // A database failure shows no message of its own here. The pair is remembered so that
        // BitBtn1Click does not repeat the same check.
        m_failedCheck = {Edit1->text(), Edit2->text()};
    }
}

void Tpass::BitBtn1Click() {
    const QString code = Edit1->text(), password = Edit2->text();
    if (code.isEmpty() || password.isEmpty()) {
        showLoginMessage(kMissing);
        return;
    }
    Edit1->clear();
    Edit2->clear();
    // The main form opens only on the code and password the boxes held at this
    // moment, whatever an earlier check of the password box found. When that
    // check just failed on the database (its error box already shown), the
    // same check is not run, and shown, a second time; when it just accepted
    // them, it is not run again either (an old plain password it accepted is
    // hashed by then, and a numeric one typed another way, "01234" for 1234,
    // would no longer match).
    const QStringList typed{code, password};
    const bool justFailed = m_failedCheck == typed;
    const bool justAccepted = m_acceptedCheck == typed;
    m_failedCheck.clear();
    m_acceptedCheck.clear();
    if (justAccepted) m_flag = 1;
    else m_flag = !justFailed && checkLogin(code, password) == Check::Accepted ? 1 : 0;
    if (m_flag != 1) return;
    // Another workstation may have changed the settings since they were read.
    if (!platform::guarded([] { mastdata().LoadSettings(); })) {
        // A failed reload keeps the main form closed.
        m_flag = 0;
        return;
    }
    // ShowModal returns only when the main form closes. The login window then waits for the next
    // operator with m_flag at 0.
    MAINFORM().ShowModal();
    m_flag = 0;
    activateWindow();
    Edit1->setFocus();
}

void Tpass::BitBtn2Click() {
    close();
    // If quit is empty, cancelling only closes the form.
    if (quit) quit();
}

QStringList Tpass::taminCodes() const {
    QStringList codes;
    // The codes come back in the order FormShow loaded them.
    for (int i = 0; i < lstTaminCode->count(); ++i) codes << lstTaminCode->item(i)->text();
    return codes;
}

Tpass &pass() { return oneForm<Tpass>(); }

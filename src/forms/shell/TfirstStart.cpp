/*
 * Builds and checks the dialog that creates a clinic's first manager. The constructor lays out a
 * code box, a name box and two password boxes, and accept() checks them in order: a positive code,
 * a non-blank name and a non-empty password, then two equal passwords, showing the reason through
 * errore() when a check fails. Only when both checks pass does it call login::createFirstManager
 * inside platform::guarded, and a false result means a manager already exists, so the dialog
 * rejects. The caller reads created() and code() once the dialog has closed.
 */
#include "forms/shell/digits.h"
#include "forms/shell/columnfit.h"
#include "forms/shell/TfirstStart.h"

#include "core/shell/login.h"
#include "core/shell/mastdata.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/Tpass.h"
#include "forms/shell/navigation.h"
#include "forms/shell/platformbox.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

const QString TfirstStart::kIncomplete = QStringLiteral("كد، نام و كلمه عبور مدير را وارد كنيد");
const QString TfirstStart::kMismatch = QStringLiteral("كلمه عبور و تكرار آن يكسان نيست");
const QString TfirstStart::kHasManager =
    QStringLiteral("براي اين كلينيك قبلا مدير سيستم تعريف شده است. با كد و كلمه عبور خود وارد شويد");

TfirstStart::TfirstStart(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfirstStart"));
    setWindowTitle(QStringLiteral("تعريف مدير سيستم"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);

    // Each box is a child of the dialog with a fixed object name and a maximum length in
    // characters.
    auto edit = [this](const char *name, int length) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(length);
        return e;
    };
    Edit_code = edit("Edit_code", 9);
    acceptDigitsOnly(Edit_code);
    Edit_name = edit("Edit_name", 50);
    fitToColumn(Edit_code, {{QStringLiteral("opr"), QStringLiteral("code")}, {QStringLiteral("d_opr"), QStringLiteral("code")}});
    fitToColumn(Edit_name, {{QStringLiteral("opr"), QStringLiteral("name")}, {QStringLiteral("d_opr"), QStringLiteral("name")}});
    // Both password boxes take their limit from Tpass::kPasswordLength, so a password made here
    // fits the Tpass form's boxes.
    Edit_pass = edit("Edit_pass", Tpass::kPasswordLength);
    Edit_pass2 = edit("Edit_pass2", Tpass::kPasswordLength);
    for (QLineEdit *e : {Edit_pass, Edit_pass2}) {
        e->setEchoMode(QLineEdit::Password);
        // Character code 42 is the asterisk, so each typed character is drawn as "*" rather than
        // the style's default mask.
        e->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    }
    BitBtn1 = new QPushButton(QStringLiteral("تأييد"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("انصراف"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // Confirm goes to the overridden accept(), so nothing closes before the checks and the
    // creation have run, while cancel closes at once.
    connect(BitBtn1, &QPushButton::clicked, this, &TfirstStart::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &TfirstStart::reject);

    auto *form = new QFormLayout(this);
    auto *intro = new QLabel(QStringLiteral("هيچ كاربري تعريف نشده است. مدير سيستم را تعريف كنيد."), this);
    intro->setWordWrap(true);
    form->addRow(intro);
    form->addRow(QStringLiteral("كد :"), Edit_code);
    form->addRow(QStringLiteral("نام :"), Edit_name);
    form->addRow(QStringLiteral("كلمه عبور :"), Edit_pass);
    form->addRow(QStringLiteral("تكرار كلمه عبور :"), Edit_pass2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    form->addRow(buttons);
    // As large as its contents and no more, not resizable (a window manager then draws
    // no resize bar at its foot), and wide enough for its title to show whole.
    intro->setMinimumWidth(kMinWidth);
    form->setSizeConstraint(QLayout::SetFixedSize);
    new EnterToNextControl(this, true);
}

void TfirstStart::accept() {
    // toInt() gives 0 for an empty or non-numeric text, so a blank code box fails the check below;
    // nine digits at most (999,999,999) always fit an int.
    const int code = Edit_code->text().toInt();
    const QString name = Edit_name->text().trimmed();
    // The name is trimmed, so a name of spaces alone counts as empty, but the password is not
    // trimmed and only an empty one is refused.
    if (code <= 0 || name.isEmpty() || Edit_pass->text().isEmpty()) {
        errore().Show(kIncomplete);
        Edit_code->setFocus();
        return;
    }
    // On a mismatch both boxes are cleared, since neither typed value can be trusted to be the
    // intended one.
    if (Edit_pass->text() != Edit_pass2->text()) {
        errore().Show(kMismatch);
        Edit_pass->clear();
        Edit_pass2->clear();
        Edit_pass->setFocus();
        return;
    }
    bool made = false;
    // When platform::guarded returns false the dialog stays open with the passwords still typed,
    // so confirming again retries the creation.
    if (!platform::guarded([&] { made = login::createFirstManager(mastdata().Dent, code, name, Edit_pass->text()); }))
        return;
    // The passwords are wiped once the creation has run, whether or not it made the manager.
    Edit_pass->clear();
    Edit_pass2->clear();
    if (!made) {
        // Another workstation made the first manager meanwhile: the login takes over.
        errore().Show(kHasManager);
        // QDialog::reject() is called directly, and m_created stays false, so the caller sees no
        // creation.
        QDialog::reject();
        return;
    }
    // The result is stored before the dialog closes, so created() and code() are already set when
    // exec() returns.
    m_created = true;
    m_code = code;
    QDialog::accept();
}

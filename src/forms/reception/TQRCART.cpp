/*
 * Prints reception's record card in two ways. F7Print checks the file number, builds the card of
 * one visit with card.visit and sends it straight to the printer. CtrlF7Print stores the visit and
 * its findings, resets RangeValid and m_previewed, and runs this dialog modally so the user can
 * type a date range. sabtClick then builds the range card with card.range, shows it in the print
 * preview and closes the dialog through hazfClick, which turns m_previewed into the dialog's
 * result. ClearRange sets both range dates to the server date. The last document built by either
 * path stays in m_last.
 */
#include "forms/shell/escape.h"
#include "forms/shell/onsignal.h"
#include "forms/shell/oneform.h"
#include "forms/reception/TQRCART.h"

#include "core/shell/dates.h"
#include "core/shell/mastdata.h"
#include "forms/print/printpreview.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/modal.h"
#include "forms/shell/platformbox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTime>
#include <QVBoxLayout>

// Both print entry points show this message when the file number is empty or holds only spaces.
const QString TQRCART::kNoPatient = QStringLiteral("هيچ بيماري مشخص نشده است");

TQRCART::TQRCART(QWidget *parent) : QDialog(parent) {
    // Esc hides the range panel as its cancel button does.
    escape::onEscape(this, [this] { hazfClick(); });
    setObjectName(QStringLiteral("TQRCART"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);

    P_date = new QWidget(this);
    P_date->setObjectName(QStringLiteral("P_date"));
    Label1 = new QLabel(QStringLiteral("محدوده تاريخي را وارد نماييد"), P_date);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto *fromCaption = new QLabel(QStringLiteral("از تاريخ :"), P_date);
    auto *toCaption = new QLabel(QStringLiteral("تا تاريخ :"), P_date);
    az_date = new MaskEdit(MaskEdit::ShamsiDate8, QStringLiteral("az_date"), P_date);
    ta_date = new MaskEdit(MaskEdit::ShamsiDate8, QStringLiteral("ta_date"), P_date);
    sabt = new QPushButton(QStringLiteral("تأييد  Enter"), P_date);
    sabt->setObjectName(QStringLiteral("sabt"));
    sabt->setAutoDefault(true);  // Enter on a focused button presses it
    hazf = new QPushButton(QStringLiteral("انصراف Esc"), P_date);
    hazf->setObjectName(QStringLiteral("hazf"));
    hazf->setAutoDefault(true);

    // The start date may not lie after today; the end date only has to be a date,
    // and leaving it says whether the range may be printed.
    az_date->useDateExit({.laterThanTodayMessage = kMsgStartAfterToday});
    // The check passes DateExit's answer on unchanged, so the box accepts and refuses as any date
    // box does. Its only extra effect is RangeValid: 1 after an accepted date, 0 after a refused
    // one. A later bad edit of the end date therefore blocks sabtClick again.
    ta_date->setExitCheck([this](const QString &text) {
        const DateBoxAnswer answer = DateExit(text, QString());
        RangeValid = answer.accepted() ? 1 : 0;
        return answer;
    });
    // Both date boxes send their keys to eventFilter, which sees Enter before the dialog's
    // default-button handling does.
    az_date->installEventFilter(this);
    ta_date->installEventFilter(this);
    platform::onSignal(sabt, &QPushButton::clicked, this, &TQRCART::sabtClick);
    platform::onSignal(hazf, &QPushButton::clicked, this, &TQRCART::hazfClick);

    auto *grid = new QGridLayout;
    grid->addWidget(fromCaption, 0, 0);
    grid->addWidget(az_date, 0, 1);
    grid->addWidget(toCaption, 1, 0);
    grid->addWidget(ta_date, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(sabt);
    buttons->addWidget(hazf);
    auto *panel = new QVBoxLayout(P_date);
    panel->addWidget(Label1);
    panel->addLayout(grid);
    panel->addLayout(buttons);
    auto *l = new QVBoxLayout(this);
    l->addWidget(P_date);
}

recordcard::Options TQRCART::options() const {
    // The first option is true only when t_tarefeh equals 1. The second pairs the server date with
    // the local clock time as hours and minutes, for example 09:05.
    return {mastdata().t_tarefeh == 1, {mastdata().ServerDate(), QTime::currentTime().toString(QStringLiteral("hh:mm"))}};
}

bool TQRCART::F7Print(const QString &fileNo, qint64 rid2, const recordcard::Findings &f) {
    // trimmed() turns a file number of spaces into an empty one, so "  " is refused just as "" is.
    if (fileNo.trimmed().isEmpty()) {
        errore().Show(kNoPatient);
        return false;
    }
    // printed stays false unless printDirect returns true inside the guarded block.
    bool printed = false;
    platform::guarded([&] {
        // m_last keeps the built document after the call, so lastDocument gives this card until
        // the next build.
        m_last = card.visit(mastdata().Dent, rid2, f, options());
        printed = printing::printDirect(*m_last, this);
    });
    return printed;
}

bool TQRCART::CtrlF7Print(const QString &fileNo, qint64 rid2, const recordcard::Findings &f) {
    if (fileNo.trimmed().isEmpty()) {
        errore().Show(kNoPatient);
        return false;
    }
    // sabtClick later runs from a button with no arguments, so the visit and findings are stored
    // here for it.
    m_rid2 = rid2;
    m_findings = f;
    // Both resets keep an earlier run from leaking into this one. Without the first, an earlier
    // preview would make this call return true. Without the second, the end date would not have to
    // be left with a valid date again.
    m_previewed = false;
    RangeValid = 0;
    az_date->setFocus(Qt::OtherFocusReason);
    // The return value of modal::exec is ignored; the answer comes from m_previewed, which only
    // sabtClick sets.
    modal::exec(*this);
    return m_previewed;
}

void TQRCART::ClearRange() {
    // Both boxes get the same server date, so the default range is that single day.
    const QString today = mastdata().ServerDate();
    az_date->setText(today);
    ta_date->setText(today);
}

void TQRCART::sabtClick() {
    // Nothing happens, and the dialog stays open, while either date is blank or the end date has
    // not been left with an accepted date.
    if (az_date->isBlank() || ta_date->isBlank() || RangeValid != 1) return;
    platform::guarded([&] {
        m_last = card.range(mastdata().Dent, m_rid2, az_date->text(), ta_date->text(), m_findings, options());
        printing::preview(*m_last, this);
        // The flag is set after preview returns, so it records that both the build and the preview
        // completed in this run.
        m_previewed = true;
    });
    // The dialog closes whenever the check above passed, even if the guarded block stopped early;
    // the result then follows m_previewed.
    hazfClick();
}

// Ends the modal run: Accepted if a preview was shown in this run, Rejected otherwise. The cancel
// button and Esc reach it as well.
void TQRCART::hazfClick() { done(m_previewed ? QDialog::Accepted : QDialog::Rejected); }

bool TQRCART::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Both the main Return key and the keypad Enter key count.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == az_date) {
                ta_date->setFocus(Qt::OtherFocusReason);
                // The key is consumed, so neither the box nor the dialog's default button reacts
                // to it as well.
                return true;
            }
            if (watched == ta_date) {
                // Enter on the end date confirms under the same checks as the button.
                platform::guarded([this] { sabtClick(); });
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Returns the instance oneForm gives for this type. Reception calls every entry point through it,
// so the stored visit, findings and last document live on that object.
TQRCART &QRCART() { return oneForm<TQRCART>(); }

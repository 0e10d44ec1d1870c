/*
 * Holds the helpers the claim forms share, plus ClaimDoctor, which drives a doctor code box and
 * its name box. The date helpers attach the completion check on leaving a date box and route Enter
 * and arrow keys between the two dates. addPopupMenu repeats action-table entries in the form's
 * context menu. ClaimDoctor filters its code box: typing looks the code up in doctors, leaving
 * refuses a code whose name is empty, and the list key opens a pick over every doctor.
 */
#include "forms/claims/claimwidgets.h"
#include "forms/shell/boxtext.h"
#include "forms/shell/onsignal.h"

#include "core/database/nullorder.h"
#include "core/database/columnwidth.h"
#include "core/claims/claimfile.h"
#include "core/database/db.h"
#include "core/shell/mastdata.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/Tsearch_c.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/codepair.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/navigation.h"
#include "forms/shell/platformbox.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

const QString ClaimDoctor::kAllDoctors = QStringLiteral("همه پزشكان");

void useClaimDateExit(MaskEdit *box) {
    // The answer accepts the completed text even when completion failed, so the message and the
    // refocus are the only result of a wrong date.
    box->setExitCheck([box](const QString &text) {
        const claims::CompletedDate c = claims::completeDate(text);
        if (!c.ok) {
            platform::messageBox(claims::kMsgWrongDate);
            box->setFocus(Qt::OtherFocusReason);
        }
        return DateBoxAnswer{DateBoxAction::Accept, c.text, QString(), false};
    });
}

void useClaimDates(QObject *form, MaskEdit *first, MaskEdit *last) {
    for (MaskEdit *box : {first, last}) {
        useClaimDateExit(box);
        // The form's own eventFilter has to hand these key events to claimDateKey, or the date
        // navigation does nothing.
        box->installEventFilter(form);
    }
}

QLineEdit *namedLineEdit(const char *name, QWidget *parent) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QRadioButton *namedRadio(const char *name, const QString &caption, QWidget *parent) {
    auto *r = new QRadioButton(caption, parent);
    r->setObjectName(QLatin1String(name));
    return r;
}

void addPopupMenu(QWidget *form, ActionTable *actions, const QList<PopupEntry> &entries) {
    for (const PopupEntry &e : entries) {
        auto *a = new QAction(e.text, form);
        a->setObjectName(e.name);
        // Each menu action triggers the action-table entry by its name, so the popup and the
        // toolbar run the same handler.
        platform::onSignal(a, &QAction::triggered, form, [actions, run = e.run] { actions->trigger(run); });
        form->addAction(a);
    }
    form->setContextMenuPolicy(Qt::ActionsContextMenu);
}

QHBoxLayout *codeNameRow(QLineEdit *code, QLineEdit *name) {
    auto *row = new QHBoxLayout;
    // The stretch factors make the name box three times as wide as the code box.
    row->addWidget(code, 1);
    row->addWidget(name, 3);
    return row;
}

bool claimDateKey(QObject *watched, QEvent *event, MaskEdit *first, MaskEdit *last, QWidget *before, QWidget *after) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    QWidget *to = nullptr;
    // Examples: Down or Enter in the first date goes to the last, Up in the last goes back to the
    // first, and any other key returns false so the box handles it.
    if (watched == first && (enter || key == Qt::Key_Down)) to = last;
    else if (watched == first && key == Qt::Key_Up) to = before;
    else if (watched == last && enter) to = after;
    else if (watched == last && key == Qt::Key_Up) to = first;
    if (!to) return false;
    // TabFocusReason is used only for leaving the first date by Enter or Down. Every other move,
    // including Enter from the last date to after, uses BacktabFocusReason.
    to->setFocus(watched == first && key != Qt::Key_Up ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// Parenting to the code box ties this object's lifetime to that box.
ClaimDoctor::ClaimDoctor(QLineEdit *code, QLineEdit *name, QWidget *next) : QObject(code), m_code(code), m_name(name) {
    m_name->setReadOnly(true);
    m_name->setFocusPolicy(Qt::ClickFocus);
    if (next) setNextControl(m_code, next);
    m_code->installEventFilter(this);
    // textEdited fires only on user typing, so the setText calls in lookup and openList do not run
    // lookup again.
    connect(m_code, &QLineEdit::textEdited, this, [this] { platform::guarded([this] { lookup(); }); });
    onLeave(m_code, [this] { leave(); });
}

QString ClaimDoctor::chosen() const {
    return !m_code->text().trimmed().isEmpty() && !m_name->text().isEmpty() ? m_code->text().trimmed() : QString();
}

void ClaimDoctor::lookup() {
    const QString code = m_code->text().trimmed();
    if (code.isEmpty()) {
        // Clearing also removes a code made only of spaces.
        m_code->clear();
        m_name->setText(kAllDoctors);
        return;
    }
    // A code the column cannot hold names no doctor.
    const std::optional<qint64> value = schema::codeValue(QStringLiteral("doctors"), QStringLiteral("code"), code);
    QSqlQuery q;
    if (value)
        q = db::exec(mastdata().Dent, QStringLiteral("SELECT code, name FROM doctors WHERE code = :c"),
                     {{QStringLiteral("c"), *value}});
    if (value && q.next()) {
        // The typed code is replaced by the stored code as boxText renders it, so a typed " 7"
        // becomes the row's 7.
        m_code->setText(boxText(q.value(0)));
        m_name->setText(boxText(q.value(1)));
    } else {
        // An unknown code keeps its text and gets kAllDoctors as its name.
        m_name->setText(kAllDoctors);
    }
}

void ClaimDoctor::leave() {
    if (m_code->text().trimmed().isEmpty()) {
        m_name->setText(kAllDoctors);
        return;
    }
    if (!m_name->text().isEmpty()) return;
    m_code->clear();
    errore().Show(CodePair::kUnknownCode);
    m_code->setFocus(Qt::OtherFocusReason);
}

bool ClaimDoctor::openList() {
    std::optional<Tsearch_c::Pick> pick;
    // Every doctor is listed with no active filter, ordered by name with nulls placed low by
    // db::nullsLow.
    if (!platform::guarded([&] { pick = search_c().Lookup(QStringLiteral("select code, name from doctors order by ") + db::nullsLow(QStringLiteral("name"))); }))
        return false;
    if (!pick || pick->code.isNull()) return false;
    // Neither setText fires textEdited, so the picked name stays as written.
    m_code->setText(pick->code.toString());
    m_name->setText(pick->name);
    return true;
}

bool ClaimDoctor::eventFilter(QObject *watched, QEvent *event) {
    // CodePair::codeKey decides which key opens the list; the result of openList is ignored.
    if (watched == m_code && CodePair::codeKey(m_code, event, [this] { openList(); })) return true;
    return QObject::eventFilter(watched, event);
}

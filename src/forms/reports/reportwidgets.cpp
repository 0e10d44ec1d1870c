/*
 * Implements the shared filter widgets. DateBasis picks the date column a window is matched
 * against. MultiSelectList keeps a visible list of names and a hidden list of codes in step,
 * filled by typing a code or by a Tsearch_c lookup. reportDateExit maps a ReportDateCheck to the
 * box's leave check.
 */
#include "forms/reports/reportwidgets.h"

#include "core/shell/dates.h"
#include "core/shell/mastdata.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/onsignal.h"
#include "forms/shell/Tsearch_c.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/navigation.h"
#include "forms/shell/platformbox.h"

#include <QHBoxLayout>
#include <QKeyEvent>

DateBasis::DateBasis(const QString &treatmentName, const QString &recordName, QWidget *parent) : QWidget(parent) {
    treatment = new QRadioButton(QStringLiteral("تاريخ معالجه"), this);
    treatment->setObjectName(treatmentName);
    recorded = new QRadioButton(QStringLiteral("تاريخ ثبت"), this);
    recorded->setObjectName(recordName);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(treatment);
    l->addWidget(recorded);
    // Called last, so a new basis starts on the treatment date; the two radio buttons share a
    // parent and so exclude each other.
    reset();
}

QString DateBasis::column(const QString &alias) const {
    const QString c = recorded->isChecked() ? QStringLiteral("sdate") : QStringLiteral("date_moalejeh");
    // Example: with the recorded date checked and alias "t" this gives "t.sdate"; with no alias it
    // gives "sdate".
    return alias.isEmpty() ? c : alias + QLatin1Char('.') + c;
}

void DateBasis::reset() { treatment->setChecked(true); }

MultiSelectList::MultiSelectList(QLineEdit *code, QListWidget *names, QListWidget *codes, QAbstractButton *remove,
                                 Setup setup)
    : QObject(code), m_code(code), m_names(names), m_codes(codes), m_setup(std::move(setup)) {
    m_codes->hide();
    if (m_setup.next) setNextControl(m_code, m_setup.next);
    m_code->installEventFilter(this);
    onLeave(m_code, [this] { platform::guarded([this] { addTyped(); }); });
    if (remove) platform::onSignal(remove, &QAbstractButton::clicked, this, &MultiSelectList::removeSelected);
}

QStringList MultiSelectList::codes() const {
    QStringList out;
    for (int i = 0; i < m_codes->count(); ++i) out << m_codes->item(i)->text();
    return out;
}

QStringList MultiSelectList::names() const {
    QStringList out;
    for (int i = 0; i < m_names->count(); ++i) out << m_names->item(i)->text();
    return out;
}

void MultiSelectList::add(const QString &code, const QString &name) {
    m_names->addItem(name);
    m_codes->addItem(code);
}

bool MultiSelectList::addTyped() {
    const QString code = m_code->text().trimmed();
    // An empty box is not a refusal: nothing is added and the method returns true.
    if (code.isEmpty()) return true;
    const std::optional<QString> name = CodePair::nameOf(m_setup.table, m_setup.check, code);
    // The box is emptied before the lookup result is checked, so a found code and an unknown code
    // both leave it blank.
    m_code->clear();
    if (!name) {
        errore().Show(CodePair::kUnknownCode);
        m_code->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The code is stored as its number, so typing "0042" lists "42". Repeats are not checked, so
    // the same code can be listed twice.
    add(QString::number(code.toLongLong()), *name);
    return true;
}

bool MultiSelectList::openLookup() {
    const QString list = m_setup.listSql.isEmpty() ? CodePair::listFor(m_setup.table) : m_setup.listSql;
    std::optional<Tsearch_c::Pick> pick;
    if (!platform::guarded([&] { pick = search_c().Lookup(list, m_setup.listParams); })) return false;
    // A cancelled lookup, or a row with a null code, adds nothing.
    if (!pick || pick->code.isNull()) return false;
    // Unlike addTyped, the picked code is stored as the lookup gives it, not renumbered.
    add(pick->code.toString(), pick->name);
    return true;
}

void MultiSelectList::removeSelected() {
    const int i = m_names->currentRow();
    // Only a current row that is also selected is removed, so a current row with no selection does
    // nothing; the code at the same index is taken out of the codes list as well.
    if (i < 0 || i >= m_names->count() || !m_names->item(i)->isSelected()) return;
    delete m_names->takeItem(i);
    if (i < m_codes->count()) delete m_codes->takeItem(i);
}

void MultiSelectList::clear() {
    m_names->clear();
    m_codes->clear();
}

bool MultiSelectList::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_code && CodePair::codeKey(m_code, event, [this] { openLookup(); })) return true;
    return QObject::eventFilter(watched, event);
}

void reportDateExit(MaskEdit *box, ReportDateCheck check, bool start) {
    switch (check) {
    case ReportDateCheck::Full:
        box->useDateExit({.laterThanTodayMessage = start ? kMsgStartAfterToday : kMsgFinalAfterToday});
        break;
    case ReportDateCheck::ValidOnly:
        box->useDateExit();
        break;
    case ReportDateCheck::None:
        box->setExitCheck({});
        break;
    }
}

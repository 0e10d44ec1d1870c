/*
 * Implements the shared report dialog. The box factories put each control in one of four reset
 * lists, and showEvent runs FormShow on every show to empty or zero them. eventFilter moves the
 * focus along the filter order. A run reads its window through takeWindow or takeDates, which show
 * the problem in Terrore and return nothing. It then fills grids and totals, and preview fills the
 * page head, paginates and keeps the document in m_last. The ActionTable is made in the
 * constructor, so a subclass can add actions from its own constructor.
 */
#include "forms/reports/reportform.h"
#include "forms/shell/platformbox.h"

#include "core/database/clinicrow.h"
#include "core/database/dataset.h"
#include "core/print/document.h"
#include "core/shell/mastdata.h"
#include "forms/print/printpreview.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/navigation.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTime>

ReportForm::ReportForm(const QString &objectName, const QString &caption, QWidget *parent) : QDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);
    m_actions = new ActionTable(this);
}

MaskEdit *ReportForm::dateBox(const QString &name, ReportDateCheck check, bool start) {
    // A Shamsi 8-digit date box whose leave check is picked by reportDateExit; under
    // ReportDateCheck::Full, start picks the start message over the final one for a date after
    // today.
    auto *box = new MaskEdit(MaskEdit::ShamsiDate8, name, this);
    reportDateExit(box, check, start);
    // Registered in m_masks, so FormShow empties it on every show.
    m_masks << box;
    return box;
}

MaskEdit *ReportForm::timeBox(const QString &name) {
    // Unlike dateBox, no check is installed for leaving a time box; it is only emptied on show.
    auto *box = new MaskEdit(MaskEdit::Time, name, this);
    m_masks << box;
    return box;
}

QLineEdit *ReportForm::codeBox(const QString &name) {
    auto *box = new QLineEdit(this);
    box->setObjectName(name);
    // Kept in m_cleared, so it is emptied on show but, unlike a total box, left blank.
    m_cleared << box;
    return box;
}

QLineEdit *ReportForm::nameBox(const QString &name) {
    auto *box = new QLineEdit(this);
    box->setObjectName(name);
    // Read-only and reached only by a click, so Tab passes over it. It is not registered, so it
    // keeps its text across shows unless resetOnShow adds it.
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::ClickFocus);
    return box;
}

QLineEdit *ReportForm::totalBox(const QString &name) {
    auto *box = nameBox(name);
    // Starts at "0" and is set back to "0", never emptied, by FormShow.
    box->setText(QStringLiteral("0"));
    m_totals << box;
    return box;
}

DateBasis *ReportForm::dateBasis(const QString &treatmentName, const QString &recordName) {
    auto *basis = new DateBasis(treatmentName, recordName, this);
    // Each basis registered here goes back to the treatment date on show.
    m_bases << basis;
    return basis;
}

void ReportForm::resetOnShow(QLineEdit *box) { m_cleared << box; }

QLabel *ReportForm::headerLabel(const QString &name, const QString &text, bool bold) {
    auto *head = new QLabel(text, this);
    head->setObjectName(name);
    head->setAlignment(Qt::AlignCenter);
    if (bold) {
        QFont f = head->font();
        f.setBold(true);
        head->setFont(f);
    }
    return head;
}

void ReportForm::addCloseAction(std::function<void()> beforeClose) {
    actions()->add({.name = "But_closeClick", .button = "But_close", .caption = "F10    خروج", .key = Qt::Key_F10,
                    .handler = [this, beforeClose] {
                        // beforeClose is copied into the handler; an empty function is skipped,
                        // and the action then just closes.
                        if (beforeClose) beforeClose();
                        close();
                    }});
}

void ReportForm::setFilterOrder(const QList<QWidget *> &order) {
    // The old widgets lose the filter first, so a widget dropped from the order no longer has its
    // keys taken.
    for (QWidget *w : std::as_const(m_order)) w->removeEventFilter(this);
    m_order = order;
    for (int i = 0; i < m_order.size(); ++i) {
        // Each box is chained to the one after it; the last has no next. With {az_date, ta_date,
        // c_doctor}, az_date leads to ta_date and ta_date to c_doctor.
        if (i + 1 < m_order.size()) setNextControl(m_order[i], m_order[i + 1]);
        m_order[i]->installEventFilter(this);
    }
}

void ReportForm::FormShow() {
    // The reset runs in this order: boxes emptied, totals to "0", bases to the treatment date,
    // then the focus on the first filter box. An override that calls this first can refill or
    // refocus after it.
    for (MaskEdit *m : std::as_const(m_masks)) m->clear();
    for (QLineEdit *e : std::as_const(m_cleared)) e->clear();
    for (QLineEdit *t : std::as_const(m_totals)) t->setText(QStringLiteral("0"));
    for (DateBasis *b : std::as_const(m_bases)) b->reset();
    if (!m_order.isEmpty()) m_order.first()->setFocus(Qt::OtherFocusReason);
}

void ReportForm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Runs after the base show, and on every show, so each opening starts from the reset state and
    // not from the last run's filters.
    platform::guarded([this] { FormShow(); });
}

bool ReportForm::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        // A watched object that is not in m_order, or is not a widget, gives -1, and the event
        // passes on untouched.
        const int i = m_order.indexOf(qobject_cast<QWidget *>(watched));
        if (i >= 0) {
            switch (static_cast<QKeyEvent *>(event)->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Down:
                // The key is consumed even on the last box, where the focus stays put; with three
                // boxes, Down on the third does nothing.
                if (i + 1 < m_order.size()) m_order[i + 1]->setFocus(Qt::TabFocusReason);
                return true;
            case Qt::Key_Up:
                // Up on the first box is likewise consumed without a move.
                if (i > 0) m_order[i - 1]->setFocus(Qt::BacktabFocusReason);
                return true;
            default:
                break;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<reports::Window> ReportForm::takeWindow(MaskEdit *from, MaskEdit *to, MaskEdit *fromTime,
                                                      MaskEdit *toTime) {
    reports::Window w;
    w.startDate = from->text();
    w.endDate = to->text();
    // A null time box leaves that time unset in the window.
    if (fromTime) w.startTime = fromTime->text();
    if (toTime) w.endTime = toTime->text();
    const reports::WindowProblem problem = reports::checkWindow(w);
    if (problem == reports::WindowProblem::None) return w;
    errore().Show(reports::message(problem));
    // The focus goes to the box at fault: from for NoDates, toTime for NoEndTime, fromTime for any
    // other problem. A null box is skipped.
    QWidget *focus = problem == reports::WindowProblem::NoDates     ? static_cast<QWidget *>(from)
                     : problem == reports::WindowProblem::NoEndTime ? static_cast<QWidget *>(toTime)
                                                                    : static_cast<QWidget *>(fromTime);
    if (focus) focus->setFocus(Qt::OtherFocusReason);
    return std::nullopt;
}

bool ReportForm::takeDates(MaskEdit *from, MaskEdit *to) {
    // Only blankness is tested here; whether a date is valid is left to the box's own leave check.
    if (!from->isBlank() && !to->isBlank()) return true;
    errore().Show(reports::kMsgIncomplete);
    return false;
}

void ReportForm::setTotal(QLineEdit *box, const DataSet &set, const QString &column) {
    box->setText(reports::totalText(reports::columnTotal(set, column)));
}

void ReportForm::preview(print::Layout &layout, const print::RowSource &rows, const QString &from,
                         const QString &to, const QString &titlePrefix, const QString &title) {
    Tmastdata &dm = mastdata();
    // Today is read from the server once and used both in the page head and in pagination, so the
    // two show the same date.
    const QString today = dm.ServerDate();
    reports::fillPageHead(layout, dm.Dent, {from, to, today});
    // The prefixed clinic title is set only when clinicrow::name finds a name for dm.Dent;
    // otherwise the title label keeps what the layout had.
    if (!titlePrefix.isEmpty())
        if (const auto clinic = clinicrow::name(dm.Dent)) layout.setLabel(reports::kLabelTitle, titlePrefix + *clinic);
    // Set after the prefixed title, so a given title wins over titlePrefix.
    if (!title.isEmpty()) layout.setLabel(reports::kLabelTitle, title);
    // The document is stored in m_last before the preview is shown; lastDocument() returns it
    // afterwards.
    m_last = print::paginate(layout, rows, {today, dm.ServerTime()});
    printing::preview(*m_last, this);
}

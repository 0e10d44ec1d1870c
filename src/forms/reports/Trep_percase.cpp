/*
 * Keeps the doctors' deduction rows and previews the per-case payment list. The grid sits on the
 * shared ADOQuery4 and is reloaded after each save. The EditedRow Opened holds the row an edit
 * opened and its loaded values, and is closed on save, cancel and show. New and edit both show the
 * P_kasr entry panel, disable the grid and enable save and cancel in place of the browse buttons.
 * But_saveClick checks the boxes, turns both codes into typed column values, and adds or updates
 * the row with a stamp of server date, time and operator. F7 shows the P_date panel, whose confirm
 * builds the payment rows for the window and previews them.
 */
#include "forms/reports/Trep_percase.h"
#include "forms/shell/coderefusal.h"
#include "forms/shell/columnfit.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"

#include "core/database/columnwidth.h"
#include "core/database/dataset.h"
#include "core/database/db.h"
#include "core/shell/mastdata.h"
#include "forms/reports/reportgrid.h"
#include "forms/shell/digits.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/Tok.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/codepair.h"
#include "forms/shell/editedrow.h"
#include "forms/shell/escape.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/platformbox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Enabled only while the entry panel is in use; EnterDeductionEditMode and LeaveDeductionEditMode
// switch this set and the browse set in opposite directions.
const QStringList kEntryButtons{"But_save", "But_cancel"};
const QStringList kBrowseButtons{"But_new", "But_edit", "But_close"};
}  // namespace


Trep_percase &rep_percase() { return oneForm<Trep_percase>(); }

Trep_percase::Trep_percase(QWidget *parent) : ReportForm(QStringLiteral("Trep_percase"), QStringLiteral("گزارش پر كيس"), parent) {
    DBGrid1 = reportGrid(this, QStringLiteral("DBGrid1"));
    // Opened follows the grid's rows on ADOQuery4 by their row column, for the d_kasr_doc table.
    Opened = new EditedRow(DBGrid1, mastdata().ADOQuery4, QStringLiteral("row"), QStringLiteral("d_kasr_doc"));
    // The two callbacks serve the refused save described in But_saveClick: the first opens the
    // edit again, the second ends the entry and reloads the list.
    Opened->afterRefusal([this] { But_editClick(); }, [this] {
        But_cancelClick();
        reloadList();
    });
    platform::onSignal(DBGrid1, &QTableView::doubleClicked, this, [this] { But_editClick(); });

    P_kasr = new QGroupBox(QStringLiteral("*  ثبت كسورات پزشك *"), this);
    P_kasr->setObjectName(QStringLiteral("P_kasr"));
    c_doctor = new QLineEdit(P_kasr);
    c_doctor->setObjectName(QStringLiteral("c_doctor"));
    n_doctor = nameBox(QStringLiteral("n_doctor"));
    c_kasr = new QLineEdit(P_kasr);
    c_kasr->setObjectName(QStringLiteral("c_kasr"));
    c_kasr->setMaxLength(6);
    n_kasr = nameBox(QStringLiteral("n_kasr"));
    mab = new QLineEdit(P_kasr);
    mab->setObjectName(QStringLiteral("mab"));
    mab->setMaxLength(6);
    acceptDigitsOnly(mab);
    // An emptied amount becomes "0" at once, so the box is never blank and the save's check for
    // "0" catches a cleared amount.
    platform::onSignal(mab, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (t.isEmpty()) mab->setText(QStringLiteral("0"));
    });
    date_kasr = new MaskEdit(MaskEdit::ShamsiDate8, QStringLiteral("date_kasr"), P_kasr);
    fitToColumn(c_doctor, QStringLiteral("d_kasr_doc"), QStringLiteral("c_doc"));
    fitToColumn(c_kasr, QStringLiteral("d_kasr_doc"), QStringLiteral("c_kasr"));
    fitToColumn(mab, QStringLiteral("d_kasr_doc"), QStringLiteral("mablagh"));
    // Each pair moves the focus on to its next box, doctor to kind and kind to amount, which is
    // why eventFilter leaves Enter and Down to the pairs.
    m_doctor = new CodePair(c_doctor, n_doctor, {.table = QStringLiteral("doctors"), .next = c_kasr});
    m_kasr = new CodePair(c_kasr, n_kasr, {.table = QStringLiteral("d_kasr"), .next = mab});
    auto *pk = new QGridLayout(P_kasr);
    addCaptioned(pk, {{"پزشك  :", c_doctor}, {QString(), n_doctor}, {"كسورات :", c_kasr}, {QString(), n_kasr},
                      {"مبلغ :", mab}, {"تاريخ :", date_kasr}});
    // The four entry boxes go through eventFilter for the arrow-key and Enter navigation.
    for (QWidget *w : {static_cast<QWidget *>(c_doctor), static_cast<QWidget *>(c_kasr), static_cast<QWidget *>(mab),
                       static_cast<QWidget *>(date_kasr)})
        w->installEventFilter(this);
    P_kasr->hide();

    P_date = new QGroupBox(QStringLiteral("*  ليست  پرداخت پر كيس دندانپزشكان *"), this);
    P_date->setObjectName(QStringLiteral("P_date"));
    az_date = dateBox(QStringLiteral("az_date"), ReportDateCheck::Full, true);
    // The end date is checked less strictly than the start date; sabtClick refuses only when both
    // are blank.
    ta_date = dateBox(QStringLiteral("ta_date"), ReportDateCheck::ValidOnly, false);
    az_date->setParent(P_date);
    ta_date->setParent(P_date);
    sabt = new QPushButton(QStringLiteral("تأييد  Enter"), P_date);
    sabt->setObjectName(QStringLiteral("sabt"));
    enseraf = new QPushButton(QStringLiteral("انصراف Esc"), P_date);
    enseraf->setObjectName(QStringLiteral("enseraf"));
    connect(sabt, &QPushButton::clicked, this, [this] { platform::guarded([this] { sabtClick(); }); });
    // Cancel only hides the date panel; no query runs and the dates stay as typed.
    connect(enseraf, &QPushButton::clicked, P_date, &QWidget::hide);
    auto *pd = new QGridLayout(P_date);
    pd->addWidget(new QLabel(QStringLiteral("محدوده تاريخي را وارد نماييد")), 0, 0, 1, 4);
    addCaptioned(pd, {{"از تاريخ :", az_date}, {"تا تاريخ :", ta_date}, {QString(), sabt}, {QString(), enseraf}});
    az_date->installEventFilter(this);
    ta_date->installEventFilter(this);
    P_date->hide();
    // Esc is the date panel's cancel button.
    escape::onEscape(this, [this] {
        if (P_date->isVisible()) enseraf->click();
    });

    // Wraps a handler in platform::guarded; used here only for the save.
    auto guarded = [](std::function<void()> f) { return [f] { platform::guarded(f); }; };
    actions()->add({.name = "But_newClick", .button = "But_new", .caption = "F2 جديد", .key = Qt::Key_F2, .handler = [this] { But_newClick(); }, .testsButton = true, .startsNew = true});
    actions()->add({.name = "But_saveClick", .button = "But_save", .caption = "F3  ذخيره ", .key = Qt::Key_F3, .handler = guarded([this] { But_saveClick(); }), .testsButton = true, .saves = true});
    actions()->add({.name = "But_editClick", .button = "But_edit", .caption = "F4   ويرايش", .key = Qt::Key_F4, .handler = [this] { But_editClick(); }, .testsButton = true});
    actions()->add({.name = "But_cancelClick", .button = "But_cancel", .caption = "F5 انصراف", .key = Qt::Key_F5, .handler = [this] { But_cancelClick(); }, .testsButton = true, .cancels = true});
    actions()->add({.name = "But_printClick", .key = Qt::Key_F7, .handler = [this] { But_printClick(); }});
    addCloseAction();

    auto *l = new QVBoxLayout(this);
    l->addWidget(actions()->toolbar());
    l->addWidget(P_kasr);
    l->addWidget(P_date);
    l->addWidget(DBGrid1, 1);
    QuickRep2 = percase::paymentLayout();
    resize(800, 550);

    MAINFORM().setRoute(QStringLiteral("Trep_percase"), [] { return &rep_percase(); });
}

void Trep_percase::FormShow() {
    P_kasr->hide();
    P_date->hide();
    reloadList();
    Opened->close();  // the grid free, whatever ended the last entry
    // Resets the buttons to browse mode; the entry panel was hidden above.
    LeaveDeductionEditMode();
    DBGrid1->setFocus();
}

void Trep_percase::reloadList() {
    const reports::Statement s = percase::deductionList();
    Tmastdata &dm = mastdata();
    // The statement is also kept in dm.SqlText, shared state beside the query it opens.
    dm.SqlText = s.sql;
    dm.OpenQuery4(s.sql, s.params);
    bindGrid(DBGrid1, dm.ADOQuery4, reports::gridColumns(percase::deductionColumns()));
}

void Trep_percase::EnterDeductionEditMode() {
    actions()->setButtonsEnabled(kBrowseButtons, false);
    actions()->setButtonsEnabled(kEntryButtons, true);
    P_kasr->show();
    // The grid stays disabled while the panel is open, so the current row cannot move under an
    // edit.
    DBGrid1->setEnabled(false);
}

void Trep_percase::LeaveDeductionEditMode() {
    actions()->setButtonsEnabled(kBrowseButtons, true);
    actions()->setButtonsEnabled(kEntryButtons, false);
}

void Trep_percase::ClearDeductionFields() {
    c_doctor->clear();
    c_kasr->clear();
    mab->setText(QStringLiteral("0"));
    // A new entry's date defaults to the server date from its third character on.
    date_kasr->setText(mastdata().ServerDate().mid(2));
    c_doctor->setFocus();
}

void Trep_percase::But_newClick() {
    // DeductionMode is read again at save, to choose add or update and the message shown.
    DeductionMode = QStringLiteral("new");
    EnterDeductionEditMode();
    ClearDeductionFields();
}

void Trep_percase::But_editClick() {
    DataSet *list = mastdata().ADOQuery4;
    // recNo below zero means no current row, so there is nothing to edit even in an open list.
    if (!list->isOpen() || list->isEmpty() || list->recNo() < 0) {
        errore().Show(QStringLiteral("اطلاعاتي براي ويرايش وجود ندارد!"));
        return;
    }
    // When Opened cannot take the current row, the edit does not start and the panel stays hidden.
    if (!Opened->open()) return;
    DeductionMode = QStringLiteral("edit");
    EnterDeductionEditMode();
    // The boxes are cleared first, so a null field in the row leaves its box empty, or "0" for the
    // amount.
    ClearDeductionFields();
    const QVariant doc = list->field("c_doc"), kind = list->field("c_kasr"), date = list->field("date_kasr");
    if (!doc.isNull()) c_doctor->setText(doc.toString());
    if (!kind.isNull()) c_kasr->setText(kind.toString());
    if (!date.isNull()) date_kasr->setText(date.toString());
    const int k = kind.toInt();
    // The amount column depends on the kind: kind 1 reads mablagh_bim, kind 2 reads mablagh_bar,
    // and any other kind, including a non-number that toInt reads as 0, gives 0. Kind 2 with
    // mablagh_bar 150000 shows "150000".
    const QVariant amount = k == 1 ? list->field("mablagh_bim") : k == 2 ? list->field("mablagh_bar") : QVariant(0);
    if (!amount.isNull()) mab->setText(QString::number(amount.toLongLong()));
    // The panel's values, as loaded, are kept on Opened; the update receives them back through
    // loaded<> as the row's former state.
    if (const auto loaded = typedDeduction())
        Opened->keep(*loaded);
}

// Gives none when either code is not a value its d_kasr_doc column can hold; the amount converts
// with toLongLong, so text that is not a number counts as 0.
std::optional<percase::Deduction> Trep_percase::typedDeduction() const {
    const std::optional<qint64> doctor = schema::codeValue(QStringLiteral("d_kasr_doc"), QStringLiteral("c_doc"), c_doctor->text());
    const std::optional<qint64> kind = schema::codeValue(QStringLiteral("d_kasr_doc"), QStringLiteral("c_kasr"), c_kasr->text());
    if (!doctor || !kind) return std::nullopt;
    return percase::Deduction{*doctor, *kind, mab->text().toLongLong(), date_kasr->text()};
}

// Shows the message, moves the focus to the box at fault and always returns false.
bool Trep_percase::refuse(QWidget *box, const QString &message) {
    errore().Show(message);
    box->setFocus();
    return false;
}

void Trep_percase::But_saveClick() {
    if (c_doctor->text().trimmed().isEmpty()) { refuse(c_doctor, QStringLiteral("پزشك وارد نشده است ")); return; }
    if (c_kasr->text().trimmed().isEmpty()) { refuse(c_kasr, QStringLiteral("كسورات وارد نشده است ")); return; }
    // Only the exact text "0" counts as no amount, the value the box falls back to when emptied.
    if (mab->text() == QStringLiteral("0")) { refuse(mab, QStringLiteral("مبلغ وارد نشده است ")); return; }
    if (date_kasr->isBlank()) { refuse(date_kasr, QStringLiteral("تاريخ وارد نشده است ")); return; }
    // A code its column cannot hold names no row: refused as the box refuses an unknown code.
    const std::optional<qint64> doctor = schema::codeValue(QStringLiteral("d_kasr_doc"), QStringLiteral("c_doc"), c_doctor->text());
    if (!doctor) { refuse(c_doctor, CodePair::kUnknownCode); return; }
    const std::optional<qint64> kind = schema::codeValue(QStringLiteral("d_kasr_doc"), QStringLiteral("c_kasr"), c_kasr->text());
    if (!kind) { refuse(c_kasr, CodePair::kUnknownCode); return; }
    Tmastdata &dm = mastdata();
    // Both codes were converted just above, so typedDeduction yields a value here.
    const percase::Deduction d = *typedDeduction();
    // Each save is stamped with the server date from its third character, the server time and the
    // operator code.
    const percase::Stamp s{dm.ServerDate().mid(2), dm.ServerTime(), dm.OprCode};
    // Holds the saved row's key, so the reloaded list can return to it.
    qint64 row = 0;
    if (DeductionMode == QLatin1String("new")) {
        // When the guard refuses, the panel stays open as typed, ready for correction.
        if (!savedWithKnownCodes(this, [&] { row = percase::addDeduction(dm.Dent, d, s); })) return;
    } else {
        row = Opened->id();
        // Another workstation removed or changed the row: nothing was written, the guard
        // says so and the edit opens again on the row as stored now (or ends).
        if (!savedWithKnownCodes(this, [&] { percase::updateDeduction(dm.Dent, row, d, s, Opened->loaded<percase::Deduction>()); }))
            return;
    }
    // The message follows the mode; the steps after it run for add and update alike.
    ok().Show(DeductionMode == QLatin1String("new") ? QStringLiteral("اطلاعات ثبت گرديد") : QStringLiteral("اطلاعات ويرايش گرديد"));
    P_kasr->hide();
    // Opened is closed before the reload, so the refreshed list is not held by the finished edit.
    Opened->close();
    reloadList();
    // The cursor goes to the saved row in the reloaded list; for an add, that is the key
    // addDeduction returned.
    dm.ADOQuery4->locate(QStringLiteral("row"), row);
    DBGrid1->setFocus();
    LeaveDeductionEditMode();
}

void Trep_percase::But_cancelClick() {
    LeaveDeductionEditMode();
    P_kasr->hide();
    Opened->close();
    DBGrid1->setFocus();
}

void Trep_percase::But_printClick() {
    // F7 does nothing while the deduction panel is open.
    if (P_kasr->isVisible()) return;
    // Both dates start as the server date from its third character, giving a one-day window until
    // edited.
    const QString today = mastdata().ServerDate().mid(2);
    az_date->setText(today);
    ta_date->setText(today);
    P_date->show();
    az_date->setFocus();
}

void Trep_percase::sabtClick() {
    // Only both dates blank is refused; with one blank the list is built from the two boxes as
    // they are.
    if (az_date->isBlank() && ta_date->isBlank()) {
        errore().Show(reports::kMsgNoWindow);
        az_date->setFocus();
        return;
    }
    const QList<percase::PaymentRow> rows = percase::paymentList(mastdata().Dent, az_date->text(), ta_date->text());
    if (rows.isEmpty()) {
        errore().Show(reports::kMsgNothingToShow);
        return;
    }
    preview(QuickRep2, percase::paymentRows(rows), az_date->text(), ta_date->text(), percase::kTitlePrefix);
    // The panel hides only after a preview; on an empty result it stays open for other dates.
    P_date->hide();
}

bool Trep_percase::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // In the date panel, Enter in the start date moves to the end date, and Enter in the end
        // date runs the confirm, as the button does.
        if (watched == az_date && enter) {
            ta_date->setFocus();
            return true;
        }
        if (watched == ta_date && enter) {
            platform::guarded([this] { sabtClick(); });
            return true;
        }
        // The entry panel's order doctor, kind, amount, date: Enter, Down and Left
        // forward (the code pairs move Enter and Down themselves), Up and Right back.
        const QList<QWidget *> order{c_doctor, c_kasr, mab, date_kasr};
        // indexOf gives -1 for any box outside the entry order, so neither move below applies to
        // it.
        const int at = order.indexOf(static_cast<QWidget *>(watched));
        const bool pair = watched == c_doctor || watched == c_kasr;
        // Left always moves forward, while Enter and Down do so only outside the code pairs. In
        // mab, Enter goes to date_kasr; in c_doctor, Enter falls through to the pair; from
        // date_kasr, the last box, nothing moves forward.
        if (at >= 0 && at + 1 < order.size() && (key == Qt::Key_Left || (!pair && (enter || key == Qt::Key_Down)))) {
            order[at + 1]->setFocus();
            return true;
        }
        // Up and Right move back from any box but the first; c_doctor passes them on.
        if (at > 0 && (key == Qt::Key_Up || key == Qt::Key_Right)) {
            order[at - 1]->setFocus();
            return true;
        }
    }
    // Every key not handled above, and every other event, goes on to the base filter.
    return ReportForm::eventFilter(watched, event);
}

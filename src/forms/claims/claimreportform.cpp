/*
 * Provides the base dialog of the insurance report forms and the print helpers they call. The
 * constructor makes the doctor pair, two Shamsi date boxes, the print button and a toolbar whose
 * handlers, and the popup menu that repeats them, lead to FormShow, BitBtn1Click and close.
 * Subclasses put their own boxes in filterArea() and name their first box with setFirstBox. A
 * print runs printCombinedReport, then prepareClaimReport for the head labels, then
 * claims::combinedRows, then showClaimReport to preview. Every print shares the same report
 * layout, so each label a print uses has to be set again on every print.
 */
#include "forms/claims/claimreportform.h"

#include "core/claims/claimfile.h"
#include "core/database/columnwidth.h"
#include "core/claims/insurancereports.h"
#include "core/reports/filter.h"
#include "core/shell/mastdata.h"
#include "forms/claims/claimwidgets.h"
#include "forms/print/printpreview.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/imagelist.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/platformbox.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ClaimReportForm::ClaimReportForm(const QString &objectName, const QString &caption, print::Layout layout,
                                 QWidget *parent)
    : QDialog(parent), report(std::move(layout)) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);

    user_c = new QLineEdit(this);
    user_c->setObjectName(QStringLiteral("user_c"));
    user_n = new QLineEdit(this);
    user_n->setObjectName(QStringLiteral("user_n"));
    user_n->setText(QStringLiteral("همة پزشكان"));
    MaskEdit1 = new MaskEdit(MaskEdit::ShamsiDate8, QStringLiteral("MaskEdit1"), this);
    MaskEdit2 = new MaskEdit(MaskEdit::ShamsiDate8, QStringLiteral("MaskEdit2"), this);
    BitBtn1 = new QPushButton(QStringLiteral("چاپ گزارش"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // The dialog becomes the event filter of both dates, so their keys reach eventFilter below and
    // from there claimDateKey.
    useClaimDates(this, MaskEdit1, MaskEdit2);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { platform::guarded([this] { BitBtn1Click(); }); });

    ActionList1 = new ActionTable(this, {
        {.name = "mnuSHowClick", .button = "tbShow", .caption = "خالي کردن فرم", .key = {},
         .handler = [this] { mnuSHowClick(); }, .image = ImageList::Reset},
        {.name = "BitBtn1Click", .button = "tbPrint", .caption = "چاپ گزارش", .key = {},
         .handler = [this] { BitBtn1Click(); }, .image = ImageList::Print},
        {.name = "mnuCloseClick", .button = "tbClose", .caption = "خروج Esc", .key = Qt::Key_Escape,
         .handler = [this] { mnuCloseClick(); }, .image = ImageList::Close},
    });
    // Only the clear and print buttons get their text as a tool tip.
    for (QToolButton *b : {ActionList1->button("tbShow"), ActionList1->button("tbPrint")})
        b->setToolTip(b->text());
    // The popup menu: the list (the same as clearing the form) and closing.
    addPopupMenu(this, ActionList1,
                 {{QStringLiteral("mnuSHow"), QStringLiteral("نمايش ليست"), QStringLiteral("mnuSHowClick")},
                  {QStringLiteral("mnuClose"), QStringLiteral("خروج"), QStringLiteral("mnuCloseClick")}});

    // ClaimDoctor is parented to user_c, so it lives as long as the code box, and MaskEdit1
    // follows the doctor code in the entry order.
    doctor = new ClaimDoctor(user_c, user_n, MaskEdit1);

    m_filters = new QVBoxLayout;
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("پزشك :"), codeNameRow(user_c, user_n));
    form->addRow(QStringLiteral("از تاريخ:"), MaskEdit1);
    form->addRow(QStringLiteral("لغايت تاريخ:"), MaskEdit2);
    // From top to bottom the dialog shows the toolbar, the subclass's filter boxes, the doctor and
    // date rows and the print button.
    auto *l = new QVBoxLayout(this);
    l->addWidget(ActionList1->toolbar());
    l->addLayout(m_filters);
    l->addLayout(form);
    l->addWidget(BitBtn1);
}

void ClaimReportForm::setFirstBox(QLineEdit *box) { m_first = box; }

// The doctor boxes are not cleared here. Without a first box, only the dates are emptied and the
// focus stays where it was.
void ClaimReportForm::FormShow() {
    if (m_first) m_first->clear();
    MaskEdit1->clear();
    MaskEdit2->clear();
    if (m_first) m_first->setFocus(Qt::OtherFocusReason);
}

void ClaimReportForm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // FormShow runs on every show, so reopening the dialog always starts from empty dates.
    platform::guarded([this] { FormShow(); });
}

bool ClaimReportForm::eventFilter(QObject *watched, QEvent *event) {
    // m_first is the target of Up from the first date. When it is null, claimDateKey finds no
    // target, returns false, and the key goes to QDialog.
    if (claimDateKey(watched, event, MaskEdit1, MaskEdit2, m_first, BitBtn1)) return true;
    return QDialog::eventFilter(watched, event);
}

// Examples: "  " gives a null QVariant (no doctor condition), "12" gives 12 when the column can
// hold it, and "abc" gives -1.
QVariant doctorVariant(const QString &doctorCode) {
    if (doctorCode.trimmed().isEmpty()) return {};
    // A code that is not a number, or one the column cannot hold, names no doctor.
    return schema::codeValue(QStringLiteral("doctors"), QStringLiteral("code"), doctorCode).value_or(-1);
}

bool prepareClaimReport(print::Layout &layout, const QString &from, const QString &to, const QString &title) {
    // Both dates are compared with reports::kEmptyDate, and the function returns before any label
    // is touched.
    if (from == reports::kEmptyDate || to == reports::kEmptyDate) return false;
    Tmastdata &dm = mastdata();
    layout.setLabel(QStringLiteral("titr"), title);
    layout.setLabel(QStringLiteral("date"), dm.ServerDate());
    layout.setLabel(QStringLiteral("hospital"), dm.n_clinic);
    return true;
}

void showClaimReport(QWidget *form, print::Layout &layout, const print::RowSource &rows, const QString &insurerName) {
    // With no rows, the bimeh label keeps the text of the previous print and no preview opens.
    if (rows.count() == 0) {
        platform::messageBox(claims::kMsgNoData);
        return;
    }
    layout.setLabel(QStringLiteral("bimeh"), insurerName);
    // The pages carry the server's date and time.
    printing::preview(print::paginate(layout, rows, {mastdata().ServerDate(), mastdata().ServerTime()}), form);
}

void printCombinedReport(QWidget *form, print::Layout &layout, const QString &insurerCode, const QString &insurerName,
                         const QString &doctorCode, const QString &from, const QString &to, bool byDoctor) {
    const QSqlDatabase &db = mastdata().Dent;
    const QString code = insurerCode.trimmed();
    // An earlier insurer's code never stays on a print of every insurer.
    layout.setLabel(QStringLiteral("code_bimeh"), code.isEmpty() ? QString() : claims::clinicCodeAt(db, code));
    if (!prepareClaimReport(layout, from, to, claims::combinedTitle(from, to))) return;
    claims::CombinedFilter f;
    f.fromDate = from;
    f.toDate = to;
    // Example: code "5" with a found name gives f.insurer = 5. A code whose name lookup came back
    // empty adds no insurer condition, so every insurer prints.
    if (!code.isEmpty() && !insurerName.isEmpty())  // a code organs_m.CODE cannot hold names no insurer
        f.insurer = schema::codeValue(QStringLiteral("organs_m"), QStringLiteral("CODE"), code).value_or(-1);
    // With byDoctor false, f.doctor keeps its default and rows are grouped without a doctor.
    if (byDoctor) f.doctor = doctorVariant(doctorCode);
    f.byDoctor = byDoctor;
    showClaimReport(form, layout, claims::combinedRows(db, f), insurerName);
}

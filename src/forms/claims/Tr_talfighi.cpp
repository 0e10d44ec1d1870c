/*
 * Builds the combined insurance report form by adding an insurer code box and its read-only name
 * box above the doctor pair and dates that ClaimReportForm lays out. Typing a code looks its name
 * up in organs_m. Leaving the box refuses an unknown or inactive insurer. The key that
 * CodePair::codeKey recognises opens a pick list over all insurers. Printing passes the insurer
 * code and name, the chosen doctor and both dates to printCombinedReport with per-doctor rows.
 */
#include "forms/claims/Tr_talfighi.h"
#include "forms/shell/oneform.h"

#include "core/database/nullorder.h"
#include "core/claims/insurancereports.h"
#include "core/database/columnwidth.h"
#include "core/database/db.h"
#include "core/shell/mastdata.h"
#include "forms/claims/claimwidgets.h"
#include "forms/shell/digits.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/Tsearch_c.h"
#include "forms/shell/codepair.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/navigation.h"
#include "forms/shell/platformbox.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

const QString Tr_talfighi::kAllInsurers = QStringLiteral("همه بيمه ها");
const QString Tr_talfighi::kUnknownInsurer = QStringLiteral("اين كد بيمه موجود نمي باشد");
const QString Tr_talfighi::kInactiveInsurer = QStringLiteral(". اين بيمه در حال حاضر فعال نيست");

Tr_talfighi::Tr_talfighi(QWidget *parent)
    : ClaimReportForm(QStringLiteral("Tr_talfighi"), QStringLiteral("گزارش تلفيقي بيمه"), claims::combinedLayout(),
                      parent) {
    bimeh_c = new QLineEdit(this);
    bimeh_c->setObjectName(QStringLiteral("bimeh_c"));
    acceptDigitsOnly(bimeh_c);
    bimeh_n = new QLineEdit(this);
    bimeh_n->setObjectName(QStringLiteral("bimeh_n"));
    bimeh_n->setReadOnly(true);
    bimeh_n->setFocusPolicy(Qt::ClickFocus);
    bimeh_n->setText(QStringLiteral("همة بيمه ها"));
    // Leaving the insurer code moves on to the doctor code, so the insurer comes first in the
    // entry order.
    setNextControl(bimeh_c, user_c);
    bimeh_c->installEventFilter(this);
    // textChanged also fires when the code is set in code, so the name follows the code both when
    // typed and when a pick from the list sets it.
    connect(bimeh_c, &QLineEdit::textChanged, this, [this] { platform::guarded([this] { bimeh_cChange(); }); });
    onLeave(bimeh_c, [this] { platform::guarded([this] { bimeh_cExit(); }); });
    // The insurer code becomes the box that FormShow clears and focuses, and the one Up reaches
    // from the first date.
    setFirstBox(bimeh_c);

    auto *row = new QFormLayout;
    row->addRow(QStringLiteral("بيمه :"), codeNameRow(bimeh_c, bimeh_n));
    filterArea()->addLayout(row);

    MAINFORM().setRoute(QStringLiteral("Tr_talfighi"), [] { return &r_talfighi(); });
}

std::optional<qint64> Tr_talfighi::insurerCode() const {
    // A code organs_m.CODE cannot hold names no insurer.
    return schema::codeValue(QStringLiteral("organs_m"), QStringLiteral("CODE"), bimeh_c->text());
}

// An empty code, a code the column cannot hold, or one with no row leaves the name empty, and
// printCombinedReport then drops the insurer condition.
void Tr_talfighi::bimeh_cChange() {
    const std::optional<qint64> code = insurerCode();
    QVariant name;
    if (code)
        name = db::scalar(mastdata().Dent, QStringLiteral("SELECT NAME FROM organs_m WHERE CODE = :c"),
                          {{QStringLiteral("c"), *code}});
    // The QVariant is invalid when no query ran and null when NAME is NULL, and both give an empty
    // name.
    bimeh_n->setText(name.isValid() && !name.isNull() ? name.toString() : QString());
}

bool Tr_talfighi::bimeh_cExit() {
    const QString code = bimeh_c->text().trimmed();
    if (code.isEmpty()) {
        bimeh_n->setText(kAllInsurers);
        return true;
    }
    const std::optional<qint64> value = insurerCode();
    // q stays an inactive query when the code has no value, and the !value test short-circuits
    // before q.next() is reached.
    QSqlQuery q;
    if (value)
        q = db::exec(mastdata().Dent, QStringLiteral("SELECT ACTIVE FROM organs_m WHERE CODE = :c"),
                     {{QStringLiteral("c"), *value}});
    if (!value || !q.next()) {
        bimeh_c->clear();
        bimeh_n->setText(kAllInsurers);
        platform::messageBox(kUnknownInsurer);
        bimeh_c->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Only ACTIVE = 1 passes, so 0, NULL (which toInt turns into 0) and any other number are
    // refused.
    if (q.value(0).toInt() != 1) {
        bimeh_c->clear();  // the name goes with the code
        platform::messageBox(kInactiveInsurer);
        bimeh_c->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

bool Tr_talfighi::eventFilter(QObject *watched, QEvent *event) {
    if (watched == bimeh_c && CodePair::codeKey(bimeh_c, event, [this] {
            std::optional<Tsearch_c::Pick> pick;
            if (!platform::guarded([&] {
                    pick = search_c().Lookup(QStringLiteral("select code, name from organs_m order by ") + db::nullsLow(QStringLiteral("name")));
                }))
                return;
            // A cancelled pick or a null code leaves both boxes as they were.
            if (!pick || pick->code.isNull()) return;
            // The code goes in first, so its textChanged lookup fills the name, and then the
            // pick's own name is written over it.
            bimeh_c->setText(pick->code.toString());
            bimeh_n->setText(pick->name);
        }))
        return true;
    return ClaimReportForm::eventFilter(watched, event);
}

// With byDoctor true, doctor->chosen() is empty unless both doctor boxes hold text, and an empty
// code prints every doctor.
void Tr_talfighi::BitBtn1Click() {
    printCombinedReport(this, report, bimeh_c->text(), bimeh_n->text(), doctor->chosen(), MaskEdit1->text(),
                        MaskEdit2->text(), true);
}

Tr_talfighi &r_talfighi() { return oneForm<Tr_talfighi>(); }

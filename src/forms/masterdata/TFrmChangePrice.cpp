/*
 * Builds and drives the re-pricing dialog. It has an insurer code and name, an optional service
 * code and name, and a from/to date pair, with an action table holding a run button and a close
 * button. Each CodePair links a code box to its name box and moves focus on. Enter walks forward
 * through the fields, and the event filter sends Up back. Every show clears the inputs and focuses
 * the insurer code. The run step checks the dates and the insurer, turns the codes into whole
 * numbers, and hands them with the raw date texts to repricing::reprice, then reports either that
 * nothing matched or how many rows changed.
 */
#include "forms/masterdata/TFrmChangePrice.h"
#include "forms/shell/oneform.h"

#include "core/database/nullorder.h"
#include "core/masterdata/repricing.h"
#include "core/shell/mastdata.h"
#include "core/shell/numbers.h"
#include "forms/shell/TFmDefination.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/codepair.h"
#include "forms/shell/navigation.h"
#include "forms/shell/platformbox.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

// Returns the single instance that oneForm keeps for this type.
TFrmChangePrice &FrmChangePrice() { return oneForm<TFrmChangePrice>(); }

TFrmChangePrice::TFrmChangePrice(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFrmChangePrice"));
    setWindowTitle(QStringLiteral("تغيير قيمت"));
    setLayoutDirection(Qt::RightToLeft);
    // Neither entry sets a shortcut key, since .key is empty. Only the run action is flagged as
    // saving.
    ActionList1 = new ActionTable(this, {
        {.name = "but_printClick", .button = "but_print", .caption = "تغيير قيمت", .key = {},
         .handler = [this] { but_printClick(); }, .image = ImageList::Apply, .saves = true},
        {.name = "But_closeClick", .button = "But_close", .caption = "F10    خروج", .key = {},
         .handler = [this] { But_closeClick(); }, .image = ImageList::Close},
    });
    // Creates a line edit owned by the dialog and gives it the object name passed in.
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    c_bimeh = edit("c_bimeh");
    n_bimeh = edit("n_bimeh");
    c_servic = edit("c_servic");
    n_servic = edit("n_servic");
    // Both date boxes use the eight-digit Shamsi date mask.
    az_date = new MaskEdit(MaskEdit::ShamsiDate8, QStringLiteral("az_date"), this);
    to_date = new MaskEdit(MaskEdit::ShamsiDate8, QStringLiteral("to_date"), this);
    // The insurer code is looked up in Organs_m, and after it focus moves to the service code.
    new CodePair(c_bimeh, n_bimeh, {.table = QStringLiteral("Organs_m"), .next = c_servic});
    // Both the pick list and the name lookup take only active services. The list is ordered by
    // name, with nulls placed by db::nullsLow.
    new CodePair(c_servic, n_servic,
                 {.table = QStringLiteral("Services"),
                  .listSql = QStringLiteral("select code, name from Services where active = 1 order by ") + db::nullsLow(QStringLiteral("name")),
                  .next = az_date,
                  .nameSql = QStringLiteral("select name from Services where code = :code and active = 1")});
    // Enter on the first date goes to the second; no next control is set for the second date here.
    setNextControl(az_date, to_date);
    new EnterToNextControl(this);
    // These two installs are what let eventFilter below catch Up on the service code and the first
    // date.
    c_servic->installEventFilter(this);
    az_date->installEventFilter(this);

    // In each row the code box gets one part of the width and the name box three.
    auto pairRow = [this](QLineEdit *code, QLineEdit *name) {
        auto *h = new QHBoxLayout;
        h->addWidget(code, 1);
        h->addWidget(name, 3);
        return h;
    };
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral(" بيمه :"), pairRow(c_bimeh, n_bimeh));
    form->addRow(QStringLiteral("سرويس :"), pairRow(c_servic, n_servic));
    form->addRow(QStringLiteral("ازتاريخ :"), az_date);
    form->addRow(QStringLiteral("لغايت :"), to_date);
    auto *l = new QVBoxLayout(this);
    l->addWidget(ActionList1->toolbar());
    l->addLayout(form);

    // Registers the dialog's route by its object name, so the main form reaches the shared
    // instance.
    MAINFORM().setRoute(QStringLiteral("TFrmChangePrice"), [] { return &FrmChangePrice(); });
}

// FormShow runs inside platform::guarded after every base show, so each reopening starts from
// cleared fields.
void TFrmChangePrice::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    platform::guarded([this] { FormShow(); });
}

void TFrmChangePrice::keyPressEvent(QKeyEvent *event) {
    // Escape is accepted and dropped, so QDialog never rejects the dialog on Escape; closing goes
    // through the close action.
    if (event->key() == Qt::Key_Escape) return event->accept();
    QDialog::keyPressEvent(event);
}

// Up goes back: from the service to the insurer, from the first date to the service.
bool TFrmChangePrice::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Up) {
        // For any other watched widget, back stays null and the key falls through to QDialog.
        QWidget *back = watched == c_servic ? static_cast<QWidget *>(c_bimeh)
                        : watched == az_date ? static_cast<QWidget *>(c_servic)
                                             : nullptr;
        if (back) {
            back->setFocus(Qt::BacktabFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmChangePrice::FormShow() {
    c_bimeh->clear();
    c_servic->clear();
    az_date->clear();
    to_date->clear();
    c_bimeh->setFocus();
}

void TFrmChangePrice::but_printClick() {
    // Both dates are required before anything else is checked. A missing date shows kNoRange and
    // does not move focus.
    if (az_date->isBlank() || to_date->isBlank()) {
        errore().Show(repricing::kNoRange);
        return;
    }
    // An empty insurer would match nothing or everything: it is asked for instead.
    if (c_bimeh->text().trimmed().isEmpty()) {
        errore().Show(repricing::kNoInsurer);
        c_bimeh->setFocus();
        return;
    }
    const qint64 insurer = numbers::wholeOf(c_bimeh->text());
    // An empty service box leaves service as std::nullopt, so reprice is called with no service.
    std::optional<qint64> service;
    if (!c_servic->text().trimmed().isEmpty()) service = numbers::wholeOf(c_servic->text());
    const repricing::Result r = repricing::reprice(mastdata().Dent, insurer, service, az_date->text(), to_date->text());
    // The two counts lead to two different messages. With 5 rows selected and 3 changed, the
    // message is kDone, a newline and "3". With 0 selected, only kNothingFound is shown.
    if (r.selected == 0)
        platform::messageBox(repricing::kNothingFound);
    else
        platform::messageBox(repricing::kDone + QStringLiteral("\n") + QString::number(r.changed));
}

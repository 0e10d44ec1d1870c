/*
 * A dialog that narrows the treatment record's events grid. It gathers a range of treatment dates,
 * a service, a doctor and four teeth. On F1 or the ok button it reopens the record's own Events
 * data set with the statement events::filterStatement builds. That statement is built for the
 * visit number the record's sh_p held when this form was last shown. Every show runs FormShow,
 * which reads that number and empties the boxes, so the record must hold its visit before the
 * filter is opened. Esc or cancel rejects and leaves the events set as it was.
 */
#include "forms/treatment/Tfilter_darman.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"

#include "core/database/dataset.h"
#include "core/shell/mastdata.h"
#include "core/treatment/events.h"
#include "core/masterdata/services.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/codepair.h"
#include "forms/shell/escape.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/navigation.h"
#include "forms/shell/platformbox.h"
#include "forms/treatment/Tdarman.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>

const QString Tfilter_darman::kIncompleteRange = QStringLiteral("محدوده تاريخي ثبت ناقص مي باشد");

// One shared instance; the treatment record and others reach the filter through this call.
Tfilter_darman &filter_darman() { return oneForm<Tfilter_darman>(); }

Tfilter_darman::Tfilter_darman(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tfilter_darman"));
    setLayoutDirection(Qt::RightToLeft);
    auto *g = new QGridLayout(this);
    // Makes a named line edit with the given maximum length on this dialog.
    auto edit = [this](const char *objectName, int maxLength) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(objectName));
        e->setMaxLength(maxLength);
        return e;
    };
    az_date = new MaskEdit(MaskEdit::ShamsiDate8, QStringLiteral("az_date"), this);
    ta_date = new MaskEdit(MaskEdit::ShamsiDate8, QStringLiteral("ta_date"), this);
    // Both date boxes share one set of exit options, so a date later than today in either box
    // shows kMsgStartAfterToday.
    DateExitOptions options;
    options.laterThanTodayMessage = kMsgStartAfterToday;
    az_date->useDateExit(options);
    ta_date->useDateExit(options);
    c_servic = edit("c_servic", 6);
    n_servic = edit("n_servic", 100);
    c_doctor = edit("c_doctor", 5);
    n_doctor = edit("n_doctor", 50);
    // Each tooth box takes one character, and its validator accepts only a digit from 1 to 8 or
    // nothing.
    for (int i = 0; i < 4; ++i) {
        dandan[i] = new QLineEdit(this);
        dandan[i]->setObjectName(QStringLiteral("dandan%1").arg(i + 1));
        dandan[i]->setMaxLength(1);
        dandan[i]->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[1-8]?")), dandan[i]));
    }
    ok = new QPushButton(QStringLiteral("تاييد F1"), this);
    ok->setObjectName(QStringLiteral("ok"));
    cancel = new QPushButton(QStringLiteral("انصراف Esc"), this);
    cancel->setObjectName(QStringLiteral("cancel"));

    g->addWidget(new QLabel(QStringLiteral(" تاريخ معالجه  از:"), this), 0, 0);
    g->addWidget(az_date, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("لغايت:"), this), 0, 2);
    g->addWidget(ta_date, 0, 3);
    g->addWidget(new QLabel(QStringLiteral(" سرويس:"), this), 1, 0);
    g->addWidget(c_servic, 1, 1);
    g->addWidget(n_servic, 1, 2, 1, 3);
    g->addWidget(new QLabel(QStringLiteral(" پزشك معالج :"), this), 2, 0);
    g->addWidget(c_doctor, 2, 1);
    g->addWidget(n_doctor, 2, 2, 1, 3);
    g->addWidget(new QLabel(QStringLiteral(" شماره دندان:"), this), 3, 0);
    // The teeth sit as a two-by-two cross: the second and first boxes on one row, over the fourth
    // and third.
    g->addWidget(dandan[1], 3, 1);
    g->addWidget(dandan[0], 3, 2);
    g->addWidget(dandan[3], 4, 1);
    g->addWidget(dandan[2], 4, 2);
    g->addWidget(ok, 5, 1);
    g->addWidget(cancel, 5, 2);

    // The service list is the dentistry services, in the language chosen by mastdata().zaban being
    // 1; Enter from the service pair goes on to c_doctor.
    new CodePair(c_servic, n_servic,
                 {.table = QStringLiteral("Services"),
                  .listSql = services::dentistryServicesSql(mastdata().zaban == 1),
                  .next = c_doctor});
    new CodePair(c_doctor, n_doctor, {.table = QStringLiteral("doctors"), .next = dandan[0]});
    // Enter chain: az_date, ta_date, then c_servic, whose pair leads to c_doctor, whose pair leads
    // to dandan[0], then dandan[1] and dandan[2]; dandan[3] leads to ok.
    setNextControl(az_date, ta_date);
    setNextControl(ta_date, c_servic);
    setNextControl(dandan[0], dandan[1]);
    setNextControl(dandan[1], dandan[2]);
    setNextControl(dandan[3], ok);
    new EnterToNextControl(this, true);
    // Down goes where Enter goes (the code pairs move on Down themselves); Up goes back.
    m_downs = {az_date, ta_date, dandan[0], dandan[1], dandan[3]};
    m_ups = {{ta_date, az_date}, {c_servic, ta_date}, {c_doctor, c_servic},
             {dandan[0], c_doctor}, {dandan[1], dandan[0]}, {dandan[3], dandan[2]}};
    // The filter is installed only on the boxes named in m_downs or m_ups; c_servic and c_doctor
    // appear only for Up.
    for (QWidget *box : std::initializer_list<QWidget *>{az_date, ta_date, c_servic, c_doctor, dandan[0], dandan[1], dandan[3]})
        box->installEventFilter(this);

    // Ok and F1 both run okClick inside platform::guarded; cancel and Esc both run cancelClick.
    connect(ok, &QPushButton::clicked, this, [this] { platform::guarded([this] { okClick(); }); });
    platform::onSignal(cancel, &QPushButton::clicked, this, [this] { cancelClick(); });
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { platform::guarded([this] { okClick(); }); });
    escape::onEscape(this, [this] { cancelClick(); });
}

void Tfilter_darman::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    platform::guarded([this] { FormShow(); });
}

void Tfilter_darman::FormShow() {
    // The visit is taken from the record's visit box at show time; text that is not a number gives
    // 0.
    FilterVisitNo = darman().sh_p->text().trimmed().toInt();
    az_date->clear();
    ta_date->clear();
    for (QLineEdit *e : {c_servic, c_doctor}) e->clear();
    for (QLineEdit *e : dandan) e->clear();
    az_date->setFocus(Qt::OtherFocusReason);
}

// Builds the filter for FilterVisitNo and reopens the record's events with it, then closes as
// accepted.
void Tfilter_darman::okClick() {
    events::Filter f;
    f.rid2 = FilterVisitNo;
    // With only one end of the range typed, the incomplete-range message is shown; the dates go
    // into the filter only when both ends are filled.
    if (az_date->isBlank() != ta_date->isBlank()) errore().Show(kIncompleteRange);
    if (!az_date->isBlank() && !ta_date->isBlank()) {
        f.from = az_date->text().trimmed();
        f.to = ta_date->text().trimmed();
    }
    // Doctor, service and teeth go in exactly as typed, untrimmed; filterStatement decides what an
    // empty box means.
    f.doctor = c_doctor->text();
    f.service = c_servic->text();
    for (int i = 0; i < 4; ++i) f.teeth[i] = dandan[i]->text();
    const events::Statement s = events::filterStatement(f);
    // The record's own data set is reopened on the Dent database, so the record's grid shows the
    // filtered rows once this dialog closes.
    DataSet &set = *darman().Events;
    set.setDatabase(mastdata().Dent);
    set.open(s.sql, s.params);
    accept();
}

void Tfilter_darman::cancelClick() { reject(); }

// Down on a box in m_downs moves on as Enter would. Up on a box in m_ups jumps to its mapped box.
// Both keys are consumed there; every other key goes on to the dialog.
bool Tfilter_darman::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *box = qobject_cast<QWidget *>(watched);
        if (key->key() == Qt::Key_Down && m_downs.contains(box)) {
            focusNextControl(box);
            return true;
        }
        if (key->key() == Qt::Key_Up && m_ups.contains(box)) {
            m_ups.value(box)->setFocus(Qt::BacktabFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

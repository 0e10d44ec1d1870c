/*
 * Builds the dental services statistics form. The services whose names match Edit1 are listed for
 * ticking, and the run previews the statistics rows for the ticked services between two dates,
 * optionally for one doctor. Each edit of the name filter, and each showing, rebuilds the list
 * with nothing ticked. The run reads its rows into a local data set only for the preview.
 */
#include "forms/reports/Tp_karkerd.h"
#include "forms/shell/oneform.h"
#include "forms/shell/onsignal.h"

#include "core/database/dataset.h"
#include "core/reports/worklists.h"
#include "core/shell/mastdata.h"
#include "forms/reports/reportgrid.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/codepair.h"
#include "forms/shell/escape.h"
#include "forms/shell/maskedit.h"
#include "forms/shell/platformbox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

Tp_karkerd &p_karkerd() { return oneForm<Tp_karkerd>(); }

Tp_karkerd::Tp_karkerd(QWidget *parent) : ReportForm(QStringLiteral("Tp_karkerd"), QStringLiteral("آمار سرويس هاي دندانپزشكي"), parent) {
    // Escape closes the form at once, without running the report.
    escape::onEscape(this, [this] { close(); });
    Edit1 = codeBox(QStringLiteral("Edit1"));
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setMinimumHeight(120);
    CheckListBox2 = new QListWidget(this);
    CheckListBox2->setObjectName(QStringLiteral("CheckListBox2"));
    CheckListBox2->hide();
    CheckBox1 = new QCheckBox(this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // The box ticks or unticks every listed service in one go; it acts only on a user's click,
    // because setChecked in fillServices does not emit clicked.
    platform::onSignal(CheckBox1, &QCheckBox::clicked, this, [this](bool on) {
        for (int i = 0; i < CheckListBox1->count(); ++i) CheckListBox1->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    });
    // Each edit of the name filter rebuilds the list, which drops any ticks already made.
    connect(Edit1, &QLineEdit::textChanged, this, [this] { platform::guarded([this] { fillServices(); }); });
    c_doctor = codeBox(QStringLiteral("c_doctor"));
    n_doctor = nameBox(QStringLiteral("n_doctor"));
    MEdit1 = dateBox(QStringLiteral("MEdit1"), ReportDateCheck::ValidOnly, true);
    MEdit2 = dateBox(QStringLiteral("MEdit2"), ReportDateCheck::ValidOnly, false);
    new CodePair(c_doctor, n_doctor, {.table = QStringLiteral("doctors"), .next = MEdit1});
    BitBtn1 = new QPushButton(QStringLiteral("نمايش گزارش"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("انصراف"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    connect(BitBtn1, &QPushButton::clicked, this, [this] { platform::guarded([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::close);
    setFilterOrder({Edit1, CheckListBox1, c_doctor, MEdit1, MEdit2, BitBtn1});

    auto *g = new QGridLayout;
    addCaptioned(g, {{"محدودسازي بر اساس نام سرويس", Edit1}, {"نوع ليست:", CheckListBox1}, {QString(), CheckBox1},
                     {"پزشك مربوطه :", c_doctor}, {QString(), n_doctor}, {"از تاريخ :", MEdit1}, {"لغايت تاريخ :", MEdit2}},
                 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *l = new QVBoxLayout(this);
    l->addLayout(g);
    l->addLayout(buttons);
    QuickRep1 = worklists::statisticsLayout();
    resize(480, 420);

    MAINFORM().setRoute(QStringLiteral("Tp_karkerd"), [] { return &p_karkerd(); });
}

void Tp_karkerd::fillServices() {
    // The all box is cleared because the rebuilt list starts with no ticks.
    CheckBox1->setChecked(false);
    CheckListBox1->clear();
    CheckListBox2->clear();
    const reports::Statement s = worklists::statisticsServices(Edit1->text());
    DataSet list;
    list.setDatabase(mastdata().Dent);
    list.open(s.sql, s.params);
    // The hidden CheckListBox2 gets each row's code at the same index as its name in
    // CheckListBox1; checkedCodes relies on the two lists staying in step.
    for (int r = 0; r < list.recordCount(); ++r) {
        auto *item = new QListWidgetItem(list.value(r, QStringLiteral("name")).toString(), CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        CheckListBox2->addItem(list.value(r, QStringLiteral("code")).toString());
    }
}

QStringList Tp_karkerd::checkedCodes() const {
    QStringList codes;
    // For example, with names A, B and C listed and B and C ticked, the codes at indexes 1 and 2
    // of the hidden list are returned, in list order.
    for (int i = 0; i < CheckListBox1->count(); ++i)
        if (CheckListBox1->item(i)->checkState() == Qt::Checked) codes << CheckListBox2->item(i)->text();
    return codes;
}

void Tp_karkerd::FormShow() {
    // The base showing runs first; then the doctor's name is emptied and the service list is
    // rebuilt from the filter text now in Edit1.
    ReportForm::FormShow();
    n_doctor->clear();
    fillServices();
    Edit1->setFocus();
}

void Tp_karkerd::BitBtn1Click() {
    // When takeDates refuses the dates, the run stops before anything is opened.
    if (!takeDates(MEdit1, MEdit2)) return;
    QString title = reports::rangeTitle(QStringLiteral("آمار سرويس هاي دندانپزشكي از تاريخ :  "), MEdit1->text(), MEdit2->text());
    QVariant doctor;
    // The doctor filter depends on the name box being filled, not the code box. The code's text is
    // then turned into a number, and text that is not a number gives 0.
    if (!n_doctor->text().isEmpty()) {
        doctor = c_doctor->text().trimmed().toLongLong();
        title += QStringLiteral("   نام پزشك  :   ") + n_doctor->text();
    }
    const reports::Statement s = worklists::statistics(MEdit1->text(), MEdit2->text(), checkedCodes(), doctor);
    // The rows are read into a data set that lives only until this method returns.
    DataSet rows;
    rows.setDatabase(mastdata().Dent);
    rows.open(s.sql, s.params);
    QuickRep1.setLabel(reports::kLabelReport, title);
    // An empty range previews an empty list with a sum of 0.
    preview(QuickRep1, print::DataSetRows(rows), MEdit1->text(), MEdit2->text());
}

bool Tp_karkerd::eventFilter(QObject *watched, QEvent *event) {
    // Enter on the run button runs the report.
    if (watched == BitBtn1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The key becomes a click, so it runs through the same guarded handler as the mouse,
            // and it is consumed rather than passed on.
            BitBtn1->click();
            return true;
        }
    }
    return ReportForm::eventFilter(watched, event);
}

/*
 * Builds and drives the editor for insurer-and-service exceptions. Two grids list services and
 * insurers side by side, and the current row of each names the pair. Clicking either grid calls
 * show_rec, which loads that pair's exception into five value boxes and records it, together with
 * its stored row, in m_loaded. The save writes the boxes for the current pair through
 * exceptions::save with m_loaded, then makes the new values and row the baseline. A filter panel
 * with a code range and an insurer feeds the printed list, which is kept in lastPrint and
 * previewed. Hiding closes both data sets, and each show reopens them unfiltered.
 */
#include "forms/masterdata/TRaftar.h"
#include "forms/shell/oneform.h"

#include "core/database/clinicrow.h"
#include "core/masterdata/insurers.h"
#include "core/masterdata/masterrows.h"
#include "core/shell/mastdata.h"
#include "forms/print/printpreview.h"
#include "forms/shell/digits.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/codepair.h"
#include "forms/shell/coderefusal.h"
#include "forms/shell/columnfit.h"
#include "forms/shell/exitchecks.h"
#include "forms/shell/navigation.h"
#include "forms/shell/platformbox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
// The key column's field name in both the services and the insurers data sets.
const QString kCode = QStringLiteral("code");
}

TRaftar &Raftar() { return oneForm<TRaftar>(); }

TRaftar::TRaftar(QWidget *parent) : MasterEditor(QStringLiteral("TRaftar"), QStringLiteral("استثنائات بيمه وسرويس"), parent) {
    // The form's buttons stand on it; the action list only carries their keys.
    ActionList1 = new ActionTable(this, {
        // F2 presses the save button: its save leaves the box and runs the values' checks.
        {.name = "BitBtn1Click", .key = Qt::Key_F2, .handler = [this] { BitBtn1->click(); }},
        {.name = "BUT_PRINTClick", .key = Qt::Key_F7, .handler = [this] { BUT_PRINTClick(); }},
        {.name = "BitBtn2Click", .key = Qt::Key_F10, .handler = [this] { BitBtn2Click(); }},
    });

    QService = dataSet("QService");
    Qbimeh = dataSet("Qbimeh");
    DBGrid2 = grid("DBGrid2", QService,
                   {{"code", "کد"}, {"name", "سرويس"}, {"Tcode", "گروه سرويس"}, {"tarefeh", "تعرفه"}, {"mazad", "مازاد"}});
    DBGrid1 = grid("DBGrid1", Qbimeh, {{"code", "کد"}, {"name", "سازمان بيمه گر"}});
    // The exception's service and insurer are the rows picked in these lists.
    DBGrid2->setProperty(kFilledColumns, QStringList{QStringLiteral("raftar.SERCODE")});
    DBGrid1->setProperty(kFilledColumns, QStringList{QStringLiteral("raftar.BIMEHCODE")});
    // gridKey treats sheet 0 as the services grid and any other sheet as the insurers grid, so
    // this order of adding matters.
    addSheet(QService, DBGrid2, nullptr);
    addSheet(Qbimeh, DBGrid1, nullptr);
    // A click on either grid changes the pair, so either one reloads the value boxes.
    for (QTableView *g : {DBGrid2, DBGrid1})
        connect(g, &QTableView::clicked, this, [this] { platform::guarded([this] { show_rec(); }); });

    QFrame *values = frame("Panel1", QString());
    Edit1 = box(values, "Edit1", QStringLiteral("تعرفه:"));
    Edit2 = box(values, "Edit2", QStringLiteral("مازاد:"));
    Edit3 = box(values, "Edit3", QStringLiteral("فرانشيز:"));
    Edit4 = box(values, "Edit4", QStringLiteral("سهم بيمار"));
    Edit5 = box(values, "Edit5", QStringLiteral("سهم بيمه:"));
    // Each value box is fitted to its own column of the raftar table. This list fixes which column
    // each box edits.
    const QList<std::pair<QLineEdit *, const char *>> columns = {
        {Edit1, "TAREFEH"}, {Edit2, "TAFAVOT"}, {Edit3, "darsad"}, {Edit4, "bimar"}, {Edit5, "SAZMAN"}};
    for (const auto &[b, column] : columns) fitToColumn(b, QStringLiteral("raftar"), QLatin1String(column));

    // Helper for plain buttons: every click runs its handler inside platform::guarded.
    auto button = [this](const char *name, const QString &caption, std::function<void()> handler) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, [handler] { platform::guarded(handler); });
        return b;
    };
    BitBtn1 = new QPushButton(QStringLiteral("F2 ذخيره "), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    ::saveButton(BitBtn1, values, [this] { BitBtn1Click(); });
    BUT_PRINT = button("BUT_PRINT", QStringLiteral("F7 چاپ"), [this] { BUT_PRINTClick(); });
    BitBtn2 = button("BitBtn2", QStringLiteral("F10 خروج"), [this] { BitBtn2Click(); });
    // Enter walks through the five values and ends on the save button.
    order({Edit1, Edit2, Edit3, Edit4, Edit5, BitBtn1});

    QFrame *filter = frame("Panel2", QStringLiteral("محدود سازي  گزارش"));
    Az_code = box(filter, "Az_code", QStringLiteral("از کد :"));
    Ta_code = box(filter, "Ta_code", QStringLiteral("تا کد :"));
    // Both ends of the code range accept digits only.
    for (QLineEdit *b : {Az_code, Ta_code})
        acceptDigitsOnly(b);
    std::tie(c_bimeh, n_bimeh) = codeNameBoxes(filter, "c_bimeh", "n_bimeh", QStringLiteral("بيمه :"));
    new CodePair(c_bimeh, n_bimeh, {.table = QStringLiteral("vlab_organ")});
    setNextControl(Az_code, Ta_code);
    setNextControl(Ta_code, c_bimeh);
    move(Az_code, Qt::Key_Down, c_bimeh);
    move(Ta_code, Qt::Key_Right, Az_code);

    auto *grids = new QHBoxLayout;
    grids->addWidget(DBGrid2, 3);
    grids->addWidget(DBGrid1, 2);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {BitBtn1, BUT_PRINT, BitBtn2}) buttons->addWidget(b);
    buttons->addStretch();
    auto *lower = new QHBoxLayout;
    lower->addWidget(values);
    lower->addWidget(filter);
    lower->addLayout(buttons);
    auto *l = new QVBoxLayout(this);
    l->addLayout(grids, 1);
    l->addLayout(lower);
    resize(900, 650);

    MAINFORM().setRoute(QStringLiteral("TRaftar"), [] { return &Raftar(); });
}

void TRaftar::showEvent(QShowEvent *event) {
    MasterEditor::showEvent(event);
    platform::guarded([this] { FormShow(); });
}

void TRaftar::hideEvent(QHideEvent *event) {
    // Both sets are closed on hide. FormShow sets their database again and reopens them on the
    // next show.
    QService->close();
    Qbimeh->close();
    MasterEditor::hideEvent(event);
}

void TRaftar::FormShow() {
    QService->setDatabase(mastdata().Dent);
    Qbimeh->setDatabase(mastdata().Dent);
    // Clearing the four search texts makes typing on a grid start a new search after each show.
    serviceName.clear();
    serviceCode.clear();
    insurerName.clear();
    insurerCode.clear();
    openInsurers(QString(), false);
    openServices(QString(), false);
    DBGrid2->setFocus();
}

void TRaftar::openServices(const QString &text, bool byCode) {
    QVariantMap params;
    // servicesSql returns the SQL and fills the bound parameters through the pointer; both go to
    // the same open call.
    const QString sql = exceptions::servicesSql(text, byCode, &params);
    QService->open(sql, params);
}

void TRaftar::openInsurers(const QString &text, bool byCode) {
    QVariantMap params;
    const QString sql = exceptions::insurersSql(text, byCode, &params);
    Qbimeh->open(sql, params);
}

bool TRaftar::gridKey(int sheet, QKeyEvent *key) {
    // Enter moves from the services grid to the insurers grid, and from the insurers grid to the
    // first value box, so the pair is chosen before the values. Any other key goes to typeToSearch
    // with that grid's own search texts, and only that grid is reopened.
    const bool services = sheet == 0;
    QString &name = services ? serviceName : insurerName;
    QString &code = services ? serviceCode : insurerCode;
    auto reopen = [this, services](const QString &text, bool byCode) {
        if (services)
            openServices(text, byCode);
        else
            openInsurers(text, byCode);
    };
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        (services ? static_cast<QWidget *>(DBGrid1) : Edit1)->setFocus(Qt::TabFocusReason);
        return true;
    }
    return typeToSearch(key, code, name, reopen);
}

void TRaftar::show_rec() {
    // Until FormShow has opened both sets, a click does nothing.
    if (!QService->isOpen() || !Qbimeh->isOpen()) return;
    // Clearing first means a pair with no row on either side, or with no stored exception, shows
    // empty boxes and has no loaded state.
    for (QLineEdit *b : boxes()) b->clear();
    m_loaded.reset();
    if (QService->recNo() < 0 || Qbimeh->recNo() < 0) return;
    const auto e = exceptions::load(mastdata().Dent, QService->field(kCode).toLongLong(), Qbimeh->field(kCode).toLongLong());
    if (!e) return;
    Edit1->setText(e->tariff);
    Edit2->setText(e->surplus);
    Edit3->setText(e->percent);
    Edit4->setText(e->patient);
    Edit5->setText(e->insurer);
    // Pairs the values just shown with the row as read now; the save compares against this.
    m_loaded = {typed(), storedPair()};
}

edited::Stored TRaftar::storedPair() const {
    return edited::read(mastdata().Dent, QStringLiteral("raftar"),
                        QVariantMap{{QStringLiteral("SERCODE"), QService->field(kCode)},
                                    {QStringLiteral("BIMEHCODE"), Qbimeh->field(kCode)}});
}

exceptions::Exception TRaftar::typed() const {
    return {Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(), Edit5->text()};
}

void TRaftar::BitBtn1Click() {
    // Without a service and an insurer there is no pair to write.
    if (QService->recNo() < 0 || Qbimeh->recNo() < 0) return;
    // Empty boxes are saved as "0". For example, typing only the tariff writes 0 for the other
    // four, and the boxes show those zeros.
    for (QLineEdit *b : boxes())
        if (b->text().isEmpty()) b->setText(QStringLiteral("0"));
    // If savedWithKnownCodes reports a failure, m_loaded and focus stay as they were.
    if (!savedWithKnownCodes(this, [this] {
            exceptions::save(mastdata().Dent, QService->field(kCode).toLongLong(), Qbimeh->field(kCode).toLongLong(),
                             typed(), m_loaded);
        }))
        return;
    // After a successful save, the written values and the re-read row become the new baseline, so
    // a later save compares against them.
    m_loaded = {typed(), storedPair()};
    DBGrid2->setFocus();
}

void TRaftar::BUT_PRINTClick() {
    Tmastdata &m = mastdata();
    print::Layout layout = exceptions::listLayout();
    // The filter is the two code texts and the insurer code as typed. A missing clinic name prints
    // as empty. The server date is passed once alone and once with the server time.
    lastPrint = exceptions::list(layout, m.Dent, {Az_code->text(), Ta_code->text(), c_bimeh->text()},
                                 clinicrow::name(m.Dent).value_or(QString()), m.ServerDate(), {m.ServerDate(), m.ServerTime()});
    printing::preview(*lastPrint, this);
    // The filter boxes are cleared after each print, so the next list starts unfiltered.
    for (QLineEdit *b : {Az_code, Ta_code, c_bimeh}) b->clear();
    Az_code->setFocus();
}

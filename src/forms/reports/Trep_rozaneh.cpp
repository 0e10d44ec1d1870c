/*
 * Builds the daily report form, with a patient page and a cash page over one date and time window.
 * F1 runs the admissions list into ADOQuery4, and F2 runs the cash list into ADOQuery5 and its
 * totals into a local data set. Each of them first goes through BuildDailyFilters, which stores
 * the window in m_window and sets FiltersOk. The cash mode radios choose with cashier, without
 * cashier or all for both cash statements. The two print actions read the same shared queries. The
 * per-doctor action reads only the two date boxes into ADOQuery6 and previews at once.
 */
#include "forms/reports/Trep_rozaneh.h"
#include "forms/shell/oneform.h"

#include "core/database/dataset.h"
#include "core/reports/table.h"
#include "core/shell/mastdata.h"
#include "forms/reports/reportgrid.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/codepair.h"
#include "forms/shell/maskedit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

Trep_rozaneh &rep_rozaneh() { return oneForm<Trep_rozaneh>(); }

Trep_rozaneh::Trep_rozaneh(QWidget *parent) : ReportForm(QStringLiteral("Trep_rozaneh"), QStringLiteral("گزارش  روزانه"), parent) {
    P_header = headerLabel(QStringLiteral("P_header"), QStringLiteral("گزارش  روزانه"));
    MaskEdit1 = dateBox(QStringLiteral("MaskEdit1"), ReportDateCheck::Full, true);
    az_time = timeBox(QStringLiteral("az_time"));
    MaskEdit2 = dateBox(QStringLiteral("MaskEdit2"), ReportDateCheck::Full, false);
    to_time = timeBox(QStringLiteral("to_time"));
    c_shift = new QLineEdit(this);
    c_shift->setObjectName(QStringLiteral("c_shift"));
    n_shift = nameBox(QStringLiteral("n_shift"));
    c_doctor = new QLineEdit(this);
    c_doctor->setObjectName(QStringLiteral("c_doctor"));
    n_doctor = nameBox(QStringLiteral("n_doctor"));
    // The shift box takes non-digit codes and its name is not checked against the table; the
    // doctor pair keeps the defaults.
    new CodePair(c_shift, n_shift, {.table = QStringLiteral("shift"), .check = CodePair::NameCheck::None, .digitsOnly = false});
    new CodePair(c_doctor, n_doctor, {.table = QStringLiteral("doctors")});
    // The doctor box is not in the filter order; only the dates, times and shift are.
    setFilterOrder({MaskEdit1, MaskEdit2, az_time, to_time, c_shift});
    auto radio = [this](const QString &name, const QString &text) {
        auto *r = new QRadioButton(text, this);
        r->setObjectName(name);
        return r;
    };
    R_cash = radio(QStringLiteral("R_cash"), QStringLiteral("با صندوقدار"));
    R_no_cash = radio(QStringLiteral("R_no_cash"), QStringLiteral("بدون صندوقدار"));
    R_all = radio(QStringLiteral("R_all"), QStringLiteral("همه حالات"));
    // All is the default and also the fallback mode() uses when neither other radio is checked.
    R_all->setChecked(true);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    DBGrid3 = reportGrid(this, QStringLiteral("DBGrid3"));
    DBGrid4 = reportGrid(this, QStringLiteral("DBGrid4"));
    Edit1 = totalBox(QStringLiteral("Edit1"));
    kol_par = totalBox(QStringLiteral("kol_par"));
    kol_bar = totalBox(QStringLiteral("kol_bar"));
    kol = totalBox(QStringLiteral("kol"));
    // Page index 0 is the patient list and index 1 the cash list; the run actions select them by
    // these numbers.
    addResultPage(PageControl1, QStringLiteral("گزارش روزانه بيمار"), DBGrid3, {{"تعداد كل بيمار هاي ثبت شده :", Edit1}}, 3);
    addResultPage(PageControl1, QStringLiteral("گزارش روزانه صندوق"), DBGrid4, {{"جمع دريافتي:", kol_par}, {"جمع برگشتي :", kol_bar}, {"جمع كل", kol}}, 3);

    actions()->add({.name = "But_bimarClick", .button = "But_bimar", .caption = " F1  گزارش بيمار", .key = Qt::Key_F1, .handler = [this] { But_bimarClick(); }});
    actions()->add({.name = "But_cashClick", .button = "But_cash", .caption = "F2 گزارش صندوق", .key = Qt::Key_F2, .handler = [this] { But_cashClick(); }});
    actions()->add({.name = "But_printClick", .button = "But_print", .caption = "چاپ بيمار", .key = Qt::Key_F7, .handler = [this] { But_printClick(); }});
    actions()->add({.name = "But_print_cashClick", .button = "But_print_cash", .caption = "چاپ صندوق", .handler = [this] { But_print_cashClick(); }});
    actions()->add({.name = "But_docClick", .button = "But_doc", .caption = "گزارش به تفکيک پزشک ", .handler = [this] { But_docClick(); }});
    addCloseAction([] {
        mastdata().ADOQuery5->close();
        mastdata().ADOQuery4->close();
    });

    auto *g = new QGridLayout;
    addCaptioned(g, {{" ازتاريخ :", MaskEdit1}, {"از ساعت :", az_time}, {"لغايت :", MaskEdit2}, {"تا ساعت:", to_time},
                     {"شيفت :", c_shift}, {QString(), n_shift}, {" پزشك :", c_doctor}, {QString(), n_doctor}});
    auto *modes = new QGroupBox(QStringLiteral("گزارش براساس"), this);
    auto *ml = new QHBoxLayout(modes);
    for (QRadioButton *r : {R_cash, R_no_cash, R_all}) ml->addWidget(r);
    auto *l = new QVBoxLayout(this);
    l->addWidget(actions()->toolbar());
    l->addWidget(P_header);
    l->addLayout(g);
    l->addWidget(modes);
    l->addWidget(PageControl1, 1);
    // The three layouts are built once here; the print actions set their labels before each
    // preview.
    QuickRep3 = daily::admissionsLayout();
    QuickRep4 = daily::cashLayout();
    QuickRep3_doc = daily::perDoctorLayout();
    resize(950, 650);

    MAINFORM().setRoute(QStringLiteral("Trep_rozaneh"), [] { return &rep_rozaneh(); });
}

void Trep_rozaneh::FormShow() {
    // Closing ADOQuery4 on each show leaves the patient print with nothing until F1 runs again.
    mastdata().ADOQuery4->close();
    // The shift, the doctor and the cash mode keep their last values.
    ReportForm::FormShow();
}

daily::CashMode Trep_rozaneh::mode() const {
    // The checks are tested in order, with cashier first, then without; any other state means All.
    return R_cash->isChecked() ? daily::CashMode::WithCashier
           : R_no_cash->isChecked() ? daily::CashMode::WithoutCashier
                                    : daily::CashMode::All;
}

daily::Filter Trep_rozaneh::filter() const {
    // A doctor code that typedCode cannot read becomes a null QVariant in the filter.
    const auto doc = reports::typedCode(c_doctor->text(), QStringLiteral("doctors"), QStringLiteral("code"));
    // m_window is dereferenced, so this is called only after BuildDailyFilters has set FiltersOk.
    // The shift enters only as whether a code is typed.
    return {*m_window, !c_shift->text().trimmed().isEmpty(), doc ? QVariant(*doc) : QVariant()};
}

// Kind 0 builds the admission conditions and kind 1 the cash conditions. Both are cleared first,
// so only the kind just asked for holds a value. FiltersOk stays false when the window is refused.
void Trep_rozaneh::BuildDailyFilters(int kind) {
    AdmissionFilter = {};
    CashFilter = {};
    FiltersOk = false;
    m_window = takeWindow(MaskEdit1, MaskEdit2, az_time, to_time);
    if (!m_window) return;
    (kind == 0 ? AdmissionFilter : CashFilter) =
        daily::conditions(kind == 0 ? daily::Kind::Admissions : daily::Kind::Cash, filter());
    FiltersOk = true;
}

void Trep_rozaneh::But_bimarClick() {
    BuildDailyFilters(0);
    if (!FiltersOk) return;
    Tmastdata &dm = mastdata();
    // The filter is built again from the boxes as they read now, with the window just taken.
    const reports::Statement s = daily::admissions(filter());
    dm.OpenQuery4(s.sql, s.params);
    bindGrid(DBGrid3, dm.ADOQuery4, reports::gridColumns(daily::admissionColumns()));
    // The patient count shown is the number of rows the list returned.
    Edit1->setText(QString::number(dm.ADOQuery4->recordCount()));
    PageControl1->setCurrentIndex(0);
}

void Trep_rozaneh::But_cashClick() {
    BuildDailyFilters(1);
    if (!FiltersOk) return;
    Tmastdata &dm = mastdata();
    const daily::Filter f = filter();
    const reports::Statement s = daily::cashList(f, mode());
    dm.OpenQuery5(s.sql, s.params);
    // The par_shodeh column gets its title on the query before the grid binds to it.
    dm.ADOQuery5->setTitle("par_shodeh", QStringLiteral("پرداختي"));
    bindGrid(DBGrid4, dm.ADOQuery5, reports::gridColumns(daily::cashColumns(), daily::cashGridOrder()));
    // The three totals are reset to "0" first, so an empty totals result, or a null net, shows
    // zero rather than the previous run.
    for (QLineEdit *b : {kol_par, kol_bar, kol}) b->setText(QStringLiteral("0"));
    const reports::Statement t = daily::cashTotals(f, mode());
    DataSet totals;
    totals.setDatabase(dm.Dent);
    totals.open(t.sql, t.params);
    if (!totals.isEmpty()) {
        // The totals set is read from its first row only.
        const QVariant par = totals.value(0, "sum_par"), bar = totals.value(0, "sum_bar"), net = totals.value(0, "khal");
        kol_par->setText(par.isNull() ? QStringLiteral("0") : reports::amountText(par));
        kol_bar->setText(bar.isNull() ? QStringLiteral("0") : reports::amountText(bar));
        if (!net.isNull()) kol->setText(reports::amountText(net));
    }
    PageControl1->setCurrentIndex(1);
}

void Trep_rozaneh::But_printClick() {
    DataSet *q = mastdata().ADOQuery4;
    if (!q->isOpen() || q->isEmpty()) {
        errore().Show(reports::kMsgNothingToShow);
        return;
    }
    // The count label is taken from the rows being printed, not from Edit1.
    QuickRep3.setLabel(daily::kLabelCount, QString::number(q->recordCount()));
    preview(QuickRep3, print::DataSetRows(*q), MaskEdit1->text(), MaskEdit2->text());
}

void Trep_rozaneh::But_print_cashClick() {
    DataSet *q = mastdata().ADOQuery5;
    if (!q->isOpen() || q->isEmpty()) {
        errore().Show(reports::kMsgNothingToShow);
        return;
    }
    // The cash printout's labels are copied from the boxes as they read at printing time, times
    // included.
    QuickRep4.setLabel(daily::kLabelFromTime, az_time->text());
    QuickRep4.setLabel(daily::kLabelToTime, to_time->text());
    QuickRep4.setLabel(daily::kLabelPaid, kol_par->text());
    QuickRep4.setLabel(daily::kLabelBack, kol_bar->text());
    QuickRep4.setLabel(daily::kLabelNet, kol->text());
    // Set whole each time, so a doctor's name is never added twice.
    QuickRep4.setLabel(reports::kLabelReport, c_doctor->text().trimmed().isEmpty()
                                                  ? daily::kCashReportName
                                                  : daily::kCashReportName + QLatin1Char(' ') + n_doctor->text());
    preview(QuickRep4, print::DataSetRows(*q), MaskEdit1->text(), MaskEdit2->text());
}

void Trep_rozaneh::But_docClick() {
    Tmastdata &dm = mastdata();
    // Only the two date boxes are read here, with no window check, times, shift or doctor.
    const reports::Statement s = daily::perDoctor(MaskEdit1->text(), MaskEdit2->text());
    dm.OpenQuery6(s.sql, s.params);
    // An empty result shows the message and skips the preview, leaving ADOQuery6 open.
    if (dm.ADOQuery6->isEmpty()) {
        errore().Show(reports::kMsgNothingToShow);
        return;
    }
    preview(QuickRep3_doc, print::DataSetRows(*dm.ADOQuery6), MaskEdit1->text(), MaskEdit2->text());
}

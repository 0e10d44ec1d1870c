/*
 * Builds the doctors' performance report over a date and time window. Without a doctor, the run
 * fills qkarkerd with one summary row per doctor. With a doctor, it fills the shared
 * mastdata().ADOQuery3 with that doctor's events, which are shown twice: once as a plain list and
 * once as a split list. The run keeps its window, its date column, its filter without the doctor,
 * and the last statement. The debtor lists, the printouts and the Excel export are built from
 * these and from whatever ADOQuery3 holds at that moment.
 */
#include "forms/reports/Tdoctorkarkerd.h"
#include "forms/shell/oneform.h"

#include "core/database/dataset.h"
#include "core/reports/excel.h"
#include "core/reports/table.h"
#include "core/shell/mastdata.h"
#include "forms/reports/reportgrid.h"
#include "forms/shell/TMAINFORM.h"
#include "forms/shell/Terrore.h"
#include "forms/shell/actiontable.h"
#include "forms/shell/codepair.h"
#include "forms/shell/maskedit.h"

#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const QString kPressRun = QStringLiteral("كليد اجرا را فشار دهيد");
const QString kNoExcel = QStringLiteral("برنامه اي براي باز كردن فايل اكسل پيدا نشد");
const QString kWorkbookKept = QStringLiteral("فايل در اين مسير ذخيره شد: ");

}  // namespace

// The default opener hands the file to the desktop's program for it; a false return makes
// But_excelClick keep the workbook and say where it is.
std::function<bool(const QString &)> Tdoctorkarkerd::openWorkbook = [](const QString &file) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
};

Tdoctorkarkerd &doctorkarkerd() { return oneForm<Tdoctorkarkerd>(); }

Tdoctorkarkerd::Tdoctorkarkerd(QWidget *parent) : ReportForm(QStringLiteral("Tdoctorkarkerd"), QStringLiteral("گزارش كاركرد پزشكان"), parent) {
    MaskEdit1 = dateBox(QStringLiteral("MaskEdit1"), ReportDateCheck::None, true);
    MaskEdit2 = dateBox(QStringLiteral("MaskEdit2"), ReportDateCheck::None, false);
    az_time = timeBox(QStringLiteral("az_time"));
    to_time = timeBox(QStringLiteral("to_time"));
    c_doctor = codeBox(QStringLiteral("c_doctor"));
    n_doctor = nameBox(QStringLiteral("n_doctor"));
    m_doctor = new CodePair(c_doctor, n_doctor, {.table = QStringLiteral("doctors")});
    // The basis decides which date column a doctor's run filters on; the all-doctors run does not
    // use it.
    basis = dateBasis(QStringLiteral("R_date_moalejeh"), QStringLiteral("r_date_sabt"));
    setFilterOrder({MaskEdit1, MaskEdit2, az_time, to_time, c_doctor});

    Tmastdata &dm = mastdata();
    qkarkerd = new DataSet(this);
    qkarkerd->setObjectName(QStringLiteral("qkarkerd"));
    qkarkerd->setDatabase(dm.Dent);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    dbgrid2 = reportGrid(this, QStringLiteral("dbgrid2"));
    DBGrid1 = reportGrid(this, QStringLiteral("DBGrid1"));
    DBGrid3 = reportGrid(this, QStringLiteral("DBGrid3"));
    Edit3 = totalBox(QStringLiteral("Edit3"));
    Edit4 = totalBox(QStringLiteral("Edit4"));
    Edit1 = totalBox(QStringLiteral("Edit1"));
    Edit5 = totalBox(QStringLiteral("Edit5"));
    Edit6 = totalBox(QStringLiteral("Edit6"));
    Edit2 = totalBox(QStringLiteral("Edit2"));
    s_azad = totalBox(QStringLiteral("s_azad"));
    s_bimeh = totalBox(QStringLiteral("s_bimeh"));
    tedad = totalBox(QStringLiteral("tedad"));
    tedad_kol = totalBox(QStringLiteral("tedad_kol"));
    sahmins = totalBox(QStringLiteral("sahmins"));
    t_bimeh = totalBox(QStringLiteral("t_bimeh"));
    t_azad = totalBox(QStringLiteral("t_azad"));
    // Page 0 holds the all-doctors summary, page 1 the doctor's events and page 2 the same events
    // as the split list; But_runClick switches between the first two.
    addResultPage(PageControl1, QStringLiteral("کارکرد پزشکان"), dbgrid2,
                  {{" جمع كل تعرفه ", Edit3}, {" جمع كل سهم پزشك ", Edit4}}, 4);
    addResultPage(PageControl1, QStringLiteral("کارکرد يک پزشک "), DBGrid1,
                  {{" جمع كل تعرفه ", Edit1}, {" جمع كل سهم پزشك ", Edit5}, {"تعداد كل سرويس", Edit6}, {"تعداد", Edit2}}, 4);
    addResultPage(PageControl1, QStringLiteral("کارکرد يک پزشک  تفكيك شده"), DBGrid3,
                  {{"      جمع  دريافتي آ زاد", s_azad}, {"     جمع  قبوض بيمه", s_bimeh}, {" جمع كل دريافتي :", tedad},
                   {"تعداد كل  سرويس", tedad_kol}, {"سهم بيمه", sahmins}, {"تعدادقبض بيمه ", t_bimeh}, {"تعداد قبض آزاد", t_azad}},
                  4);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *n1 = PopupMenu1->addAction(QStringLiteral("گزارش به تفكيك پزشك"), this, [this] { N1Click(); });
    n1->setObjectName(QStringLiteral("N1"));
    QAction *n3 = PopupMenu1->addAction(QStringLiteral("بيماران بدهكار"), this, [this] { N3Click(); });
    n3->setObjectName(QStringLiteral("N3"));

    actions()->add({.name = "But_runClick", .button = "But_run", .caption = "F2   اجرا", .key = Qt::Key_F2, .handler = [this] { But_runClick(); }});
    actions()->add({.name = "But_printClick", .button = "But_print", .caption = "F7    چاپ ", .key = Qt::Key_F7, .handler = [this] { But_printClick(); }});
    actions()->add({.name = "But_excelClick", .button = "But_excel", .caption = "    F8   Exel تهيه فايل  ", .key = Qt::Key_F8, .handler = [this] { But_excelClick(); }});
    actions()->add({.name = "But_tafkikClick", .button = "But_tafkik", .caption = "F9 گزارش تفكيكي", .key = Qt::Key_F9, .handler = [this] { But_tafkikClick(); }});
    // F3 pops the debtor menu up under its toolbar button, or at the cursor when no such button is
    // found.
    actions()->add({.name = "But_bedehiClick", .button = "But_bedehi", .caption = "F3 گزارش با احتساب بدهي", .key = Qt::Key_F3,
                    .handler = [this] {
                        QWidget *b = actions()->button(QStringLiteral("But_bedehi"));
                        PopupMenu1->popup(b ? b->mapToGlobal(QPoint(0, b->height())) : QCursor::pos());
                    }});
    addCloseAction();

    auto *filters = new QGridLayout;
    addCaptioned(filters, {{" ازتاريخ :", MaskEdit1}, {"لغايت :", MaskEdit2}, {"از ساعت :", az_time}, {"تا ساعت:", to_time},
                           {" پزشك :", c_doctor}, {QString(), n_doctor}});
    auto *group = new QGroupBox(QStringLiteral("گزارش براساس"), this);
    (new QVBoxLayout(group))->addWidget(basis);
    filters->addWidget(group, filters->rowCount(), 0, 1, 4);
    auto *l = new QVBoxLayout(this);
    l->addWidget(actions()->toolbar());
    l->addLayout(filters);
    l->addWidget(PageControl1, 1);

    resize(1000, 650);

    MAINFORM().setRoute(QStringLiteral("Tdoctorkarkerd"), [] { return &doctorkarkerd(); });
}

void Tdoctorkarkerd::FormShow() {
    // Closing the shared ADOQuery3 on each showing means the print, split, debtor and Excel
    // actions find nothing to work on until a run fills it again.
    mastdata().ADOQuery3->close();
    ReportForm::FormShow();
}

// A doctor counts as given when the code box holds anything but spaces, whether or not the name
// box was filled.
bool Tdoctorkarkerd::doctorGiven() const { return !c_doctor->text().trimmed().isEmpty(); }

qint64 Tdoctorkarkerd::doctorCode() const {
    // When typedCode gives no value because the text cannot be a doctors.code, -1 goes into the
    // filter as the doctor.
    return reports::typedCode(c_doctor->text(), QStringLiteral("doctors"), QStringLiteral("code")).value_or(-1);
}

void Tdoctorkarkerd::openList(const reports::Statement &s) {
    // The statement is kept whole with its bound values in m_lastList for the Excel export, and
    // its text in mastdata().SqlText, before ADOQuery3 is reopened with it.
    m_lastList = s;
    mastdata().SqlText = s.sql;
    mastdata().ADOQuery3->open(s.sql, s.params);
}

void Tdoctorkarkerd::But_runClick() {
    // takeWindow gives nothing when the dates or times are refused; the run then stops and leaves
    // the kept window as it was.
    const auto win = takeWindow(MaskEdit1, MaskEdit2, az_time, to_time);
    if (!win) return;
    m_lastWindow = win;
    DataSet *q3 = mastdata().ADOQuery3;
    if (!doctorGiven()) {
        // The summary always works on the treatment date, so a later all-doctors debtor list uses
        // that column whatever the basis shows.
        m_lastWindowColumn = QStringLiteral("date_moalejeh");
        PageControl1->setCurrentIndex(0);
        const reports::Statement s = doctorwork::allDoctors(*win);
        qkarkerd->open(s.sql, s.params);
        bindGrid(dbgrid2, qkarkerd, reports::gridColumns(summaryColumns, doctorwork::allDoctorsGridOrder()));
        const auto t = doctorwork::summaryTotals(*qkarkerd);
        Edit3->setText(reports::totalText(t.work));
        Edit4->setText(reports::totalText(t.share));
        dbgrid2->setFocus();
        return;
    }
    m_lastWindowColumn = basis->column();
    PageControl1->setCurrentIndex(1);
    // The filter is kept without its doctor so that N1 can add whichever doctor is typed then;
    // only the copy run now gets the doctor's code.
    m_lastDetail = {win, basis->column(), QVariant()};
    doctorwork::DetailFilter f = m_lastDetail;
    f.doctor = doctorCode();
    openList(doctorwork::detail(f));
    // Both grids show the same ADOQuery3 rows through different column lists, so the split page
    // needs no statement of its own.
    bindGrid(DBGrid1, q3, reports::gridColumns(eventColumns, doctorwork::eventGridOrder()));
    bindGrid(DBGrid3, q3, reports::gridColumns(splitColumns, doctorwork::splitGridOrder()));
    const doctorwork::DetailTotals t = doctorwork::detailTotals(*q3);
    Edit1->setText(reports::totalText(t.tariff));
    Edit5->setText(reports::totalText(t.doctorShare));
    Edit6->setText(reports::totalText(t.services));
    Edit2->setText(reports::totalText(t.rows));
    s_azad->setText(reports::totalText(t.azad));
    s_bimeh->setText(reports::totalText(t.ghabz));
    tedad->setText(reports::totalText(t.received));
    // The total service count is copied from Edit6 rather than read again, so both pages show the
    // same number.
    tedad_kol->setText(Edit6->text());
    sahmins->setText(reports::totalText(t.insurerShare));
    t_bimeh->setText(reports::totalText(t.ghabzCount));
    t_azad->setText(reports::totalText(t.azadCount));
    DBGrid1->setFocus();
}

void Tdoctorkarkerd::But_printClick() {
    DataSet *q3 = mastdata().ADOQuery3;
    // Which list prints depends on whether a doctor is given now, not at the last run. For
    // example, clearing the code box after a doctor's run makes F7 print the summary in qkarkerd.
    if (doctorGiven() && q3->isOpen() && !q3->isEmpty()) {
        QuickRep_doc_m = doctorwork::oneDoctorLayout(eventColumns);
        QuickRep_doc_m.setLabel(doctorwork::kLabelDoctor, n_doctor->text());
        QuickRep_doc_m.setLabel(doctorwork::kLabelTariff, Edit1->text());
        QuickRep_doc_m.setLabel(doctorwork::kLabelShare, Edit5->text());
        preview(QuickRep_doc_m, print::DataSetRows(*q3), MaskEdit1->text(), MaskEdit2->text());
    } else if (!doctorGiven() && qkarkerd->isOpen() && !qkarkerd->isEmpty()) {
        QuickRep1 = doctorwork::allDoctorsLayout(summaryColumns);
        preview(QuickRep1, print::DataSetRows(*qkarkerd), MaskEdit1->text(), MaskEdit2->text());
    } else {
        errore().Show(reports::kMsgNothingToShow);
    }
}

void Tdoctorkarkerd::But_tafkikClick() {
    DataSet *q3 = mastdata().ADOQuery3;
    if (!doctorGiven() || !q3->isOpen() || q3->isEmpty()) {
        errore().Show(reports::kMsgNothingToShow);
        return;
    }
    QRep_Tafkik_doc = doctorwork::splitLayout(splitColumns);
    QRep_Tafkik_doc.setLabel(doctorwork::kLabelDoctor, n_doctor->text());
    QRep_Tafkik_doc.setLabel(doctorwork::kLabelTariff, Edit1->text());
    QRep_Tafkik_doc.setLabel(doctorwork::kLabelAzadCount, t_azad->text());
    QRep_Tafkik_doc.setLabel(doctorwork::kLabelGhabzCount, t_bimeh->text());
    preview(QRep_Tafkik_doc, print::DataSetRows(*q3), MaskEdit1->text(), MaskEdit2->text());
}

void Tdoctorkarkerd::N1Click() {
    DataSet *q3 = mastdata().ADOQuery3;
    // A closed or empty ADOQuery3 means no list has been filled yet, so the user is asked to run
    // first; with no doctor given, nothing happens.
    if (!q3->isOpen() || q3->isEmpty()) {
        errore().Show(kPressRun);
        return;
    }
    if (!doctorGiven()) return;
    // The window and date column of the last doctor's run are reused with the doctor now typed and
    // limited to debtors. The debtor rows then replace the doctor's list in ADOQuery3 and in
    // m_lastList.
    doctorwork::DetailFilter f = m_lastDetail;
    f.doctor = doctorCode();
    f.debtorsOnly = true;
    openList(doctorwork::detail(f));
    if (q3->isEmpty()) {
        errore().Show(reports::kMsgNothingToShow);
        return;
    }
    previewDebtors(n_doctor->text());
}

void Tdoctorkarkerd::N3Click() {
    // Before any run since the program started there is no window: every date.
    openList(doctorwork::detail({m_lastWindow, m_lastWindowColumn, QVariant(), true, false}));
    DataSet *q3 = mastdata().ADOQuery3;
    if (q3->isEmpty()) {
        errore().Show(reports::kMsgNothingToShow);
        return;
    }
    previewDebtors(QString());
}

void Tdoctorkarkerd::previewDebtors(const QString &doctorName) {
    QRep_bedehkar = doctorwork::debtorLayout(debtorColumns);
    // An empty doctor name, as from N3, leaves the doctor label blank on the all-doctors debtor
    // list.
    QRep_bedehkar.setLabel(doctorwork::kLabelDoctor, doctorName);
    preview(QRep_bedehkar, print::DataSetRows(*mastdata().ADOQuery3), MaskEdit1->text(), MaskEdit2->text());
}

void Tdoctorkarkerd::But_excelClick() {
    DataSet *q3 = mastdata().ADOQuery3;
    // Besides a filled ADOQuery3, a statement kept by openList is needed, because the sheet is
    // read again from that statement.
    if (!q3->isOpen() || q3->isEmpty() || m_lastList.sql.isEmpty()) {
        errore().Show(reports::kMsgNothingToShow);
        return;
    }
    // The kept statement of the list on screen, with its own bound values, read
    // apart from the list, so that the grids keep their columns and titles.
    DataSet sheet;
    sheet.setDatabase(q3->database());
    sheet.open(m_lastList.sql, m_lastList.params);
    QString file = reports::newWorkbookName();
    QString error;
    if (file.isEmpty() ||
        !reports::writeExcel(sheet, reports::sheetColumns(eventColumns), file, &error)) {
        // An empty name from newWorkbookName, or a failed write that left no message of its own,
        // shows "Excel: " followed by the name, which is empty in the first case.
        errore().Show(error.isEmpty() ? QStringLiteral("Excel: ") + file : error);
        return;
    }
    if (openWorkbook(file)) return;
    // Nothing opens the workbook: it is kept in the user's documents folder and
    // the message says where.
    const QString kept = reports::keepWorkbook(file);
    // The path sits between the Unicode left-to-right isolate and pop-directional-isolate marks,
    // so its characters keep their order inside the right-to-left message.
    errore().Show(kNoExcel + QStringLiteral("\n") + kWorkbookKept + QChar(0x2066) + QDir::toNativeSeparators(kept) +
                  QChar(0x2069));
}

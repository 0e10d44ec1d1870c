#pragma once
// The doctors' performance report: F2 runs (all doctors without a doctor, the
// doctor's events with one), F7 prints the page's list, F9 the split list, F8
// writes the doctor's list to an Excel workbook and opens it, F3 offers the debtor
// lists (N1 of the doctor, N3 of all doctors).

#include "core/reports/doctorwork.h"
#include "forms/reports/reportform.h"

#include <QTabWidget>
#include <functional>

class CodePair;
class QMenu;
class QTableView;

class Tdoctorkarkerd : public ReportForm {
    Q_OBJECT
public:
    explicit Tdoctorkarkerd(QWidget *parent = nullptr);

    MaskEdit *MaskEdit1, *MaskEdit2, *az_time, *to_time;
    QLineEdit *c_doctor, *n_doctor;
    DateBasis *basis;  // R_date_moalejeh / r_date_sabt
    QTabWidget *PageControl1;
    QTableView *dbgrid2, *DBGrid1, *DBGrid3;
    DataSet *qkarkerd;
    QLineEdit *Edit3, *Edit4, *Edit1, *Edit5, *Edit6, *Edit2;
    QLineEdit *s_azad, *s_bimeh, *tedad, *tedad_kol, *sahmins, *t_bimeh, *t_azad;
    QMenu *PopupMenu1;  // N1, N3

    // The result pages' column lists: each page's grid, its printout and (the
    // events') the Excel sheet follow them; the layouts are laid from them at printing.
    QList<reports::TableColumn> summaryColumns = doctorwork::allDoctorsColumns();
    QList<reports::TableColumn> eventColumns = doctorwork::eventColumns();
    QList<reports::TableColumn> splitColumns = doctorwork::splitColumns();
    QList<reports::TableColumn> debtorColumns = doctorwork::debtorColumns();
    print::Layout QuickRep1, QuickRep_doc_m, QRep_Tafkik_doc, QRep_bedehkar;

    void But_runClick();
    void But_printClick();
    void But_excelClick();
    void But_tafkikClick();
    void N1Click();
    void N3Click();

    // The last statement that filled ADOQuery3 (the doctor's list or a debtor list).
    const reports::Statement &lastList() const { return m_lastList; }
    // Opens a written workbook with the desktop's program; a test replaces it.
    static std::function<bool(const QString &file)> openWorkbook;

    void FormShow() override;

private:
    bool doctorGiven() const;
    qint64 doctorCode() const;  // the typed code; -1 (no doctor) when doctors.code cannot hold it
    void openList(const reports::Statement &s);
    void previewDebtors(const QString &doctorName);

    CodePair *m_doctor;
    // The window of the last run with its date column, kept for the all-doctors debtor list.
    std::optional<reports::Window> m_lastWindow;
    QString m_lastWindowColumn = QStringLiteral("date_moalejeh");
    doctorwork::DetailFilter m_lastDetail;  // LastDetailQuery: the last run without its doctor
    reports::Statement m_lastList;
};

Tdoctorkarkerd &doctorkarkerd();

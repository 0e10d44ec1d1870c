#pragma once
// The treatment record of a visit: the patient's header, the grid of the visit's
// treatment events and the entry panel of one event, priced by insurer. The logic
// lives in core/treatment (events, pricing, servicesprint); this form reads its
// boxes, calls it and shows the result.

#include "core/print/document.h"
#include "core/print/layout.h"
#include "core/treatment/events.h"
#include "core/treatment/pricing.h"
#include "forms/shell/storedtextlabel.h"

#include <QDialog>
#include <QHash>
#include <array>
#include <optional>

class ActionTable;
class CodePair;
class DataSet;
class LoadedVisit;
class EditedRow;
class MaskEdit;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;
class QToolButton;
namespace db {
class Transaction;
}

class Tdarman : public QDialog {
    Q_OBJECT
public:
    explicit Tdarman(QWidget *parent = nullptr);
    ~Tdarman() override;

    // Entry state: "new" or "edit" while the entry panel is open.
    QString EntryMode;
    QString NewPrescription;  // "true" when the last save took a new prescription number

    // Pricing state of the event in the entry panel.
    qint64 UnitTariff = 0;
    qint64 SurplusAmount = 0;
    int RulePercent = 0;
    qint64 PatientFixedAmount = 0;
    int CoveragePercent = 0;
    qint64 InsurerShare = 0;
    qint64 PatientShare = 0;
    qint64 InsurerFixedAmount = 0;
    bool InsurerPaysSurplus = false;
    bool FixedTariff = false;

    // What the case bill reads while a direct payment runs from the save.
    bool DirectPaymentActive = false;
    QString InsurerCode;  // the visit's insurer; empty = none
    QString ServiceCode;  // the service being priced
    int FileNo = 0;
    int VisitNo = 0;
    int SavedEventRow = 0;
    int SavedDoctorCode = 0;
    int PrescriptionNo = 0;

    // Header.
    QLineEdit *sh_p;
    StoredTextLabel *name, *n_father, *n_bimeh11, *sh_bimeh, *moaref, *n_ekhtar;
    QLabel *darsad, *L_STATUSE, *C_ekhtarL;
    QLineEdit *c_bimeh, *n_bimeh, *c_ekhtar;
    QListWidget *n_bimari;
    QPushButton *SpeedButton1;

    // Events grid over its own data set (all events of the visit, or the filter's).
    QTableView *DBGrid1;
    DataSet *Events;
    EditedRow *Opened;  // the event an edit opened

    // Entry panel.
    QFrame *Panel2, *Panel7;
    MaskEdit *date_nos, *etebar_date, *date, *date_print, *date_paz;
    QLineEdit *c_servic, *n_servic, *tarefeh, *PageNo, *tedad, *mazad, *dar_bimar;
    std::array<QLineEdit *, 4> dandan;  // dandan1 .. dandan4
    QLineEdit *canal, *c_doctor, *n_doctor, *darsad_doc, *tozih, *tozih_sayer, *c_opr, *n_opr;
    QListWidget *n_tozih, *c_tozih;
    QToolButton *Image3;
    QLineEdit *shift, *goroh, *darsad_b;
    QLineEdit *sh_noskheh, *c_doc_n, *n_doc_n, *nezam_p, *E_radif;

    // Column chooser.
    QFrame *Panel6;
    std::array<QCheckBox *, 14> CheckBox;
    QPushButton *Bit_t, *BitBtn1;

    ActionTable *ActionList1;
    print::Layout QuickRep3;  // the visit's services printout, kept for the run
    std::optional<print::Document> LastPrint;  // the document F7 last built

    // Handlers.
    void FormShow();
    // Loads the visit typed in sh_p; false (the header emptied) when no visit has it.
    bool LoadPatient();
    void ClearPatientHeader();
    void but_sandoghClick();
    void but_newClick();
    void but_saveClick();
    void but_editClick();
    void but_enserafClick();
    void but_searchClick();
    void but_printClick();
    void but_deleteClick();
    void but_nobatClick();
    void but_closeClick();
    void but_pazClick();
    void BUT_PAR_KOLClick();
    void but_pardakhtClick();  // the hidden button but_pardakht; no key
    void but_endClick();
    void but_tableClick();
    void Bit_tClick();
    void BitBtn1Click();
    void SpeedButton1Click();
    void tozihPick();
    void Image3Click();
    void E_radifExit();
    void c_servicChange();
    void c_bimehChange();
    void c_doctorChange();
    // The money the core computes from the boxes (service, tariff, count, surplus,
    // treatment date, insurer) shown in them and kept in the pricing state.
    void showMoney();
    // The entry as its boxes hold it, as the save hands it to the core.
    events::Entry entryOfBoxes() const;
    void tedadLeft();
    void tarefehExit();
    void ResetEntryPanel();
    void ResetPricing();

    // Button states.
    void SetBrowseButtons();
    void SetEditingButtons();
    void SetFinishedButtons();

    bool entryOpen() const;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildHeader();
    void buildGrid();
    void buildEntryPanel();
    void buildColumnChooser();
    void buildToolbar();
    void declareMoves();
    void showLanguageColumn();
    void refreshEvents();
    QString today8() const;
    void applyShares(const events::Money &m);
    std::optional<qint64> insurer() const;

    // Hand-offs to the forms of the case bill and the appointment book; they do
    // nothing until those forms are wired here.
    void openCaseBill();
    void openAppointments();
    // Pays the event just saved inside the save's transaction `together`, which the
    // payment commits, or rolls back when it is refused or not made. True when paid.
    bool payDirect(qint64 eventRow, int doctorCode, qint64 received, qint64 charge,
                   std::optional<db::Transaction> &together);

    bool m_fits = true;  // the amounts of the entry lie within the amount limit
    bool m_receivedTyped = false;  // the user typed the received amount of the new entry
    bool m_loading = false;        // the boxes are being filled: the money is shown after
    // The edit's entry as it opened, its received amount and the one computed from it.
    edited::Loaded<events::Entry> m_loaded;  // the entry as the edit opened it, with its row as read then
    edited::Stored m_admission;               // the visit's admission as read when the entry opened, new or edited
    qint64 m_loadedReceived = 0;
    qint64 m_loadedComputed = 0;
    LoadedVisit *m_visit = nullptr;  // the visit loaded and shown; every writing key goes through it
    CodePair *m_service = nullptr;
    CodePair *m_doctor = nullptr;
    CodePair *m_docN = nullptr;
    QHash<QWidget *, QHash<int, QWidget *>> m_moves;
    QStringList m_columns;  // the grid's columns, in order
};

Tdarman &darman();

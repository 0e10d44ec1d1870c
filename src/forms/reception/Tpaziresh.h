#pragma once
// Reception: a patient's admission with insurer, insurance number, examination
// findings, teeth and medical history; the file and visit numbers; repeat
// admissions, continued treatment and internal file numbers. The admission logic
// is in core/reception/admission; this form reads its boxes, calls it and shows
// the result.

#include "core/reception/admission.h"
#include "core/reception/recordcard.h"
#include "core/shell/login.h"

#include <QDialog>
#include <QHash>
#include <array>

class ActionTable;
class CodePair;
class MaskEdit;
class TfraInsNo;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QToolButton;

class Tpaziresh : public QDialog {
    Q_OBJECT
public:
    explicit Tpaziresh(QWidget *parent = nullptr);
    ~Tpaziresh() override;

    // The admission on the form: file number and visit number (0 = none).
    int CurPid = 0;
    int CurRid2 = 0;
    // Entry mode: "new", "renew", "edit", "from_cash", or empty while browsing.
    QString Mode;
    // 1 after the form was cleared, 0 after an edit was started.
    quint8 FormCleared = 1;
    // "Show" while a patient picked in the search is being loaded.
    QString Loading;

    // Patient panel.
    QFrame *Panel5;
    QLineEdit *sh_parvendeh, *sh_MaskEdit5, *name, *family, *n_father, *age, *date_tavalod, *c_bimeh, *n_bimeh;
    TfraInsNo *daftar;
    QLabel *lblDigit;
    MaskEdit *etebar_date;
    QLineEdit *C_SEMAT, *semat, *C_job, *job;
    MaskEdit *date_paziresh, *date_moayeneh;
    QLineEdit *add, *tel, *moaref;
    QFrame *P_rid_temp;
    QLineEdit *rid_temp;
    QPushButton *SpeedButton1;  // images of the visit
    QLabel *lblStatus;          // under treatment / treatment ended

    // Examination panel.
    QFrame *Panel2;
    QLineEdit *c_doctor, *n_doctor, *c_ekhtar, *n_ekhtar, *bimari;
    QListWidget *n_bimari, *c_bimari;  // history names (visible) and their codes (hidden)
    QToolButton *Image3;               // removes the selected history line

    // Findings panel.
    QFrame *Panel4;
    QLineEdit *c_elat, *n_elat;
    QComboBox *ComboBox1;  // hygiene state "1", "2", "3"
    QFrame *Shape10;
    QLineEdit *c_gherafi, *n_gherafi, *c_orjance, *n_orjance, *c_laseh, *n_laseh;
    // Tooth lists: 1 upper left, 2 upper right, 3 lower left, 4 lower right.
    std::array<QLineEdit *, 4> gherafi, risheh, tarmim, jarahi;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4;
    QLineEdit *protez, *ortodonsy, *c_tozih, *n_tozih, *c_opr, *n_opr;

    // Status bar panels 1 to 4.
    std::array<QLabel *, 4> StatusBar1;

    // Toolbar and menus.
    ActionTable *ActionList1;
    QMenu *PopupMenu_print, *PopupMenu_status;
    QAction *F71, *CtrlF71, *CtrlE1, *N_Ctrl_D;

    // Handlers.
    void FormShow();
    void but_tosiehClick();
    void but_newClick();
    void But_saveClick();
    void But_editClick();
    void but_enserafClick();
    void But_searchClick();
    void F71Click();
    void CtrlF71Click();
    void but_mojadadClick();
    void but_nobatClick();
    void But_closeClick();
    void but_darmanClick();
    void SpeedButton1Click();  // images of the visit
    void BUT_PAR_KOLClick();
    void but_poshClick();
    void CtrlE1Click();
    void N_Ctrl_DClick();
    void daftaredtMeliCodeExit();
    void bimariEnter();  // the typed history code looked up and added
    void bimariPick();   // the multi-select list of history items
    void Image3Click();
    void ComboBox1Change();
    // Exit checks of the pair: each sets the other from a value it accepts; false
    // when it refused (the age set to "0", the focus back in the box).
    bool ageExit();
    bool date_tavalodExit();
    void pickTeeth(const std::array<QLineEdit *, 4> &lists);

    // Routines.
    void ClearReceptionForm();
    void SetReceptionEditState();
    void SetReceptionBrowseState();
    // Fills the form from a patient row (admission::loadPatient) and the visit CurRid2.
    // The patient's own boxes from its row (column names lower case).
    void showPatient(const QVariantMap &patientRow);
    // The admission loaded read again and shown as stored; its rows as read then.
    edited::Stored reloadAdmission();
    void LoadAdmission(const QVariantMap &patient);

    // The insurer on the form is one of the social-security insurers.
    bool taminInsurer() const;
    // The discharge state of the admission on the form.
    bool discharged() const { return m_discharged; }
    // The support button follows the right M9 of the operator who logged in.
    void applyRights(const login::Rights &rights);

protected:
    void showEvent(QShowEvent *event) override;
    // The window's close box closes as F10 does; the form's own closes pass.
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void closeForm();      // closes without the resets of F10
    void resetForClose();  // the resets of F10

    bool m_closingByCode = false;
    void buildPatientPanel();
    void buildExaminationPanel();
    void buildFindingsPanel();
    void buildToolbar();
    void declarePairs();
    void declareMoves();
    void fitBoxesToColumns();
    QLineEdit *edit(const char *objectName, QWidget *parent);
    CodePair *pair(QLineEdit *code, QLineEdit *name, const QString &table, QWidget *next);
    void setPanelsEnabled(bool enabled);
    void setDischarged(bool discharged, bool shown);
    void c_bimehChange();
    void addHistory(int code, const QString &name);
    // An age or birth year that cannot be: the message, age "0", the focus back to box.
    bool refuseAge(QLineEdit *box);
    // Loads the patient picked in the search (SelPid, SelRid) as F6 and the
    // known-patient check do; kindOne: admissions of kind 1 only.
    void loadPicked(bool kindOne);
    admission::EntryTexts entryTexts() const;
    admission::Admission admissionOnForm() const;
    edited::Loaded<admission::Admission> m_loaded;  // the admission as the edit opened it, with its rows as read then
    recordcard::Findings findingsOnForm() const;
    QString today8() const;
    bool keyFilter(QWidget *w, QKeyEvent *key);

    bool m_discharged = false;
    // The arrow moves of the key map: per box, per key, the box that gets the focus.
    QHash<QWidget *, QHash<int, QWidget *>> m_moves;
};

Tpaziresh &paziresh();

#pragma once
// The patient search: find a patient by file number, family name, first name or
// examination date among the patients under treatment, those whose treatment ended
// or all, and pick one of the patient's visits. The pick is left in
// FmDefination().SelPid and SelRid.

#include "core/reception/patientsearch.h"

#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <functional>

class ActionTable;
class MaskEdit;

class TSearch_bimar : public QDialog {
    Q_OBJECT
public:
    explicit TSearch_bimar(QWidget *parent = nullptr);

    QLineEdit *Edit1;  // file number
    QLineEdit *Edit2;  // family name
    QLineEdit *Edit3;  // first name
    MaskEdit *l_date;  // examination date
    QGroupBox *GroupBox1;  // "ايجاد محدوديت در جستجو"
    QRadioButton *Radio_darman;
    QRadioButton *Radio_end;
    QRadioButton *Radio_all;
    QTableView *DBGrid1;  // patients: mastdata().ADOQuery5
    QTableView *DBGrid2;  // visits of the highlighted patient: mastdata().ADOQuery6
    QPushButton *BitBtn1;  // "F1 جستجو"
    QPushButton *BitBtn6;  // "Esc انصراف"

    // 1 while the form is showing, 0 after it closed: the visits of the highlighted
    // patient are listed only meanwhile.
    int ShowVisits = 0;

    // Reception's side of the search; reception sets these when it is built.
    // Its entry mode (Tpaziresh.Mode): "new" keeps the patient list its known-patient
    // check prepared and keeps an emptied file-number box from closing the lists.
    std::function<QString()> receptionMode;
    // True when reception holds a first or family name, or an insurer code and a
    // national code.
    std::function<bool()> receptionHoldsPatient;
    // Sets reception's entry mode; the search sets "from_cash" when the picked
    // patient has no visit yet, whoever opened it, and ends it when a visit is picked.
    std::function<void(const QString &mode)> setReceptionMode;

    // Resets the pick and the boxes, then shows the form modally.
    int Show();
    // What showing does before the form appears.
    void FormShow();

    // The handlers.
    void Edit1Change();  // file number changed or left
    void Edit2Change();  // family name left
    void Edit3Change();  // first name changed or left
    void l_dateExit();   // examination date left
    void BitBtn1Click();  // F1: every filled box searched again
    void BitBtn6Click();  // Esc: closes the patient list and the form
    // A key typed on either list; true when the key was used.
    bool DBGrid1KeyPress(QKeyEvent *event);

    patientsearch::State state() const;
    patientsearch::Boxes boxes() const;

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void search(patientsearch::Trigger trigger);
    void closeLists();
    void pick();
    bool boxKey(QWidget *box, int key);

    ActionTable *m_actions;
    bool m_resetting = false;
};

TSearch_bimar &Search_bimar();

// For the callers that open a visit from the pick (treatment record, case bill,
// appointments, laboratory): true when a patient was picked and SelRid is one of
// its visits. A patient picked without any visit shows
// "براي اين بيمار اطلاعاتي ثبت نشده است" in Terrore and gives false; nothing
// picked gives false without a message.
bool PickedVisit();

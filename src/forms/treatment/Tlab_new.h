#pragma once
// The laboratory order dialog, opened only from the list TMAIN_LAB: a new order for
// a visit, or the list's current order edited (its mode is the list's EntryMode).

#include "core/treatment/laborders.h"

#include <QDialog>
#include <array>
#include "forms/shell/storedtextlabel.h"

class LoadedVisit;
class ActionTable;
class CodePair;
class MaskEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class Tlab_new : public QDialog {
    Q_OBJECT
public:
    explicit Tlab_new(QWidget *parent = nullptr);

    // The order an edit opens and its charge event, as read when the edit opened
    // (set by the list before the dialog shows).
    edited::Stored OpenedOrder;

    // File number of the loaded visit.
    qint32 FileNo = 0;

    QLineEdit *sh_p;
    StoredTextLabel *name, *n_father;
    QLineEdit *c_lab, *n_lab, *c_gehat, *n_gehat, *tedad, *c_doctor, *n_doctor;
    MaskEdit *date;
    std::array<QLineEdit *, 4> dandan;  // dandan1 .. dandan4
    QPlainTextEdit *tozih;
    QLineEdit *code, *dar_bimar, *par_lab;
    ActionTable *ActionList1;

    // Shows the dialog modally (FormShow runs as it appears).
    int Show();
    void FormShow();
    bool LoadPatient(const QString &visit);
    void but_SAVEClick();
    void But_searchClick();
    void but_enserafClick();
    void But_closeClick();

    laborders::OrderTexts texts() const;
    edited::Loaded<laborders::OrderTexts> m_loaded;  // the order as the edit loaded it, with its rows as read then
    QVariant m_openedCode;                            // the code of the order the edit opened

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void resetBoxes();
    void setDischarged(bool discharged);
    LoadedVisit *m_visit = nullptr;  // the visit whose file number FileNo holds
    bool m_ended = false;   // that visit's course of treatment has ended: no order is saved
};

Tlab_new &lab_new();

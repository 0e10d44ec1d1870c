#pragma once
// The settings form: the settings row and the clinic row in six panels (at most
// one shown), the bookable time slots, the end of a period's courses of
// treatment, and the receipt template's designer. Option clicks change the data
// module's copies at once; a panel's confirm writes what the panel shows (read
// from the row when it opened), after the exit checks of its boxes.

#include "core/admin/settings.h"
#include "forms/admin/adminform.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

class ActionTable;
class CodePair;
class MaskEdit;

class Ttanzim : public AdminForm {
    Q_OBJECT
public:
    explicit Ttanzim(QWidget *parent = nullptr);

    ActionTable *ActionList1;
    QLabel *StatusBar1[3];
    QGroupBox *P_nobat, *P_zaban, *P_tanzim, *P_print, *P_cash, *P_edar;

    // Appointments and doctors.
    QLineEdit *N_TEDAD, *N_unit, *n_DOC, *c_doctor, *n_doctor;
    QRadioButton *rb_doc1, *rb_docN;
    CodePair *doctorPair;
    // Language.
    QRadioButton *rb_farsi, *rb_english;
    // Program defaults.
    MaskEdit *date_search, *date_nobat;
    QLineEdit *n_his, *n_database, *edtTechOrder, *c_ser, *n_ser, *rid_temp, *def_hesab;
    QCheckBox *chk_rid_temp, *chk_bimeh;
    CodePair *serPair;
    // Patient record print.
    QRadioButton *rb_tarefeh, *rb_no_tarefeh;
    // Cash system.
    QRadioButton *rb_cash, *rb_no_cash, *rb_direct, *rb_indirect, *rb_paz_cash, *rb_paz_form, *rb_fish, *rb_no_fish;
    QCheckBox *chk_bon, *chk_check, *chk_preview;
    QGroupBox *G_paz;  // "پذيرش ابتدايي "
    // End of treatment.
    MaskEdit *az_date, *ta_date;

    void FormShow();
    void but_nobatClick();
    void but_zabanClick();
    void but_tanzimClick();
    void but_printClick();
    void but_cashClick();
    void ToolButton1Click();
    void ToolButton2Click();
    void n_okClick();
    void z_okClick();
    void tan_okClick();
    void BitBtn1Click();
    void cash_okClick();
    void edar_okClick();
    bool N_TEDADExit();  // false when the number was refused
    void F3Click();  // confirms the visible panel
    void but_closeClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QGroupBox *panel(const QString &name, const QString &title, std::function<void()> confirm);
    void showPanel(QGroupBox *p);
    QGroupBox *visiblePanel() const;
    void saved(QGroupBox *p);
    // The receipt template's designer; does nothing until the template editor exists.
    void openReceiptDesigner();

    QList<QGroupBox *> m_panels;
    QHash<QGroupBox *, std::function<void()>> m_confirm;
    int m_paz = 0;  // cash_paz as chosen
    bool m_inExit = false;
    std::optional<qint64> m_counter;  // the internal file-number counter as read
    // The panels as their confirms read them, and as they were loaded: a confirm
    // writes only what the user changed.
    admin::Appointments typedAppointments() const;
    admin::Defaults typedDefaults() const;
    QVariantMap cashValues() const;
    // The settings row as read when a panel opened, as that panel's save compares it.
    QVariantMap m_loaded;  // the language, print and cash panels
    edited::Loaded<admin::Appointments> m_appointments;
    edited::Loaded<admin::Defaults> m_defaults;
};

Ttanzim &tanzim();

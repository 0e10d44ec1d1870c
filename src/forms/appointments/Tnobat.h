#pragma once
// The appointment book: a patient's visit booked with a doctor on a day (typed as
// a number of days ahead) in a time slot, main or reserve, within the doctor's
// daily capacity; the list of appointments, its filter and its printout. The
// logic is in core/appointments; this form reads its boxes, calls it and shows
// the result.

#include "core/appointments/appointments.h"

#include <QDialog>

class LoadedVisit;
class ActionTable;
class CodePair;
class EditedRow;
class MaskEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

class Tnobat : public QDialog {
    Q_OBJECT
public:
    explicit Tnobat(QWidget *parent = nullptr);

    // Visit number of the patient being booked (0 = none) and the entry mode
    // ("new", "edit" or empty). Callers set both before showing the book.
    int CurRid = 0;
    QString Mode;

    int Capacity = 10;                 // main appointments per doctor and day, read at show
    appointments::Statement ListSql;   // the list from the start date, without ordering
    int DayCount = 0;                  // days ahead typed into the date box (0 to 255, one more after a closed day)

    // Booking panel.
    QFrame *P_nobat;
    QLineEdit *parvendeh, *name, *c_doctor, *n_doctor, *d_nobat, *c_time, *n_time, *c_servic, *n_servic;
    QLabel *L_rooz;
    QGroupBox *RadioGroup1;
    QRadioButton *Radio_asli, *Radio_rezerv;
    QLineEdit *n_unit, *row;
    MaskEdit *time_start, *time_end;

    // Filter panel.
    QFrame *P_FILTER;
    MaskEdit *az_date, *ta_date;
    QLineEdit *c_doc_filter, *n_doc_filter, *sh_p_filter, *n_filter, *n_nobat_filter;
    QPushButton *f_ok, *f_cancel;

    QTableView *DBGrid1;
    EditedRow *Opened;  // the appointment an edit opened (the row shown in the panel)
    ActionTable *ActionList1;

    // Handlers.
    void FormShow();
    void but_newClick();
    void But_saveClick();
    void But_editClick();
    void but_enserafClick();
    void But_searchClick();
    void But_printClick();
    void But_delClick();
    void But_amarClick();
    void f_okClick();
    void f_cancelClick();
    void But_closeClick();
    void parvendehExit();
    void parvendehChange();
    // Enter in the date box: the day count becomes a date; false when the focus stays.
    bool d_nobatEnter();
    void c_timeChange();
    void sh_p_filterChange();
    void DBGrid1CellClick(bool keepTimes);  // loads the current list row into the panel

    // Routines.
    void ClearAppointmentPanel();
    void SetAppointmentButtons();  // the browsing state
    bool FindAppointmentPatient(qint64 number);
    void ShowAppointmentPatient(const appointments::Patient &p);

    // The print of the last F7, for tests.
    const print::Document &lastPrint() const { return m_lastPrint; }

protected:
    // gridBook: the slot-grid book, whose appointments carry file numbers.
    Tnobat(bool gridBook, QWidget *parent);
    virtual void Bit_NOBATClick() {}  // the slot grid (F7 of the grid book)
    QString today8() const;
    const bool m_gridBook;

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LoadedVisit *m_visit = nullptr;  // the visit (the grid book: the file) CurRid holds, shown
    void buildPanel();
    void buildFilter();
    void setEntryColour(bool entry);
    void setButtons(const QStringList &on, const QStringList &off);
    void openList(const appointments::Statement &s);
    // ListSql from the start date the settings hold, and the current list on it
    // ordered by date, as the book is shown: the form's filter and keys build on it.
    void startList();
    void reload();          // ListSql ordered by date; drops the narrowing
    void reloadKeeping();   // the current list again, narrowing kept
    void openSlotLookup();
    // The duplicate test of a new entry, then the list narrowed to the day; false
    // when the patient already has an appointment that day.
    bool narrowToDay(const QString &date8);
    void gridDateExit();  // the grid book's date box left with a valid date
    void setTimes(const QString &start, const QString &end);
    QString dateText() const;
    appointments::Appointment typedAppointment() const;  // the panel as the save reads it

    appointments::Statement m_current;  // the list as last loaded, without the narrowing
    QString m_narrowDay;                 // the day the list is narrowed to; empty: none
    print::Layout m_layout;
    print::Document m_lastPrint;
};

Tnobat &nobat();

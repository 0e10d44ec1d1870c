#pragma once
// What the two insurance report forms share (the combined and the dynamic report):
// a doctor pair, the two prescription dates completed as the claim form completes
// them, the print button BitBtn1 and a toolbar (clear the form, print, close with
// Esc) that the popup menu repeats. Enter in the last date goes to BitBtn1; Enter
// or Down in the first date to the last one, Up back. Showing the form (and
// "clear the form") empties the first box and both dates and puts the focus there.
//
// Printing: prepareClaimReport() refuses a blank date and fills the head of the
// layout (titr, date, hospital); showClaimReport() previews the rows or says there
// is nothing to show.

#include "core/print/layout.h"
#include "core/print/rows.h"

#include <QDialog>

class ActionTable;
class ClaimDoctor;
class MaskEdit;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QSqlDatabase;

class ClaimReportForm : public QDialog {
    Q_OBJECT
public:
    ClaimReportForm(const QString &objectName, const QString &caption, print::Layout layout,
                    QWidget *parent = nullptr);

    QLineEdit *user_c, *user_n;
    MaskEdit *MaskEdit1, *MaskEdit2;
    QPushButton *BitBtn1;
    ActionTable *ActionList1;
    ClaimDoctor *doctor;
    print::Layout report;  // the printed layout; its labels keep their texts between prints

    virtual void FormShow();
    void mnuSHowClick() { FormShow(); }
    virtual void BitBtn1Click() = 0;
    void mnuCloseClick() { close(); }

protected:
    // The subclass's first box (focused on show and Up from the first date), and
    // where its boxes go above the doctor pair.
    void setFirstBox(QLineEdit *box);
    QVBoxLayout *filterArea() const { return m_filters; }
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_first = nullptr;
    QVBoxLayout *m_filters;
};

// False (and nothing set) when either date is blank; else sets titr to title, date
// to today and hospital to the clinic's name.
bool prepareClaimReport(print::Layout &layout, const QString &from, const QString &to, const QString &title);
// No rows: "اطلاعاتي براي نمايش وجود ندارد ." in the message box; else the label
// bimeh takes insurerName and the layout is previewed.
void showClaimReport(QWidget *form, print::Layout &layout, const print::RowSource &rows, const QString &insurerName);

// The doctor code as a run binds it: null when empty, -1 (no doctor) when not a number.
QVariant doctorVariant(const QString &doctorCode);

// The combined report of an insurer code and name, a doctor and two dates, on
// layout: the steps its forms share. byDoctor false: per group only, no doctor.
// The insurer condition applies when code and name are both non-empty.
void printCombinedReport(QWidget *form, print::Layout &layout, const QString &insurerCode,
                         const QString &insurerName, const QString &doctorCode, const QString &from,
                         const QString &to, bool byDoctor);

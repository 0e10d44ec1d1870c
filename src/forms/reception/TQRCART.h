#pragma once
// The record card print of reception: F7 prints the card of the visit on the form
// on the default printer; Ctrl+F7 asks for a range of treatment dates (the panel
// P_date) and shows the card for that range in the print preview.
//
// Reception:
//     QRCART().F7Print(CurPidBox->text(), CurRid2, findings);        // F7
//     QRCART().CtrlF7Print(CurPidBox->text(), CurRid2, findings);    // Ctrl+F7
//     QRCART().ClearRange();                                         // ClearReceptionForm: both dates := today
// where findings are the texts of the findings panel (recordcard::Findings), or
// recordcard::findingsOfVisit(mastdata().Dent, CurRid2). An empty file number is
// refused with "هيچ بيماري مشخص نشده است".

#include "core/reception/recordcard.h"
#include "forms/shell/maskedit.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <optional>

class TQRCART : public QDialog {
    Q_OBJECT
public:
    explicit TQRCART(QWidget *parent = nullptr);

    recordcard::RecordCard card;  // the layout QuickRep1 and its labels, kept for the run

    QWidget *P_date;       // the range panel
    QLabel *Label1;        // "محدوده تاريخي را وارد نماييد"
    MaskEdit *az_date;     // "از تاريخ :"
    MaskEdit *ta_date;     // "تا تاريخ :"
    QPushButton *sabt;     // "تأييد  Enter"
    QPushButton *hazf;     // "انصراف Esc"
    int RangeValid = 0;    // 1 after the end date was left with a valid date

    static const QString kNoPatient;  // "هيچ بيماري مشخص نشده است"

    // F7: the card of visit rid2 with all its events, on the printer without a
    // dialog. False when fileNo is empty (Terrore) or printing failed.
    bool F7Print(const QString &fileNo, qint64 rid2, const recordcard::Findings &f);
    // Ctrl+F7: RangeValid := 0 and the range panel shown modally; its confirm
    // previews the card for the range. False when fileNo is empty (Terrore) or the
    // panel was left without a preview.
    bool CtrlF7Print(const QString &fileNo, qint64 rid2, const recordcard::Findings &f);
    // Both range dates := today (ShamsiDate8).
    void ClearRange();

    // The last document built (for the preview and for tests).
    const std::optional<print::Document> &lastDocument() const { return m_last; }

public slots:
    void sabtClick();  // confirm: only with both dates typed and RangeValid = 1
    void hazfClick();  // hide the panel

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    recordcard::Options options() const;

    qint64 m_rid2 = 0;
    recordcard::Findings m_findings;
    bool m_previewed = false;
    std::optional<print::Document> m_last;
};

TQRCART &QRCART();
